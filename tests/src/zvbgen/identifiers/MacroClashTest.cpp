/*
 * Runs models that define one type each through the build and compares the refusal with the
 * expected id and arguments. The reserved names come from two settings, compiler macros and the
 * fields of custom storage structures, and the kind of type decides which of them matter. An empty
 * id stands for a model that was accepted.
 */
#include "support/TestBuild.h"

#include <fmt/format.h>

namespace test {
namespace {

// Puts one type beside a plain pass-through model, so that a refusal can only come from the type
// and the settings.
std::string withType(std::string_view settings, std::string_view type) {
  return fmt::format(R"("settings": {{{}}}, "types": [{}], "blocks": [
    {{"name": "u", "type": "Inport"}}, {{"name": "y", "type": "Outport", "inputs": ["u"]}}])",
                     settings, type);
}

TEST(MacroClashes, TypesThatUseAReservedNameAreRefusedByKind) {
  constexpr std::string_view kMacros = R"("compilerMacros": ["DEBUG"], "customStorageStructFields": ["field"])";
  struct Case {
    std::string_view type;
    std::string_view id;
    std::vector<std::string> arguments;
  };
  // The arguments name the type first and the clashing member second. "DEBUG" is a macro and is
  // refused in a bus, a structure and an enumeration; "field" is refused only in the enumeration
  // based on uint8.
  const std::vector<Case> cases = {
      {R"({"name": "B", "kind": "Bus", "elements": [{"name": "a"}, {"name": "DEBUG"}]})",
       "Vequor:Engine:ZVBBusElementNameReservedIdConflictCSC",
       {"B", "DEBUG"}},
      {R"({"name": "S", "kind": "Struct", "elements": [{"name": "DEBUG"}]})",
       "Vequor:Engine:ZVBDataTypeNameReservedIdConflictCSC",
       {"S", "DEBUG"}},
      {R"({"name": "E", "kind": "Enum", "base": "uint8", "literals": [{"name": "DEBUG", "value": 0}]})",
       "Vequor:Engine:ZVBDataTypeNameReservedIdConflictCSC",
       {"E", "DEBUG"}},
      {R"({"name": "E", "kind": "Enum", "base": "uint8", "literals": [{"name": "ok", "value": 0},
          {"name": "field", "value": 1}]})",
       "Vequor:Engine:ZVBCSCStructFieldIdConflictEnum",
       {"E", "field"}},
      {R"({"name": "S", "kind": "Struct", "elements": [{"name": "field"}]})", "", {}},
      // An enumeration stored as the target's integer may share a name with a field.
      {R"({"name": "E", "kind": "Enum", "literals": [{"name": "ok", "value": 0}, {"name": "field", "value": 1}]})",
       "",
       {}},
  };
  for (const Case& c : cases) {
    const Refusal refusal = refusalOf(withType(kMacros, c.type));
    EXPECT_EQ(refusal.id, c.id) << c.type;
    EXPECT_EQ(refusal.arguments, c.arguments) << c.type;
  }
}

TEST(MacroClashes, WithoutReservedNamesNoTypeIsChecked) {
  // "DEBUG" was refused above as a bus element; with empty settings nothing reserves it and the
  // same kind of type passes.
  EXPECT_EQ(refusalOf(withType("", R"({"name": "B", "kind": "Bus", "elements": [{"name": "DEBUG"}]})")).id, "");
}

} // namespace
} // namespace test
