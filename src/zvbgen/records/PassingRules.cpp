// How the canonical arguments of a generated function are passed, and where their signals lead.

#include "clients/mappings/VqCoderMappingClient.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/VQBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/ForEach.h"
#include "engine/systems/bdCompInfo.h"
#include "engine/types/DataTypeTable.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/modules/Module.h"
#include "support/Assert.h"
#include "vqcg_impl/prototypes/zvbCPPClass.h"
#include "vqcg_impl/prototypes/zvbFcnProtoCtrl.h"
#include "vqcg_impl/records/CanonicalArguments.h"

#include <algorithm>

namespace {

using CodeSpecifications::ArgCategory;
using CodeSpecifications::ArgObjectType;

/// Which specifications of the step function's arguments a model has.
struct ArgumentSpecs {
  explicit ArgumentSpecs(const VQCompBD* cbd) {
    const VQRootBD* bd = cbd->getRootBD();
    const VqCoderMappingClient* cMapping = VqCoderMappingClient::getValidCMappingClient();
    hasCSpecs = cMapping && cMapping->FPCStepFcnHasArgSpecs();
    cMappingClient = hasCSpecs ? cMapping : nullptr;
    prototype = dynamic_cast<const zvbFcnProtoCtrl*>(cbd->archSpec.get());
    usesCppClass = zvbArchSpec::UsesCPPClassForZVB(bd);
    if (!usesCppClass)
      return;
    if (const VqCppMappingClient* cppMapping = VqCppMappingClient::getInstance(); cppMapping->isActive()) {
      hasCppSpecs = cppMapping->FPCStepFcnHasArgSpecs();
      cppMappingClient = cppMapping;
    } else {
      cppClass = dynamic_cast<const zvbCPPClass*>(cbd->archSpec.get());
    }
  }

  /// The category of a port's argument in the prototype, or else in the C mapping; none without either.
  std::optional<ArgCategory> cCategory(ArgObjectType type, int port) const {
    if (prototype)
      return categoryOf(prototype->GetArgSpec(type, port));
    if (cMappingClient)
      return categoryOf(cMappingClient->GetArgSpec(type, port));
    return std::nullopt;
  }
  std::optional<ArgCategory> cppCategory(ArgObjectType type, int port) const {
    if (cppClass && cppClass->hasIOArguments())
      return categoryOf(cppClass->GetArgSpec(type, port));
    if (cppMappingClient && hasCppSpecs)
      return categoryOf(cppMappingClient->GetArgSpec(type, port));
    return std::nullopt;
  }

  static std::optional<ArgCategory> categoryOf(const CodeSpecifications::ArgSpec* spec) {
    return spec ? std::optional(spec->category) : std::nullopt;
  }

  bool hasCSpecs = false;
  bool usesCppClass = false;
  bool hasCppSpecs = false;
  const VqCoderMappingClient* cMappingClient = nullptr;
  const VqCppMappingClient* cppMappingClient = nullptr;
  const zvbFcnProtoCtrl* prototype = nullptr;
  const zvbCPPClass* cppClass = nullptr;
};

bool isInVequorFunction(const VQBlock* block) {
  const VqCallGraphNode* node = gcg_BlockParentNode(block);
  return node && node->getVequorFunctionBlock();
}

/// A root input of a referenced model, passed as its step function's arguments say.
std::optional<bool> rootInputPassByRef(const VQCompBD* cbd, const VQBlock* inport, const VqCallGraphNode* node) {
  const ArgumentSpecs specs(cbd);
  const int port = GetInputPortNumber(inport) - 1;
  const auto isPointer = [](std::optional<ArgCategory> category) -> std::optional<bool> {
    if (!category)
      return std::nullopt;
    return *category == ArgCategory::Pointer;
  };
  if (zvbArchSpec::UsesZVBFcnProtoCtrl(cbd))
    return isPointer(specs.cCategory(ArgObjectType::Inport, port));
  if (specs.hasCSpecs)
    return isPointer(specs.cCategory(ArgObjectType::Inport, port));
  if (specs.usesCppClass && !cbd->keepsPersistentRootIO())
    if (const std::optional<ArgCategory> category = specs.cppCategory(ArgObjectType::Inport, port)) {
      // A referenced model's own node takes only pointers; elsewhere a C++ reference does as well.
      const bool isModelRefNode = node && node->isModelRefNode();
      return *category == ArgCategory::Pointer || (!isModelRefNode && *category == ArgCategory::Reference);
    }
  if ((node && node->getPassScalarInputsByReference() && inport->isMemLayoutBlk()) ||
      cbd->getRootBD()->isModelReferencePassRootInputsByReference())
    return true;
  return std::nullopt;
}

} // namespace

bool VQCG::CanInpScalarPassByRef(const VQCompBD* cbd, const VQBlock* block, int port, DTypeId type,
                                 const bdCompInfo* system) {
  const VQRootBD* root = cbd->getRootBD();
  const VqCallGraphNode* node = system ? system->getChildCallGraph() : nullptr;
  if (IS_ROOT_INPORT_BLOCK(block) && root->isModelReferenceTarget())
    if (const std::optional<bool> answer = rootInputPassByRef(cbd, block, node))
      return *answer;
  if (node && node->getPassScalarInputsByReference() && block->isMemLayoutBlk())
    return true;

  const VQTypeSys::DataTypeTable* types = root->getDataTypeTable();
  if (DtIsStructType(types, type) || DtHasDeepCopyFcn(types, type))
    return true;
  for (const VqeActDst& destination : vqeGetActDsts(block, port)) {
    const VQBlock* model = destination.getInputPort()->getBlock();
    if (model->getBlockType() != VQ_MODELREF_BLOCK)
      continue;
    const std::vector<ReferencedModel::Port>& inputs = model->getReferencedModel().inputs;
    const int input = destination.getInputPort()->getIndex();
    return input < vq::count(inputs) && inputs[input].isPassedByReference;
  }
  return false;
}

bool VQCG::isMdlRefRootOutportPassByReturn(const VQCompBD* cbd, int canonicalOutput) {
  if (!cbd->getRootBD()->isModelReferenceTarget())
    return false;
  const ArgumentSpecs specs(cbd);
  const auto isValue = [](std::optional<ArgCategory> category) { return category == ArgCategory::Value; };
  if (specs.hasCSpecs || zvbArchSpec::UsesZVBFcnProtoCtrl(cbd))
    return isValue(specs.cCategory(ArgObjectType::Outport, canonicalOutput));
  if (cbd->keepsPersistentRootIO())
    return false;
  return isValue(specs.cppCategory(ArgObjectType::Outport, canonicalOutput));
}

bool VQCG::BlockOutputIsUsedInVequorFunction(const VQBlock* block, int port) {
  const InternalBlockTypeEnum type = block->getBlockType();
  if (type == VQ_MERGE_BLOCK || type == VQ_CONCATENATE_BLOCK) {
    for (int input = 0; input < block->getGrNumDataInputPorts(); ++input)
      for (const VqeActSrc& source : GetAllActSrcsWalkThroughMergeOrConcat(block, input))
        if (isInVequorFunction(source.getOutputPort()->getBlock()))
          return true;
  } else if (isInVequorFunction(block)) {
    return true;
  }
  return std::ranges::any_of(GetAllActDstsWalkThroughMergeOrConcat(block, port), [](const VqeActDst& destination) {
    return isInVequorFunction(destination.getInputPort()->getBlock());
  });
}

bool VQCG::IsModelRefInportConnectedToVequorFunction(const VQBlock* block) {
  if (!block || block->getBlockType() != VQ_INPORT_BLOCK)
    return false;
  VQ_ASSERT_MSG(block->getGrBlockDiagram()->isModelReferenceTarget(), "Requires model reference target");
  return std::ranges::any_of(vqeGetActDsts(block, 0), [](const VqeActDst& destination) {
    return isInVequorFunction(destination.getInputPort()->getBlock());
  });
}

bool VQCG::CanonicalSrcFeedImplictIterSSIterPort(const bdCompInfo* system, const VQBlock* block, int port, bool all) {
  const SubsystemBlock* forEach = system->getSubsystemBlock();
  if (!VQImplicitIterSSUtil::IsForEachSS(forEach) || !VQImplicitIterSSUtil::GetCanReuseForLoopBound(forEach))
    return false;

  // A destination is sliced when the signal reaches it through a partitioned input of the subsystem.
  const std::set<int>& partitioned = VQImplicitIterSSUtil::getForEachInfo(forEach).partitionedInputs;
  std::vector<bool> sliced;
  for (int input = 0; input < forEach->getGrNumDataInputPorts(); ++input) {
    const VqeActSrcs sources = vqeGetActSrcs(forEach, input);
    const bool isFed = std::ranges::any_of(sources, [&](const VqeActSrc& source) {
      return source.getOutputPort()->getBlock() == block && source.getOutputPort()->getIndex() == port;
    });
    if (!isFed)
      continue;
    for ([[maybe_unused]] const VqeActDst& destination : vqeGetActDsts(forEach->getInportBlock(input), 0))
      sliced.push_back(partitioned.contains(input));
  }
  if (!all)
    return std::ranges::any_of(sliced, std::identity());
  return !sliced.empty() && std::ranges::all_of(sliced, std::identity());
}

VQCG::SystemFcns* VQCG::GetSubsystemZVBFcnConstForSSBlock(const VQBlock* ssBlock) {
  VQ_ASSERT_MSG(ssBlock->getBlockType() == VQ_SUBSYSTEM_BLOCK, "ssBlock->getBlockType() == VQ_SUBSYSTEM_BLOCK");
  const SubsystemBlock* firstInstance = GetFirstInstanceForSSBlock(ssBlock);
  const VqCallGraphNode* node = gcg_SubsystemNode(firstInstance, ssBlock->getGrBlockDiagram());
  const ZVBCG::SystemFcnsTable* table = ssBlock->getGrBlockDiagram()->getZVBContext()->getSystemFcnsTable();
  return table ? table->find(node) : nullptr;
}
