// The records of the model's root outputs.

#include "cgmodel/CGModel.h"
#include "cgmodel/ExternalInput.h"
#include "cgmodel/coder_groups/CoderDI.h"
#include "cgmodel/packaging/FilePackagingManager.h"
#include "clients/mappings/VqCoderMappingClient.h"
#include "clients/services/MessageServices.h"
#include "engine/blocks/BlockQueries.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/data/DataPlacement.h"
#include "engine/blocks/families/RootInportFcGenBlock.h"
#include "engine/blocks/vqGraph.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/connectivity/Execution.h"
#include "engine/connectivity/VarDims.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/functions/zvbArchSpec.h"
#include "engine/layout/SharedCompLinkBDData.h"
#include "engine/layout/StructPadder.h"
#include "engine/rates/CompileService.h"
#include "engine/systems/ModelReferenceTarget.h"
#include "engine/types/DataTypeTable.h"
#include "engine/types/SignalHierarchy.h"
#include "ir/Tags.h"
#include "ir/Type.h"
#include "ir/Var.h"
#include "ir_context/DynamicMatrixUtility.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/types/ZVBTypeContext.h"
#include "ir_context/variables/CoderDITag.h"
#include "ir_context/variables/VarInfo.h"
#include "ir_context/variables/VarTags.h"
#include "numeric/DataObject.h"
#include "records/NumberText.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/Sizes.h"
#include "symbolic/VCService.h"
#include "vqcg_impl/prototypes/zvbFcnProtoCtrl.h"
#include "vqcg_impl/records/CanonicalArguments.h"
#include "vqcg_impl/records/CommonFields.h"
#include "vqcg_impl/records/ExternalIO.h"
#include "vqcg_impl/systems/VariantConditions.h"
#include "vqcg_impl/writer/BdWriteInfo.h"
#include "vqcg_impl/writer/TypedValues.h"
#include "vqcg_impl/zvbcg/DimSizeDWorks.h"
#include "vqcg_impl/zvbcg/ZVBCGIndex.h"
#include "zvbgen/records/ExternalIOShared.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace {

using namespace zvbgen::records::externalio;
using CodeSpecifications::ArgObjectType;
using vqs::writer::BoolToString::OneZero;

/// A simulation target, and a code target whose compile says so, tell the parent which outputs change only at steps.
bool tracksOutputContinuity(const ZVBInfo* info) {
  // The defaults and writeOutputContinuity both ask this question, so the two continuity fields
  // get a default exactly when an output's own record may override them.
  const MdlRefTgtType target = info->bd->getMdlRefTgtType();
  return target == MdlRefTgtType::Simulation ||
         (target == MdlRefTgtType::Code && info->bd->getCompBd()->tracksOutputContinuity());
}

// Writes the values that an output has when its record leaves a field out. writeExternalOutput
// skips many fields that equal these values, so changing a default here also changes the meaning
// of the records that omit it.
void writeOutputDefaults(const ZVBInfo* info) {
  vqs::writer::blockDiagram* writer = writerOf(info);
  const VQRootBD* bd = info->bd;
  writer->wrElement("ExternalOutputDefaults", [&] {
    writer->wrUnquotedParam("RecordType", "ExternalOutput");
    writer->wrIntegerParam("CGTypeIdx", 0);
    if (bd->unitsAllowed())
      writer->wrIntegerParam("UnitIdx", 0);
    writer->wrVector("MemoryMapIdx", 3, "[-1,-1,-1]");
    writer->wrStringParam("SigLabel", "");
    writer->wrStringParam("OrigIdentifier", "");
    writer->wrUnquotedParam("HasObject", "0");
    // writeExternalOutput turns new-style and model-default storage into Auto as well, so those
    // outputs fall back on this value and write no storage class of their own.
    writer->wrUnquotedParam("StorageClass", SigZVBStorageIdToStorageName(ssZVBStorageType::Auto));
    writer->wrIntegerParam("CustomStorageClassVersion", 0);
    writer->wrVector("InitialValue", 0, "[]");
    writer->wrUnquotedParam("FrameData", "no");
    // An output's record says "no" when global access isn't required, when it has no variable, or
    // when its variable is in no var group.
    writer->wrUnquotedParam("RequiresGlobalAccess", "yes");
    writeTyped(info, "DesignMin", -std::numeric_limits<double>::infinity());
    writeTyped(info, "DesignMax", std::numeric_limits<double>::infinity());
    writer->wrUnquotedParam("TestPoint", "no");
    // writeModelRefOutputSource overrides DiscreteValuedOutput under the same test for a
    // simulation target, so the two conditions must stay in step.
    if (bd->getMdlRefTgtType() == MdlRefTgtType::Simulation) {
      writer->wrUnquotedParam("IndexMode", "no");
      writer->wrUnquotedParam("DiscreteValuedOutput", "no");
    }
    if (bd->isModelReferenceTarget()) {
      writer->wrUnquotedParam("OkToMerge", "no");
      // The initial-condition fields have defaults under the same setting that makes
      // writeModelRefOutputSource write them.
      if (bd->getConsistentOutportInitialization()) {
        WriteICAttributes(VQICAttribs::FINAL_NONE, info->writeInfo);
        writer->wrUnquotedParam("BlkIOUpdatedInAnotherExecContext", "no");
      }
      // A referenced model starts from the restrictive answers, not reusable and global.
      // writeModelRefOutputFlags relaxes them for outputs that qualify.
      writer->wrUnquotedParam("NotReusable", "yes");
      writer->wrUnquotedParam("GlobalInZVB", "yes");
    }
    if (tracksOutputContinuity(info)) {
      writer->wrUnquotedParam("NonContinuous", "0");
      writer->wrUnquotedParam("FedByBlockWithModesNoZCs", "0");
    }
    writer->wrUnquotedParam("Padding", "0");
    writer->wrUnquotedParam("Alignment", "-1");
    writer->wrStringParam("StorageTypeQualifier", "");
    // The value -1 means that no variant condition applies. It is also the value that
    // WriteExternalOutputs fills the condition indices with before they are computed.
    if (BDConfigForCodeVariants(info->cbd))
      writer->wrIntegerParam("LocalCGVCEIdx", -1);
    if (usesAccessFunctions(info))
      writer->wrUnquotedParam("UseAccessFunctions", "0");
    writer->wrUnquotedParam("IsMessage", OneZero(false));
    writer->wrIntegerParam("isActiveDuringCodegen", 1);
    writer->wrUnquotedParam("IsSpecifiedAsNewStorageClass", "0");
  });
}

/// The bytes of a root output in the output structure; a complex output holds two parts per element.
std::int64_t outputBytes(const ZVBInfo* info, const VQBlock* outport) {
  // A root output receives its data through its input port 0, so the width, type and complexity
  // are all read there.
  const vqPort* port = outport->getInputPort(0);
  const std::int64_t width = port->getCompDimsWidth();
  // An unbounded width is a marker, not a count. It is returned before the multiplication so that
  // it isn't scaled by the element size.
  if (width == vq::kUnboundedSize)
    return vq::kUnboundedSize32;
  // For example, a complex output of width 3 with 8-byte elements takes 3 * 8 * 2 = 48 bytes, and
  // a real one takes 24.
  const std::int64_t parts = port->isComplex() ? 2 : 1;
  return static_cast<int>(width * DtGetDataTypeSize(info->bd->getDataTypeTable(), port->getDataType()) * parts);
}

/// The type index of a root output: that of its port's type, or, for a dynamic matrix whose bounds the code ignores,
/// that of the variable which holds it.
int outputTypeIndex(const ZVBInfo* info, const CG::Type* portType, const CG::Var* var) {
  // Zero is also the default CGTypeIdx, so the caller writes no type field for a port without a
  // type.
  if (!portType)
    return 0;
  ZVBCG::ZVBTypeContext* types = info->bd->getZVBTypeContext();
  const ZVBCG::DynamicMatrixUtility* dynamicMatrices = info->bd->getZVBContext()->getDynamicMatrixUtility();
  // All four conditions must hold before the variable's type replaces the port's. If that type has
  // no index (a negative result), control falls through to the port's own type.
  if (var && portType->kind() == CG::TypeKind::DynamicMatrix && dynamicMatrices &&
      dynamicMatrices->shouldIgnoreBounds() && ZVBCG::DynamicMatrixUtility::dynamicMatricesAnyUnbounded(portType))
    if (const int index = types->getCGIndexForCGType(var->type()); index >= 0)
      return index;
  return types->getCGIndexForCGType(portType);
}

/// The padding that the output structure puts in front of the next output.
int paddingBefore(const ZVBInfo* info, const VqGenCodeStructPadder& padder, const VQBlock* next, std::int64_t offset) {
  // Alignment starts at 1, which asks for nothing, and is then combined with the alignment of each
  // source that drives the next output.
  int alignment = 1;
  for (const VqeActSrc& source : vqeGetActSrcs(next, 0)) {
    VQ_ASSERT_MSG(!source.hasBusSelection(), "!p->hasBusSelection()");
    alignment = vqePaddingLCM(alignment, source.getOutputPort()->getCompAlignment());
  }
  // The variable can raise the alignment but not lower it: with 16 from the sources, a variable
  // aligned to 8 changes nothing, while one aligned to 64 makes it 64.
  if (const CG::Var* var = info->bd->getZVBContext()->getFlattenedVarForRootOutport(next);
      var && var->alignment() > 0 && var->alignment() > alignment)
    alignment = var->alignment();
  // The offset must already include the current output's bytes and all earlier padding, because
  // the padder works out the gap from it.
  const DTypeId type = next->getInputPort(0)->getDataType();
  return padder.isElemPadNeeded(alignment, type) ? padder.getPadBeforeElem(alignment, type, offset) : 0;
}

// What the records share while WriteExternalOutputs loops over the outputs. It holds references
// only, so the objects behind them must outlive the loop.
struct OutputContext {
  const PrototypeContext& prototype;
  // The padder made for the structure's alignment if there is one, otherwise the model's own.
  const VqGenCodeStructPadder& padder;
  // One variant condition index per output, followed by one more entry for the system as a whole.
  const std::vector<int>& conditionIndices;
  // The running byte position in the output structure. Being a reference, it can be advanced
  // through a const context, and one output's padding therefore depends on the outputs before it.
  std::int64_t& offset;
};

/// The buffer that the output shares, unless it is the argument itself, and the output's place among the arguments.
void writeReuseBufferForPrototypeArg(int index, const std::string& identifier, const std::string& argName,
                                     const ZVBCG::ZVBContext::ReuseBufferMap* reuseMap, const CG::Var* var,
                                     vqs::writer::blockDiagram* writer) {
  if (!reuseMap || !var)
    return;
  const auto buffer = reuseMap->find(var);
  if (buffer == reuseMap->end())
    return;
  // The two comparisons are independent. With buffer "u", argument "y" and identifier "u", the
  // buffer name is written and the index is not; with argument "u" and identifier "y" it is the
  // other way round.
  if (argName != buffer->second)
    writer->wrStringParam("ReuseBufferName", buffer->second);
  if (buffer->second != identifier)
    writer->wrIntegerParam("FPCPortIdx", index);
}

// Finds the argument name under whichever prototype control is in force, then leaves the
// comparison with the shared buffer to writeReuseBufferForPrototypeArg. The first matching flag
// wins, with fpcFlag ahead of cppFlag and cFlag.
void writeOutputReuseBuffer(const ZVBInfo* info, const PrototypeContext& prototype, int index, const CG::Var* var,
                            const std::string& identifier) {
  const ZVBCG::ZVBContext::ReuseBufferMap* reuseMap = info->bd->getZVBContext()->getReuseBufferMap(0);
  std::string argName;
  if (prototype.fpcFlag) {
    argName = prototype.archSpec->getOutputArgName(index);
  } else if (prototype.cppFlag || prototype.cFlag) {
    const CodeSpecifications::ArgSpec* spec =
        prototype.cppFlag ? prototype.cppMappingClient->GetArgSpec(ArgObjectType::Outport, index)
                          : prototype.cMappingClient->GetArgSpec(ArgObjectType::Outport, index);
    // Without a specification the argument name is empty, so it can't match a buffer that has a
    // name, and that buffer's name is written.
    argName = spec ? spec->argName : std::string();
  } else {
    // Without a controlled prototype there are no arguments to relate the buffer to, so nothing is
    // written.
    return;
  }
  writeReuseBufferForPrototypeArg(index, identifier, argName, reuseMap, var, writerOf(info));
}

/// Where an AUTOSAR access function reads the output: its buffer, its port variable, and the variable's own name.
void writeOutputAutosarFields(const ZVBInfo* info, const VQBlock* outport, const CG::Var* var) {
  // The variable must not be null, since its name is read below. writeExternalOutput calls this
  // inside its own check for a variable.
  vqs::writer::blockDiagram* writer = writerOf(info);
  const std::string* buffer = reuseBufferOf(info, var);
  if (buffer)
    writer->wrStringParam("ReuseBufferName", *buffer);
  // The port variable doesn't depend on buffer sharing, so it is written before the early return
  // for outputs without a shared buffer.
  if (const std::optional<int> portVariable = autosarPortVariable(info, outport))
    writer->wrIntegerParam("AutosarPRPortVarIdx", *portVariable);
  if (!buffer)
    return;
  WriteMangledName(const_cast<ZVBInfo*>(info), outport, "BlockName", -1, false);
  writeGrSrc(info, outport);
  writer->wrStringParam("Identifier", var->name());
  writer->wrStringParam("StorageTypeQualifier", "");
}

/// Where the sizes of a variable-size output live: a member of a var group, a work vector, or, for a referenced
/// model, the canonical work vector and the rules by which the sizes follow the inputs.
void writeOutputVarDims(const ZVBInfo* info, const VQBlock* outport, int index) {
  VQ_ASSERT_MSG(IS_ROOT_OUTPORT_BLOCK(outport), "IS_ROOT_OUTPORT_BLOCK(outport)");
  // Dynamic matrices leave before any field is written, so such an output doesn't get even
  // HasVarDims here.
  if (DtIsDynamicMatrixType(info->bd->getDataTypeTable(), outport->getInputPort(0)->getDataType()))
    return;
  vqs::writer::blockDiagram* writer = writerOf(info);
  // This branch returns before HasVarDims: a referenced model describes its sizes by the canonical
  // work vector and the rules alone.
  if (info->bd->isModelReferenceTarget()) {
    writer->wrIntegerParam("CanonicalDimSizeDWorkIdx", getCanDWorkIdxForRootOutPort(outport));
    VqVarDimsWriter::writeVarDimsOutputSetDimsRules(const_cast<ZVBInfo*>(info), index);
    return;
  }
  writer->wrUnquotedParam("HasVarDims", "1");
  // A virtual output is marked as variable-size, but no place for its sizes is looked up.
  if (RootOutportIsVirtualInZVB(outport))
    return;
  const ZVBCG::ZVBContext* context = info->bd->getZVBContext();
  const CG::Var* output = context->getRootOutputVar(index);
  // A missing output variable gives no size variable, and that leaves both group and member at -1,
  // so the search moves on to the work vector.
  const CG::Var* sizes = output ? ZVBCG::getCGVarDimSizeVar(output) : nullptr;
  const int group = sizes ? context->GetVarGroupIdxForCGVar(sizes) : -1;
  const int member = sizes ? context->GetVarGroupMemberIdxForCGVar(sizes) : -1;
  // Group and member are found together or not at all, which the assertions check on both paths.
  // Group 2 and member 5 are written as "[2,5]".
  if (group >= 0) {
    VQ_ASSERT_MSG(member >= 0, "varGroupMemberIdx >= 0");
    writer->wrVector("SizeVarGroupIdx", 2, fmt::format("[{},{}]", group, member));
    return;
  }
  VQ_ASSERT_MSG(group == -1, "varGroupIdx == -1");
  VQ_ASSERT_MSG(member == -1, "varGroupMemberIdx == -1");
  // The work vector is the fallback for sizes outside any var group. An index of -1 means there is
  // none, and the field is left out.
  if (const int dwork = getDWMapIdxForBlockInput(outport, 0); dwork != -1)
    writer->wrIntegerParam("DimSizeDWork", dwork);
}

/// The one source of a root output of a referenced model.
const VqeActSrc& onlySourceOf(const VQBlock* outport, VqeActSrcs sources) {
  // The fields written from this source describe a single block, so an output assembled from
  // several sources or from part of a bus can't be described by them.
  VQ_ASSERT_MSG(sources.size() == 1, "srcPoint != nullptr && srcPoint->getNext() == nullptr");
  VQ_ASSERT_MSG(!sources.front().hasBusSelection(), "!srcPoint->hasBusSelection()");
  (void)outport;
  return sources.front();
}

/// For a referenced model: what the parent learns of the block that computes the output.
void writeModelRefOutputSource(const ZVBInfo* info, const VQBlock* outport, const ZVB_CORE::CoderDI* storage) {
  vqs::writer::blockDiagram* writer = writerOf(info);
  const VQRootBD* bd = info->bd;
  const VqeActSrcs sources = vqeGetActSrcs(outport, 0);
  if (bd->getConsistentOutportInitialization()) {
    const VQICAttribs& attributes = outport->getCachedICAttributes();
    VQ_ASSERT_MSG(attributes.isFinal, "OutportBlockUtil::GetCachedICAttributes(oBlk)->isFinal()");
    // FINAL_NONE is what the defaults already contain, so just the attributes that differ from it
    // are written.
    if (attributes != VQICAttribs::FINAL_NONE)
      WriteICAttributes(attributes, info->writeInfo);
    // The emptiness test is needed because this runs before onlySourceOf has checked that a source
    // exists.
    if (!sources.empty() && PreCompIsBlkIOUpdatedInAnotherExecContext(sources.front(), outport))
      writer->wrUnquotedParam("BlkIOUpdatedInAnotherExecContext", "yes");
  }
  const VqeActSrc& source = onlySourceOf(outport, sources);
  const vqPort* output = source.getOutputPort();
  // writeExternalOutput ignores storage settings for a referenced model, so the specified class is
  // read directly here. Model-default storage makes the output a test point even when the source
  // port isn't one.
  if ((storage && storage->specifiedStorageClass() == ssZVBStorageType::ModelDefault) || output->isTestPoint())
    writer->wrUnquotedParam("TestPoint", "yes");
  // The range comes from the source that computes the value, whereas an output of a model that
  // isn't referenced uses the range of its own port.
  writeDesignRange(info, source.getDesignMin(), source.getDesignMax());
  // Answers 1 and 3 are written as "yes" and "conditional". Answers not listed write nothing and
  // keep the default "no".
  switch (outport->getOkToMergeAnswer()) {
  case 0: VQ_REPORT("Should not get here."); break;
  case 1: writer->wrUnquotedParam("OkToMerge", "yes"); break;
  case 3: writer->wrUnquotedParam("OkToMerge", "conditional"); break;
  default: break;
  }
  if (bd->getMdlRefTgtType() == MdlRefTgtType::Simulation && output->isDiscreteValued())
    writer->wrUnquotedParam("DiscreteValuedOutput", "yes");
}

/// For a referenced model: whether the parent may reuse the output's buffer, and how it is aligned.
void writeModelRefOutputFlags(const ZVBInfo* info, const VQBlock* outport) {
  vqs::writer::blockDiagram* writer = writerOf(info);
  const VqeActSrcs sources = vqeGetActSrcs(outport, 0);
  VQ_ASSERT_MSG(!sources.empty(), "srcPoint != nullptr");
  VQ_ASSERT_MSG(sources.size() == 1, "(srcPoint->getNext() == nullptr)");
  VQ_ASSERT_MSG(!sources.front().hasBusSelection(), "!srcPoint->hasBusSelection()");
  const vqPort* output = sources.front().getOutputPort();
  // Use of the block's output in a function counts like global storage below: either one is enough
  // to keep GlobalInZVB at its default "yes".
  const bool used = VQCG::BlockOutputIsUsedInVequorFunction(output->getBlock(), output->getIndex());
  // Messages are tested first, so they stay non-reusable whatever the source port answers.
  if (outport->getInputPort(0)->isMessage()) {
    writer->wrUnquotedParam("NotReusable", "yes");
    if (!output->isGlobal() && !used)
      writer->wrUnquotedParam("GlobalInZVB", "no");
  } else if (output->isNotReusable()) {
    // The default already says that the output is not reusable, so just the global flag may need
    // correcting.
    if (!output->isGlobal() && !used)
      writer->wrUnquotedParam("GlobalInZVB", "no");
  } else if (!used) {
    VQ_REPORT("We don't support reusable Model block outputs yet.");
    writer->wrUnquotedParam("NotReusable", "no");
    if (!output->isGlobal())
      writer->wrUnquotedParam("GlobalInZVB", "no");
  }
  // A value of zero or less means the source asks for no alignment, and the field is then not
  // written from here.
  if (output->getCompAlignment() > 0)
    writer->wrIntegerParam("Alignment", output->getCompAlignment());
}

/// Whether the output changes only at steps, and whether blocks with modes but no zero crossings feed it.
void writeOutputContinuity(const ZVBInfo* info, int index) {
  if (!tracksOutputContinuity(info))
    return;
  const VQCompBD* cbd = info->cbd;
  // The counts of non-continuous sources are consulted only for a variable-step model. The check
  // for blocks with modes further down applies to the other models too.
  if (cbd->stoService().isVariableStep()) {
    const std::vector<int>& counts = cbd->getRootOutputNonContinuities();
    // An empty list means that nothing was recorded. A list with entries must reach this output's
    // index, which the assertion checks before the access.
    if (!counts.empty()) {
      VQ_ASSERT_MSG(index < vq::count(counts), "nonCont != nullptr");
      if (counts[static_cast<std::size_t>(index)] > 0)
        writerOf(info)->wrUnquotedParam("NonContinuous", "1");
    }
  }
  // Unlike the counts above, this list holds output indices, so it is searched: with {0, 3},
  // outputs 0 and 3 get the field.
  const std::vector<int>& fedByModes = cbd->getRootOutputsFedByModesWithoutZCs();
  if (std::ranges::find(fedByModes, index) != fedByModes.end())
    writerOf(info)->wrUnquotedParam("FedByBlockWithModesNoZCs", "1");
}

/// The name under which a run saves the output, when every output has one.
void writeOutputSaveName(const ZVBInfo* info, int index, int numOutputs) {
  if (!info->bd->getSaveOutput())
    return;
  const std::vector<std::string>& names = info->bd->getOutputSaveNames();
  // The names are used all together or not at all: two names for three outputs write nothing. The
  // equal count also keeps the index inside the list.
  if (vq::count(names) == numOutputs)
    writerOf(info)->wrStringParam("OutputSaveNameOnPort", names[static_cast<std::size_t>(index)]);
}

// Writes the record of one output, and on the path without acceleration moves the shared offset
// past it. The variable, storage and object may each be null, so the steps below test them before
// use.
void writeExternalOutput(const ZVBInfo* info, const OutputContext& context, const std::vector<const VQBlock*>& outports,
                         int index) {
  vqs::writer::blockDiagram* writer = writerOf(info);
  const VQRootBD* bd = info->bd;
  const VQBlock* outport = outports[index];
  const vqPort* port = outport->getInputPort(0);
  const ZVBCG::ZVBContext* irContext = bd->getZVBContext();
  const CG::Var* var = irContext->getFlattenedVarForRootOutport(outport);
  const ZVB_CORE::CoderDI* storage = GetCoderDIForSignal(outport, 0);
  const bool isModelRef = bd->isModelReferenceTarget();

  ssZVBStorageType storageClass = ssZVBStorageType::Auto;
  const krArray* object = nullptr;
  // For a referenced model the class stays Auto and the object stays null, which switches off the
  // storage fields further down.
  if (!isModelRef && storage) {
    storageClass = storage->filteredStorageClass();
    object = storage->getDataObject().get();
    // The object is kept when the class becomes Auto, but it no longer has an effect, because the
    // later uses also require a class other than Auto.
    if (storage->isNewStorageClass() || storage->isMarkedAsModelDefault() ||
        storageClass == ssZVBStorageType::ModelDefault)
      storageClass = ssZVBStorageType::Auto;
  }

  writer->wrIntegerParam("ExternalOutputIdx", index);
  writer->wrUnquotedParam("ArgSrc", fmt::format("Y{}", index));
  const ZVBCGIndex::ZVBCG_BlockIndex blockIndex = ZVBCGIndex::GetZVBBlockIndex(outport);
  writer->wrVector("Block", 2, fmt::format("[{},{}]", blockIndex.systemIdx, blockIndex.blockIdx));
  // Stays empty for a referenced model, and is still passed to writeOutputReuseBuffer, where it is
  // compared with the buffer's name.
  std::string identifier;
  // The signal's own identifier names the output's label too.
  const std::string& signalIdentifier = port->getZVBSignalIdentifier();
  const bool hasOrigIdentifier = !isModelRef && !signalIdentifier.empty();
  if (!isModelRef) {
    WriteMangledName(const_cast<ZVBInfo*>(info), outport, "BlockName", -1, false);
    writeGrSrc(info, outport);
    // The variable's identifier is preferred when it stands outside a structure. Otherwise, or
    // when there is no variable, the signal's own identifier is used.
    identifier = var ? getVarIdentifierIfNotInStruct(info, var).value_or(signalIdentifier) : signalIdentifier;
    writer->wrStringParam("Identifier", identifier);
    if (hasOrigIdentifier)
      writer->wrStringParam("OrigIdentifier", signalIdentifier);
    if (storageClass != ssZVBStorageType::Auto) {
      // The check applies only when a data object is attached; a class without an object is
      // written as it is.
      VQ_ASSERT_MSG(!object || isExportedStorageClass(storageClass), "IS_ZVB_EXPORTED_STORAGE_CLASS(objSC)");
      writer->wrStringParam("StorageClass", SigZVBStorageIdToStorageName(storageClass));
      if (object) {
        writer->wrUnquotedParam("HasObject", "1");
        vqsWriteObject(writer, object);
      }
    }
  }
  // The label of the line drawn to the output: its own, or else that of the signal that it draws from.
  const vqPort* labelSource = port->getLabel().empty() ? getDrawnSource(port) : nullptr;
  const std::string& label = (labelSource ? labelSource : port)->getLabel();
  // The signal's identifier takes precedence over the drawn label. With neither, the empty default
  // label applies.
  if (hasOrigIdentifier)
    writer->wrStringParam("SigLabel", signalIdentifier);
  else if (!label.empty())
    writer->wrStringParam("SigLabel", label);

  // A missing variable adds nothing, and the type of the port itself is written.
  const int typeIndex = outputTypeIndex(info, port->getCGType(), var);
  if (typeIndex != 0)
    writer->wrIntegerParam("CGTypeIdx", typeIndex);
  if (const auto* logging = var ? var->getTag<ZVBCG::KrfFileLoggingPreprocessingFunctionTag>() : nullptr)
    writer->wrStringParam("PreprocessingFcnPtr", logging->getFcnName());
  if (bd->unitsAllowed())
    writer->wrIntegerParam("UnitIdx", static_cast<int>(port->getCompUnitId()));
  if (var) {
    // A container type is written only when it differs from the type index above, so a missing
    // field means that the two are the same.
    if (const int container = containerTypeIndex(info, var); container != typeIndex)
      writer->wrIntegerParam("ContainerCGTypeIdx", container);
    if (var->alignment() > 0)
      writer->wrIntegerParam("Alignment", var->alignment());
    // A negative group means that the variable belongs to none. Otherwise the pair is written as
    // group and member, for example "[1,4]".
    if (const int group = irContext->GetVarGroupIdxForCGVar(var); group >= 0)
      writer->wrVector("VarGroupIdx", 2, fmt::format("[{},{}]", group, irContext->GetVarGroupMemberIdxForCGVar(var)));
    if (hasAutosarAccess(var))
      writeOutputAutosarFields(info, outport, var);
  }
  if (VqVarDimsUtil::InputHasVarDimsElement(outport, 0))
    writeOutputVarDims(info, outport, index);
  // The lookup of shared buffers by argument is skipped for simulation targets.
  if (bd->getMdlRefTgtType() != MdlRefTgtType::Simulation)
    writeOutputReuseBuffer(info, context.prototype, index, var, identifier);
  // Any one of these reasons is enough. The null test must come before the group lookup, which
  // needs a variable.
  if (!ExtOutRequiresGlobalAccess(bd, outport) || !var || irContext->GetVarGroupIdxForCGVar(var) < 0)
    writer->wrUnquotedParam("RequiresGlobalAccess", "no");
  if (port->isFrameBased())
    writer->wrUnquotedParam("FrameData", "yes");
  if (!isModelRef) {
    writeDesignRange(info, port->getDesignMin(), port->getDesignMax());
  } else {
    writeModelRefOutputSource(info, outport, storage);
    writeModelRefOutputFlags(info, outport);
  }
  writeOutputContinuity(info, index);

  // With acceleration the padding was already stored on the block and the running offset isn't
  // touched. Otherwise it is worked out here from the offset.
  if (info->cbd->compileSupportsAcceleration()) {
    if (const int pad = outport->getRootOutportYVectPadding(); pad > 0)
      writer->wrIntegerParam("Padding", pad);
  } else if (context.padder.isPaddingEnabled() && index + 1 < vq::count(outports)) {
    // The offset moves past this output before the gap to the next one is computed. The last
    // output has no successor, so it gets no padding.
    context.offset += outputBytes(info, outport);
    // The gap lies before the next output but is recorded on this one. If this output ends at byte
    // 1 and the padder answers 7, Padding is 7 and the next output starts at byte 8.
    if (const int pad = paddingBefore(info, context.padder, outports[index + 1], context.offset); pad > 0) {
      writer->wrIntegerParam("Padding", pad);
      context.offset += pad;
    }
  }
  const int conditionIndex = context.conditionIndices.at(index);
  if (BDConfigForCodeVariants(info->cbd) && conditionIndex != -1) {
    writer->wrIntegerParam("LocalCGVCEIdx", conditionIndex);
    if (storageClass == ssZVBStorageType::Custom && object && vqGetDataObjectFromKrArray(object)->getIsStruct())
      writer->wrStringParam("HasStructCSCElement", GetHasElementField(object, info->cbd));
  }
  if (isBlockInactive(outport))
    writer->wrUnquotedParam("Inactive", "1");
  // The header condition is recorded even without code variants; an index of -1 then gives an
  // empty condition text. This also keeps -1 from being used as an index into the texts.
  if (storageClass == ssZVBStorageType::Custom && object)
    recordHeaderCondition(info, storage,
                          conditionIndex == -1 ? std::string() : info->variantConditionTexts.at(conditionIndex));
  // Maps the output back to the port that it was expanded from, so the index written here may
  // differ from ExternalOutputIdx.
  writer->wrIntegerParam("OriginalPortIndex", info->cbd->getRootOutportExpansion(index).originalPortIndex);
  writeOutputSaveName(info, index, vq::count(outports));
  WriteAccessFunctionInfo(info, var);
  writer->wrUnquotedParam("IsMessage", OneZero(port->isMessage()));
  if (!VQ::VCService::getInstance().getNetSVCE(outport))
    writer->wrIntegerParam("isActiveDuringCodegen", 0);
  // The storage is asked again because the local class has already been turned into Auto for
  // new-style storage. Unlike the storage class itself, this field is also written for a
  // referenced model.
  if (storage && storage->isStorageClassSpecified() && storage->isNewStorageClass() &&
      !storage->isMarkedAsModelDefault())
    writer->wrUnquotedParam("IsSpecifiedAsNewStorageClass", "1");
}

// The position in this list becomes ExternalOutputIdx and also selects the condition index, save
// name and argument, so the order must stay that of the external outports.
std::vector<const VQBlock*> rootOutports(const VQCompBD* cbd) {
  std::vector<const VQBlock*> outports;
  for (int i = 0; i < cbd->getNumExternalOutports(); ++i)
    outports.push_back(cbd->getExternalOutportBlock(i));
  return outports;
}

} // namespace

// Writes the defaults, the count and then one record per output. The conditions and the padder are
// settled before the loop because each record reads them.
void WriteExternalOutputs(ZVBInfo* info) {
  vqs::writer::blockDiagram* writer = writerOf(info);
  const std::vector<const VQBlock*> outports = rootOutports(info->cbd);
  const int numOutputs = vq::count(outports);
  writer->wrElement("ExternalOutputs", [&] {
    writeOutputDefaults(info);
    writer->wrIntegerParam("NumExternalOutputs", numOutputs);
    // The extra entry is for the system. With three outputs there are four entries: 0 to 2 belong
    // to the outputs and 3 to the system.
    std::vector<int> conditionIndices(numOutputs + 1, -1);
    computeRootOutportVariantCondition(info, info->cbd->getCompRoot(), conditionIndices);

    const int alignment = structAlignmentOf(info, outports, /*isInput=*/false);
    const VqGenCodeStructPadder* modelPadder = info->cbd->getSharedCompLinkBDData()->getPadder();
    // Owns the special padder until the loop has finished, since the context only refers to it. It
    // stays null when no positive alignment is asked for, and the model's padder is used.
    std::unique_ptr<VqGenCodeStructPadder> alignedPadder;
    if (alignment > 0)
      alignedPadder = vqeGetAlignmentPadder(modelPadder, alignment);
    // The padder's own alignment is written when one was made, because that is the value the
    // offsets are computed with.
    writer->wrIntegerParam("StructAlignment", alignedPadder ? alignedPadder->getStructAlignment() : alignment);

    const PrototypeContext prototype(info);
    std::int64_t offset = 0;
    const OutputContext context{prototype, alignedPadder ? *alignedPadder : *modelPadder, conditionIndices, offset};
    // The outputs must be visited in ascending order, as each one starts from the offset that the
    // previous one left behind.
    for (int i = 0; i < numOutputs; ++i)
      writer->wrElement("ExternalOutput", [&] { writeExternalOutput(info, context, outports, i); });
    if (BDConfigForCodeVariants(info->cbd))
      writer->wrIntegerParam("SystemCGVCEIdx", conditionIndices.at(numOutputs));
    if (info->bd->isModelReferenceTarget())
      writeModelRefPortBusRecords(info, info->cbd->getCompRoot()->outportBlocks(), /*isInput=*/false);
  });
}

// Serves both the defaults, with FINAL_NONE, and single outputs whose attributes differ. The
// isFinal mark isn't written; writeModelRefOutputSource checks it before calling.
void WriteICAttributes(const VQICAttribs& attributes, BdWriteInfo* writeInfo) {
  vqs::writer::blockDiagram* writer = writeInfo->getWriter();
  writer->wrElement("ICAttributes", [&] {
    writer->wrUnquotedParam("Start", vqs::writer::BoolToString::YesNo(attributes.start));
    writer->wrUnquotedParam("FirstInitialize", vqs::writer::BoolToString::YesNo(attributes.firstInitialize));
    writer->wrUnquotedParam("Disable", vqs::writer::BoolToString::YesNo(attributes.disable));
  });
}
