// The handlers that settle the systems: their buffers, code forms and arguments.
#include "VQCG/buffers/SubsysBufInserter.h"
#include "VQCG/call_graph/VQCGCallGraphUtils.h"
#include "common/CompileStatsScope.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/functions/FunctionCatalog.h"
#include "engine/systems/CallGraph.h"
#include "events/Handlers.h"
#include "rls/SharedDataTypes.h"
#include "support/Diagnostics.h"
#include "vqcg_impl/coder_groups/InternalDataGroups.h"
#include "vqcg_impl/rls/RLSUtilities.h"
#include "vqcg_impl/zvbcg/BlockValidation.h"
#include "vqcg_impl/zvbcg/CRLReplacementMgr.h"
#include "vqcg_impl/zvbcg/ClassInterface.h"

namespace {

// The function is where the error is reported, while the message also names the argument and its
// type.
void checkArgumentIsShared(const SubsystemBlock* function, const vqPort* argument) {
  const DataTypeTable* types = function->getGrBlockDiagram()->getDataTypeTable();
  const DTypeId type = argument->getDataType();
  if (VQCG::rls::isNonSharedDataType(types, function, type, /*recordHeader=*/true))
    function->CreateDiagnosticAndThrow(Vequor::FcnCall::FcnCallArgNotShared(
        argument->getBlock()->getArgumentName(), function->getFullPath(), DtGetDataTypeName(types, type)));
}

/// Other models must be able to see the argument types of the functions that they can call.
void checkFunctionArgumentsAreShared(const VQCompBD* cbd) {
  for (const bdCompInfo* system : vqCGSysList(cbd)) {
    const SubsystemBlock* block = system->getSubsystemBlock();
    if (!block || !block->GetIsVequorFunctionBlock())
      continue;
    // Looks the function up by name together with its defining block, so the block at hand decides
    // which entry is meant.
    const auto* function =
        vq::fcncall::getFunctionCatalog(cbd).getCompFcnFromDefiningBlock(block->GetVequorFunctionName(), block);
    // Functions without a catalog entry and private functions are skipped, since the rule concerns
    // those that other models can call.
    if (!function || function->getFunctionCompiledVisibility() == vq::fcncall::FunctionVisibility::Private)
      continue;

    // An argument that goes in is typed by the output port of its block, and one that comes out by
    // the input port of its block.
    for (const VQBlock* input : system->getGraph()->arginBlocks())
      checkArgumentIsShared(block, input->getOutputPort(0));
    for (const VQBlock* output : system->getGraph()->argoutBlocks())
      checkArgumentIsShared(block, output->getInputPort(0));
  }
}

} // namespace

// The out parameter is overwritten with the result; null stands for success. The other buffer
// handlers report in the same way.
void InsertBufInsideSSOutportsImpl(const bdCompInfo* system, vqsvDiagnosticImpl*& diagnostic) {
  diagnostic = VQCG::SubsysBufInserter(system).InsertBuffersInsideSSAtOutports();
}

void InsertBufSSFPCImpl(const bdCompInfo* system, vqsvDiagnosticImpl*& diagnostic) {
  diagnostic = VQCG::SubsysBufInserter(system).InsertBuffersAtNonreuseSSForFPC();
}

// One inserter serves both sides. The Outports are handled when the Inports gave no diagnostic, so
// a failure there leaves the Outports untouched.
void InsertBufForReusableSubsystemImpl(const bdCompInfo* system, vqsvDiagnosticImpl*& diagnostic) {
  VQCG::SubsysBufInserter inserter(system);
  diagnostic = inserter.InsertBuffersAtSubsysInports();
  if (!diagnostic)
    inserter.InsertBuffersAtSubsysOutports();
}

// The compatibility check applies to simulation compiles and throws on failure; the groups for
// deferred rate transition blocks are made in both kinds of compile.
void PostCompConfigNonvirtSSImpl(VQCompBD* cbd) {
  if (cbd->vmSimulationCompile())
    vq::throwIfError(vqcomp::CompZVBCGIRCompability(cbd));
  vqcomp::createCoderDataGroupsForDeferredRTB(cbd);
}

// Data type sizes are checked before the block index is configured, so an invalid size stops the
// work first.
void CodeGenPreBlkIOIndicesSetupImpl(const VQCompBD* cbd) {
  vq::throwIfError(vqcomp::vqeCheckValidDataTypeSizeForCodeGen(cbd));
  CRLReplacementMgr::configureBlockIndex(cbd);
}

// For code generation, the shared function names are reserved before the reuse computation runs.
// Other compiles go straight to that computation.
void PostCompReuseImpl(const VQCompBD* cbd) {
  if (cbd->isCompiledForCodeGen())
    vq::throwIfError(VQCG::rls::reserveSharedFunctionNames(cbd->getRootBD()->getCompBd()));
  VQCG::runInStage(cbd, "Generate reuse info", [&] { cbd->getCallGraph()->utils->computeCodeReuse(); });
}

// Prototypes of nonreusable subsystems are validated before canonical I/O is pruned, so the
// validation sees the arguments as they were.
void VQCGPostChecksumsImpl(const VQCompBD* cbd) {
  if (!cbd->isCompiledForCodeGen())
    return;

  VQCGCallGraphUtils& utils = *cbd->getCallGraph()->utils;
  VQCG::runInStage(cbd, "Validate Nonreuseable Subsystem FPC", [&] { utils.validateNonReusableSubsystemFPCs(); });
  VQCG::runInStage(cbd, "Prune canonical I/O", [&] { utils.pruneCanonicalIO(); });
  SubsystemClassPackagingValidator(cbd, cbd->getRootBD()->getZVBContext()).validateAll();

  // The argument check is left out when the component controls its implementation.
  if (!cbd->controlsImplementation())
    checkFunctionArgumentsAreShared(cbd);
}

// Takes ownership of the object. The pointer is passed by value, so the caller's copy must not be
// used afterwards; null is allowed, since deleting it does nothing.
void destroyZvbCompInfo(zvbCompInfo* info) {
  delete info;
}
