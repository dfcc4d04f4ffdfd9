// The reduced record file, which the system target file reads before code generation, and the run of that file
// through the template server.

#include "vqcg_impl/pgt/PGTContext.h"

#include "cgmodel/CGModel.h"
#include "cgmodel/persistent/Elements.h"
#include "clients/templates/PGTServer.h"
#include "common/Features.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/families/BFunction.h"
#include "engine/diagram/VQContext.h"
#include "engine/diagram/VQRootBD.h"
#include "records/RecordWriter.h"
#include "records/ZVBInfo.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/Strings.h"
#include "support/messages/Messages.h"
#include "vqcg_impl/population/Population.h"
#include "vqcg_impl/records/BlockRecords.h"
#include "vqcg_impl/records/CommonFields.h"
#include "vqcg_impl/records/ExternalIO.h"
#include "vqcg_impl/records/ParameterValues.h"
#include "vqcg_impl/systems/SystemRecords.h"
#include "vqcg_impl/writer/BdWriteInfo.h"
#include "vqcg_impl/writer/BlockWriters.h"
#include "vqcg_impl/zvbcg/ZVBCGIndex.h"
#include "vqcg_impl/zvbcg/ZVBCGTest.h"
#include "zvbgen/records/PortBlocks.h"

#include <climits>
#include <sstream>
#include <unordered_map>

namespace VQCG {
namespace {

// Only recorded in the context by executeSystemTarget; the file that the server is told to run
// there is the system target file.
constexpr std::string_view kCodeGenEntryFile = "vqcgentry.pgt";

/// The fields that give the templates the ids of the built-in types that the model's type table holds.
const std::unordered_map<std::string_view, std::string_view>& builtInTypeFields() {
  // Built on the first call, so nothing depends on the order of static initialization. The views
  // point to string literals, which outlive the map.
  static const std::unordered_map<std::string_view, std::string_view> fields = {
      {"double", "tBS_DOUBLE"},
      {"single", "tBS_SINGLE"},
      {"int8", "tBS_INT8"},
      {"uint8", "tBS_UINT8"},
      {"int16", "tBS_INT16"},
      {"uint16", "tBS_UINT16"},
      {"int32", "tBS_INT32"},
      {"uint32", "tBS_UINT32"},
      {"boolean", "tBS_BOOLEAN"},
      {"half", "tBS_HALF"},
      {"fcn_call", "tBS_FCN_CALL"},
      {"pointer", "tBS_POINTER"},
      {"timer_uint32_pair", "tBS_TIMER_UINT32_PAIR"},
  };
  return fields;
}

/// The ids of the C types that the model's table does not hold, in the order in which the templates read them.
constexpr std::pair<std::string_view, std::int32_t> kFixedTypeIds[] = {
    {"tBS_LONG", INT32_MIN},           {"tBS_ULONG", INT32_MIN + 3}, {"tBS_LONG_LONG", INT32_MIN + 4},
    {"tBS_ULONG_LONG", INT32_MIN + 5}, {"tBS_VOID", INT32_MIN + 1},  {"tBS_SIZET", INT32_MIN + 2},
    {"tBS_UINTEGER", INT32_MIN + 6},
};
// Cannot be mistaken for a real id: ids from the type table are positions counted from 0, and the
// fixed ids above run from INT32_MIN to INT32_MIN + 6.
constexpr std::int32_t kInvalidDataTypeId = -10;

/// Whether the block's template function is written against version 3 of the block interface.
bool usesInterfaceV3(const ZVBInfo* info, const VQBlock* block, const PGTBlockFcns* blockFcns) {
  // Tested before blockFcns is looked at, so a null blockFcns is acceptable when this flag is set.
  if (info->allBlocksUsePGTV3)
    return true;
  // If execution goes on after a failed check, the block counts as not written against version 3.
  if (!VQ_VERIFY_MSG(blockFcns != nullptr, "nullptr != aPGTBlockFcns"))
    return false;
  // The key of the lookup depends on the block: the two kinds of function block are looked up by
  // the function they run, other blocks by their type name.
  switch (block->getBlockType()) {
  case VQ_B_FUNCTION_BLOCK: return blockFcns->getCBfcnUsesPGTV3(BFcnGetFcnName(block));
  case VQ_KESTRUM_B_FUNCTION_BLOCK: {
    // The engine names the function that the block runs; without its answer the name is empty.
    const char* function = VqGrClasses::GetVQContext()->ctxKBFunctionBlockGetFcnName(block);
    return blockFcns->getKBfcnUsesPGTV3(function ? function : "");
  }
  default: return blockFcns->getBuiltInUsesPGTV3(block->getBlockTypeName());
  }
}

// Writes one reduced record, from the opening of CompiledModel to its end. It owns none of the
// objects it points to, so it must not outlive them; generateZVBFileAsString uses it as a
// temporary.
class ReducedRecordWriter {
public:
  ReducedRecordWriter(const ZVBInfo* info, CGModel* model, CGModelMF0::PGTContext* context,
                      const PGTBlockFcns* blockFcns, const PGTContext& owner)
      : info_(const_cast<ZVBInfo*>(info)), model_(model), context_(context), blockFcns_(blockFcns), owner_(owner),
        writer_(getRecordWriter(info)) {}

  // Each helper adds its fields to the element that is open at that moment, so all calls must stay
  // between the start and the end of CompiledModel. If one of them throws, the end is not written,
  // and generateZVBFileAsString does not store the partial text.
  void write() const {
    writer_->wrElementStart("CompiledModel");
    writeCommonCompiledModelFields(info_);
    WriteMinimalExternalIO(info_);
    WriteCommonSolverInfo(info_);
    owner_.writeSubsystemFields(model_, writer_);
    WriteBlockDefaults(info_);
    writeNumSystems(info_);
    writeDataTypeIds();
    writeBlockHierarchyMap();
    writeSystems();
    writer_->wrElementEnd();
  }

private:
  void writeDataTypeIds() const {
    for (const auto& [field, id] : kFixedTypeIds)
      writer_->wrIntegerParam(field, id);
    const auto& fields = builtInTypeFields();
    const auto& types = model_->getDataTypes()->getDTypes();
    // The id of a type is its position in the table: if "int8" stands at position 2, tBS_INT8 is
    // written as 2. A table type with no entry in the map is skipped, and a built-in type that the
    // table lacks gets no field.
    for (int i = 0; i < vq::count(types); ++i)
      if (const auto field = fields.find(vq::toUtf8(types[i]->getDTName())); field != fields.end())
        writer_->wrIntegerParam(field->second, i);
    writer_->wrIntegerParam("tBS_INVALID_DATA_TYPE_ID", kInvalidDataTypeId);
  }

  void writeBlockHierarchyMap() const {
    // Goes through the graphical systems, whereas writeSystems goes through the compiled ones. The
    // entries hold names and no index, so a position in this map must not be used as a SystemIdx.
    writer_->wrElement("BlockHierarchyMap", [&] {
      for (const auto& system : model_->getCompiledModel()->getGraphicalSystems())
        writer_->wrElement("Subsystem", [&] {
          writer_->wrStringParam("Name", system->getName());
          for (const auto& block : system->getBlocks())
            writer_->wrElement("Block", [&] { writer_->wrStringParam("Name", block->getName()); });
        });
    });
  }

  void writeSystems() const {
    const std::vector<VQSystem>& systems = model_->getVQSystems();
    // Both lists are read with the same index below, so they must agree in order as well as in
    // length. If the lengths differ and execution goes on, the shorter one sets the limit: 5
    // systems and 4 compiled systems give 4 records.
    VQ_VERIFY_MSG(vq::count(systems) == model_->getNumCompiledSystems(),
                  "systemVec.size() == fCGModel->getNumCompiledSystems()");
    const int numSystems = std::min(vq::count(systems), model_->getNumCompiledSystems());
    for (int i = 0; i < numSystems; ++i)
      writeSystem(i, systems[i].blocks, *model_->getCompiledSystem(i));
  }

  void writeSystem(int index, const std::vector<const VQBlock*>& blocks, CGModelMF0::CompiledSystem& system) const {
    writer_->wrElementStart("System");
    writer_->wrIntegerParam("SystemIdx", static_cast<unsigned>(index));
    writer_->wrStringParam("Name", system.getName());
    writer_->wrIntegerParam("FileNameOwnerIdx", system.getFileOwnerIdx());
    writer_->wrIntegerParam("NumBlocks", system.getNumBlocks());
    // A system without blocks still gets its element and its NumBlocks field, but no Block
    // elements.
    if (!blocks.empty()) {
      const auto& compiledBlocks = system.getCompiledBlocks();
      VQ_VERIFY_MSG(!compiledBlocks.empty(), "compiledSystem->hasCompiledBlocks()");
      // The compiled list also holds the virtual outport blocks, which the other list lacks: 7
      // compiled blocks, 2 of them virtual outports, must match 5 blocks. Pairing by position is
      // right only if those extra blocks come last.
      VQ_VERIFY_MSG(vq::count(blocks) == vq::count(compiledBlocks) - system.getNumVirtualOutportBlocks(),
                    "blockVec.size() == (compiledBlocks.size() - compiledSystem->getNumVirtualOutportBlocks())");
      const int numPairs = std::min(vq::count(blocks), vq::count(compiledBlocks));
      for (int j = 0; j < numPairs; ++j)
        writeBlock(index, j, const_cast<VQBlock*>(blocks[j]), *compiledBlocks[j]);
    }
    writer_->wrElementEnd();
  }

  // The write info is told of the block first, then the fields go into one Block element. The
  // helpers called in between write into that element, so they cannot be moved past its end.
  void writeBlock(int systemIdx, int position, VQBlock* block, CGModelMF0::CompiledBlock& compiled) const {
    BdWriteInfo* wrInfo = info_->writeInfo;
    wrInfo->startBlock(block);
    writer_->wrElementStart("Block");
    WriteBlockTypeName(writer_, block);
    WriteMangledName(info_, block, "Name", -1, false);
    writer_->wrStringParam("RecordType", "CompiledBlock");
    // For a subsystem block the middle number is the index of the system it opens, otherwise that
    // of the system it lies in. At position 3 of system 0, a subsystem block that opens system 2
    // gives 0, 2, 3, and another block gives 0, 0, 3.
    const int ownSystemIdx =
        block->getBlockType() == VQ_SUBSYSTEM_BLOCK ? ZVBCGIndex::GetZVBSystemIndex(block) : systemIdx;
    writer_->wrIntegerVector("BlockIdx", systemIdx, ownSystemIdx, position);
    owner_.writeTID(writer_, compiled);
    giveBlockObject(block, compiled);
    writeOwnPart(block, compiled);
    writeWorkVectors(compiled);
    writeParameters(block, compiled);
    WriteParameterAliases(writer_, compiled);
    writer_->wrElementEnd();
  }

  /// The templates run a block whose template function uses the third block interface; they keep the record of
  /// any other block only when asked to.
  void giveBlockObject(const VQBlock* block, CGModelMF0::CompiledBlock& compiled) const {
    // The interface version is looked up only for a block whose template function is called from
    // the IR, so the check for a null blockFcns is not reached for the others.
    const bool isTemplated = block->getCompPGTBlockFuncCalledFromIR() && usesInterfaceV3(info_, block, blockFcns_);
    if (!isTemplated)
      writer_->wrUnquotedParam("ExecuteBlockFcns", "0");
    // A block that is kept only because of its tag gets both: the "0" written above and an object
    // in the context.
    if (!isTemplated && !ZVBCGTest::hasKeepZVBRecordTag(block))
      return;
    // The index must be taken before the object is added. With 4 objects in the list the new one
    // lands at position 4, which is the count before the addition; the count after it would be one
    // too high.
    compiled.setPGTBlockObjectIdx(vq::count(context_->getBlocks()));
    context_->addToBlocks(std::make_unique<CGModelMF0::PGTBlock>());
  }

  /// Port blocks carry nothing of their own; the templates handle the other blocks that use them.
  static bool hasOwnPart(const VQBlock* block, const CGModelMF0::CompiledBlock& compiled) {
    return compiled.getUsePGT() && block->getBlockType() != VQ_INPORT_BLOCK &&
           !zvbgen::records::isControlPortBlock(block) && !BlockIsLumetraBFunction(block);
  }

  void writeOwnPart(VQBlock* block, const CGModelMF0::CompiledBlock& compiled) const {
    // With the debug feature at 1, no block gets this part, whatever hasOwnPart says.
    if (VQFEAT_PGT_Interface_v3_debug.value() == 1 || !hasOwnPart(block, compiled))
      return;
    WriteBlockRollRegions(info_, block);
    // BlockZVB reports failure through its result. Throwing it here ends the whole record, and
    // generateZVBFileAsString catches it and returns it.
    vq::throwIfError(BlockZVB(block, info_->writeInfo));
  }

  void writeWorkVectors(const CGModelMF0::CompiledBlock& compiled) const {
    const auto& dworks = compiled.getDWorks();
    writer_->wrIntegerParam("NumDWork", static_cast<unsigned>(dworks.size()));
    for (std::size_t k = 0; k < dworks.size(); ++k)
      writer_->wrElement("DWork", [&] {
        // The index starts again at 0 for each block, so it identifies a work vector only together
        // with its block.
        writer_->wrIntegerParam("BlockDWorkIdx", static_cast<unsigned>(k));
        writer_->wrStringParam("Name", dworks[k]->getName());
      });
  }

  void writeParameters(const VQBlock* block, CGModelMF0::CompiledBlock& compiled) const {
    // Must run before the loop below, which writes the names that this call updates.
    updateBlockParamNames(compiled, block);
    const auto& parameters = compiled.getParameters();
    // The count is written for a block without parameters too, as 0, with no Parameter elements
    // after it.
    writer_->wrIntegerVector("Parameters", static_cast<unsigned>(parameters.size()));
    for (std::size_t p = 0; p < parameters.size(); ++p)
      writer_->wrElement("Parameter", [&] {
        writer_->wrIntegerParam("BlockParamIdx", static_cast<unsigned>(p));
        writer_->wrStringParam("Name", parameters[p]->getName());
        WriteZVBParameterValue(info_, parameters[p]->getParameter(), true);
      });
  }

  // Held without const, although the constructor takes a const pointer: passing a const ZVBInfo is
  // no promise that it stays unchanged while the record is written.
  ZVBInfo* info_;
  CGModel* model_;
  CGModelMF0::PGTContext* context_;
  const PGTBlockFcns* blockFcns_;
  const PGTContext& owner_;
  vqs::writer::blockDiagram* writer_;
};

} // namespace

// Members are initialized in the order of their declaration, so bd_ must be declared before
// cgModel_, which is read through it.
PGTContext::PGTContext(const ZVBInfo* info) : info_(info), bd_(info->bd), cgModel_(bd_->getCGModel()) {
  auto context = std::make_unique<CGModelMF0::PGTContext>();
  // The raw pointer is taken before the move, after which the unique_ptr is null. The model owns
  // the context from then on, so context_ is valid only as long as the model keeps that object.
  context_ = context.get();
  cgModel_->setPGTContext(std::move(context));
  context_->setSystemTargetFile(vq::toUtf16(info->systemTargetFile));
}

// Returns null on success and the diagnostic otherwise. The text reaches the context only on
// success; after a failure the context keeps what it held before.
vqsvDiagnosticImpl* PGTContext::generateZVBFileAsString(const PGTBlockFcns* blockFcns) {
  BdWriteInfo* wrInfo = info_->writeInfo;
  wrInfo->mDontWrite = false;
  // Set only while the record is written. It is cleared before the file is closed, so closing
  // already runs without it.
  wrInfo->mIsPreCodeGenPhase = true;
  std::ostringstream text;
  wrInfo->openZVBFile(bd_, text);

  // The diagnostic is caught instead of passed on, so that the flag is reset and the file closed
  // after a failure as well.
  vqsvDiagnosticImpl* failure =
      vq::catchDiagnostic([&] { ReducedRecordWriter(info_, cgModel_, context_, blockFcns, *this).write(); });
  wrInfo->mIsPreCodeGenPhase = false;
  // Closing can fail on its own. Its diagnostic is joined to the first one only if it holds items
  // and is not the very same object, which would otherwise be joined to itself.
  if (vqsvDiagnosticImpl* closing = vq::catchDiagnostic([&] { wrInfo->close(); });
      closing && vqsvGetNumItemsInDiagnostic(closing) > 0 && closing != failure)
    vqsvConcatenateDiagnosticsNoCheck(failure, closing);
  if (failure)
    return failure;
  // Read after the close, when the writer is done with the stream. The stream is not used again,
  // so its text can be moved out.
  context_->setReducedZVBFile(std::move(text).str());
  return nullptr;
}

void PGTContext::writeTID(vqs::writer::blockDiagram* writer, const CGModelMF0::CompiledBlock& block) const {
  // The rate decides the form of the field: free text goes out unquoted, a list as a vector, a
  // single rate as an integer. A null rate fails every cast and ends at the check below, and then
  // no TID is written.
  const CGModelMF0::RateIndexBase* rate = block.getTID();
  if (const auto* text = dynamic_cast<const CGModelMF0::RateIndexStr*>(rate)) {
    writer->wrUnquotedParam("TID", text->getTID());
  } else if (const auto* tids = dynamic_cast<const CGModelMF0::RateIndexVec*>(rate)) {
    writer->wrIntegerVector("TID", tids->getTID());
  } else {
    const auto* tid = dynamic_cast<const CGModelMF0::RateIndex*>(rate);
    if (VQ_VERIFY_MSG(tid != nullptr, "rateIndexInt.get()"))
      writer->wrIntegerParam("TID", tid->getTID());
  }
}

void PGTContext::writeSubsystemFields(const CGModel* model, vqs::writer::blockDiagram* writer) const {
  for (const auto& subsystem : model->getCompiledModel()->getSubsystems())
    writer->wrElement("Subsystem", [&] {
      writer->wrStringParam("Name", subsystem->getName());
      // The field is left out when the name is empty, so a reader must expect Subsystem elements
      // without it.
      if (!subsystem->getVQName().empty())
        writer->wrStringParam("VQName", subsystem->getVQName());
    });
}

// Unlike include paths, options are not filtered: a repeated one is kept, in the order of the
// calls.
void PGTContext::addPGTOption(std::u16string_view option) {
  context_->getPGTOptionsMutable().emplace_back(option);
}

void PGTContext::addPGTOptions(const std::vector<std::u16string>& options) {
  for (const std::u16string& option : options)
    addPGTOption(option);
}

void PGTContext::addPGTInclude(std::u16string_view path) {
  // By the whole text: two paths must never be taken for one.
  if (includePaths_.emplace(path).second)
    context_->getPGTIncludesMutable().emplace_back(path);
}

void PGTContext::addPGTIncludes(const std::vector<std::u16string>& paths) {
  for (const std::u16string& path : paths)
    addPGTInclude(path);
}

bool PGTContext::isPerfTracerEnabled() const {
  return context_->getPerfTracerEnabled();
}

void PGTContext::setPerfTracerEnabled(bool isEnabled) {
  context_->setPerfTracerEnabled(isEnabled);
}

std::string PGTContext::getPerfTracerTargetName() const {
  return context_->getPerfTracerTargetName();
}

void PGTContext::setPerfTracerTargetName(const char* name) {
  // A std::string cannot be built from a null pointer, so a null name is stored as an empty one.
  context_->setPerfTracerTargetName(name ? name : "");
}

// Runs on the text that generateZVBFileAsString stored, so that call must have succeeded first.
// Null means success, and also that no system target file is set and nothing was run.
vqsvDiagnosticImpl* PGTContext::executeSystemTarget() {
  const std::u16string file = context_->getSystemTargetFile();
  if (file.empty())
    return nullptr;

  PGTServer server(cgModel_, /*isSeparateProcess=*/false);
  // The record, the include paths and the options are all handed over before execFile, since the
  // file needs them while it runs.
  server.createRecord(context_->getReducedZVBFile());
  for (const std::u16string& path : context_->getPGTIncludes())
    server.addIncludePath(path.empty() ? std::filesystem::path() : std::filesystem::path(vq::toUtf8(path)));
  server.addCommandLineArgs(context_->getPGTOptions());
  context_->setCodeGenEntryFileName(std::string(kCodeGenEntryFile));
  server.execFile(std::filesystem::path(vq::toUtf8(file)));
  if (!server.hadError())
    return nullptr;
  return vqsvCreateDiagnostic(
      Vequor::CodeGeneration::PreCodeGenPGTFailed(server.getLastErrorMsg(), server.getDiagnosticString()));
}

} // namespace VQCG
