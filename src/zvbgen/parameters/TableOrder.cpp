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
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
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

/// What the order of the table asks of one element, worked out once rather than at every comparison. The keys are
/// sorted themselves, so that a merge reads them in sequence; they are kept small for it.
class SortKey {
public:
  /// The name is appended to `names`, which must have room for it.
  SortKey(const vqAggParamTableEl& element, int index, std::string& names) : index_(index) {
    const vqParam* prm = element.paramLink;
    const bool isRunTime = gsp_paramType(prm) == RUN_TIME_PARAM;
    section_ = element.section;
    systemNumber_ = element.ownerCGNode->getCompInfo()->getSystemNumber();
    isRunTime_ = isRunTime;
    isTunableCollapsed_ = !isRunTime && gsp_isTunableCollapsedWSPrm(prm);
    isComplex_ = gsp_complexSignal(prm);
    const std::size_t start = names.size();
    VQ_ASSERT(names.capacity() - start >= gsp_name(prm).size());
    names += gsp_name(prm);
    name_ = std::string_view(names).substr(start);
    isWorkspace_ = gsp_paramType(prm) == WS_PARAM;

    const VQBlock* block = element.firstBlock();
    if (!block)
      return;
    hasFirstBlock_ = true;
    type_ = DtGetDataTypeIdAliasedThruTo(gsp_DataTypeTableInternal(prm), DtIdOrDouble(gsp_dataTypeId(prm)));

    const vqParamRefNode& use = element.bRefList.front();
    const bdCompInfo* system = graphicalParentNode(use.block)->getCompInfo();
    firstUse_ = {system->getSystemNumber(), system->positionOf(use.block), use.paramIdx};
    if (block->getBlockType() == VQ_OUTPORT_BLOCK) {
      hasOutportNumber_ = true;
      outportNumber_ = GetOutputPortNumber(use.block);
    }
  }

  int index() const { return index_; }
  bool hasType() const { return hasFirstBlock_; }
  DTypeId type() const { return type_; }
  /// The place of the key's type in the order of types; equal types have equal places.
  void setTypeRank(int rank) { typeRank_ = rank; }

  /// Negative, zero or positive, like `strcmp`.
  friend int compare(const SortKey& first, const SortKey& second) {
    if (const int order = threeWay(first.place(), second.place()))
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
  std::tuple<AggTableSection, int, bool, bool> place() const {
    return {section_, -systemNumber_, isRunTime_, isTunableCollapsed_};
  }

  static int compareDataTypes(const SortKey& first, const SortKey& second) {
    if (!first.hasFirstBlock_ || !second.hasFirstBlock_)
      return 0;
    VQ_ASSERT(first.type_ != VQ_INVALID_DTYPE_ID && second.type_ != VQ_INVALID_DTYPE_ID);
    return threeWay(first.typeRank_, second.typeRank_);
  }

  static int compareFirstUses(const SortKey& first, const SortKey& second) {
    if (!first.hasFirstBlock_ || !second.hasFirstBlock_)
      return 0;
    // Between two outports, the port number comes before the parameter's position.
    const bool areOutports = first.hasOutportNumber_ && second.hasOutportNumber_;
    const auto keyOf = [&](const SortKey& key) {
      const auto& [system, position, paramIdx] = key.firstUse_;
      return std::tuple(system, position, areOutports ? key.outportNumber_ : 0, paramIdx);
    };
    return threeWay(keyOf(first), keyOf(second));
  }

  std::string_view name_;
  /// The system, the position in it and the parameter of the block that uses the element first.
  std::array<int, 3> firstUse_{};
  int index_;
  int systemNumber_ = 0;
  DTypeId type_ = VQ_INVALID_DTYPE_ID;
  int typeRank_ = 0;
  int outportNumber_ = 0;
  AggTableSection section_ = AGG_TBL_SEC_INVALID;
  bool isRunTime_ = false;
  bool isTunableCollapsed_ = false;
  bool isComplex_ = false;
  bool isWorkspace_ = false;
  bool hasFirstBlock_ = false;
  bool hasOutportNumber_ = false;
};

/// Ranks the keys' types: larger types first, then by name.
void rankTypes(std::vector<SortKey>& keys, const DataTypeTable* types) {
  using TypeOrder = std::pair<std::int64_t, std::string_view>;
  std::vector<std::pair<TypeOrder, DTypeId>> ranked;
  for (const SortKey& key : keys)
    if (key.hasType() && key.type() != VQ_INVALID_DTYPE_ID)
      ranked.emplace_back(TypeOrder(), key.type());
  std::ranges::sort(ranked, {}, &std::pair<TypeOrder, DTypeId>::second);
  ranked.erase(std::unique(ranked.begin(), ranked.end()), ranked.end());
  for (auto& [order, type] : ranked)
    order = {-DtGetDataTypeSize(types, type), DtGetDataTypeName(types, type)};
  std::ranges::sort(ranked);

  std::unordered_map<DTypeId, int> rankOf;
  int rank = 0;
  for (std::size_t place = 0; place < ranked.size(); ++place) {
    if (place > 0 && ranked[place].first != ranked[place - 1].first)
      ++rank;
    rankOf.emplace(ranked[place].second, rank);
  }
  for (SortKey& key : keys)
    if (const auto found = rankOf.find(key.type()); found != rankOf.end())
      key.setTypeRank(found->second);
}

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
  if (elements.empty())
    return;
  // The names lie side by side, so that comparing them stays within one small array.
  std::size_t length = 0;
  for (const vqAggParamTableEl& element : elements)
    length += gsp_name(element.paramLink).size();
  std::string names;
  names.reserve(length);
  std::vector<SortKey> keys;
  keys.reserve(elements.size());
  for (const vqAggParamTableEl& element : elements)
    keys.emplace_back(element, vq::count(keys), names);
  rankTypes(keys, gsp_DataTypeTableInternal(elements.front().paramLink));
  // Elements with and without blocks can compare in a circle, which only a merge sort tolerates.
  std::ranges::stable_sort(keys,
                           [](const SortKey& first, const SortKey& second) { return compare(first, second) < 0; });
  std::vector<int> order;
  order.reserve(keys.size());
  for (const SortKey& key : keys)
    order.push_back(key.index());
  keys = {};

  // The elements move to their places along the cycles of the order, within their own array.
  for (int start = 0; start < vq::count(order); ++start) {
    if (order[start] == start)
      continue;
    vqAggParamTableEl held = std::move(elements[start]);
    int place = start;
    while (order[place] != start) {
      const int from = std::exchange(order[place], place);
      elements[place] = std::move(elements[from]);
      place = from;
    }
    elements[place] = std::move(held);
    order[place] = place;
  }
}
