// The inports and outports of a subsystem interface, and where in the generated code their data live.

#include "cgmodel/SubsystemInterfaceMaps.h"
#include "codedescriptor/common/ModelElementTypes.h"
#include "codedescriptor/common/ZVBDataInterfaceHelperUtils.h"
#include "codedescriptor/subsystems/PortImplementations.h"
#include "codedescriptor/subsystems/PortQueries.h"
#include "engine/blocks/BlockPaths.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/CanonicalIO.h"
#include "ir/Type.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "numeric/DataObject.h"
#include "support/Assert.h"
#include "vqcg_impl/codedescriptor/ZVBSubsystemInterfaceBuilder.h"
#include "vqcg_impl/signals/SourceSignal.h"

using coder::types::TypePtr;
using ZVB_CORE::DataImplementationPtr;
using ZVB_CORE::DataInterfacePtr;
using ZVB_CORE::TypedRegionPtr;

/// One port of the subsystem that is being described.
struct ZVBSubsystemInterfaceBuilder::Port {
  ZVB_CORE::SubsystemInterface& interface;
  const SubsystemBlock* subsystem;
  bool isInput;
  int index;
  /// The block that stands for the port inside the subsystem.
  const VQBlock* block;

  const vqPort* fedInput() const { return ZVBCG::getFedInput(subsystem, isInput, index); }
  VqeActSrcs sources() const { return vqeGetActSrcs(fedInput()->getBlock(), fedInput()->getIndex()); }
  bool hasSeveralRegions() const { return sources().size() > 1; }

  /// The port block's own port; null for a control port block that shows no signal.
  const vqPort* innerPort() const {
    if (!isInput)
      return block->getInputPort(0);
    return block->getGrNumOutputPorts() > 0 ? block->getOutputPort(0) : nullptr;
  }
  bool isFrameData() const { return innerPort() && innerPort()->isFrameBased(); }
  bool isDataPortBlock() const { return block->getBlockType() == (isInput ? VQ_INPORT_BLOCK : VQ_OUTPORT_BLOCK); }
  bool isBus() const { return isDataPortBlock() && ZVBCG::carriesBus(innerPort()); }

  /// The output that has the port's type; null when there is none.
  const vqPort* typedOutput() const { return isInput ? innerPort() : subsystem->getOutputPort(index); }
  ZVBCG::SubsystemPortImplementations::Subject subject() const { return {interface, block}; }

  CopyDestination copyDestination(int position) const {
    return {.subsystemQID = QIDServiceVQ::getQIDFullString(subsystem),
            .kind = isInput ? CopyDestination::Kind::Inport : CopyDestination::Kind::Outport,
            .index = position + 1};
  }
};

namespace {

const CG::Type* getUnflatTypeOf(const vqPort* output) {
  return output ? ZVBCG::getUnflatPortType(output) : nullptr;
}

const CG::Type* getFlatTypeOf(const vqPort* output) {
  return output ? ZVBCG::getFlatSubsystemPortType(output) : nullptr;
}

bool isInLocalRegion(const CG::Var* var) {
  return ZVBCG::isVarOfKind(var, ZVBCG::ZVB_CG_BLOCKIO_VAR) || ZVBCG::isVarOfKind(var, ZVBCG::ZVB_CG_DWORK_VAR);
}

bool takesArrayElement(const VQBlock* portBlock) {
  const InternalBlockTypeEnum type = portBlock->getBlockType();
  return type != VQ_ENABLE_PORT_BLOCK && type != VQ_TRIGGER_PORT_BLOCK && type != VQ_ACTION_PORT_BLOCK &&
         type != VQ_INPORT_SHADOW_BLOCK;
}

/// The member `name` of the structure that `region` holds or points to.
TypedRegionPtr selectMember(TypedRegionPtr region, const std::string& name) {
  const coder::types::Type* codeType = region->getCodeType().get();
  if (!codeType || !(codeType->isStructure() || codeType->isPointer()))
    return nullptr;
  const auto* aggregate =
      dynamic_cast<const coder::types::Aggregate*>(codeType->isPointer() ? codeType->getBaseType().get() : codeType);
  const coder::types::AggregateElement* aggElem = aggregate ? aggregate->getElementByName(name) : nullptr;
  VQ_ASSERT(aggElem);

  const auto member = std::make_shared<ZVB_CORE::StructExpr>();
  member->setBaseRegion(std::move(region));
  member->setElementIdentifier(name);
  member->setType(aggElem->type);
  member->setCodeType(aggElem->type);
  return member;
}

/// The entry `index` of the array of buses that `region` holds, or to whose first entry it points.
TypedRegionPtr selectEntry(TypedRegionPtr region, std::int64_t index) {
  const coder::types::Type* codeType = region->getCodeType().get();
  if (!codeType || !(codeType->isMatrix() || codeType->isPointer()))
    return nullptr;
  const TypePtr entryType = codeType->getBaseType();
  const auto entry = std::make_shared<ZVB_CORE::ArrayExpr>(std::move(region), index, entryType);
  entry->setCodeType(entryType);
  return entry;
}

/// The part of `region` that a bus selection names, step by step: a member for each element on the path, and an entry
/// for each step into an array of buses; null when a step finds no structure or array to take it from.
TypedRegionPtr selectBusElement(TypedRegionPtr region, const VQTypeSys::BusElementPath& path) {
  for (const VQTypeSys::BusPathStep& step : path) {
    if (region && !step.name.empty())
      region = selectMember(std::move(region), step.name);
    if (region && step.index != -1)
      region = selectEntry(std::move(region), step.index);
    if (!region)
      return nullptr;
  }
  return region;
}

/// The root Outport block whose variable is `var`, into which `source` therefore writes directly; else null.
const VQBlock* findRootOutportWrittenBy(const VqeActSrc& source, const CG::Var* var, const ZVBCG::ZVBContext& context) {
  std::vector<const VQBlock*> outports;
  for (const VqeActDst& destination : vqeGetActDsts(source.getBlock(), source.getPort()))
    if (IS_ROOT_OUTPORT_BLOCK(destination.getBlock()))
      outports.push_back(destination.getBlock());
  if (outports.empty())
    return nullptr;

  const CG::Var* rootVar = outports.size() == 1 ? context.getFlattenedVarForRootOutport(outports.front())
                                                : ZVBCG::getOutputModelVar(source.getBlock(), source.getPort());
  return var == rootVar ? outports.front() : nullptr;
}

/// Where a source lies in the output argument of the outermost function that lays it out there; nothing for a source
/// that no such function lays out.
std::optional<int> startInCanonicalOutput(const VqeActSrc& source) {
  const VQCG::CanonicalOutportOwner owner = VQCG::getCanonicalOutportOwner(source.getBlock(), source.getPort());
  if (!owner.node)
    return std::nullopt;
  const std::optional<ZVB::CanOutputRegion> region =
      ZVB::findCanOutput(source.getOutputPort(), owner.node->getCompInfo());
  return region && region->busElement == VqeActSrcAttributes::DEFAULT_BUSELIDX ? vq::narrowSize(region->start) : 0;
}

/// Where the output of a source lies in the buffer of the memory-layout block that the engine writes it into, which for
/// a bus is the entry that holds it; 0 where it has a buffer of its own, which any layout block that reads it copies,
/// so that it does not lie where the layout places the output.
int startInLayoutBuffer(const VqeActSrc& source) {
  const vqPort* output = source.getOutputPort();
  const vqBlockIOBuffer* buffer = source.getBlock()->getCompBd()->blockIO.find(output);
  if (!buffer || buffer->port == output)
    return 0;
  return vq::narrowSize(
      VqMemLayoutBlkMgr::getPortRegionThruMemLayoutBlks(source.getBlock(), source.getPort()).getStartEl());
}

/// Where a whole source lies in the wider variable that holds it: in the output argument of the outermost function
/// that lays it out there, else where it lies in the layout block's buffer that the engine writes it into.
int startInWiderVariable(const VqeActSrc& source) {
  if (const std::optional<int> start = startInCanonicalOutput(source))
    return *start;
  return startInLayoutBuffer(source);
}

/// The steps from `var` to the bus element that a source selects. Where `var` is an array of buses, the path starts at
/// the output's entry of that array: the one in which the output lies where `var` holds more than the output, and the
/// first where a single bus is held as an array of one entry, as one of a symbolic size is.
VQTypeSys::BusElementPath findBusSelectionInVariable(const CG::Var* var, const VqeActSrc& source) {
  VQTypeSys::BusElementPath path = ZVBCG::getBusSelectionPath(source);
  const CG::MatrixType* varType = CG::MatrixType::cast(var->type());
  if (path.empty() || !varType)
    return path;

  const bool holdsMore =
      varType->numElements().isKnown() && varType->numElements().value() > source.getOutputPort()->getCompDimsWidth();
  const int start = holdsMore ? startInWiderVariable(source) : 0;
  if (path.front().name.empty())
    path.front().index += start;
  else
    path.insert(path.begin(), {.name = "", .index = start});
  return path;
}

} // namespace

void ZVBSubsystemInterfaceBuilder::buildInportInterfaces(ZVB_CORE::SubsystemInterface& interface,
                                                         const SubsystemBlock* subsystem) {
  subsystem = GetFirstInstanceForSSBlock(subsystem);
  ZVB_CORE::DataInterfaces inports;
  for (int index = 0; index < subsystem->getGrNumInputPorts(); ++index) {
    const VQBlock* inpBlk = index < subsystem->getGrNumDataInputPorts()
                                ? subsystem->getInportBlock(index)
                                : subsystem->getCtrlPortBlkGivenInputPortIndex(index);
    VQ_ASSERT(inpBlk != nullptr);
    const Port port{interface, subsystem, /*isInput=*/true, index, inpBlk};
    if (!ZVBCG::carriesNoData(port.sources().front()))
      inports.push_back(buildInportInterface(port, vq::count(inports)));
  }
  interface.setInports(std::move(inports));
}

DataInterfacePtr ZVBSubsystemInterfaceBuilder::buildInportInterface(const Port& port, int position) {
  const VqeActSrc& source = port.sources().front();
  const CG::Type* irType = port.fedInput()->getCGType();
  const CG::Var* var = applyReusableIOReplacer(getModelVarForBlockOutput(source.getBlock(), source.getPort()));
  TypePtr type = port.hasSeveralRegions() ? nullptr : m_interfaceContext->getCoderType(irType);
  const DataInterfacePtr entry = createPortDataInterface(port, type);

  bool allLocal = false;
  const DataImplementationPtr single = var ? getRegionImplementation(var, port, source, type) : nullptr;
  const DataImplementationPtr implementation = getCollectionImplementation(port, entry, single, allLocal);
  if (isPortSILUnsupported(port, source.getBlock(), var))
    port.subject().markSILUnsupported();

  if (const auto* region = dynamic_cast<const ZVB_CORE::TypedRegion*>(implementation.get()); region && !irType)
    type = region->getType();
  entry->setImplementation(implementation);
  completePort(port, entry, var, type);

  if (m_implementations->needsCopy(var, source.getBlock(), source.getPort(), implementation))
    addCopyDestination(source.getBlock(), source.getPort(), port.copyDestination(position));
  return entry;
}

void ZVBSubsystemInterfaceBuilder::buildOutportInterfaces(ZVB_CORE::SubsystemInterface& interface,
                                                          const SubsystemBlock* subsystem) {
  subsystem = GetFirstInstanceForSSBlock(subsystem);
  bool allLocal = subsystem->getGrNumDataOutputPorts() > 0;
  ZVB_CORE::DataInterfaces outports;
  std::vector<const CG::Var*> vars;
  for (int index = 0; index < subsystem->getGrNumDataOutputPorts(); ++index) {
    const VQBlock* outputBlk = subsystem->getOutportBlock(index);
    VQ_ASSERT(outputBlk != nullptr);
    const Port port{interface, subsystem, /*isInput=*/false, index, outputBlk};
    if (!ZVBCG::carriesNoData(port.sources().front()))
      outports.push_back(buildOutportInterface(port, vq::count(outports), vars.emplace_back(), allLocal));
  }

  m_collectLocalVarGroupFlags = m_libraryCodegen && allLocal;
  if (m_collectLocalVarGroupFlags)
    recordLocalVarGroupFlags(vars);
  interface.setOutports(std::move(outports));
}

DataInterfacePtr ZVBSubsystemInterfaceBuilder::buildOutportInterface(const Port& port, int position,
                                                                     const CG::Var*& var, bool& allLocal) {
  const VqeActSrc& source = port.sources().front();
  allLocal &= isInLocalRegion(ZVBCG::getOutputModelVar(source.getBlock(), source.getPort()));

  var = getModelVarForBlockOutput(source.getBlock(), source.getPort());
  TypePtr type =
      port.hasSeveralRegions() ? nullptr : m_interfaceContext->getCoderType(getUnflatTypeOf(source.getOutputPort()));
  const DataInterfacePtr entry = createPortDataInterface(port, type);

  const DataImplementationPtr single = var ? getRegionImplementation(var, port, source, type) : nullptr;
  const VQBlock* rootOutport = var ? findRootOutportWrittenBy(source, var, *m_context) : nullptr;
  const VQBlock* copySource = rootOutport ? rootOutport : source.getBlock();
  const int copySourcePort = rootOutport ? 0 : source.getPort();

  entry->setImplementation(getCollectionImplementation(port, entry, single, allLocal));
  if (vqeGetActDsts(port.subsystem, port.index).empty() || isPortSILUnsupported(port, copySource, var))
    port.subject().markSILUnsupported();
  completePort(port, entry, var, type);

  if (m_implementations->needsCopy(var, copySource, copySourcePort, entry->getImplementation()))
    addCopyDestination(copySource, copySourcePort, port.copyDestination(position));
  return entry;
}

void ZVBSubsystemInterfaceBuilder::recordLocalVarGroupFlags(const std::vector<const CG::Var*>& outportVars) {
  m_localVarGroupFlags.clear();
  for (const CG::Var* var : outportVars) {
    const ZVBCG::ZVBCGVarGroup* group = m_context->GetVarGroupForCGVar(var);
    m_localVarGroupFlags.push_back(group && group->getCategory() == VQCG::tBlockIO);
  }
}

DataInterfacePtr ZVBSubsystemInterfaceBuilder::createPortDataInterface(const Port& port, const TypePtr& type) {
  ZVBCG::DataInterfaceFields fields{.graphicalName = port.block->getName(), .type = type};
  if (port.isDataPortBlock() && port.innerPort()) {
    fields.unit = ZVBCG::getUnitOfPort(port.innerPort());
    const VqSignal* signal = vqGetSignalObjectFromKrArray(port.innerPort()->getCompSignalObject().get());
    if (signal && type && !type->isStructure()) {
      const auto [minimum, maximum] = signal->getRangeUstr();
      fields.range = m_interfaceContext->getRange(minimum, maximum);
    }
  }
  if (!port.block->getGrSynthesizedBlock())
    fields.qid = QIDServiceVQ::getQIDFullString(port.block);

  fields.timing = getBlockTimingInterface(port.block);
  if (fields.timing)
    port.interface.getTimingInterfaces().insert(fields.timing);
  fields.variantInfo = ZVBCG::getVariantInfo(port.block, *m_interfaceContext);
  return m_interfaceContext->getZVBDataInterface(std::move(fields));
}

void ZVBSubsystemInterfaceBuilder::completePort(const Port& port, const DataInterfacePtr& entry, const CG::Var* var,
                                                TypePtr type) {
  if (type && port.isFrameData())
    type = m_interfaceContext->getFrameTypeFromType(type);
  if (type)
    m_coderTypes->insert(type);
  entry->setType(std::move(type));
  recordFunctionDataAccess(var, port.subsystem, entry);
}

bool ZVBSubsystemInterfaceBuilder::isPortSILUnsupported(const Port& port, const VQBlock* source,
                                                        const CG::Var* var) const {
  if (getInterfaceMaps().isUnsupportedBlock(source))
    return true;
  if (var && ZVBCG::getCoderDIOfVar(var).isGroupedCustomStorage() && source->getBlockType() == VQ_SELECTOR_BLOCK)
    return true;
  if (const ZVBCG::PortRegion region = ZVBCG::getSourceRegionOfInput(port.fedInput(), port.sources().front());
      region.isPartial && region.start == -1)
    return true;
  return m_libraryCodegen && (port.hasSeveralRegions() || port.isBus());
}

TypedRegionPtr ZVBSubsystemInterfaceBuilder::getRegionImplementation(const CG::Var*& var, const Port& port,
                                                                     const VqeActSrc& source, TypePtr& type) {
  const auto replacement = m_replacementVars.find(var);
  const bool isReplaced = replacement != m_replacementVars.end();
  if (isReplaced)
    var = replacement->second;
  if (m_implementations->isInlinedConstantOutput(source.getBlock(), var))
    return m_implementations->getParameterImplementation(port.subject(), source.getBlock(), source.getPort());

  auto [region, allowsPlaceholder] = m_implementations->getPortImplementation(port.subject(), isReplaced, var, source);
  if (region && port.isFrameData())
    m_interfaceContext->setZVBRegionInFrameMode(*region);

  const std::optional<int> offset = findArrayElementOffset(var, port, source);
  const bool needsArrayElement = offset && takesArrayElement(port.block);
  const bool isPlaceholder = needsArrayElement && !region && allowsPlaceholder;
  if (isPlaceholder)
    region = std::make_shared<ZVB_CORE::CustomExpr>();
  // The path to a selected element takes the entry of an array of buses that holds it, so the rest of the array is no
  // part of it. A placeholder names no storage in which to follow it: the element is then left undescribed, as one of a
  // single bus of that class is.
  if (const VQTypeSys::BusElementPath path = findBusSelectionInVariable(var, source); !path.empty()) {
    if (TypedRegionPtr element = selectBusElement(region, path))
      return element;
    if (isPlaceholder)
      return nullptr;
  }
  if (!needsArrayElement)
    return region;

  const TypePtr elementType = m_interfaceContext->getCoderType(getUnflatTypeOf(port.typedOutput()));
  if (elementType)
    type = elementType;
  const auto element = std::make_shared<ZVB_CORE::ArrayExpr>(region, *offset, elementType);
  element->setCodeType(m_interfaceContext->getCoderCodeType(getFlatTypeOf(port.typedOutput())));
  return element;
}

/// Where the port's data start in `var`, if they are only a part of it.
std::optional<int> ZVBSubsystemInterfaceBuilder::findArrayElementOffset(const CG::Var* var, const Port& port,
                                                                        const VqeActSrc& source) {
  if (const ZVBCG::PortRegion region = ZVBCG::getSourceRegionOfInput(port.fedInput(), source); region.isPartial) {
    if (region.start == -1)
      return std::nullopt;
    // The start counts in the source's output, which the caller may lay out in part of its own output or the engine
    // write into part of a layout block's buffer. A selected bus element is never a part.
    if (const std::optional<int> start = startInCanonicalOutput(source))
      return region.start + *start;
    return region.start + startInLayoutBuffer(source);
  }

  // A whole signal can still lie in a larger variable that it shares with others.
  const CG::Type* blockType = getFlatTypeOf(port.typedOutput());
  const CG::MatrixType* varMatType = CG::MatrixType::cast(var->type());
  if (!blockType || !varMatType || cg_type_equals_type(blockType, varMatType))
    return std::nullopt;
  // An element of an array of buses of unbounded size is found by its path alone, as no count places it.
  if (source.hasBusSelection() && !varMatType->numElements().isKnown())
    return std::nullopt;

  const CG::MatrixType* blockMatType = CG::MatrixType::cast(blockType);
  if (blockMatType && (varMatType->hasSymbolicDimensions() || blockMatType->hasSymbolicDimensions())) {
    if (varMatType->symbolicNumElements() != blockMatType->symbolicNumElements() ||
        varMatType->hasSymbolicDimensions() != blockMatType->hasSymbolicDimensions())
      port.interface.getSILUnsupportedPorts().insert(
          QIDServiceVQ::getQIDFullString(port.isInput ? port.subsystem : port.block));
    return std::nullopt;
  }
  // A bus lies in an array of buses of its own type as one entry of it, like a scalar in a vector.
  const bool isEntryOfBuses = CG::StructType::isa(blockType) && cg_type_equals_type(varMatType->base(), blockType);
  if (!blockMatType && !CG::ScalarType::isa(blockType) && !isEntryOfBuses)
    return std::nullopt;

  VQ_ASSERT(varMatType->numElements().isKnown());
  VQ_ASSERT_MSG(!blockMatType || blockMatType->isKnownSize(), "blockMatType->numElements().isKnown()");
  const std::int64_t portWidth = blockMatType ? blockMatType->numElements().value() : 1;
  return varMatType->numElements().value() > portWidth ? std::optional(startInWiderVariable(source)) : std::nullopt;
}

DataImplementationPtr ZVBSubsystemInterfaceBuilder::getCollectionImplementation(const Port& port,
                                                                                const DataInterfacePtr& entry,
                                                                                DataImplementationPtr single,
                                                                                bool& allLocal) {
  if (m_libraryCodegen || !port.hasSeveralRegions())
    return single;

  using coder::descriptor::TypedCollectionType;
  const auto collection = std::make_shared<ZVB_CORE::TypedCollection>();
  collection->setCollectionType(port.isBus() ? TypedCollectionType::Bus : TypedCollectionType::Regions);
  for (const VqeActSrc& source : port.sources()) {
    const CG::Var* var = getModelVarForBlockOutput(source.getBlock(), source.getPort());
    if (!var)
      continue;

    TypePtr elementType;
    DataImplementationPtr element = getRegionImplementation(var, port, source, elementType);
    const bool mustCopy =
        m_implementations->checkCustomImplementation(var, source.getBlock(), source.getPort(), element);
    collection->getElements().push_back(element);
    collection->getRegionInfo().push_back({vq::narrowSize(source.getStartEl()), vq::narrowSize(source.getRegionLen())});

    if (mustCopy) {
      // An element is filed under the port's own number, even when earlier ports were left out.
      CopyDestination destination = port.copyDestination(port.index);
      destination.isCollectionElement = true;
      destination.elementIndex = vq::count(collection->getElements());
      addCopyDestination(source.getBlock(), source.getPort(), destination);
    }
    recordFunctionDataAccess(var, port.subsystem, entry);
    allLocal &= isInLocalRegion(var);
  }
  return collection;
}
