// Questions about work vectors, zero crossings, variable-size signals, parameters and generation settings.
#include "cgmodel/coder_groups/CoderDI.h"
#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/data/DataPlacement.h"
#include "engine/blocks/data/DataStores.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/connectivity/VarDims.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/vqParam.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/CanonicalIO.h"
#include "engine/systems/bdCompInfo.h"
#include "engine/types/DataTypeTable.h"
#include "support/Assert.h"
#include "vqcg_impl/zvbcg/DimSizeDWorks.h"
#include "vqcg_impl/zvbcg/ZVBCGSignal.h"
#include "vqcg_impl/zvbcg/ZVBCGTest.h"
#include "zvbcg/predicates/InputPorts.h"

#include <algorithm>

namespace ZVBCGTest {
namespace {

/// The argument through which a work vector reaches the function that holds `block`, or null.
const DWorkCrossSysBound* findDWorkArgument(const VQBlock* block, const VQBlock* owner, int dwork) {
  // The storage class comes from one of two places: a work vector that is mapped individually
  // takes it from its own coder data, any other from the compiled class recorded for the owner.
  // Asking the wrong place could miss an individual mapping and change the answer of the test
  // below.
  const ssZVBStorageType storageClass = isDWorkIndividuallyMappedToLegacyStorageClass(owner, dwork)
                                            ? GetCoderDIForDWork(owner, dwork)->filteredStorageClass()
                                            : vqGetCompiledDworkFilteredZvbStorageClass(owner, dwork);
  // Only work vectors with Auto storage are looked up as arguments. With any other class the
  // result is null, so isPhysicalDWorkPassedIn answers false and sharedDWorkArgVar has no variable
  // to give.
  if (storageClass != ssZVBStorageType::Auto)
    return nullptr;
  // The search runs in the reused function that encloses `block`, not in the system of `owner`,
  // because the same work vector can be an argument in one function and not in another.
  const bdCompInfo* function = gcg_BlockParentNode(block)->getEnclosingReusedFcn()->getCompInfo();
  const int position = function->findDWorkCrossSysBound(owner, dwork);
  // Position 0 is a valid first argument, so only a negative position means "not found". The
  // pointer leads into the function's own array; callers must not free it or keep it beyond that
  // array.
  return position < 0 ? nullptr : &function->getDWorksCrossSysBound()[position];
}

bool carriesDynamicMatrix(const vqPort* port) {
  return DtIsDynamicMatrixType(getBlockDiagram(port->getBlock())->getDataTypeTable(), port->getDataType());
}

/// The sizes of other systems' arguments only become arguments themselves once work vectors are bound early.
bool passesSizesAsArguments(const VqCallGraphNode* node, bool early) {
  // For a node that is not a model reference, a true `early` always gives false, and a false
  // `early` gives true only while the feature value is nonzero. Model reference nodes pass in
  // every case.
  return node->isModelRefNode() || (!early && VQFEAT_EarlyCanParamAndDWorkArgBinding.value() != 0);
}

const compCanonicalIO::Output* findCanonicalOutput(const VqCallGraphNode* node, int aCanOutputIdx) {
  const compCanonicalIO* canIO = node->getCompInfo()->getCanonicalIO();
  // Null covers both a system without canonical IO and an index past the last output. With 2
  // outputs, index 1 yields &outputs[1] and index 2 fails the check and yields null.
  return canIO && VQ_VERIFY(canIO->getNumCanonicalOutputPorts() > aCanOutputIdx) ? &canIO->outputs[aCanOutputIdx]
                                                                                 : nullptr;
}

bool isGenSettingPositive(const VQRootBD* root, const std::string& name) {
  const auto& settings = root->getZVBGenSettings();
  const auto found = settings.find(name);
  // A missing or empty setting counts as not positive and never reaches std::stoi, which throws on
  // text that does not begin with a number. "1" gives true; "0" and "-1" give false.
  return found != settings.end() && !found->second.empty() && std::stoi(found->second) > 0;
}

} // namespace

bool isPhysicalDWorkPassedIn(const VQBlock* block, const VQBlock* owner, int dwork) {
  return findDWorkArgument(block, owner, dwork) != nullptr;
}

CG::Var* sharedDWorkArgVar(const VQBlock* block, const VQBlock* owner, int dwork) {
  const DWorkCrossSysBound* argument = findDWorkArgument(block, owner, dwork);
  return argument ? argument->var : nullptr;
}

bool isBFcnWrapperDSM(const VQBlock* block, int dwork) {
  if (block->getBlockType() != VQ_DATA_STORE_MEMORY_BLOCK)
    return false;
  // A store of shared local kind counts only when its diagram wraps shared data stores, while a
  // global store or a work vector already flagged as lying in a wrapper counts by itself. `dwork`
  // matters only for that flag.
  return block->getCompDWork(dwork).isInBFcnWrapper || vqcomp::dsm::DataStoreGlobalDSM(block) ||
         (vqcomp::dsm::DataStoreSharedLocalDSM(block) && getBlockDiagram(block)->wrapsSharedDataStores());
}

bool hasContZcSignals(const VQCompBD* cbd) {
  return cbd->detectsZeroCrossings();
}

// The source of the count depends on the block: an opaque block reports its own number, a
// subsystem simulated through JIT reads its compiled info and gives 0 without one, and the rest
// count their signals only if the diagram detects zero crossings.
int getNumberOfContZcSignals(const VQBlock* block) {
  if (block->getBlockType() == VQ_OPAQUE_BLOCK)
    return block->getNumOpaqueZeroCrossings();
  if (const SubsystemBlock* subsystem = block->asSubsystem(); subsystem && isSimulationThroughJIT(subsystem))
    return subsystem->GetSubsystemCompInfo() ? subsystem->GetSubsystemCompInfo()->getNumNonsampledZCs() : 0;
  return hasContZcSignals(block->getCompBd()) ? vq::count(block->getZeroCrossingSignals()) : 0;
}

// Unlike getNumberOfContZcSignals, this does not ask whether the diagram detects zero crossings.
// An ordinary block with 3 signals in a diagram without detection has 3 events here but 0 signals
// there.
int getNumberOfZcEvents(const VQBlock* block) {
  return block->getBlockType() == VQ_OPAQUE_BLOCK ? block->getNumOpaqueZeroCrossingEvents()
                                                  : vq::count(block->getZeroCrossingSignals());
}

bool getInputPortIsVarDims(const VQBlock* block, int port) {
  // For an Inport block `port` is ignored, since portThatDelivers answers with output 0.
  return portThatDelivers(block, port)->isVariableSize();
}

bool getInputPortIsBusWithVarDimsElement(const VQBlock* block, int port) {
  return block->getBlockType() == VQ_INPORT_BLOCK ? VqVarDimsUtil::OutputIsBusWithVarDimsElement(block, 0)
                                                  : VqVarDimsUtil::InputIsBusWithVarDimsElement(block, port);
}

CG::Var* getDimSizeVarForInput(const VQBlock* block, int port) {
  const vqPort* input = portThatDelivers(block, port);
  // Dynamic matrices are ruled out first, even when their size varies, so they get no size
  // variable from here. getDimSizeVarForOutput keeps the same rule, and the two should stay in
  // step.
  if (carriesDynamicMatrix(input) ||
      (!getInputPortIsVarDims(block, port) && !getInputPortIsBusWithVarDimsElement(block, port)))
    return nullptr;
  const vqPort* owner = VqVarDimsMgr::getOwnerPort(input);
  // The sizes belong to the port that owns them, which may sit on a block further upstream. The
  // variable is therefore looked up for the owner's block and index, as seen from `block`; if the
  // owner is an input port, there is no variable and the result is null.
  return owner->isOutput() ? ZVBCG::getVarDimsDWorkVar(block, owner->getBlock(), owner->getIndex()) : nullptr;
}

CG::Var* getDimSizeVarForOutput(const VQBlock* block, int port) {
  if (!VqVarDimsUtil::OutputHasVarDimsElement(block, port) || carriesDynamicMatrix(block->getOutputPort(port)))
    return nullptr;
  return ZVBCG::getVarDimsDWorkVar(block, block, port);
}

bool hasCanInputVarDims(const VqCallGraphNode* node, int aCanInputIdx, bool early) {
  const compCanonicalIO* canIO = node->getCompInfo()->getCanonicalIO();
  if (!passesSizesAsArguments(node, early) || !canIO || !VQ_VERIFY(canIO->getNumCanonicalInputs() > aCanInputIdx))
    return false;
  const VqeActSrc& source = canIO->inputs[aCanInputIdx].source;
  // With the feature value at 0 only model reference nodes get this far, because
  // passesSizesAsArguments has turned the others away. For them an input then counts only if its
  // source is a root Inport block.
  if (VQFEAT_EarlyCanParamAndDWorkArgBinding.value() == 0 && !IS_ROOT_INPORT_BLOCK(source.getBlock()))
    return false;
  return VqVarDimsUtil::OutputHasVarDimsElement(source.getBlock(), source.getPort());
}

bool hasCanOutputVarDims(const VqCallGraphNode* node, int index, bool early) {
  const compCanonicalIO::Output* output =
      passesSizesAsArguments(node, early) ? findCanonicalOutput(node, index) : nullptr;
  // A null output stands for three cases: sizes are not passed as arguments, there is no canonical
  // IO, or the index is out of range. Each one gives false.
  return output && VqVarDimsUtil::OutputHasVarDimsElement(output->port->getBlock(), output->port->getIndex());
}

int getCanInputVarDimsCanDWorkIdx(const VqCallGraphNode* node, int index) {
  return getCanDWorkIdxForCanInput(node->getCompInfo(), index);
}

int getCanOutputVarDimsCanDWorkIdx(const VqCallGraphNode* node, int index) {
  // The lookup checks the index before the compiled info is asked, so a node without canonical IO
  // or an index past its outputs gives -1 rather than reaching the second call.
  return findCanonicalOutput(node, index) ? GetVarDimsCanDWorkIdxOfCanOutput(node->getCompInfo(), index) : -1;
}

int getNumberOfParams(const VQBlock* block) {
  // Run-time parameter slots can be null and are left out: 4 slots of which 1 is null give 3. The
  // result is therefore not a bound for indexing the slots.
  return static_cast<int>(std::ranges::count_if(block->parameters.runTime,
                                                [](const auto& parameter) { return parameter.get() != nullptr; }));
}

DTypeId getPrmDataTypeId(const vqParam* parameter, const VQRootBD* root) {
  // Aliases are followed to the underlying type, which lets isBFcnTunablePrm test an aliased
  // parameter as the type it stands for.
  return DtGetDataTypeIdAliasedThruTo(root->getDataTypeTable(), DtIdOrDouble(gsp_dataTypeId(parameter)));
}

bool isBFcnTunablePrm(const vqParam* parameter, const VQCompBD* cbd) {
  return cbd->hasTunableBFcnParameters() && parameter->getMapsToInterfacedVars() && !gsp_complexSignal(parameter) &&
         !gsp_transformed(parameter) && CheckForBuiltInDataType(getPrmDataTypeId(parameter, cbd->getRootBD()));
}

bool getEnablePrmPortOn(const VQBlock* block) {
  return block->hasControlParameterPorts() && block->findPort(PortKind::Enable);
}

bool getResetPrmPortOn(const VQBlock* block) {
  return block->hasControlParameterPorts() && block->findPort(PortKind::Reset);
}

bool getControlPrmPortOn(const VQBlock* block) {
  return getEnablePrmPortOn(block) || getResetPrmPortOn(block);
}

bool needRTModel(const VQRootBD* root) {
  return root->getZVBSystemTargetFile().find("nbr") != std::string::npos || root->isModelReferenceTarget() ||
         isGenSettingPositive(root, "GenRTModel");
}

bool preCodeGenPGTExecEnabled(const VQRootBD* root) {
  return root->getMdlRefTgtType() == MdlRefTgtType::Simulation || isGenSettingPositive(root, "PreCodeGenExecCompliant");
}

bool retainObsoletedZVBFileRecords(const VQRootBD* root) {
  return isGenSettingPositive(root, "RetainObsoletedZVBFileRecords");
}

} // namespace ZVBCGTest
