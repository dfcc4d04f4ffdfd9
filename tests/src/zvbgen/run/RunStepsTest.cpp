/*
 * Checks which models code generation refuses and what the separate steps of a run emit. The first
 * test builds models from JSON text and compares the id and arguments of the refusal, an empty id
 * meaning that there was none. The second takes one finished build, calls the steps by hand
 * through a helper, and watches the sections of the model's file packaging repository. Its order
 * matters: the pass with emission suppressed needs the sections still empty.
 */
#include "build/records/RecordRun.h"
#include "cgmodel/packaging/FilePackagingManager.h"
#include "common/Features.h"
#include "support/OutputFiles.h"
#include "support/PlatformFeatures.h"
#include "support/Switch.h"
#include "support/TestBuild.h"
#include "vqcg_impl/run/DoZVBGenHelper.h"

#include <fmt/format.h>

namespace test {
namespace {

/// Internal data of a multi-instance model goes to the multi-instance variant of "Signals"; `dataStores` may map the
/// global data store to the same storage class, whose single-instance variant then holds it.
std::string modelWithSignalsGroup(std::string_view dataStores, bool isMultiInstance) {
  // The arguments fill the two single {} in the order of the text: first multiInstance, which fmt
  // writes as true or false, then the entries of the dataStores list.
  return fmt::format(R"({{
  "name": "m",
  "settings": {{"embeddedTarget": true, "multiInstance": {}}},
  "dictionary": {{"storageClasses": [{{"name": "Signals", "implementations": {{"Any": {{
    "type": "Structured", "headerFile": "$R_sig.h", "definitionFile": "$R_sig.c", "typeNamingRule": "sig_T$M",
    "instanceNamingRule": "sig$M", "placement": "InSelf"}}}}}}]}},
  "codeMapping": {{"defaults": {{"Internal": {{"storageClass": "Signals"}}}}, "dataStores": [{}]}},
  "blocks": [
    {{"name": "u", "type": "Inport"}},
    {{"name": "last", "type": "UnitDelay", "inputs": ["u"], "parameters": {{"InitialCondition": {{"value": 0}}}},
     "dworks": [{{"name": "DSTATE", "state": true}}]}},
    {{"name": "limit", "type": "DataStoreMemory",
     "dworks": [{{"name": "DSM", "type": "double", "width": 1, "globalDataStore": true}}]}},
    {{"name": "read limit", "type": "DataStoreRead", "dataStore": {{"memory": "limit"}}}},
    {{"name": "s", "type": "Sum", "inputs": ["last", "read limit"]}},
    {{"name": "y", "type": "Outport", "inputs": ["s"]}}]}})",
                     isMultiInstance, dataStores);
}

TEST(RunSteps, RefuseACoderGroupWhoseRootDataWouldBeBothASingleAndAMultiInstanceStructure) {
  constexpr std::string_view kStoreInSignals = R"({"block": "limit", "storageClass": "Signals"})";
  // DSTATE reaches Signals through the Internal default and DSM through this mapping, so with
  // multiInstance on, the group would need both variants at once.
  const Refusal both = refusalOf(modelWithSignalsGroup(kStoreInSignals, /*isMultiInstance=*/true));
  EXPECT_EQ(both.id, "ZVB:codeGen:CoderGroupLeadsToSingleAndMultiInstance");
  EXPECT_EQ(both.arguments, std::vector<std::string>{"Signals"});
  // One implementation for all of the group's root data, or an empty structure beside the other, is fine.
  EXPECT_EQ(refusalOf(modelWithSignalsGroup(kStoreInSignals, /*isMultiInstance=*/false)).id, "");
  EXPECT_EQ(refusalOf(modelWithSignalsGroup("", /*isMultiInstance=*/true)).id, "");
}

TEST(RunSteps, SuppressedEmissionStillSavesTheModelForParameterMetricsAndKeepsTheHook) {
  const TestBuild build(example("gain", R"("settings": {"opCountCollection": "ParameterMetricsCollection"})"),
                        Phase::RecordsWritten);
  ZVBInfo& info = build.get<host::RecordRun>().info;
  // A reference, not a copy, so the later checks see what the steps have added in the meantime.
  const std::map<std::string, std::vector<std::string>>& sections =
      VQCG::getFilePackagingManager(build.model()).repository.sections;
  const VQCG::DoZVBGenHelper steps(&info);
  const vq::ScopedSwitch directEmit(VQFEAT_VQCGDirectEmit, 1);
  const vq::ScopedSwitch hook(VQHOOK_SerializeCodeDescriptorOnSeperateThread, 5);

  // One helper serves both passes: it was given the address of `info`, so flipping this flag
  // between calls is what changes the outcome.
  info.suppressEmission = true;
  steps.createModelClassType();
  steps.finalizeCodeDescriptor();
  steps.serializeSharedTypes();
  steps.emitDataTypes();
  steps.emitModelClassDefinition();
  steps.emitSystemHierarchyComments();
  EXPECT_TRUE(sections.empty());
  EXPECT_NE(vq::outputFiles().find("gain.cgmodel.txt"), nullptr);
  EXPECT_EQ(VQHOOK_SerializeCodeDescriptorOnSeperateThread.value(), 5);

  info.suppressEmission = false;
  {
    // The switch goes back when this block ends, which is why the same call below does add the
    // section.
    const vq::ScopedSwitch noSharedTypes(VQFEAT_SharedTypesInIR, 0);
    steps.serializeSharedTypes();
  }
  EXPECT_FALSE(sections.contains("shared types"));
  steps.serializeSharedTypes();
  steps.emitDataTypes();
  steps.emitSystemHierarchyComments();
  EXPECT_TRUE(sections.contains("shared types"));
  EXPECT_TRUE(sections.contains("data types"));
  EXPECT_TRUE(sections.contains("system hierarchy"));
}

} // namespace
} // namespace test
