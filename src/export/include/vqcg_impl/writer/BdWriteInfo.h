// The writing context of a record file: it owns the record writer and knows which block is being written.
#pragma once

#include "engine/Fwd.h"
#include "records/RecordWriter.h"
#include "records/ZVBInfo.h"
#include "records/ZVBWriter.h"

class BdWriteInfo : public ZVBWriter {
public:
  /// Replaces the writer of a file that is still open.
  void openZVBFile(const VQRootBD* bd, std::ostream& out);
  void close() { mWriter.reset(); }

  /// Writing with no open file is an internal error.
  vqs::writer::blockDiagram* getWriter() const;
  /// The diagram of the open file.
  const VQRootBD* getRootBD() const { return mRootBD; }
  VQBlock* getCurrentBlock() const { return mCurrentBlock; }
  /// Makes `block` the block being written, starting at its first run-time parameter.
  void startBlock(VQBlock* block) {
    mCurrentBlock = block;
    mRunTimeParamIndex = 0;
  }

  vqs::writer::blockDiagram* getRecordWriter() override { return getWriter(); }
  void writeTypedVectorParam(std::string_view name, const void* data, int width, DTypeId type) override;
  void startParamSettings() override { getWriter()->wrElementStart("ParamSettings"); }
  void endRecord() override { getWriter()->wrElementEnd(); }
  void writeWorkVectorDefines(const std::string& vectorName, const std::vector<WorkVectorDefine>& defines) override;

  VQBlock* mCurrentBlock = nullptr;
  /// The run-time parameter that the current block registers next.
  int mRunTimeParamIndex = 0;
  /// The entry points for blocks' own writers succeed without writing.
  bool mDontWrite = false;
  /// The reduced record file is being written.
  bool mIsPreCodeGenPhase = false;

private:
  const VQRootBD* mRootBD = nullptr;
  std::unique_ptr<vqs::writer::blockDiagram> mWriter;
};

/// The record writer of a run.
inline vqs::writer::blockDiagram* getRecordWriter(const ZVBInfo* info) {
  return info->writeInfo->getWriter();
}

namespace zvb::writer::detail {
void checkWriterAndParamName(const vqs::writer::blockDiagram* wr);
/// The diagram of the block being written; null outside a block.
const VQRootBD* getCurrentBlock(const BdWriteInfo* wrInfo);
} // namespace zvb::writer::detail
