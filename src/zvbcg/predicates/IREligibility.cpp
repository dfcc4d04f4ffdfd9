// Decides for each block whether the IR builds its code, calls its template function, or refuses it.
#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/VQBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/vqParam.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/bdCompInfo.h"
#include "engine/types/DataTypeTable.h"
#include "ir_context/ZVBContext.h"
#include "numeric/Environment.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/messages/Messages.h"
#include "vqcg_impl/zvbcg/BlockValidation.h"
#include "vqcg_impl/zvbcg/ZVBCGTest.h"

#include <algorithm>

namespace ZVBCGTest {
namespace {

// Sorts rates by kind. A periodic rate passes only with offset 0, whatever the translation, so one
// with offset 0.1 is refused. The three event kinds pass for design verification alone, and a kind
// that is not listed is refused, so a new kind needs a case here.
bool isTranslatableRate(const Rate* rate, ExternMdlXlate translation) {
  switch (rate->kind()) {
  case RateKind::Periodic: return rate->offset() == 0;
  case RateKind::Continuous:
  case RateKind::FixedInMinorStep:
  case RateKind::Async:
  case RateKind::Composite:
  case RateKind::ResetWithInitEvent:
  case RateKind::Constant:
  case RateKind::Reference: return true;
  case RateKind::PowerUpEvent:
  case RateKind::ExplicitEvent:
  case RateKind::ResetEvent: return translation == ExternMdlXlate::DesignVerification;
  default: return false;
  }
}

// Besides answering, a refusal marks the block as unable to emit IR and records the rate's text as
// the reason. An accepted rate leaves the block untouched.
bool acceptRate(VQBlock* block, ExternMdlXlate translation) {
  const Rate* rate = block->getBlockRate();
  if (isTranslatableRate(rate, translation))
    return true;
  block->setCompCanEmitIR(false, Vequor::blocks::CGIRUnSupNnZOffset(rate->toString()));
  return false;
}

bool verificationToolApproves(const VQBlock* block) {
  const krArrays answer = kreCallKestrum(
      "vqavteng", {krCreateString("blockEmitTest"), krCreateDoubleScalar(block->getHandle())}, /*numOutputs=*/1);
  // The call asks for one output, so front() has an element to read. A null answer counts as
  // disapproval, just like 0.
  return answer.front() && krGetScalar(answer.front().get()) != 0;
}

bool isNonFinite(const vqParam* parameter) {
  const krArray* array = parameter->getPrmDataAttribs()->getDataInKrArrayFormat();
  // Without an array form the finiteness test is made on the parameter itself.
  if (!array)
    return !gsp_IsFiniteNumericNDMatrix(parameter);
  return !gsp_complexSignal(parameter) && !krIsFiniteNumericArray(array) && !krIsLogical(array);
}

std::string nameForUser(const VQBlock* block, const vqParam* parameter) {
  return parameter->getPrmDataAttribs()->isNamed
             ? gsp_name(parameter)
             : block->parameters.getLogicalParameterName(gsp_bareDlgParamIndex(parameter, 0));
}

void prepareTranslation(const VQCompBD* cbd) {
  const ExternMdlXlate translation = cbd->getRootBD()->getZVBExternMdlXlate();
  // Both external calls ask for no outputs and are made for their effect, before transformModel
  // looks at any block.
  if (translation == ExternMdlXlate::DesignVerification || translation == ExternMdlXlate::PLC)
    kreCallKestrum("vqdvshareprivate", {krCreateString("mdl_remove_postCompileVirtualBlocks")}, /*numOutputs=*/0);
  // The message call is made only for design verification, and only if each block in the last
  // listed system is virtual or removed. all_of is also true for a system with no blocks.
  if (translation == ExternMdlXlate::DesignVerification &&
      std::ranges::all_of(vqCGSysList(cbd).back()->getBlocks(), &VQBlock::isVirtualOrRemoved))
    kreCallKestrum(
        "vqdvprivate",
        {krCreateString("mdl_create_all_eliminated_msg"), krCreateDoubleScalar(cbd->getRootSubsystem()->getHandle())},
        /*numOutputs=*/0);
}

/// What is external about an input is the variable that it reads.
void moveExternMarksToSources(const VQBlock* block) {
  for (int port = 0; port < block->getGrNumInputPorts(); ++port) {
    // getInPortExtern reports Internal for a virtual input whatever mark it holds, so virtual
    // inputs are passed over here and keep their stored mark.
    if (getInPortExtern(block, port) != ExtInPortType::External)
      continue;
    // An input can have several active sources, and each one whose output is not virtual gets the
    // mark.
    for (const VqeActSrc& source : vqeGetActSrcs(block, port))
      if (!isVirtualOutputPort(source.getBlock(), source.getPort()))
        setOutPortExtern(source.getBlock(), source.getPort(), ExtOutPortType::External);
    // Clearing the mark completes the move. If the walk reaches this input again, it finds
    // Internal and does nothing, so repeating it is harmless.
    setInPortExtern(block, port, ExtInPortType::Internal);
  }
}

bool transformSystem(const bdCompInfo* system, const BlockTransformTest& test) {
  bool allOK = true;
  for (VQBlock* block : system->getBlocks()) {
    // The flag is cleared before any test. While it stays false, hasExternalReader treats this
    // block as a reader from outside, which makes isOutPortExtern report the outputs it reads as
    // external.
    block->setCompInNetList(false);
    moveExternMarksToSources(block);
    if (!test.isTransformable(block)) {
      // One refused block does not end the loop: the remaining blocks still need their marks moved
      // and their own decision recorded.
      block->setCompCanEmitIR(false);
      allOK = false;
    }
  }
  // The flag is only ever set to true here, never back to false. bNeedsToBeGlobal reads it through
  // the call graph node: with it unset, inputs that accept a global source demand one.
  if (allOK)
    system->getChildCallGraph()->setAllBlksEmitIR(true);
  return allOK;
}

/// Whether the whole model is in the IR.
bool transformModel(const VQCompBD* cbd) {
  // A diagram not compiled for code generation skips all tests: each block in its systems is
  // marked as unable to emit IR and the result is false.
  if (!cbd->isCompiledForCodeGen()) {
    for (const bdCompInfo* system : vqCGSysList(cbd))
      for (VQBlock* block : system->getBlocks())
        block->setCompCanEmitIR(false);
    return false;
  }

  prepareTranslation(cbd);
  const BlockTransformTest test(cbd->getRootBD());
  bool allInIR = true;
  // The compound assignment always evaluates its right side, so systems after a failing one are
  // still transformed. Rewriting it as `allInIR && transformSystem(...)` would leave them
  // unvisited.
  for (const bdCompInfo* system : vqCGSysList(cbd))
    allInIR &= transformSystem(system, test);
  // Without a translation, isTransformable takes its default branch, which returns true even for
  // unsupported blocks. A false result is therefore expected only when a translation is set.
  VQ_VERIFY_MSG(allInIR || cbd->getRootBD()->getZVBExternMdlXlate() != ExternMdlXlate::None,
                "!compForZIZ || allInIR || (bd)->getZVBExternMdlXlate()");
  return allInIR;
}

} // namespace

// Outports, subsystems, removed blocks and blocks whose state is already decided pass without
// further questions. For the others the order matters: IR capability comes first, then B function
// blocks follow their recorded answer, and the template function is weighed last.
bool BlockTransformTest::isTransformablePrivate(VQBlock* block) const {
  if (block->getBlockType() == VQ_OUTPORT_BLOCK || block->asSubsystem() ||
      block->getCanEmitIRState() == CanEmitIR::Decided || block->isRemoved())
    return true;
  if (!block->isIRCapable()) {
    // The block answers why: most such blocks keep their template function, which needs no record.
    block->setCompCanEmitIR(false);
    return false;
  }
  if (block->getBlockType() == VQ_B_FUNCTION_BLOCK)
    return block->getCompCanEmitIR();
  // A block that has both implementations stays with its template function unless the build prefers the IR.
  return !block->HasZVBFcn() || (block->getCompCanEmitIR() && root_->getCompBd()->prefersIR());
}

bool BlockTransformTest::isTransformable(VQBlock* block) const {
  const bool isSupported = isTransformablePrivate(block);
  switch (getBlockDiagram(block)->getZVBExternMdlXlate()) {
  case ExternMdlXlate::DesignVerification: return isTransformableForVerification(block, isSupported);
  // An unsupported block is refused before its rate is looked at, so it gets no reason about its
  // rate.
  case ExternMdlXlate::PLC: return isSupported && acceptRate(block, ExternMdlXlate::PLC);
  default:
    if (!isSupported) {
      // Its code comes from its template function, which the block answers as the reason.
      block->setCompPGTBlockFuncCalledFromIR(true);
      // Able to emit IR here means that the IR can call the template function.
      // isTransformablePrivate may have just recorded the opposite, so the flag is set again and a
      // reason left from that refusal is cleared; otherwise the block would carry both an approval
      // and a reason against it.
      block->setCompCanEmitIR(true);
      if (block->getRecordedCanEmitIRReason())
        block->setCanEmitIRReason(std::nullopt);
    }
    return true;
  }
}

// The outside tool is asked only about blocks the IR does not support, and its approval is stored
// on the block. Approval alone is not enough: parameters and rate must pass as well, and a failure
// there withdraws it.
bool BlockTransformTest::isTransformableForVerification(VQBlock* block, bool isSupported) const {
  if (!isSupported) {
    block->setApprovedForVerification(verificationToolApproves(block));
    if (!block->isApprovedForVerification())
      return false;
  }
  // Parameters are tested first, so when one is refused the rate is not examined and leaves no
  // reason of its own.
  if (refuseUnsupportedParameters(block) || !acceptRate(block, ExternMdlXlate::DesignVerification)) {
    block->setApprovedForVerification(false);
    return false;
  }
  block->setCompCanEmitIR(true);
  return true;
}

bool BlockTransformTest::refuseUnsupportedParameters(VQBlock* block) const {
  // Merge and scope blocks are exempt from the parameter test.
  if (block->getBlockType() == VQ_MERGE_BLOCK || block->getBlockType() == VQ_SCOPE_BLOCK)
    return false;

  bool isRefused = false;
  for (int i = 0; i < block->getCompNumRTPs(); ++i) {
    const vqParam* parameter = block->getCompRTP(i);
    // Empty slots and tunable parameters are skipped; only values that are fixed in the code can
    // cause a refusal.
    if (!parameter || gsp_isTunable(parameter))
      continue;
    if (root_->getDataTypeTable()->IsStringDataType(DtIdOrDouble(gsp_dataTypeId(parameter))))
      block->setCompCanEmitIR(false, Vequor::Parameters::StringParamUnSup(gsp_name(parameter), block->getFullPath()));
    else if (isNonFinite(parameter))
      block->setCompCanEmitIR(false,
                              Vequor::Parameters::InfParamUnSup(nameForUser(block, parameter), block->getFullPath()));
    else
      continue;
    // The loop goes on after a refusal, so each offending parameter is reported. With a string in
    // slot 0 and an infinite value in slot 2, setCompCanEmitIR is called for both.
    isRefused = true;
  }
  return isRefused;
}

bool isBlkTransformable(const VQRootBD* root, VQBlock* block) {
  return BlockTransformTest(root).isTransformable(block);
}

} // namespace ZVBCGTest

vqsvDiagnosticImpl* vqcomp::CompZVBCGIRCompability(VQCompBD* cbd) {
  // The work is done once for each diagram; later calls return null, even if the first one
  // returned a diagnostic.
  if (cbd->isIRCompatibilityDone())
    return nullptr;
  vqsvDiagnosticImpl* diagnostic = vq::catchDiagnostic([&] {
    const bool allInIR = ZVBCGTest::transformModel(cbd);
    // The context is optional. If transformModel is left through an error, this step is skipped
    // and the context keeps its earlier value.
    if (ZVBCG::ZVBContext* ctx = cbd->getRootBD()->getZVBContext())
      ctx->setAllContextInIR(allInIR);
  });
  // Set after the work and regardless of the outcome, so a failed run is not repeated.
  cbd->setIRCompatibilityDone(true);
  return diagnostic;
}
