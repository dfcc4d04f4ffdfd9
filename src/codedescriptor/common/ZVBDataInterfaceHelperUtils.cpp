/*
 * Turns facts about blocks, ports, signal objects and storage classes into the descriptor's
 * variants, ranges, names, variables and checksums. The central path is
 * getZVBImplementationForStorageClass: it picks a pointer variable, a structure expression or a
 * plain variable, then marks it extern, gives it owner and files where the model defines it, and
 * adds structure checksums. The var group found through the context steers both the choice of
 * region and the decision on who defines it. The work vector questions at the end start from the
 * signal object of the vector and share the lookup that accepts only AUTOSAR signals.
 */
#include "codedescriptor/common/ZVBDataInterfaceHelperUtils.h"

#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "codedescriptor/common/ModelElementTypes.h"
#include "engine/blocks/BlockPaths.h"
#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/types/DataTypeTable.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/types/ZVBTypeContext.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "ir_context/variables/CoderDITag.h"
#include "numeric/DataObject.h"
#include "support/Assert.h"
#include "symbolic/BlockVariants.h"

namespace ZVBCG {
namespace {

// The id is passed as a callback, so it is built only when the context calls for it. The callback
// refers to `condition` and must not be kept beyond this call.
ZVB_CORE::VariantInfoPtr describeVariantCondition(const BlockEMVCE& condition, ZVBInterfaceContext& interfaceContext) {
  return interfaceContext.getZVBVariantInfo(condition.getEMVCEasTuple(), [&] { return condition.createUniqueId(); });
}

// Tests whether a bound is present, not its value, so a design bound of 0 is still written out. An
// absent bound becomes an empty string.
std::string formatDesignBound(std::optional<double> bound) {
  return bound ? vqsv_dtoa_codedescriptor(*bound) : "";
}

// Changes the given type object itself, so every holder of that object sees the new name. Types
// with other names stay as they are.
void renameLogicalType(coder::types::Type& type) {
  if (type.getName() == "logical")
    type.setName("boolean");
}

// A synthesized group does not count here even if its scope is "Imported", so its variables are
// treated as defined by the model.
bool isUserDefinedImportedGroup(const VQCG::CoderDataGroup& group) {
  return group.dataScope == "Imported" && !group.getSynthesized();
}

/// Declares the variable at or directly below `region`, and says where it is defined if the model defines it.
void declareStorageVariable(ssZVBStorageType storageClass, ZVB_CORE::TypedRegion* region, const ZVBCGVarGroup* group,
                            const VQRootBD* rootBD) {
  if (const auto* member = dynamic_cast<const ZVB_CORE::StructExpr*>(region))
    region = member->getBaseRegion().get();
  auto* variable = dynamic_cast<ZVB_CORE::Variable*>(region);
  if (!variable)
    return;
  // Set before the question of who defines the variable, because imported variables need the
  // specifier as well.
  variable->setSpecifier("extern");

  const VQCG::CoderDataGroup* coderGroup = group ? group->getCoderDataGroup() : nullptr;
  // Two storage classes settle the matter alone; for the others the group decides. With Auto
  // storage, a group of any scope but "Imported" makes the variable the model's own, while no
  // group at all, or an imported group that is not synthesized, leaves it with the specifier only.
  const bool isDefinedByModel = storageClass == ssZVBStorageType::ExportedGlobal ||
                                storageClass == ssZVBStorageType::ModelDefault ||
                                (coderGroup && !isUserDefinedImportedGroup(*coderGroup));
  // For the Code target of a referenced model, owner and files stay unset even if the model
  // defines the variable.
  if (isDefinedByModel && rootBD->getMdlRefTgtType() != MdlRefTgtType::Code)
    setOwnerAndFilesForVariable(storageClass, rootBD, variable);
}

const krObject* getAutosarAttributesOfDWork(const VQBlock* block, int dwork) {
  const VqDataObject* signal = getAutosarSignalObjectOfDWork(block, dwork);
  return signal ? signal->getZVBInfo().getCustomAttributes() : nullptr;
}

} // namespace

ZVB_CORE::VariantInfoPtr getVariantInfo(const VQBlock* block, ZVBInterfaceContext& interfaceContext) {
  return describeVariantCondition(BlockEMVCE(block), interfaceContext);
}

ZVB_CORE::VariantInfoPtr getVariantInfo(const std::vector<const vqPort*>& ports,
                                        ZVBInterfaceContext& interfaceContext) {
  return describeVariantCondition(MVCEForPorts(ports), interfaceContext);
}

// Each side falls back on its own. A signal object with the range "-inf" to "5" on a port with a
// design minimum of 0 keeps "5" as maximum and takes the minimum from the port. Without a signal
// object both strings start out empty, so both bounds come from the port.
ZVB_CORE::RangePtr getRootIORange(ZVBInterfaceContext& interfaceContext, const VQBlock* block) {
  const vqPort* port = getPortBlockSignal(block);
  const VqSignal* signal = vqGetSignalObjectFromKrArray(port->getCompSignalObject().get());
  auto [minimum, maximum] = signal ? signal->getRangeUstr() : std::pair<std::string, std::string>();
  if (minimum.empty() || minimum == "-inf")
    minimum = formatDesignBound(port->getDesignMin());
  if (maximum.empty() || maximum == "inf")
    maximum = formatDesignBound(port->getDesignMax());
  return interfaceContext.getRange(minimum, maximum);
}

// `fields` is consumed in either case. `queueCapacity` has an effect only for a message.
ZVB_CORE::DataInterfacePtr getZVBDataInterfaceOrMessage(ZVBInterfaceContext& interfaceContext,
                                                        DataInterfaceFields fields, bool isMessage,
                                                        unsigned queueCapacity) {
  return isMessage ? interfaceContext.getZVBMessageDataInterface(std::move(fields), queueCapacity)
                   : interfaceContext.getZVBDataInterface(std::move(fields));
}

// Call it only for a root block synthesized for the component root; the first assertion checks
// this. It overwrites the QID in each case, but the graphical name only for a composite port, so
// the caller has to fill in the name beforehand for the simple case.
void getSynthesizedRootIONames(const VQBlock* rootBlock, DataInterfaceFields& fields) {
  VQ_ASSERT(rootBlock->getGrSynthesizedBlockReason() == VQ_SYNT_BLK_REASON_COMPROOT);
  const VQBlock* graphical = rootBlock->getGrOriginalBlock();
  VQ_ASSERT(graphical != nullptr);
  if (!graphical->getGrSynthesizedBlock()) {
    // The original block was drawn by the user, so its own QID is enough and the name already in
    // `fields` is kept.
    fields.qid = QIDServiceVQ::getQIDFullString(graphical);
    return;
  }

  VQ_ASSERT(graphical->getGrSynthesizedBlockReason() == VQ_SYNT_BLK_REASON_COMPOSITE_PORT);
  const VQBlock* drawn = rootBlock->getBEPForRootIOBlock();
  // The block to name must be one that was drawn. Where the lookup gives none, or gives a
  // synthesized one, the first port block associated with the composite port stands in, so that
  // list must not be empty.
  if (!drawn || drawn->getGrSynthesizedBlock()) {
    VQ_ASSERT(!graphical->getAssociatedPortBlocksInOrder().empty());
    drawn = graphical->getAssociatedPortBlocksInOrder().front();
  }
  fields.graphicalName = drawn->getName();
  fields.qid = QIDServiceVQ::getQIDFullString(drawn);
}

const ZVB_CORE::CoderDI& getCoderDIOfVar(const CG::Var* var) {
  // A static object, so the returned reference stays valid after the call and callers need no null
  // check.
  static const ZVB_CORE::CoderDI automatic;
  const ZVB_CORE::CoderDI* own = ZVB_CORE::CoderDITag::getCoderDI(var);
  return own ? *own : automatic;
}

bool isServedByAccessFunctions(const CG::Var* var) {
  return ZVB_CORE::isAccessFunctionCoderDI(ZVB_CORE::CoderDITag::getCoderDI(var));
}

bool isBuiltinExternalStorage(ssZVBStorageType storageClass) {
  return storageClass == ssZVBStorageType::ExportedGlobal || storageClass == ssZVBStorageType::ImportedExtern ||
         storageClass == ssZVBStorageType::ImportedExternPointer;
}

// Answers false for a variable without a var group, and for a var group without a coder group.
bool isVarInLegacyCustomStorageGroup(const CG::Var* var, const ZVBContext& context) {
  const ZVBCGVarGroup* group = context.GetVarGroupForCGVar(var);
  const VQCG::CoderDataGroup* coderGroup = group ? group->getCoderDataGroup() : nullptr;
  return coderGroup && coderGroup->getIsLegacyStorageClass() &&
         !VQCG::isBuiltinStorageClass(coderGroup->getCustomStorageClassName().value_or(""));
}

// Climbs as long as the direct parent is packaged as a structure, and stops at the first that is
// not, even if a structure lies further out. For C in structure B in structure A in a plain group,
// the result is A. `group` must not be null, and is returned itself if its parent is no structure.
const ZVBCGVarGroup* getOutermostStructGroup(const ZVBCGVarGroup* group) {
  while (group->getParentVarGroup() && group->getParentVarGroup()->packageAsStruct())
    group = group->getParentVarGroup();
  return group;
}

// A null group gives an ordinary variable.
ZVB_CORE::VariablePtr getZVBVariableForVarGroup(const ZVBCGVarGroup* group, ZVBInterfaceContext& interfaceContext,
                                                DescribedVar var, TypeQualifiers qualifiers) {
  if (group && group->isAccessedThroughPointer())
    return interfaceContext.getZVBPointerVariable(var, qualifiers);
  return interfaceContext.getZVBVariable(var, qualifiers);
}

// Keeps two views of the result: `region` is what the code names and what is returned, `data` is
// what holds the values. They differ only for an imported extern pointer, where `data` is the
// pointer's target.
ZVB_CORE::TypedRegionPtr getZVBImplementationForStorageClass(ssZVBStorageType storageClass, DescribedVar var,
                                                             ZVBInterfaceContext& interfaceContext,
                                                             const StorageOptions& options) {
  const ZVBContext& context = interfaceContext.getZVBContext();
  const VQRootBD* rootBD = context.getRootBlockDiagram();
  // With a null group there is no structure expression, no access through a group's pointer, and
  // no group to say that the model defines the variable.
  const ZVBCGVarGroup* group = options.usesVarGroup ? context.GetVarGroupForCGVar(var.flat) : nullptr;

  ZVB_CORE::TypedRegionPtr region;
  ZVB_CORE::TypedRegionPtr data;
  if (storageClass == ssZVBStorageType::ImportedExternPointer) {
    const auto pointer = interfaceContext.getZVBPointerVariable(var, options.qualifiers);
    VQ_ASSERT(pointer->getType()->isPointer());
    // The name to change is that of the type pointed to, not that of the pointer type.
    renameLogicalType(*pointer->getType()->getBaseType());
    region = pointer;
    data = pointer->getTargetVariable();
  } else {
    // A structure expression is used only if all of these hold: automatic storage, a group
    // packaged as a structure, and a target that is not a model reference. Otherwise the group
    // decides only between pointer and plain variable.
    if (storageClass == ssZVBStorageType::Auto && group && group->packageAsStruct() &&
        !context.isModelReferenceTarget())
      region = interfaceContext.getZVBStructExpr(group, var);
    else
      region = getZVBVariableForVarGroup(group, interfaceContext, var, options.qualifiers);
    renameLogicalType(*region->getType());
    data = region;
  }

  // Takes `region`, not `data`: for an imported pointer it is the pointer that is declared extern,
  // not its target.
  declareStorageVariable(storageClass, region.get(), group, rootBD);
  if (options.isFrameData)
    interfaceContext.setZVBRegionInFrameMode(*data);
  // The type and the code type can come from different IR variables, so each gets its checksum
  // from its own one.
  setStructChecksumFromModelType(region->getType().get(), var.unflat->type(), rootBD);
  setStructChecksumFromModelType(region->getCodeType().get(), var.codeVar()->type(), rootBD);
  return region;
}

// Ignores a region that is not itself a variable; a structure expression has to be reduced to its
// base first, as declareStorageVariable does.
void setOwnerAndFilesForVariable(ssZVBStorageType storageClass, const VQRootBD* rootBD, ZVB_CORE::TypedRegion* region) {
  auto* variable = dynamic_cast<ZVB_CORE::Variable*>(region);
  if (!variable)
    return;
  const std::string& model = rootBD->getName();
  variable->setOwner(model);
  variable->setDeclarationFile(model + ".h");
  // For a model named m in C, ModelDefault data is defined in m_data.c and all other data in m.c.
  // The declaration is in m.h for both.
  variable->setDefinitionFile(model + (storageClass == ssZVBStorageType::ModelDefault ? "_data" : "") +
                              getSourceFileExtension(rootBD));
}

bool hasConstQualifier(std::string_view qualifier) {
  return qualifier.find("const") != qualifier.npos;
}

bool hasVolatileQualifier(std::string_view qualifier) {
  return qualifier.find("volatile") != qualifier.npos;
}

// Every target language other than C gets the C++ extension.
std::string getSourceFileExtension(const VQRootBD* rootBD) {
  return rootBD->getTargetLang() == TargetLang::C ? ".c" : ".cpp";
}

void setTypeChecksumFromModelType(coder::types::Type& type, const CG::Type* irType, const VQRootBD* rootBD) {
  if (const DTypeId id = rootBD->getZVBTypeContext()->getVQIndexForCGType(irType); id != VQ_NO_DTYPE_ID)
    type.setTypeChecksum(rootBD->getDataTypeTable()->getDataType(id).getChecksumElements());
}

// `type` may be null, which the cast turns into an early return, just like a type that is no
// aggregate.
void setStructChecksumFromModelType(coder::types::Type* type, const CG::Type* irType, const VQRootBD* rootBD) {
  auto* aggregate = dynamic_cast<coder::types::Aggregate*>(type);
  if (!aggregate)
    return;
  if (const DTypeId id = rootBD->getZVBTypeContext()->getVQIndexForCGType(irType);
      DtIsStructType(rootBD->getDataTypeTable(), id))
    aggregate->setChecksum(DtGetStructDataTypeChecksum(rootBD->getDataTypeTable(), id).words);
}

const VqDataObject* getAutosarSignalObjectOfDWork(const VQBlock* block, int dwork) {
  const krArray* signal = block->getCompDWork(dwork).signalObject.get();
  // A signal object of another class is treated like none, so the callers need only one null
  // check.
  return krIsA(signal, "AUTOSAR.Signal") ? vqGetDataObjectFromKrArray(signal) : nullptr;
}

// An attribute that is not set reads as 0, so for a signal with custom attributes both 0 and unset
// answer true, and 1 answers false. Do not negate this to learn that the memory is AR-typed:
// without attributes the answer is false too.
bool isDWorkNotArTypedPerInstanceMemory(const VQBlock* block, int dwork) {
  const krObject* attributes = getAutosarAttributesOfDWork(block, dwork);
  return attributes && attributes->readNumber("IsArTypedPerInstanceMemory").value_or(0) == 0;
}

// Here an unset attribute means no: only a value other than 0 answers true.
bool dworkNeedsNVRAMAccess(const VQBlock* block, int dwork) {
  const krObject* attributes = getAutosarAttributesOfDWork(block, dwork);
  return attributes && attributes->readNumber("needsNVRAMAccess").value_or(0) != 0;
}

bool isDWorkPerInstanceMemory(const VQBlock* block, int dwork) {
  const VqDataObject* signal = getAutosarSignalObjectOfDWork(block, dwork);
  return signal && signal->getZVBInfo().getCustomStorageClass() == "PerInstanceMemory";
}

} // namespace ZVBCG
