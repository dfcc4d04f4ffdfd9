// Checks that the default group of each category of data exists and suits the category.
#include "VQCG/coder_groups/GroupAttributes.h"
#include "VQCG/coder_groups/GroupRegistration.h"
#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderGroupMappingInfo.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "ir_context/ZVBContext.h"
#include "support/Diagnostics.h"
#include "support/Strings.h"

namespace VQCG {
namespace {

// Runs one rule set per category and stops at the first problem, which it returns as a diagnostic;
// null means that none was found. The rules themselves only pick a message, while the methods
// around them choose which variants of a group to look at and in which order findings count.
class CoderGroupRegistrationChecker {
public:
  explicit CoderGroupRegistrationChecker(const VQCompBD* cbd)
      : fBd(*cbd->getRootBD()), fModelName(vq::toUtf16(fBd.getName())), fGroups(groupManagerOf(&fBd)),
        fMappings(*cbd->getCoderGroupMappingInfo()) {}

  vqsvDiagnosticImpl* checkDefaultGroupSettings() const;

private:
  using Category = CodeSpecifications::ModelElementType;
  /// A message about the model and one of its default groups.
  using GroupMessage = resource_core::MessageKey<2>;
  /// What is wrong with a group, or null.
  using Check = const GroupMessage* (CoderGroupRegistrationChecker::*)(const CoderDataGroup*) const;

  const std::string& nameOf(Category category) const { return fMappings.getDefaultCoderGroupName(category); }
  // A category is skipped if its default is a legacy storage class or has no name. The rules are
  // reached only through this test, so they may rely on a name that is not empty.
  bool isExamined(Category category) const {
    return !fMappings.getIsDefaultMappedToLegacyCSC(category) && !nameOf(category).empty();
  }
  // The empty name is ruled out first, so the mapping information is asked only about real names.
  bool isPolymorphic(Category category) const {
    return !nameOf(category).empty() && fMappings.getIsPolymorphicGroup(nameOf(category));
  }
  // Compares names, so two unnamed categories would count as equal. The callers are rules that run
  // only for a named category, which keeps that case out.
  bool isDefaultOfAny(Category category, std::initializer_list<Category> others) const {
    return std::ranges::any_of(others, [&](Category other) { return nameOf(other) == nameOf(category); });
  }
  bool isReusableTopModel() const {
    return !fBd.isModelReferenceTarget() && fBd.getCodeInterfacePackaging() == CodeInterfacePackaging::Reusable;
  }

  vqsvDiagnosticImpl* checkVariant(Category, CoderGroupImplementation, Check) const;
  vqsvDiagnosticImpl* checkCategory(Category, Check, vqsvDiagnosticImpl* heldBack = nullptr) const;
  vqsvDiagnosticImpl* checkInternalCategory() const;
  vqsvDiagnosticImpl* checkRootIOCategory(Category, std::string_view label, Check, vqsvDiagnosticImpl* heldBack) const;
  vqsvDiagnosticImpl* checkDataStoreCategory(Category, Check) const;
  vqsvDiagnosticImpl* checkAccessMethod(Category, std::string_view label) const;
  vqsvDiagnosticImpl* checkCodeReplacementAlignment() const;
  vqsvDiagnosticImpl* reportMultiInstanceProblem(resource_core::BaseMsgID) const;

  // Each rule accepts null, which stands for a group that was not found, and tests it before
  // anything else. The result points to a message key that checkVariant() fills in with the model
  // and group names. Where a group breaks several rules, the order of the tests decides which one
  // is reported.
  const GroupMessage* checkParameters(const CoderDataGroup*) const;
  const GroupMessage* checkGlobalParameters(const CoderDataGroup*) const;
  const GroupMessage* checkInstanceParameters(const CoderDataGroup*) const;
  const GroupMessage* checkInternalData(const CoderDataGroup*) const;
  const GroupMessage* checkInputs(const CoderDataGroup*) const;
  const GroupMessage* checkOutputs(const CoderDataGroup*) const;
  const GroupMessage* checkModelData(const CoderDataGroup*) const;
  const GroupMessage* checkSharedDataStores(const CoderDataGroup*) const;
  const GroupMessage* checkGlobalDataStores(const CoderDataGroup*) const;

  // Must stay ahead of the model name and the group manager, because their initialisers read it
  // and members are initialised in order of declaration.
  const VQRootBD& fBd;
  std::u16string fModelName;
  const CoderGroupManager& fGroups;
  const CoderGroupMappingInfo& fMappings;
};

using Checker = CoderGroupRegistrationChecker;

// A polymorphic group is neither always shared nor always per instance, so it passes both kinds of
// test.
bool isAlwaysShared(const CoderDataGroup& group) {
  return !group.isInstanceSpecific() && !group.isPolymorphic();
}

// Legacy groups are exempt here but not in isAlwaysShared(), so a legacy group that is not
// instance-specific still fails where per-instance data is required.
bool isAlwaysPerInstance(const CoderDataGroup& group) {
  return group.isInstanceSpecific() && !group.isPolymorphic() && !group.getIsLegacyStorageClass();
}

// A standalone structure does not count, so data stores may use one.
bool isInAnotherStructure(const CoderDataGroup& group) {
  return group.asStructure == AsStructure::InParent || group.asStructure == AsStructure::InSelf;
}

const Checker::GroupMessage* Checker::checkParameters(const CoderDataGroup* group) const {
  using namespace Vequor::Data;
  if (!group)
    return &CoderGroupParametersNotDefined;
  if (isAlwaysPerInstance(*group))
    return &CoderGroupParameterInstanceSpecific;
  // Dynamic initialization is refused for ordinary groups only; a legacy storage class may have
  // it.
  if (!group->getIsLegacyStorageClass() && group->dataInit == DataInit::Dynamic)
    return &CoderGroupParameterDynamicInit;
  // An access method is acceptable by itself. It becomes a problem when the model makes all
  // parameters tunable.
  if (group->getAccessMethod() && gbd_PrmTuningMode(&fBd) == PrmTuningMode::AllTunable)
    return &AccessMethodForParamAllTunable;
  return nullptr;
}

const Checker::GroupMessage* Checker::checkGlobalParameters(const CoderDataGroup* group) const {
  if (!group)
    return &Vequor::Data::CoderGroupGlobalParametersNotDefined;
  // Inverts the usual exemption: a group that is found passes only if it is a legacy storage
  // class.
  return group->getIsLegacyStorageClass() ? nullptr : &Vequor::Data::CoderGroupNotSupportedForGlobalParameter;
}

const Checker::GroupMessage* Checker::checkInstanceParameters(const CoderDataGroup* group) const {
  using namespace Vequor::Data;
  if (!group)
    return &CoderGroupInstanceSpecificParametersNotDefined;
  if (isAlwaysShared(*group))
    return &CoderGroupInstanceSpecificParameterNotInstanceSpecific;
  // Unlike the rule for ordinary parameters, this one makes no exception for legacy groups.
  if (group->dataInit == DataInit::Dynamic)
    return &CoderGroupInstanceSpecificParameterDynamicInit;
  if (group->asStructure == AsStructure::InSelf)
    return &CoderGroupInstanceSpecificParameterInSelf;
  // Unstructured parameters are refused only in a referenced model that may not have several
  // instances. A top model, or a referenced model that allows several instances, passes with the
  // same group.
  if (group->asStructure == AsStructure::None && fBd.isModelReferenceTarget() &&
      !fBd.getOKToMultiInstanceModelReference())
    return &CoderGroupInstanceSpecificParameterUnstructured;
  // The group must serve this category alone among parameters. If "G" is the default here and also
  // for Parameters, the sole-usage message is returned.
  if (isDefaultOfAny(Category::InstanceSpecificParameters, {Category::Parameters, Category::GlobalParameters}))
    return &CoderGroupInstanceSpecificParametersSoleUsage;
  return nullptr;
}

const Checker::GroupMessage* Checker::checkInternalData(const CoderDataGroup* group) const {
  using namespace Vequor::Data;
  if (!group)
    return &CoderGroupInternalDataNotDefined;
  // Each instance needs its own internal data, so a group with one copy for all cannot hold it.
  if (isAlwaysShared(*group))
    return &CoderGroupInternalDataNotInstanceSpecific;
  if (group->dataInit == DataInit::Static)
    return &CoderGroupInternalDataStaticInit;
  // Internal data is written while the model runs, which a const memory section would rule out.
  return group->isMemorySectionConst ? &CoderGroupInternalDataConst : nullptr;
}

// Whether the group is shared or per instance is not tested for root inputs or outputs, in
// contrast to internal data. What matters is static initialization and const memory.
const Checker::GroupMessage* Checker::checkInputs(const CoderDataGroup* group) const {
  using namespace Vequor::Data;
  if (!group)
    return &CoderGroupRootInputsNotDefined;
  if (group->dataInit == DataInit::Static)
    return &CoderGroupRootInputsStaticInit;
  return group->isMemorySectionConst ? &CoderGroupRootInputsConst : nullptr;
}

const Checker::GroupMessage* Checker::checkOutputs(const CoderDataGroup* group) const {
  using namespace Vequor::Data;
  if (!group)
    return &CoderGroupRootOutputsNotDefined;
  if (group->dataInit == DataInit::Static)
    return &CoderGroupRootOutputsStaticInit;
  return group->isMemorySectionConst ? &CoderGroupRootOutputsConst : nullptr;
}

const Checker::GroupMessage* Checker::checkModelData(const CoderDataGroup* group) const {
  using namespace Vequor::Data;
  if (!group)
    return &CoderGroupModelDataNotDefined;
  if (isAlwaysShared(*group))
    return &CoderGroupModelDataNotInstanceSpecific;
  // Model data cannot be placed in the self structure. Initialization and const memory are not
  // examined for this category.
  return group->asStructure == AsStructure::InSelf ? &CoderGroupModelDataInSelf : nullptr;
}

const Checker::GroupMessage* Checker::checkSharedDataStores(const CoderDataGroup* group) const {
  using namespace Vequor::Data;
  using enum CodeSpecifications::ModelElementType;
  if (!group)
    return &CoderGroupSharedLocalDataStoresNotDefined;
  // The reverse of the test for internal data: one copy serves all instances, so a group that is
  // always per instance is refused.
  if (isAlwaysPerInstance(*group))
    return &CoderGroupSharedLocalDataStoresInstanceSpecific;
  if (group->dataInit == DataInit::Static)
    return &CoderGroupSharedLocalDataStoresStaticInit;
  if (isInAnotherStructure(*group))
    return &CoderGroupSharedLocalDataStoresInSelfOrParent;
  // The default for shared local data stores must not double as the default of any category
  // listed. The parameter categories are not in the list.
  if (isDefaultOfAny(SharedLocalDataStores, {Internal, Inputs, Outputs, ModelData, GlobalDataStores}))
    return &CoderGroupSharedLocalDSMSoleUsage;
  return nullptr;
}

const Checker::GroupMessage* Checker::checkGlobalDataStores(const CoderDataGroup* group) const {
  using namespace Vequor::Data;
  if (!group)
    return &CoderGroupGlobalDataStoresNotDefined;
  if (isAlwaysPerInstance(*group))
    return &CoderGroupGlobalDataStoresInstanceSpecific;
  if (group->dataInit == DataInit::Static)
    return &CoderGroupGlobalDataStoresStaticInit;
  // There is no sole-usage test here. A default in common with the shared local data stores is
  // looked for by the rule above, whose list includes this category.
  return isInAnotherStructure(*group) ? &CoderGroupGlobalDataStoresInSelfOrParent : nullptr;
}

vqsvDiagnosticImpl* Checker::checkVariant(Category category, CoderGroupImplementation implementation,
                                          Check check) const {
  if (!isExamined(category))
    return nullptr;
  // The lookup result goes to the rule untested, since the rule turns null into its "not defined"
  // message.
  const GroupMessage* problem = (this->*check)(fGroups.getCoderDataGroup(nameOf(category), implementation));
  return problem ? vqsvCreateDiagnostic((*problem)(fModelName, nameOf(category))) : nullptr;
}

/// A finding that was held back yields only to a problem with the group's first variant.
vqsvDiagnosticImpl* Checker::checkCategory(Category category, Check check, vqsvDiagnosticImpl* heldBack) const {
  using enum CoderGroupImplementation;
  // A polymorphic group has a single-instance and a multi-instance variant, looked at in that
  // order. Any other group has just the model-based one.
  const bool hasVariants = isPolymorphic(category);
  if (vqsvDiagnosticImpl* problem = checkVariant(category, hasVariants ? SingleInstance : ModelBased, check))
    return problem;
  // With a held-back finding the second variant is not looked at. For a polymorphic group whose
  // first variant passes, the result is the held-back diagnostic if there is one, otherwise
  // whatever the multi-instance variant yields.
  return heldBack || !hasVariants ? heldBack : checkVariant(category, MultiInstance, check);
}

/// All instances share such a data store, so the multi-instance variant is never used for it.
vqsvDiagnosticImpl* Checker::checkDataStoreCategory(Category category, Check check) const {
  using enum CoderGroupImplementation;
  return checkVariant(category, isPolymorphic(category) ? SingleInstance : ModelBased, check);
}

vqsvDiagnosticImpl* Checker::checkInternalCategory() const {
  // A synthesized default for internal data is accepted without running the rules, unless it is
  // polymorphic.
  if (!isPolymorphic(Category::Internal) && fMappings.getIsInternalSynthesizedGroup(nameOf(Category::Internal)))
    return nullptr;
  if (!fMappings.getIsDefaultMappedToLegacyCSC(Category::Internal))
    return checkCategory(Category::Internal, &Checker::checkInternalData);

  // Both checks run; where both find a problem, that of the referenced model decides.
  vqsvDiagnosticImpl* topModelProblem =
      isReusableTopModel()
          ? reportMultiInstanceProblem(Vequor::Data::LegacyCoderGroupWithTopModelReusable("Internal data", fModelName))
          : nullptr;
  // This is an error whatever the multi-instance setting says, whereas the top-model case obeys
  // that setting. The first case needs a top model and this one a referenced model, so a given
  // model meets at most one of them.
  if (fBd.isModelReferenceTarget() && fBd.getOKToMultiInstanceModelReference())
    return vqsvCreateDiagnostic(Vequor::Data::LegacyCoderGroupWithModelRefChild(fModelName, "Internal data"));
  return topModelProblem;
}

// Adds two conflicts with the model's interface that come before the group's own rules and also
// before the held-back finding. Both are skipped for a legacy or unnamed default.
vqsvDiagnosticImpl* Checker::checkRootIOCategory(Category category, std::string_view label, Check check,
                                                 vqsvDiagnosticImpl* heldBack) const {
  if (isExamined(category)) {
    if (fBd.getZVBContext()->isFcnProtoCtrlInUse())
      return vqsvCreateDiagnostic(Vequor::Data::CoderGroupRootIOWithFPC(fModelName, nameOf(category), label));
    // A reusable top model may use a default group for root I/O only if that I/O is passed as part
    // of the model data.
    if (isReusableTopModel() && fBd.getZVBIOPassedAs() != RootIOPassing::PartOfModelData)
      return vqsvCreateDiagnostic(
          Vequor::Data::CoderGroupRootIOWithReuseableInterface(fModelName, nameOf(category), label));
  }
  return checkCategory(category, check, heldBack);
}

// A group that is not found gives no finding here; reporting it is left to the category's own
// rule.
vqsvDiagnosticImpl* Checker::checkAccessMethod(Category category, std::string_view label) const {
  const CoderDataGroup* group = fGroups.getCoderDataGroup(nameOf(category));
  if (!group || !group->getAccessMethod() || !isReusableTopModel())
    return nullptr;
  return reportMultiInstanceProblem(Vequor::Data::AccessMethodWithTopModelReusable(label, fModelName));
}

// The model's setting decides the outcome. Error returns a diagnostic, Warning issues the message
// at once and returns null, and any other level is silent. To the caller, a warning therefore
// looks the same as no problem.
vqsvDiagnosticImpl* Checker::reportMultiInstanceProblem(resource_core::BaseMsgID message) const {
  if (fBd.getMultiInstanceErrorCode() == DiagnosticLevel::Error)
    return vqsvCreateDiagnostic(std::move(message));
  if (fBd.getMultiInstanceErrorCode() == DiagnosticLevel::Warning)
    vq::warn(std::move(message));
  return nullptr;
}

vqsvDiagnosticImpl* Checker::checkCodeReplacementAlignment() const {
  const ZVB_CORE::TflControl& library = *fBd.getTargetFcnLibHandle();
  // The library is an obstacle only if it requires alignment and the model has a default mapping
  // other than the factory one.
  if (!getCastedCGModel(&fBd)->getNonFactoryDefaultMapping() || !library.requiresAlignment)
    return nullptr;
  return vqsvCreateDiagnostic(Vequor::Data::CrlAlignWithNonFactoryDefaultMapping(fModelName, library.name));
}

// The order of the calls decides which problem the user sees, since the first one found ends the
// run. The access-method findings for internal data, inputs and outputs are held back and compete
// with the check of a later category.
vqsvDiagnosticImpl* Checker::checkDefaultGroupSettings() const {
  using enum CodeSpecifications::ModelElementType;
  // Working out a default name has an effect on the code-generation model, so all are asked for in a fixed order.
  for (const Category category : {Inputs, Outputs, Internal, Parameters, GlobalParameters, InstanceSpecificParameters,
                                  SharedLocalDataStores, GlobalDataStores, ModelData})
    nameOf(category);

  if (auto* problem = checkCategory(Parameters, &Checker::checkParameters))
    return problem;
  if (auto* problem = checkCategory(GlobalParameters, &Checker::checkGlobalParameters))
    return problem;
  if (auto* problem = checkCategory(InstanceSpecificParameters, &Checker::checkInstanceParameters))
    return problem;
  if (auto* problem = checkInternalCategory())
    return problem;
  // The access method is examined while the arguments are evaluated, before any test of the
  // inputs. At warning level its message is thus issued even if the inputs then fail; at error
  // level it waits for the input checks.
  if (auto* problem =
          checkRootIOCategory(Inputs, "Inports", &Checker::checkInputs, checkAccessMethod(Internal, "Internal data")))
    return problem;
  if (auto* problem =
          checkRootIOCategory(Outputs, "Outports", &Checker::checkOutputs, checkAccessMethod(Inputs, "Inports")))
    return problem;

  vqsvDiagnosticImpl* heldBack = checkAccessMethod(Outputs, "Outports");
  // Model data is looked up as the model-based variant, even if its group is polymorphic.
  if (auto* problem = checkVariant(ModelData, CoderGroupImplementation::ModelBased, &Checker::checkModelData))
    return problem;
  // How long the finding on the outputs waits depends on model data. If that has a default name,
  // the finding is returned here, ahead of the shared data stores; if not, a problem with those
  // stores comes first and the finding follows.
  if (heldBack && !nameOf(ModelData).empty())
    return heldBack;
  if (auto* problem = checkDataStoreCategory(SharedLocalDataStores, &Checker::checkSharedDataStores))
    return problem;
  if (heldBack)
    return heldBack;

  if (auto* problem = checkDataStoreCategory(GlobalDataStores, &Checker::checkGlobalDataStores))
    return problem;
  return checkCodeReplacementAlignment();
}

} // namespace

vqsvDiagnosticImpl* checkDefaultGroupSettingsForErrors(const VQCompBD* cbd) {
  // A model without a code-generation model has nothing to check and yields null, and the checker
  // is not even constructed.
  return getCastedCGModel(cbd->getRootBD()) ? CoderGroupRegistrationChecker(cbd).checkDefaultGroupSettings() : nullptr;
}

} // namespace VQCG
