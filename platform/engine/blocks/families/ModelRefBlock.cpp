/*
 * Answers questions about Model blocks, mostly by reading the referenced model's facts from the
 * block. The list of valid Model blocks and their positions are kept as build services and rebuilt
 * when the diagram's edit count moves on, so code that changes the diagram must change that count
 * too. Lookups of parameters go through one search by name, on which the queries for groups,
 * dialog names and global variables rest. Some queries test the block's type first, while others
 * expect the caller to have done so.
 */
#include "engine/blocks/families/ModelRefBlock.h"

#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/parameters/vqParam.h"
#include "numeric/Array.h"
#include "support/BuildEnvironment.h"
#include "support/Diagnostics.h"

#include <unordered_map>

namespace mdlref {
namespace {

struct ModelBlockIndices {
  int editCount = -1;
  std::unordered_map<const VQBlock*, int> byBlock;
};

/// The Model blocks of a compiled diagram, found again only after the diagram changes: many queries ask per
/// parameter or per port whether there are any.
struct ModelBlockList {
  // Part of the key beside the edit count, since two diagrams can have the same count.
  const VQCompBD* cbd = nullptr;
  int editCount = -1;
  std::vector<VQBlock*> blocks;
};

// The port lists may be shorter than the block's ports, so a port past the end gets the defaults:
// not a state, passed by value, storage class Auto. The index must not be negative.
ReferencedModel::Port portFacts(const std::vector<ReferencedModel::Port>& ports, int index) {
  return index < vq::count(ports) ? ports[index] : ReferencedModel::Port();
}

} // namespace

bool isValidModelBlock(const VQBlock* block) {
  return block && block->getBlockType() == VQ_MODELREF_BLOCK && !block->isVirtualOrRemoved();
}

// The caller gets its own copy, which it may change without touching the kept list.
std::vector<VQBlock*> getModelBlocks(const VQCompBD* cbd) {
  auto& list = vq::buildService<ModelBlockList>();
  if (list.cbd != cbd || list.editCount != cbd->getEditCount()) {
    list.blocks = cbd->allBlocks();
    // Erasing keeps the order of the remaining blocks, on which the positions in
    // `getCompiledModelBlockIndex` depend.
    std::erase_if(list.blocks, std::not_fn(isValidModelBlock));
    list.cbd = cbd;
    list.editCount = cbd->getEditCount();
  }
  return list.blocks;
}

int getCompiledModelBlockIndex(const VQBlock* block) {
  auto& indices = vq::buildService<ModelBlockIndices>();
  const VQCompBD* cbd = block->getCompBd();
  if (std::exchange(indices.editCount, cbd->getEditCount()) != cbd->getEditCount()) {
    indices.byBlock.clear();
    // The map's size before each insertion is the next position, so the first block gets 0 and the
    // second 1.
    for (const VQBlock* modelBlock : getModelBlocks(cbd))
      indices.byBlock.emplace(modelBlock, vq::count(indices.byBlock));
  }
  const auto found = indices.byBlock.find(block);
  // A block that is not in the list, such as a virtual or removed Model block, gives -1.
  return found == indices.byBlock.end() ? -1 : found->second;
}

const std::string& GetModelRefName(const VQBlock* block) {
  const std::string& name = block->getReferencedModel().name;
  return name.empty() ? block->getName() : name;
}

bool vqIsMdlRefBlkSILOrPILModeBasedOnContext(const VQBlock* block) {
  return block->getReferencedModel().isInTheLoop;
}

bool vqIsMdlRefBlkParentModelInAcceleratedMode(const VQBlock* block) {
  return block->getReferencedModel().isParentAccelerated;
}

bool IsMdlRefCanonicalInputNeededByCAPI(const VQBlock* block) {
  return block->getReferencedModel().inputsAreNeededByCAPI;
}

bool needsCopyConstructorAndAssignment(const VQBlock* block) {
  return block->getReferencedModel().needsCopyConstructor;
}

bool IsModelVQFcnUsingSynthesisedFPC(const VQBlock* block, std::string_view functionName) {
  return block->getBlockType() == VQ_MODELREF_BLOCK &&
         std::ranges::count(block->getReferencedModel().functionsWithDefaultPrototype, functionName) != 0;
}

// The list's position is the child's task identifier, and the map's size supplies it as the map
// grows: parent tasks {2, 0} give 0 to 2 and 1 to 0.
std::map<int, int> getChildTidToParentTidMap(const VQBlock* block) {
  std::map<int, int> tids;
  for (const int parentTid : block->getReferencedModel().parentTids)
    tids.emplace(vq::count(tids), parentTid);
  return tids;
}

bool isOutputState(const VQBlock* block, int port) {
  return portFacts(block->getReferencedModel().outputs, port).isState;
}

ssZVBStorageType getInputPortZVBStorageClass(const VQBlock* block, int port) {
  return portFacts(block->getReferencedModel().inputs, port).storageClass;
}

ssZVBStorageType getOutputPortZVBStorageClass(const VQBlock* block, int port) {
  return portFacts(block->getReferencedModel().outputs, port).storageClass;
}

// The result points into the block's own record, so it must not be kept across a change to the
// parameter list. A null block is allowed, which lets callers pass one on unchecked.
const ReferencedModel::Parameter* findParameter(const VQBlock* block, std::string_view name) {
  if (!block || block->getBlockType() != VQ_MODELREF_BLOCK)
    return nullptr;
  const auto& parameters = block->getReferencedModel().parameters;
  const auto found = std::ranges::find(parameters, name, &ReferencedModel::Parameter::name);
  return found == parameters.end() ? nullptr : &*found;
}

// Empty for another kind of block, for an undeclared name and for a parameter without a group
// alike.
std::optional<std::string> vqParamIsGroupedModelArgumentInChild(const VQBlock* block, std::string_view name) {
  const ReferencedModel::Parameter* parameter = findParameter(block, name);
  return parameter && !parameter->group.empty() ? std::optional(parameter->group) : std::nullopt;
}

// Falls back to the logical name when the parameter is undeclared or has no graphical name of its
// own.
std::string ModelRefGetParamGraphicalName(const VQBlock* block, int dialogIndex) {
  const std::string name = block->parameters.getLogicalParameterName(dialogIndex);
  const ReferencedModel::Parameter* parameter = findParameter(block, name);
  return parameter && !parameter->graphicalName.empty() ? parameter->graphicalName : name;
}

bool IsParamModelRefGlobal(const VQBlock* block, int runTimeIndex) {
  // The range is tested before the run-time parameter is fetched, and a slot in range may still be
  // null, so the order of these tests matters.
  if (!block || runTimeIndex < 0 || runTimeIndex >= block->getCompNumRTPs() || !block->getCompRTP(runTimeIndex))
    return false;
  const ReferencedModel::Parameter* parameter = findParameter(block, gsp_name(block->getCompRTP(runTimeIndex)));
  return parameter && parameter->type == ModelParamInterfaceType::GlobalVariable;
}

// Only a single-instance model that is not itself a class is refused. The diagnostic is returned,
// not raised here, so the caller has to act on it; null means that the model fits.
vqsvDiagnosticImpl* ModelRefSetupSubsysDWorkForCPPEncap(const VQBlock* block) {
  const ReferencedModel& model = block->getReferencedModel();
  if (model.isSingleInstance && !model.isCppClass)
    return block->CreateDiagnostic(
        Vequor::modelReference::SingleInstanceModelInClass(block->getFullPath(), GetModelRefName(block)));
  return nullptr;
}

} // namespace mdlref

// Builds a 1-by-1 struct whose one field holds another. `HasDWork` is a double, 1 or 0, while
// `ModelIsLinearlyImplicit` is a logical, so a reader must expect two types.
std::shared_ptr<krArray> VQCompBD::getInfoStructForModel(const VQBlock* modelBlock, bool) const {
  const ReferencedModel& model = modelBlock->getReferencedModel();
  krArrayPtr modelInterface = krCreateStructMatrix(1, 1, {"HasDWork", "ModelIsLinearlyImplicit"});
  modelInterface->setField(0, "HasDWork", krCreateDoubleScalar(model.hasDWork ? 1 : 0));
  modelInterface->setField(0, "ModelIsLinearlyImplicit", krCreateLogicalScalar(model.isLinearlyImplicit));
  krArrayPtr info = krCreateStructMatrix(1, 1, {"modelInterface"});
  info->setField(0, "modelInterface", std::move(modelInterface));
  return info;
}

namespace vqMdlRefCompTgt {

bool isModelBlockUsingProtoOrCppEncap(const VQBlock* block) {
  if (block->getBlockType() != VQ_MODELREF_BLOCK)
    return false;
  const ReferencedModel& model = block->getReferencedModel();
  return model.usesFunctionPrototype || model.isCppClass;
}

// The position in the list is the argument's number: with services {"a", "b"}, asking for "b"
// gives 1. The service's name alone decides; port index, port type and direction have no
// influence.
int getModelRefServiceInfo(const VQBlock* block, int, std::string_view service, std::string_view, bool) {
  const std::vector<std::string>& services = block->getReferencedModel().services;
  const auto found = std::ranges::find(services, service);
  return found == services.end() ? -1 : static_cast<int>(found - services.begin());
}

// An index outside the list gives -1, the same answer as a port that is listed without an
// argument.
int getModelRefServicePortInfo(const VQBlock* block, int portIndex, bool) {
  const std::vector<int>& arguments = block->getReferencedModel().servicePortArguments;
  return portIndex >= 0 && portIndex < vq::count(arguments) ? arguments[portIndex] : -1;
}

} // namespace vqMdlRefCompTgt

bool mdlref_getUseLocalSolver(const VQBlock* block) {
  return block->getBlockType() == VQ_MODELREF_BLOCK && block->getReferencedModel().usesLocalSolver;
}
