// Finds the prototype of a callable function: from its runnable, a testing hook, a code mapping, or the default.

#include "clients/mappings/VqCoderMappingClient.h"
#include "common/Features.h"
#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "ir/TypeFactory.h"
#include "ir_context/ZVBContext.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "zvbgen/prototypes/InventedPrototypes.h"

#include <charconv>

namespace ZVBCG {
namespace {

using CallableFunction = vq::fcncall::CompVequorFunction;

/// The defining block, or else the first caller; null for a function that the model neither defines nor calls.
const VQBlock* blockInThisModel(const CallableFunction& function) {
  if (function.isDefinedInThisModel())
    return function.getDefiningBlock();
  return function.isCalledInThisModel() ? function.callers.front() : nullptr;
}

/// A block whose hand-written code fixes the function's prototype, or null.
const VQBlock* findBlockWithFixedPrototype(const CallableFunction& function) {
  // A function linked to a runnable, or defined in another model, is judged by its defining block
  // alone. Otherwise the first caller that is not a function caller block counts, since a function
  // caller block can follow whatever prototype is chosen.
  if (function.isLinkedToRunnable() || (function.getDefiningBlock() && !function.isDefinedInThisModel()))
    return function.getDefiningBlock();
  const auto caller = std::ranges::find_if(
      function.callers, [](const VQBlock* block) { return block->getBlockType() != VQ_FUNCTION_CALLER_BLOCK; });
  return caller == function.callers.end() ? nullptr : *caller;
}

// The return position, the number of arguments and their names in order must all agree. An
// argument without a type is accepted, but a type that is not numeric counts as a mismatch even
// under the right name.
bool matchesExactly(const ZVB_CORE::CImplementation& runnable, const CallableFunction& function) {
  return VqFcnFpcFacadeImpl::returnArgIdx(runnable) == function.getReturnArgIdx() &&
         std::ranges::equal(runnable.arguments, function.getArgNames(),
                            [](const auto& argument, const std::string& name) {
                              return argument.name == name &&
                                     (!argument.type || argument.type->kind == EmbeddedTypeSystem::TypeKind::Numeric);
                            });
}

// The position counts from 1. The hook matters only where the normal conversion gave nothing for
// an existing type: with the hook at 2, such a second argument becomes a pointer to a read-only
// value, and the others stay null.
CG::Type* convertRunnableArgument(const EmbeddedTypeSystem::Type* type, int position, CG::TypeFactory& factory) {
  CG::Type* result = VqFcnFpcFacadeImpl::convertAutosarFpcTToContainerCgT(type, factory);
  if (result || !type || VQHOOK_TestScalarPassByPointerForAutosar.value() != position)
    return result;
  return factory.pointerType(factory.makeReadOnly(VqFcnFpcFacadeImpl::convertEmbTToContainerCgT(type, factory)));
}

std::optional<VqFcnFpcSpec> findMappedSpec(const CallableFunction& function, const VQRootBD* bd, ZVBContext& context) {
  const VQBlock* block = VqFcnFpcFacadeImpl::getVqFcnBlockForFpcLookup(function);
  // A function caller whose function gets the default prototype must not pick up a mapping here,
  // or caller and function could disagree.
  if (!block ||
      (block->getBlockType() == VQ_FUNCTION_CALLER_BLOCK && VqFcnFpcFacadeImpl::needsSynthesizedFPC(bd, function)))
    return std::nullopt;

  const VqCppMappingClient* cppMapping = VqCppMappingClient::getInstance();
  // An active C++ mapping replaces the coder mapping completely; a block that it does not map is
  // not looked up in the other.
  const mapping::BlockFunction* mapped = cppMapping->isActive()
                                             ? cppMapping->getBlockFunction(block)
                                             : VqCoderMappingClient::getInstance()->getBlockFunction(block);
  if (!mapped || !mapped->prototype)
    return std::nullopt;

  VqFcnFpcSpec spec = VqFcnFpcFacadeImpl::convertCImplToFpcSpec(*mapped->prototype, context, /*isAutosar=*/false);
  // The name of a scoped function comes from its scope, whatever the mapping says.
  if (VQLangBlocksUtil::BlockIsModelScopedVequorFunction(block) || VQLangBlocksUtil::isPublicScopedFcnCallerBlk(block))
    spec.fcnName = function.getCGName();
  return spec;
}

// The testing hook wins over a mapping, and a mapping over the default. The function is marked as
// synthesized or not only on the last path, which is why it is taken as non-const.
std::optional<VqFcnFpcSpec> findEmbeddedSpec(CallableFunction& function, const VQRootBD* bd, ZVBContext& context) {
  if (VQHOOK_TestVQFcnFPCForKVT.isOn())
    return createTestFpcSpecForVqFcn(function, bd);
  if (std::optional<VqFcnFpcSpec> mapped = findMappedSpec(function, bd, context))
    return mapped;

  std::optional<VqFcnFpcSpec> spec = GenerateFpcSpecToReturnByValueAsDefault(bd, function).getSpec();
  function.hasSynthesizedPrototype = spec.has_value();
  return spec;
}

// Strips every level of pointer, so void, void* and void** all answer true, double* answers false,
// and so does a null type.
bool leadsToVoid(const CG::Type* type) {
  while (type && type->kind() == CG::TypeKind::Pointer)
    type = CG::PointerType::cast(type)->base();
  return type && type->kind() == CG::TypeKind::Void;
}

// The need for the default prototype is asked before the kind of block is examined, so such a
// function is processed even if its block would not qualify for a mapping. Blocks that are neither
// subsystems nor function callers are not skipped.
bool isSkippedByUpdate(const CallableFunction& function, const VQRootBD* bd) {
  const VQBlock* block = blockInThisModel(function);
  if (function.isHidden() || isCompositeFunctionElement(function) || !block)
    return true;
  if (VqFcnFpcFacadeImpl::needsSynthesizedFPC(bd, function))
    return false;
  if (block->asSubsystem())
    return !VQLangBlocksUtil::isValidVequorFcnBlk(block);
  return block->getBlockType() == VQ_FUNCTION_CALLER_BLOCK && !VQLangBlocksUtil::isValidFcnCallerBlkForFPC(block);
}

} // namespace

// Requires that prototypes are enabled for the model. An empty result means that the function has
// no prototype, which is not an error; it is not cached, so the next call searches again. A
// refused runnable comes back as a diagnostic, whereas validation errors are thrown.
VqFcnFpcFacadeImpl::Lookup VqFcnFpcFacadeImpl::getFpcInfo(Function& function, const VQRootBD* bd, ZVBContext& context) {
  VQ_ASSERT(isFpcEnabled(bd));
  if (isCompositeFunctionElement(function))
    return {};
  auto& cache = context.fpcSpecs.byFunction;
  if (const auto cached = cache.find(&function); cached != cache.end())
    return {.spec = &cached->second};

  std::optional<VqFcnFpcSpec> spec;
  if (!bd->getZVBAutosarCtrl()) {
    // Under AUTOSAR control only the runnable can supply a prototype. Mappings, the testing hook
    // and the default are not consulted, so a function without a runnable gets none.
    spec = findEmbeddedSpec(function, bd, context);
  } else if (const auto& runnable = function.getRunnableImplementation()) {
    // Hand-written code cannot be adapted to the runnable's argument order, so any difference is
    // refused here before the prototype is converted.
    if (const VQBlock* block = findBlockWithFixedPrototype(function); block && !matchesExactly(*runnable, function))
      return {.diagnostic = vqsvCreateDiagnostic(
                  ZVB::autosar::blkRunnableBfunFPCNotSupported(function.getName(), block->getFullPath()))};
    spec = convertCImplToFpcSpec(*runnable, context, /*isAutosar=*/true);
  }
  if (!spec)
    return {};

  // The returned pointer refers to the cached entry and not to the local, so it stays usable after
  // this call.
  const VqFcnFpcSpec& stored = cache[&function] = *std::move(spec);
  validateFpcSpec(stored, function, bd);
  return {.spec = &stored};
}

// The argument types are either left empty, when the feature for this kind of target is off, or
// run parallel to the argument names. Readers must therefore take the number of types from the
// type list itself.
VqFcnFpcSpec VqFcnFpcFacadeImpl::convertCImplToFpcSpec(const ZVB_CORE::CImplementation& implementation,
                                                       ZVBContext& context, bool isAutosar) {
  CG::TypeFactory factory(context.GetCGIRContext());
  const bool controlsTypes = isAutosar ? VQFEAT_VqFcnFPCv2_tqc_autosar.isOn() : VQFEAT_VqFcnFPCv2_tqc_kvt.isOn();

  VqFcnFpcSpec spec{.returnArgIdx = returnArgIdx(implementation), .fcnName = implementation.name};
  for (const auto& [name, type] : implementation.arguments) {
    spec.argNames.push_back(name);
    // The name has already been appended, so the count is this argument's position starting at 1,
    // as convertRunnableArgument expects.
    if (controlsTypes)
      spec.argTypes.push_back(isAutosar ? convertRunnableArgument(type.get(), vq::count(spec.argNames), factory)
                                        : convertEmbTToContainerCgT(type.get(), factory));
  }
  return spec;
}

// Turns the 1-based number in front of the name into a 0-based output index: 2:y gives 1. Without
// a return value the result is -1. The assertion fails both for a name that does not begin with a
// number and for one with nothing after it.
int VqFcnFpcFacadeImpl::returnArgIdx(const ZVB_CORE::CImplementation& implementation) {
  if (!implementation.returns)
    return -1;
  const std::string& name = implementation.returns->name;
  int position = 0;
  const auto [stop, error] = std::from_chars(name.data(), name.data() + name.size(), position);
  VQ_ASSERT_MSG(error == std::errc() && stop != name.data() + name.size(),
                "Cannot convert the first part of return argument to a number.\nReturn argument name must be of the "
                "form <idx>:<name> where <idx> is its index in the output arguments");
  return position - 1;
}

// The void test covers only functions defined in this model and does nothing when types are not
// controlled, as the type list is then empty. The test of the return value applies to every
// function that has one.
void VqFcnFpcFacadeImpl::validateFpcSpec(const VqFcnFpcSpec& spec, const Function& function, const VQRootBD* bd) {
  if (function.isDefinedInThisModel())
    for (std::size_t i = 0; i < spec.argTypes.size(); ++i)
      if (leadsToVoid(spec.argTypes[i]))
        vq::throwError(
            Vequor::Engine::VqFcnFpcUnsupportedVoidPtr(spec.argNames[i], function.getDefiningBlock()->getFullPath()));

  // The return index counts the function's outputs, not the entries of argNames, so it must be
  // used with the output lists only.
  if (spec.returnArgIdx >= 0 && bd->isMultiWordType(function.getCompArgs().outputs.at(spec.returnArgIdx).type))
    vq::throwError(ZVB::codeGen::ReturnArgumentMultiWord(function.getVQArgoutNames()[spec.returnArgIdx], spec.fcnName));
}

// Gives null unless a prototype exists and names its function. The default and test prototypes are
// built without setting fcnName, so they end as null here although getFpcInfo returns them.
const VqFcnFpcSpec* isKvtFpcEnabled(const VQRootBD* bd, CallableFunction& function) {
  const VQBlock* block = blockInThisModel(function);
  const bool hasValidBlock =
      VQLangBlocksUtil::isValidFcnCallerBlkForFPC(block) || VQLangBlocksUtil::isValidVequorFcnBlk(block);
  // The context and the enabled state must be tested before the lookup below, which dereferences
  // the one and asserts the other.
  if (bd->getCompBd()->UsesAutosar() || !hasValidBlock || !bd->getZVBContext() || !VqFcnFpcFacadeImpl::isFpcEnabled(bd))
    return nullptr;
  const VqFcnFpcSpec* spec = VqFcnFpcFacadeImpl::getFpcInfo(function, bd, *bd->getZVBContext()).spec;
  return spec && !spec->fcnName.empty() ? spec : nullptr;
}

// Stops at the first diagnostic, and functions handled before it keep the argument order they were
// given. A function without a prototype keeps the order it had.
vqsvDiagnosticImpl* UpdateVequorFunctionsForFpc(VQCompBD* cbd) {
  const VQRootBD* bd = cbd->getRootBD();
  if (!VqFcnFpcFacadeImpl::isFpcEnabled(bd) || !bd->getZVBContext())
    return nullptr;

  for (CallableFunction* function : vq::fcncall::getFunctionCatalog(cbd).functions()) {
    if (isSkippedByUpdate(*function, bd))
      continue;
    const auto [spec, diagnostic] = VqFcnFpcFacadeImpl::getFpcInfo(*function, bd, *bd->getZVBContext());
    if (diagnostic)
      return diagnostic;
    if (spec)
      function->setFpcArgOrder(spec->argNames, spec->returnArgIdx, VqFcnFpcFacadeImpl::isCgTPassByPtr(spec->argTypes));
  }
  return nullptr;
}

} // namespace ZVBCG
