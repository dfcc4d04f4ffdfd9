// The full record file: one "CompiledModel" record, with the library's records of the model, its tables, and the
// systems with their blocks, in the order in which the templates read them.
#include "build/records/RecordFile.h"

#include "build/Steps.h"
#include "build/records/RecordRun.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQContext.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/functions/zvbArchSpec.h"
#include "support/Diagnostics.h"
#include "support/OutputFiles.h"
#include "vqcg_impl/blocks/OpaqueBlk.h"
#include "vqcg_impl/identifiers/GlobalVariableNames.h"
#include "vqcg_impl/records/BlockRecords.h"
#include "vqcg_impl/records/CanonicalArguments.h"
#include "vqcg_impl/records/CodeVariants.h"
#include "vqcg_impl/records/CommonFields.h"
#include "vqcg_impl/records/ExternalIO.h"
#include "vqcg_impl/systems/SystemRecords.h"
#include "vqcg_impl/writer/DataReferences.h"

#include <ostream>

namespace host {
namespace {

/// The records of the defaults that the later records leave out.
void writeDefaults(ZVBInfo& info) {
  WriteBlockDefaults(&info);
  WriteInputPortDefaults(&info);
  WriteOutputPortDefaults(&info);
  VQCG::WriteCanonicalInputDefaults(&info);
  VQCG::WriteCanonicalOutputDefaults(&info);
  VQCG::WriteCanonicalDWorkDefaults(&info);
  vq::throwIfError(OpaqueBlk::WriteRecDefaults(info.writeInfo));
  WriteSystemDefaults(&info);
}

void writeModelInterface(ZVBInfo& info) {
  WriteExternalInputs(&info);
  WriteExternalOutputs(&info);
  WriteExternalPortGroups(&info);
  WriteStateOwnerToAccessorsMap(&info);
  vq::throwIfError(VqCodeVariantWriter(&info).write());
  VQImplicitIterSSWriter::WriteBdForEachSubsystemFlags(&info);
  VqVarDimsWriter::writeVarDimsBlockDiagramInfo(&info);
}

void writeCompiledModel(ZVBInfo& info) {
  vqs::writer::blockDiagram& writer = *getRecordWriter(&info);
  // This element stays open until wrElementEnd at the bottom, so what the calls in between write
  // becomes part of the one "CompiledModel" record. Templates read the parts in this order, and
  // moving a call moves its records in the file.
  writer.wrElementStart("CompiledModel");
  VQCG::writeCommonCompiledModelFields(&info);
  WriteCommonSolverInfo(&info);
  vq::throwIfError(info.globalVariableNames->writeGlobalScope());
  writeModelInterface(info);
  writeDefaults(info);
  writeModelRecords(info);
  vq::throwIfError(info.cbd->archSpec->WritePropsToZVBFile(writer));

  {
    // The inner braces set how long the hook lives: its constructor installs the context that
    // supplies "Block" records, WriteSystems runs under it, and its destructor takes it away
    // before writeIRTypes, also when WriteSystems throws.
    const BlockRecordHook hook;
    WriteSystems(&info);
  }
  writeIRTypes(info);
  writer.wrElementEnd();
}

} // namespace

BlockRecordHook::BlockRecordHook() {
  VqGrClasses::SetVQContext(makeBlockRecordContext());
}

// A fresh default context goes in here, not the one that was set before the constructor ran. Hooks
// therefore do not nest: the end of an inner one would also end the effect of the outer one.
BlockRecordHook::~BlockRecordHook() {
  VqGrClasses::SetVQContext(std::make_unique<VqGrClasses::VQContext>());
}

void writeRecordFile(Build& build) {
  ZVBInfo& info = build.get<RecordRun>().info;
  vq::outputFiles().write(build.model()->getName() + ".zvb", [&](std::ostream& text) {
    // The writer is opened on the stream that the callback receives and closed before the callback
    // returns, so it does not write to the stream afterwards. createRecordRun must have run, since
    // info belongs to the RecordRun.
    info.writeInfo->openZVBFile(info.bd, text);
    writeCompiledModel(info);
    info.writeInfo->close();
  });
  ZVBGenDataRefTableUtils::vqeFleshOutZVBDataRefTable(info.bd);
}

} // namespace host
