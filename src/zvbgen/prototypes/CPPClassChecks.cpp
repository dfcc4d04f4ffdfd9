// The placements of data, and the calls, that C code allows and a C++ class does not.

#include "clients/dictionary/StoragePackages.h"
#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/functions/FunctionCatalog.h"
#include "numeric/DataObject.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "vqcg_impl/prototypes/zvbCPPClass.h"

namespace {

// Returns null when there is no objection, which includes a value that is not a data object at
// all. Volatility is tested before the storage class, so a volatile object is refused even if its
// class is one of the two exempted further down.
vqsvDiagnosticImpl* checkDataObjectForClass(const krArray* value) {
  const VqDataObject* object = vqGetDataObjectFromKrArray(value);
  if (!object)
    return nullptr;

  const std::string name = object->getZVBInfo().getCustomStorageClass();
  const CustomStorageRecord* record = CustomStorageUtils::getCustomStorageRecord(object->getPackageName(), name);
  // Package and class are joined with a dot, as in Vequor.GetSet, because the exemptions below
  // compare against that qualified form.
  const std::string storage = record ? object->getPackageName() + "." + name : "";
  if (object->getIsVolatile())
    return vqsvCreateDiagnostic(Vequor::Engine::DisableVolatileCSCForCPPClass(storage));
  if (!record || !record->isOtherType || storage == "Vequor.GetSet" || storage == "Vequor.CompilerFlag")
    return nullptr;
  return vqsvCreateDiagnostic(Vequor::Engine::DisableOtherTypeCSCForCPPClass(storage));
}

// Applies only to a KVT target with a memory section package selected. The settings are tried in
// table order and only the first offending one is reported, so a model with two bad settings shows
// the second after the first is corrected.
vqsvDiagnosticImpl* checkDefaultMemorySectionsForClass(const VQRootBD* bd) {
  const std::string& package = bd->getMemorySectionPackage();
  if (!bd->getIsKVTTarget() || package == kNoMemorySectionPackage)
    return nullptr;

  using SubsystemBlockPrmCoderDataHelper::MemorySectionUsage;
  // A failed lookup leaves as an exception, unlike the findings of this check, which are returned
  // as diagnostics.
  const auto sectionsFor = [bd](MemorySectionUsage usage) {
    auto list = SubsystemBlockPrmCoderDataHelper::getLegacyMemorySections(bd, usage);
    vq::throwIfError(list.error);
    return list.names;
  };
  const std::vector<std::string> parameterSections = sectionsFor(MemorySectionUsage::Parameter);
  const std::vector<std::string> signalSections = sectionsFor(MemorySectionUsage::Signal);

  // The rows refer to the two lists above instead of copying them, so those lists must outlive the
  // loop. Constants and parameters choose from the parameter sections, I/O and internal data from
  // the signal sections.
  const struct {
    std::string_view name;
    const std::string& value;
    const std::vector<std::string>& choices;
  } settings[] = {
      {"MemSecDataConstants", bd->getMemSecDataConstants(), parameterSections},
      {"MemSecDataIO", bd->getMemSecDataIO(), signalSections},
      {"MemSecDataInternal", bd->getMemSecDataInternal(), signalSections},
      {"MemSecDataParameters", bd->getMemSecDataParameters(), parameterSections},
  };
  for (const auto& [name, value, choices] : settings) {
    // Membership comes first, so an unknown name is reported as invalid and never reaches the
    // volatility test. A listed name without a definition is accepted.
    if (std::ranges::count(choices, value) == 0)
      return vqsvCreateDiagnostic(
          Vequor::Engine::InvalidMemSecForSystemDefaults(value, name, bd->getDisplayName(), package));
    if (const MemorySectionDefinition* section = findMemorySection(package, value); section && section->isVolatile)
      return vqsvCreateDiagnostic(Vequor::Engine::DisableVolatileMemSecForCPPClass(package + "." + value, name));
  }
  return nullptr;
}

} // namespace

// With checkModel set, the model's default sections are checked and dataObject is ignored, so it
// may be null. Otherwise dataObject is required. A model that does not generate a class passes
// without either check.
vqsvDiagnosticImpl* checkMemSecForCPP(const VQCompBD* cbd, const krArray* dataObject, bool checkModel) {
  VQ_ASSERT_MSG(checkModel || dataObject, "(aCheckMemSecForBD && nullptr == aDataObj) || nullptr != aDataObj");
  if (!cbd->getRootBD()->getIsCPPClassGenMode())
    return nullptr;
  return checkModel ? checkDefaultMemorySectionsForClass(cbd->getRootBD()) : checkDataObjectForClass(dataObject);
}

// The condition that the function is called in this model also matters to
// checkVequorFcnConstraintsCPP, which takes the first caller of a matching function for its
// message.
bool VQCG::VqFcnUtils::isModelNameScopedVequorFcn(const vq::fcncall::CompVequorFunction* function) {
  return !function->isElementOfCompositeFunction() && !function->isDefinedInThisModel() &&
         function->getFunctionCompiledVisibility() != vq::fcncall::FunctionVisibility::Port &&
         function->isCalledInThisModel() && function->isCalledThroughModelName();
}

vqsvDiagnosticImpl* VQCG::VqFcnUtils::checkVequorFcnConstraintsCPP(const VQCompBD* cbd) {
  for (const vq::fcncall::CompVequorFunction* function : vq::fcncall::getFunctionCatalog(cbd).functions())
    if (isModelNameScopedVequorFcn(function))
      return vqsvCreateDiagnostic(Vequor::FcnCall::CPPClassNotAllowedForFunctionCallsDefinedOutsideModel(
          cbd->getRootBD()->getName(), function->callers.front()->getFullPath(), function->getName()));
  return nullptr;
}
