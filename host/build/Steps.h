// The steps of a build, in the order in which Build.cpp runs them.
#pragma once

#include "build/Build.h"
#include "support/CompileStats.h"

#include <iosfwd>
#include <string_view>
#include <vector>

namespace host {

/// Times a step for `--stats` while it lives. A step that runs inside another is shown beneath it.
class TimedStep {
public:
  explicit TimedStep(std::string_view name) : name_(name) { collect(/*start=*/true); }
  ~TimedStep() { collect(/*start=*/false); }
  TimedStep(const TimedStep&) = delete;
  TimedStep& operator=(const TimedStep&) = delete;

private:
  void collect(bool start) const { CollectCompileStats("Build", /*root=*/nullptr, name_, start); }

  std::string_view name_;
};

/// The mapping clients and the coder data interfaces.
void createClients(Build& build);
void createCodeGenModel(Build& build);
/// With its type context, name space, interface builder and facades.
void createIRContext(Build& build);
void registerListeners(Build& build);

void fireCompileEvents(Build& build);
/// The addresses of the functions through which a simulation reaches the root outputs.
struct SimulationAccessFunctions {
  std::vector<void*> outputs;
};
/// Only while the feature `SimUsingAccessFcns` is on, which the command line alone can switch.
void resolveSimulationAccessFunctions(Build& build);

void buildParameterTable(Build& build);
void describeParameters(Build& build);
void reuseLibraryCode(Build& build);

/// `ZVBInfo` with its writer, data-reference table and requirements manager.
void createRecordRun(Build& build);
/// With the list of external inputs.
void buildHierarchyMap(Build& build);
void chooseIdentifiers(Build& build);
void nameFiles(Build& build);

void populateCodeGenModel(Build& build);

/// With the run of the system target on it.
void writeReducedRecordFile(Build& build);

/// Population, the self structure, and conversion to types.
void makeVarGroups(Build& build);
/// What the code of state charts logs their variables as.
void tagChartLogging(Build& build);
/// Pads the parameters to the alignments of their variables.
void alignParameters(Build& build);
/// The function that gives the variant parameters chosen at start-up their values.
void buildVariantParameterInit(Build& build);
void nameModuleFunctions(Build& build);
/// The arguments, names and calls of the message services.
void buildMessageCalls(Build& build);
/// What the engine's clean-up of the generated code finds: the variables that no code reads are marked unused.
void cleanUpCode(Build& build);

/// The places of each Opaque block's solver data in the model's records, and its rates.
void fillOpaqueRecords(Build& build);
void makeDataInterfaceRecords(Build& build);
/// The model's parameter objects, then `initializeCodegenInfo`.
void linkHierarchyMap(Build& build);
/// How the generated code holds the model's ports, parameters and data stores, and the methods of its class.
void describeImplementations(Build& build);
void describeSubsystems(Build& build);
/// The types, sizes and padding of the root inputs in the code-generation model.
void layOutRootInputs(Build& build);

void writeRecordFile(Build& build);

void saveDescriptor(Build& build);
void runFinishingSteps(Build& build);
void writeDump(Build& build);
/// The var groups keep their places in the IR context's table; the tables that placed them go.
void freeVarGroupIndexTables(Build& build);
void destroyRecordRun(Build& build);
void tearDownCompile(Build& build);

/// The sections of `--dump`.
void dumpHierarchyMap(const Build& build, std::ostream& out);
void dumpPersistentModel(const Build& build, std::ostream& out);
void dumpVarGroups(const Build& build, std::ostream& out);
void dumpModules(const Build& build, std::ostream& out);
void dumpIR(const Build& build, std::ostream& out);

} // namespace host
