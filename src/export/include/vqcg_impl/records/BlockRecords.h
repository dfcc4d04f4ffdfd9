// The parts of a block's record that all blocks share: defaults, roll regions, ports and For Each loops.
#pragma once

#include "engine/Fwd.h"

void WriteBlockDefaults(const ZVBInfo* info);
/// Comes before the block's input ports, which leave out roll regions equal to the block's.
void WriteBlockRollRegions(ZVBInfo* info, const VQBlock* block);

void WriteOutputPortDefaults(ZVBInfo* info);
void WriteInputPortDefaults(ZVBInfo* info);
/// A whole "DataOutputPort" record.
void WriteOutputPortInfo(ZVBInfo* info, const VQBlock* block, int port);
/// Fields of a port record that the caller has opened.
void WriteDataInputPortInfo(ZVBInfo* info, const VQBlock* block, int port);
void WriteControlInputPortInfo(ZVBInfo* info, const VQBlock* block, int port);

namespace VQCG {

/// A port's IR type with its dimensions, or the flat type that holds it.
enum class HighOrLowLevelType { High = 0, Low = 1 };

/// -1 when the port has no IR type.
int getBlockInputTypeIdx(const VQBlock* block, int port, HighOrLowLevelType level);
int getBlockOutputTypeIdx(const VQBlock* block, int port, HighOrLowLevelType level);

} // namespace VQCG

class VQImplicitIterSSWriter {
public:
  static void WriteBdForEachSubsystemFlags(ZVBInfo* info);
  /// The iteration counts of the For Each subsystems around a block, innermost first.
  static void WriteModelRefParentForEachSSInfo(ZVBInfo* info, const VQBlock* block);
  static void WriteMassMatrixBlkParentForEachSSInfo(ZVBInfo* info, const VQBlock* block);
};
