// The tasks of the generated code: their list, the calls between them, and the names of their functions.
#pragma once

#include "ir_context/modules/TaskInfo.h"

#include <string>
#include <string_view>
#include <vector>

class VQBlock;
class VQCompBD;

namespace ZVBCG {
class ZVBContext;
}

namespace VQCG {

struct TaskInfoSummary {
  /// The position in `tasks` of the one that runs at the rate of the subsystem's trigger; 0 when none does.
  int triggerTaskPosition = 0;
  /// The number of distinct task indices.
  int numTasks = 0;
  int numRootRatesWithChildTriggered = 0;
  int numRootRates = 0;
  /// Output and update are made per task.
  bool multiTaskFlag = false;
  /// The functions carry their task identifiers in their names.
  bool multiTaskFcnFlag = false;
  int numRates = 0;
  std::vector<TaskInfo> tasks;
};

/// The tasks of a subsystem, or of the model for a null one.
TaskInfoSummary generateTaskInfo(const VQCompBD* cbd, const VQBlock* subsystem);

/// The model runs inside a simulation, with a task for each rate.
bool needsSampleHitGuardInTask0(const VQCompBD* cbd);
/// Makes the output and update functions of task 0 run only when that task has a sample hit.
void addSampleHitGuardToTask0(const VQCompBD* cbd, ZVBCG::ZVBContext& context);
/// Lets task 0 call each of the other tasks when that one has a sample hit.
void addPeriodicTaskCallsToTask0(const VQCompBD* cbd, ZVBCG::ZVBContext& context);

/// Gives the functions of every module their final names. The global identifiers must have been chosen.
void updateModuleFunctionNames(const VQCompBD* cbd, ZVBCG::ZVBContext& context);

/// Widens each byte to one character. With `check`, a byte that is not ASCII throws `std::invalid_argument`.
std::u16string asciiToU16String(std::string_view text, bool check);

} // namespace VQCG
