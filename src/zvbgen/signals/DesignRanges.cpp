/*
 * Builds the lists of value ranges known for block outputs, run-time parameters, parameter objects
 * and DWork records. Each of the four queries gives an empty list while derived minimum and
 * maximum are disabled for the diagram, and none keeps state between calls. For an output,
 * RangedElement first settles whether the whole output, a bus element or a member of a
 * sub-structure is meant. A bus then yields one BusObjectRange, while other outputs go through
 * Bounds, which filters out pairs without any limit, and end as design and derived ranges.
 */
#include "vqcg_impl/signals/DesignRanges.h"

#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/vqParam.h"
#include "engine/types/DFSElementAccess.h"
#include "numeric/DataObject.h"
#include "numeric/Environment.h"
#include "support/Assert.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

#include <cmath>

ZVBCG::BlockOutputRange::BlockOutputRange(double min, double max, CG::Type* type, RangeType kind, const VQBlock* block,
                                          int port, std::int64_t busSelElIdx)
    : Range(min, max, type, kind), blockHandle_(block->getHandle()), port_(port),
      isRootInport_(block->getBlockType() == VQ_INPORT_BLOCK), busSelElIdx_(busSelElIdx) {}

namespace vqcomp {

namespace {

// A limit that is not given becomes the infinity on its side. A minimum of 0 alone thus means 0 to
// infinity and is usable, while two missing limits form a pair that isUsable() rejects.
struct Bounds {
  static constexpr double kInfinity = std::numeric_limits<double>::infinity();

  Bounds(std::optional<double> minimum, std::optional<double> maximum)
      : min(minimum.value_or(-kInfinity)), max(maximum.value_or(kInfinity)) {}

  /// A NaN counts as a bound.
  bool isUsable() const { return !std::isinf(min) || !std::isinf(max); }

  double min;
  double max;
};

/// An output, or an element of its bus or of a structure within that.
class RangedElement {
public:
  RangedElement(const VQBlock* block, int port, std::int64_t element, DTypeId subStructType)
      : block_(block), port_(port), element_(element), subStructType_(subStructType) {
    // member_ is set only for an element of a bus sub-structure. The other methods test it to
    // choose between the member's own data and the attributes of the output.
    if (element != VqeActSrcAttributes::DEFAULT_BUSELIDX && usesSubStructure())
      member_ = VQTypeSys::DFSElementAccess(table(), subStructType).getElement(element);
  }

  const DataTypeTable* table() const { return block_->getGrBlockDiagram()->getDataTypeTable(); }
  DTypeId dataType() const {
    return member_ ? DTypeId(member_->type) : VqeActSrcAttributes::getDataTypeId(block_, port_, element_);
  }

  ZVBCG::RangeList busRange() const {
    const DTypeId busType = dataType() <= subStructType_ || !usesSubStructure() ? dataType() : subStructType_;
    if (!DtDoesBusHaveElementWithMinMax(table(), busType))
      return {};
    const std::int64_t width =
        member_ ? member_->width() : VqeActSrcAttributes::getSourceWidth(block_, port_, element_);
    return {std::make_shared<ZVBCG::BusObjectRange>(ZVBCG::BusObjectRange::Source{
        .blockHandle = static_cast<double>(block_->getHandle()),
        .busType = busType,
        .port = port_,
        .isRootInport = block_->getBlockType() == VQ_INPORT_BLOCK,
        .busSelElIdx = vq::narrowSize(element_),
        .width = vq::narrowSize(width),
        .table = table(),
    })};
  }

  Bounds designBounds() const {
    // For such a block the port number, not element_, picks the entry: with selected elements {3,
    // 7}, port 1 has the bounds of element 7 of the bus at input 0.
    if (isSynthesizedBusSelector()) {
      const std::vector<std::int64_t>& dfsIdxs = block_->getSelectedBusElements();
      const int portNum = port_;
      VQ_ASSERT(portNum < static_cast<int>(dfsIdxs.size()));
      const VQTypeSys::StructElement selected =
          VQTypeSys::DFSElementAccess(table(), block_->getInputPort(0)->getDataType()).getElement(dfsIdxs[portNum]);
      return {selected.min, selected.max};
    }
    if (member_)
      return {member_->min, member_->max};
    return {VqeActSrcAttributes::getDesignMin(block_, port_, element_),
            VqeActSrcAttributes::getDesignMax(block_, port_, element_)};
  }

  CG::Type* irType() const {
    using ZVBCG::ZVBCGTypeVQ;
    return member_
               ? ZVBCGTypeVQ::getBusDFSElementType(block_->getCompBd(), subStructType_, element_, ZVBCG::IS_FLAT::No)
               : ZVBCGTypeVQ::getBlockOutputType(block_, port_, ZVBCG::IS_FLAT::No, element_);
  }

private:
  bool usesSubStructure() const { return subStructType_ >= 0 && DtGetDataTypeIsBus(table(), subStructType_); }

  bool isSynthesizedBusSelector() const {
    return block_->getGrSynthesizedBlock() && block_->getBlockType() == VQ_BUS_CREATOR_BLOCK &&
           block_->getGrNumInputPorts() > 0 && DtGetDataTypeIsBus(table(), block_->getInputPort(0)->getDataType());
  }

  const VQBlock* block_;
  int port_;
  std::int64_t element_;
  DTypeId subStructType_;
  std::optional<VQTypeSys::StructElement> member_;
};

/// Such an output may show its initial value, which need not lie in the range, while its subsystem does not run.
bool isUnheldCondExecOutput(const VQBlock* block, int port) {
  // The output counts only if its nonvirtual parent is conditionally executed, its range is not
  // held and at least one of its bounded destinations is an Outport block.
  const SubsystemBlock* subsystem = block->getNonVirtualParent();
  if (!subsystem || !subsystem->IsCondExecSubsystem() || block->getOutputPort(port)->isRangeHeld())
    return false;
  return std::ranges::any_of(vqeGetBoundedDsts(block, port), [](const VqeActDst& destination) {
    return destination.getBlock()->getBlockType() == VQ_OUTPORT_BLOCK;
  });
}

bool hasLockedScaling(const VQBlock* block) {
  for (const auto& parameter : block->parameters.dialog) {
    // The first LockScale entry with a positive owner index decides. Its value is tested byte by
    // byte, so a single nonzero byte means locked, whatever the type of the value.
    if (gsp_name(parameter.get()) == "LockScale" && parameter->getOwnerIdx() > 0) {
      const auto& value = parameter->getPrmDataAttribs()->value.bytes;
      return std::ranges::any_of(value, [](std::byte part) { return part != std::byte{0}; });
    }
  }
  return false;
}

/// The range of the type to which the user has locked an output.
std::optional<Bounds> getExtraRangeInfo(const VQBlock* block, int port) {
  if (VQFEAT_LockDataTypeMode.value() == 0 || !hasLockedScaling(block))
    return std::nullopt;
  // The called function counts ports from 1, so port 0 is passed as 1. Its three results are read
  // as a flag, the minimum and the maximum; a flag of 0 means that there is no range.
  const krArrays answer = kreCallKestrum("Vequor.FixedPointAutoscaler.outputRangeInfo",
                                         {krCreateDoubleScalar(block->getHandle()), krCreateDoubleScalar(port + 1)}, 3);
  if (krGetScalar(answer[0].get()) == 0.0)
    return std::nullopt;
  return Bounds(krGetScalar(answer[1].get()), krGetScalar(answer[2].get()));
}

} // namespace

ZVBCG::RangeList getOutputRange(const VQBlock* block, int port, std::int64_t element, DTypeId subStructType) {
  if (!block->getGrBlockDiagram()->isDerivedMinMaxEnabled() || block->isRemoved())
    return {};
  const RangedElement output(block, port, element, subStructType);
  // Buses leave here, since their limits belong to the elements and one pair of numbers cannot
  // describe them.
  if (DtGetDataTypeIsBus(output.table(), output.dataType()))
    return output.busRange();

  const Bounds design = output.designBounds();
  const Bounds derived(block->getOutputPort(port)->getDerivedMin(), block->getOutputPort(port)->getDerivedMax());
  // Neither the design nor the derived range is reported for such an output, as its initial value
  // could lie outside both.
  if (isUnheldCondExecOutput(block, port))
    return {};

  using enum ZVBCG::Range::RangeType;
  CG::Type* type = output.irType();
  const auto makeRange = [&](const Bounds& bounds, ZVBCG::Range::RangeType kind) {
    return std::make_shared<ZVBCG::BlockOutputRange>(bounds.min, bounds.max, type, kind, block, port, element);
  };
  ZVBCG::RangeList ranges;
  if (design.isUsable())
    ranges.push_back(makeRange(design, Design));
  if (derived.isUsable())
    ranges.push_back(makeRange(derived, Derived));
  // The locked type's range comes last and is combined, as a Derived one, with whatever the two
  // tests above have put into the list, which may be nothing.
  if (const std::optional<Bounds> extra = getExtraRangeInfo(block, port))
    ZVBCG::Range::combine({makeRange(*extra, Derived)}, ranges);
  return ranges;
}

ZVBCG::RangeList getParamRange(const vqParam* rtParam) {
  VQ_ASSERT(rtParam->getParamType() == RUN_TIME_PARAM);
  const VQBlock* blk = gsp_vqBlockOwner(rtParam);
  VQ_ASSERT(blk != nullptr);
  // A run-time parameter that depends on several dialog parameters, or on none, has no single
  // dialog range to take over, so exactly one is required.
  if (!blk->getGrBlockDiagram()->isDerivedMinMaxEnabled() || gsp_nDialogParamIndices(rtParam) != 1)
    return {};
  const vqParam* dialog = blk->parameters.findDialog(gsp_logicalDlgParamIndex(rtParam, 0));
  if (!dialog)
    return {};
  const Bounds bounds(dialog->getDesignMin(), dialog->getDesignMax());
  if (!bounds.isUsable())
    return {};
  return {std::make_shared<ZVBCG::BlockParamRange>(bounds.min, bounds.max, blk->getHandle())};
}

ZVBCG::RangeList getParamObjectRanges(const vqParam* wsParam) {
  const VqParam* object = vqGetParamObjectFromWSParam(wsParam);
  const VQRootBD* root = gsp_vqBdOwner(wsParam);
  if (!object || !root->isDerivedMinMaxEnabled())
    return {};
  const DTypeId type = gsp_dataTypeId(wsParam) == VQ_NO_DTYPE_ID ? VQ_DOUBLE : gsp_dataTypeId(wsParam);
  // A bus gets its range object even if the parameter object itself has no limits, because
  // hasRange() is tested only afterwards.
  if (DtGetDataTypeIsBus(root->getDataTypeTable(), type)) {
    return {std::make_shared<ZVBCG::BusObjectRange>(ZVBCG::BusObjectRange::Source{
        .busType = type,
        .isRootInport = true,
        .width = vq::narrowSize(wsParam->getCachedPrmWidth()),
        .table = root->getDataTypeTable(),
    })};
  }
  if (!object->hasRange())
    return {};
  return {std::make_shared<ZVBCG::ParamObjectRange>(object->getMin(), object->getMax())};
}

ZVBCG::RangeList getDWorkRange(const VQBlock* blk, int dwork) {
  if (!blk->getGrBlockDiagram()->isDerivedMinMaxEnabled())
    return {};
  const vqDWorkRec& record = blk->getCompDWork(dwork);
  VQ_ASSERT(blk->getBlockType() == VQ_OPAQUE_BLOCK);
  const std::vector<vqDWorkMap>& dwMap = blk->getCompBd()->dworkMap;
  // Guards the lookup below: recordIndex must be a valid position in dworkMap, whose entry names
  // the block that owns the record.
  VQ_ASSERT_MSG(record.recordIndex >= 0 && record.recordIndex < vq::count(dwMap), "dwMap != nullptr");
  const VQBlock* owner = dwMap[record.recordIndex].block;
  // The range reports the handle of the original block if the owner has one, but still the DWork
  // index of the block that was asked.
  if (owner->getGrOriginalBlock())
    owner = owner->getGrOriginalBlock();

  const Bounds bounds(record.designMin, record.designMax);
  if (!bounds.isUsable())
    return {};
  return {std::make_shared<ZVBCG::DWorkRange>(bounds.min, bounds.max, owner->getHandle(), dwork)};
}

} // namespace vqcomp
