/*
 * Builds small models from JSON text and checks which memory section fields come out for a
 * subsystem or for the model's defaults, or with which id and arguments the build refuses them.
 * The subsystem tests and the mapping test share one model template, and `patched` swaps in other
 * values for its top-level keys. Accepted models are read back through their records, refused ones
 * through `refusalOf`. The last test uses a smaller model of its own, without dictionary or
 * mapping, so that the settings alone name the section.
 */
#include "support/TestBuild.h"

#include <fmt/format.h>

namespace test {
namespace {

/// A function subsystem whose two function sections come from the dictionary; `listed` are the packages that the
/// model can take sections from.
std::string sectionsModel(std::string_view initTerm, std::string_view listed) {
  // The arguments follow the order of the placeholders, not of the parameters: `listed` fills the
  // package outputs and `initTerm` the subsystem's field further down. `listed` lands inside a
  // JSON array and must bring its own quotes and commas, as in "Pkg", "Other", while `initTerm`
  // gets its quotes from the template. Doubled braces come out as single JSON braces.
  return fmt::format(R"({{"name": "m",
    "settings": {{"embeddedTarget": true, "memorySectionPackage": "P"}},
    "storagePackages": {{"P": {{"memorySections": [{{"name": "MemA"}}, {{"name": "MemB"}}]}}}},
    "dictionary": {{"memorySections": [{{"name": "MemA", "isLegacy": true, "package": "Pkg", "className": "MemA"}},
                                       {{"name": "MemB", "isLegacy": true, "package": "Other", "className": "MemB"}}]}},
    "codeMapping": {{"defaults": {{}}}},
    "environment": {{"functions": {{
      "coder.internal.CoderDataStaticAPI.getCurrentNonBuiltinPackages": [{{"outputs": [[{}]]}}]}}}},
    "blocks": [{{"name": "u", "type": "Inport"}},
      {{"name": "s", "type": "SubSystem", "code": "function", "inputs": ["u"],
       "memSecFuncInitTerm": "{}", "memSecFuncExecute": "MemA", "blocks": [
        {{"name": "in", "type": "Inport"}}, {{"name": "k", "type": "Gain", "inputs": ["in"]}},
        {{"name": "out", "type": "Outport", "inputs": ["k"]}}]}},
      {{"name": "y", "type": "Outport", "inputs": ["s"]}}]}})",
                     listed, initTerm);
}

TEST(SystemMemorySections, NameTheirPackageWhenTheModelListsItByName) {
  TestBuild build(sectionsModel("Inherit from model", R"("Pkg", "Other")"));
  const Record& system = build.records().find("System", "Name", "<Root>/s");
  // An inherited section leaves no field behind. The package below therefore comes from the
  // execute section alone: the dictionary puts "MemA" in "Pkg".
  EXPECT_FALSE(system.has("MemSecFuncInitTerm"));
  EXPECT_EQ(system["MemSecFuncExecute"], "MemA");
  EXPECT_EQ(system["SubsystemMemSecPkg"], "Pkg");
  // This subsystem is not standalone and names no data sections, so no data field is written.
  EXPECT_FALSE(system.has("MemSecDataConstants"));

  // "Default" belongs to no package: it is written unchecked and leaves the package to the other field.
  TestBuild withDefault(sectionsModel("Default", R"("Pkg", "Other")"));
  const Record& defaulted = withDefault.records().find("System", "Name", "<Root>/s");
  EXPECT_EQ(defaulted["MemSecFuncInitTerm"], "Default");
  EXPECT_EQ(defaulted["SubsystemMemSecPkg"], "Pkg");

  // A standalone subsystem also places its data.
  TestBuild standalone(patched(sectionsModel("Inherit from model", R"("Pkg", "Other")"),
                               R"("blocks": [{"name": "u", "type": "Inport"},
      {"name": "s", "type": "SubSystem", "code": "function", "inputs": ["u"], "standalone": true,
       "memSecFuncExecute": "MemA", "memSecDataConstants": "MemA", "memSecDataInternal": "MemA",
       "memSecDataParameters": "MemA", "blocks": [
        {"name": "in", "type": "Inport"}, {"name": "k", "type": "Gain", "inputs": ["in"]},
        {"name": "out", "type": "Outport", "inputs": ["k"]}]},
      {"name": "y", "type": "Outport", "inputs": ["s"]}])"));
  // Unlike the first model, this one sets both `standalone` and the three data sections, and all
  // of them name "MemA" from the same package as the execute section.
  const Record& data = standalone.records().find("System", "Name", "<Root>/s");
  for (const std::string_view field : {"MemSecDataConstants", "MemSecDataInternal", "MemSecDataParameters"})
    EXPECT_EQ(data[field], "MemA") << field;
}

TEST(SystemMemorySections, AreRefusedFromAPackageThatTheModelDoesNotListOrFromTwoPackages) {
  // "Pkg" is only a part of the name of the listed package.
  const Refusal unlisted = refusalOf(sectionsModel("Inherit from model", R"("MyPkg")"));
  EXPECT_EQ(unlisted.id, "tavrencat:mapping:InconsistentMemorySectionPackage");
  // The arguments are the subsystem, the model, the section, the package that the dictionary gives
  // for it, and last the packages that the model lists.
  EXPECT_THAT(unlisted.arguments, testing::ElementsAre("m/s", "m", "MemA", "Pkg", "MyPkg"));

  // Both packages are listed here, so the listing check passes. What is refused is the mix: "MemB"
  // for the init and terminate functions is from "Other", "MemA" for the execution from "Pkg".
  const Refusal twoPackages = refusalOf(sectionsModel("MemB", R"("Pkg", "Other")"));
  EXPECT_EQ(twoPackages.id, "tavrencat:mapping:SubsystemMemorySectionInMultiplePackages");
  // The model comes before the subsystem here, the reverse of the refusal above. The package of
  // the execute section is named first, though the init and terminate section is the one that
  // differs from the other tests.
  EXPECT_THAT(twoPackages.arguments, testing::ElementsAre("m", "m/s", "Pkg", "Other"));
}

TEST(SystemMemorySections, AreRefusedWhenNoPackageDefinesThemOrTheirPackageIsNotTheModelsOrTheMappingsOwn) {
  // "Nowhere" is no section of the dictionary; "MemC" is one of "Pkg", but the model's package "P" lists it not.
  const Refusal unknown = refusalOf(sectionsModel("Nowhere", R"("Pkg")"));
  // With no dictionary entry there is no package to report, so the arguments stop at the section
  // and the subsystem.
  EXPECT_EQ(unknown.id, "Vequor:Engine:NoMemSecPackageForSystem");
  EXPECT_THAT(unknown.arguments, testing::ElementsAre("Nowhere", "m/s"));

  // Both sections are now in "Pkg", which rules out a refusal for two packages or for an unlisted
  // one. Package "P" still holds just "MemA" and "MemB", so the lookup of "MemC" there is what
  // fails.
  const std::string_view kThirdSection = R"("dictionary": {"memorySections": [
      {"name": "MemA", "isLegacy": true, "package": "Pkg", "className": "MemA"},
      {"name": "MemC", "isLegacy": true, "package": "Pkg", "className": "MemC"}]})";
  const Refusal unlisted = refusalOf(patched(sectionsModel("MemC", R"("Pkg")"), kThirdSection));
  EXPECT_EQ(unlisted.id, "Vequor:Engine:InvalidMemSecForSystem");
  // The second argument is the record field that the section was meant for, which tells the init
  // and terminate section from the execute section.
  EXPECT_THAT(unlisted.arguments, testing::ElementsAre("MemC", "MemSecFuncInitTerm", "m/s", "Pkg"));

  // The mapping gives the model's execution functions a section of another package than the subsystem's.
  const Refusal mismatch =
      refusalOf(patched(sectionsModel("Inherit from model", R"("Pkg", "Other")"),
                        R"("codeMapping": {"defaults": {"ExecutionFunctions": {"memorySection": "MemB"}}})"));
  // The subsystem's "MemA" is from "Pkg" and the mapping's "MemB" from "Other". Both packages are
  // listed, so neither section is refused by itself; they are refused because they disagree. The
  // subsystem's package is reported first, then the mapping's.
  EXPECT_EQ(mismatch.id, "tavrencat:mapping:SubsystemMemSecPkgMisMatch");
  EXPECT_THAT(mismatch.arguments, testing::ElementsAre("m", "m/s", "Pkg", "Other"));
}

TEST(SystemMemorySections, AreCheckedAgainstNoPackageWhenTheEnvironmentListsNone) {
  // Without the environment there is no answer to the question which packages are current. The
  // refusal is the same as for an unlisted package, with "--- None ---" standing where the listed
  // packages would be.
  const Refusal refusal = refusalOf(patched(sectionsModel("Inherit from model", R"("Pkg")"), R"("environment": null)"));
  EXPECT_EQ(refusal.id, "tavrencat:mapping:InconsistentMemorySectionPackage");
  EXPECT_THAT(refusal.arguments, testing::ElementsAre("m/s", "m", "MemA", "Pkg", "--- None ---"));
}

TEST(ModelMemorySections, ComeFromTheMappingOfTheDefaults) {
  // A dictionary section is written as a record of its statements, a legacy one by its class, an unmapped one as
  // "Default".
  TestBuild build(patched(sectionsModel("Inherit from model", R"("Pkg")"), R"(
    "dictionary": {"memorySections": [
      {"name": "MemA", "isLegacy": true, "package": "Pkg", "className": "MemA"},
      {"name": "Fast", "package": "Pkg", "preStatement": "#pragma begin", "postStatement": "#pragma end",
       "comment": "fast code", "statementsSurround": "EachVariable"},
      {"name": "Slow", "preStatement": "#pragma data"}]},
    "codeMapping": {"defaults": {"ExecutionFunctions": {"memorySection": "Fast"},
                                 "InitTermFunctions": {"memorySection": "MemA"},
                                 "Inputs": {"memorySection": "Slow"}, "Parameters": {"memorySection": "MemA"}}})"));
  const Record& defaults = build.records().child("SystemDefaults");
  EXPECT_EQ(defaults["MemSecFuncInitTerm"], "MemA");
  // The mapping has no entry for shared utilities or for outputs, so both fall back to "Default"
  // instead of being left out.
  EXPECT_EQ(defaults["MemSecFuncSharedUtil"], "Default");
  EXPECT_EQ(defaults["MemSecDataParameters"], "MemA");
  EXPECT_EQ(defaults["MemSecDataOutputs"], "Default");

  // "Fast" is not a legacy section, so its field is a nested record and not a plain value; it has
  // to be read with `child`.
  const Record& execute = defaults.child("MemSecFuncExecute");
  const std::vector<std::pair<std::string, std::string>> functionFields = {{"PrePragma", R"("#pragma begin")"},
                                                                           {"PostPragma", R"("#pragma end")"},
                                                                           {"Comment", R"("fast code")"},
                                                                           {"PragmaPerVar", "1"},
                                                                           {"IsConst", "0"},
                                                                           {"IsVolatile", "0"},
                                                                           {"Qualifier", R"("")"}};
  EXPECT_EQ(execute.fields, functionFields);

  const Record& inputs = defaults.child("MemSecDataInputs");
  const std::vector<std::pair<std::string, std::string>> dataFields = {{"PreStatement", R"("#pragma data")"},
                                                                       {"PostStatement", R"("")"},
                                                                       {"Comment", R"("")"},
                                                                       {"PragmaPerVar", "0"},
                                                                       {"PrePragma", R"("#pragma data")"},
                                                                       {"PostPragma", R"("")"},
                                                                       {"IsConst", "0"},
                                                                       {"IsVolatile", "0"},
                                                                       {"Qualifier", R"("")"}};
  EXPECT_EQ(inputs.fields, dataFields);
}

TEST(ModelMemorySections, OfAPackageMustBeItsSectionsUnlessTheMappingDecides) {
  const std::string_view kGain =
      R"("blocks": [{"name": "u", "type": "Inport"}, {"name": "y", "type": "Outport", "inputs": ["u"]}])";
  // The model has no code mapping, so the execute section comes from the settings. Its package "P"
  // defines one section, "MemA", and any other name is unknown to it.
  const auto model = [&](std::string_view package, std::string_view execute) {
    return fmt::format(R"({{"name": "m", "settings": {{"embeddedTarget": true, "memorySectionPackage": "{}",
      "memSecFuncExecute": "{}"}}, "storagePackages": {{"P": {{"memorySections": [{{"name": "MemA"}}]}}}}, {}}})",
                       package, execute, kGain);
  };
  EXPECT_EQ(TestBuild(model("P", "MemA")).records().child("SystemDefaults")["MemSecFuncExecute"], "MemA");
  // The package "--- None ---" takes "Default" unchecked, an empty package writes "Default" whatever the setting.
  EXPECT_EQ(TestBuild(model("--- None ---", "Default")).records().child("SystemDefaults")["MemSecFuncExecute"],
            "Default");
  // No package defines "Elsewhere", yet with an empty package it is replaced without a refusal.
  // The same name under "--- None ---" is refused further down, so the two ways of having no
  // package must not be treated alike.
  EXPECT_EQ(TestBuild(model("", "Elsewhere")).records().child("SystemDefaults")["MemSecFuncExecute"], "Default");

  const Refusal unlisted = refusalOf(model("P", "Elsewhere"));
  EXPECT_EQ(unlisted.id, "Vequor:Engine:InvalidMemSecForSystemDefaults");
  EXPECT_THAT(unlisted.arguments, testing::ElementsAre("Elsewhere", "MemSecFuncExecute", "m", "P"));
  // Under "--- None ---" the name "Default" passes but "Elsewhere" does not, and the refusal
  // reports "--- None ---" in the place of the package.
  const Refusal unpackaged = refusalOf(model("--- None ---", "Elsewhere"));
  EXPECT_EQ(unpackaged.id, "Vequor:Engine:InvalidMemSecForSystemDefaults");
  EXPECT_THAT(unpackaged.arguments, testing::ElementsAre("Elsewhere", "MemSecFuncExecute", "m", "--- None ---"));
}

} // namespace
} // namespace test
