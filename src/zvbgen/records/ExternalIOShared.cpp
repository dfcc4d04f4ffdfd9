// What the records of the model's root inputs and of its root outputs share.

#include "zvbgen/records/ExternalIOShared.h"

#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderDI.h"
#include "cgmodel/packaging/FilePackagingManager.h"
#include "clients/mappings/VqCoderMappingClient.h"
#include "clients/services/MessageServices.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/families/RootInportFcGenBlock.h"
#include "engine/blocks/vqGraph.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/connectivity/VarDims.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/functions/zvbArchSpec.h"
#include "engine/layout/SharedCompLinkBDData.h"
#include "engine/layout/StructPadder.h"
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
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/Sizes.h"
#include "symbolic/VCService.h"
#include "vqcg_impl/prototypes/zvbFcnProtoCtrl.h"
#include "vqcg_impl/records/CommonFields.h"
#include "vqcg_impl/records/ExternalIO.h"
#include "vqcg_impl/systems/VariantConditions.h"
#include "vqcg_impl/writer/BdWriteInfo.h"
#include "vqcg_impl/writer/TypedValues.h"
#include "vqcg_impl/zvbcg/ZVBCGIndex.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace zvbgen::records::externalio {

using CodeSpecifications::ArgObjectType;

// Supplies the writers of root input and root output records with shared lookups and record
// fragments. A PrototypeContext, built from the build info, settles who describes the step
// function's arguments: prototype control, the C++ mapping or the C mapping. The other functions
// stand alone and reach the compiled diagram, its IR context and the code model through the
// ZVBInfo passed in. Lookups report absence by null, an empty optional or -1, so that a caller can
// leave the field out of its record.
PrototypeContext::PrototypeContext(const ZVBInfo* info) {
  const VqCoderMappingClient* cMapping = VqCoderMappingClient::getValidCMappingClient();
  cFlag = cMapping && cMapping->FPCStepFcnHasArgSpecs();
  cMappingClient = cMapping;
  const VqCppMappingClient* cppMapping = VqCppMappingClient::getInstance();
  // The order of the tests matters: isActive is asked only for a model that uses a C++ class, and
  // the argument specifications only of an active mapping.
  cppFlag = zvbArchSpec::UsesCPPClassForZVB(info->bd) && cppMapping->isActive() && cppMapping->FPCStepFcnHasArgSpecs();
  cppMappingClient = cppMapping;
  archSpec = info->cbd->archSpec.get();
  // Since fpcFlag stays false without an architecture specification, code that finds it set may
  // use archSpec without a null test. A C++ class whose mapping is not active also counts as
  // prototype control, unless the C API may access its canonical inputs.
  if (archSpec)
    fpcFlag = zvbArchSpec::UsesZVBFcnProtoCtrl(info->cbd) ||
              (zvbArchSpec::UsesCPPClassForZVB(info->bd) && !cppMapping->isActive() &&
               !archSpec->allowCanonicalInputsAccessedByCAPI());
}

// When both flags are set, the C++ mapping wins. fpcFlag is not looked at here, so a caller must
// try prototype control first, as isCustomConstInput does.
const CodeSpecifications::ArgSpec* PrototypeContext::mappingArgSpec(ArgObjectType type, int port) const {
  if (cppFlag)
    return cppMappingClient->GetArgSpec(type, port);
  if (cFlag)
    return cMappingClient->GetArgSpec(type, port);
  return nullptr;
}

vqs::writer::blockDiagram* writerOf(const ZVBInfo* info) {
  return getRecordWriter(info);
}

void writeTyped(const ZVBInfo* info, std::string_view name, double value) {
  vq::throwIfError(deprecated::BdWriteDataTypeVectParam(info->writeInfo, name, &value, nullptr, 1, VQ_DOUBLE));
}

void writeDesignRange(const ZVBInfo* info, std::optional<double> min, std::optional<double> max) {
  // Minus infinity lies below lowest() and NaN fails the comparison, so neither is written, while
  // -5.0 is.
  if (min && *min >= std::numeric_limits<double>::lowest())
    writeTyped(info, "DesignMin", *min);
  // The mirrored test: plus infinity exceeds max() and NaN compares false, so both leave the field
  // out.
  if (max && *max <= std::numeric_limits<double>::max())
    writeTyped(info, "DesignMax", *max);
}

int containerTypeIndex(const ZVBInfo* info, const CG::Var* var) {
  const CG::Type* type = var->type();
  // One pointer level is taken off, no more: a pointer to T gives the index of T, a pointer to a
  // pointer that of the inner pointer.
  if (const auto* pointer = CG::PointerType::cast(type); pointer && type->kind() == CG::TypeKind::Pointer)
    type = pointer->base();
  return info->bd->getZVBTypeContext()->getCGIndexForCGType(type);
}

int structAlignmentOf(const ZVBInfo* info, const std::vector<const VQBlock*>& ports, bool isInput) {
  const ZVB_CORE::TflControl* target = info->bd->getTargetFcnLibHandle();
  if (target->supportsFieldAlignment || !target->supportsStructAlignment)
    return -1;
  const ZVBCG::ZVBContext* context = info->bd->getZVBContext();
  // Starting at -1 keeps that answer for an empty list and for ports without a flattened variable.
  // Alignments of 8 and 16 give 16.
  int alignment = -1;
  for (const VQBlock* port : ports)
    if (const CG::Var* var =
            isInput ? context->getFlattenedVarForRootInport(port) : context->getFlattenedVarForRootOutport(port))
      alignment = std::max(alignment, var->alignment());
  return alignment;
}

void recordHeaderCondition(const ZVBInfo* info, const ZVB_CORE::CoderDI* storage, const std::string& condition) {
  if (storage->getHeaderFile().empty())
    return;
  // An empty condition is passed on as well, because ports without a variant also need their
  // header. The last argument is false only for data of exported scope.
  VQCG::getFilePackagingManager(info->bd).headerIncludes.addOrUpdateHeaderCondition(
      storage->getHeaderFile(), condition, storage->getDataScope() != ZVB_CORE::DataScope::Exported);
}

bool usesAccessFunctions(const ZVBInfo* info) {
  // Asks whether the tag's category is registered in the IR context; no function is searched for
  // the tag.
  return info->bd->getZVBContext()->GetCGIRContext()->categoryIsRegistered<CG::AccessFunctionFcnTag>();
}

bool hasAutosarAccess(const CG::Var* var) {
  // Registration is tested before the tag, so hasTag is asked only in a context that knows the
  // category. A null variable gives false.
  return var && var->ctx()->categoryIsRegistered<ZVBCG::AutosarAccessFcnReplaceTag>() &&
         var->hasTag<ZVBCG::AutosarAccessFcnReplaceTag>();
}

std::optional<int> autosarPortVariable(const ZVBInfo* info, const VQBlock* port) {
  const auto* autosar = dynamic_cast<const zvbAutosar*>(info->cbd->archSpec.get());
  // A missing or different architecture specification makes the cast null and ends in the same -1
  // as an unknown port. Index 0 is a valid result.
  const int index = autosar ? autosar->getPRPortVarIdx(port) : -1;
  return index >= 0 ? std::optional(index) : std::nullopt;
}

const std::string* reuseBufferOf(const ZVBInfo* info, const CG::Var* var) {
  const ZVBCG::ZVBContext::ReuseBufferMap* buffers = info->bd->getZVBContext()->getReuseBufferMap(0);
  if (!buffers || !var)
    return nullptr;
  const auto buffer = buffers->find(var);
  // The pointer leads to the string inside the context's map, so it is good only as long as that
  // entry exists.
  return buffer == buffers->end() ? nullptr : &buffer->second;
}

void writeModelRefPortBusRecords(const ZVBInfo* info, const std::vector<VQBlock*>& ports, bool isInput) {
  VQ_ASSERT_MSG(info->bd->isModelReferenceTarget(), "(bd->isModelReferenceTarget())");
  VQ_ASSERT_MSG(info->cbd->getRootBD()->isModelReferenceTarget(), "(cbd->getRootBd()->isModelReferenceTarget())");
  vqs::writer::blockDiagram* writer = writerOf(info);
  const std::string_view side = isInput ? "Inports" : "Outports";
  // Holds zero-based positions in the given list: virtual buses at the first and third port give 0
  // and 2.
  std::vector<int> virtualBuses;
  for (int i = 0; i < vq::count(ports); ++i)
    if (isInput ? mdlref::isInportVirtualBus(ports[i]) : mdlref::isOutportVirtualBus(ports[i]))
      virtualBuses.push_back(i);
  if (!virtualBuses.empty())
    writer->wrIntegerVector(fmt::format("VirtualBusExpanded{}", side), virtualBuses);

  int numBusTypes = 0;
  for (int i = 0; i < vq::count(ports); ++i) {
    // A root input passes its data on through its output port, and a root output takes it in
    // through its input port.
    const vqPort* port = isInput ? ports[i]->getOutputPort(0) : ports[i]->getInputPort(0);
    const std::string& busType =
        VqSigHierInfo::of(info->bd->getDataTypeTable(), port->getDataType())->getBusObjectName();
    if (busType.empty())
      continue;
    writer->wrElement(fmt::format("OriginalPortBusTypes{}", side), [&] {
      // Port is the position in the whole list, not a running number. If only the first and third
      // of three ports have a bus object, the elements carry 0 and 2 and the count is 2.
      writer->wrIntegerParam("Port", i);
      writer->wrStringParam("BusType", busType);
    });
    ++numBusTypes;
  }
  if (numBusTypes > 0)
    writer->wrIntegerParam(fmt::format("NumOriginalPortBusTypes{}", side), numBusTypes);
}

} // namespace zvbgen::records::externalio
