// The switches and shared names of the coder-group sources, as the library registers them at load.
#include "common/Features.h"

#include "common/SharedNames.h"
#include "support/BuildEnvironment.h"
#include "vqcg_impl/coder_groups/AutosarGroups.h"

#include <gmock/gmock.h>

namespace {

// One expected registration. An empty description turns the row round: the switch with this kind
// and key must then not exist, and the remaining fields are not compared.
struct Registration {
  vq::Switch::Kind kind;
  std::string_view key;
  std::string_view description;
  std::string_view sourceFile;
  std::string_view group;
  int defaultValue;
};

using enum vq::Switch::Kind;

// clang-format off
constexpr Registration kCoderGroupSwitches[] = {
    {Feature, "ArInternalDataDefaultsCustomization", "Enable model-wide settings", "VQCG/AutosarCoderGroupUtils", "Autosar[Model-wide settings]", 1},
    {Feature, "ArSynthesizedDS", "Support autosar synthesized data store", "VQCG/AutosarCoderGroupUtils", "Tarnix[Autosar]", 1},
    {Feature, "ArInternalDataPIM", "Enable PIM generation for internal data of AUTOSAR multi-instance SWC", "VQCG/AutosarCoderGroupUtils", "Tarnix[Autosar]", 0},
    {Feature, "CreateMultiInstanceForExportedGlobal", "Create MultiInstance Implementation for ExportedGlobal", "VQCG/VQCGCoderGroupMappingUtils", "Tarnix Customization", 0},
    {Feature, "GroupModelDataByDataTypeOrSize", "Group model data by type or size", "VQCG/VQCGImplCoderGroupUtils", "Tarnix", 0},
    {Feature, "EncapsulatedRootIOForMdlRef", "Encapsulate model reference root I/O", "VQCG/VQCGImplCoderGroupUtils", "Tarnix [Customization]", 0},
    {Feature, "ServiceFunctionsPluggableInterface", "Use pluggable interface for service functions", "VQCG/VQCGImplCoderGroupUtils", "Vequor Coder[MessageService]", 0},
    {Feature, "DriveCoderGroupBackendFromDictionary", "Drive CoderGroup backend from Dictionary", "zvbgen/CCoderGroupMappingInfo_Impl", "VQCG[Infrastructure]", 1},
    {TestingHook, "EnableMacroForDataAccess", "Feature to turn on macros with Data Access storage classes", "VQCG/VQCGCoderGroupMappingUtils", "Tarnix [Customization]", 0},
    {TestingHook, "PluggableInterfaceTesting", "Enable Pluggable Interface for rate-grouped models", "VQCG/VQCGImplCoderGroupUtils", "Tarnix [Customization]", 0},
    {TestingHook, "ConfigsetCoderGroupsForCppClass", "Enable Configset Coder Groups for Encapsulated C++", "VQCG/VQCGImplCoderGroupUtils", "Tarnix [Customization]", 0},
    // Two of other sources, whose texts reach the registration the same way.
    {Feature, "DWork64Testing", "", "", "", 0},
    {TestingHook, "DWork64Testing", "For 64-bit DWork testing", "events/DWorkUtils", "Vequor Internal Architecture", 0},
    {Feature, "UseBasicAccessExprForGetSet", "UseBasicAccessExprForGetSet", "codedescriptor/ZVBInportBuilder", "Tarnix [Customization]", 1},
};
// clang-format on

TEST(Switches, AreRegisteredWithTheirSourceFileAndGroup) {
  vq::BuildEnvironment build;
  for (const Registration& expected : kCoderGroupSwitches) {
    SCOPED_TRACE(expected.key);
    // The lookup takes the kind and the key together. DWork64Testing shows why: the row that asks
    // for a Feature must find nothing, while the row that asks for a TestingHook of the same key
    // must find the switch.
    const vq::Switch* flag = vq::Switch::find(expected.kind, expected.key);
    if (expected.description.empty()) {
      EXPECT_EQ(flag, nullptr); // a hook is no feature of the same key
      // Skips the null check below, which would otherwise fail for a row that expects no switch.
      continue;
    }
    // Stops before the null pointer is used. A fatal failure returns from the whole test, so rows
    // after a missing switch are not checked in that run; the scoped trace tells which key it was.
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->description(), expected.description);
    EXPECT_EQ(flag->sourceFile(), expected.sourceFile);
    EXPECT_EQ(flag->group(), expected.group);
    // Compares the present value, so a row passes only if the switch still holds its default when
    // the test runs.
    EXPECT_EQ(flag->value(), expected.defaultValue);
  }
}

TEST(SharedNames, AutosarKindsAndMappingEventsKeepTheirOrder) {
  using autosar::CoderGroupType;
  // Each entry pairs an enumerator with the group name and then the kind name. The two strings are
  // listed separately because neither follows from the other: InternalDataPIM has the group name
  // "_CTypedPIM", and AdaptivePersistency has "_ARCPP_PERSIST".
  const std::pair<CoderGroupType, std::pair<std::string_view, std::string_view>> kinds[] = {
      {CoderGroupType::ArTypedPIM, {"_PIM", "ArTypedPIM"}},
      {CoderGroupType::InternalDataDefault, {"_ARID_DEF", "InternalDataDefault"}},
      {CoderGroupType::StaticMemory, {"_VAR", "StaticMemory"}},
      {CoderGroupType::SharedParameter, {"_ARSP", "SharedParameter"}},
      {CoderGroupType::ConstantMemory, {"_ARCP", "ConstantMemory"}},
      {CoderGroupType::PerInstanceParameter, {"_ARPIP", "PerInstanceParameter"}},
      {CoderGroupType::PortParameter, {"_ARPP", "PortParameter"}},
      {CoderGroupType::InternalDataPIM, {"_CTypedPIM", "InternalDataPIM"}},
      {CoderGroupType::AdaptivePersistency, {"_ARCPP_PERSIST", "AdaptivePersistency"}},
  };
  // Both functions are asked about the same enumerator, so a row fails if the two name tables
  // drift apart by even one entry.
  for (const auto& [kind, names] : kinds) {
    EXPECT_EQ(autosar::autosarCoderGroupName(kind), names.first);
    EXPECT_EQ(autosar::autosarCoderGroupKindName(kind), names.second);
  }

  // Both families name the parameter update at positions 5 and 30.
  const auto& events = VQCG::names::kMappingEvents;
  // The array counts from zero, so positions 5 and 30 are indices 4 and 29. One of the two entries
  // is compared with a literal and the other with that entry, so a shift of either one shows up.
  EXPECT_EQ(events[4].dictionary, "TavrencatParameterMappingEntityUpdated");
  EXPECT_EQ(events[29].dictionary, events[4].dictionary);
  EXPECT_EQ(events[29].cpp, "CppModelMappingParameterMappingEntityUpdated");
  EXPECT_EQ(events[29].cpp, events[4].cpp);
  // A further anchor two entries on: adding or removing an event between indices 29 and 31 moves
  // this name, although the checks above would still pass.
  EXPECT_EQ(events[31].cpp, "CppModelMappingRuntimeEnvironmentUpdated");
}

} // namespace
