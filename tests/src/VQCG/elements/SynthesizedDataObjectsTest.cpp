#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderDI.h"
#include "engine/blocks/vqPort.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/variables/VarInfo.h"
#include "numeric/Array.h"
#include "numeric/Object.h"
#include "support/TestBuild.h"
#include "vqcg_impl/elements/SynthesizeDataObjects.h"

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
  // A referenced model's ports lie in the system that holds the model; they are its root ports all the same.
  std::string referenced = legacyRootPorts("Shop", "Kept");
  referenced.insert(referenced.find(R"("irContext")"), R"("settings": {"modelReferenceTarget": "Code"}, )");
  const TestBuild target(referenced, Phase::Compiled);
  EXPECT_NE(target.block("y")->getInputPort(0)->getCompSignalObject(), nullptr);

  // An attribute without a value is left out.
  const krArrayPtr info = krGetProperty(input, 0, "CoderInfo");
  EXPECT_EQ(textOf(info.get(), "CustomAttributes", "Volatile"), "1");
  EXPECT_EQ(textOf(info.get(), "CustomAttributes", "Note"), "<none>");
}

// The ports have no mapping of their own, so their storage is that of the objects they were given: each is a variable
// of the class, named after its block.
TEST(SynthesizedDataObjects, GiveRootPortsWithoutAMappingOfTheirOwnTheStorageOfTheirObject) {
  const TestBuild build(legacyRootPorts("Shop", "Kept"), Phase::VarGroupsMade);
  for (const char* port : {"u", "y"}) {
    const ZVB_CORE::CoderDI* storage = GetCoderDIForSignal(build.block(port), 0);
    EXPECT_EQ(storage->filteredStorageClass(), ssZVBStorageType::Custom) << port;
    EXPECT_EQ(storage->getCustomStorageClassName(), "Kept") << port;
  }
  ZVBCG::ZVBContext* context = build.model()->getZVBContext();
  const CG::Var* input = context->getFlattenedVarForRootInport(build.block("u"));
  const CG::Var* output = context->getFlattenedVarForRootOutport(build.block("y"));
  ASSERT_NE(input, nullptr);
  ASSERT_NE(output, nullptr);
  EXPECT_EQ(input->name(), "u");
  EXPECT_EQ(ZVBCG::getVarInfo(input).varType, ZVBCG::ZVB_CG_CUSTOM_ROOT_INPUT_VAR);
  EXPECT_EQ(output->name(), "y");
  EXPECT_EQ(ZVBCG::getVarInfo(output).varType, ZVBCG::ZVB_CG_CUSTOM_ROOT_OUTPUT_VAR);
}

TEST(SynthesizedDataObjects, OfTheBuiltinPackageNameTheClassWithoutItsPrefix) {
  const TestBuild build(legacyRootPorts("VequorBuiltin", "BuiltinExportedGlobal"), Phase::Compiled);
  const krArray* input = build.block("u")->getOutputPort(0)->getCompSignalObject().get();
  ASSERT_NE(input, nullptr);
  EXPECT_TRUE(krIsA(input, "Vequor.Signal"));
  EXPECT_EQ(textOf(input, "CoderInfo", "StorageClass"), "ExportedGlobal");
  EXPECT_EQ(textOf(input, "CoderInfo", "CustomStorageClass"), "");
}

// A group of the model's own that stands for a built-in storage class, as the default of the root inputs.
TEST(SynthesizedDataObjects, OfALegacyGroupOfTheModelNameItsClass) {
  const TestBuild build(R"({"name": "m", "irContext": {"rootPortDataObjects": true},
    "coderGroups": {"groups": [{"name": "ExportedGlobal"}], "defaults": {"GroupRootInputs": "ExportedGlobal"}},
    "blocks": [{"name": "u", "type": "Inport"}, {"name": "y", "type": "Outport", "inputs": ["u"]}]})",
                        Phase::Compiled);
  const krArray* input = build.block("u")->getOutputPort(0)->getCompSignalObject().get();
  ASSERT_NE(input, nullptr);
  EXPECT_TRUE(krIsA(input, "Vequor.Signal"));
  EXPECT_EQ(textOf(input, "CoderInfo", "StorageClass"), "ExportedGlobal");
  // The outputs have no such default.
  EXPECT_EQ(build.block("y")->getInputPort(0)->getCompSignalObject(), nullptr);

  // A group of the model's own that is no storage class gives no object.
  const TestBuild plain(R"({"name": "m", "irContext": {"rootPortDataObjects": true},
    "coderGroups": {"groups": [{"name": "g"}], "defaults": {"GroupRootInputs": "g"}},
    "blocks": [{"name": "u", "type": "Inport"}, {"name": "y", "type": "Outport", "inputs": ["u"]}]})",
                        Phase::Compiled);
  EXPECT_EQ(plain.block("u")->getOutputPort(0)->getCompSignalObject(), nullptr);
  EXPECT_EQ(plain.model()->getCGModel()->getRootInportsDataObject(), nullptr);
}

/// The same model, compiled for simulation alone: without a code-generation model, no legacy default is registered.
std::string forSimulationAlone(std::string model) {
  model.insert(model.find(R"("irContext")"), R"("settings": {"codeGenCompile": false}, )");
  return model;
}

TEST(SynthesizedDataObjects, NeedAPackageThatDefinesASignalClass) {
  const Refusal refusal = refusalOf(legacyRootPorts("Bare", "Kept"), Phase::Compiled);
  EXPECT_EQ(refusal.id, "Vequor:Signals:PortPackageDoesNotDefineSigObj");
  EXPECT_THAT(refusal.arguments, testing::ElementsAre("Bare", "Signal", "Vequor.Signal"));
  // A package that does not exist at all.
  const Refusal missing = refusalOf(forSimulationAlone(legacyRootPorts("Gone", "Kept")), Phase::Compiled);
  EXPECT_EQ(missing.id, "Vequor:Signals:PortInvalidPackage");
  EXPECT_THAT(missing.arguments, testing::ElementsAre("Gone"));
}

TEST(SynthesizedDataObjects, OfACompileForSimulationAloneComeOnlyFromALegacyDefault) {
  const TestBuild legacy(forSimulationAlone(legacyRootPorts("Shop", "Kept")), Phase::Compiled);
  ASSERT_EQ(legacy.model()->getCGModel(), nullptr);
  EXPECT_TRUE(krIsA(legacy.block("u")->getOutputPort(0)->getCompSignalObject().get(), "Shop.Signal"));

  // A storage class of the dictionary is a group of the code-generation model, which this compile has not.
  const TestBuild dictionary(R"({"name": "m", "settings": {"codeGenCompile": false},
    "irContext": {"rootPortDataObjects": true},
    "dictionary": {"storageClasses": [{"name": "Loose", "uuid": "loose",
                                       "implementations": {"Any": {"type": "Unstructured"}}}]},
    "codeMapping": {"defaults": {"Inputs": {"storageClass": "loose"}, "Outputs": {"storageClass": "loose"}}},
    "blocks": [{"name": "u", "type": "Inport"}, {"name": "y", "type": "Outport", "inputs": ["u"]}]})",
                             Phase::Compiled);
  EXPECT_EQ(dictionary.block("u")->getOutputPort(0)->getCompSignalObject(), nullptr);
  EXPECT_EQ(dictionary.block("y")->getInputPort(0)->getCompSignalObject(), nullptr);
}

TEST(SynthesizedDataObjects, LeaveARootPortTheObjectOfItsOwnUnlessItTakesTheModelDefault) {
  std::string model = legacyRootPorts("Shop", "Kept");
  const std::string inport = R"({"name": "u", "type": "Inport"})";
  model.replace(model.find(inport), inport.size(),
                R"({"name": "u", "type": "Inport", "outputs": [{"signalObject": {"class": "Vequor.Signal"}}]})");
  const TestBuild build(model, Phase::Compiled);
  const krArray* input = build.block("u")->getOutputPort(0)->getCompSignalObject().get();
  ASSERT_NE(input, nullptr);
  EXPECT_FALSE(krIsA(input, "Shop.Signal"));
  EXPECT_TRUE(krIsA(build.block("y")->getInputPort(0)->getCompSignalObject().get(), "Shop.Signal"));
}

TEST(SynthesizedDataObjects, GiveParametersAndDataStoresTheObjectOfTheirDefault) {
  std::string model = legacyRootPorts("Shop", "Kept");
  const std::string defaults = R"("Outputs": {"storageClass": "held"})";
  model.replace(model.find(defaults), defaults.size(),
                std::string(defaults) + R"(, "GlobalParameters": {"storageClass": "held"},
                  "SharedLocalDataStores": {"storageClass": "held"}, "GlobalDataStores": {"storageClass": "held"})");
  const TestBuild build(model, Phase::Compiled);
  const VQCG::CGModel& cgModel = *build.model()->getCGModel();
  const krArray* parameters = cgModel.getGlobalParametersDataObject().get();
  ASSERT_NE(parameters, nullptr);
  EXPECT_TRUE(krIsA(parameters, "Shop.Parameter"));
  EXPECT_EQ(textOf(parameters, "CoderInfo", "CustomStorageClass"), "Kept");
  for (const krArrayPtr& store : {cgModel.getSharedDataStoresDataObject(), cgModel.getGlobalDataStoresDataObject()}) {
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(krIsA(store.get(), "Shop.Signal"));
    EXPECT_EQ(textOf(store.get(), "CoderInfo", "CustomStorageClass"), "Kept");
  }
  // A category without a legacy default has none.
  EXPECT_EQ(cgModel.getLocalParametersDataObject(), nullptr);

  // Each category's object is made once.
  VQCG::SynthesizeDataObjectsForDefaultMapping(build.model()).synthesizeObjectForGlobalParameter();
  EXPECT_EQ(cgModel.getGlobalParametersDataObject().get(), parameters);
}

} // namespace
} // namespace test
