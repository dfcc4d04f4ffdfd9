#include "build/Build.h"

#include "build/Steps.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "support/OutputFiles.h"

#include <sstream>

namespace host {
namespace {

struct BuildStep {
  Phase phase;
  std::string_view name;
  void (*run)(Build&);
  /// A compile for simulation alone skips it.
  bool generatesCode = true;
};

// Identifiers and file names come before the persistent model and the var groups, which both read them.
constexpr BuildStep kBuildSteps[] = {
    {Phase::Prepared, "Create clients", createClients, /*generatesCode=*/false},
    {Phase::Prepared, "Create code-generation model", createCodeGenModel, /*generatesCode=*/false},
    {Phase::Prepared, "Create IR context", createIRContext, /*generatesCode=*/false},
    {Phase::Prepared, "Register listeners", registerListeners, /*generatesCode=*/false},

    {Phase::Compiled, "Compile", fireCompileEvents, /*generatesCode=*/false},
    {Phase::Compiled, "Resolve simulation access functions", resolveSimulationAccessFunctions, /*generatesCode=*/false},

    {Phase::ParametersCollected, "Build parameter table", buildParameterTable},
    {Phase::ParametersCollected, "Reuse library code", reuseLibraryCode},

    {Phase::Named, "Create record run", createRecordRun},
    {Phase::Named, "Build hierarchy map", buildHierarchyMap},
    {Phase::Named, "Choose identifiers", chooseIdentifiers},
    {Phase::Named, "Name files", nameFiles},
    // The owners of parameters in further instances of reused functions are found through the first instance's
    // virtual subsystems, which naming the identifiers records.
    {Phase::Named, "Describe parameters", describeParameters},

    {Phase::Populated, "Populate code-generation model", populateCodeGenModel},

    {Phase::ReducedRecordsWritten, "Write reduced record file", writeReducedRecordFile},

    {Phase::VarGroupsMade, "Make var groups", makeVarGroups},
    {Phase::VarGroupsMade, "Tag chart logging", tagChartLogging},
    {Phase::VarGroupsMade, "Align parameters", alignParameters},
    {Phase::VarGroupsMade, "Build variant parameter initialisation", buildVariantParameterInit},
    {Phase::VarGroupsMade, "Name module functions", nameModuleFunctions},
    {Phase::VarGroupsMade, "Build message calls", buildMessageCalls},
    {Phase::VarGroupsMade, "Clean up code", cleanUpCode},

    {Phase::Described, "Fill opaque records", fillOpaqueRecords},
    {Phase::Described, "Make data interface records", makeDataInterfaceRecords},
    // The ports of the hierarchy map find their data in the model's records, those of the root ports included, which
    // describing the implementations fills. The map gives the subsystems their parameters, which the subsystem
    // interfaces then describe.
    {Phase::Described, "Describe implementations", describeImplementations},
    {Phase::Described, "Link hierarchy map", linkHierarchyMap},
    {Phase::Described, "Describe subsystems", describeSubsystems},
    {Phase::Described, "Lay out root inputs", layOutRootInputs},

    {Phase::RecordsWritten, "Write record file", writeRecordFile},

    // The finishing steps complete the descriptor, so it is saved after them.
    {Phase::Finished, "Run finishing steps", runFinishingSteps},
    {Phase::Finished, "Save code descriptor", saveDescriptor},
    {Phase::Finished, "Write dump", writeDump},
    {Phase::Finished, "Free var-group index tables", freeVarGroupIndexTables},
    {Phase::Finished, "Destroy record run", destroyRecordRun},
    {Phase::Finished, "Tear down compile", tearDownCompile, /*generatesCode=*/false},
};

} // namespace

Build::Build(BuildOptions options) : options_(std::move(options)) {
  vq::outputFiles().setFolder(options_.outputFolder);
}

Build::~Build() {
  while (!objects_.empty())
    objects_.pop_back();
}

VQCompBD* Build::compiled() const {
  return model()->getCompBd();
}

void Build::load(std::string_view modelText) {
  const TimedStep timed("Load");
  file_ = std::make_unique<ModelFile>(modelText, options_.switches);
}

void Build::runThrough(Phase phase) {
  while (nextStep_ < std::size(kBuildSteps) && kBuildSteps[nextStep_].phase <= phase) {
    const BuildStep& step = kBuildSteps[nextStep_++];
    if (step.generatesCode && !compiled()->isCompiledForCodeGen())
      continue;
    const TimedStep timed(step.name);
    step.run(*this);
  }
}

void writeDump(Build& build) {
  if (!build.options().writeDump)
    return;

  constexpr std::pair<std::string_view, void (*)(const Build&, std::ostream&)> kDumpSections[] = {
      {"Hierarchy map", dumpHierarchyMap},
      {"Persistent model", dumpPersistentModel},
      {"Var groups", dumpVarGroups},
      {"Modules", dumpModules},
      {"IR", dumpIR},
  };
  std::ostringstream out;
  for (const auto& [title, dump] : kDumpSections) {
    out << "== " << title << " ==\n";
    dump(build, out);
    out << '\n';
  }
  vq::outputFiles().write(build.model()->getName() + ".dump.txt", std::move(out).str());
}

} // namespace host
