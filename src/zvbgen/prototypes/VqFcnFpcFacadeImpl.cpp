// When prototype control applies, and how the callable function behind a name, a system or an IR function is found.

#include "vqcg_impl/prototypes/VqFcnFpcFacadeImpl.h"

#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "ir/Fcn.h"
#include "ir/Tags.h"
#include "ir/Type.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/modules/SystemFcns.h"
#include "support/Assert.h"
#include "vqcg_impl/prototypes/VequorFunctionHelper.h"

#include <fmt/format.h>

namespace ZVBCG {
namespace {

bool isFunctionCallerBlock(const VQBlock* block) {
  return block->getBlockType() == VQ_FUNCTION_CALLER_BLOCK;
}

// A function defined in this model is judged by its defining block, and one that is only called by
// its first caller. A block that is neither a Vequor function nor a Function Caller passes without
// further checks. A function neither defined nor called here is not valid.
bool isVqFcnValidForFpc(const VqFcnFpcFacadeImpl::Function& function) {
  if (function.isDefinedInThisModel())
    return !BlockIsVequorFunction(function.getDefiningBlock()) ||
           VQLangBlocksUtil::isValidVequorFcnBlk(function.getDefiningBlock());
  if (!function.isCalledInThisModel())
    return false;
  const VQBlock* caller = function.callers.front();
  return !isFunctionCallerBlock(caller) || VQLangBlocksUtil::isValidFcnCallerBlkForFPC(caller);
}

// The lookups by name below pass their result through here, so their callers cannot tell an
// unsuitable function from a missing one: both are null.
VqFcnFpcFacadeImpl::Function* ifValidForFpc(VqFcnFpcFacadeImpl::Function* function) {
  return function && isVqFcnValidForFpc(*function) ? function : nullptr;
}

/// What a pointer points at or a matrix holds; null for any other type.
const CG::Type* containedType(const CG::Type* type) {
  if (type && type->kind() == CG::TypeKind::Pointer)
    return CG::PointerType::cast(type)->base();
  return CG::MatrixType::isa(type) ? CG::MatrixType::cast(type)->base() : nullptr;
}

// Gives the mark that toString puts before an argument's name. A plain value gets none, even if it
// is read-only. For a pointer or matrix, const at any level counts: a pointer to a read-only type
// gives "const *".
std::string_view declaratorOf(const CG::Type* type) {
  const bool isIndirect = type && (type->kind() == CG::TypeKind::Pointer || CG::MatrixType::isa(type));
  if (!isIndirect)
    return "";
  // Follows the chain of pointers and matrices inwards and ends when a type contains nothing
  // further.
  for (; type; type = containedType(type))
    if (type->isReadOnly())
      return "const *";
  return "*";
}

} // namespace

VqFcnFpcFacadeImpl::VqFcnFpcFacadeImpl(ZVBContext& context)
    : fRootBD(context.getRootBlockDiagram()), fContext(context) {
  // updateCanonicalIO does nothing unless this category is registered, so return values are tagged
  // only in builds with prototype control.
  if (isFpcEnabled())
    context.GetCGIRContext()->registerCategory<CG::TagVequor>();
}

// The component diagram is tested before it is used, so a null diagram or one without a component
// gives false. An AUTOSAR build is decided by its own feature alone and does not go on to the KVT
// test.
bool VqFcnFpcFacadeImpl::isFpcEnabled(const VQRootBD* bd) {
  if (!bd || !bd->getCompBd() || bd->getCompBd()->forcesDefaultArchSpec() ||
      VqFcnCallUtil::suppressArgumentControl(bd->getCompBd()))
    return false;
  if (bd->getZVBAutosarCtrl())
    return VQFEAT_VqFcnFPCv2_autosar.isOn() && bd->getCompBd()->UsesAutosar();
  return bd->getIsKVTTarget() && VQFEAT_VqFcnFPCv2_kvt.isOn();
}

// Looks only at specs stored by function; those stored for a system are not found here.
bool VqFcnFpcFacadeImpl::isVqFcnFpcCached(const Function* function) const {
  VQ_ASSERT(function != nullptr);
  return fContext.fpcSpecs.byFunction.contains(function);
}

bool VqFcnFpcFacadeImpl::isVqFcnFpcCached(std::string_view codeName) const {
  const Function* function = getVqFcnOrNullUsingCGName(codeName);
  return function && isVqFcnFpcCached(function);
}

// For a function f with argument u passed by a writable pointer and returned output y, the text is
// "y = f(*u)". The spec must already be cached. The types are either absent or read in step with
// the names.
std::string VqFcnFpcFacadeImpl::toString(const Function* function) const {
  VQ_ASSERT(isVqFcnFpcCached(function));
  const VqFcnFpcSpec& spec = fContext.fpcSpecs.byFunction.at(function);

  std::vector<std::string> arguments;
  for (std::size_t i = 0; i < spec.argNames.size(); ++i)
    arguments.push_back(
        fmt::format("{}{}", spec.argTypes.empty() ? "" : declaratorOf(spec.argTypes[i]), spec.argNames[i]));
  // The return index selects among the function's output names, so the returned output is written
  // before the call.
  const std::string result = spec.returnArgIdx >= 0 ? function->getVQArgoutNames().at(spec.returnArgIdx) + " = " : "";
  return fmt::format("{}{}({})", result, function->getName(), fmt::join(arguments, ","));
}

VqFcnFpcFacadeImpl::Function* VqFcnFpcFacadeImpl::getVqFcnOrNullUsingCGName(std::string_view codeName) const {
  return ifValidForFpc(vq::fcncall::getFunctionCatalog(fRootBD->getCompBd()).reverseLookupUsingCGName(codeName));
}

VqFcnFpcFacadeImpl::Function* VqFcnFpcFacadeImpl::getVqFcnOrNull(std::string_view name, std::string_view path) const {
  return ifValidForFpc(vq::fcncall::getFunctionCatalog(fRootBD->getCompBd()).getCompFcn(name, path));
}

// The name in generated code wins over the name in the model, and the path plays a part only in
// the second lookup.
VqFcnFpcFacadeImpl::Function* VqFcnFpcFacadeImpl::getVqFcn(std::string_view name, std::string_view path) const {
  Function* function = getVqFcnOrNullUsingCGName(name);
  return function ? function : getVqFcnOrNull(name, path);
}

// The setup flag is tested before the owner block is used. The empty path means that the function
// is looked up by name alone.
VqFcnFpcFacadeImpl::Function* VqFcnFpcFacadeImpl::getVqFcnOrNull(const VQCG::SystemFcns* system) const {
  if (!system || !system->getSetup().isVequorFunction || !VQLangBlocksUtil::isValidVequorFcnBlk(system->ownerBlock))
    return nullptr;
  return getVqFcnOrNull(system->ownerBlock->GetVequorFunctionName(), /*path=*/"");
}

// A function without the compatibility tag is left to the other paths. If the tag carries no
// identity, the generated name is tried first, qualified by its class as in "Model::step", and the
// tag's id and path serve as the fallback.
VqFcnFpcFacadeImpl::Function* VqFcnFpcFacadeImpl::getVqFcnOrNull(const CG::Fcn* fcn) const {
  const auto* tag = fcn->getTag<CG::TagVqFcnFpcCompatible>();
  if (!tag)
    return nullptr;
  if (!tag->hasIdentity) {
    const std::string codeName =
        fcn->ownerClass() ? fmt::format("{}::{}", fcn->ownerClass()->name(), fcn->name()) : fcn->name();
    if (Function* function = getVqFcnOrNullUsingCGName(codeName))
      return function;
  }
  return getVqFcnOrNull(tag->id, tag->path);
}

// Chooses the block that represents the function when its spec is looked up, or null if the model
// neither defines nor calls it.
const VQBlock* VqFcnFpcFacadeImpl::getVqFcnBlockForFpcLookup(const Function& function) {
  if (!function.isCalledInThisModel())
    return function.isDefinedInThisModel() ? function.getDefiningBlock() : nullptr;

  // The defining block is preferred to the first caller. If the candidate is neither a subsystem
  // nor a Function Caller, the first Function Caller among the callers replaces it, and without
  // one the candidate stands.
  const VQBlock* candidate = function.isDefinedInThisModel() ? function.getDefiningBlock() : function.callers.front();
  if (isFunctionCallerBlock(candidate) || candidate->asSubsystem())
    return candidate;
  const auto caller = std::ranges::find_if(function.callers, isFunctionCallerBlock);
  return caller == function.callers.end() ? candidate : *caller;
}

} // namespace ZVBCG

// The first test protects the last, which needs a defining block in this model.
bool VQCG::VequorFunctionHelper::isConstantRateFunction() const {
  return isDefinedInThisModel() && getFunctionCompiledVisibility() == vq::fcncall::FunctionVisibility::Port &&
         fFunction->getDefiningBlock()->getBlockRate()->kind() == RateKind::Constant;
}
