// The IR variables that a call of a subsystem's function passes.
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/CanonicalPrm.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/CanonicalIO.h"
#include "engine/systems/bdCompInfo.h"
#include "ir/Fcn.h"
#include "ir/Tags.h"
#include "ir/Type.h"
#include "ir_context/DynamicMatrixUtility.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/blocks/ZVBBlock.h"
#include "ir_context/types/TypeQueries.h"
#include "support/Assert.h"
#include "vqcg_impl/ports/VQCGPortUtils.h"
#include "vqcg_impl/zvbcg/ZVBCGEktApiAdapterImpl.h"
#include "vqcg_impl/zvbcg/ZVBCGSignal.h"
#include "vqcg_impl/zvbcg/ZVBCGTest.h"
#include "zvbcg/signals/ZVBCGSignal_Impl.h"

namespace ZVBCG {
namespace {

const SubsystemBlock* asCalledSubsystem(const VQBlock* aBlock, bool aUseGlobalScope) {
  VQ_ASSERT(aBlock->getBlockType() == VQ_SUBSYSTEM_BLOCK);
  VQ_VERIFY((aBlock == gcg_FirstInstanceBlock(aBlock)) || aUseGlobalScope);
  return aBlock->asSubsystem();
}

/// The system that has the variables of the function's formal arguments.
const bdCompInfo* declaringSystemOf(const VQBlock* subsystem) {
  return gcg_SubsystemNode(subsystem)->getFirstInstance()->getCompInfo();
}

CG::Var* createConnectedArgument(ZVBContext* ctx, CG::Type* type, std::string name,
                                 std::unique_ptr<DataConnector> connector) {
  CG::Var* var = cg_var_create(ctx->getZVBCGGlobalDataScope(), type, std::move(name));
  ctx->addDataConnector(var, std::move(connector));
  return var;
}

CG::Type* typeOfFormal(const CG::Var* formal) {
  VQ_ASSERT(formal != nullptr);
  return formal->type();
}

CG::Var* canonicalInputVar(const VQBlock* subsystem, int index, const VQCG::CanonicalInputSource& input) {
  using enum VQCG::SignalTypeEnum;
  const VQCG::SignalBase& signal = input.signal;
  const VQCG::SignalTypeEnum sigType = signal.getSignalType();
  if (sigType == FUNCTION_CALL_SIGNAL || sigType == UNUSED_MESSAGE_SIGNAL)
    return nullptr;

  const bdCompInfo* caller = gcg_BlockParentNode(subsystem)->getCanIOParent()->getCompInfo();
  CG::Var* mdlVar =
      ZVBCGSignal_Impl(input.actSrc->getBlock(), input.actSrc->getPort(), caller, VQCG::ExprOutputVarOpt::Allow)
          .getVarForSignalType(signal, input.actSrc->getOutputPort());
  VQ_VERIFY(nullptr != mdlVar || sigType == CANONICAL_INPUT_SIGNAL || sigType == CANONICAL_OUTPUT_SIGNAL);
  const auto [source, width] = ZVBCGSignal_Impl::selectBusElement(mdlVar, signal, input.actSrc->getBlock());
  if (!source || (signal.getStartIdx() == 0 && signal.getRegionLen() == width))
    return source;

  return createConnectedArgument(subsystem->getGrBlockDiagram()->getZVBContext(),
                                 typeOfFormal(declaringSystemOf(subsystem)->getCanonicalIO()->inputs.at(index).var),
                                 source->name(),
                                 std::make_unique<OutputConnector>(source, vq::narrowSize(signal.getStartIdx()),
                                                                   vq::narrowSize(signal.getRegionLen())));
}

CG::Var* modelVarOfOutput(const SubsystemBlock* subsystem, int index, const VQCG::CompCanonicalOutputPort& output) {
  if (subsystem != subsystem->getCompBd()->getHiddenRootSubsystem())
    return ZVBCGSignal_Impl(output.getOwnerBlock(), output.getOwnerPortIndex(), output.getCanIOParentCompInfo(),
                            VQCG::ExprOutputVarOpt::Allow)
        .getVarForSignalType(output.getSignal(), output.getCanOutputPort());

  CG::Var* rootOutput = subsystem->getGrBlockDiagram()->getZVBContext()->getRootOutputVar(index);
  if (rootOutput)
    rootOutput->getOrCreateTag<CG::OutputIndexTag>()->index = index;
  return rootOutput;
}

bool fillsVariable(const ZVBContext* ctx, const VQCG::CompCanonicalOutputPort& output, const CG::Var* var) {
  const CG::MatrixType* matrix = CG::MatrixType::cast(var->type());
  if (matrix && matrix->kind() == CG::TypeKind::DynamicMatrix) {
    VQ_ASSERT_MSG(ctx->getDynamicMatrixUtility()->shouldIgnoreBounds() && matrix->isUnbounded(),
                  "Failed to cast CG::Type to a static matrix");
    return true;
  }
  const CG::Size64 numElements = matrix ? matrix->numElements() : 1;
  return output.getBusSelElIdx() == -1 && output.getStartEl() == 0 && numElements.isKnown() &&
         numElements == output.getRegionLen();
}

std::unique_ptr<DataConnector> connectOutputRegion(const VQCG::CompCanonicalOutputPort& output, CG::Var* mdlVar) {
  const VQBlock* block = output.getBlock();
  const VQCG::CompOutputPortSymbolicDims region(block, output.getPortIndex(), output);
  if (!region.hasSymbolicDimensions())
    return std::make_unique<OutputConnector>(mdlVar, output.getStartEl(), vq::narrowSize(output.getRegionLen()));

  VQ_VERIFY_MSG(output.getCanOutputPort()->getCompDimsWidth() == output.getRegionLen(),
                "compCanOutputPort.getBlock()->getCompOutputPortWidth(compCanOutputPort.getPortIndex()) == "
                "compCanOutputPort.getRegionLen()");
  VQ_VERIFY_MSG(vqcomp::isSymbolicDimsId(region.getStartIndex()), "isSymbolicDimension(fStartIndex)");
  VQ_VERIFY_MSG(vqcomp::isSymbolicDimsId(region.getWidth()), "isSymbolicDimension(fWidth)");
  VQ_VERIFY_MSG(vqcomp::isSymbolicDimsId(region.getEndIndex()), "isSymbolicDimension(fEndIndex)");
  const auto sizeOf = [table = block->getGrBlockDiagram()->getSymbolicDimsTable()](int id) {
    return SymbolicDim2SymbolicSize(table->getSymbolicDims(id));
  };
  return std::make_unique<SymbolicOutputConnector>(mdlVar, sizeOf(region.getStartIndex()), sizeOf(region.getWidth()),
                                                   sizeOf(region.getEndIndex()));
}

/// A parameter that a call passes, and the variable that is made for it where none fits.
struct ParameterArgument {
  ZVBContext* ctx;
  const VqCallGraphNode* scope;
  CG::Type* formalType;
  std::string name;

  CG::Var* fromVariable(const AST* identifier, const std::vector<std::string>& fields) const {
    CG::Var* actualArgVar =
        ZVBCGEktApiAdapterImpl().resolve_data_name(vqConvertASTToExpressionForEKTApi(identifier), scope);
    VQ_ASSERT(actualArgVar != nullptr);
    // A matrix of another shape is passed as it is, and so is a variable of exactly the formal type.
    const CG::MatrixType* actualMatrix = CG::MatrixType::cast(actualArgVar->type());
    const CG::MatrixType* formalMatrix = CG::MatrixType::cast(formalType);
    if ((actualMatrix && formalMatrix && !CG::MatrixType::sameShape(actualMatrix, formalMatrix)) ||
        formalType->equals(actualArgVar->type()))
      return actualArgVar;

    if (fields.empty())
      return createConnectedArgument(ctx, formalType, name, std::make_unique<DataConnector>(actualArgVar));
    BusElementConnector::Path path;
    for (const std::string& field : fields)
      path.emplace_back(field, -1);
    return createConnectedArgument(ctx, formalType, name,
                                   std::make_unique<BusElementConnector>(actualArgVar, std::move(path)));
  }

  CG::Var* fromExpression(const AST* expression) const {
    CG::Fcn* fcn =
        ZVBCGEktParse::translate(vqConvertASTToExpressionForEKTApi(expression), scope, ZVBCGEktApiAdapterImpl());
    CG::Type* type = fcn->outputVar(0)->type();
    CG::Var* var = cg_var_create(ctx->getZVBCGGlobalDataScope(),
                                 type->kind() == CG::TypeKind::DynamicMatrix ? formalType : type, name);
    ctx->getBlkPrmVarToFcnTable()[var] = fcn;
    return var;
  }
};

} // namespace

std::vector<CG::Var*> getSubsystemCanonicalInputVars(const VQBlock* subsystem, bool useGlobalScope) {
  std::vector<CG::Var*> vars;
  for (const auto& input : VQCG::getCanonicalInputs(asCalledSubsystem(subsystem, useGlobalScope), useGlobalScope))
    vars.push_back(canonicalInputVar(subsystem, vq::count(vars), input));
  return vars;
}

CG::Var* getSubsystemCanonicalOutputVar(const VQBlock* block, int index, bool useGlobalScope) {
  const SubsystemBlock* subsystem = asCalledSubsystem(block, useGlobalScope);
  ZVBContext* ctx = subsystem->getGrBlockDiagram()->getZVBContext();
  const VQCG::CompCanonicalOutputPort output(subsystem, index, useGlobalScope);
  CG::Var* mdlVar = modelVarOfOutput(subsystem, index, output);
  VQ_ASSERT(nullptr != mdlVar);
  if (fillsVariable(ctx, output, mdlVar))
    return mdlVar;
  return createConnectedArgument(ctx,
                                 typeOfFormal(declaringSystemOf(subsystem)->getCanonicalIO()->outputs.at(index).var),
                                 mdlVar->name(), connectOutputRegion(output, mdlVar));
}

CG::Var* getSubsystemCanonicalDWorkVar(const VQBlock* block, int index, bool useGlobalScope) {
  const DWorkCrossSysBound& dwork =
      asCalledSubsystem(block, useGlobalScope)->GetSubsystemCompInfo()->getDWorksCrossSysBound().at(index);
  if (!useGlobalScope)
    if (CG::Var* argument = ZVBCGTest::sharedDWorkArgVar(block, dwork.block, dwork.dworkIdx))
      return argument;
  if (CG::Var* service = dwork.block->getCompDWork(dwork.dworkIdx).serviceSelfVar)
    return service;
  return ZVBUtil::GetBlockDWorkCGVar(dwork.block, dwork.dworkIdx);
}

CG::Var* getSubsystemCanonicalPrmVar(const VQBlock* block, int index, bool useGlobalScope) {
  const CanPrmArgDef* argDef =
      asCalledSubsystem(block, useGlobalScope)->GetSubsystemCompInfo()->canonicalPrm->getArgDef(index);
  const CanPrmArgDef* formal = declaringSystemOf(block)->canonicalPrm->getArgDef(index);
  VQ_ASSERT(argDef->getNumCallSites() == 1);
  const AST actual = useGlobalScope ? vqCollapseCanPrmAST(&argDef->callSites.front()) : argDef->callSites.front();

  const ParameterArgument argument{
      block->getGrBlockDiagram()->getZVBContext(), gcg_BlockParentNode(block)->getEnclosingReusedFcn(),
      typeOfFormal(formal->nonFlatVar ? formal->nonFlatVar : formal->flatVar), "P" + std::to_string(index)};
  const std::optional<std::vector<std::string>> fields = gast_FieldPath(&actual);
  return fields ? argument.fromVariable(gast_ReferencedVarNode(&actual), *fields) : argument.fromExpression(&actual);
}

} // namespace ZVBCG
