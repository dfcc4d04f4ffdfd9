#include "descriptor/DescriptorModel.h"

#include "descriptor/AttributeSink.h"
#include "descriptor/CoderTypes.h"
#include "descriptor/Regions.h"

namespace coder::descriptor {

void InlinedParameterInfo::describe(ZVB_CORE::AttributeSink& sink) const {
  sink("path", getPath());
  sink("type", getType());
}

void VequorFunctionOpaqueRegionInfo::describe(ZVB_CORE::AttributeSink& sink) const {
  sink("functionName", getVequorFunctionName());
  sink("functionPath", getFullPathToVequorFunction());
  sink("argName", getArgName());
  sink("opaqueRegion", getOpaqueRegion());
}

void Model::describe(ZVB_CORE::AttributeSink& sink) const {
  sink("inlinedParameters", inlinedParameters_.members);
  sink("functionOpaqueRegions", getVequorFunctionOpaqueRegions());
}

} // namespace coder::descriptor
