#include "engine/blocks/vqPort.h"
#include "numeric/Array.h"
#include "numeric/Object.h"
#include "support/TestBuild.h"

#include <fmt/format.h>

namespace test {
namespace {

/// Root ports default to a legacy storage class of `package`, and the model asks for their data objects.
std::string legacyRootPorts(std::string_view package, std::string_view className) {
  return fmt::format(R"({{
  "name": "m",
  "irContext": {{"rootPortDataObjects": true}},
  "environment": {{"packages": {{"Shop": ["Signal", "Parameter"], "Bare": ["Parameter"]}}}},
  "storagePackages": {{"Shop": {{"storageClasses": {{"Kept": {{}}}}}}, "Bare": {{"storageClasses": {{"Kept": {{}}}}}}}},
  "dictionary": {{"storageClasses": [{{"name": "Held", "uuid": "held", "isLegacy": true, "package": "{}",
                                     "className": "{}"}}]}},
  "codeMapping": {{"defaults": {{"Inputs": {{"storageClass": "held", "properties": {{"Volatile": "1", "Note": ""}}}},
                               "Outputs": {{"storageClass": "held"}}}}}},
  "blocks": [{{"name": "u", "type": "Inport"}}, {{"name": "y", "type": "Outport", "inputs": ["u"]}}]}})",
                     package, className);
}

std::string textOf(const krArray* object, std::string_view part, std::string_view property) {
  const krArrayPtr info = krGetProperty(object, 0, part);
  const krArrayPtr value = info ? krGetProperty(info.get(), 0, property) : nullptr;
  return value ? krArrayToStdString(value.get()) : "<none>";
}

TEST(SynthesizedDataObjects, GiveTheRootPortsTheLegacyStorageClassOfTheirDefault) {
  const TestBuild build(legacyRootPorts("Shop", "Kept"), Phase::Compiled);
  const krArray* input = build.block("u")->getOutputPort(0)->getCompSignalObject().get();
  const krArray* output = build.block("y")->getInputPort(0)->getCompSignalObject().get();
  ASSERT_NE(input, nullptr);
  ASSERT_NE(output, nullptr);
  EXPECT_TRUE(krIsA(input, "Shop.Signal"));
  EXPECT_EQ(textOf(input, "CoderInfo", "StorageClass"), "Custom");
  EXPECT_EQ(textOf(input, "CoderInfo", "CustomStorageClass"), "Kept");
  EXPECT_EQ(textOf(output, "CoderInfo", "CustomStorageClass"), "Kept");

  // An attribute without a value is left out.
  const krArrayPtr info = krGetProperty(input, 0, "CoderInfo");
  EXPECT_EQ(textOf(info.get(), "CustomAttributes", "Volatile"), "1");
  EXPECT_EQ(textOf(info.get(), "CustomAttributes", "Note"), "<none>");
}

TEST(SynthesizedDataObjects, OfTheBuiltinPackageNameTheClassWithoutItsPrefix) {
  const TestBuild build(legacyRootPorts("VequorBuiltin", "BuiltinExportedGlobal"), Phase::Compiled);
  const krArray* input = build.block("u")->getOutputPort(0)->getCompSignalObject().get();
  ASSERT_NE(input, nullptr);
  EXPECT_TRUE(krIsA(input, "Vequor.Signal"));
  EXPECT_EQ(textOf(input, "CoderInfo", "StorageClass"), "ExportedGlobal");
  EXPECT_EQ(textOf(input, "CoderInfo", "CustomStorageClass"), "");
}

TEST(SynthesizedDataObjects, NeedAPackageThatDefinesASignalClass) {
  const Refusal refusal = refusalOf(legacyRootPorts("Bare", "Kept"), Phase::Compiled);
  EXPECT_EQ(refusal.id, "Vequor:Signals:PortPackageDoesNotDefineSigObj");
  EXPECT_THAT(refusal.arguments, testing::ElementsAre("Bare", "Signal", "Vequor.Signal"));
}

} // namespace
} // namespace test
