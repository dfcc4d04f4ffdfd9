// The "Block" records of the full record file. The library writes the fields; the engine decides which come, in
// which order: identity, roll regions, ports, canonical arguments, the block's own part, work vectors, parameters.
#include "vqcg_impl/records/BlockRecords.h"

#include "build/records/RecordFile.h"
#include "cgmodel/persistent/Elements.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQContext.h"
#include "engine/parameters/vqParam.h"
#include "support/Diagnostics.h"
#include "vqcg_impl/records/CanonicalArguments.h"
#include "vqcg_impl/records/CommonFields.h"
#include "vqcg_impl/records/ParameterValues.h"
#include "vqcg_impl/records/SignalSources.h"
#include "vqcg_impl/writer/BdWriteInfo.h"
#include "vqcg_impl/writer/BlockWriters.h"
#include "vqcg_impl/zvbcg/ZVBCGIndex.h"

namespace host {
namespace {

bool hasRollRegions(const VQBlock* block) {
  switch (block->getBlockType()) {
  case VQ_INPORT_BLOCK:
  case VQ_ENABLE_PORT_BLOCK:
  case VQ_TRIGGER_PORT_BLOCK:
  case VQ_ACTION_PORT_BLOCK:
  case VQ_RESET_PORT_BLOCK: return false;
  default: return true;
  }
}

bool hasMassMatrix(const VQBlock* block) {
  for (int dwork = 0; dwork < block->getCompNumDWork(); ++dwork)
    if (block->getCompDWorkOrigin(dwork) == DWorkOrigin::MassMatrix)
      return true;
  return false;
}

class BlockRecordWriter {
public:
  explicit BlockRecordWriter(ZVBInfo& info) : info_(info), wrInfo_(*info.writeInfo), writer_(*wrInfo_.getWriter()) {}

  void write(VQBlock* block, const CGModelMF0::CompiledBlock* compiled) {
    wrInfo_.startBlock(block);
    writer_.wrElementStart("Block");
    writeIdentity(block);
    // The inputs leave out the roll regions that equal the block's, so the block's come first. A port block has none.
    if (hasRollRegions(block))
      WriteBlockRollRegions(&info_, block);
    writeInputs(block);
    writeOutputs(block);
    if (block->getBlockType() == VQ_SUBSYSTEM_BLOCK) {
      VQCG::WriteCanonicalInputs(&wrInfo_, block, info_.cbd);
      VQCG::WriteCanonicalOutputs(&wrInfo_, block, info_.cbd);
    }
    vq::throwIfError(BlockZVB(block, &wrInfo_));
    // The loops of the For Each subsystems around a Model block or a block with a mass matrix size its data.
    if (block->getBlockType() == VQ_MODELREF_BLOCK)
      VQImplicitIterSSWriter::WriteModelRefParentForEachSSInfo(&info_, block);
    else if (hasMassMatrix(block))
      VQImplicitIterSSWriter::WriteMassMatrixBlkParentForEachSSInfo(&info_, block);
    writeWorkVectors(block);
    writeParameters(block);
    if (compiled)
      WriteParameterAliases(&writer_, *compiled);
    writer_.wrElementEnd();
  }

private:
  void writeIdentity(const VQBlock* block) {
    WriteBlockTypeName(&writer_, block);
    WriteMangledName(&info_, block, "Name");
    writeGrSrc(&info_, block);
    const ZVBCGIndex::ZVBCG_BlockIndex index = ZVBCGIndex::GetZVBBlockIndex(block);
    writer_.wrIntegerVector("BlockIdx", index.systemIdx, index.blockIdx);
    if (block->getCompNumTs() > 0)
      writer_.wrIntegerParam("TID", block->getCompRateIdxForSingleRuntimeRateBlock());
  }

  void writeInputs(const VQBlock* block) {
    const int numData = block->getGrNumDataInputPorts();
    writer_.wrIntegerParam("NumDataInputPorts", numData);
    writer_.wrIntegerParam("NumControlInputPorts", block->getGrNumInputPorts() - numData);
    for (int port = 0; port < block->getGrNumInputPorts(); ++port) {
      const bool isData = port < numData;
      writer_.wrElementStart(isData ? "DataInputPort" : "ControlInputPort");
      VQCG::WriteInputPortSignalSrc(&wrInfo_, block, port);
      // The kind and rates of a control input are those of a subsystem's control port block; another block's
      // control input, such as a reset port that stands for a parameter, has the fields of a data input.
      if (isData || block->getBlockType() != VQ_SUBSYSTEM_BLOCK)
        WriteDataInputPortInfo(&info_, block, port);
      else
        WriteControlInputPortInfo(&info_, block, port);
      writer_.wrElementEnd();
    }
  }

  void writeOutputs(const VQBlock* block) {
    writer_.wrIntegerParam("NumDataOutputPorts", block->getGrNumDataOutputPorts());
    for (int port = 0; port < block->getGrNumDataOutputPorts(); ++port)
      WriteOutputPortInfo(&info_, block, port);
  }

  /// Each work vector names its record among the model's "DWorks".
  void writeWorkVectors(const VQBlock* block) {
    writer_.wrIntegerParam("NumDWork", block->getCompNumDWork());
    for (int dwork = 0; dwork < block->getCompNumDWork(); ++dwork) {
      writer_.wrElementStart("DWork");
      writer_.wrIntegerParam("BlockDWorkIdx", dwork);
      writer_.wrStringParam("Name", block->getCompDWork(dwork).name);
      writer_.wrIntegerParam("DWorkIdx", block->getCompDWorkRecordIndex(dwork));
      writer_.wrElementEnd();
    }
  }

  void writeParameters(VQBlock* block) {
    writer_.wrIntegerParam("NumParameters", block->getCompNumRTPs());
    for (int index = 0; index < block->getCompNumRTPs(); ++index) {
      const vqParam* parameter = block->getCompRTP(index);
      if (!parameter)
        continue;
      writer_.wrElementStart("Parameter");
      writer_.wrStringParam("Name", gsp_name(parameter));
      WriteZVBParameterValue(&info_, parameter, /*alwaysWrite=*/true);
      vq::throwIfError(BdWriteAST(&wrInfo_, parameter));
      writer_.wrElementEnd();
    }
  }

  ZVBInfo& info_;
  BdWriteInfo& wrInfo_;
  vqs::writer::blockDiagram& writer_;
};

/// The engine's hooks: the "System" records get their blocks through it, the templates the K-B-Functions' names.
class BlockRecordContext final : public VqGrClasses::VQContext {
public:
  /// None for a block that names no function.
  const char* ctxKBFunctionBlockGetFcnName(const VQBlock* block) override {
    const std::string& function = block->getKBFunctionName();
    return function.empty() ? nullptr : function.c_str();
  }

  void ctx_WriteBlocksForSystem(ZVBInfo* info, const CGModelMF0::CompiledSystem& system, const bdCompInfo*,
                                const std::vector<const VQBlock*>& blocks) override {
    BlockRecordWriter writer(*info);
    const auto& compiled = system.getCompiledBlocks();
    for (std::size_t position = 0; position < blocks.size(); ++position)
      writer.write(const_cast<VQBlock*>(blocks[position]),
                   position < compiled.size() ? compiled[position].get() : nullptr);
  }
};

} // namespace

std::unique_ptr<VqGrClasses::VQContext> makeBlockRecordContext() {
  return std::make_unique<BlockRecordContext>();
}

} // namespace host
