// Gives each work vector its record in the model's table and its offset in memory.
#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/data/DataPlacement.h"
#include "engine/blocks/families/BFunction.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/layout/SharedCompLinkBDData.h"
#include "engine/layout/StructPadder.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/ForEach.h"
#include "events/DWorkOrder.h"
#include "events/Handlers.h"
#include "ir_context/ZVBContext.h"
#include "numeric/DataObject.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "vqcg_impl/zvbcg/ZVBCGTest.h"

#include <boost/range/adaptor/reversed.hpp>

namespace {

// 2147483647, the highest offset accepted while 64-bit work vectors are off.
constexpr int kLargest32BitOffset = std::numeric_limits<int>::max();
// The top value of the type marks an offset that no longer fits. The saturating functions below
// yield it in place of wrapping around to a small number.
constexpr std::uint64_t kOutOfMemoryOffset = std::numeric_limits<std::uint64_t>::max();

/// Both stop at `kOutOfMemoryOffset`.
std::uint64_t saturatingSum(std::uint64_t a, std::uint64_t b) {
  // Compares b with the room left above a, since computing a + b first could wrap. With a 5 below
  // the top and b = 10, 10 exceeds 5 and the result is the top value.
  return b > kOutOfMemoryOffset - a ? kOutOfMemoryOffset : a + b;
}
std::uint64_t saturatingProduct(std::uint64_t a, std::uint64_t b) {
  // The test for zero guards the division and lets 0 times anything be 0. With a = 8, the largest
  // b that still multiplies exactly is 2^61 - 1.
  return a != 0 && b > kOutOfMemoryOffset / a ? kOutOfMemoryOffset : a * b;
}

/// The layout of the work vectors of one kind.
class DWorkLayout {
public:
  // The map and the offset belong to the caller and are extended in place. The size of the map at
  // this point is kept, so that run counts its own records alone. Members are initialized in the
  // order of their declaration, which is why root_ must be declared before types_.
  DWorkLayout(const VQCompBD* cbd, DWorkVariableType kind, std::vector<vqDWorkMap>& map, std::uint64_t& offset)
      : cbd_(cbd), root_(cbd->getRootBD()), types_(root_->getDataTypeTable()), kind_(kind), map_(map),
        firstRecord_(vq::count(map)), offset_(offset) {
    const ZVBCG::ZVBContext& context = *root_->getZVBContext();
    // Leaves the padder null and the stack limit at its default, so align falls back on natural
    // alignment.
    if (context.usesInternalOptions())
      return;
    padder_ = cbd->getSharedCompLinkBDData()->getPadder();
    if (cbd->isCompiledForCodeGen()) {
      VQ_VERIFY(context.getMaxStackVarSize() >= 0);
      maxStackVarSize_ = context.getMaxStackVarSize();
    }
  }

  /// Adds the number of records made to `count`.
  [[nodiscard]] vqsvDiagnosticImpl* run(int& count) {
    // An exception thrown during the layout becomes the returned diagnostic. The count is updated
    // even then, because records added before the failure stay in the map.
    vqsvDiagnosticImpl* error = vq::catchDiagnostic([&] { layOutSystems(cbd_->getCallGraph()->getRootNode()); });
    count += vq::count(map_) - firstRecord_;
    return error;
  }

private:
  bool isGlobal() const { return kind_ == DWorkVariableType::Global; }

  // Global work vectors belong to the node that has the structure, local ones to the node that has
  // the scope. A node for which this is false is collected by an owner above it.
  bool ownsDWorks(const VqCallGraphNode* node) const {
    return node == (isGlobal() ? node->getHStructCGNode() : node->getLocalScopeOwner());
  }

  // A system's own work vectors come first, followed by those of its children in reverse order.
  // The walk also enters children that own nothing, because owners may lie below them.
  void layOutSystems(const VqCallGraphNode* node) {
    const std::uint64_t start = offset_;
    if (ownsDWorks(node))
      layOutOwnDWorks(node);
    for (const VqCallGraphNode* child : boost::adaptors::reverse(node->getChildren()))
      layOutSystems(child);
    if (!isGlobal() || !ownsDWorks(node))
      return;

    // The range covers the system together with the systems laid out below it, since the start was
    // taken before either.
    const std::uint64_t size = offset_ - start;
    node->getCompInfo()->setDWorkByteRange({start, size});
    // For the hidden core of an implicit iteration, more space follows the recorded range. With
    // start 100, size 40 and 3 iterations, the range stays {100, 40} and the offset moves from 140
    // to 260. An enclosing system counts this space in its own size.
    if (const SubsystemBlock* block = node->getSubsystemBlock(); VQImplicitIterSSUtil::IsHiddenCoreSS(block))
      offset_ = saturatingSum(offset_, saturatingProduct(size, VQImplicitIterSSUtil::GetNumIters(block->getParent())));
  }

  // Gathers the entries, checks them, sorts them and places them. The checks come before anything
  // is appended, so a refused entry adds no record for this node; they may also clear a bit field
  // width, which append reads.
  void layOutOwnDWorks(const VqCallGraphNode* node) {
    std::vector<vqDWorkMap> entries;
    collect(node, entries);
    for (const vqDWorkMap& entry : entries) {
      checkBitField(entry);
      checkComplexity(entry);
    }
    VQCG::sortDWorks(entries);
    const auto followers = isGlobal() ? VQCG::shareScratchDWorks(entries) : std::vector<VQCG::DWorkFollower>();

    const int first = vq::count(map_);
    append(entries);
    // Must follow append, which gives the leaders their offset and record index. Each follower
    // then shares both with its leader.
    for (const auto& [follower, leader] : followers) {
      follower->vectorOffset = leader->vectorOffset;
      follower->recordIndex = leader->recordIndex;
    }

    bdCompInfo& system = *node->getCompInfo();
    // The global range ends one past its last record, while the local one is a start and a count.
    // If the map held 5 records and 3 were added, the first is 5 and 8, the second {5, 3}.
    if (isGlobal()) {
      system.setDWorkRecordHStructStartIndex(first);
      system.setDWorkRecordHStructEndIndex(vq::count(map_));
    } else if (cbd_->isCompiledForCodeGen()) {
      system.getZvbCompInfo()->localDWork = {first, vq::count(entries)};
    }
  }

  /// A root Inport that is a block of the model brings the size vector of its variable-size input with its other
  /// work vectors; the size vector of a virtual one, which is no block of the model's list, follows them.
  void collect(const VqCallGraphNode* node, std::vector<vqDWorkMap>& entries) const {
    // An ignored node drops out together with the children below it.
    if (node->ignoredByEngine())
      return;
    // Children without work vectors of their own contribute here, before the blocks of this node.
    // Children that own theirs are left to layOutSystems, so no record is collected twice.
    for (const VqCallGraphNode* child : node->getChildren())
      if (!ownsDWorks(child))
        collect(child, entries);

    // Keeps a global record in a global layout and a local record in a local one, so a record
    // belongs to exactly one kind. The module index is that of the block's own node, not of the
    // owner that collects it.
    const auto add = [&](VQBlock* block, int index) {
      if (isLocal(block, block->getCompDWork(index)) != isGlobal())
        entries.push_back({block, index, static_cast<unsigned>(node->getModuleIdx())});
    };
    for (VQBlock* block : blocksWithOwnerLast(node->getCompInfo()))
      for (int i = 0; i < block->getCompNumDWork(); ++i)
        add(block, i);

    if (!node->isRootNode() || !cbd_->isCompiledForCodeGen())
      return;
    for (int port = 0; port < cbd_->getNumExternalInports(); ++port)
      if (VQBlock* inport = cbd_->getExternalInportBlock(port);
          inport->getGrVirtualBlock() && rootInportHasVarDimsAndNotReduced(inport) && inport->getCompNumDWork() > 0)
        add(inport, 0);
  }

  // Decides whether a work vector can be a local variable of the generated function. It has to be
  // scratch, as a local does not survive the call, and its type must need no constructing
  // function.
  bool isLocal(const VQBlock* block, const vqDWorkRec& record) const {
    if (record.usage != DWorkUsage::Scratch || cbd_->compileSupportsAcceleration() ||
        DtHasConstructFcn(types_, record.dataType))
      return false;
    // Implicit iterators are local whatever the storage options and the size limit say.
    if (VQImplicitIteratorUtil::IsImplicitIterator(block))
      return true;
    // Blocks with more than one sample time stay global, as do all remaining blocks when either
    // storage option is off.
    if (!root_->getOptimizeBlockIOStorage() || !root_->getZVBLocalBlockOutputs() || block->getCompNumTs() > 1)
      return false;

    // A constant block is local in generated code alone, and then only if its output is not
    // computed in the start code.
    if (block->getBlockRate()->kind() == RateKind::Constant) {
      if (!cbd_->isCompiledForCodeGen())
        return false;
      const ZVBCGTest::StartCodePlacement placement = ZVBCGTest::getGenDeadCodeAndOutputInStart(block);
      if (placement.outputInStart || placement.startOnly)
        return false;
    }
    if (block->getBlockType() == VQ_B_FUNCTION_BLOCK && !BfcnIsInlined(block) && !BfcnIsSkipped(block))
      return false;
    // The size must be below the limit: with a limit of 800 bytes, 99 elements of 8 bytes (792)
    // are local, while 100 elements reach the limit and stay global.
    return saturatingProduct(DtGetDataTypeSize(types_, record.dataType), record.width) < maxStackVarSize_;
  }

  /// Only generated code keeps its bit fields.
  void checkBitField(const vqDWorkMap& entry) const {
    // The entry is const but the record is not: clearing the width below changes the record
    // itself.
    vqDWorkRec& record = entry.record();
    if (record.bitFieldWidth <= 0)
      return;

    // May be null for types without numeric properties; such a type passes as unsigned only when
    // it is an alias of boolean.
    const FXP::DataType* numeric = DtGetDataTypeProperties(types_, record.dataType);
    const bool isUnsigned = DtGetDataTypeIdAliasedThruTo(types_, record.dataType) == VQ_BOOLEAN ||
                            (numeric && numeric->isInteger() && !numeric->isSigned);
    // A bit field must be one real element of boolean or unsigned integer type. This is checked
    // before the width is dropped, so a wrong declaration is refused in simulation too.
    if (record.width != 1 || record.isComplex || !isUnsigned)
      entry.block->CreateDiagnosticAndThrow(
          Vequor::BFunctions::DWorkWithPaddingHasConstraints(entry.block->getFullPath()));
    if (!cbd_->isCompiledForCodeGen() || root_->getRapidAcceleratorIsActive() || cbd_->compileSupportsAcceleration())
      record.bitFieldWidth = 0;
  }

  // Boolean, enumerated, opaque and structure types cannot be complex. Boolean is recognized
  // through aliases as well.
  void checkComplexity(const vqDWorkMap& entry) const {
    if (!entry.record().isComplex)
      return;

    namespace messages = Vequor::DataType;
    const VQBlock* block = entry.block;
    const DTypeId type = entry.record().dataType;
    const std::string path = block->getFullPath();
    const std::string& name = DtGetDataTypeName(types_, type);
    if (DtGetDataTypeIdAliasedThruTo(types_, type) == VQ_BOOLEAN)
      block->CreateDiagnosticAndThrow(messages::InvDWorkBooleanComplexDwork(entry.dworkIdx, path));
    if (DtIsEnumType(types_, type))
      block->CreateDiagnosticAndThrow(messages::InvDWorkEnumTypeComplexDwork(entry.dworkIdx, path, name));
    if (types_->is(type, VQTypeSys::DataTypeCategory::Opaque))
      block->CreateDiagnosticAndThrow(messages::InvDWorkOpaqueComplexDwork(entry.dworkIdx, path, name));
    if (DtIsStructType(types_, type))
      block->CreateDiagnosticAndThrow(messages::InvDWorkStructComplexDwork(entry.dworkIdx, path, name));
  }

  // Places the entries one after another. The padding in front of a record is noted on the record
  // before it, so for the first record it moves the offset without being noted.
  void append(const std::vector<vqDWorkMap>& entries) {
    vqDWorkRec* previous = nullptr;
    for (const vqDWorkMap& entry : entries) {
      vqDWorkRec& record = entry.record();
      const int pad = align(record, /*followsBitField=*/previous && previous->bitFieldWidth > 0);
      if (previous)
        previous->accelPad = pad;
      // Stored after the alignment and before the advance, so it is the start of this work vector.
      record.vectorOffset = static_cast<std::int64_t>(offset_);
      advancePast(entry);
      // The size of the map before the entry is added equals the entry's own index, so this must
      // come before push_back.
      record.recordIndex = vq::count(map_);
      map_.push_back(entry);
      previous = &record;
    }

    // Padding at the end of the structure is added here, unless the last record is a bit field or
    // the group is empty.
    if (previous && padder_ && previous->bitFieldWidth == 0 && padder_->isStructTransitionPadNeeded()) {
      previous->accelPad = padder_->getPadAtStructTransition(static_cast<std::int64_t>(offset_));
      offset_ = saturatingSum(offset_, previous->accelPad);
    }
  }

  /// Moves the offset to where the work vector can start. Returns the padding that the code has to spell out.
  int align(const vqDWorkRec& record, bool followsBitField) {
    // A record without a signal object has no alignment of its own, which is passed on as -1.
    const VqSignal* object = vqGetSignalObjectFromKrArray(record.signalObject.get());
    const int alignment = object ? object->getZVBInfo().getAlignment() : -1;
    // A record that follows a bit field skips the padder and takes the natural alignment below.
    if (!followsBitField && padder_ && padder_->isElemPadNeeded(alignment, record.dataType)) {
      const int pad = padder_->getPadBeforeElem(alignment, record.dataType, static_cast<std::int64_t>(offset_));
      offset_ = saturatingSum(offset_, pad);
      return pad;
    }

    // Every natural alignment divides a page.
    const int inPage = static_cast<int>(offset_ % 4096);
    // For an offset of 4099 and an 8-byte alignment, the position in the page is 3, corrected to
    // 8, so the pad is 5 and the offset becomes 4104.
    const int pad = *CorrectOffsetForProperAlignment(inPage, DtGetDataTypeSize(types_, record.dataType)) - inPage;
    offset_ = saturatingSum(offset_, pad);
    // Natural padding is reported for acceleration alone; otherwise it shows in the offset and the
    // result is 0.
    return cbd_->compileSupportsAcceleration() ? pad : 0;
  }

  void advancePast(const vqDWorkMap& entry) {
    const VQBlock* block = entry.block;
    const vqDWorkRec& record = entry.record();
    // A complex element takes twice the size: 3 complex values of an 8-byte type fill 3 * 16 = 48
    // bytes.
    const std::int64_t elementSize = DtGetDataTypeSize(types_, record.dataType) * (record.isComplex ? 2 : 1);
    const std::uint64_t bytes = saturatingProduct(record.width, elementSize);
    const std::uint64_t end = saturatingSum(offset_, bytes);
    // With 64-bit work vectors on, the limit is one below the out-of-memory mark, so a saturated
    // size counts as too large.
    const std::uint64_t limit = VQFEAT_64DWork.isOn() ? kOutOfMemoryOffset - 1 : kLargest32BitOffset;

    const bool holdsQueue =
        block->getBlockTypeName() == "vqMsgMgr" || block->getBlockTypeName() == "DiscreteEventSolver";
    // Blocks that hold a queue are refused even when the end just reaches the limit, and get a
    // message of their own; other blocks may end exactly on it.
    if (holdsQueue && end >= limit)
      vq::throwError(Vequor::Message::CannotAllocQueue(kLargest32BitOffset));
    // Here the work vector is too large by itself, wherever it would start.
    if (bytes > limit)
      block->CreateDiagnosticAndThrow(Vequor::DWork::DWorkArraySizeOverflowsInteger(
          block->getFullPath(), entry.dworkIdx, record.width, elementSize));
    // Here the array fits but its end does not: an offset of 2147483600 plus 100 bytes passes
    // 2147483647. With 64-bit work vectors on, a saturated offset is let through for
    // SetBlkWrkVecIdcsOffsetsImpl to detect.
    if (end > limit && !VQFEAT_64DWork.isOn())
      vq::throwError(
          Vequor::Engine::InvalidDWorkOffsetSize(kLargest32BitOffset, block->getFullPath(), kLargest32BitOffset));
    offset_ = end;
  }

  const VQCompBD* cbd_;
  const VQRootBD* root_;
  const DataTypeTable* types_;
  // Null when internal options are in use; alignment is then purely natural.
  const VqGenCodeStructPadder* padder_ = nullptr;
  // In bytes. Outside code generation it keeps this default.
  std::uint64_t maxStackVarSize_ = kLargest32BitOffset;
  DWorkVariableType kind_;
  std::vector<vqDWorkMap>& map_;
  int firstRecord_;
  std::uint64_t& offset_;
};

} // namespace

// The second layout continues in the same map and from the same offset. It is constructed after
// the first has run, so its count leaves out the first kind's records. If the first fails, its
// diagnostic is returned and secondCount is not touched.
void SetBlkWrkVecIdcsOffsetsImpl(VQCompBD* cbd, std::vector<vqDWorkMap>& map, std::uint64_t& offset, int& firstCount,
                                 DWorkVariableType firstKind, int& secondCount, DWorkVariableType secondKind,
                                 vqsvDiagnosticImpl*& diagnostic) {
  diagnostic = DWorkLayout(cbd, firstKind, map, offset).run(firstCount);
  if (diagnostic)
    return;
  // An offset at the mark means that the first layout outgrew the address range, so the second is
  // replaced by an out-of-memory diagnostic.
  diagnostic = offset == kOutOfMemoryOffset ? vqsvCreateOutOfMemoryDiagnostic()
                                            : DWorkLayout(cbd, secondKind, map, offset).run(secondCount);
}
