// The system that owns each element of the table, and the order that follows from it.

#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/PointerPool.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/bdCompInfo.h"
#include "ir_context/ZVBContext.h"
#include "support/Assert.h"
#include "zvbgen/parameters/TableBuild.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

using RefKind = vqParamRefNode::Kind;

/// The subsystem that stands for the model takes the model's arguments, and lies in no system.
VqCallGraphNode* graphicalParentNode(const VQBlock* block) {
  return block->getGraph() ? gcg_BlockParentNode(block) : block->getCompBd()->getCallGraph()->getRootNode();
}

VqCallGraphNode* structureNodeOf(const VQBlock* block) {
  return graphicalParentNode(block)->getHStructCGNode();
}

class OwnerChooser {
public:
  explicit OwnerChooser(const VQCompBD* cbd)
      : bd_(cbd->getRootBD()), root_(cbd->getCallGraph()->getRootNode()),
        base_(bd_->isModelReferenceTarget() ? mdlref::ModelrefGetBasesysCgNode(cbd) : root_) {}

  void assign(vqAggParamTableEl& element) const {
    VQ_ASSERT(element.ownerCGNode == nullptr);
    const vqParam* prm = element.paramLink;
    const bool isModelWide = gbd_PrmTuningMode(bd_) == PrmTuningMode::Inlined && !prm->getFieldInInstP();
    if (isModelWide)
      element.ownerCGNode = element.section == AGG_TBL_SEC_TUNABLE ? base_ : root_;
    else
      element.ownerCGNode = instanceOwner(element);

    const bool linksOwner = !isModelWide && (gsp_paramType(prm) == RUN_TIME_PARAM || gsp_isTunableCollapsedWSPrm(prm));
    for (vqParamRefNode& reference : element.bRefList) {
      if (reference.kind == RefKind::NoBlock)
        continue;
      reference.refCGNode = structureNodeOf(reference.block);
      if (linksOwner && reference.kind == RefKind::Block)
        reference.refCGNode->setParameterOwner(element.ownerCGNode);
    }
  }

private:
  VqCallGraphNode* instanceOwner(const vqAggParamTableEl& element) const {
    const vqParam* prm = element.paramLink;
    if (gsp_paramType(prm) == WS_PARAM)
      return gsp_isTunableCollapsedWSPrm(prm) ? structureNodeOf(gsp_vqBlockOwner(prm)) : base_;
    VQ_ASSERT_MSG(gsp_paramType(prm) == RUN_TIME_PARAM, "Unexpected parameter type");

    const ZVBCG::ZVBContext* context = bd_->getZVBContext();
    const VQCG::VequorPointerParameterMaps* pointers = context ? context->getVequorPointerParameterMaps() : nullptr;
    if (element.isMdlRefGlobal || gsp_isConstRTP(prm) ||
        (pointers && pointers->isSynthesizedParamForVequorPointer(prm)))
      return base_;
    return element.firstBlock() ? structureNodeOf(element.firstBlock()) : root_;
  }

  const VQRootBD* bd_;
  VqCallGraphNode* root_;
  VqCallGraphNode* base_;
};

template <class Key>
int threeWay(const Key& first, const Key& second) {
  return first < second ? -1 : second < first;
}

/// What the order of the table asks of one element, worked out once rather than at every comparison.
class SortKey {
public:
  explicit SortKey(const vqAggParamTableEl& element) {
    const vqParam* prm = element.paramLink;
    const bool isRunTime = gsp_paramType(prm) == RUN_TIME_PARAM;
    place_ = {element.section, -element.ownerCGNode->getCompInfo()->getSystemNumber(), isRunTime,
              !isRunTime && gsp_isTunableCollapsedWSPrm(prm)};
    isComplex_ = gsp_complexSignal(prm);
    name_ = gsp_name(prm);
    isWorkspace_ = gsp_paramType(prm) == WS_PARAM;

    const VQBlock* block = element.firstBlock();
    if (!block)
      return;
    hasFirstBlock_ = true;
    const DataTypeTable* types = gsp_DataTypeTableInternal(prm);
    type_ = DtGetDataTypeIdAliasedThruTo(types, DtIdOrDouble(gsp_dataTypeId(prm)));
    if (type_ != VQ_INVALID_DTYPE_ID)
      typeOrder_ = {-DtGetDataTypeSize(types, type_), DtGetDataTypeName(types, type_)};

    const vqParamRefNode& use = element.bRefList.front();
    const bdCompInfo* system = graphicalParentNode(use.block)->getCompInfo();
    firstUse_ = {system->getSystemNumber(), system->positionOf(use.block), use.paramIdx};
    if (block->getBlockType() == VQ_OUTPORT_BLOCK)
      outportNumber_ = GetOutputPortNumber(use.block);
  }

  /// Negative, zero or positive, like `strcmp`.
  friend int compare(const SortKey& first, const SortKey& second) {
    if (const int order = threeWay(first.place_, second.place_))
      return order;
    if (const int order = compareDataTypes(first, second))
      return order;
    if (const int order = threeWay(first.isComplex_, second.isComplex_))
      return order;

    const int byName = first.name_.compare(second.name_);
    if (byName != 0 && first.isWorkspace_)
      return byName;
    const int byUse = compareFirstUses(first, second);
    return byUse != 0 ? byUse : byName;
  }

private:
  static int compareDataTypes(const SortKey& first, const SortKey& second) {
    if (!first.hasFirstBlock_ || !second.hasFirstBlock_)
      return 0;
    VQ_ASSERT(first.type_ != VQ_INVALID_DTYPE_ID && second.type_ != VQ_INVALID_DTYPE_ID);
    return threeWay(first.typeOrder_, second.typeOrder_);
  }

  static int compareFirstUses(const SortKey& first, const SortKey& second) {
    if (!first.hasFirstBlock_ || !second.hasFirstBlock_)
      return 0;
    // Between two outports, the port number comes before the parameter's position.
    const bool areOutports = first.outportNumber_ && second.outportNumber_;
    const auto keyOf = [&](const SortKey& key) {
      const auto& [system, position, paramIdx] = key.firstUse_;
      return std::tuple(system, position, areOutports ? *key.outportNumber_ : 0, paramIdx);
    };
    return threeWay(keyOf(first), keyOf(second));
  }

  std::tuple<AggTableSection, int, bool, bool> place_;
  bool isComplex_ = false;
  std::string_view name_;
  bool isWorkspace_ = false;
  bool hasFirstBlock_ = false;
  DTypeId type_ = VQ_INVALID_DTYPE_ID;
  /// Larger types first, then by name.
  std::pair<std::int64_t, std::string_view> typeOrder_;
  /// The system, the position in it and the parameter of the block that uses the element first.
  std::tuple<int, int, int> firstUse_;
  std::optional<int> outportNumber_;
};

} // namespace

void assignCommonParent(vqAggParamTableEl& element) {
  element.refsShareGraphicalParent = true;
  VqCallGraphNode*& common = element.commonParentCGNode;
  for (const vqParamRefNode& reference : element.bRefList) {
    if (reference.kind == RefKind::NoBlock)
      continue;
    VqCallGraphNode* parent = graphicalParentNode(reference.block);
    if (common && parent != common) {
      parent = VqFcnCallMgr::VQCallGraph::getLowestCommonParent(common, parent);
      VQ_ASSERT(parent != nullptr);
      element.refsShareGraphicalParent = false;
    }
    common = parent;
  }
}

void assignOwnerNodes(const VQCompBD* cbd, vqAggParamTable& table) {
  const OwnerChooser chooser(cbd);
  for (vqAggParamTableEl& element : table.table)
    chooser.assign(element);

  const VQRootBD* bd = cbd->getRootBD();
  if (!bd->getZVBMultiInstanceKVTCode() && !bd->isLVTMallocTarget())
    for (const bdCompInfo* system : vqCGSysList(cbd))
      system->getChildCallGraph()->setParameterOwner(nullptr);
}

void sortAggTblEls(std::vector<vqAggParamTableEl>& elements) {
  std::vector<SortKey> keys;
  keys.reserve(elements.size());
  for (const vqAggParamTableEl& element : elements)
    keys.emplace_back(element);
  // Elements with and without blocks can compare in a circle, which only a merge sort tolerates.
  std::vector<int> order(elements.size());
  std::iota(order.begin(), order.end(), 0);
  std::ranges::stable_sort(order, [&](int first, int second) { return compare(keys[first], keys[second]) < 0; });

  std::vector<vqAggParamTableEl> sorted;
  sorted.reserve(elements.size());
  for (const int index : order)
    sorted.push_back(std::move(elements[index]));
  elements = std::move(sorted);
}
