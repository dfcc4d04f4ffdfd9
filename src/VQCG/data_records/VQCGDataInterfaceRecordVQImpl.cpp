// Builds the code descriptor's entry for one datum, with the implementation that its storage calls for.

#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderDI.h"
#include "cgmodel/packaging/FileNameNode.h"
#include "descriptor/DescriptorQueries.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/rates/CompileService.h"
#include "engine/rates/RateUtils.h"
#include "engine/systems/CallGraphNode.h"
#include "ir_context/AutosarMemory.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "ir_context/variables/CoderDITag.h"
#include "support/Assert.h"
#include "vqcg_impl/codedescriptor/DataInterfaceHelperFcns.h"
#include "vqcg_impl/codedescriptor/ZVBComponentInterfaceBuilder.h"
#include "vqcg_impl/codedescriptor/ZVBDataInterfaceUtils.h"
#include "vqcg_impl/codedescriptor/ZVBSubsystemInterfaceBuilder.h"
#include "vqcg_impl/data_records/DataInterfaceRecords.h"

namespace VQCG {
namespace {

/// The one rate by which the descriptor knows data that is written at several.
const Rate* representativeRate(const Rate* rate, const VQCompBD* cbd) {
  namespace rates = vqexec::sto::util;
  // A rate that is not composite is returned as it stands, even if it is bound to no task; the
  // fallback to the base rate applies only to composite ones.
  if (!rate->isComposite())
    return rate;

  const Rate* chosen = nullptr;
  if (rates::isOrHasRateOfType(rate, RateKind::Periodic)) {
    // One periodic part is enough to settle the choice, and the other parts are then ignored.
    chosen = rates::findPeriodicDiscreteRate(rate);
  } else {
    const std::vector<const Rate*> runTimeRates = rate->getRunTimeRates();
    // The common divisor is taken over the run-time rates. If there are none, the rate itself is
    // the only entry, so the list is never empty.
    chosen =
        rates::computeRateGCD(runTimeRates.empty() ? std::vector{rate} : runTimeRates, cbd->stoService().registry());
  }
  // Covers both a search that found nothing and a rate that no task runs.
  return chosen && chosen->isBoundToATask() ? chosen : vqexec::vqstor::util::getBaseRate(cbd);
}

// For the file "plant" the owner is "plant", the declaration is in "plant.h" and the definition in
// "plant.cpp" or "plant.c", depending on the target language.
void setOwnerAndFiles(ZVB_CORE::Variable& variable, const std::string& file, const VQRootBD* root) {
  variable.setOwner(file);
  variable.setDeclarationFile(file + ".h");
  variable.setDefinitionFile(file + (root->getTargetLang() == TargetLang::Cpp ? ".cpp" : ".c"));
}

} // namespace

// Takes over the handler. A null compBD is accepted here, but initializeDataInterface() goes
// through both diagrams as soon as the handler wants an entry, so it needs a real one by then.
DataInterfaceRecordVQImpl::DataInterfaceRecordVQImpl(std::unique_ptr<ModelDataRecordHandler> handler,
                                                     ZVBCG::ZVBInterfaceContext& context, const VQCompBD* compBD,
                                                     bool isTimingInherited)
    : fRootBD(compBD ? compBD->getRootBD() : nullptr), fCompBD(compBD), fHandler(std::move(handler)),
      fInterfaceContext(context), fIsTimingInherited(isTimingInherited) {}

// Gathers what the handler knows into one set of fields, builds the entry from it and then links
// that entry to the variables and the subsystems. If the handler declines, nothing is created and
// fDataInterface stays as it was.
void DataInterfaceRecordVQImpl::initializeDataInterface() {
  if (!fHandler->shouldCreateDataInterface())
    return;

  CG::Type* type = fHandler->getUnflatType();
  CG::Var* unflatCGVar = fHandler->getUnflatVar(type);
  VQ_ASSERT(unflatCGVar != nullptr);
  // The storage-specific classes differ in this step. The result may be null, which leaves the
  // entry without an implementation, so the region is tested before it is used further down.
  const ZVB_CORE::TypedRegionPtr region = getTypedRegion(unflatCGVar);

  ZVBCG::DataInterfaceFields fields;
  fields.implementation = region;
  fields.type = describeType(type);
  fields.qid = fHandler->getQID();
  fields.timing = describeTiming();
  fields.variantInfo = ZVBCG::getVariantInfo(fHandler->getBlock(), fInterfaceContext);
  fields.unit = fHandler->getUnit();
  // A structure gets no range of its own. The type has to be described before this point, because
  // the test reads it.
  if (!fields.type->isStructure()) {
    auto [minimum, maximum] = fHandler->getRange();
    fields.range = fInterfaceContext.getRange(std::move(minimum), std::move(maximum));
  }
  fields.graphicalName = fHandler->getDataInterfaceName();
  // The fields are given away here and must not be read afterwards; the region stays reachable
  // through its own variable.
  fDataInterface = ZVBCG::getZVBDataInterfaceOrMessage(fInterfaceContext, std::move(fields), fHandler->isQueued(),
                                                       fHandler->getQueueLength());

  if (region) {
    using enum ZVB_CORE::ModelingElementType;
    // Ties the region to both forms of the variable, and records whether the datum is a state or a
    // block output.
    region->setOpaqueRegion(fInterfaceContext.getZVBOpaqueRegion({.unflat = unflatCGVar, .flat = getFlatVar()},
                                                                 fHandler->isState() ? State : BlockOutput,
                                                                 fHandler->getZVBFileIndex()));
  }
  // Must follow the creation of the entry, since registration hands fDataInterface on. Host-based
  // simulation targets do without it.
  if (!fRootBD->getCGModel()->getIsHostBasedSimulationTarget())
    registerWithSubsystemInterfaces();
  DataInterfaceHelperFcns::setDynamicRegionForAccessFunctionExpr(fInterfaceContext, region.get(), getFlatVar());
}

coder::types::TypePtr DataInterfaceRecordVQImpl::describeType(const CG::Type* type) const {
  const coder::types::TypePtr coderType = fInterfaceContext.getCoderType(type);

  // Code without dimension symbols has the sizes that the symbols stand for.
  const int symbolicDimsId = fHandler->getSymbolicDimsID();
  // The ids -2, -1 and 0 mean that there are no symbolic dimensions; -3 or 5, for instance, stands
  // for real ones.
  const bool hasSymbolicDims = symbolicDimsId < -2 || symbolicDimsId > 0;
  if (hasSymbolicDims && coderType->isMatrix() && !fCompBD->useDimensionSymbolInCoder()) {
    auto* matrixType = static_cast<coder::types::Matrix*>(coderType.get());
    // The handler is asked for sizes only in this branch. That matters because some handlers, such
    // as those for solver data, report an error when asked.
    const std::vector<std::int64_t> dimsVec = fHandler->getDims();
    // Sizes are replaced one for one, so the handler must give as many as the matrix type has
    // dimensions.
    VQ_ASSERT(matrixType->getNumDimensions() == dimsVec.size());
    matrixType->setDims({dimsVec.begin(), dimsVec.end()});
  }
  // The frame type is built last, so that it wraps the sizes set above.
  return fHandler->useFrameType() ? fInterfaceContext.getFrameTypeFromType(coderType) : coderType;
}

ZVB_CORE::TimingInterfacePtr DataInterfaceRecordVQImpl::describeTiming() const {
  const Rate* rate = representativeRate(fHandler->getRate(), fCompBD);
  // A rate that is unspecified or still has an inheritable part gives no fixed timing, so the
  // entry carries none. The test looks at the representative rate, not at the handler's own.
  if (rate->kind() == RateKind::Unspecified || vqexec::sto::util::hasAnyInheritable(rate))
    return nullptr;
  return vqcomp::GetTimingInterface(rate, *fCompBD, fInterfaceContext, fIsTimingInherited);
}

void DataInterfaceRecordVQImpl::registerWithSubsystemInterfaces() const {
  ZVBSubsystemInterfaceBuilder* builder =
      fRootBD->getZVBContext()->getZVBInterfaceBuilder()->getZVBSubsystemInterfaceBuilder();
  const VQBlock* block = getBlock();
  // The loop below does nothing for a block without a parent, so a data store at that level is
  // added here, with a null subsystem.
  if (!block->getParent() && block->getBlockType() == VQ_DATA_STORE_MEMORY_BLOCK)
    builder->addDataStoreMemoryBlock(block, /*subsystem=*/nullptr);
  for (const VQBlock* owner = block->getParent(); owner; owner = owner->getParent())
    builder->addDataStoreMemoryBlock(block, owner);

  // States can be looked up later by their flat variable. The entry is tested because its creation
  // may have produced none.
  if (fDataInterface && fHandler->isState())
    builder->setDataInterfaceForKey(getFlatVar(), fDataInterface);
}

// Tries the kinds of automatic storage in a fixed order: AUTOSAR memory, then an access function,
// then the member of a variable group. A variable that fits none of them has no region.
ZVB_CORE::TypedRegionPtr AutoStorageDataInterfaceRecordVQImpl::getTypedRegion(CG::Var* unflatVar) const {
  VQ_ASSERT_MSG(fHandler->getStorageClass() == ssZVBStorageType::Auto,
                "IS_ZVB_STORAGE_AUTO(fHandler->getStorageClass())");
  const CG::Var* flatCGVar = getFlatVar();
  VQ_ASSERT(flatCGVar != nullptr);
  const ZVBCG::DescribedVar var{.unflat = unflatVar, .flat = flatCGVar};
  const ZVBCG::ZVBCGVarGroup* varGroup = fRootBD->getZVBContext()->GetVarGroupForCGVar(flatCGVar);

  namespace memory = ZVBCG::ZVBCGAutosarCodeGenUtils;
  // This case comes before the check for a group, so varGroup may still be null in the call.
  if (memory::isArTypedPIMVar(flatCGVar) || memory::isStaticMemoryVar(flatCGVar))
    return fInterfaceContext.getZVBAutosarMemoryExpr(varGroup, var,
                                                     static_cast<int>(memory::getMemoryCategory(flatCGVar)));

  const bool functionAccess = ZVB_CORE::isAccessFunctionCoderDI(ZVB_CORE::CoderDITag::getCoderDI(flatCGVar));
  // Past this line a missing group implies an access function, and the code below relies on that
  // when it uses varGroup.
  if (!functionAccess && !varGroup)
    return nullptr;
  const ZVB_CORE::TypedRegionPtr region =
      functionAccess ? fInterfaceContext.getZVBBasicAccessFunctionExpr(flatCGVar, /*isRead=*/false)
                     : getVarGroupMemberRegion(varGroup, var);
  setOwnerForInternalDataIfNecessary(region.get(), functionAccess, varGroup, fInterfaceContext, fRootBD,
                                     fHandler.get());
  return region;
}

// Picks how code reaches a member of the group: as a plain variable, through a global structure,
// through a method, or as a class member. The tests run in that order, so the global structure
// wins over a method if both are wanted.
ZVB_CORE::TypedRegionPtr
AutoStorageDataInterfaceRecordVQImpl::getVarGroupMemberRegion(const ZVBCG::ZVBCGVarGroup* varGroup,
                                                              ZVBCG::DescribedVar var) const {
  if (!varGroup->packageAsStruct()) {
    // A getter returns a whole structure, so access by method does not go with a group that is not
    // packaged as one.
    VQ_VERIFY(fHandler->useMethodToAccessData() == false);
    return ZVBCG::getZVBVariableForVarGroup(
        varGroup, fInterfaceContext, var,
        {.isConst = varGroup->getIsReadOnly(), .isVolatile = varGroup->getIsVolatile()});
  }
  if (fHandler->useGlobalStructToAccessData())
    return fInterfaceContext.getZVBStructExpr(varGroup, var);
  if (fHandler->useMethodToAccessData())
    return fInterfaceContext.getZVBStructExpr(varGroup, var, fHandler->getMethodNameForDataAccess());
  // Only class members carry a visibility, which is why the handler is asked for it just here.
  return fInterfaceContext.getZVBClassMemberExpr(varGroup, var,
                                                 fHandler->getClassMemberVisibility(fRootBD->getCGModel()));
}

// True only for data that the model's own file defines. Regions that are imported or already
// defined keep what they have, and a missing handler counts as agreement.
bool AutoStorageDataInterfaceRecordVQImpl::shouldSetOwnerAndDefinitionFile(const ZVB_CORE::TypedRegion* region,
                                                                           bool functionAccess,
                                                                           const ZVBCG::ZVBCGVarGroup* varGroup,
                                                                           const ModelDataRecordHandler* handler) {
  return !functionAccess && ZVBCG::isTypedRegionUndefinedAndNotImported(region, varGroup) &&
         (!handler || handler->autoDataIsDefinedInModelFile());
}

void AutoStorageDataInterfaceRecordVQImpl::setOwnerForInternalDataIfNecessary(
    ZVB_CORE::TypedRegion* region, bool functionAccess, const ZVBCG::ZVBCGVarGroup* varGroup,
    ZVBCG::ZVBInterfaceContext& context, const VQRootBD* root, const ModelDataRecordHandler* handler) {
  // The access function is ruled out before the group is looked at, so a null varGroup is harmless
  // in that case.
  if (!region || !shouldSetOwnerAndDefinitionFile(region, functionAccess, varGroup, handler))
    return;

  const ZVBCG::ZVBCGVarGroup* top = varGroup;
  // Climbs as long as the parent is a structure too. If group C lies in structure B and B in
  // structure A, the result is A, whose variable is the one that a file really defines.
  while (top->getParentVarGroup() && top->getParentVarGroup()->packageAsStruct())
    top = top->getParentVarGroup();

  ZVB_CORE::TypedRegion* outermost = varGroup->packageAsStruct() ? context.getZVBBaseRegion(top).get() : region;
  // Only a variable can have an owner and files; another kind of region is left as it is.
  if (auto* variable = dynamic_cast<ZVB_CORE::Variable*>(outermost))
    setOwnerAndFiles(*variable, top->getCallGraphNode()->getFileNameNodeUsedForCodeGen()->fileName, root);
}

// Covers data whose storage class is spelled out. The three named classes give a variable or a
// pointer variable with the handler's qualifiers; any other class gives no region, and the entry
// then has no implementation.
ZVB_CORE::TypedRegionPtr BuiltinStorageDataInterfaceRecordVQImpl::getTypedRegion(CG::Var* unflatVar) const {
  const ZVBCG::DescribedVar var{.unflat = unflatVar, .flat = getFlatVar()};
  const ZVBCG::TypeQualifiers qualifiers = ZVBCG::parseTypeQualifiers(fHandler->getTypeQualifierString());
  switch (fHandler->getStorageClass()) {
  case ssZVBStorageType::ExportedGlobal: {
    const ZVB_CORE::VariablePtr variable = fInterfaceContext.getZVBVariable(var, qualifiers);
    // Exported data belongs to the file named after the root diagram, unless the context says that
    // the root lies in parent groups. The imported classes below get no owner, as their definition
    // lies elsewhere.
    if (!fRootBD->getZVBContext()->rootInParentGroupsFlag())
      setOwnerAndFiles(*variable, fRootBD->getName(), fRootBD);
    return variable;
  }
  case ssZVBStorageType::ImportedExtern: return fInterfaceContext.getZVBVariable(var, qualifiers);
  case ssZVBStorageType::ImportedExternPointer: return fInterfaceContext.getZVBPointerVariable(var, qualifiers);
  default: return nullptr;
  }
}

} // namespace VQCG
