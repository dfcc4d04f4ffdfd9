/*
 * Puts work vectors in storage order and lets scratch vectors share storage. For the order, each
 * entry becomes a key worked out once from its block and record; keys compare by section, then
 * type, then place, and the sorted entries overwrite the input. For sharing, vectors are gathered
 * into classes and then groups, whose widest member lends its storage to the rest. The rest leave
 * the entry list and come back as pairs of pointers to existing records.
 */
#include "events/DWorkOrder.h"

#include "common/Features.h"
#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/ForEach.h"
#include "vqcg_impl/zvbcg/DimSizeDWorks.h"

#include <list>
#include <unordered_set>

namespace VQCG {
namespace {

/// By the categories of two work vectors: -1 when the first goes first, 1 when the second does. It is not transitive.
constexpr int kCategoryOrder[7][7] = {
    {0, -1, -1, -1, -1, 1, -1},  //
    {1, 0, 0, 1, 1, 1, -1},      //
    {1, 0, 0, 0, -1, 1, 0},      //
    {1, -1, 0, 0, 1, 1, -1},     //
    {1, -1, 1, -1, 0, 1, -1},    //
    {-1, -1, -1, -1, -1, 0, -1}, //
    {1, 1, 0, 1, 1, 1, 0},
};

// Only the DWork origin is refined, and type is tested before usage, so an integer state counts as
// IWork. The result indexes kCategoryOrder and must stay within 0 to 6.
int categoryOf(const vqDWorkRec& record, DTypeId type) {
  DWorkOrigin category = record.origin;
  if (category == DWorkOrigin::DWork) {
    if (type == VQ_INTEGER)
      category = DWorkOrigin::IWork;
    else if (type == VQ_POINTER)
      category = DWorkOrigin::PWork;
    else if (record.usage == DWorkUsage::DState)
      category = DWorkOrigin::DState;
  }
  return static_cast<int>(category);
}

class DWorkSortKey {
public:
  explicit DWorkSortKey(const vqDWorkMap& entry) : entry_(entry) {
    const VQBlock* block = entry.block;
    const vqDWorkRec& record = entry.record();
    const DataTypeTable* types = block->getGrBlockDiagram()->getDataTypeTable();

    const bool isForcedFirst = VQHOOK_DWork64Testing.value() == 1 && block->getBlockTypeName() == "BigDWork";
    isModelBlock_ = block->getBlockType() == VQ_MODELREF_BLOCK;
    // False sorts before true and the width is negated, so bit-field widths 0, 1 and 3 come out as
    // 0, 3, 1. Model blocks come last among equal widths.
    section_ = {!isForcedFirst, record.bitFieldWidth > 0, -record.bitFieldWidth, isModelBlock_};

    type_ = DtGetDataTypeIdAliasedThruTo(types, record.dataType);
    size_ = DtGetDataTypeSize(types, type_);
    category_ = categoryOf(record, type_);
    isComplex_ = record.isComplex;

    const bool sortsByTask = VQFEAT_TaskBasedSorting.isOn() && block->getCompNumTs() > 0;
    // The negated number puts higher-numbered systems first. As an unsigned value -1 is the
    // largest, so when sorting by task, blocks without a sample time follow the others.
    place_ = {-gcg_OwnerNode(block)->getCompInfo()->getSystemNumber(), !block->asSubsystem(),
              sortsByTask ? block->getGlobalRateIdxFromLocalRateIdx(0) : -1,
              gcg_BlockParentNode(block)->getCompInfo()->positionOf(block), entry.dworkIdx};
  }

  const vqDWorkMap& entry() const { return entry_; }

  bool operator<(const DWorkSortKey& other) const {
    if (section_ != other.section_)
      return section_ < other.section_;
    const int byType = isModelBlock_ ? 0 : compareTypes(other);
    return byType != 0 ? byType < 0 : place_ < other.place_;
  }

private:
  int compareTypes(const DWorkSortKey& other) const {
    if (size_ != other.size_)
      return size_ > other.size_ ? -1 : 1;
    // Different categories can score 0, as 1 and 2 do; the place then decides, without a look at
    // the type id.
    if (category_ != other.category_)
      return kCategoryOrder[category_][other.category_];
    return type_ != other.type_ ? type_ - other.type_ : other.isComplex_ - isComplex_;
  }

  vqDWorkMap entry_;
  std::tuple<bool, bool, int, bool> section_;
  bool isModelBlock_;
  DTypeId type_;
  std::int64_t size_;
  int category_;
  bool isComplex_;
  /// System, whether the block is no subsystem, task, position in the system, and index in the block.
  std::tuple<int, bool, unsigned, int, int> place_;
};

struct ScratchGroup {
  void add(const vqDWorkMap& entry) {
    blocks.insert(entry.block);
    members.push_back(&entry.record());
    // Strictly wider, so the first of equally wide members stays leader: widths 4, 8, 8 give the
    // first 8.
    if (!leader || entry.record().width > leader->width)
      leader = &entry.record();
  }

  const vqDWorkRec* leader = nullptr;
  std::vector<vqDWorkRec*> members;
  std::unordered_set<const VQBlock*> blocks;
};

/// Data type, complexity, task, and the width with all vectors counted alike.
using ScratchClass = std::tuple<DTypeId, bool, int, std::int64_t>;

} // namespace

void sortDWorks(std::vector<vqDWorkMap>& entries) {
  // A list is merge-sorted, which an order that has cycles cannot lead astray.
  std::list<DWorkSortKey> keys(entries.begin(), entries.end());
  keys.sort();
  std::ranges::transform(keys, entries.begin(), &DWorkSortKey::entry);
}

std::vector<DWorkFollower> shareScratchDWorks(std::vector<vqDWorkMap>& entries) {
  std::map<ScratchClass, std::vector<ScratchGroup>> groupsByClass;
  for (const vqDWorkMap& entry : entries) {
    const vqDWorkRec& record = entry.record();
    const VQBlock* block = entry.block;
    if (record.usage != DWorkUsage::Scratch || block->getCompNumTs() != 1 ||
        GetVarDimsBlockOutputIdxOfDWork(block, entry.dworkIdx) >= 0)
      continue;

    // Width 1 is a class of its own, while 3 and 8 both become 2 and can share.
    std::vector<ScratchGroup>& groups =
        groupsByClass[{record.dataType, record.isComplex, block->getGlobalRateIdxFromLocalRateIdx(0),
                       std::min<std::int64_t>(record.width, 2)}];
    // Vectors of one block never share. If A has widths 4 and 8 and B has 6, A opens two groups
    // and B joins the first, so A's 4 uses B's 6. An implicit iterator's vector always opens a new
    // group.
    const auto group = std::ranges::find_if(groups, [&](const ScratchGroup& candidate) {
      return !VQImplicitIteratorUtil::IsImplicitIterator(block) && !candidate.blocks.contains(block);
    });
    (group == groups.end() ? groups.emplace_back() : *group).add(entry);
  }

  std::vector<DWorkFollower> followers;
  std::unordered_set<const vqDWorkRec*> dropped;
  for (const auto& [scratchClass, groups] : groupsByClass) {
    for (const ScratchGroup& group : groups) {
      for (vqDWorkRec* member : group.members) {
        if (member != group.leader) {
          followers.push_back({member, group.leader});
          dropped.insert(member);
        }
      }
    }
  }
  // Records are matched by address, so record() must refer to the same object on each call.
  std::erase_if(entries, [&](const vqDWorkMap& entry) { return dropped.contains(&entry.record()); });
  return followers;
}

} // namespace VQCG
