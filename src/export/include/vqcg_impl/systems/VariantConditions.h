// The variant conditions of blocks and systems as C text, where the empty text means "always", and what IR
// construction asks about subsystems.
#pragma once

#include <string>
#include <vector>

class SubsystemBlock;
class VQBlock;
class VQCompBD;
class bdCompInfo;
class krArray;
class vqGraph;
struct ZVBInfo;

namespace vqs::writer {
class blockDiagram;
}

/// The block's condition within its system.
std::string getVariantCondition(const VQBlock* b);
/// The condition of a subsystem together with that of the system that holds it.
std::string getSystemVariantCondition(const VQBlock* b);
/// The relative condition of each copy of the subsystem's code; none for a null block.
std::vector<std::string> getSystemCopyVariantConditions(const SubsystemBlock* b);
bool isBlockInactive(const VQBlock* b);

/// "<Root>", "<S_Inactive>" or such as "<S12>". A null block is the root.
std::string getSubsystemZVBIdTag(const SubsystemBlock* b);
/// The macro that tells whether the structure of a signal object has any element; empty for one without a name.
std::string GetHasElementField(const krArray* krSigObj, const VQCompBD* cbd);

/// The variant fields of the open "System" record.
void VariantWriteSystems(const ZVBInfo* info, vqs::writer::blockDiagram& writer, const bdCompInfo& system);
/// Enters the root outputs' conditions in `info->variantConditionTexts`, and their positions in `outVarCondIdx`: one
/// entry per output, and a last one for the condition under which any exists. Entries without a condition are kept.
void computeRootOutportVariantCondition(ZVBInfo* info, const vqGraph* rootGraph, std::vector<int>& outVarCondIdx);

namespace ZVBCG {

/// The engine's subsystem types up to `Iterator`, and three more.
enum class SubsystemBlockType {
  None = 0,
  Root = 1,
  Virtual = 2,
  Atomic = 3,
  Enabled = 4,
  Triggered = 5,
  EnabledAndTriggered = 6,
  FunctionCall = 7,
  Action = 8,
  Iterator = 9,
  ChartFunction = 10,
  InlinedChart = 11,
  Resettable = 12
};

bool IsSubsystemBlockImpl(const VQBlock* block);
SubsystemBlockType GetSubsystemBlockTypeImpl(const VQBlock* block);
/// The requirements of a subsystem, with those that it inherits.
std::string GetSubsystemRequirementsImpl(const VQBlock* blk);

} // namespace ZVBCG
