// The work vectors that hold the current sizes of variable-size signals. An index is -1 where there is none.
#pragma once

#include "engine/Fwd.h"

#include <optional>
#include <vector>

class bdCompInfo;

void CreateVarDimsContainer(VQCompBD* cbd);
/// Gives each output that owns variable dimensions its work vector. The queries below need this pass and the next.
[[nodiscard]] vqsvDiagnosticImpl* createDimSizeDWorksForBlockOutputs(VQCompBD* cbd);
/// Makes arguments of the work vectors whose signals enter or leave a reusable function.
void markVarDimsDWorksCrossingSystems(const VQCompBD* cbd);

int GetVarDimsDWorkIdxOfBlockOutput(const VQBlock* block, int port);
int GetVarDimsBlockOutputIdxOfDWork(const VQBlock* block, int dwork);

// The output whose work vector holds the sizes of a variable-size port.
const VQBlock* getOwnerBlockForInput(const VQBlock* block, int port);
const VQBlock* getOwnerBlockForOutput(const VQBlock* block, int port);
int getOwnerPortForInput(const VQBlock* block, int port);
int getOwnerPortForOutput(const VQBlock* block, int port);
/// One for each actual source of the input.
std::vector<const VQBlock*> getOwnerBlockForSubsystem(const VQBlock* subsystem, int port);
std::vector<int> getOwnerPortForSubsystem(const VQBlock* subsystem, int port);

/// Null for a dynamic matrix, which carries its own sizes.
CG::Var* getDWorkVarForBlockInput(const VQBlock* block, int port);
CG::Var* getDWorkVarForBlockOutput(const VQBlock* block, int port);
/// The work vector's index in the diagram's table.
int getDWMapIdxForBlockInput(const VQBlock* block, int port);
int getDWMapIdxForBlockOutput(const VQBlock* block, int port);

// A canonical DWork index is a position among the work vectors that a function takes as arguments.
int getCanDWorkIdxForCanInput(const bdCompInfo* system, int canonicalInput);
int GetVarDimsCanDWorkIdxOfCanOutput(const bdCompInfo* system, int canonicalOutput);
/// In the reusable function that holds the block.
int getCanDWorkIdxForBlockInput(const VQBlock* block, int port);
int getCanDWorkIdxForBlockOutput(const VQBlock* block, int port);
bool isBlockInputDimSizeCanInput(const VQBlock* block, int port);
bool isBlockOutputDimSizeCanInput(const VQBlock* block, int port);
/// In the function of a model-reference target.
int getCanDWorkIdxForRootInPort(const VQBlock* inport);
int getCanDWorkIdxForRootOutPort(const VQBlock* outport);

struct CanonicalIOIndex {
  int index = -1;
  bool isInput = false;
  bool operator==(const CanonicalIOIndex&) const = default;
};
/// The canonical input or output whose sizes a canonical work vector carries.
std::optional<CanonicalIOIndex> getCanIOIdxForCanDWorkIdx(const VQBlock* subsystem, int canDWorkIdx);

bool shouldGenerateVarDimsAsDWorkForRootInport(const VQBlock* inport);
