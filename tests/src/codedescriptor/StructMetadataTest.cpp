// What a bus object says of its elements, written into the structure types of the descriptor's entries.

#include "support/TestBuild.h"

namespace test {
namespace {

using nlohmann::json;

const json& findType(const json& types, std::string_view id) {
  for (const json& type : types)
    if (type.at("id") == id)
      return type;
  throw std::runtime_error(fmt::format("no type {}", id));
}

// A described signal of a bus type passes the bus's element facts to its type and its code type, into nested buses
// too. An element without limits still gets the texts of unbounded ones.
TEST(StructMetadata, TheElementsOfADescribedBusCarryTheirFacts) {
  const TestBuild build(R"(
    "types": [
      {"name": "Inner", "kind": "Bus",
       "elements": [{"name": "v", "type": "double", "min": -1, "max": 2.5, "unit": "m/s", "description": "speed"}]},
      {"name": "Outer", "kind": "Bus", "elements": [{"name": "a", "type": "Inner"}, {"name": "b", "type": "single", "unit": "N"}]}
    ],
    "blocks": [
      {"name": "u", "type": "Inport", "outputs": [{"type": "Outer"}]},
      {"name": "hold", "type": "UnitDelay", "inputs": ["u"],
       "outputs": [{"type": "Outer", "storageClass": "ExportedGlobal", "label": "held"}],
       "dworks": [{"name": "DSTATE", "type": "Outer", "state": true}]},
      {"name": "y", "type": "Outport", "inputs": ["hold"]}
    ])");
  const json descriptor = build.descriptor();
  const json inner =
      json::parse(R"({"identifier": "v", "description": "speed", "min": "-1", "max": "2.5", "unit": "m/s"})");
  const json outer = json::parse(R"({"identifier": "b", "min": "-inf", "max": "inf", "unit": "N"})");
  for (const auto& [types, suffix] :
       {std::pair{&descriptor.at("types"), ""}, std::pair{&descriptor.at("code").at("types"), " #2"}}) {
    json element = findType(*types, fmt::format("Struct Inner{}", suffix)).at("elements").at(0);
    element.erase("type");
    EXPECT_EQ(element, inner) << suffix;
    element = findType(*types, fmt::format("Struct Outer{}", suffix)).at("elements").at(1);
    element.erase("type");
    EXPECT_EQ(element, outer) << suffix;
  }
}

// A structure that no bus object defines has no element facts to give, nor has one that a bus holds under an alias,
// whose object is no bus object; the bus's other elements still get theirs.
TEST(StructMetadata, AStructureWithoutBusObjectGetsNone) {
  const TestBuild build(R"(
    "types": [{"name": "Plain", "kind": "Struct", "hasObject": false,
               "elements": [{"name": "v", "type": "double", "min": -1, "unit": "m"}]},
              {"name": "Named", "kind": "Alias", "base": "Plain"},
              {"name": "Holder", "kind": "Bus", "elements": [{"name": "p", "type": "Named"}, {"name": "w", "unit": "kg"}]}],
    "blocks": [
      {"name": "u", "type": "Inport", "outputs": [{"type": "Plain"}]},
      {"name": "hold", "type": "UnitDelay", "inputs": ["u"],
       "outputs": [{"type": "Plain", "storageClass": "ExportedGlobal", "label": "held"}],
       "dworks": [{"name": "DSTATE", "type": "Plain", "state": true}]},
      {"name": "y", "type": "Outport", "inputs": ["hold"]},
      {"name": "u2", "type": "Inport", "outputs": [{"type": "Holder"}]},
      {"name": "y2", "type": "Outport", "inputs": ["u2"]}
    ])");
  const json descriptor = build.descriptor();
  const json& types = descriptor.at("types");
  const json element = findType(types, "Struct Plain").at("elements").at(0);
  EXPECT_FALSE(element.contains("unit"));
  EXPECT_FALSE(element.contains("min"));
  EXPECT_EQ(findType(types, "Struct Holder").at("elements").at(1).value("unit", ""), "kg");
}

} // namespace
} // namespace test
