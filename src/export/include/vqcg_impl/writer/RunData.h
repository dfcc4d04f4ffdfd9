// Setting up and tearing down a record-file run, and what the set-up leaves on the blocks.
#pragma once

#include "engine/Fwd.h"
#include "records/ZVBInfo.h"

/// Chooses every identifier of the run. It needs the aggregate parameter table, the global variable names and the
/// model's list of external inputs, and runs once for a `ZVBInfo`.
[[nodiscard]] vqsvDiagnosticImpl* vqeCreateZVBData(ZVBInfo* info);
void vqeDestroyZVBData(ZVBInfo* info);

/// Creating the hashes twice is an internal error; destroying them twice is harmless.
[[nodiscard]] vqsvDiagnosticImpl* vqeCreateZVBBhmHash(ZVBInfo* info);
void vqeDestroyZVBBhmHash(ZVBInfo* info);

/// The block's identifier in the record file; empty for a block that was given none.
const std::string& gcb_ZVBIdentifier(const VQBlock* block);
/// "B_<system>_<block>" in a run that names blocks by their indices, else nothing.
std::optional<std::string> gcb_ZVBIdentifierAccel(const VQBlock* block);
int CStateRecIdx(const VQBlock* block);
