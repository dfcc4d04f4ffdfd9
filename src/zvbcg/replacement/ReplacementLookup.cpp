// Looks blocks up in the code replacement library: the key, parameter values and port types that an entry must match,
// the checks of its data types and in-place pairs, and the workspaces in which dialog expressions are evaluated.
#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/Workspace.h"
#include "engine/parameters/vqParam.h"
#include "engine/types/DataTypeTable.h"
#include "ir/Ctx.h"
#include "ir/Type.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/types/ZVBTypeContext.h"
#include "numeric/Array.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "vqcg_impl/zvbcg/CRLReplacementMgr.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

#include <vector>

namespace {

using ZVBCG::ZVBCGTypeVQ;

/// The port types that the lookup and the in-place check compare.
CG::Type* lookupInputType(const VQBlock* block, int port) {
  // Input and output types are asked for with the same flatness and dimension settings, so a shape
  // seen on one side can be compared directly with a shape on the other.
  return ZVBCGTypeVQ::getBlockInputType(block, port, ZVBCG::IS_FLAT::No, ZVBCG::KeepAllDims::No,
                                        ZVBCG::CreateSymbolicDims::Yes, ZVBCG::PreserveDimensions::No);
}

CG::Type* lookupOutputType(const VQBlock* block, int port) {
  return ZVBCGTypeVQ::getBlockOutputType(block, port, ZVBCG::IS_FLAT::No, /*busElement=*/-1, ZVBCG::KeepAllDims::No,
                                         ZVBCG::CreateSymbolicDims::Yes, ZVBCG::UseDestinationDims::No,
                                         ZVBCG::PreserveDimensions::No);
}

/// The key under which the library files a block; empty for a B-function block without a mask, which has none.
std::string lookupKey(const VQBlock* block) {
  // A B-function block is filed under its mask type instead of its block type name. A mask whose
  // type is empty gives an empty key too, and the lookup treats that like having no mask.
  if (block->getBlockType() == VQ_B_FUNCTION_BLOCK)
    return block->hasMask() ? block->getMaskType() : std::string();
  return block->getBlockTypeName();
}

/// The text of an expression as it was typed; a mask may keep a text of its own for its parameters.
std::string expressionText(const VQBlock* block, const VQPrmDesc& descriptor) {
  if (descriptor.category == VQPrmCategory::Mask && block->getGrMaskGivesValueTexts())
    return descriptor.maskValueText;
  return descriptor.value;
}

/// Entries that are no parameters, or that the product keeps from code generation, take no part in a lookup.
bool takesPartInLookup(const VQPrmDesc& descriptor) {
  return descriptor.isFeaturedOnForAccess && descriptor.kind != VQPrmDescKind::Button &&
         descriptor.kind != VQPrmDescKind::Panel && !descriptor.has(VQPrmAttribute::ReadOnly) &&
         !descriptor.has(VQPrmAttribute::NotSaved);
}

// The flag is stored beside the value in each property. Parameters of B-function blocks are
// reported as not visible whatever their descriptor says; for other blocks a parameter has to be
// shown, enabled and visible at once.
bool isVisibleForLookup(const VQBlock* block, const VQPrmDesc& descriptor) {
  if (block->getBlockType() == VQ_B_FUNCTION_BLOCK || !descriptor.has(VQPrmAttribute::ShownOnDialog))
    return false;
  return descriptor.isEnabledOnDialog && descriptor.isVisibleOnDialog;
}

/// The workspaces of the masks around a block, nearest first, up to the first owner that is no subsystem.
std::vector<const VqWorkspace*> maskWorkspaces(const VQBlock* block) {
  // The walk starts at the block itself, so its own mask comes before those of its owners. A level
  // without a mask or without a mask workspace adds nothing but does not end the walk.
  std::vector<const VqWorkspace*> workspaces;
  for (const VQBlock* level = block; level;) {
    if (const VqWorkspace* workspace = level->parameters.getMaskWorkspace(); level->hasMask() && workspace)
      workspaces.push_back(workspace);
    const SubsystemBlock* owner = level->getParent();
    level = owner && owner->getBlockType() == VQ_SUBSYSTEM_BLOCK ? owner : nullptr;
  }
  return workspaces;
}

} // namespace

// Builds what the facade compares: the key, the parameter values by name, and the port types by
// position. An empty key or one that no entry is registered for ends the lookup before any
// parameter is evaluated; the empty match that results makes findFittingEntry skip the block
// without recording a miss.
CG::TflMatch CRLReplacementMgr::vqeDoCrlBlockLookUp(const VQBlock* block, CG::BlockTflFacade* facade) {
  const std::string key = lookupKey(block);
  if (key.empty() || !facade->IsBlockKeyRegistered(key))
    return {};

  CG::TflBlockProperties properties;
  // The order matters: both calls leave a name alone that is already present, so a dialog
  // parameter wins over a mask parameter of the same name.
  getBlkDialogProperties(block, properties);
  getBlkMaskProperties(block, properties);

  std::vector<CG::Type*> inputTypes;
  for (int port = 0; port < block->getGrNumInputPorts(); ++port)
    inputTypes.push_back(lookupInputType(block, port));
  std::vector<CG::Type*> outputTypes;
  for (int port = 0; port < block->getGrNumOutputPorts(); ++port)
    outputTypes.push_back(lookupOutputType(block, port));
  return facade->doTflBlockLookup(key, properties, inputTypes, outputTypes);
}

void CRLReplacementMgr::getBlkDialogProperties(const VQBlock* block, CG::TflBlockProperties& properties) {
  const std::vector<VQPrmDesc>& descriptors = block->getGrDialogPrmDescs();
  // The position in the full descriptor list is also what findDialog takes, so skipped descriptors
  // must still be counted.
  for (int index = 0; index < vq::count(descriptors); ++index) {
    const VQPrmDesc& descriptor = descriptors[index];
    if (!takesPartInLookup(descriptor) || properties.contains(descriptor.getName()))
      continue;

    // A value that the block has already evaluated to an array is preferred, and duplicated so
    // that the property holds an array of its own. Otherwise the value is worked out from the
    // descriptor's text.
    krArrayPtr value;
    const vqParam* evaluated = block->parameters.findDialog(index);
    if (evaluated && evaluated->getPrmDataAttribs()->getDataFormat() == PRM_DATA_KR_ARRAY)
      value = krDuplicateArray(evaluated->getPrmDataAttribs()->getDataInKrArrayFormat());
    else
      value = getDialogValue(block, &descriptor, /*booleanAsText=*/true);
    // The property is added even if its value is null, which getDialogValue returns for a category
    // without values.
    properties.emplace(descriptor.getName(),
                       CG::TflBlockProperty{std::move(value), isVisibleForLookup(block, descriptor)});
  }
}

// Mask parameters do not pass through takesPartInLookup, and they are recorded as not visible.
void CRLReplacementMgr::getBlkMaskProperties(const VQBlock* block, CG::TflBlockProperties& properties) {
  if (!block->hasMask())
    return;
  for (const VQPrmDesc& descriptor : block->getGrMaskPrmDescs())
    if (!properties.contains(descriptor.getName()))
      properties.emplace(descriptor.getName(),
                         CG::TflBlockProperty{getDialogValue(block, &descriptor, /*booleanAsText=*/true), false});
}

// Turns a descriptor into an array that the library can compare. For an expression such as 2*K,
// the base workspace is tried first, then the others; if none can evaluate it, the result is the
// string "2*K" and not an error.
krArrayPtr CRLReplacementMgr::getDialogValue(const VQBlock* block, const VQPrmDesc* descriptor, bool booleanAsText) {
  // Only dialog and mask parameters have values; an entry of any other category has nothing to compare.
  if (descriptor->category != VQPrmCategory::BlockDialog && descriptor->category != VQPrmCategory::Mask)
    return nullptr;
  switch (descriptor->valueKind) {
  case VQPrmValueKind::Expression: {
    const std::string text = expressionText(block, *descriptor);
    const VqWorkspace& workspace = *block->getGrBlockDiagram()->parameters.workspace;
    if (krArrayPtr value = workspace.evaluate(text, VqWorkspaceKind::Base))
      return value;
    // The expression may name what only some other workspace defines; failing that, the library sees the text.
    krArrayPtr value;
    // evaluateInOtherWorkspaces either returns a value or throws, so a caught diagnostic is the
    // ordinary sign that the expression is defined nowhere, and the value returned below is not
    // null.
    if (vq::catchDiagnostic([&] { value = evaluateInOtherWorkspaces(block, text); }))
      return krCreateString(text);
    return value;
  }
  case VQPrmValueKind::Choice: return krCreateString(descriptor->convertEnumToString());
  case VQPrmValueKind::CheckBox: {
    // Only the exact text "on" counts as set; any other text is taken as off. The property
    // builders ask for text and so get "on" or "off", while a caller that passes false gets 1 or
    // 0.
    const bool isOn = descriptor->value == "on";
    return booleanAsText ? krCreateString(isOn ? "on" : "off") : krCreateDoubleScalar(isOn ? 1 : 0);
  }
  }
  VQ_UNREACHABLE("unknown value kind");
}

// The first workspace that yields a value wins, so the order of the kinds decides which definition
// is used when several exist. Masks around the block come last. The base workspace is not tried
// here because getDialogValue has done so already.
krArrayPtr CRLReplacementMgr::evaluateInOtherWorkspaces(const VQBlock* block, const std::string& expression) {
  const VQRootBD* root = block->getGrBlockDiagram();
  const VqWorkspace& workspace = *root->parameters.workspace;
  for (const VqWorkspaceKind kind :
       {VqWorkspaceKind::Model, VqWorkspaceKind::ModelMask, VqWorkspaceKind::DataDictionary})
    if (krArrayPtr value = workspace.evaluate(expression, kind))
      return value;

  if (krArrayPtr value = evaluateInMaskWorkspace(block, expression))
    return value;
  // Reached only if no mask workspace surrounds the block, since evaluateInMaskWorkspace throws
  // its own error when there are some and none can evaluate the expression.
  vq::throwError(Vequor::modelReference::ParamIntf_ParamArgSpecifiedButNotDefined(root->getName(), expression));
}

// Null means that there was no mask workspace to ask, which leaves the choice of error to the
// caller. The nearest mask that can evaluate the expression hides those further out.
krArrayPtr CRLReplacementMgr::evaluateInMaskWorkspace(const VQBlock* block, const std::string& expression) {
  const std::vector<const VqWorkspace*> workspaces = maskWorkspaces(block);
  if (workspaces.empty())
    return nullptr;
  for (const VqWorkspace* workspace : workspaces)
    if (krArrayPtr value = workspace->evaluate(expression))
      return value;
  vq::throwError(Vequor::Parameters::MaskExpressionUndefined(block->getFullPath(), expression));
}

// Finds a variable by its name instead of evaluating an expression, and returns null instead of
// throwing when no mask defines it. The search ends at the nearest mask that has the variable.
krArrayPtr CRLReplacementMgr::searchInMaskWorkspace(const VQBlock* block, const std::string& name) {
  for (const VqWorkspace* workspace : maskWorkspaces(block))
    if (const VqVariable* variable = workspace->findVariable(name))
      return resolveVqVar(variable);
  return nullptr;
}

krArrayPtr CRLReplacementMgr::resolveVqVar(const VqVariable* variable) {
  return variable ? variable->getSharedCopyOfDataAsKrArray() : nullptr;
}

// Binds each named type of the entry to one meaning across all entries checked with this facade. A
// name goes either into cgTypeMap, as a type of the library alone, or into vqTypeMap, as a type of
// the model. Both maps outlive the call, so if one entry binds a name to a library type and a
// later entry brings an unequal type under that name, the later entry is refused. Unnamed types
// are not checked.
vqsvDiagnosticImpl* CRLReplacementMgr::validateDataTypes(const VQRootBD* root, CG::BlockTflFacade* facade,
                                                         const ZVB_CORE::TflEntry* entry) {
  ZVBCG::ZVBTypeContext* typeContext = root->getZVBTypeContext();
  VQTypeSys::DataTypeTable* dataTypes = root->getDataTypeTable();
  for (CG::Type* type : facade->getRegisteredTypes(entry)) {
    const std::string name = type->name();
    if (name.empty())
      continue;

    if (const auto known = facade->cgTypeMap.find(name); known != facade->cgTypeMap.end()) {
      if (!known->second->equals(type))
        return vqsvCreateDiagnostic(Vequor::Engine::AmbiguousCRLRegisteredType(name));
      continue;
    }
    // A negative index means that the type is not yet tied to a data type of the model; the name
    // is then looked up in the model's table further down.
    const int dataTypeId = typeContext->getVQIndexForCGType(type);
    if (const auto known = facade->vqTypeMap.find(name); known != facade->vqTypeMap.end()) {
      if (known->second != dataTypeId)
        return vqsvCreateDiagnostic(Vequor::Engine::AmbiguousCRLAndSimDataDictType(name));
      continue;
    }
    if (dataTypeId >= 0) {
      facade->vqTypeMap.emplace(name, dataTypeId);
      continue;
    }

    // A name that no data type object of the model defines belongs to the library alone.
    const DTypeId defined = dataTypes->find(name);
    if (defined == VQ_INVALID_DTYPE_ID || !DtGetDataTypeInterface(dataTypes, defined)) {
      facade->cgTypeMap.emplace(name, type);
      continue;
    }
    // The model's type stands for the library's from now on, so that later entries compare equal.
    typeContext->setVQIndexForCGType(type, defined);
    facade->vqTypeMap.emplace(name, defined);
  }
  return nullptr;
}

// Each pair maps an input port to the output port that shares its memory. The first pair that does
// not fit rejects the entry; an empty map passes.
vqsvDiagnosticImpl* CRLReplacementMgr::checkInPlaceCompatibility(const VQBlock* block,
                                                                 const std::map<int, int>& pairs) {
  for (const auto& [input, output] : pairs)
    if (!validTypesForInPlaceUsage(lookupInputType(block, input), lookupOutputType(block, output)))
      return vqsvCreateDiagnostic(Vequor::Engine::IncompatibleTypeForInplace());
  return nullptr;
}

// Compares kind and shape. A pointer on either side rules sharing out, and a null type counts as
// neither pointer nor matrix.
bool CRLReplacementMgr::validTypesForInPlaceUsage(const CG::Type* input, const CG::Type* output) {
  const auto isPointer = [](const CG::Type* type) { return type && type->kind() == CG::TypeKind::Pointer; };
  if (isPointer(input) || isPointer(output))
    return false;
  const auto asMatrix = [](const CG::Type* type) {
    return type && type->kind() == CG::TypeKind::StaticMatrix ? CG::MatrixType::cast(type) : nullptr;
  };
  const CG::MatrixType* inputMatrix = asMatrix(input);
  const CG::MatrixType* outputMatrix = asMatrix(output);
  // Two types that are both no static matrices pass, while a matrix paired with anything else does
  // not.
  if (!inputMatrix || !outputMatrix)
    return !inputMatrix && !outputMatrix;

  // With equal dimension counts the shapes must match, so 1x6 against 6x1 is decided here and not
  // by the vector rule. That rule serves differing counts: a one-dimensional vector of 6 fits 1x6,
  // but not 2x3, which is no vector.
  if (inputMatrix->numDimensions() == outputMatrix->numDimensions())
    return CG::MatrixType::sameShape(outputMatrix, inputMatrix);
  // Vectors of equal length lie alike in memory, however many dimensions they are written with.
  return inputMatrix->isVector() && outputMatrix->isVector() &&
         inputMatrix->numElements() == outputMatrix->numElements();
}

// The root must have a ZVB context, which vqeReplaceBuiltinBlock checks before it calls this.
CG::BlockTflFacade* CRLReplacementMgr::getOrCreateTflFacadeForBlockReplacement(const VQRootBD* root) {
  CG::Ctx* ctx = root->getZVBContext()->GetCGIRContext();
  attachTflFacadeForBlockReplacementIfNecessary(*ctx, root->getTargetFcnLibHandle());
  return ctx->tflFacade();
}

void CRLReplacementMgr::attachTflFacadeForBlockReplacementIfNecessary(CG::Ctx& ctx,
                                                                      const ZVB_CORE::TflControl* control) {
  // A facade that is already registered stays, whatever control is passed, and with it the type
  // bindings gathered by validateDataTypes.
  if (!ctx.tflFacade())
    ctx.registerTflFacade(ctx.make<CG::BlockTflFacade>(&ctx, control));
}

// Without a facade or an implementation the list is empty; only a null context is an error.
std::vector<std::string> CRLReplacementMgr::getImplArgNames(const CG::Ctx* ctx,
                                                            const ZVB_CORE::TflEntry* implementation) {
  VQ_ASSERT_MSG(ctx != nullptr, "In getImplArgNames: Assertion failed: ctx != nullptr");
  std::vector<std::string> names;
  if (ctx->tflFacade() && implementation)
    for (const auto& [name, argument] : implementation->arguments)
      names.push_back(name);
  return names;
}

void CRLReplacementMgr::getImplArgsInfo(const CG::Ctx* ctx, const ZVB_CORE::TflEntry* implementation,
                                        ZVB_CORE::TflArguments& arguments) {
  VQ_ASSERT_MSG(ctx != nullptr, "In getImplArgsInfo: Assertion failed: ctx != nullptr");
  // Arguments already present under a name keep their value, so the map may be filled before the
  // call.
  if (ctx->tflFacade() && implementation)
    for (const auto& [name, argument] : implementation->arguments)
      arguments.try_emplace(name, argument);
}
