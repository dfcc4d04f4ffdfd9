/*
 * Builds the coder groups and memory sections for AUTOSAR code, with the attributes of each kind
 * held in one table. The classic registration makes the fixed groups first, then the groups named
 * by individual mappings, hands the collected names to the mapping information, and ends with the
 * memory sections of the runnables. Two sets of names, one for groups and one for sections, last
 * for the whole run and keep a repeated mapping from producing a second entry. Without an AUTOSAR
 * client the run ends after the fixed groups. An invalid name throws from deep inside the run, and
 * the entry point turns that into a returned diagnostic. The adaptive registration makes a single
 * persistency group and asks for no client.
 */
#include "vqcg_impl/coder_groups/AutosarGroups.h"

#include "VQCG/coder_groups/GroupAttributes.h"
#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderGroupMappingInfo.h"
#include "clients/mappings/VqAutosarClient.h"
#include "common/Features.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/Strings.h"

#include <fmt/format.h>

namespace VQCG {
namespace {

using autosar::CoderGroupType;

// The attributes that a kind of group starts with. The views point at string literals, so a row
// can be copied or referenced freely. `reason` also yields the group's name prefix, by which
// mapped groups are matched to their kind.
struct AutosarKind {
  std::string_view kindName;
  SynthesizedReason reason;
  AsStructure asStructure;
  DataInstantiation dataInstantiation;
  DataInit dataInit;
  std::string_view dataScope;
  std::string_view structTypeDefScope;
  std::string_view headerFileRule;
  std::string_view identification;
};

// Besides naming the header, this value marks the kinds whose storage changes in a referenced
// model: createAutosarCoderDataGroup() compares a row's header rule with it. Giving a row this
// header, or taking it away, therefore changes more than an include.
constexpr std::string_view kRteHeader = "Rte_Type.h";
constexpr std::string_view kPrivateHeader = "$R_private.h";

// Looks the row up by the numeric value of `type`, so the rows must stand in the order of the
// enumerators. A new enumerator needs its row at the same position and a larger array size; a
// value past the last row makes at() throw std::out_of_range.
const AutosarKind& describe(CoderGroupType type) {
  using Reason = SynthesizedReason;
  using enum DataInstantiation;
  constexpr AsStructure kUnstructured = AsStructure::None;
  // clang-format off
  static constexpr std::array<AutosarKind, 9> kKinds{{
      {"ArTypedPIM", Reason::ArTypedPIM, kUnstructured, PerInstance, DataInit::Auto,
       "Imported", "Imported", kRteHeader, "PIM for discrete states and block I/O"},
      {"InternalDataDefault", Reason::ArInternalDataDefault, kUnstructured, PerInstance, DataInit::Auto,
       "File", "", "", " Variables for Internal Data"},
      {"StaticMemory", Reason::ArStaticMemory, kUnstructured, PerInstance, DataInit::Auto,
       "Exported", "Imported", "", "Static Memory for Internal Data"},
      {"SharedParameter", Reason::ArSharedParameter, kUnstructured, Shared, DataInit::None,
       "Imported", "Imported", kRteHeader, "InternalCalParam for autosar model workspace parameters"},
      {"ConstantMemory", Reason::ArConstantMemory, kUnstructured, Shared, DataInit::Static,
       "Imported", "Imported", "", "Constant memory autosar model workspace parameters"},
      {"PerInstanceParameter", Reason::ArPerInstanceParameter, kUnstructured, PerInstance, DataInit::None,
       "Imported", "Imported", kRteHeader, "Autosar Per Instance Parameters"},
      {"PortParameter", Reason::ArPortParameter, kUnstructured, PerInstance, DataInit::None,
       "Imported", "Imported", kRteHeader, ""},
      {"InternalDataPIM", Reason::ArInternalDataPIM, AsStructure::InParent, PerInstance, DataInit::Dynamic,
       "", "", "$R.h", "C-Typed PIM for Internal Data"},
      {"AdaptivePersistency", Reason::ArAdaptivePersistency, AsStructure::InParent, PerInstance, DataInit::None,
       "Imported", "Imported", "", "Adaptive autosar persistency group"},
  }};
  // clang-format on
  return kKinds.at(static_cast<std::size_t>(type));
}

// Both private settings lead to the private header. They differ in layout, since
// createCoderDataGroupForInternalDataDefault() gives a structure to the second and leaves the
// first unstructured.
bool isPrivateSetting(std::string_view setting) {
  return setting == "PrivateGlobal" || setting == "PrivateStructure";
}

// An empty name passes, because the caller treats it as "no statements". Any other name becomes
// part of a macro name, so it must be a C identifier; "my-section", for instance, throws.
void checkMemoryMappingName(std::string_view role, std::string_view name) {
  if (!name.empty() && !vq::isCIdentifier(name))
    vq::throwError(ZVB::autosar::InvalidMemoryMappingName(role, name));
}

/// One run of the registration of a classic component. It makes each group and each memory section once.
class ClassicAutosarRegistration {
public:
  // The client pointer may be null. run() tests it once, and the steps after that test use it
  // without asking again.
  explicit ClassicAutosarRegistration(const VQCompBD* cbd)
      : fBd(cbd->getRootBD()), fMappings(*cbd->getCoderGroupMappingInfo()), fClient(VqAutosarClient::getInstance()) {}

  // The order matters. Fixed names enter the set before the mappings are read, so a mapping that
  // names a fixed group exactly makes no second one. The names are handed over only once the
  // parameter groups have added theirs.
  void run() {
    createFixedGroups();
    if (!fClient)
      return;
    createInternalDataGroups();
    if (fBd->getCodeInterfacePackaging() == CodeInterfacePackaging::Reusable && VQFEAT_ArInternalDataPIM.isOn())
      createFixedGroup(CoderGroupType::InternalDataPIM);
    createParameterGroups();
    fMappings.setSynthesizedGroups(fGroupNames);

    // These sections come last, so a method that a mapped group has already introduced keeps its
    // section, with the comment text of that first owner.
    const VqAutosarClient::RunnableSwAddrMethods methods = fClient->getUniqueSwAddrMethodsOnRunnable();
    for (const std::string& method : methods.code)
      createMemorySectionForSwAddrMethod(method, "Runnable");
    for (const std::string& method : methods.internalData)
      createMemorySectionForSwAddrMethod(method, "Internal Data");
  }

private:
  // Records the name and creates the group under it. The reference into the set stays valid during
  // the call, since std::set does not move its elements.
  void createFixedGroup(CoderGroupType type) {
    createAutosarCoderDataGroup(fBd, type, *fGroupNames.insert(autosarCoderGroupName(type)).first);
  }

  void createFixedGroups() {
    using enum CoderGroupType;
    createFixedGroup(ArTypedPIM);
    // The group for defaults exists only if the feature is on, a client is present and its setting
    // is neither empty nor "Default".
    if (VQFEAT_ArInternalDataDefaultsCustomization.value() != 0 && fClient)
      if (const std::string setting = fClient->getDefaultInternalData(); !setting.empty() && setting != "Default")
        createCoderDataGroupForInternalDataDefault(
            fBd, *fGroupNames.insert(autosarCoderGroupName(InternalDataDefault)).first, setting);
    for (const CoderGroupType type : {StaticMemory, PerInstanceParameter, SharedParameter, ConstantMemory})
      createFixedGroup(type);
    // createAutosarCoderDataGroup() asserts that a port parameter group is not made for a
    // referenced model, so the test has to come before the call.
    if (!fBd->isModelReferenceTarget())
      createFixedGroup(PortParameter);
  }

  void createInternalDataGroups() {
    // All internal data shares these two candidate kinds. Where several mappings name the same
    // group, the first one met supplies its memory section properties, so the order of the loops
    // below decides: signals, states, data stores, then synthesized data stores.
    const auto create = [&](const IndividualMappingData& mapping) {
      createMappedGroup(mapping, {CoderGroupType::ArTypedPIM, CoderGroupType::StaticMemory}, "Internal Data");
    };
    for (const auto& [block, port] : fClient->getSignalMappings())
      create(fMappings.getIndividualBlockIOGroupPropertyFromMapping(block, port));
    for (const auto& [block, state] : fClient->getStateMappings())
      create(fMappings.getIndividualStateGroupPropertyFromMapping(block, state));
    for (const VQBlock* block : fClient->getDataStoreMappings())
      create(fMappings.getIndividualDSMGroupPropertyFromMapping(block));
    // A synthesized data store has no block to look it up by, hence the null block and the UUID.
    if (VQFEAT_ArSynthesizedDS.isOn())
      for (const std::string& uuid : fClient->getAllSynthesizedDSUUIDs())
        create(fMappings.getIndividualDSMGroupPropertyFromMapping(/*block=*/nullptr, uuid));
  }

  void createParameterGroups() {
    using enum CoderGroupType;
    std::vector kinds{SharedParameter, ConstantMemory, PerInstanceParameter};
    // A referenced model has no ports of the component, though its mapping may name one.
    if (!fBd->isModelReferenceTarget())
      kinds.push_back(PortParameter);
    for (const std::string& uuid : fClient->getParameterMappings())
      createMappedGroup(fMappings.getIndividualParameterPropertyFromMapping(uuid), kinds,
                        "Model Work Space Parameters");
  }

  /// A name that begins like none of `kinds` gets no group.
  void createMappedGroup(const IndividualMappingData& mapping, const std::vector<CoderGroupType>& kinds,
                         std::string_view owner) {
    const std::string& name = mapping.groupName;
    // The name is recorded before its kind is known. A later mapping with the same name stops
    // here, and its properties are not compared with those already applied.
    if (name.empty() || !fGroupNames.insert(name).second)
      return;
    // Mapped names consist of a kind's prefix plus whatever tells the groups apart, so a prefix
    // match finds the kind. The first match in the order of `kinds` wins, which matters if one
    // prefix ever begins another.
    const auto kind =
        std::ranges::find_if(kinds, [&](CoderGroupType type) { return name.starts_with(autosarCoderGroupName(type)); });
    if (kind != kinds.end())
      applyMemorySectionProperties(*createAutosarCoderDataGroup(fBd, *kind, name), mapping.instSpecificProperties,
                                   owner);
  }

  // The flags are only ever raised: "IsConst" with a value other than "true" leaves the flag as it
  // was. An empty SwAddrMethod is skipped, while an empty qualifier is stored.
  void applyMemorySectionProperties(CoderDataGroup& group, const MappingProperties& properties,
                                    std::string_view owner) {
    for (const MappingProperty& property : properties) {
      if (property.name == "SwAddrMethod" && !property.value.empty()) {
        group.memorySection = property.value;
        // The section named here is the one created on the next line from the SwAddrMethod, not a
        // legacy one.
        group.isMemorySectionLegacy = false;
        createMemorySectionForSwAddrMethod(property.value, owner);
      } else if (property.name == "IsConst" && property.value == "true") {
        group.isMemorySectionConst = true;
      } else if (property.name == "IsVolatile" && property.value == "true") {
        group.isMemorySectionVolatile = true;
      } else if (property.name == "Qualifier") {
        group.memorySectionQualifier = property.value;
      }
    }
  }

  // Makes one section per method name. `owner` appears only in the section's comment, so for a
  // method used by both internal data and a runnable the comment names the use that was met first.
  void createMemorySectionForSwAddrMethod(const std::string& method, std::string_view owner) {
    if (!fSectionNames.insert(method).second)
      return;
    // With an empty component name both statements are empty, and the section is still added under
    // the method's name.
    const MemoryMappingStatements statements =
        getMemorySectionSettingForSwAddrMethods(fClient->getSWComponentName(), method);
    getCastedCGModel(fBd)->addMemorySection(
        createNewMemorySection(method, statements.pre, statements.post,
                               fmt::format("/* SwAddrMethod {} for {} */", method, owner), /*statementPerVar=*/false),
        method);
  }

  const VQRootBD* fBd;
  CoderGroupMappingInfo& fMappings;
  const VqAutosarClient* fClient;
  std::set<std::string> fGroupNames;
  std::set<std::string> fSectionNames;
};

} // namespace

// Starts from the table row and then adjusts it for referenced models and for kinds passed by
// reference. The group belongs to the model's collection; callers get a pointer through which they
// may still change it, as the mapping and default paths do.
CoderDataGroup* createAutosarCoderDataGroup(const VQRootBD* bd, CoderGroupType type, const std::string& name) {
  using enum CoderGroupType;
  if (type == PortParameter)
    VQ_ASSERT(!bd->isModelReferenceTarget());

  const AutosarKind& kind = describe(type);
  CoderDataGroup& group = addSynthesizedGroup(bd, name, kind.reason);
  group.asStructure = kind.asStructure;
  group.dataInstantiation = kind.dataInstantiation;
  group.dataInit = kind.dataInit;
  group.dataScope = kind.dataScope;
  group.structTypeDefScope = kind.structTypeDefScope;
  group.headerFileRule = kind.headerFileRule;
  group.identification = kind.identification;

  // A referenced model cannot see the run-time environment, so its parent hands it that data in a structure.
  if (kind.headerFileRule == kRteHeader && bd->isModelReferenceTarget()) {
    group.asStructure = AsStructure::Standalone;
    group.headerFileRule.clear();
  }
  // These kinds get their own names for the instance, the reference and the argument. A typed PIM
  // group named "Abc" gets "$NAbc_ref$M" and "$RAbc_arg$M"; a static memory group gets
  // "$N_Static_ref$M" whatever its name is.
  if (type == ArTypedPIM || type == PerInstanceParameter || type == StaticMemory) {
    const std::string stem = type == StaticMemory ? "_Static" : name;
    group.structureReferenceNameRule = "$N" + stem + "_ref$M";
    group.structureArgumentNameRule = "$R" + stem + "_arg$M";
    group.structureInstanceNameRule = "$N$M";
  }
  return &group;
}

CoderDataGroup* createCoderDataGroupForInternalDataDefault(const VQRootBD* bd, const std::string& name,
                                                           const std::string& setting) {
  CoderDataGroup* group = createAutosarCoderDataGroup(bd, CoderGroupType::InternalDataDefault, name);
  // The table text for this kind starts with a space so that the setting can go in front:
  // "PrivateGlobal" gives "PrivateGlobal Variables for Internal Data".
  group->identification.insert(0, setting);
  if (setting == "PrivateStructure" || setting == "PublicStructure")
    group->asStructure = AsStructure::Standalone;
  if (isPrivateSetting(setting))
    group->headerFileRule = kPrivateHeader;
  return group;
}

// Applies the same header choice to a group made elsewhere. The rule stays as it is if there is no
// client or the setting is not a private one.
void applyAutosarInternalDataHeaderFileRule(CoderDataGroup& group) {
  if (const VqAutosarClient* client = VqAutosarClient::getInstance();
      client && isPrivateSetting(client->getDefaultInternalData()))
    group.headerFileRule = kPrivateHeader;
}

// Both names are checked before the test for emptiness, so an invalid method name throws even if
// the component has no name.
MemoryMappingStatements getMemorySectionSettingForSwAddrMethods(std::string_view component,
                                                                std::string_view swAddrMethod) {
  checkMemoryMappingName("component name", component);
  checkMemoryMappingName("SwAddrMethod", swAddrMethod);
  if (component.empty() || swAddrMethod.empty())
    return {};

  // For component "Ctl" and method "CODE" the opening statement is `#define Ctl_START_SEC_CODE`
  // followed by an include of "Ctl_MemMap.h"; the closing one has STOP in place of START.
  const auto statement = [&](std::string_view edge) {
    return fmt::format("#define {0}_{1}_SEC_{2}\n#include \"{0}_MemMap.h\"", component, edge, swAddrMethod);
  };
  return {statement("START"), statement("STOP")};
}

// Returns what the run threw as a diagnostic, or null. Groups created before the throw are not
// taken back here.
vqsvDiagnosticImpl* registerAutosarCoderDataGroups(const VQCompBD* cbd) {
  return vq::catchDiagnostic([&] { ClassicAutosarRegistration(cbd).run(); });
}

vqsvDiagnosticImpl* registerAutosarCppCoderDataGroups(const VQCompBD* cbd) {
  constexpr CoderGroupType type = CoderGroupType::AdaptivePersistency;
  createAutosarCoderDataGroup(cbd->getRootBD(), type, autosarCoderGroupName(type));
  return nullptr;
}

} // namespace VQCG

// The same string is a fixed group's full name and the prefix expected of mapped groups, so
// changing it affects both.
std::string autosar::autosarCoderGroupName(CoderGroupType type) {
  return VQCG::CoderDataGroup::getSynthesizedNamePrefix(VQCG::describe(type).reason);
}

std::string_view autosar::autosarCoderGroupKindName(CoderGroupType type) {
  return VQCG::describe(type).kindName;
}
