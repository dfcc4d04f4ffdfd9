/*
 * Builds the data objects with their default coder properties, and answers questions about storage
 * class, package and range. A data object creates one coder-info object in its constructor and
 * shares it between a member and the property "CoderInfo", so a setting made through either shows
 * through both.
 */
#include "numeric/DataObject.h"

#include <fmt/format.h>

#include <cmath>

VqBaseZVBInfo::VqBaseZVBInfo() : krObject("Vequor.CoderInfo") {
  setProperty("StorageClass", krCreateString("Auto"));
  setProperty("CustomStorageClass", krCreateString(""));
  setProperty("CustomAttributes", krCreateObjectArray(std::make_shared<krObject>("Vequor.CustomAttributes")));
  setProperty("Alignment", krCreateDoubleScalar(-1));
}

ssZVBStorageType VqBaseZVBInfo::getFilteredStorageClass() const {
  const std::string name = readText("StorageClass").value_or("Auto");
  auto [names, classes] = enumKeys(ssZVBStorageType());
  // One name must be taken for each class, match or not, to keep the two lists in step.
  for (ssZVBStorageType storageClass : classes)
    if (vq::takeKey(names) == name)
      return storageClass;
  return ssZVBStorageType::Custom;
}

VqDataObject::VqDataObject(std::string_view package, std::string_view kind)
    : VqBaseObject(fmt::format("{}.{}", package, kind), {fmt::format("Vequor.{}", kind)}),
      coderInfo_(std::make_shared<VqBaseZVBInfo>()) {
  setProperty("CoderInfo", krCreateObjectArray(coderInfo_));
}

std::string VqDataObject::getPackageName() const {
  // "AUTOSAR.Signal" gives "AUTOSAR". The last dot counts, so a package name may itself contain
  // dots.
  return getClassName().substr(0, getClassName().rfind('.'));
}

bool VqDataObject::hasRange() const {
  // NaN counts as no bound, just as an infinity does.
  return std::isfinite(getMin()) || std::isfinite(getMax());
}

std::pair<std::string, std::string> VqDataObject::getRangeUstr() const {
  return {vqsv_dtoa_codedescriptor(getMin()), vqsv_dtoa_codedescriptor(getMax())};
}

std::string vqsv_dtoa_codedescriptor(double value) {
  return std::isnan(value) ? "nan" : fmt::format("{}", value);
}
