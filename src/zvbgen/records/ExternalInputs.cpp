// The records of the model's root inputs.

#include "cgmodel/CGModel.h"
#include "cgmodel/ExternalInput.h"
#include "cgmodel/coder_groups/CoderDI.h"
#include "cgmodel/packaging/FilePackagingManager.h"
#include "clients/mappings/VqCoderMappingClient.h"
#include "clients/services/MessageServices.h"
#include "common/Features.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/data/DataPlacement.h"
#include "engine/blocks/families/RootInportFcGenBlock.h"
#include "engine/blocks/vqGraph.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/connectivity/VarDims.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/functions/zvbArchSpec.h"
#include "engine/layout/SharedCompLinkBDData.h"
#include "engine/layout/StructPadder.h"
#include "engine/rates/CompileService.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/ModelReferenceTarget.h"
#include "engine/types/DataTypeTable.h"
#include "engine/types/SignalHierarchy.h"
#include "ir/Tags.h"
#include "ir/Type.h"
#include "ir/Var.h"
#include "ir_context/DynamicMatrixUtility.h"
#include "ir_context/ReusableIOSMap.h"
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
#include "support/Strings.h"
#include "symbolic/VCService.h"
#include "vqcg_impl/prototypes/zvbFcnProtoCtrl.h"
#include "vqcg_impl/records/CanonicalArguments.h"
#include "vqcg_impl/records/CommonFields.h"
#include "vqcg_impl/records/ExternalIO.h"
#include "vqcg_impl/systems/VariantConditions.h"
#include "vqcg_impl/writer/BdWriteInfo.h"
#include "vqcg_impl/writer/DataReferences.h"
#include "vqcg_impl/writer/TypedValues.h"
#include "vqcg_impl/zvbcg/DimSizeDWorks.h"
#include "vqcg_impl/zvbcg/ZVBCGIndex.h"
#include "zvbgen/records/ElementCounts.h"
#include "zvbgen/records/ExternalIOShared.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using namespace zvbgen::records::externalio;
using CodeSpecifications::ArgObjectType;
using vqs::writer::BoolToString::OneZero;

// Writes the ExternalInputs element of the record file: the defaults, one ExternalInput record per
// root input, and then bus records for a referenced model or the aperiodic partitions for rapid
// accelerator. WriteExternalInputs drives this, and writeExternalInput collects an input's block,
// output port, flattened variable and storage interface and passes them to helpers that write
// groups of fields. Many fields are written only where they differ from the defaults, so a default
// and the test that guards its field must change together. The storage class that
// writeInputStorage returns steers the object and variant fields written after it.
void writeMessageQueue(const ZVBInfo* info, const VQBlock* inport) {
  // The capacity is a floating-point number so that it can be infinite. Infinity is written as -1,
  // 10 as 10, and 3e9 as the largest int.
  const MessageQueueSpec& queue = getMessageQueueSpec(inport);
  vqs::writer::blockDiagram* writer = writerOf(info);
  // Only a priority queue has an order; the other types keep the empty string of the defaults.
  if (queue.type == MessageQueueSpec::Type::Priority)
    writer->wrStringParam("MessageQueuePriorityOrder", queue.order == MessageQueueSpec::Order::Descending
                                                           ? "SS_MESSAGE_QUEUE_DESCENDING"
                                                           : "SS_MESSAGE_QUEUE_ASCENDING");
  switch (queue.type) {
  case MessageQueueSpec::Type::FIFO: writer->wrStringParam("MessageQueueType", "SS_MESSAGE_QUEUE_FIFO"); break;
  case MessageQueueSpec::Type::LIFO: writer->wrStringParam("MessageQueueType", "SS_MESSAGE_QUEUE_LIFO"); break;
  case MessageQueueSpec::Type::Priority: writer->wrStringParam("MessageQueueType", "SS_MESSAGE_QUEUE_PRIORITY"); break;
  }
  // A finite length beyond what the record's integer holds is written as the largest one.
  writer->wrIntegerParam("MessageQueueLength",
                         std::isinf(queue.capacity)
                             ? -1
                             : static_cast<int>(std::min<double>(queue.capacity, std::numeric_limits<int>::max())));
  writer->wrIntegerParam("MessageQueueID", queue.id);
  writer->wrIntegerParam("MessageExInportID", queue.externalInportId);
}

/// The root inport that the user drew for input `index`.
const VQBlock* drawnRootInport(const ZVBInfo* info, int index) {
  const vqGraph* root = info->cbd->getCompRoot();
  // Both lookups take the same index without an offset. With two data input ports, index 1 is
  // found in the root graph, and index 2 is asked of the compiled diagram, again as 2.
  return index < root->getNumDataInputPorts() ? root->getInportBlock(index) : info->cbd->getExternalInportBlock(index);
}

bool feedsDerivativePort(const VQCompBD* cbd, int index) {
  const std::vector<int>& feeds = cbd->getRootInputsFeedingDerivatives();
  // An empty list means that no input feeds a derivative. A list that is not empty must reach as
  // far as the index, which the assertion checks before the access.
  if (feeds.empty())
    return false;
  VQ_ASSERT_MSG(index < vq::count(feeds), "index < feedsDerivPort.size()");
  return feeds[static_cast<std::size_t>(index)] != 0;
}

/// With the file loading hook on, root inputs are loaded from a data file; a value of 1 also loads buses leaf by leaf.
bool loadsInputsFromDataFile(const ZVBInfo* info, bool leafByLeaf) {
  const int hook = VQHOOK_KRFFileLoading.value();
  // Hook value 0 turns off both kinds of loading, 1 turns on both, and any other value only the
  // file variables written ahead of the records. Either kind also needs the code variant
  // configuration.
  return (leafByLeaf ? hook == 1 : hook != 0) && BDConfigForCodeVariants(info->cbd);
}

// A record that lacks a field takes its value from here. The per-input code tests against these
// values: CGTypeIdx is skipped at 0, Padding unless it is above 0, and TestPoint unless the port
// is a test point.
void writeInputDefaults(const ZVBInfo* info) {
  vqs::writer::blockDiagram* writer = writerOf(info);
  const VQRootBD* bd = info->bd;
  writer->wrElement("ExternalInputDefaults", [&] {
    writer->wrUnquotedParam("RecordType", "ExternalInput");
    writer->wrVector("MemoryMapIdx", 3, "[-1,-1,-1]");
    writer->wrIntegerParam("HasObject", 0);
    writer->wrIntegerParam("CGTypeIdx", 0);
    // The same test guards UnitIdx in each record, so the field appears in both places or in
    // neither.
    if (bd->unitsAllowed())
      writer->wrIntegerParam("UnitIdx", 0);
    writer->wrUnquotedParam("Invariant", "no");
    writer->wrIntegerParam("Interpolation", 1);
    writer->wrUnquotedParam("RequiresGlobalAccess", "yes");
    writer->wrUnquotedParam("FrameData", "no");
    writer->wrUnquotedParam("DirectFeedThrough", "yes");
    writer->wrStringParam("SigLabel", "");
    writer->wrStringParam("OrigIdentifier", "");
    writer->wrUnquotedParam("StorageClass", SigZVBStorageIdToStorageName(ssZVBStorageType::Auto));
    writer->wrIntegerParam("CustomStorageClassVersion", 0);
    writer->wrUnquotedParam("TestPoint", "no");
    writer->wrStringParam("StorageTypeQualifier", "");
    writer->wrVector("InitialValue", 0, "[]");
    if (usesAccessFunctions(info))
      writer->wrUnquotedParam("UseAccessFunctions", "0");
    // The widest possible range, which stays in force when writeDesignRange leaves a limit out.
    writeTyped(info, "DesignMin", -std::numeric_limits<double>::infinity());
    writeTyped(info, "DesignMax", std::numeric_limits<double>::infinity());
    // FeedsDerivPort has a default only for a simulation target, and writeExternalInput sets it to
    // 1 only for that target too.
    if (bd->getMdlRefTgtType() == MdlRefTgtType::Simulation) {
      writer->wrUnquotedParam("IndexMode", "no");
      writer->wrUnquotedParam("FeedsDerivPort", "0");
    }
    // The defaults are the restrictive answers. writeModelRefInputFlags relaxes the first two with
    // "no", and an input read by a function keeps them.
    if (bd->isModelReferenceTarget()) {
      writer->wrUnquotedParam("NotReusable", "yes");
      writer->wrUnquotedParam("GlobalInZVB", "yes");
      writer->wrUnquotedParam("OverWritable", "no");
    }
    writer->wrUnquotedParam("FunctionCallInitiator", "no");
    writer->wrUnquotedParam("ConnectedToInitializeSubsystem", "no");
    writer->wrUnquotedParam("Padding", "0");
    writer->wrUnquotedParam("Alignment", "-1");
    writer->wrUnquotedParam("ContextTID", "0");
    // The hidden subsystem is looked up only for a simulation target; without one, SysNum is 0.
    const bdCompInfo* hidden =
        bd->getMdlRefTgtType() == MdlRefTgtType::Simulation ? ModelrefGetHiddenSubsystemCompInfo(info->cbd) : nullptr;
    writer->wrIntegerParam("SysNum", hidden ? hidden->getSystemNumber() : 0);
    if (info->cbd->archSpec.get())
      writer->wrUnquotedParam("IsCustomConst", "no");
    writer->wrStringParam("VariantCondition", "");
    writer->wrStringParam("HasStructCSCElement", "");
    writer->wrUnquotedParam("IsMessage", OneZero(false));
    writer->wrIntegerParam("MessageQueueLength", 0);
    writer->wrStringParam("MessageQueueType", "");
    writer->wrStringParam("MessageQueuePriorityOrder", "");
    writer->wrIntegerParam("MessageQueueID", -1);
    writer->wrIntegerParam("MessageExInportID", -1);
    // Inputs count as active by default, so writeExternalInput writes this field only to set it to
    // 0.
    writer->wrIntegerParam("isActiveDuringCodegen", 1);
    writer->wrUnquotedParam("IsSpecifiedAsNewStorageClass", "0");
  });
}

bool isCustomConstInput(const PrototypeContext& prototype, int index) {
  // Prototype control decides alone: if it says that the input is not const, the mappings are not
  // asked. archSpec is non-null here because fpcFlag is set only when there is one.
  if (prototype.fpcFlag)
    return prototype.archSpec->isInputConst(index);
  const CodeSpecifications::ArgSpec* spec = prototype.mappingArgSpec(ArgObjectType::Inport, index);
  // An input without an argument specification is not const.
  return spec && spec->isConst();
}

/// The storage of a root input: a member of a var group, or a storage class of its own. Returns the class in effect.
ssZVBStorageType writeInputStorage(const ZVBInfo* info, const VQCG::ExternalInput& input, const vqPort* port,
                                   const CG::Var* var, const ZVB_CORE::CoderDI* storage) {
  vqs::writer::blockDiagram* writer = writerOf(info);
  // An input without a storage interface counts as Auto and so takes the var group path below.
  const ssZVBStorageType storageClass = storage ? storage->filteredStorageClass() : ssZVBStorageType::Auto;
  // A class of its own is kept only by an interface that is neither Auto, model default nor a new
  // storage class. One that is marked as model default lives in a var group too, except when the
  // target is the code of a referenced model, where its StorageClass is written.
  const bool livesInVarGroup =
      storageClass == ssZVBStorageType::Auto || storageClass == ssZVBStorageType::ModelDefault ||
      (storage && (storage->isNewStorageClass() ||
                   (storage->isMarkedAsModelDefault() && info->bd->getMdlRefTgtType() != MdlRefTgtType::Code)));
  if (!livesInVarGroup) {
    writer->wrStringParam("StorageClass", input.getStorageClassString());
    if (!port->getCompZVBStorageClassQualifier().empty())
      writer->wrStringParam("StorageTypeQualifier", port->getCompZVBStorageClassQualifier());
    return storageClass;
  }

  const ZVBCG::ZVBContext* context = info->bd->getZVBContext();
  // The position stored in the code model comes first, and the context's answer for the variable
  // is the fallback. Group 3, member 2 is written as [3,2]. If neither knows a group, the field is
  // left out.
  if (input.varGroupIndex != -1)
    writer->wrVector("VarGroupIdx", 2, fmt::format("[{},{}]", input.varGroupIndex, input.varGroupMemberIndex));
  else if (var && context->GetVarGroupIdxForCGVar(var) != -1)
    writer->wrVector(
        "VarGroupIdx", 2,
        fmt::format("[{},{}]", context->GetVarGroupIdxForCGVar(var), context->GetVarGroupMemberIdxForCGVar(var)));
  // Auto is returned even if the interface names another class. The caller then writes no object
  // for this input and records no header condition, since both depend on the class in effect.
  return ssZVBStorageType::Auto;
}

/// The buffer that a root input shares its storage with, its position among the step function's arguments, and
/// whether its value reaches the outputs within a step.
void writeInputReuseAndFeedThrough(const ZVBInfo* info, const PrototypeContext& prototype, const VQBlock* inport,
                                   const CG::Var* var, int index, const std::string& identifier) {
  vqs::writer::blockDiagram* writer = writerOf(info);
  // With `always` set, the port's own flag is not asked and the answer is yes.
  const auto feedsThrough = [&](bool always) {
    writer->wrUnquotedParam("DirectFeedThrough", vqs::writer::BoolToString::YesNo(
                                                     always || inport->getOutputPort(0)->isRootInportDirectFeed()));
  };
  const std::string* buffer = reuseBufferOf(info, var);
  // Without a shared buffer, the port alone decides about feed-through and no buffer name is
  // written.
  if (!buffer)
    return feedsThrough(false);

  // An input that shares its buffer is marked as feeding through, whatever its port says.
  const auto sharesBuffer = [&] {
    writer->wrStringParam("ReuseBufferName", *buffer);
    feedsThrough(true);
  };
  // A referenced model is settled before any prototype is looked at, so argument names play no
  // part for it.
  if (info->bd->isModelReferenceTarget())
    return sharesBuffer();
  if (prototype.fpcFlag) {
    // If the argument already bears the buffer's name, that name is not written again and the port
    // decides about feed-through. With buffer "b" and argument "b" only the port counts; with
    // argument "u", ReuseBufferName is "b" and feed-through is yes.
    const bool isArgument = prototype.archSpec->getInputArgName(index) == *buffer;
    if (!isArgument)
      writer->wrStringParam("ReuseBufferName", *buffer);
    // This test is independent of the one above: the port index is needed whenever the buffer's
    // name differs from the input's identifier, even if the argument has the buffer's name.
    if (*buffer != identifier)
      writer->wrIntegerParam("FPCPortIdx", index);
    return feedsThrough(!isArgument);
  }
  if (prototype.cFlag || prototype.cppFlag) {
    // The C mapping is asked first here, while mappingArgSpec asks the C++ mapping first.
    // Exchanging one for the other would change the result when both flags are set.
    const CodeSpecifications::ArgSpec* spec =
        prototype.cFlag ? prototype.cMappingClient->GetArgSpec(ArgObjectType::Inport, index)
                        : prototype.cppMappingClient->GetArgSpec(ArgObjectType::Inport, index);
    // A missing specification is treated like an argument of another name: the input shares the
    // buffer and feeds through.
    if (!spec || spec->argName != *buffer)
      return sharesBuffer();
    return feedsThrough(false);
  }
  sharesBuffer();
}

/// Whether the IR removed the input's variable because another one holds its data.
void writeInputElimination(const ZVBInfo* info, const VQBlock* inport) {
  const ZVBCG::ZVBContext* context = info->bd->getZVBContext();
  const CG::Var* symbol = context->getVarForRootInport(inport);
  // For an input without a variable the field is left out altogether, which is not the same as
  // writing "false".
  if (!symbol)
    return;
  // The set holds variables by identity, so it must be asked with the root input's own variable,
  // not with the flattened one used for the other fields.
  const bool isEliminated = context->getRemovedVarsByReusableIOS().contains(symbol);
  writerOf(info)->wrUnquotedParam("IsEliminated", isEliminated ? "true" : "false");
}

/// For a referenced model: whether the parent may reuse the buffer of the input, unless a function reads it.
void writeModelRefInputFlags(const ZVBInfo* info, const VQBlock* inport) {
  // A root port that the compile made stands for the one that the user drew.
  const VQBlock* origin = inport->getGrOriginalBlock() ? inport->getGrOriginalBlock() : inport;
  // If the port stands for some other kind of block, nothing is written and the defaults hold.
  if (origin->getBlockType() != VQ_INPORT_BLOCK)
    return;
  VQ_ASSERT_MSG(info->bd->isModelReferenceTarget(), "aBd->isModelReferenceTarget()");
  if (VQCG::IsModelRefInportConnectedToVequorFunction(origin)) {
    // Besides writing records, this pass collects the port index in the compiled diagram's model
    // reference data. The early return leaves NotReusable and GlobalInZVB at "yes".
    info->cbd->modelReferenceInfo.inportsConnectedToVequorFunction.insert(origin->getPortIndex());
    return;
  }
  // The flags come from the port of the drawn block, which can differ from the one whose other
  // fields are in this record.
  const vqPort* port = origin->getOutputPort(0);
  vqs::writer::blockDiagram* writer = writerOf(info);
  if (!port->isNotReusable())
    writer->wrUnquotedParam("NotReusable", "no");
  if (!port->isGlobal())
    writer->wrUnquotedParam("GlobalInZVB", "no");
}

/// The header of a custom storage class is included under the condition of the port that needs it.
void writeInputVariantCondition(const ZVBInfo* info, const VQBlock* inport, ssZVBStorageType storageClass,
                                const ZVB_CORE::CoderDI* storage) {
  const krArray* object = storage ? storage->getDataObject().get() : nullptr;
  const std::string condition = getVariantCondition(inport);
  if (!condition.empty()) {
    writerOf(info)->wrStringParam("VariantCondition", condition);
    // The structure element matters only together with a condition, so it is written inside this
    // branch and only for a custom class whose object is a structure.
    if (storageClass == ssZVBStorageType::Custom && object && vqGetDataObjectFromKrArray(object)->getIsStruct())
      writerOf(info)->wrStringParam("HasStructCSCElement", GetHasElementField(object, info->cbd));
  }
  // Stands outside the branch above so that the header of an input without a condition is recorded
  // too, with an empty condition.
  if (storageClass == ssZVBStorageType::Custom && object)
    recordHeaderCondition(info, storage, condition);
}

/// The values with which an input starts: those of its signal object, or those that a "Static" custom storage class
/// keeps. Their type is the storage type of the input's data type.
void writeInputInitialValue(const ZVBInfo* info, const VQBlock* inport, const ZVB_CORE::CoderDI* storage) {
  // Two interfaces take part: this one belongs to the block's output signal, while `storage` comes
  // from the IR variable. Static needs the signal to be of a custom class and the variable's class
  // to have that name.
  const ZVB_CORE::CoderDI* signal = GetCoderDIForSignal(inport, 0);
  const bool isStatic = signal && signal->filteredStorageClass() == ssZVBStorageType::Custom && storage &&
                        storage->getCustomStorageClassName() == "Static";
  // Without either source of values the record keeps the empty vector of the defaults.
  if (!HasSigobjInitialValueForOutputPort(inport, 0) && !isStatic)
    return;

  const VQRootBD* bd = info->bd;
  const vqPort* port = inport->getOutputPort(0);
  const DTypeId storageType = DtGetDataTypeStorageId(bd->getDataTypeTable(), port->getDataType());
  const std::int64_t width = port->getCompDimsWidth();
  // The table of data references borrows the values until the record file is closed.
  const std::vector<std::byte>& values =
      *bd->getZVBContext()->GetCGIRContext()->make<std::vector<std::byte>>(getExecBlockOutputStart(inport, 0));
  // Values that belong in the data reference table are entered there, and the record gets only a
  // reference. They go in as they are, with their dimensions; the transposition below concerns
  // only values written into the record itself.
  if (vqeWriteThisDataRefToZVBFile(bd, static_cast<std::uint64_t>(width), storageType)) {
    const int index = ZVBGenDataRefTableUtils::addTableElem({.root = inport->getGrBlockDiagram(),
                                                             .block = inport,
                                                             .dataType = storageType,
                                                             .numCols = zvbgen::records::elementCount(width),
                                                             .dims = port->getDims().sizes(),
                                                             .data = values.data(),
                                                             .isComplex = port->isComplex()});
    VQ_ASSERT_MSG(index >= 0, "refIdx >= 0");
    writerOf(info)->wrUnquotedParam("InitialValue", ZVBGenDataRefTableUtils::referenceText(index));
    return;
  }

  const void* data = values.data();
  // Declared outside the branch because `data` may point into it until the write at the end.
  std::vector<std::byte> rowMajor;
  if (bd->getZVBContext()->isRowMajor() && !values.empty()) {
    // The element size is derived from the buffer: 48 bytes at a width of 6 make 8 bytes per
    // element. An empty buffer skips this step.
    const std::size_t elementSize = values.size() / static_cast<std::size_t>(width);
    rowMajor = vqc::matrixTranspose::vqMatrixTransposeUtility(data, elementSize, port->getDims());
    data = rowMajor.data();
  }
  vq::throwIfError(deprecated::BdWriteDataTypeVectParam(info->writeInfo, "InitialValue", data, nullptr,
                                                        vq::narrowSize(width), storageType, port->isComplex()));
}

// The index serves as record number, as argument name and as port number for prototype control and
// the mappings, so it must be the input's position in the code model's list.
void writeExternalInput(const ZVBInfo* info, const PrototypeContext& prototype, const VQCG::ExternalInput& input,
                        int index) {
  vqs::writer::blockDiagram* writer = writerOf(info);
  const VQRootBD* bd = info->bd;
  const VQBlock* inport = input.getBlock();
  const vqPort* port = inport->getOutputPort(0);
  const ZVBCG::ZVBContext* context = bd->getZVBContext();
  // Without a variable the input has no coder data interface, and so no storage, object, tags or access functions.
  const CG::Var* var = context->getFlattenedVarForRootInport(inport);
  const ZVB_CORE::CoderDI* storage = var ? ZVB_CORE::CoderDITag::getCoderDI(var) : nullptr;
  const DTypeId type = port->getDataType();
  const bool isDynamicMatrix = DtIsDynamicMatrixType(bd->getDataTypeTable(), type);

  writer->wrIntegerParam("ExternalInputIdx", index);
  // The third input, index 2, is named U2.
  writer->wrUnquotedParam("ArgSrc", fmt::format("U{}", index));
  if (isCustomConstInput(prototype, index))
    writer->wrUnquotedParam("IsCustomConst", "yes");
  WriteMangledName(const_cast<ZVBInfo*>(info), inport, "BlockName", -1, false);
  writeGrSrc(info, inport);
  // The variable's own name is preferred, and a variable inside a structure falls back to the
  // input's identifier. The result is also compared with the buffer name and used for file
  // loading, so all three see the same name.
  const std::string identifier =
      var ? getVarIdentifierIfNotInStruct(info, var).value_or(input.getIdentifier()) : input.getIdentifier();
  writer->wrStringParam("Identifier", identifier);
  // This tests the class held by the code model's input, not the one in effect, which is not known
  // until writeInputStorage has run.
  if (input.getStorageClass() != ssZVBStorageType::Auto && !port->getZVBSignalIdentifier().empty())
    writer->wrStringParam("OrigIdentifier", port->getZVBSignalIdentifier());
  writer->wrIntegerParam("TID", inport->getCompRateIdxForSingleRuntimeRateBlock());
  // None of the size fields is written for a dynamic matrix. For other types, -1 marks an index
  // that is not set.
  if (!isDynamicMatrix) {
    if (input.canonicalDimSizeDWorkIndex != -1)
      writer->wrIntegerParam("CanonicalDimSizeDWorkIdx", input.canonicalDimSizeDWorkIndex);
    if (input.getHasVarDims())
      writer->wrUnquotedParam("HasVarDims", "1");
    // Group and member index are set together; the assertion guards against a pair such as [4,-1].
    if (input.sizeVarGroupIndex != -1) {
      VQ_ASSERT_MSG(input.sizeVarGroupMemberIndex != -1, "cgModelInput.getSizeVarGroupMemberIndex() != -1");
      writer->wrVector("SizeVarGroupIdx", 2,
                       fmt::format("[{},{}]", input.sizeVarGroupIndex, input.sizeVarGroupMemberIndex));
    }
    if (input.dimSizeDWork != -1)
      writer->wrIntegerParam("DimSizeDWork", input.dimSizeDWork);
  }
  if (input.cgTypeIndex != 0)
    writer->wrIntegerParam("CGTypeIdx", input.cgTypeIndex);
  if (var) {
    // Pointers are seen through, so a variable that is merely a pointer to the input's type yields
    // the same index and no field.
    if (const int container = containerTypeIndex(info, var); container != input.cgTypeIndex)
      writer->wrIntegerParam("ContainerCGTypeIdx", container);
    // Only a positive alignment is written; otherwise the default of -1 stands.
    if (var->alignment() > 0)
      writer->wrIntegerParam("Alignment", var->alignment());
  }
  if (bd->unitsAllowed())
    writer->wrIntegerParam("UnitIdx", static_cast<int>(port->getCompUnitId()));
  // Strings are never interpolated, even when the block asks for it.
  if (!inport->interpolatesInput() || bd->getDataTypeTable()->IsStringDataType(type))
    writer->wrUnquotedParam("Interpolation", "0");
  if (!input.getRequiresGlobalAccess())
    writer->wrUnquotedParam("RequiresGlobalAccess", "no");
  if (port->isFrameBased())
    writer->wrUnquotedParam("FrameData", "yes");
  WriteMangledName(const_cast<ZVBInfo*>(info), inport, "SigLabel", 0, true);

  // Must come before the object and variant fields further down, which use the class that it
  // returns.
  const ssZVBStorageType storageClass = writeInputStorage(info, input, port, var, storage);
  writeInputElimination(info, inport);
  writeInputReuseAndFeedThrough(info, prototype, inport, var, index, identifier);
  // A referenced model may always name its port variable. Other models do so only when neither the
  // C mapping nor prototype control describes the step function. The optional is tested, not the
  // number, so that index 0 is written.
  if (bd->isModelReferenceTarget() || (!prototype.cFlag && !prototype.fpcFlag))
    if (const std::optional<int> portVariable =
            hasAutosarAccess(var) ? autosarPortVariable(info, inport) : std::nullopt)
      writer->wrIntegerParam("AutosarPRPortVarIdx", *portVariable);
  if (port->isTestPoint())
    writer->wrUnquotedParam("TestPoint", "yes");
  writer->wrIntegerParam("OriginalPortIndex", info->cbd->getRootInportExpansion(index).originalPortIndex);
  writeInputInitialValue(info, inport, storage);
  // The number is taken from the block that the user drew, not from the compiled one that the rest
  // of the record describes.
  if (info->exportedIdFlag)
    writer->wrIntegerParam("ExportedId", static_cast<int>(drawnRootInport(info, index)->getGrUserData()));
  writeDesignRange(info, port->getDesignMin(), port->getDesignMax());
  // Derivatives are asked about only for a variable-step simulation target; in other cases the
  // list of feeding inputs is not read.
  if (bd->getMdlRefTgtType() == MdlRefTgtType::Simulation && info->cbd->stoService().isVariableStep() &&
      feedsDerivativePort(info->cbd, index))
    writer->wrUnquotedParam("FeedsDerivPort", "1");
  if (bd->isModelReferenceTarget())
    writeModelRefInputFlags(info, inport);
  // Both an asynchronous task specification and a generator are needed. If either is missing,
  // FunctionCallInitiator stays at "no".
  if (inport->getAsyncTaskSpecification())
    if (const RootInportFcGenBlock* generator = RootInportFcGenBlock::findFor(inport)) {
      generator->writeTaskNamesForZVBFile(writer);
      writer->wrUnquotedParam("FunctionCallInitiator", "yes");
    }
  if (inport->isConnectedToInitializeSubsystem())
    writer->wrUnquotedParam("ConnectedToInitializeSubsystem", "yes");

  const krArray* object = storage ? storage->getDataObject().get() : nullptr;
  // An input in a var group has the class Auto here, so its object is not written even if the
  // interface has one.
  if (storageClass != ssZVBStorageType::Auto && object) {
    VQ_ASSERT_MSG(isExportedStorageClass(storageClass), "IS_ZVB_EXPORTED_STORAGE_CLASS(opSC)");
    writer->wrUnquotedParam("HasObject", "1");
    vqsWriteObject(writer, object);
  }
  if (input.padding > 0)
    writer->wrIntegerParam("Padding", input.padding);
  writeInputVariantCondition(info, inport, storageClass, storage);
  if (isBlockInactive(inport))
    writer->wrUnquotedParam("Inactive", "1");
  WriteAccessFunctionInfo(info, var);
  // The record marks an Inport that turns messages into a signal; a port that merely carries messages is not one.
  const bool transportsMessages = inport->isTransportMessages();
  writer->wrUnquotedParam("IsMessage", OneZero(transportsMessages));
  // With the message service in use, the queue fields keep their defaults although IsMessage is 1.
  if (transportsMessages && !VQMessagesCompiler::isUsingMsgService())
    writeMessageQueue(info, inport);
  // An input for which the variant service returns no net condition is marked as not active during
  // code generation.
  if (!VQ::VCService::getInstance().getNetSVCE(inport))
    writer->wrIntegerParam("isActiveDuringCodegen", 0);
  // A class counts as specified only if it was set on the input itself; a new class that comes
  // from the model default does not.
  if (storage && storage->isStorageClassSpecified() && storage->isNewStorageClass() &&
      !storage->isMarkedAsModelDefault())
    writer->wrUnquotedParam("IsSpecifiedAsNewStorageClass", "1");
  // Bus leaves are described only at hook value 1, and under the identifier written above.
  if (loadsInputsFromDataFile(info, /*leafByLeaf=*/true))
    WriteKRFFileLoadingBusInfo(bd, writer, inport, identifier);
}

} // namespace

void WriteExternalInputs(ZVBInfo* info) {
  vqs::writer::blockDiagram* writer = writerOf(info);
  const VQRootBD* bd = info->bd;
  const std::span<VQCG::ExternalInput> inputs = bd->getCGModel()->getExternalInputs();
  // Collected before any record is written, because the structure alignment stands ahead of the
  // records and depends on all inputs.
  std::vector<const VQBlock*> inports;
  for (const VQCG::ExternalInput& input : inputs)
    inports.push_back(input.getBlock());

  // Generated code reads its inputs from its caller, whatever the simulation loads.
  if (bd->hasInputDataSpecification() && !info->cbd->compileSupportsAcceleration())
    vqsvReportAsWarning(
        vqsvCreateDiagnostic(Vequor::Engine::ZVBGenMdlInputDataSpec(vq::toUtf16(bd->getDisplayName()))));

  writer->wrElement("ExternalInputs", [&] {
    writeInputDefaults(info);
    writer->wrIntegerParam("NumExternalInputs", vq::count(inputs));
    writer->wrIntegerParam("StructAlignment", structAlignmentOf(info, inports, /*isInput=*/true));
    // The count is written for all targets, whereas the partitions themselves follow only for
    // rapid accelerator outside a referenced model.
    writer->wrIntegerParam("NumAperiodicPartitions", vq::count(info->cbd->getAperiodicPartitions()));
    if (loadsInputsFromDataFile(info, /*leafByLeaf=*/false))
      WriteKRFFileVariables(info->cbd->getKRFFileVariableNames(), vq::count(inputs), writer, info->cbd->getCompRoot(),
                            info->cbd);
    // Built once ahead of the loop so that all inputs are judged by the same prototype.
    const PrototypeContext prototype(info);
    for (int i = 0; i < vq::count(inputs); ++i)
      writer->wrElement("ExternalInput", [&] { writeExternalInput(info, prototype, inputs[i], i); });
    // These records number the root graph's inports, not the ExternalInput records above, so their
    // Port must not be read as an ExternalInputIdx.
    if (bd->isModelReferenceTarget())
      writeModelRefPortBusRecords(info, info->cbd->getCompRoot()->inportBlocks(), /*isInput=*/true);
    else if (bd->getRapidAcceleratorIsActive())
      for (const AperiodicPartition& partition : info->cbd->getAperiodicPartitions())
        writer->wrElement("AperiodicPartitions", [&] {
          writer->wrStringParam("Name", partition.name);
          WriteMangledName(info, partition.block, "BlockName", -1, false);
          writeGrSrc(info, partition.block);
          writer->wrIntegerParam("RuntimeEventIndex", partition.runtimeEventIndex);
        });
  });
}
