// Registers the identifiers of the elements of unstructured var groups under the rules of their coder data group.
#include "VQCG/var_group_population/UnstructuredNaming.h"

#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "identifiers/CIdentifiers.h"
#include "identifiers/IdentifierRegistry.h"
#include "ir_context/ZVBContext.h"
#include "vqcg_impl/identifiers/IdentifierScopes.h"

namespace VQCG {
namespace {

// Picks the name, prefix, duplicate permission and naming rule of one var group element and hands
// them to a registrar, which returns the identifier to use. The namer's constructor fixes the
// choices that depend on the group, and registerName applies them later. The AUTOSAR namer reuses
// that path: its flags reach the base registerName through the virtual usesNameRule, and
// afterwards it may register a corrected identifier.
bool isAutosarMemory(SynthesizedReason reason) {
  return reason == SynthesizedReason::ArTypedPIM || reason == SynthesizedReason::ArStaticMemory ||
         reason == SynthesizedReason::ArInternalDataPIM;
}

// Relies on the declaration order of SynthesizedReason: whatever is declared from
// ArSharedParameter to ArPortParameter counts as a parameter, so a new enumerator placed between
// them is included too.
bool isAutosarParameter(SynthesizedReason reason) {
  return reason >= SynthesizedReason::ArSharedParameter && reason <= SynthesizedReason::ArPortParameter;
}

} // namespace

// Registers in the diagram held by this object; the `cbd` passed to registerName serves other
// checks and does not reach this call.
std::string UnstructuredVarGroupVarRegistration::registerVar(const std::string& name, const std::string& prefix,
                                                             bool allowsDuplicate, const std::string& rule) const {
  return registerUnstructuredVarGroupElement(fCbd, name, prefix, allowsDuplicate, rule);
}

// Reads the group at once, so `group` must not be null, and keeps the pointer, so the group must
// outlive the namer.
UnstructuredVarGroupVarNamer::UnstructuredVarGroupVarNamer(const CoderDataGroup* group, bool keepsName,
                                                           bool keepsOwnName,
                                                           const std::optional<std::string>& overrideName,
                                                           std::string baseName)
    : fGroup(group), fKeepsName(keepsName), fKeepsOwnName(keepsOwnName),
      fOverrideName(group->getIsLegacyCSCGrouped() ? std::nullopt : overrideName), fBaseName(std::move(baseName)) {}

std::string UnstructuredVarGroupVarNamer::registerName(const UnstructuredVarGroupVarRegisterIF& registrar,
                                                       const VQCompBD* cbd, bool isReusable) const {
  const std::string prefix = fGroup->getIsLegacyStorageClass() ? std::string() : fGroup->userProvidedName;
  // An override that is present wins even if it is an empty string. The reference binds to a
  // member, so nothing is copied.
  const std::string& name = fOverrideName ? *fOverrideName : fBaseName;
  const bool allowsDuplicate =
      cbd && cbd->getRootBD()->getZVBContext()->allowDuplicateIdForReusableCoderGroup(name, fGroup, isReusable);
  // The call to usesNameRule is virtual, so a subclass can switch the rule without repeating this
  // method.
  return registrar.registerVar(name, prefix, allowsDuplicate, usesNameRule() ? "$N" : "");
}

bool UnstructuredVarGroupVarNamer::usesNameRule() const {
  return fKeepsName || fKeepsOwnName || fGroup->getIsLegacyCSCGrouped();
}

AutosarUnstructuredVarGroupVarNamer::AutosarUnstructuredVarGroupVarNamer(const CoderDataGroup* group, bool keepsName,
                                                                         bool keepsOwnName,
                                                                         const std::optional<std::string>& overrideName,
                                                                         std::string baseName, bool hasAutosarName)
    : UnstructuredVarGroupVarNamer(group, keepsName, keepsOwnName, overrideName, std::move(baseName)) {
  // A group that is neither memory nor parameter leaves the three flags false, and the namer then
  // acts like its base.
  const SynthesizedReason reason = group->getSynthesizedReason();
  if (isAutosarMemory(reason)) {
    fMakesAutosarId = true;
    fKeepsMemoryName = hasAutosarName;
  } else if (isAutosarParameter(reason)) {
    fKeepsParameterName = true;
  }
}

std::string AutosarUnstructuredVarGroupVarNamer::registerName(const UnstructuredVarGroupVarRegisterIF& registrar,
                                                              const VQCompBD* cbd, bool isReusable) const {
  const std::string id = UnstructuredVarGroupVarNamer::registerName(registrar, cbd, isReusable);
  // Parameter groups leave here as well, since only memory groups set fMakesAutosarId.
  if (!fMakesAutosarId || fKeepsMemoryName)
    return id;
  const std::string valid = autosar::getValidAutosarIdentifier(id);
  // A second registration happens only when validation changed the identifier.
  return valid == id ? id : autosar::registerAutosarId(cbd, valid, group()->getName());
}

bool AutosarUnstructuredVarGroupVarNamer::usesNameRule() const {
  return UnstructuredVarGroupVarNamer::usesNameRule() || fKeepsMemoryName || fKeepsParameterName;
}

} // namespace VQCG
