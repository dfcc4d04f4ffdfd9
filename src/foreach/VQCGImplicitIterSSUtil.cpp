#include "vqcg_impl/foreach/VQCGImplicitIterSSUtil.h"

#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/CanonicalPrm.h"
#include "engine/parameters/Workspace.h"
#include "engine/parameters/vqParam.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/ForEach.h"
#include "ir/Facade.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/blocks/ZVBBlock.h"
#include "ir_context/variables/VarInfo.h"
#include "support/Assert.h"
#include "vqcg_impl/zvbcg/ZVBCGEktApiAdapterImpl.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

#include <boost/range/adaptor/reversed.hpp>

namespace VQCGImplicitIterSSUtil {
namespace {

struct PartitionedParameter {
  const VqArray& value() const { return parameter->getPrmDataAttribs()->value; }
  std::string name() const { return subsystem->parameters.getLogicalParameterName(parameter->getOwnerIdx()); }

  const SubsystemBlock* subsystem;
  const vqParam* parameter;
  ForEachInfo::Partition* partition;
};

/// Those of outer subsystems first.
std::vector<PartitionedParameter> partitionedParameters(const VQCompBD* cbd) {
  std::vector<PartitionedParameter> found;
  const std::vector<SubsystemBlock*> subsystems = VQImplicitIterSSUtil::getForEachSubsystems(cbd);
  for (const SubsystemBlock* subsystem : boost::adaptors::reverse(subsystems))
    for (const vq::Owned<vqParam>& parameter : subsystem->parameters.dialog)
      if (auto* partition = VQImplicitIterSSUtil::findMaskPrmPartition(subsystem, parameter->getOwnerIdx()))
        found.push_back({subsystem, parameter.get(), partition});
  return found;
}

CG::Type* typeOf(const VQRootBD* root, const VqArray& value, const DimsInfo& dims, int symbolicDimsId) {
  using ZVBCG::ZVBCGTypeVQ;
  if (vqcomp::isSymbolicDimsId(symbolicDimsId) && root->getCompBd()->useDimensionSymbolInCoder())
    return ZVBCGTypeVQ::createCGTypeFromVQTypeAndSymbolicDims(root, value.dataTypeId, symbolicDimsId, value.isComplex,
                                                              ZVBCG::IsVarDims::No, ZVBCG::IS_FLAT::No);
  return ZVBCGTypeVQ::createCGTypeFromVQTypeAndDimsInfo(root, value.dataTypeId, dims, value.isComplex,
                                                        ZVBCG::IsVarDims::No, ZVBCG::IS_FLAT::No);
}

/// A scalar or a vector is a matrix of one row.
DimsInfo matrixDimsOf(const VqArray& value) {
  return value.getNumDimensions() == 1 ? DimsInfo({1, value.getNumElements()}) : value.dims;
}

CG::Type* sliceTypeOf(const PartitionedParameter& mask) {
  DimsInfo dims = matrixDimsOf(mask.value());
  const std::int64_t dimension = mask.partition->dimension;
  if (dimension < 0 || dimension >= dims.numDims())
    return mask.partition->wholeVar->type();

  dims.dims[dimension] = mask.partition->step;
  while (dims.numDims() > 2 && dims.dims.back() == 1)
    dims.dims.pop_back();

  // The blocks inside see the parameter through the mask's variable.
  const VqWorkspace* workspace = mask.subsystem->parameters.getMaskWorkspace();
  const VqVariable* variable = workspace ? workspace->findVariable(mask.name()) : nullptr;
  const bool variableIsSlice = variable && variable->value.getNumElements() == dims.width();
  return typeOf(mask.subsystem->getGrBlockDiagram(), mask.value(), dims,
                variableIsSlice ? variable->value.getSymbolicDims() : 0);
}

/// Such an expression names something that the generated code has no variable for.
bool refersToWorkspaceData(const AST& expression) {
  bool found = false;
  forEachIdentifier(expression, [&](const AST& term) {
    if (term.linkType == PrmLinkType::WSParam)
      found |= vqGetParamTableIdx(gast_TermWSParamForZVB(&term)) < 0;
    else if (term.variable)
      found |= !term.variable->isPartitionedMaskVariable() && !term.argDef;
  });
  return found;
}

/// Builds the function that picks the current iteration's slice out of a parameter.
class SliceFunctionBuilder {
public:
  SliceFunctionBuilder(const PartitionedParameter& mask, const ZVBCG::ZVBContext& context)
      : mask_(mask), info_(VQImplicitIterSSUtil::getForEachInfo(mask.subsystem)), fcn_(declare(mask, context)),
        facade_(fcn_) {}

  CG::Fcn* build() {
    CG::Var* output = fcn_->outputVar(0);
    CG::Expr* value = facade_.derefExpr(placeOfSlice(facade_.varExpr(source())));
    if (CG::MatrixType::isa(output->type()))
      value = facade_.reshapeExpr(value, output->type());
    facade_.append(facade_.assignStmt(facade_.varExpr(output), value));
    return fcn_;
  }

private:
  static CG::Fcn* declare(const PartitionedParameter& mask, const ZVBCG::ZVBContext& context) {
    CG::FcnBuilder builder(context.getBlkPrmExprScope(), "prmidxing");
    builder.createOutput(mask.partition->sliceVar->type());
    return builder.create();
  }

  /// A reusable function gets the whole value as an argument.
  CG::Var* source() const {
    const VqCallGraphNode* function = gcg_SubsystemNode(mask_.subsystem)->getEnclosingReusedFcn();
    const CanonicalPrm* arguments = function->getCompInfo()->canonicalPrm;
    CanPrmArgDef* argument = arguments ? arguments->getArgDef(mask_.name()) : nullptr;
    if (!argument || argument->workspace != mask_.subsystem->parameters.getMaskWorkspace())
      return mask_.partition->wholeVar;

    const AST term{.text = mask_.name(), .children = {}, .linkType = PrmLinkType::SysArg, .argDef = argument};
    CG::Var* variable =
        ZVBCG::ZVBCGEktApiAdapterImpl().resolve_data_name(vqConvertASTToExpressionForEKTApi(&term), function);
    return variable ? variable : mask_.partition->wholeVar;
  }

  CG::Expr* placeOfSlice(CG::Expr* whole) {
    const CG::MatrixType* matrix = CG::MatrixType::cast(mask_.partition->wholeVar->type());
    if (!matrix)
      return whole;
    if (info_.slicesByLoopBound)
      return facade_.matrixReferenceExpr(whole, {linearIndex()});
    if (info_.iterations > 1 || (VQFEAT_ForEachSubsystemSpecifyNumIters.isOn() && info_.isCountSpecified))
      return facade_.matrixReferenceExpr(whole, indexPerDimension(*matrix));
    return whole;
  }

  /// The number of iterations is not fixed, so the parameter is taken as a vector.
  CG::Expr* linearIndex() {
    const std::int64_t numElements = mask_.value().getNumElements();
    const std::int64_t chunk = numElements / info_.iterations;
    if (chunk == 1)
      return iteration();

    const CG::MatrixType* slice = CG::MatrixType::cast(mask_.partition->sliceVar->type());
    VQ_ASSERT(slice && slice->numElements() == chunk);
    const CG::SymbolicSize length = slice->symbolicNumElements();
    const std::int64_t fastestDimension = VQFEAT_ForEachRowMajorIndexing.isOn() ? 1 : 0;
    const bool isStrided = mask_.partition->dimension == fastestDimension &&
                           numElements > matrixDimsOf(mask_.value()).dims[fastestDimension];
    if (isStrided)
      return facade_.addExpr(
          iteration(), facade_.multiplyExpr(iteratorDWork(VQImplicitIteratorUtil::kNumItersDWorkIdx), rangeOf(length)));
    return facade_.addExpr(rangeOf(length), facade_.multiplyExpr(iteration(), sizeExpr(length)));
  }

  std::vector<CG::Expr*> indexPerDimension(const CG::MatrixType& matrix) {
    // A type without the dimensions of extent 1 is indexed by the others.
    const DimsInfo dims = matrixDimsOf(mask_.value());
    const bool dropsUnitDims = matrix.numDimensions() < dims.numDims();
    std::vector<CG::Expr*> indices;
    for (int j = 0; j < dims.numDims() && vq::count(indices) < matrix.numDimensions(); ++j) {
      if (dropsUnitDims && dims.dims[j] == 1)
        continue;
      if (j == mask_.partition->dimension)
        indices.push_back(partitionIndex());
      else
        indices.push_back(dims.dims[j] == 1 ? facade_.sint32Expr(0) : rangeOf(matrix.shape().dims[indices.size()]));
    }
    return indices;
  }

  CG::Expr* partitionIndex() {
    const std::int64_t step = mask_.partition->step;
    return step == 1 ? iteration() : facade_.addExpr(rangeOf(step), facade_.multiplyExpr(iteration(), sizeExpr(step)));
  }

  CG::Expr* iteration() { return iteratorDWork(VQImplicitIteratorUtil::kActiveIterCountDWorkIdx); }
  CG::Expr* iteratorDWork(int index) { return facade_.valueExpr(ZVBUtil::GetBlockDWorkCGVar(info_.iterator, index)); }

  CG::Expr* sizeExpr(const CG::SymbolicSize& size) {
    return size.isSymbolic() ? facade_.symbolicExpr(size.toString(), facade_.types().sint32Type())
                             : facade_.sint32Expr(vq::narrowSize(size.size().value()));
  }

  /// From 0 to one below `size`.
  CG::Expr* rangeOf(const CG::SymbolicSize& size) {
    CG::Expr* last = size.isSymbolic() ? facade_.subtractExpr(sizeExpr(size), facade_.sint32Expr(1))
                                       : sizeExpr(size.size().value() - 1);
    return facade_.rangeExpr(facade_.sint32Expr(0), last, size);
  }

  const PartitionedParameter& mask_;
  const ForEachInfo& info_;
  CG::Fcn* fcn_;
  CG::CoreConstructionFacade facade_;
};

} // namespace

void CreateCGVarForMaskPrm(const VQCompBD* cbd, ZVBCG::ZVBContext* context) {
  const VQRootBD* root = cbd->getRootBD();
  CG::Scope* scope = (context ? context : root->getZVBContext())->getLocalVarScope();
  for (const PartitionedParameter& mask : partitionedParameters(cbd)) {
    const VqArray& value = mask.value();
    const int index = mask.parameter->getOwnerIdx();
    ForEachInfo::Partition& partition = *mask.partition;
    partition.wholeVar =
        cg_var_create(scope, typeOf(root, value, matrixDimsOf(value), value.getSymbolicDims()), "group_" + mask.name());
    ZVBCG::zvbCreateVarTag(partition.wholeVar, ZVBCG::ZVB_CG_MASK_PARAM_VAR, index);
    partition.sliceVar = cg_var_create(scope, sliceTypeOf(mask), mask.name());
    ZVBCG::zvbCreateVarTag(partition.sliceVar, ZVBCG::ZVB_CG_PARTITIONED_MASK_PARAM_VAR, index);
  }
}

void CacheMaskPrmASTMap(const VQCompBD* cbd) {
  ZVBCG::ZVBContext& context = *cbd->getRootBD()->getZVBContext();
  auto& functions = context.getBlkPrmVarToFcnTable();
  for (const PartitionedParameter& mask : partitionedParameters(cbd)) {
    const AST* expression = mask.parameter->getEDPInfo();
    if (!expression || refersToWorkspaceData(*expression))
      continue;

    const VqCallGraphNode* caller = gcg_BlockParentNode(mask.subsystem)->getEnclosingReusedFcn();
    if (!caller->isFurtherInstance())
      functions[mask.partition->wholeVar] = ZVBCG::ZVBCGEktParse::translate(
          vqConvertASTToExpressionForEKTApi(expression), caller, ZVBCG::ZVBCGEktApiAdapterImpl());
    if (!gcg_SubsystemNode(mask.subsystem)->isFurtherInstance())
      functions[mask.partition->sliceVar] = SliceFunctionBuilder(mask, context).build();
  }
}

} // namespace VQCGImplicitIterSSUtil
