// The records of the model's root inputs and outputs, and the reduced form of both for the reduced record file.

#include "vqcg_impl/records/ExternalIO.h"

#include "cgmodel/CGModel.h"
#include "cgmodel/ExternalInput.h"
#include "cgmodel/coder_groups/CoderDI.h"
#include "cgmodel/packaging/FilePackagingManager.h"
#include "clients/mappings/VqCoderMappingClient.h"
#include "clients/services/MessageServices.h"
#include "common/Features.h"
#include "engine/blocks/DataPlacement.h"
#include "engine/blocks/RootInportFcGenBlock.h"
#include "engine/blocks/VQBlock.h"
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
#include "engine/systems/CallGraph.h"
#include "engine/systems/ModelReferenceTarget.h"
#include "engine/types/DataTypeTable.h"
#include "engine/types/SignalHierarchy.h"
#include "ir/Tags.h"
#include "ir/Type.h"
#include "ir/Var.h"
#include "ir_context/CoderDITag.h"
#include "ir_context/DynamicMatrixUtility.h"
#include "ir_context/ReusableIOSMap.h"
#include "ir_context/VarInfo.h"
#include "ir_context/VarTags.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/types/ZVBTypeContext.h"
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
#include "vqcg_impl/systems/VariantConditions.h"
#include "vqcg_impl/writer/BdWriteInfo.h"
#include "vqcg_impl/writer/DataReferences.h"
#include "vqcg_impl/writer/TypedValues.h"
#include "vqcg_impl/zvbcg/DimSizeDWorks.h"
#include "vqcg_impl/zvbcg/ZVBCGIndex.h"
#include "zvbgen/records/ElementCounts.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace {

using CodeSpecifications::ArgObjectType;
using vqs::writer::BoolToString::OneZero;

/// Whose specifications say how the step function takes the root ports.
struct PrototypeContext {
  // Each of WriteExternalInputs and WriteExternalOutputs builds one context and shares it among
  // its ports, so the mapping clients are looked up once per side. The flags say which source has
  // a say; the pointers are kept for the queries that follow.
  explicit PrototypeContext(const ZVBInfo* info) {
    const VqCoderMappingClient* cMapping = VqCoderMappingClient::getValidCMappingClient();
    // The C mapping counts only if it is valid and has argument specifications for the step
    // function. A true `cFlag` thus implies that `cMappingClient` is not null.
    cFlag = cMapping && cMapping->FPCStepFcnHasArgSpecs();
    cMappingClient = cMapping;
    const VqCppMappingClient* cppMapping = VqCppMappingClient::getInstance();
    cppFlag =
        zvbArchSpec::UsesCPPClassForZVB(info->bd) && cppMapping->isActive() && cppMapping->FPCStepFcnHasArgSpecs();
    cppMappingClient = cppMapping;
    archSpec = info->cbd->archSpec.get();
    // `fpcFlag` can become true only inside this check, so code that has tested it may use
    // `archSpec` without a null check. A C++ class counts as prototype control only while no C++
    // mapping is active.
    if (archSpec)
      fpcFlag = zvbArchSpec::UsesZVBFcnProtoCtrl(info->cbd) ||
                (zvbArchSpec::UsesCPPClassForZVB(info->bd) && !cppMapping->isActive() &&
                 !archSpec->allowCanonicalInputsAccessedByCAPI());
  }

  /// The argument specification of the mapping that applies after prototype control; null for none.
  const CodeSpecifications::ArgSpec* mappingArgSpec(ArgObjectType type, int port) const {
    // The C++ mapping wins if both flags are set. Prototype control is not considered here, so a
    // caller has to test `fpcFlag` first, as isCustomConstInput does.
    if (cppFlag)
      return cppMappingClient->GetArgSpec(type, port);
    if (cFlag)
      return cMappingClient->GetArgSpec(type, port);
    return nullptr;
  }

  bool cFlag = false;
  bool cppFlag = false;
  bool fpcFlag = false;
  // Null when there is no valid C mapping; go through `cFlag` before using it.
  const VqCoderMappingClient* cMappingClient = nullptr;
  const VqCppMappingClient* cppMappingClient = nullptr;
  const zvbArchSpec* archSpec = nullptr;
};

vqs::writer::blockDiagram* writerOf(const ZVBInfo* info) {
  return getRecordWriter(info);
}

// The value goes out as a typed vector of one double, and an error from the write is thrown
// instead of returned. The range defaults use it as well, so defaults and overrides have the same
// form.
void writeTyped(const ZVBInfo* info, std::string_view name, double value) {
  vq::throwIfError(deprecated::BdWriteDataTypeVectParam(info->writeInfo, name, &value, nullptr, 1, VQ_DOUBLE));
}

/// Minus and plus infinity, and NaN, leave the range to the defaults.
void writeDesignRange(const ZVBInfo* info, std::optional<double> min, std::optional<double> max) {
  // The two ends are judged separately: a range from -5 to plus infinity writes only DesignMin.
  // The lower bound is compared with lowest() because min() of a double is the smallest positive
  // normal value and would drop every negative minimum. A comparison with NaN is false, so NaN is
  // dropped too.
  if (min && *min >= std::numeric_limits<double>::lowest())
    writeTyped(info, "DesignMin", *min);
  if (max && *max <= std::numeric_limits<double>::max())
    writeTyped(info, "DesignMax", *max);
}

/// The type index of a variable's type, seen through a pointer.
int containerTypeIndex(const ZVBInfo* info, const CG::Var* var) {
  const CG::Type* type = var->type();
  // One pointer level is taken off, no more. The caller compares the result with the port's own
  // type index, so a variable that merely points to that type gets no ContainerCGTypeIdx.
  if (const auto* pointer = CG::PointerType::cast(type); pointer && type->kind() == CG::TypeKind::Pointer)
    type = pointer->base();
  return info->bd->getZVBTypeContext()->getCGIndexForCGType(type);
}

/// The largest alignment that the variables ask for, when the target aligns structures itself; -1 otherwise.
int structAlignmentOf(const ZVBInfo* info, const std::vector<const VQBlock*>& ports, bool isInput) {
  const ZVB_CORE::TflControl* target = info->bd->getTargetFcnLibHandle();
  // A target that aligns single fields needs no alignment of the whole structure, and one that
  // cannot align structures gets none. Both cases give -1, the same answer as ports that ask for
  // nothing.
  if (target->supportsFieldAlignment || !target->supportsStructAlignment)
    return -1;
  const ZVBCG::ZVBContext* context = info->bd->getZVBContext();
  // Ports without a variable are passed over. Variables with alignments -1, 16 and 8 give 16; if
  // none asks, the start value of -1 is returned.
  int alignment = -1;
  for (const VQBlock* port : ports)
    if (const CG::Var* var =
            isInput ? context->getFlattenedVarForRootInport(port) : context->getFlattenedVarForRootOutport(port))
      alignment = std::max(alignment, var->alignment());
  return alignment;
}

void writeMessageQueue(const ZVBInfo* info, const VQBlock* inport) {
  const MessageQueueSpec& queue = getMessageQueueSpec(inport);
  vqs::writer::blockDiagram* writer = writerOf(info);
  // Only a priority queue has an order. For the other kinds the empty MessageQueuePriorityOrder of
  // the defaults stays in force.
  if (queue.type == MessageQueueSpec::Type::Priority)
    writer->wrStringParam("MessageQueuePriorityOrder", queue.order == MessageQueueSpec::Order::Descending
                                                           ? "SS_MESSAGE_QUEUE_DESCENDING"
                                                           : "SS_MESSAGE_QUEUE_ASCENDING");
  switch (queue.type) {
  case MessageQueueSpec::Type::FIFO: writer->wrStringParam("MessageQueueType", "SS_MESSAGE_QUEUE_FIFO"); break;
  case MessageQueueSpec::Type::LIFO: writer->wrStringParam("MessageQueueType", "SS_MESSAGE_QUEUE_LIFO"); break;
  case MessageQueueSpec::Type::Priority: writer->wrStringParam("MessageQueueType", "SS_MESSAGE_QUEUE_PRIORITY"); break;
  }
  // Capacity is a floating-point value in which infinity means no limit. It must be caught before
  // the cast, because converting infinity to int is undefined; a capacity of 10.0 is written as 10
  // and infinity as -1.
  writer->wrIntegerParam("MessageQueueLength", std::isinf(queue.capacity) ? -1 : static_cast<int>(queue.capacity));
  writer->wrIntegerParam("MessageQueueID", queue.id);
  writer->wrIntegerParam("MessageExInportID", queue.externalInportId);
}

/// The header of a custom storage class is included under the condition of the port that needs it.
void recordHeaderCondition(const ZVBInfo* info, const ZVB_CORE::CoderDI* storage, const std::string& condition) {
  // Without a header file there is no include to put under a condition. Both callers also come
  // here with an empty condition for ports that have none.
  if (storage->getHeaderFile().empty())
    return;
  // The last argument is true for data that is not exported.
  VQCG::getFilePackagingManager(info->bd).headerIncludes.addOrUpdateHeaderCondition(
      storage->getHeaderFile(), condition, storage->getDataScope() != ZVB_CORE::DataScope::Exported);
}

/// Whether any function of the IR reads or writes data for the model.
bool usesAccessFunctions(const ZVBInfo* info) {
  return info->bd->getZVBContext()->GetCGIRContext()->categoryIsRegistered<CG::AccessFunctionFcnTag>();
}

/// Whether an AUTOSAR access function takes the place of the variable.
bool hasAutosarAccess(const CG::Var* var) {
  // The category is tested first, so the variable is asked for its tag only in a context where
  // such tags are registered. A null variable has no access function.
  return var && var->ctx()->categoryIsRegistered<ZVBCG::AutosarAccessFcnReplaceTag>() &&
         var->hasTag<ZVBCG::AutosarAccessFcnReplaceTag>();
}

/// The variable of a provide-require port that a root port is; none outside an AUTOSAR component.
std::optional<int> autosarPortVariable(const ZVBInfo* info, const VQBlock* port) {
  // The cast of a null arch spec gives null, so a model without one needs no check of its own. A
  // negative index becomes an empty result, while index 0 is a real variable; hence the optional
  // instead of a test for zero.
  const auto* autosar = dynamic_cast<const zvbAutosar*>(info->cbd->archSpec.get());
  const int index = autosar ? autosar->getPRPortVarIdx(port) : -1;
  return index >= 0 ? std::optional(index) : std::nullopt;
}

/// The name of the buffer whose storage the root port's variable shares, if it has one.
const std::string* reuseBufferOf(const ZVBInfo* info, const CG::Var* var) {
  // The returned pointer leads into the context's map and stays valid only as long as that entry
  // does. Null stands for three cases alike: no map, no variable, no entry.
  const ZVBCG::ZVBContext::ReuseBufferMap* buffers = info->bd->getZVBContext()->getReuseBufferMap(0);
  if (!buffers || !var)
    return nullptr;
  const auto buffer = buffers->find(var);
  return buffer == buffers->end() ? nullptr : &buffer->second;
}

/// The root inport that the user drew for input `index`.
const VQBlock* drawnRootInport(const ZVBInfo* info, int index) {
  // Indices below the number of data input ports are found on the root graph. Higher ones have no
  // such port there and are taken from the compiled diagram's external inports.
  const vqGraph* root = info->cbd->getCompRoot();
  return index < root->getNumDataInputPorts() ? root->getInportBlock(index) : info->cbd->getExternalInportBlock(index);
}

bool feedsDerivativePort(const VQCompBD* cbd, int index) {
  const std::vector<int>& feeds = cbd->getRootInputsFeedingDerivatives();
  // An empty table means that no input feeds a derivative port. A table that is not empty must
  // have an entry for each index asked for, which the assertion checks.
  if (feeds.empty())
    return false;
  VQ_ASSERT_MSG(index < vq::count(feeds), "index < feedsDerivPort.size()");
  return feeds[static_cast<std::size_t>(index)] != 0;
}

/// With the file loading hook on, root inputs are loaded from a data file; a value of 1 also loads buses leaf by leaf.
bool loadsInputsFromDataFile(const ZVBInfo* info, bool leafByLeaf) {
  // A hook value of 0 turns loading off, 1 turns on both forms, and any other value writes the
  // file variables without the leaf-by-leaf bus records. All of this also depends on the code
  // variant configuration.
  const int hook = VQHOOK_KRFFileLoading.value();
  return (leafByLeaf ? hook == 1 : hook != 0) && BDConfigForCodeVariants(info->cbd);
}

void writeInputDefaults(const ZVBInfo* info) {
  // writeExternalInput leaves out many fields whose value equals the one given here. A new
  // optional field therefore needs its default in this element, under the same condition as the
  // override.
  vqs::writer::blockDiagram* writer = writerOf(info);
  const VQRootBD* bd = info->bd;
  writer->wrElement("ExternalInputDefaults", [&] {
    writer->wrUnquotedParam("RecordType", "ExternalInput");
    writer->wrVector("MemoryMapIdx", 3, "[-1,-1,-1]");
    writer->wrIntegerParam("HasObject", 0);
    writer->wrIntegerParam("CGTypeIdx", 0);
    // writeExternalInput tests the same condition before it writes a UnitIdx, so default and
    // override appear together.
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
    // These infinities are what writeDesignRange relies on when it leaves an unbounded end out of
    // a port's record.
    writeTyped(info, "DesignMin", -std::numeric_limits<double>::infinity());
    writeTyped(info, "DesignMax", std::numeric_limits<double>::infinity());
    // FeedsDerivPort is overridden only for a simulation target, so its default is needed only
    // there.
    if (bd->getMdlRefTgtType() == MdlRefTgtType::Simulation) {
      writer->wrUnquotedParam("IndexMode", "no");
      writer->wrUnquotedParam("FeedsDerivPort", "0");
    }
    // The defaults are the restrictive ones, not reusable and global. writeModelRefInputFlags
    // relaxes them with "no" where the port allows it, and an input that it skips stays
    // restricted.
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
    // Only a simulation target asks for the hidden subsystem. Without one the system number is 0.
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
    writer->wrIntegerParam("isActiveDuringCodegen", 1);
    writer->wrUnquotedParam("IsSpecifiedAsNewStorageClass", "0");
  });
}

// Prototype control decides alone when it applies, even if a mapping has a specification for the
// same port. An input without a specification is not const.
bool isCustomConstInput(const PrototypeContext& prototype, int index) {
  if (prototype.fpcFlag)
    return prototype.archSpec->isInputConst(index);
  const CodeSpecifications::ArgSpec* spec = prototype.mappingArgSpec(ArgObjectType::Inport, index);
  return spec && spec->isConst();
}

/// The storage of a root input: a member of a var group, or a storage class of its own. Returns the class in effect.
ssZVBStorageType writeInputStorage(const ZVBInfo* info, const VQCG::ExternalInput& input, const vqPort* port,
                                   const CG::Var* var, const ZVB_CORE::CoderDI* storage) {
  vqs::writer::blockDiagram* writer = writerOf(info);
  // A missing coder data interface is treated as Auto, which leads into the var group branch
  // below.
  const ssZVBStorageType storageClass = storage ? storage->filteredStorageClass() : ssZVBStorageType::Auto;
  // Four cases live in a var group: Auto, the model default, a new-style storage class, and a
  // class marked as model default unless the target is a code target. The last two can have a
  // different filtered class and are still handled as group members.
  const bool livesInVarGroup =
      storageClass == ssZVBStorageType::Auto || storageClass == ssZVBStorageType::ModelDefault ||
      (storage && (storage->isNewStorageClass() ||
                   (storage->isMarkedAsModelDefault() && info->bd->getMdlRefTgtType() != MdlRefTgtType::Code)));
  // Outside a var group the record names the storage class itself, and the class is returned so
  // that writeExternalInput goes on to write the data object.
  if (!livesInVarGroup) {
    writer->wrStringParam("StorageClass", input.getStorageClassString());
    if (!port->getCompZVBStorageClassQualifier().empty())
      writer->wrStringParam("StorageTypeQualifier", port->getCompZVBStorageClassQualifier());
    return storageClass;
  }

  const ZVBCG::ZVBContext* context = info->bd->getZVBContext();
  // The indices held by the input itself take precedence over those that the context knows for its
  // variable. If neither exists, no VarGroupIdx is written.
  if (input.varGroupIndex != -1)
    writer->wrVector("VarGroupIdx", 2, fmt::format("[{},{}]", input.varGroupIndex, input.varGroupMemberIndex));
  else if (var && context->GetVarGroupIdxForCGVar(var) != -1)
    writer->wrVector(
        "VarGroupIdx", 2,
        fmt::format("[{},{}]", context->GetVarGroupIdxForCGVar(var), context->GetVarGroupMemberIdxForCGVar(var)));
  // Auto is returned whatever the filtered class was. For a new-style class whose filtered class
  // is Custom, the caller therefore writes no HasObject, and writeInputVariantCondition records no
  // header condition.
  return ssZVBStorageType::Auto;
}

/// The buffer that a root input shares its storage with, its position among the step function's arguments, and
/// whether its value reaches the outputs within a step.
void writeInputReuseAndFeedThrough(const ZVBInfo* info, const PrototypeContext& prototype, const VQBlock* inport,
                                   const CG::Var* var, int index, const std::string& identifier) {
  vqs::writer::blockDiagram* writer = writerOf(info);
  // `always` forces "yes"; otherwise the port's own direct feedthrough decides. Each path through
  // this function ends in one call of this, so the field is written once per input.
  const auto feedsThrough = [&](bool always) {
    writer->wrUnquotedParam("DirectFeedThrough", vqs::writer::BoolToString::YesNo(
                                                     always || inport->getOutputPort(0)->isRootInportDirectFeed()));
  };
  const std::string* buffer = reuseBufferOf(info, var);
  if (!buffer)
    return feedsThrough(false);

  // An input whose storage is shared under another name is reported as feeding through, whatever
  // its port says.
  const auto sharesBuffer = [&] {
    writer->wrStringParam("ReuseBufferName", *buffer);
    feedsThrough(true);
  };
  if (info->bd->isModelReferenceTarget())
    return sharesBuffer();
  if (prototype.fpcFlag) {
    // If the argument already bears the buffer's name, naming the buffer again is needless and the
    // port's own feedthrough holds. With buffer "b", argument "b" and identifier "u", no
    // ReuseBufferName is written, but FPCPortIdx is, because "b" differs from "u".
    const bool isArgument = prototype.archSpec->getInputArgName(index) == *buffer;
    if (!isArgument)
      writer->wrStringParam("ReuseBufferName", *buffer);
    // This test is independent of the one above: it compares the buffer with the identifier and
    // not with the argument name, so a record can carry both fields, either one, or neither.
    if (*buffer != identifier)
      writer->wrIntegerParam("FPCPortIdx", index);
    return feedsThrough(!isArgument);
  }
  if (prototype.cFlag || prototype.cppFlag) {
    const CodeSpecifications::ArgSpec* spec =
        prototype.cFlag ? prototype.cMappingClient->GetArgSpec(ArgObjectType::Inport, index)
                        : prototype.cppMappingClient->GetArgSpec(ArgObjectType::Inport, index);
    // A port without a specification is handled like one whose argument has another name: the
    // buffer is named and feedthrough is "yes". Unlike under prototype control, no FPCPortIdx is
    // written here.
    if (!spec || spec->argName != *buffer)
      return sharesBuffer();
    return feedsThrough(false);
  }
  // No prototype applies, so there is no argument name that could match the buffer.
  sharesBuffer();
}

/// Whether the IR removed the input's variable because another one holds its data.
void writeInputElimination(const ZVBInfo* info, const VQBlock* inport) {
  const ZVBCG::ZVBContext* context = info->bd->getZVBContext();
  const CG::Var* symbol = context->getVarForRootInport(inport);
  // An input that never had a variable gets no field at all. One that has a variable gets an
  // explicit "true" or "false", since the defaults element has no entry for IsEliminated.
  if (!symbol)
    return;
  const bool isEliminated = context->getRemovedVarsByReusableIOS().contains(symbol);
  writerOf(info)->wrUnquotedParam("IsEliminated", isEliminated ? "true" : "false");
}

/// For a referenced model: whether the parent may reuse the buffer of the input, unless a function reads it.
void writeModelRefInputFlags(const ZVBInfo* info, const VQBlock* inport) {
  // A root port that the compile made stands for the one that the user drew.
  const VQBlock* origin = inport->getGrOriginalBlock() ? inport->getGrOriginalBlock() : inport;
  if (origin->getBlockType() != VQ_INPORT_BLOCK)
    return;
  VQ_ASSERT_MSG(info->bd->isModelReferenceTarget(), "aBd->isModelReferenceTarget()");
  // Such an input keeps the restrictive defaults, NotReusable and GlobalInZVB both "yes". Its port
  // index is also added to the compiled diagram's model reference info, so writing the record
  // changes state that outlives this call.
  if (VQCG::IsModelRefInportConnectedToVequorFunction(origin)) {
    info->cbd->modelReferenceInfo.inportsConnectedToVequorFunction.insert(origin->getPortIndex());
    return;
  }
  const vqPort* port = origin->getOutputPort(0);
  vqs::writer::blockDiagram* writer = writerOf(info);
  // Only the relaxing value is written; a port that is not reusable is already described by the
  // default. The same holds for GlobalInZVB below.
  if (!port->isNotReusable())
    writer->wrUnquotedParam("NotReusable", "no");
  if (!port->isGlobal())
    writer->wrUnquotedParam("GlobalInZVB", "no");
}

/// The header of a custom storage class is included under the condition of the port that needs it.
void writeInputVariantCondition(const ZVBInfo* info, const VQBlock* inport, ssZVBStorageType storageClass,
                                const ZVB_CORE::CoderDI* storage) {
  // The object is taken from the coder data interface, so an input without one has neither a
  // struct element nor a header condition.
  const krArray* object = storage ? storage->getDataObject().get() : nullptr;
  const std::string condition = getVariantCondition(inport);
  if (!condition.empty()) {
    writerOf(info)->wrStringParam("VariantCondition", condition);
    // The element field is needed only where a variant condition applies to a custom storage class
    // whose data object is a structure. Otherwise the empty default stands.
    if (storageClass == ssZVBStorageType::Custom && object && vqGetDataObjectFromKrArray(object)->getIsStruct())
      writerOf(info)->wrStringParam("HasStructCSCElement", GetHasElementField(object, info->cbd));
  }
  // This stands outside the test for a condition on purpose of the code path: a custom class
  // without a condition still has its header recorded, with an empty text.
  if (storageClass == ssZVBStorageType::Custom && object)
    recordHeaderCondition(info, storage, condition);
}

/// The values with which an input starts: those of its signal object, or those that a "Static" custom storage class
/// keeps. Their type is the storage type of the input's data type.
void writeInputInitialValue(const ZVBInfo* info, const VQBlock* inport, const ZVB_CORE::CoderDI* storage) {
  // Two interfaces are involved: that of the signal tells whether the class is Custom, and that of
  // the variable, passed as `storage`, gives the class name. Both must agree before the input
  // counts as "Static".
  const ZVB_CORE::CoderDI* signal = GetCoderDIForSignal(inport, 0);
  const bool isStatic = signal && signal->filteredStorageClass() == ssZVBStorageType::Custom && storage &&
                        storage->getCustomStorageClassName() == "Static";
  // Without a value to keep, the empty vector of the defaults stands and nothing is copied.
  if (!HasSigobjInitialValueForOutputPort(inport, 0) && !isStatic)
    return;

  const VQRootBD* bd = info->bd;
  const vqPort* port = inport->getOutputPort(0);
  const DTypeId storageType = DtGetDataTypeStorageId(bd->getDataTypeTable(), port->getDataType());
  const std::int64_t width = port->getCompDimsWidth();
  // The table of data references borrows the values until the record file is closed.
  const std::vector<std::byte>& values =
      *bd->getZVBContext()->GetCGIRContext()->make<std::vector<std::byte>>(getExecBlockOutputStart(inport, 0));
  // For values that belong in the table of data references, the record holds only a reference to
  // the entry. The table keeps the bare pointer, which is why the bytes were copied into an object
  // of the IR context and not into a local.
  if (vqeWriteThisDataRefToZVBFile(bd, static_cast<std::uint64_t>(width), storageType)) {
    const int index = ZVBGenDataRefTableUtils::addTableElem({.root = inport->getGrBlockDiagram(),
                                                             .block = inport,
                                                             .dataType = storageType,
                                                             .numCols = zvbgen::records::elementCount(width),
                                                             .dims = port->getDims().dims,
                                                             .data = values.data(),
                                                             .isComplex = port->isComplex()});
    VQ_ASSERT_MSG(index >= 0, "refIdx >= 0");
    writerOf(info)->wrUnquotedParam("InitialValue", ZVBGenDataRefTableUtils::referenceText(index));
    return;
  }

  const void* data = values.data();
  // Declared outside the branch because `data` may point into it until the write at the end;
  // inside the branch it would be destroyed too early.
  std::vector<std::byte> rowMajor;
  if (bd->getZVBContext()->isRowMajor() && !values.empty()) {
    // Bytes per element follow from the buffer: 48 bytes for a width of 6 give 8. An empty buffer
    // skips this step, as there is nothing to transpose.
    const std::size_t elementSize = values.size() / static_cast<std::size_t>(width);
    rowMajor = vqc::matrixTranspose::vqMatrixTransposeUtility(data, elementSize, port->getDims());
    data = rowMajor.data();
  }
  vq::throwIfError(deprecated::BdWriteDataTypeVectParam(info->writeInfo, "InitialValue", data, nullptr,
                                                        vq::narrowSize(width), storageType, port->isComplex()));
}

void writeExternalInput(const ZVBInfo* info, const PrototypeContext& prototype, const VQCG::ExternalInput& input,
                        int index) {
  // Later steps depend on earlier ones here. The identifier feeds the reuse fields and the file
  // loading records, and the storage class returned by writeInputStorage decides on the object and
  // the header condition.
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
  // The source name carries the same zero-based index as ExternalInputIdx, so the third input is
  // "U2".
  writer->wrUnquotedParam("ArgSrc", fmt::format("U{}", index));
  if (isCustomConstInput(prototype, index))
    writer->wrUnquotedParam("IsCustomConst", "yes");
  WriteMangledName(const_cast<ZVBInfo*>(info), inport, "BlockName", -1, false);
  writeGrSrc(info, inport);
  // The variable's identifier is used when it is not a member of a structure; for a structure
  // member, or without a variable, the name held by the input takes its place.
  const std::string identifier =
      var ? getVarIdentifierIfNotInStruct(info, var).value_or(input.getIdentifier()) : input.getIdentifier();
  writer->wrStringParam("Identifier", identifier);
  if (input.getStorageClass() != ssZVBStorageType::Auto && !port->getZVBSignalIdentifier().empty())
    writer->wrStringParam("OrigIdentifier", port->getZVBSignalIdentifier());
  writer->wrIntegerParam("TID", inport->getCompRateIdxForSingleRuntimeRateBlock());
  // These fields locate the sizes of a variable-size signal. An input whose type is a dynamic
  // matrix writes none of them, whatever indices the input holds.
  if (!isDynamicMatrix) {
    if (input.canonicalDimSizeDWorkIndex != -1)
      writer->wrIntegerParam("CanonicalDimSizeDWorkIdx", input.canonicalDimSizeDWorkIndex);
    if (input.getHasVarDims())
      writer->wrUnquotedParam("HasVarDims", "1");
    if (input.sizeVarGroupIndex != -1) {
      // The group and member indices are meaningful only as a pair, so a group without a member
      // stops here.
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
    // The container index is written only where the variable's type, with one pointer removed,
    // differs from the input's type. If the field is missing, both are the same.
    if (const int container = containerTypeIndex(info, var); container != input.cgTypeIndex)
      writer->wrIntegerParam("ContainerCGTypeIdx", container);
    if (var->alignment() > 0)
      writer->wrIntegerParam("Alignment", var->alignment());
  }
  if (bd->unitsAllowed())
    writer->wrIntegerParam("UnitIdx", static_cast<int>(port->getCompUnitId()));
  // Strings have no values in between, so a string input turns interpolation off even if its block
  // asks for it.
  if (!inport->interpolatesInput() || bd->getDataTypeTable()->IsStringDataType(type))
    writer->wrUnquotedParam("Interpolation", "0");
  if (!input.getRequiresGlobalAccess())
    writer->wrUnquotedParam("RequiresGlobalAccess", "no");
  if (port->isFrameBased())
    writer->wrUnquotedParam("FrameData", "yes");
  WriteMangledName(const_cast<ZVBInfo*>(info), inport, "SigLabel", 0, true);

  // The result, not the filtered class of `storage`, must be used from here on, since it is Auto
  // for members of a var group.
  const ssZVBStorageType storageClass = writeInputStorage(info, input, port, var, storage);
  writeInputElimination(info, inport);
  writeInputReuseAndFeedThrough(info, prototype, inport, var, index, identifier);
  // A top model with a C mapping or prototype control leaves the port variable out. A referenced
  // model writes it in spite of them, as long as an access function replaces the variable.
  if (bd->isModelReferenceTarget() || (!prototype.cFlag && !prototype.fpcFlag))
    if (const std::optional<int> portVariable =
            hasAutosarAccess(var) ? autosarPortVariable(info, inport) : std::nullopt)
      writer->wrIntegerParam("AutosarPRPortVarIdx", *portVariable);
  if (port->isTestPoint())
    writer->wrUnquotedParam("TestPoint", "yes");
  writer->wrIntegerParam("OriginalPortIndex", info->cbd->getRootInportExpansion(index).originalPortIndex);
  writeInputInitialValue(info, inport, storage);
  // The id comes from the inport in the drawn diagram, which is looked up by index because
  // `inport` may be a block that the compile made.
  if (info->exportedIdFlag)
    writer->wrIntegerParam("ExportedId", static_cast<int>(drawnRootInport(info, index)->getGrUserData()));
  writeDesignRange(info, port->getDesignMin(), port->getDesignMax());
  // The table of derivative feeds is read last, so its index check applies only to variable-step
  // simulation targets.
  if (bd->getMdlRefTgtType() == MdlRefTgtType::Simulation && info->cbd->stoService().isVariableStep() &&
      feedsDerivativePort(info->cbd, index))
    writer->wrUnquotedParam("FeedsDerivPort", "1");
  if (bd->isModelReferenceTarget())
    writeModelRefInputFlags(info, inport);
  // An asynchronous task specification alone is not enough: the block must also have a
  // function-call generator, which writes the task names that go with the flag.
  if (inport->getAsyncTaskSpecification())
    if (const RootInportFcGenBlock* generator = RootInportFcGenBlock::findFor(inport)) {
      generator->writeTaskNamesForZVBFile(writer);
      writer->wrUnquotedParam("FunctionCallInitiator", "yes");
    }
  if (inport->isConnectedToInitializeSubsystem())
    writer->wrUnquotedParam("ConnectedToInitializeSubsystem", "yes");

  const krArray* object = storage ? storage->getDataObject().get() : nullptr;
  // The class is Auto for members of a var group, so their object is not written even if they have
  // one.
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
  // Either the port or the block can mark an input as a message. Both are needed again below, so
  // the combined answer is kept.
  const bool transportsMessages = port->isMessage() || inport->isTransportMessages();
  writer->wrUnquotedParam("IsMessage", OneZero(transportsMessages));
  // The queue fields are skipped when a message service is in use, and the defaults then stand:
  // length 0 and ids of -1.
  if (transportsMessages && !VQMessagesCompiler::isUsingMsgService())
    writeMessageQueue(info, inport);
  if (!VQ::VCService::getInstance().getNetSVCE(inport))
    writer->wrIntegerParam("isActiveDuringCodegen", 0);
  // The flag is for a class that was specified for this signal. A class marked as model default
  // does not count, although it may be new-style as well.
  if (storage && storage->isStorageClassSpecified() && storage->isNewStorageClass() &&
      !storage->isMarkedAsModelDefault())
    writer->wrUnquotedParam("IsSpecifiedAsNewStorageClass", "1");
  // It uses the identifier written above, so the bus records and the input record agree on the
  // name.
  if (loadsInputsFromDataFile(info, /*leafByLeaf=*/true))
    WriteKRFFileLoadingBusInfo(bd, writer, inport, identifier);
}

/// A simulation target, and a code target whose compile says so, tell the parent which outputs change only at steps.
bool tracksOutputContinuity(const ZVBInfo* info) {
  // Both the defaults and writeOutputContinuity ask this function, so the two continuity fields
  // have a default exactly where they can be overridden.
  const MdlRefTgtType target = info->bd->getMdlRefTgtType();
  return target == MdlRefTgtType::Simulation ||
         (target == MdlRefTgtType::Code && info->bd->getCompBd()->tracksOutputContinuity());
}

void writeOutputDefaults(const ZVBInfo* info) {
  // As with the inputs, writeExternalOutput mostly writes what differs from these values, so a
  // default and its override have to change together.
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
    writer->wrUnquotedParam("StorageClass", SigZVBStorageIdToStorageName(ssZVBStorageType::Auto));
    writer->wrIntegerParam("CustomStorageClassVersion", 0);
    writer->wrVector("InitialValue", 0, "[]");
    writer->wrUnquotedParam("FrameData", "no");
    writer->wrUnquotedParam("RequiresGlobalAccess", "yes");
    writeTyped(info, "DesignMin", -std::numeric_limits<double>::infinity());
    writeTyped(info, "DesignMax", std::numeric_limits<double>::infinity());
    writer->wrUnquotedParam("TestPoint", "no");
    if (bd->getMdlRefTgtType() == MdlRefTgtType::Simulation) {
      writer->wrUnquotedParam("IndexMode", "no");
      writer->wrUnquotedParam("DiscreteValuedOutput", "no");
    }
    if (bd->isModelReferenceTarget()) {
      writer->wrUnquotedParam("OkToMerge", "no");
      // writeModelRefOutputSource tests the same setting. It writes the attributes of an output
      // only if they differ from the FINAL_NONE given here.
      if (bd->getConsistentOutportInitialization()) {
        WriteICAttributes(VQICAttribs::FINAL_NONE, info->writeInfo);
        writer->wrUnquotedParam("BlkIOUpdatedInAnotherExecContext", "no");
      }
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
    // An index of -1 stands for no variant condition, the value with which WriteExternalOutputs
    // also fills its table of indices.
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
  const vqPort* port = outport->getInputPort(0);
  const std::int64_t width = port->getCompDimsWidth();
  // An unbounded width cannot be multiplied into a size, so it is answered before the arithmetic.
  if (width == vq::kUnboundedSize)
    return vq::kUnboundedSize32;
  // A complex output of 3 doubles takes 3 * 8 * 2 = 48 bytes; a real one takes 24.
  const std::int64_t parts = port->isComplex() ? 2 : 1;
  return static_cast<int>(width * DtGetDataTypeSize(info->bd->getDataTypeTable(), port->getDataType()) * parts);
}

/// The type index of a root output: that of its port's type, or, for a dynamic matrix whose bounds the code ignores,
/// that of the variable which holds it.
int outputTypeIndex(const ZVBInfo* info, const CG::Type* portType, const CG::Var* var) {
  // Index 0 is the default, so the caller writes no CGTypeIdx for a port without a type.
  if (!portType)
    return 0;
  ZVBCG::ZVBTypeContext* types = info->bd->getZVBTypeContext();
  const ZVBCG::DynamicMatrixUtility* dynamicMatrices = info->bd->getZVBContext()->getDynamicMatrixUtility();
  // The variable's type is taken only if four things hold: there is a variable, the port has a
  // dynamic matrix type, the context ignores bounds, and the type has an unbounded part. If the
  // variable's type has no index, the port's type is used after all.
  if (var && portType->kind() == CG::TypeKind::DynamicMatrix && dynamicMatrices &&
      dynamicMatrices->shouldIgnoreBounds() && ZVBCG::DynamicMatrixUtility::dynamicMatricesAnyUnbounded(portType))
    if (const int index = types->getCGIndexForCGType(var->type()); index >= 0)
      return index;
  return types->getCGIndexForCGType(portType);
}

/// The padding that the output structure puts in front of the next output.
int paddingBefore(const ZVBInfo* info, const VqGenCodeStructPadder& padder, const VQBlock* next, std::int64_t offset) {
  // Starting at 1 leaves the alignment neutral when no source asks for one. The alignments of all
  // the sources are then combined, because the output's field has to suit each of them.
  int alignment = 1;
  for (const VqeActSrc& source : vqeGetActSrcs(next, 0)) {
    VQ_ASSERT_MSG(!source.hasBusSelection(), "!p->hasBusSelection()");
    alignment = vqePaddingLCM(alignment, source.getOutputPort()->getCompAlignment());
  }
  // The variable can only raise the alignment found so far. With 8 from the sources, 16 from the
  // variable gives 16, and 4 changes nothing.
  if (const CG::Var* var = info->bd->getZVBContext()->getFlattenedVarForRootOutport(next);
      var && var->alignment() > 0 && var->alignment() > alignment)
    alignment = var->alignment();
  const DTypeId type = next->getInputPort(0)->getDataType();
  // `offset` must be the end of the previous output, without padding; the padder works out from it
  // how many bytes are missing before `next`.
  return padder.isElemPadNeeded(alignment, type) ? padder.getPadBeforeElem(alignment, type, offset) : 0;
}

// The members are references to locals of WriteExternalOutputs, so a context must not outlive that
// call.
struct OutputContext {
  const PrototypeContext& prototype;
  const VqGenCodeStructPadder& padder;
  // One entry for each output and one more at the end for the system; -1 means no condition.
  const std::vector<int>& conditionIndices;
  // The running position in the output structure. As a reference it can be advanced through a
  // const context, and each output relies on the ones before it having done so.
  std::int64_t& offset;
};

/// For a referenced model: the root ports that carry virtual buses, and the bus types of the compiled ports.
void writeModelRefPortBusRecords(const ZVBInfo* info, const std::vector<VQBlock*>& ports, bool isInput) {
  VQ_ASSERT_MSG(info->bd->isModelReferenceTarget(), "(bd->isModelReferenceTarget())");
  VQ_ASSERT_MSG(info->cbd->getRootBD()->isModelReferenceTarget(), "(cbd->getRootBd()->isModelReferenceTarget())");
  vqs::writer::blockDiagram* writer = writerOf(info);
  const std::string_view side = isInput ? "Inports" : "Outports";
  std::vector<int> virtualBuses;
  // Ports are named by their zero-based position in `ports`: if the first and third carry virtual
  // buses, the vector is [0,2]. Without any, the field is left out.
  for (int i = 0; i < vq::count(ports); ++i)
    if (isInput ? mdlref::isInportVirtualBus(ports[i]) : mdlref::isOutportVirtualBus(ports[i]))
      virtualBuses.push_back(i);
  if (!virtualBuses.empty())
    writer->wrIntegerVector(fmt::format("VirtualBusExpanded{}", side), virtualBuses);

  int numBusTypes = 0;
  for (int i = 0; i < vq::count(ports); ++i) {
    const vqPort* port = isInput ? ports[i]->getOutputPort(0) : ports[i]->getInputPort(0);
    const std::string& busType =
        VqSigHierInfo::of(info->bd->getDataTypeTable(), port->getDataType())->getBusObjectName();
    // A port whose data type is no named bus is passed over but still counts for the position, so
    // the Port values can have gaps.
    if (busType.empty())
      continue;
    writer->wrElement(fmt::format("OriginalPortBusTypes{}", side), [&] {
      writer->wrIntegerParam("Port", i);
      writer->wrStringParam("BusType", busType);
    });
    ++numBusTypes;
  }
  // The count is known only after the loop, so it follows the elements that it counts. A side
  // without bus types writes neither.
  if (numBusTypes > 0)
    writer->wrIntegerParam(fmt::format("NumOriginalPortBusTypes{}", side), numBusTypes);
}

/// The buffer that the output shares, unless it is the argument itself, and the output's place among the arguments.
void writeReuseBufferForPrototypeArg(int index, const std::string& identifier, const std::string& argName,
                                     const ZVBCG::ZVBContext::ReuseBufferMap* reuseMap, const CG::Var* var,
                                     vqs::writer::blockDiagram* writer) {
  // Without a map, a variable or an entry for it, the output shares no buffer and both fields are
  // left out.
  if (!reuseMap || !var)
    return;
  const auto buffer = reuseMap->find(var);
  if (buffer == reuseMap->end())
    return;
  // The two tests are independent. With buffer "b", argument "b" and identifier "y", only
  // FPCPortIdx is written; with argument "y" instead, ReuseBufferName is written as well. An empty
  // argument name never matches a buffer that has a name.
  if (argName != buffer->second)
    writer->wrStringParam("ReuseBufferName", buffer->second);
  if (buffer->second != identifier)
    writer->wrIntegerParam("FPCPortIdx", index);
}

void writeOutputReuseBuffer(const ZVBInfo* info, const PrototypeContext& prototype, int index, const CG::Var* var,
                            const std::string& identifier) {
  const ZVBCG::ZVBContext::ReuseBufferMap* reuseMap = info->bd->getZVBContext()->getReuseBufferMap(0);
  std::string argName;
  // Prototype control comes first, then the C++ mapping, then the C mapping; the argument name of
  // the first that applies is used.
  if (prototype.fpcFlag) {
    argName = prototype.archSpec->getOutputArgName(index);
  } else if (prototype.cppFlag || prototype.cFlag) {
    const CodeSpecifications::ArgSpec* spec =
        prototype.cppFlag ? prototype.cppMappingClient->GetArgSpec(ArgObjectType::Outport, index)
                          : prototype.cMappingClient->GetArgSpec(ArgObjectType::Outport, index);
    // A port without a specification gets an empty name, so its buffer is named in the record.
    argName = spec ? spec->argName : std::string();
  } else {
    // Without any prototype there is no argument to compare with, and the output's buffer is not
    // written here. Inputs differ: writeInputReuseAndFeedThrough names their buffer in that case.
    return;
  }
  writeReuseBufferForPrototypeArg(index, identifier, argName, reuseMap, var, writerOf(info));
}

/// Where an AUTOSAR access function reads the output: its buffer, its port variable, and the variable's own name.
void writeOutputAutosarFields(const ZVBInfo* info, const VQBlock* outport, const CG::Var* var) {
  vqs::writer::blockDiagram* writer = writerOf(info);
  const std::string* buffer = reuseBufferOf(info, var);
  if (buffer)
    writer->wrStringParam("ReuseBufferName", *buffer);
  if (const std::optional<int> portVariable = autosarPortVariable(info, outport))
    writer->wrIntegerParam("AutosarPRPortVarIdx", *portVariable);
  // The fields below identify the variable behind a shared buffer. Without a buffer, what
  // writeExternalOutput wrote before stands.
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
  // A dynamic matrix gets none of the size fields, just as for inputs.
  if (DtIsDynamicMatrixType(info->bd->getDataTypeTable(), outport->getInputPort(0)->getDataType()))
    return;
  vqs::writer::blockDiagram* writer = writerOf(info);
  // A referenced model describes its sizes to the parent through the canonical work vector and the
  // rules, and it returns before HasVarDims is written.
  if (info->bd->isModelReferenceTarget()) {
    writer->wrIntegerParam("CanonicalDimSizeDWorkIdx", getCanDWorkIdxForRootOutPort(outport));
    VqVarDimsWriter::writeVarDimsOutputSetDimsRules(const_cast<ZVBInfo*>(info), index);
    return;
  }
  writer->wrUnquotedParam("HasVarDims", "1");
  // An output that is virtual in the record has the flag but no place of its own for the sizes.
  if (RootOutportIsVirtualInZVB(outport))
    return;
  const ZVBCG::ZVBContext* context = info->bd->getZVBContext();
  const CG::Var* output = context->getRootOutputVar(index);
  // The sizes have a variable of their own, reached through the output's variable. If either is
  // missing, both indices stay -1 and the work vector is tried below.
  const CG::Var* sizes = output ? ZVBCG::getCGVarDimSizeVar(output) : nullptr;
  const int group = sizes ? context->GetVarGroupIdxForCGVar(sizes) : -1;
  const int member = sizes ? context->GetVarGroupMemberIdxForCGVar(sizes) : -1;
  if (group >= 0) {
    VQ_ASSERT_MSG(member >= 0, "varGroupMemberIdx >= 0");
    writer->wrVector("SizeVarGroupIdx", 2, fmt::format("[{},{}]", group, member));
    return;
  }
  // Group and member must be absent together; a member without a group would point nowhere.
  VQ_ASSERT_MSG(group == -1, "varGroupIdx == -1");
  VQ_ASSERT_MSG(member == -1, "varGroupMemberIdx == -1");
  // The last resort is the work vector that belongs to the block's input. An index of -1 leaves
  // the record with the HasVarDims flag alone.
  if (const int dwork = getDWMapIdxForBlockInput(outport, 0); dwork != -1)
    writer->wrIntegerParam("DimSizeDWork", dwork);
}

/// The one source of a root output of a referenced model.
const VqeActSrc& onlySourceOf(const VQBlock* outport, VqeActSrcs sources) {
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
    // The attributes must be settled before the records are written, because the parent relies on
    // what is recorded here.
    VQ_ASSERT_MSG(attributes.isFinal, "OutportBlockUtil::GetCachedICAttributes(oBlk)->isFinal()");
    if (attributes != VQICAttribs::FINAL_NONE)
      WriteICAttributes(attributes, info->writeInfo);
    // The test for a source guards front(); the check that there is exactly one source comes only
    // afterwards.
    if (!sources.empty() && PreCompIsBlkIOUpdatedInAnotherExecContext(sources.front(), outport))
      writer->wrUnquotedParam("BlkIOUpdatedInAnotherExecContext", "yes");
  }
  const VqeActSrc& source = onlySourceOf(outport, sources);
  const vqPort* output = source.getOutputPort();
  // An output whose specified storage class is the model default is recorded as a test point even
  // if its source is none.
  if ((storage && storage->specifiedStorageClass() == ssZVBStorageType::ModelDefault) || output->isTestPoint())
    writer->wrUnquotedParam("TestPoint", "yes");
  // For a referenced model the range is that of the signal's source. A top model takes the range
  // of the outport's own port instead.
  writeDesignRange(info, source.getDesignMin(), source.getDesignMax());
  // Answers 1 and 3 override the default "no". Answer 0 is reported as an error state, and any
  // other value keeps the default without a message.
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
  // Use in a Vequor function keeps the output global: in each branch below, GlobalInZVB becomes
  // "no" only when this is false.
  const bool used = VQCG::BlockOutputIsUsedInVequorFunction(output->getBlock(), output->getIndex());
  // A message output is marked as not reusable whatever its source port says, so this test has to
  // come before the one for reusability.
  if (outport->getInputPort(0)->isMessage()) {
    writer->wrUnquotedParam("NotReusable", "yes");
    if (!output->isGlobal() && !used)
      writer->wrUnquotedParam("GlobalInZVB", "no");
  } else if (output->isNotReusable()) {
    if (!output->isGlobal() && !used)
      writer->wrUnquotedParam("GlobalInZVB", "no");
  } else if (!used) {
    VQ_REPORT("We don't support reusable Model block outputs yet.");
    writer->wrUnquotedParam("NotReusable", "no");
    if (!output->isGlobal())
      writer->wrUnquotedParam("GlobalInZVB", "no");
  }
  // Only a positive alignment is written; otherwise the default of -1 means that none is asked
  // for.
  if (output->getCompAlignment() > 0)
    writer->wrIntegerParam("Alignment", output->getCompAlignment());
}

/// Whether the output changes only at steps, and whether blocks with modes but no zero crossings feed it.
void writeOutputContinuity(const ZVBInfo* info, int index) {
  if (!tracksOutputContinuity(info))
    return;
  const VQCompBD* cbd = info->cbd;
  // Counts of discontinuities matter only to a variable-step solver, while the second field below
  // is written for fixed-step models too.
  if (cbd->stoService().isVariableStep()) {
    const std::vector<int>& counts = cbd->getRootOutputNonContinuities();
    // An empty table means that nothing was counted. Otherwise it must reach as far as this
    // output.
    if (!counts.empty()) {
      VQ_ASSERT_MSG(index < vq::count(counts), "nonCont != nullptr");
      if (counts[static_cast<std::size_t>(index)] > 0)
        writerOf(info)->wrUnquotedParam("NonContinuous", "1");
    }
  }
  // This list holds output indices, whereas the table above holds one count per output. The values
  // {0,2} here mark outputs 0 and 2; as counts they would mark only output 1.
  const std::vector<int>& fedByModes = cbd->getRootOutputsFedByModesWithoutZCs();
  if (std::ranges::find(fedByModes, index) != fedByModes.end())
    writerOf(info)->wrUnquotedParam("FedByBlockWithModesNoZCs", "1");
}

/// The name under which a run saves the output, when every output has one.
void writeOutputSaveName(const ZVBInfo* info, int index, int numOutputs) {
  if (!info->bd->getSaveOutput())
    return;
  const std::vector<std::string>& names = info->bd->getOutputSaveNames();
  // Names are matched to outputs by position. If the numbers differ, no output gets a name, as it
  // could be the wrong one.
  if (vq::count(names) == numOutputs)
    writerOf(info)->wrStringParam("OutputSaveNameOnPort", names[static_cast<std::size_t>(index)]);
}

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

  // For a referenced model the class stays Auto and the object null, so every later test on them
  // skips the storage fields.
  ssZVBStorageType storageClass = ssZVBStorageType::Auto;
  const krArray* object = nullptr;
  if (!isModelRef && storage) {
    storageClass = storage->filteredStorageClass();
    object = storage->getDataObject().get();
    // These classes are described through the var group and not by name. The object is kept, but
    // the tests below ask for the class too, so it is not written.
    if (storage->isNewStorageClass() || storage->isMarkedAsModelDefault() ||
        storageClass == ssZVBStorageType::ModelDefault)
      storageClass = ssZVBStorageType::Auto;
  }

  writer->wrIntegerParam("ExternalOutputIdx", index);
  // The zero-based index is used here as well, so the first output is "Y0".
  writer->wrUnquotedParam("ArgSrc", fmt::format("Y{}", index));
  const ZVBCGIndex::ZVBCG_BlockIndex blockIndex = ZVBCGIndex::GetZVBBlockIndex(outport);
  writer->wrVector("Block", 2, fmt::format("[{},{}]", blockIndex.systemIdx, blockIndex.blockIdx));
  std::string identifier;
  // The signal's own identifier names the output's label too.
  const std::string& signalIdentifier = port->getZVBSignalIdentifier();
  // For a referenced model this is false, so its label comes from the port and not from the
  // identifier.
  const bool hasOrigIdentifier = !isModelRef && !signalIdentifier.empty();
  if (!isModelRef) {
    WriteMangledName(const_cast<ZVBInfo*>(info), outport, "BlockName", -1, false);
    writeGrSrc(info, outport);
    // For a variable inside a structure, or without a variable, the signal's own identifier is
    // used, which may be empty.
    identifier = var ? getVarIdentifierIfNotInStruct(info, var).value_or(signalIdentifier) : signalIdentifier;
    writer->wrStringParam("Identifier", identifier);
    if (hasOrigIdentifier)
      writer->wrStringParam("OrigIdentifier", signalIdentifier);
    if (storageClass != ssZVBStorageType::Auto) {
      VQ_ASSERT_MSG(!object || isExportedStorageClass(storageClass), "IS_ZVB_EXPORTED_STORAGE_CLASS(objSC)");
      writer->wrStringParam("StorageClass", SigZVBStorageIdToStorageName(storageClass));
      if (object) {
        writer->wrUnquotedParam("HasObject", "1");
        vqsWriteObject(writer, object);
      }
    }
  }
  // The signal identifier takes precedence over the port's label. If both are empty, the empty
  // default stands.
  if (hasOrigIdentifier)
    writer->wrStringParam("SigLabel", signalIdentifier);
  else if (!port->getLabel().empty())
    writer->wrStringParam("SigLabel", port->getLabel());

  // A missing variable adds nothing, and the type of the port itself is written.
  const int typeIndex = outputTypeIndex(info, port->getCGType(), var);
  if (typeIndex != 0)
    writer->wrIntegerParam("CGTypeIdx", typeIndex);
  if (const auto* logging = var ? var->getTag<ZVBCG::KrfFileLoggingPreprocessingFunctionTag>() : nullptr)
    writer->wrStringParam("PreprocessingFcnPtr", logging->getFcnName());
  if (bd->unitsAllowed())
    writer->wrIntegerParam("UnitIdx", static_cast<int>(port->getCompUnitId()));
  if (var) {
    // The comparison is with the index written above, which for some dynamic matrices already is
    // that of the variable; the field is then left out unless a pointer makes the difference.
    if (const int container = containerTypeIndex(info, var); container != typeIndex)
      writer->wrIntegerParam("ContainerCGTypeIdx", container);
    if (var->alignment() > 0)
      writer->wrIntegerParam("Alignment", var->alignment());
    if (const int group = irContext->GetVarGroupIdxForCGVar(var); group >= 0)
      writer->wrVector("VarGroupIdx", 2, fmt::format("[{},{}]", group, irContext->GetVarGroupMemberIdxForCGVar(var)));
    // Only an output whose variable is replaced by an access function gets these fields; the
    // others deal with their buffer in writeOutputReuseBuffer below.
    if (hasAutosarAccess(var))
      writeOutputAutosarFields(info, outport, var);
  }
  if (VqVarDimsUtil::InputHasVarDimsElement(outport, 0))
    writeOutputVarDims(info, outport, index);
  // A simulation target has no step function prototype to match, so its outputs get no buffer
  // fields from here.
  if (bd->getMdlRefTgtType() != MdlRefTgtType::Simulation)
    writeOutputReuseBuffer(info, context.prototype, index, var, identifier);
  // Global access needs a variable that lives in a var group. An output without a variable or
  // without a group therefore gets "no", whatever ExtOutRequiresGlobalAccess says.
  if (!ExtOutRequiresGlobalAccess(bd, outport) || !var || irContext->GetVarGroupIdxForCGVar(var) < 0)
    writer->wrUnquotedParam("RequiresGlobalAccess", "no");
  if (port->isFrameBased())
    writer->wrUnquotedParam("FrameData", "yes");
  if (!isModelRef) {
    writeDesignRange(info, port->getDesignMin(), port->getDesignMax());
  } else {
    // Both calls expect exactly one source without a bus selection and assert it, so the output of
    // a referenced model has to be connected by this point.
    writeModelRefOutputSource(info, outport, storage);
    writeModelRefOutputFlags(info, outport);
  }
  writeOutputContinuity(info, index);

  // With acceleration support the padding was already stored on the block, and the running offset
  // is neither read nor advanced.
  if (info->cbd->compileSupportsAcceleration()) {
    if (const int pad = outport->getRootOutportYVectPadding(); pad > 0)
      writer->wrIntegerParam("Padding", pad);
  } else if (context.padder.isPaddingEnabled() && index + 1 < vq::count(outports)) {
    // The offset moves to the end of this output before the padding is asked for. At offset 0 an
    // output of 4 bytes gives 4; if the next one must start at 8, the padding is 4 and the offset
    // becomes 8.
    context.offset += outputBytes(info, outport);
    if (const int pad = paddingBefore(info, context.padder, outports[index + 1], context.offset); pad > 0) {
      writer->wrIntegerParam("Padding", pad);
      // The padding belongs to the offset as well; without this step each later output would be
      // placed too early and get the wrong padding.
      context.offset += pad;
    }
  }
  // The bounds check of at() stops a table that is shorter than the number of outputs.
  const int conditionIndex = context.conditionIndices.at(index);
  if (BDConfigForCodeVariants(info->cbd) && conditionIndex != -1) {
    writer->wrIntegerParam("LocalCGVCEIdx", conditionIndex);
    if (storageClass == ssZVBStorageType::Custom && object && vqGetDataObjectFromKrArray(object)->getIsStruct())
      writer->wrStringParam("HasStructCSCElement", GetHasElementField(object, info->cbd));
  }
  if (isBlockInactive(outport))
    writer->wrUnquotedParam("Inactive", "1");
  // The header is recorded without a condition too. An index of -1 must not be used to look up a
  // text, so it becomes an empty string here.
  if (storageClass == ssZVBStorageType::Custom && object)
    recordHeaderCondition(info, storage,
                          conditionIndex == -1 ? std::string() : info->variantConditionTexts.at(conditionIndex));
  writer->wrIntegerParam("OriginalPortIndex", info->cbd->getRootOutportExpansion(index).originalPortIndex);
  writeOutputSaveName(info, index, vq::count(outports));
  WriteAccessFunctionInfo(info, var);
  writer->wrUnquotedParam("IsMessage", OneZero(port->isMessage()));
  if (!VQ::VCService::getInstance().getNetSVCE(outport))
    writer->wrIntegerParam("isActiveDuringCodegen", 0);
  if (storage && storage->isStorageClassSpecified() && storage->isNewStorageClass() &&
      !storage->isMarkedAsModelDefault())
    writer->wrUnquotedParam("IsSpecifiedAsNewStorageClass", "1");
}

// The order is that of the external outport indices. The records, the variant conditions and the
// padding all use positions in this vector, so it must not be sorted or filtered.
std::vector<const VQBlock*> rootOutports(const VQCompBD* cbd) {
  std::vector<const VQBlock*> outports;
  for (int i = 0; i < cbd->getNumExternalOutports(); ++i)
    outports.push_back(cbd->getExternalOutportBlock(i));
  return outports;
}

} // namespace

void WriteExternalInputs(ZVBInfo* info) {
  // Defaults come first, then the counts, then one element per input. The index of an element is
  // the input's position in the model's list.
  vqs::writer::blockDiagram* writer = writerOf(info);
  const VQRootBD* bd = info->bd;
  const std::span<VQCG::ExternalInput> inputs = bd->getCGModel()->getExternalInputs();
  // The blocks are collected up front because the structure alignment, which needs all of them, is
  // written before the first input.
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
    writer->wrIntegerParam("NumAperiodicPartitions", vq::count(info->cbd->getAperiodicPartitions()));
    if (loadsInputsFromDataFile(info, /*leafByLeaf=*/false))
      WriteKRFFileVariables(info->cbd->getKRFFileVariableNames(), vq::count(inputs), writer, info->cbd->getCompRoot(),
                            info->cbd);
    const PrototypeContext prototype(info);
    for (int i = 0; i < vq::count(inputs); ++i)
      writer->wrElement("ExternalInput", [&] { writeExternalInput(info, prototype, inputs[i], i); });
    // Bus records belong to referenced models. The partitions themselves are listed only for a
    // model that is no reference target and runs in rapid accelerator mode, although their number
    // is written in every case.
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

void WriteExternalOutputs(ZVBInfo* info) {
  vqs::writer::blockDiagram* writer = writerOf(info);
  const std::vector<const VQBlock*> outports = rootOutports(info->cbd);
  const int numOutputs = vq::count(outports);
  writer->wrElement("ExternalOutputs", [&] {
    writeOutputDefaults(info);
    writer->wrIntegerParam("NumExternalOutputs", numOutputs);
    // The extra slot at the end is for the system as a whole. With 3 outputs there are 4 entries,
    // and entry 3 is written as SystemCGVCEIdx below.
    std::vector<int> conditionIndices(numOutputs + 1, -1);
    // It must run before the outputs are written, since each of them reads its entry.
    computeRootOutportVariantCondition(info, info->cbd->getCompRoot(), conditionIndices);

    const int alignment = structAlignmentOf(info, outports, /*isInput=*/false);
    const VqGenCodeStructPadder* modelPadder = info->cbd->getSharedCompLinkBDData()->getPadder();
    // Declared here because the context below may refer to it until the last output is written. It
    // stays empty if no variable asks for an alignment, and the model's shared padder is used.
    std::unique_ptr<VqGenCodeStructPadder> alignedPadder;
    if (alignment > 0)
      alignedPadder = vqeGetAlignmentPadder(modelPadder, alignment);
    // The padder may settle on an alignment of its own, so its answer is written if there is one.
    // Otherwise the value from structAlignmentOf, such as -1, is written as it is.
    writer->wrIntegerParam("StructAlignment", alignedPadder ? alignedPadder->getStructAlignment() : alignment);

    const PrototypeContext prototype(info);
    // All outputs share this one position, so they have to be written in order of their index.
    std::int64_t offset = 0;
    const OutputContext context{prototype, alignedPadder ? *alignedPadder : *modelPadder, conditionIndices, offset};
    for (int i = 0; i < numOutputs; ++i)
      writer->wrElement("ExternalOutput", [&] { writeExternalOutput(info, context, outports, i); });
    if (BDConfigForCodeVariants(info->cbd))
      writer->wrIntegerParam("SystemCGVCEIdx", conditionIndices.at(numOutputs));
    if (info->bd->isModelReferenceTarget())
      writeModelRefPortBusRecords(info, info->cbd->getCompRoot()->outportBlocks(), /*isInput=*/false);
  });
}

// It serves both the defaults element and single outputs. All three fields are written each time,
// so an output's element is complete in itself and does not depend on the default.
void WriteICAttributes(const VQICAttribs& attributes, BdWriteInfo* writeInfo) {
  vqs::writer::blockDiagram* writer = writeInfo->getWriter();
  writer->wrElement("ICAttributes", [&] {
    writer->wrUnquotedParam("Start", vqs::writer::BoolToString::YesNo(attributes.start));
    writer->wrUnquotedParam("FirstInitialize", vqs::writer::BoolToString::YesNo(attributes.firstInitialize));
    writer->wrUnquotedParam("Disable", vqs::writer::BoolToString::YesNo(attributes.disable));
  });
}

void WriteMinimalExternalIO(ZVBInfo* zvbInfo) {
  // The asserted pointers are needed even for an empty model, since both counts below are read
  // through them.
  VQ_ASSERT_MSG(zvbInfo != nullptr, "zvbInfo != nullptr");
  const VQCG::CGModel* cgModel = zvbInfo->bd->getCGModel();
  VQ_ASSERT_MSG(cgModel != nullptr, "cgModel != nullptr");
  VQ_ASSERT_MSG(zvbInfo->cbd != nullptr, "zvbInfo->cbd != nullptr");
  vqs::writer::blockDiagram* writer = writerOf(zvbInfo);

  // The element and field names are built from `kind`: "Input" gives ExternalInputs,
  // ExternalInputDefaults, NumExternalInputs, ExternalInput and ExternalInputIdx. The names must
  // match those of the full records.
  const auto writeSide = [&](std::string_view kind, int count) {
    // A side without ports is left out altogether, while the full writers still write an element
    // with a count of 0.
    if (count < 1)
      return;
    writer->wrElement(fmt::format("External{}s", kind), [&] {
      writer->wrElement(fmt::format("External{}Defaults", kind),
                        [&] { writer->wrUnquotedParam("RecordType", fmt::format("External{}", kind)); });
      writer->wrIntegerParam(fmt::format("NumExternal{}s", kind), count);
      for (int i = 0; i < count; ++i)
        writer->wrElement(fmt::format("External{}", kind),
                          [&] { writer->wrIntegerParam(fmt::format("External{}Idx", kind), i); });
    });
  };
  // Both counts come from the same places as in the full writers, so index `i` means the same port
  // in both record files.
  writeSide("Input", vq::count(cgModel->getExternalInputs()));
  writeSide("Output", zvbInfo->cbd->getNumExternalOutports());
}
