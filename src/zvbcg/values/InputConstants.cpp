// Ground variables, and the constant values of block inputs.
#include "engine/blocks/VQBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/connectivity/Execution.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/types/DataValues.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/variables/DataConnector.h"
#include "ir_context/variables/VarInfo.h"
#include "support/Assert.h"
#include "vqcg_impl/zvbcg/BlockValidation.h"
#include "vqcg_impl/zvbcg/ValueFactoryVQ.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

#include <algorithm>

namespace ZVBCG {
namespace {

const VqCallGraphNode* functionOf(const VQBlock* block) {
  // Blocks in inlined subsystems are assigned to the function that their code ends up in, so
  // comparing two results tells whether the blocks share a function.
  return gcg_BlockParentNode(block)->getNonInlinedNode();
}

/// A constant that reaches a reusable function from outside may differ between its instances.
bool isSharedFunction(const VqCallGraphNode* node) {
  // A reused node without a subsystem block, or one for a referenced model, is not treated as
  // shared.
  return node->isReusedFcn() && node->getSubsystemBlock() && !node->isModelRefNode();
}

/// Whether a block, and everything that feeds it, lies in one function.
class FeedingChain {
public:
  explicit FeedingChain(const VqCallGraphNode* function) : function_(function) {}

  // Walks upstream through the inputs and fails at the first block from another function.
  bool liesInFunction(const VQBlock* block, int depth = 0) {
    if (functionOf(block) != function_)
      return false;
    // Tested before the depth, so a block without inputs passes however deep it lies.
    if (block->inputPorts().empty())
      return true;
    // A chain that goes on too long counts as lying outside, which costs a constant but does not
    // claim one wrongly. Blocks with inputs are followed down to depth 10 and refused at 11.
    if (depth > kMaxDepth)
      return false;
    // The first failure ends the whole search, so whatever was seen before has passed.
    if (!seen_.emplace(block, depth).second)
      return true;
    return std::ranges::all_of(block->inputPorts(), [&](const vqPort* input) {
      return liesInFunction(vqeGetActSrcs(block, input->getIndex()).front().getBlock(), depth + 1);
    });
  }

private:
  static constexpr int kMaxDepth = 10;

  const VqCallGraphNode* function_;
  // The depth is part of the key, so a block met again further up is examined again. A loop in the
  // diagram therefore ends at the depth limit, with false, and not at the seen test.
  std::set<std::pair<const VQBlock*, int>> seen_;
};

bool isConstantVisible(const VqeActSrc& source, const VQBlock* destination) {
  const VQBlock* block = source.getBlock();
  if (VqMemLayoutBlkMgr::cToMemLayoutBlk(block, source.getPort()))
    return false;
  // Without a shared function at either end there is only one instance to consider, so the
  // costlier search is skipped.
  if (!isSharedFunction(functionOf(block)) && !isSharedFunction(functionOf(destination)))
    return true;
  // The chain is measured against the destination's function: a constant computed inside it is the
  // same for each instance, one passed in may not be.
  return FeedingChain(functionOf(destination)).liesInFunction(block);
}

bool isGround(const VqeActSrc& source) {
  return source.getBlock()->getBlockType() == VQ_GROUND_BLOCK;
}

/// The bytes of a source whose value is known, or null.
const void* constantDataOf(const VqeActSrc& source) {
  const VQBlock* block = source.getBlock();
  const DataTypeTable* table = block->getGrBlockDiagram()->getDataTypeTable();
  const DTypeId dataType = DtGetDataTypeIdAliasedThruTo(table, source.getDataTypeId());
  // Only built-in and the accepted fixed-point types have bytes that can be read here, so structs
  // and the like give null even for a ground.
  if (!CheckForBuiltInDataType(dataType) && !DtIsNonBuiltinClassic9FixptDT(table, dataType))
    return nullptr;
  // A ground's value comes from its data type, so it needs neither the rate test nor a simulated
  // output.
  if (isGround(source))
    return DtGetDataTypeGround(table, dataType);

  // The output must run at the constant rate, and a virtual block is refused because it is not
  // read as a source of data.
  if (!block->samplingInfo.getOutputPortRate(source.getPort())->isConstant() || block->getGrVirtualBlock())
    return nullptr;
  return getSimBlockOutput(source);
}

CG::Value* constantOf(const VQRootBD* root, DTypeId id, const void* data, bool complex, std::int64_t width) {
  // Null data passes through as a null value, so callers may hand over the result of
  // constantDataOf untested.
  return data ? createCGValueFromVQData(root, id, data, ZVBCGTypeVQ::getStorageTypeFromVQType(root, id, complex, width))
              : nullptr;
}

/// The ground of a data type is one real value, so both parts of a complex ground are copied from it.
const void* groundData(const VQRootBD* root, DTypeId id, bool complex) {
  const DataTypeTable* table = root->getDataTypeTable();
  const std::byte* ground = DtGetDataTypeGround(table, id);
  if (!complex)
    return ground;
  const std::span part(ground, DtGetDataTypeSize(table, id));
  // Made through the IR context and not as a local, because the returned pointer refers to these
  // bytes. A ground of 4 bytes gives 8 for the complex case.
  auto* both = root->getZVBContext()->GetCGIRContext()->make<std::vector<std::byte>>(part.begin(), part.end());
  both->insert(both->end(), part.begin(), part.end());
  return both->data();
}

} // namespace

// Creates a read-only scalar ground and, for wider signals, a second variable of the full shape
// that is tied to it by a connector.
CG::Var* ZVBCGTypeVQ::getGroundVar(const DataTypeTable* table, std::int64_t width, bool complex, const VqDims* dims,
                                   DTypeId id) {
  const VQRootBD* root = table->getRootBD();
  ZVBContext* ctx = root->getZVBContext();
  id = DtGetDataTypeIdAliasedThruTo(table, id);
  // Dimensions may be left out for a scalar only.
  VQ_VERIFY((dims != nullptr) ? true : (width == 1));

  // The width is 1 whatever the signal's own width, since all elements of a ground are equal.
  CG::Type* scalarType = createCGTypeFromVQTypeAndWidth(root, id, 1, complex, IS_FLAT::Yes);
  CG::Var* ground = cg_var_create(ctx->getVequorGlobalVarScope(), scalarType, "ground");
  ground->setReadOnly(true);
  zvbCreateVarTag3(ground, ZVB_CG_GROUND_VAR, complex, id);
  // An initial value is attached only for execution in the VM, and only if a type could be made.
  if (ctx->vmBasedExecution() && scalarType)
    setCGVarCGValue(ground, createCGValueFromVQData(root, id, groundData(root, id, complex), scalarType));
  // A scalar needs no connector, so the ground variable itself is the answer. For a width of 5 the
  // caller gets the 5-element variable made below.
  if (width < 2)
    return ground;

  CG::Type* type = createCGTypeFromVQTypeAndDimsInfo(root, id, dims ? *dims : VqDims::vector(width), complex,
                                                     IsVarDims::No, IS_FLAT::No);
  CG::Var* output = cg_var_create(ctx->getZVBCGGlobalDataScope(), type, "grndBlkOutput");
  zvbCreateVarTag(output, ZVB_CG_CONNECTOR_VAR);
  // The connector is how users of the wide variable find the scalar behind it.
  ctx->addDataConnector(output, std::make_unique<GroundConnector>(ground));
  return output;
}

CG::Var* ZVBCGTypeVQ::getGroundBlockVar(const VQBlock* block, int port, DTypeId vqDTypeId) {
  VQ_VERIFY(vqDTypeId > -1);
  const vqPort* output = block->getOutputPort(port);
  // The caller's data type is used in place of the port's. Dimensions are always passed, so the
  // width check in getGroundVar holds for any width.
  return getGroundVar(block->getGrBlockDiagram()->getDataTypeTable(), output->getCompDimsWidth(), output->isComplex(),
                      &output->getDims(), vqDTypeId);
}

CG::Value* ZVBCGTypeVQ::getInputCGValueFromOneOfActSrcs(const VQBlock* block, const VqeActSrc* source) {
  const VQRootBD* root = block->getGrBlockDiagram();
  const DTypeId id = DtGetDataTypeIdAliasedThruTo(root->getDataTypeTable(), source->getDataTypeId());
  // Type validation is done against the source block here, while getBlockInPortCGValue validates
  // against the receiving block.
  if (!ZVBCGTest::BlockTypeValidation(root->getCompBd()).isValidDataTypeForCodeGen(source->getBlock(), id) ||
      !isConstantVisible(*source, block))
    return nullptr;

  const bool complex = source->isComplexSignal();
  const void* data = constantDataOf(*source);
  // For a ground the data serves only to show that the type is supported. Its bytes are fetched
  // again through groundData, which supplies both parts of a complex value.
  if (data && isGround(*source))
    return constantOf(root, id, groundData(root, id, complex), complex, /*width=*/1);
  return constantOf(root, id, data, complex, source->getRegionLen());
}

// Reads an input as one constant, or returns null. Grounds become a scalar whatever the input's
// width; other constants must match the input in type, complexity and width.
CG::Value* ZVBCGTypeVQ::getBlockInPortCGValue(const VQBlock* block, int port) {
  if (block->isMemLayoutBlk() || port >= block->getGrNumInputPorts())
    return nullptr;
  const VQRootBD* root = block->getGrBlockDiagram();
  const vqPort* input = block->getInputPort(port);
  const DTypeId id = DtGetDataTypeIdAliasedThruTo(root->getDataTypeTable(), input->getDataType());
  if (!ZVBCGTest::BlockTypeValidation(root->getCompBd()).isValidDataTypeForCodeGen(block, id))
    return nullptr;
  const VqeActSrcs sources = vqeGetActSrcs(block, port);
  // An input put together from several sources has no single run of bytes to read.
  if (sources.size() != 1 || !isConstantVisible(sources.front(), block) ||
      !root->getDataTypeTable()->isDataTypeIdValid(id))
    return nullptr;

  const VqeActSrc& source = sources.front();
  const void* data = constantDataOf(source);
  const bool isUnconnected = source.getBlock()->getGrSynthesizedBlockReason() == VQ_SYNT_BLK_REASON_UNCONNECTED_INPUT;
  if (isUnconnected || (data && isGround(source)))
    return constantOf(root, id, groundData(root, id, input->isComplex()), input->isComplex(), /*width=*/1);
  // The bytes are those of the source, so they can only be read as the same kind of number.
  if (input->isComplex() != source.isComplexSignal() ||
      !DtCheckDataTypeMatch(root->getDataTypeTable(), id, source.getDataTypeId()) ||
      input->getCompDimsWidth() != source.getRegionLen())
    return nullptr;
  return constantOf(root, id, data, input->isComplex(), input->getCompDimsWidth());
}

// The type is used as the storage type of the value, so it must match the layout of the bytes
// behind data.
CG::Value* createDirectCGValueForParam(const void* data, const DataTypeTable* table, CG::Ctx* ctx, bool compareByValue,
                                       DTypeId id, CG::Type* type) {
  return CG::ValueFactoryVQ(table, ctx, compareByValue).createDirectValuePtrWithStorageType(id, data, type);
}

} // namespace ZVBCG

CG::Value* createCGValueFromVQData(const VQRootBD* root, DTypeId id, const void* data, CG::Type* type) {
  const ZVBCG::ZVBContext* ctx = root->getZVBContext();
  // Constants are compared by value only for PLC contexts that have not asked for comparison by
  // address.
  const bool compareByValue = ctx->isPLC() && !ctx->comparesConstantsByAddress();
  return ZVBCG::createDirectCGValueForParam(data, root->getDataTypeTable(), ctx->GetCGIRContext(), compareByValue, id,
                                            type);
}
