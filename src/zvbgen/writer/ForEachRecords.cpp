// What the record file says about For Each subsystems: whether the model can run as several instances, and the loop
// bounds around a block.

#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/systems/ForEach.h"
#include "engine/systems/bdCompInfo.h"
#include "records/RecordWriter.h"
#include "records/ZVBInfo.h"
#include "support/Sizes.h"
#include "vqcg_impl/records/BlockRecords.h"
#include "vqcg_impl/writer/BdWriteInfo.h"

namespace {

/// The texts of vectors that grow one level at a time, innermost For Each subsystem first.
class LoopLevels {
public:
  void add(std::int64_t value) { items_.push_back(std::to_string(value)); }
  void write(vqs::writer::blockDiagram* writer, std::string_view name) const {
    // The count is taken from the items themselves, so it cannot disagree with the text of the
    // vector.
    writer->wrVector(name, vq::count(items_), vqs::writer::bracket(items_));
  }

private:
  std::vector<std::string> items_;
};

/// The For Each subsystems around a block, innermost first.
std::vector<const SubsystemBlock*> enclosingForEachSubsystems(const VQBlock* block) {
  std::vector<const SubsystemBlock*> levels;
  // Each search starts from the subsystem just found and must lead further out, until none is left
  // and null ends the loop.
  for (const SubsystemBlock* ss = VQImplicitIterSSUtil::GetClosestForEachSS(block); ss;
       ss = VQImplicitIterSSUtil::GetClosestForEachSS(ss))
    levels.push_back(ss);
  return levels;
}

int loopBound(const SubsystemBlock* ss) {
  // The iteration count is narrowed to `int`, so it has to fit into one.
  return vq::narrowSize(VQImplicitIterSSUtil::GetNumIters(ss));
}

} // namespace

void VQImplicitIterSSWriter::WriteBdForEachSubsystemFlags(ZVBInfo* info) {
  vqs::writer::blockDiagram* writer = getRecordWriter(info);
  const VQCompBD* cbd = info->cbd;
  const bool supportsInstances = cbd->supportsMultipleExecInstances();
  writer->wrIntegerParam("ModelSupportsMultipleExecInstances", int{supportsInstances});
  // The reason is written only for a model that cannot run as several instances.
  if (!supportsInstances)
    writer->wrStringParam("ModelMultipleExecInstancesNoSupportMsg", cbd->getMultiExecInsNoSupportMsg());
  writer->wrIntegerParam("ModelHasStateInsideForEachSS", int{VQImplicitIterSSUtil::GetHasStateInsideForEachSS(cbd)});
  // This field is left out when there is no parallel For Each subsystem, whereas the state flag
  // above is written as 0 or 1 in either case.
  if (VQImplicitIterSSUtil::GetHasParallelForEachSS(cbd))
    writer->wrIntegerParam("ModelHasParallelForEachSS", 1);
}

// Writes nothing for a block outside all For Each subsystems. A block in a loop of 4 inside a loop
// of 3 gets the bounds 4 and 3, in that order.
void VQImplicitIterSSWriter::WriteModelRefParentForEachSSInfo(ZVBInfo* info, const VQBlock* block) {
  const std::vector<const SubsystemBlock*> levels = enclosingForEachSubsystems(block);
  if (levels.empty())
    return;
  LoopLevels bounds;
  for (const SubsystemBlock* ss : levels)
    bounds.add(loopBound(ss));
  bounds.write(getRecordWriter(info), "ForEachSSLoopBnds");
}

// Like the model reference variant, but with a second vector. Both are filled in the same pass, so
// entry i of each describes the same nesting level, and they must stay equally long.
void VQImplicitIterSSWriter::WriteMassMatrixBlkParentForEachSSInfo(ZVBInfo* info, const VQBlock* block) {
  const std::vector<const SubsystemBlock*> levels = enclosingForEachSubsystems(block);
  if (levels.empty())
    return;
  LoopLevels bounds;
  LoopLevels massMatrixSizes;
  for (const SubsystemBlock* ss : levels) {
    bounds.add(loopBound(ss));
    // The size is kept with the hidden core subsystem, not with the For Each subsystem that
    // encloses the block.
    massMatrixSizes.add(VQImplicitIterSSUtil::GetHiddenCoreSS(ss)->GetSubsystemCompInfo()->getMassMatrixPrSize());
  }
  vqs::writer::blockDiagram* writer = getRecordWriter(info);
  bounds.write(writer, "ForEachSSLoopBnds");
  massMatrixSizes.write(writer, "ForEachSSMassMatrixPrSize");
}
