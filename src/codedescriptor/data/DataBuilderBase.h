// What each builder of one kind of data entry works with.
#pragma once

#include "descriptor/ComponentInterface.h"
#include "descriptor/DescriptorQueries.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/rates/Rate.h"
#include "ir_context/ZVBContext.h"
#include "vqcg_impl/codedescriptor/DataInterfaceHelperFcns.h"

namespace ZVBCG {

class DataBuilderBase {
public:
  /// `settings` may be filled later, and must outlive the builder.
  DataBuilderBase(ZVBContext& context, ZVBInterfaceContext& interfaceContext, VQCompBD& compBD,
                  const DataInterfaceHelperData& settings)
      : context_(context), interfaceContext_(interfaceContext), rootBD_(compBD.getRootBD()), compBD_(compBD),
        settings_(settings) {}
  DataBuilderBase(const DataBuilderBase&) = delete;
  DataBuilderBase& operator=(const DataBuilderBase&) = delete;

protected:
  ~DataBuilderBase() = default;

  ZVB_CORE::TimingInterfacePtr getTiming(const Rate* rate) const {
    return vqcomp::GetTimingInterface(rate, compBD_, interfaceContext_, settings_.isTimingInherited);
  }
  /// The code runs inside a simulation of the model that references this one, which passes all data by pointer.
  bool isModelRefSimTarget() const { return context_.rootInParentGroupsFlag(); }

  /// Says how to move data whose size or layout the region does not show. `region` may be null.
  void addRegions(ZVB_CORE::TypedRegion* region, DescribedVar var, const coder::types::TypePtr& type,
                  ZVB_CORE::ModelingElementType kind, int position) const {
    if (!region)
      return;
    if (auto dynamic = interfaceContext_.getZVBDynamicRegion(var, type))
      region->setDynamicRegion(std::move(dynamic));
    if (auto opaque = interfaceContext_.getZVBOpaqueRegion(var, kind, position))
      region->setOpaqueRegion(std::move(opaque));
  }

  ZVBContext& context_;
  ZVBInterfaceContext& interfaceContext_;
  const VQRootBD* rootBD_;
  VQCompBD& compBD_;
  const DataInterfaceHelperData& settings_;
};

} // namespace ZVBCG
