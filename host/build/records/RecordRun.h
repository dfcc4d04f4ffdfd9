// The engine's side of a record-file run.
#pragma once

#include "records/ZVBInfo.h"
#include "vqcg_impl/writer/BdWriteInfo.h"

namespace host {

class Build;

/// The model points to its `ZVBInfo` for as long as this object lives.
struct RecordRun {
  explicit RecordRun(const Build& build);
  ~RecordRun();

  BdWriteInfo writeInfo;
  ZVBInfo info;
};

/// Lets the block write the "record" that the model file gives it.
void installOwnRecordWriter(VQBlock& block);

} // namespace host
