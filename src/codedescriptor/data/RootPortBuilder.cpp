// What the entries of root inports and root outports have in common.

#include "cgmodel/packaging/FileNameNode.h"
#include "clients/mappings/VqAutosarClient.h"
#include "codedescriptor/common/ModelElementTypes.h"
#include "codedescriptor/common/ZVBDataInterfaceHelperUtils.h"
#include "codedescriptor/data/RootPortBuilders.h"
#include "engine/blocks/BlockPaths.h"
#include "engine/blocks/VQBlock.h"
#include "engine/systems/CallGraphNode.h"
#include "ir/Var.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "support/Assert.h"
#include "vqcg_impl/zvbcg/NdIndexingBlockUtils.h"

namespace ZVBCG {
namespace {

/// Code without dimension symbols sees the sizes that the compiled model gives the port.
void setCompiledDims(coder::types::Type& type, const vqPort& port, const VQCompBD& compBD) {
  const std::int64_t width = port.getCompDimsWidth();
  // The cast gives null for a type that is not a matrix, and the test below then leaves the type
  // alone.
  auto* matrixType = dynamic_cast<coder::types::Matrix*>(&type);
  if (width == -2 || width == -1 || width == 0 || !matrixType || compBD.useDimensionSymbolInCoder())
    return;
  // Sizes are carried over one by one, so the type and the port must agree on the number of
  // dimensions.
  VQ_ASSERT_MSG(matrixType->getNumDimensions() == port.getDims().dims.size(),
                port.isInput() ? "matrixType->getNumDimensions() == nDims"
                               : "DimValue2VQSize(matrixType->getNumDimensions()) == nDims");

  std::vector<double> dims;
  // The two special sizes get the matrix type's own markers, and a plain size is converted: {3,
  // -1} becomes {3.0, `kUnknownDimension`}.
  for (const std::int64_t size : port.getDims().dims) {
    if (size == -1)
      dims.push_back(coder::types::Matrix::kUnknownDimension);
    else
      dims.push_back(size == vq::kUnboundedSize ? coder::types::Matrix::kUnboundedDimension
                                                : static_cast<double>(size));
  }
  matrixType->setDims(std::move(dims));
}

// Turns the port's mapping into the three texts of the expression. The access mode decides whether
// the interface holds a port number and whether port and element are filled in at all.
void fillAutosarExprFromPortInfo(const mapping::AutosarPort& info, ZVB_CORE::AutosarExpr& expression) {
  using enum mapping::AutosarAccessMode;
  // Counts from one: index 0 gives "1". The block's own index serves when the mapping has none.
  const std::string portNumber = std::to_string(info.portIndex.value_or(info.block->getPortIndex()) + 1);
  switch (info.accessMode) {
  // Status ports return early, so their port and data element are not set here, whereas
  // `IsUpdated` sets the number and goes on to both.
  case ErrorStatus:
  case EndToEndStatus:
  case OverwriteStatus: expression.setInterface(portNumber); return;
  case IsUpdated: expression.setInterface(portNumber); break;
  case ImplicitReceive:
  case ImplicitSend:
  case ExplicitReceive:
  case ExplicitSend:
  case ExplicitReceiveByValue:
  case ModeReceive:
  case ModeSend:
  case EndToEndRead:
  case EndToEndWrite:
  case ImplicitSendByReference:
  case QueuedSend:
  case QueuedReceive: expression.setInterface(""); break;
  default: VQ_UNREACHABLE("unhandled case");
  }
  expression.setPort(info.port);
  expression.setDataElement(info.element);
}

/// The class has no access methods for some ports, and then no names for them.
std::string_view getAccessName(const PortAccessNames& names, int index) {
  // The view points into `names`, so the list must outlive the result. With two names, index 2
  // gives an empty view.
  return index < vq::count(names) ? std::string_view(names[index]) : std::string_view();
}

} // namespace

bool RootPortBuilder::RootPort::isInput() const {
  // Any block that is not an outport counts as an input.
  return block->getBlockType() != VQ_OUTPORT_BLOCK;
}

bool RootPortBuilder::RootPort::isFrameData() const {
  return getPortBlockSignal(block)->isFrameBased();
}

DataInterfaceFields RootPortBuilder::describeRootPort(const VQBlock* block) const {
  const vqPort* signal = getPortBlockSignal(block);
  DataInterfaceFields fields{.graphicalName = block->getName(),
                             .qid = QIDServiceVQ::getQIDFullString(block),
                             .timing = getTiming(block->getBlockRate()),
                             .variantInfo = getVariantInfo(block, interfaceContext_),
                             .unit = getUnitOfPort(signal),
                             .range = getRootIORange(interfaceContext_, block)};
  // Runs once the fields have their first values, since it works on the same record.
  if (block->getGrSynthesizedBlock())
    getSynthesizedRootIONames(block, fields);

  CG::Type* unflatCGType = getUnflatPortType(signal, CreateSymbolicDims::Always);
  CG::Type* flatCGType =
      getFlatPortType(signal, CreateSymbolicDims::Always, VQCG::NdIndexingBlockUtils::isRootIoND(block));
  VQ_ASSERT(unflatCGType != nullptr);
  VQ_ASSERT(flatCGType != nullptr);
  CG::Scope* scope = context_.getRootIONonFlatVarScope();
  // This is the provisional implementation: two fresh variables named after the block, one with
  // each type.
  fields.implementation = interfaceContext_.getZVBVariable(
      {cg_var_create(scope, unflatCGType, block->getName()), cg_var_create(scope, flatCGType, block->getName())});

  fields.type = interfaceContext_.getCoderType(unflatCGType);
  // The sizes go in before the frame type is derived, so that the frame type is built from the
  // compiled sizes.
  setCompiledDims(*fields.type, *signal, compBD_);
  if (signal->isFrameBased())
    fields.type = interfaceContext_.getFrameTypeFromType(fields.type);
  return fields;
}

RootPortBuilder::RootPort RootPortBuilder::makeRootPort(const VQBlock* block, int blockIndex, const CG::Var* flatVar,
                                                        const std::string& name) const {
  const CG::Var* unflatVar =
      cg_var_create(context_.getRootIONonFlatVarScope(), getUnflatPortType(getPortBlockSignal(block)), name);
  return {block, blockIndex, {unflatVar, flatVar}};
}

RootPortBuilder::Outcome RootPortBuilder::describeByAccessFunctions(const CG::Var* var, bool isRead) const {
  const ZVB_CORE::TypedRegionPtr access = interfaceContext_.getZVBBasicAccessFunctionExpr(var, isRead);
  return {access ? Outcome::Described : Outcome::Unset, access};
}

RootPortBuilder::Outcome RootPortBuilder::describeAutosarPort(const RootPort& port) const {
  const mapping::AutosarPort& info = VqAutosarModelMappingCodeGen::getInstance()->getPortMapping(port.block);
  // A port that is left out needs no expression, so this is settled before one is built.
  if (info.isLeftOut())
    return {Outcome::LeftOut};
  const auto expression = interfaceContext_.getZVBAutosarExpr(port.var, static_cast<int>(info.accessMode));
  fillAutosarExprFromPortInfo(info, *expression);
  return inFrameModeIfNeeded(port, expression);
}

RootPortBuilder::Outcome RootPortBuilder::inFrameModeIfNeeded(const RootPort& port,
                                                              ZVB_CORE::TypedRegionPtr region) const {
  // Frame mode is set on the region itself, not on a copy, before the region is handed on.
  if (port.isFrameData())
    interfaceContext_.setZVBRegionInFrameMode(*region);
  return described(std::move(region));
}

// Code without a class uses a structure field or a single variable, and the qualifiers matter for
// the latter alone. In class code the data access settings for the port's direction choose between
// a method per port, a member and a method for the whole structure.
ZVB_CORE::TypedRegionPtr RootPortBuilder::describeThroughVarGroup(const RootPort& port,
                                                                  const PortAccessNames& accessNames,
                                                                  TypeQualifiers qualifiers) const {
  const ZVBCGVarGroup* group = context_.GetVarGroupForCGVar(port.var.flat);
  if (!context_.classSelf()) {
    if (group && group->packageAsStruct())
      return interfaceContext_.getZVBStructExpr(group, port.var);
    return getZVBVariableForVarGroup(group, interfaceContext_, port.var, qualifiers);
  }

  const VQCG::CppEncapConfig::DataAccess& access =
      port.isInput() ? settings_.config.inports : settings_.config.outports;
  // With access by structure, one method serves all ports, so its name is at index 0. Otherwise
  // each port has its own: block index 2 takes the third name.
  const std::string_view method = getAccessName(accessNames, access.isStructureAccessed ? 0 : port.blockIndex);
  // An inport is set and an outport is read, so one of the two names is empty.
  const std::string_view setMethod = port.isInput() ? method : "";
  const std::string_view getMethod = port.isInput() ? "" : method;
  // This must come before the test of `hasAccessMethod`, which matters only for access by
  // structure.
  if (!access.isStructureAccessed)
    return interfaceContext_.getZVBClassMethodExpr(port.var, setMethod, getMethod);
  if (!access.hasAccessMethod)
    return interfaceContext_.getZVBClassMemberExpr(group, port.var, access.visibility);
  return interfaceContext_.getZVBClassStructMethodExpr(group, port.var, setMethod, getMethod);
}

void RootPortBuilder::setVarGroupOwner(const ZVB_CORE::TypedRegionPtr& region, const CG::Var* flatVar) const {
  // The caller of multi-instance code allocates the data.
  const ZVBCGVarGroup* group = context_.GetVarGroupForCGVar(flatVar);
  // Nothing is set either for data without a call graph node to name its files, or for a region
  // that is already defined or imported.
  if (rootBD_->getZVBMultiInstanceKVTCode() || !group || !group->getCallGraphNode() ||
      !isTypedRegionUndefinedAndNotImported(region.get(), group))
    return;

  // For a structure the owner belongs on the outermost variable, because the fields are defined
  // along with it; otherwise the region itself is the variable.
  const auto variable = std::dynamic_pointer_cast<ZVB_CORE::Variable>(
      group->packageAsStruct() ? interfaceContext_.getZVBBaseRegion(getOutermostStructGroup(group)) : region);
  if (!variable)
    return;
  // Owner, header and source all derive from the one file name: "foo" with the extensions ".h" and
  // ".c" gives "foo.h" and "foo.c".
  const std::string& fileName = group->getCallGraphNode()->getFileNameNodeUsedForCodeGen()->fileName;
  variable->setOwner(fileName);
  variable->setDeclarationFile(fileName + settings_.headerExtension);
  variable->setDefinitionFile(fileName + settings_.sourceExtension);
}

} // namespace ZVBCG
