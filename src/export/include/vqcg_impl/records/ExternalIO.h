// The records of the model's root inputs, outputs and port groups.
#pragma once

#include "engine/Fwd.h"

void WriteExternalInputs(ZVBInfo* info);
void WriteExternalOutputs(ZVBInfo* info);
/// Both records with nothing but the index of each port, for the reduced record file.
void WriteMinimalExternalIO(ZVBInfo* zvbInfo);
void WriteExternalPortGroups(ZVBInfo* info);
void WriteStateOwnerToAccessorsMap(ZVBInfo* info);

/// Whether a root output must be reachable as global data.
bool ExtOutRequiresGlobalAccess(const VQRootBD* bd, const VQBlock* outport);

/// How a referenced model computes the sizes of its variable-size signals.
class VqVarDimsWriter {
public:
  static void writeVarDimsBlockDiagramInfo(ZVBInfo* info);
  static void writeVarDimsOutputSetDimsRules(ZVBInfo* info, int outputIndex);
};
