// The entries of a model's root outports. One that has no storage of its own is described by what feeds it.

#include "cgmodel/CGModel.h"
#include "codedescriptor/common/ModelElementTypes.h"
#include "codedescriptor/common/TemplateFunctions.h"
#include "codedescriptor/common/ZVBDataInterfaceHelperUtils.h"
#include "codedescriptor/data/RootPortBuilders.h"
#include "common/Features.h"
#include "descriptor/ValueArrays.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/data/DataPlacement.h"
#include "engine/connectivity/Connectivity.h"
#include "ir/TypeFactory.h"
#include "ir/Var.h"
#include "ir_context/types/TypeQueries.h"
#include "support/Assert.h"
#include "vqcg_impl/records/ExternalIO.h"
#include "vqcg_impl/zvbcg/ClassInterface.h"

namespace ZVBCG {
namespace {

// Equal structure is not enough here: an alias of a type fails this test when its name differs,
// because the name is what ends up in the generated declaration's type.
bool isSameNamedType(const CG::Type* a, const CG::Type* b) {
  return cg_type_equals_type(a, b) && a->name() == b->name();
}

/// The integer as which a fixed-point number is stored; any other type itself.
const CG::Type* getStoredIntegerType(const CG::Type* type) {
  const CG::FixptType* fixed = CG::FixptType::cast(type);
  return fixed ? CG::TypeFactory(type->ctx()).containerType(fixed->properties()) : type;
}

} // namespace

// Peels both types in step until something comparable is left: first the names, then the stored
// integers, then the complex base, then the matrix element. Matrix dimensions are not compared, so
// a 2x3 and a 6x1 matrix of the same element type count as equal; a caller that cares has to
// compare widths itself. A null b counts as different, while a must not be null.
bool cgTypesDiffer(const CG::Type* a, const CG::Type* b) {
  if (!b)
    return true;
  // The second test lets fixed-point types match when they are stored in the same integer, even if
  // their scaling differs.
  if (isSameNamedType(a, b) || isSameNamedType(getStoredIntegerType(a), getStoredIntegerType(b)))
    return false;
  if (cg_type_is_complex_any(a) && cg_type_is_complex_any(b))
    return cgTypesDiffer(cg_type_complex_base_any(a), cg_type_complex_base_any(b));

  const CG::StaticMatrixType* aMatrix = CG::StaticMatrixType::cast(a);
  const CG::StaticMatrixType* bMatrix = CG::StaticMatrixType::cast(b);
  if (aMatrix && bMatrix)
    return cgTypesDiffer(aMatrix->base(), bMatrix->base());
  // A one-element matrix is treated as its element, so a 1x1 matrix of a type matches a scalar of
  // that type. A wider matrix against a scalar falls through to the last line and differs.
  if (aMatrix && UltimateCGTypeWidth(a) == 1)
    return cgTypesDiffer(aMatrix->base(), b);
  if (bMatrix && UltimateCGTypeWidth(b) == 1)
    return cgTypesDiffer(a, bMatrix->base());

  // Only a Boolean is the same under any name.
  return !(a->equals(b) && a->kind() == CG::TypeKind::Bool && b->kind() == CG::TypeKind::Bool);
}

// Makes one entry per root outport, in the order of the root outport blocks. addImplementation
// later finds the entries by that position, so it must run after this and see the same list.
void ZVBOutportBuilder::add(ZVB_CORE::ComponentInterface& component) const {
  // Without the clearing, a repeated call would append a second set and the positions would no
  // longer match the blocks.
  component.getOutports().clear();
  for (const VQBlock* rootOutBlk : context_.getRootOutportBlocks()) {
    VQ_ASSERT(rootOutBlk->getGrNumInputPorts() == 1);
    component.getOutports().push_back(getZVBDataInterfaceOrMessage(interfaceContext_, describeRootPort(rootOutBlk),
                                                                   rootOutBlk->getInputPort(0)->isMessage(),
                                                                   /*queueCapacity=*/1));
  }
}

// Second pass over the entries that add made. One index runs through the blocks, the names, the
// component's outports and the model's external outputs, so these lists have to stay parallel.
void ZVBOutportBuilder::addImplementation(ZVB_CORE::ComponentInterface& component, const PortAccessNames& accessNames,
                                          std::string& templateText) const {
  const std::vector<const VQBlock*> blocks = context_.getRootOutportBlocks();
  const std::vector<std::string> names = context_.getRootOutportNames();
  std::vector<int> unset;
  for (int index = 0; index < vq::count(blocks); ++index) {
    const VQBlock* block = blocks[index];
    const ZVB_CORE::DataInterfacePtr& element = component.getOutports().at(index);
    VQ_ASSERT(element != nullptr);
    // Comes before the filter below, so an outport left out of the descriptor is still linked to
    // its entry.
    context_.getCGModel()->setExternalOutputDataInterface(index, element);
    // The entry itself stays in the list with a null implementation; removing it would shift the
    // index of the outports after it.
    if (!VQCG::DataInterfaceHelperFcns::isRootIOBlockInDescriptor(&compBD_, block)) {
      element->setImplementation(nullptr);
      continue;
    }

    // Not const, because describeBySource may put the source's variable into port.var.flat. The
    // addRegions call below therefore has to read port.var after describeImplementation has run.
    RootPort port = makeRootPort(block, index, context_.getFlattenedVarForRootOutport(block), names[index]);
    addInitCondition(*element, block);
    const Outcome outcome = describeImplementation(port, accessNames);
    // Described sets the implementation even if the region is null, which clears it. Unset and
    // Unchanged both leave the entry as it was, but Unset also records the index: if outport 2
    // alone of four is Unset, the list handed to the template function is {2}.
    if (outcome.kind == Outcome::Described) {
      element->setImplementation(outcome.region);
      addRegions(outcome.region.get(), port.var, element->getType(), ZVB_CORE::ModelingElementType::RootOutport, index);
    } else if (outcome.kind == Outcome::Unset) {
      unset.push_back(index);
    }
  }
  appendIndexListFunction(templateText, "FcnGetUnsetEOIdxFromIRInfo", unset);
}

void ZVBOutportBuilder::addInitCondition(ZVB_CORE::DataInterface& entry, const VQBlock* block) const {
  // The value -1 covers both a switched-off feature and an outport without an initial value, so
  // one test handles the two.
  const int parameterIndex = VQFEAT_EnableRootOutICCodeDesc.isOn() ? VQCG::getRootIOVarInitCondValueIndex(block) : -1;
  if (parameterIndex == -1)
    return;
  const krArrayPtr value = VQCG::convertCGValueTokrArray(
      ZVBCGTypeVQ::getModelParamValue(&compBD_, parameterIndex, /*skipTunable=*/false, PreserveDimensions::No));
  // An empty value is not stored, which keeps the entry as if no initial condition had been given.
  if (!krIsEmpty(value.get()))
    entry.setInitCondition(value);
}

// Looks at what drives input 0. Only the first region is kept and further ones are just flagged,
// so callers must check hasFurtherRegions before they treat the source as one variable. The var
// stays null when the source is neither a root inport nor found among the block outputs' buffers.
ZVBOutportBuilder::Source ZVBOutportBuilder::getSource(const VQBlock* outport) const {
  const VqeActSrcs regions = vqeGetActSrcs(outport, 0);
  Source source{.region = regions.front(), .hasFurtherRegions = regions.size() > 1, .var = nullptr};
  if (IS_ROOT_INPORT_BLOCK(source.region.getBlock()))
    source.var = context_.getFlattenedVarForRootInport(source.region.getBlock());
  else if (const vqBlockIOBuffer* buffer = compBD_.blockIO.find(source.region.getOutputPort()))
    source.var = buffer->cgVar;
  return source;
}

// The tests go from the strongest reason to the weakest: simulation target, then ports described
// by their source, then a storage class set on the signal, and last the automatic case. Each
// branch relies on the earlier ones having failed, so their order matters.
RootPortBuilder::Outcome ZVBOutportBuilder::describeImplementation(RootPort& port,
                                                                   const PortAccessNames& accessNames) const {
  if (isModelRefSimTarget())
    return described(interfaceContext_.getZVBVariableWithPointerType(port.var));

  // An outport that the class's own interface passes as an argument stays where its source is, unless the var groups
  // hold its variable: they follow a C++ mapping that gives the step function no arguments.
  const bool isNotGlobal = settings_.usesOwnCppClassArgs && !ExtOutRequiresGlobalAccess(rootBD_, port.block);
  // If a var group holds the outport's variable this is false, and a non-virtual port goes on to
  // the storage class tests. That also fits the assertion at the start of describeBySource, which
  // demands that no group holds the variable.
  const bool staysAtSource =
      isNotGlobal && !usesCppClassIOArgumentInterface(&compBD_) && !context_.GetVarGroupForCGVar(port.var.flat);
  if (RootOutportIsVirtualInZVB(port.block) || staysAtSource)
    return describeBySource(port);

  const CG::Var* flatCGVar = port.var.flat;
  const ZVB_CORE::CoderDI& storage = *GetCoderDIForSignal(port.block, 0);
  // A signal marked as model default is reduced to Auto at once; other classes are resolved with
  // the variable in view.
  const ssZVBStorageType storageClass =
      storage.isMarkedAsModelDefault()
          ? ssZVBStorageType::Auto
          : resolveToBuiltInLegacySCForAuto(storage.filteredStorageClass(), flatCGVar, context_);
  if (isBuiltinExternalStorage(storageClass)) {
    VQ_ASSERT(flatCGVar != nullptr);
    return described(getZVBImplementationForStorageClass(
        storageClass, port.var, interfaceContext_,
        {.isFrameData = port.isFrameData(), .qualifiers = parseTypeQualifiers(storage.getTypeQualifier())}));
  }
  // The group test catches variables whose storage class came out as something else but which
  // still sit in a legacy custom group. Without the access function feature the outport is
  // reported as Unset.
  if (storageClass == ssZVBStorageType::Custom || isVarInLegacyCustomStorageGroup(flatCGVar, context_))
    return VQFEAT_UseBasicAccessExprForGetSet.isOn() ? describeByAccessFunctions(flatCGVar, /*isRead=*/false)
                                                     : Outcome{Outcome::Unset};
  // Classes that are neither built-in external, custom nor automatic keep the implementation the
  // entry already has.
  if (storageClass != ssZVBStorageType::Auto && storageClass != ssZVBStorageType::ModelDefault)
    return {Outcome::Unchanged};
  return describeAutomaticOutport(port, accessNames, isNotGlobal);
}

// Membership in a group is tested before AUTOSAR, so a port that is not an individual argument is
// described through its group even in an AUTOSAR model. What remains has to be an argument of a
// function.
RootPortBuilder::Outcome ZVBOutportBuilder::describeAutomaticOutport(const RootPort& port,
                                                                     const PortAccessNames& accessNames,
                                                                     bool isNotGlobal) const {
  if (VQCG::DataInterfaceHelperFcns::isRootIONotIndividualArgument(settings_, context_, &compBD_, port.var.flat))
    return inFrameModeIfNeeded(port, describeGroupedOutport(port, accessNames));
  if (settings_.usesAnyAutosar())
    return describeAutosarPort(port);

  const bool hasIndividualArguments = rootBD_->getIsKVTTarget() && rootBD_->getZVBMultiInstanceKVTCode() &&
                                      rootBD_->getZVBIOPassedAs() == RootIOPassing::IndividualArguments;
  const bool isArgument = hasIndividualArguments || settings_.usesPrototypeControl || isNotGlobal ||
                          usesCppClassIOArgumentInterface(&compBD_) || areRootPortsArguments();
  // A port that fits none of the argument cases is left unchanged rather than described as an
  // argument it is not.
  if (!VQ_VERIFY_MSG(isArgument, "Problems describing outport"))
    return {Outcome::Unchanged};
  return inFrameModeIfNeeded(port, interfaceContext_.getZVBVariable(port.var));
}

ZVB_CORE::TypedRegionPtr ZVBOutportBuilder::describeGroupedOutport(const RootPort& port,
                                                                   const PortAccessNames& accessNames) const {
  const CG::Var* flatCGVar = port.var.flat;
  VQ_ASSERT(flatCGVar != nullptr);
  // An access function wins over the group. Returning here also skips the owner and the pointer
  // type set below.
  if (auto access = interfaceContext_.getZVBBasicAccessFunctionExpr(flatCGVar, /*isRead=*/false))
    return access;

  const Source source = getSource(port.block);
  // With several regions there is no single port whose qualifier could stand for the whole
  // outport, so the qualifiers start out empty.
  const TypeQualifiers sourceQualifiers =
      source.hasFurtherRegions ? TypeQualifiers()
                               : parseTypeQualifiers(source.region.getOutputPort()->getCompZVBStorageClassQualifier());
  const ZVB_CORE::TypedRegionPtr region =
      describeThroughVarGroup(port, accessNames,
                              updateQualifierBasedOnVargroup(sourceQualifiers, context_.GetVarGroupForCGVar(source.var),
                                                             /*isTestPoint=*/false));
  // The owner follows the outport's own variable, although the qualifiers above came from the
  // source's.
  setVarGroupOwner(region, flatCGVar);

  if (context_.classSelf() && !settings_.config.outports.isStructureAccessed)
    presentMatrixAsPointer(*region, port.var.unflat->type());
  return region;
}

/// A getter cannot return an array, so it returns the address of the first element.
void ZVBOutportBuilder::presentMatrixAsPointer(ZVB_CORE::TypedRegion& region, const CG::Type* unflatType) const {
  const CG::MatrixType* matrix = CG::MatrixType::cast(unflatType);
  if (!matrix)
    return;
  // The region's type is replaced in place. A 3x1 matrix of double becomes a pointer to read-only
  // double, and the pointer takes over the matrix's name and its read-only and volatile flags.
  CG::TypeFactory types(context_.GetCGIRContext(), context_.getVequorModelScope());
  interfaceContext_.replaceZVBRegionType(region, types.pointerType(types.makeReadOnly(matrix->base()), matrix->name(),
                                                                   matrix->isReadOnly(), matrix->isVolatile()));
}

// The storage class, qualifiers and often the variable are taken from the block that drives the
// outport. Note that port.var.flat may be changed for the caller too.
RootPortBuilder::Outcome ZVBOutportBuilder::describeBySource(RootPort& port) const {
  VQ_ASSERT_MSG(!context_.GetVarGroupForCGVar(port.var.flat), "p_ZVBContext.GetVarGroupForCGVar(eoVar) == nullptr");
  // Has to be read before port.var.flat may be replaced below; afterwards it would test the
  // source's variable instead of the outport's.
  const bool isLegacyCustom = isVarInLegacyCustomStorageGroup(port.var.flat, context_);
  const Source source = getSource(port.block);
  const vqPort* sourcePort = source.region.getOutputPort();

  ssZVBStorageType storageClass =
      GetCoderDIForSignal(sourcePort->getBlock(), sourcePort->getIndex())->filteredStorageClass();
  if (storageClass == ssZVBStorageType::ModelDefault)
    storageClass = ssZVBStorageType::Auto;
  // A class that the helper turns into Auto for the descriptor is handled as Auto from here on,
  // and the source's variable then takes the outport's place. The unflat variable remains the
  // outport's.
  if (storageClass != ssZVBStorageType::Auto &&
      VQCG::DataInterfaceHelperFcns::artificiallyUpdateStorageClassForCodeDescriptor(
          storageClass, &context_, source.var) == ssZVBStorageType::Auto) {
    storageClass = ssZVBStorageType::Auto;
    port.var.flat = source.var;
  }

  const TypeQualifiers qualifiers =
      updateQualifierBasedOnVargroup(parseTypeQualifiers(sourcePort->getCompZVBStorageClassQualifier()),
                                     context_.GetVarGroupForCGVar(source.var), sourcePort->isTestPoint());
  // Past this line the class is either Auto or Custom, which the rest of the method relies on.
  if (storageClass != ssZVBStorageType::Auto && storageClass != ssZVBStorageType::Custom)
    return described(describeByExternalSource(port, source, storageClass, qualifiers));
  // Tested before Custom, so a legacy custom outport gets the access functions of its source
  // rather than ending as Unset.
  if (isLegacyCustom)
    return describeByAccessFunctions(source.var, /*isRead=*/false);
  if (storageClass == ssZVBStorageType::Custom)
    return {Outcome::Unset};

  // Several regions cannot be shown as one variable. The result is Described with null, which
  // clears the entry's implementation, unlike Unset.
  if (source.hasFurtherRegions)
    return described(nullptr);
  if (isServedByAccessFunctions(port.var.flat))
    return described(interfaceContext_.getZVBBasicAccessFunctionExpr(port.var.flat, /*isRead=*/false));
  return described(getZVBImplementationForStorageClass(
      storageClass, port.var, interfaceContext_,
      {.isFrameData = port.isFrameData(), .qualifiers = qualifiers, .usesVarGroup = true}));
}

/// Null when the source's variable cannot stand for the outport.
ZVB_CORE::TypedRegionPtr ZVBOutportBuilder::describeByExternalSource(const RootPort& port, const Source& source,
                                                                     ssZVBStorageType storageClass,
                                                                     TypeQualifiers qualifiers) const {
  CG::Type* portType = port.var.unflat->type();
  CG::Type* sourceType = getUnflatPortType(source.region.getOutputPort());
  const std::int64_t portWidth = UltimateCGTypeWidth(portType);
  const std::int64_t sourceWidth = UltimateCGTypeWidth(sourceType);

  // A pointer import needs the very same type, so not even a scalar picked out of a four-element
  // source is accepted.
  if (storageClass == ssZVBStorageType::ImportedExternPointer && !cg_type_equals_type(portType, sourceType))
    return nullptr;
  // Types are compared only at equal widths. A port of width 1 on a source of width 4 passes,
  // since it is described as an element of that source further down.
  if (source.hasFurtherRegions || (portWidth == sourceWidth && cgTypesDiffer(portType, sourceType)) ||
      source.region.getBlock()->getBlockType() == VQ_GROUND_BLOCK)
    return nullptr;

  VQ_ASSERT_MSG(port.var.flat, "flatCGVar != nullptr");
  // This variable lends just its type and the outport's name; the storage itself is source.var.
  // When the widths differ it takes the source's type, because the region below covers the whole
  // source.
  const CG::Var* shape = cg_var_create(context_.getZVBCGGlobalDataScope(),
                                       portWidth == sourceWidth ? portType : sourceType, port.var.flat->name());
  ZVB_CORE::TypedRegionPtr whole =
      getZVBImplementationForStorageClass(storageClass, {shape, source.var}, interfaceContext_,
                                          {.isFrameData = port.isFrameData(), .qualifiers = qualifiers});
  // A port 4 wide on a source 1 wide also gets the whole source, so the result may be narrower
  // than the port.
  if (portWidth >= sourceWidth)
    return whole;
  // With a port of width 2 that starts at element 3 of a source of width 5, the result is the
  // whole source indexed at 3, with the port's type.
  return std::make_shared<ZVB_CORE::ArrayExpr>(std::move(whole), source.region.getStartEl(),
                                               interfaceContext_.getCoderType(portType, qualifiers));
}

} // namespace ZVBCG
