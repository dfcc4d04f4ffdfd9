/*
 * Builds the argument tables of callable functions and answers questions about blocks from them.
 * Arguments come in through addArgument, which sets the canonical order; setFpcArgOrder may then
 * replace the order and the way of passing, and both rebuild the position maps through
 * indexArguments. The catalog owns one function per name and hangs on the compiled diagram. The
 * block predicates go from a block to its diagram's catalog and look up the name that the block
 * defines or calls.
 */
#include "engine/functions/FunctionCatalog.h"

#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"

namespace vq::fcncall {
namespace {

int indexOfName(const std::vector<std::string>& names, const std::string& name) {
  const auto found = std::ranges::find(names, name);
  return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

} // namespace

// A model reference block as the defining block counts as a definition elsewhere.
bool CompVequorFunction::isDefinedInThisModel() const {
  return getDefiningBlock() && getDefiningBlock()->getBlockType() != VQ_MODELREF_BLOCK;
}

void CompVequorFunction::addArgument(ArgDirection direction, std::string name, VqFcnCallCompArgInfo info) {
  const bool isInput = direction == ArgDirection::Input;
  info.direction = direction;
  info.passBy = isInput ? ArgPassBy::Value : ArgPassBy::WrittenPointer;
  (isInput ? args_.inputs : args_.outputs).push_back(std::move(info));
  (isInput ? inputNames_ : outputNames_).push_back(std::move(name));

  // The order is rebuilt from scratch because an input added after an output must still come
  // before it. This discards an order from setFpcArgOrder, so add the arguments first. With inputs
  // a, b and outputs b, c the result is a, b, c, and inOut_ maps input 1 to output 0.
  argNames_ = inputNames_;
  for (int output = 0; output < vq::count(outputNames_); ++output) {
    if (const int input = indexOfName(inputNames_, outputNames_[output]); input >= 0)
      inOut_[input] = output;
    else
      argNames_.push_back(outputNames_[output]);
  }
  indexArguments();
  // Kept apart from args_.names, which setFpcArgOrder renumbers while this copy stays canonical.
  canonicalPositions_ = args_.names;
}

std::vector<std::string> CompVequorFunction::getArgIndices() const {
  std::vector<std::string> indices;
  for (const std::string& name : argNames_) {
    // The output is looked up first, so an in/out argument gets only its "O" index: inputs a, b
    // and outputs b, c give I0, O0, O1.
    const int output = indexOfName(outputNames_, name);
    indices.push_back(output >= 0 ? "O" + std::to_string(output)
                                  : "I" + std::to_string(indexOfName(inputNames_, name)));
  }
  return indices;
}

void CompVequorFunction::indexArguments() {
  // Cleared first, since a new order may leave out names that had a position, such as the returned
  // output.
  args_.names.clear();
  args_.positions.clear();
  const std::vector<std::string> indices = getArgIndices();
  for (int position = 0; position < getNumArgs(); ++position) {
    args_.names[argNames_[position]] = position;
    args_.positions[indices[position]] = position;
  }
}

void CompVequorFunction::setFpcArgOrder(std::vector<std::string> names, int returnArgIdx,
                                        const std::vector<ArgPassBy>& passBy) {
  argNames_ = std::move(names);
  returnArgIdx_ = returnArgIdx;
  indexArguments();

  // An empty `passBy` skips the loop and keeps the earlier settings. An in/out argument has an
  // entry on both sides, so both are updated.
  for (std::size_t position = 0; position < passBy.size(); ++position) {
    if (const int input = indexOfName(inputNames_, argNames_.at(position)); input >= 0)
      args_.inputs[input].passBy = passBy[position];
    if (const int output = indexOfName(outputNames_, argNames_.at(position)); output >= 0)
      args_.outputs[output].passBy = passBy[position];
  }
  // The returned output has no place in `names`, so the loop above can't reach it.
  if (returnArgIdx >= 0)
    args_.outputs.at(returnArgIdx).passBy = ArgPassBy::Value;
}

CompVequorFunction& CompVequorFunctionCatalog::getOrAdd(const std::string& name) {
  std::unique_ptr<CompVequorFunction>& function = functions_[name];
  if (!function)
    function = std::make_unique<CompVequorFunction>(name);
  return *function;
}

std::vector<CompVequorFunction*> CompVequorFunctionCatalog::functions() const {
  std::vector<CompVequorFunction*> functions;
  for (const auto& [name, function] : functions_)
    functions.push_back(function.get());
  return functions;
}

CompVequorFunction* CompVequorFunctionCatalog::getCompFcn(std::string_view name, std::string_view path) const {
  const auto found = functions_.find(name);
  if (found == functions_.end() || (!path.empty() && path != EncodeFullPathToFunction(*found->second)))
    return nullptr;
  return found->second.get();
}

CompVequorFunction* CompVequorFunctionCatalog::getCompFcnFromDefiningBlock(std::string_view name,
                                                                           const VQBlock* block) const {
  CompVequorFunction* function = getCompFcn(name);
  return function && function->getDefiningBlock() == block ? function : nullptr;
}

// Scans in name order and returns the first match, since code names are not the keys. A function
// without a code name matches by its own name.
CompVequorFunction* CompVequorFunctionCatalog::reverseLookupUsingCGName(std::string_view codeName) const {
  for (const auto& [name, function] : functions_)
    if (function->getCGName() == codeName)
      return function.get();
  return nullptr;
}

std::string CompVequorFunctionCatalog::EncodeFullPathToFunction(const CompVequorFunction& function) {
  return function.getDefiningBlock() ? function.getDefiningBlock()->getFullPath() : function.getOwnerName();
}

std::vector<CompVequorFunction*> getPublishedVequorFunctions(const CompVequorFunctionCatalog& catalog) {
  std::vector<CompVequorFunction*> functions = catalog.functions();
  std::erase_if(functions, [](const CompVequorFunction* function) {
    return function->isHidden() || function->getFunctionCompiledVisibility() == FunctionVisibility::Private;
  });
  return functions;
}

// Creates the catalog on first use, even through a const diagram, so a lookup in a model without
// functions meets an empty catalog, not null.
CompVequorFunctionCatalog& getFunctionCatalog(const VQCompBD* cbd) {
  auto& catalog = const_cast<VQCompBD*>(cbd)->functionCatalog;
  if (!catalog)
    catalog = std::make_unique<CompVequorFunctionCatalog>();
  return *catalog;
}

} // namespace vq::fcncall

namespace {

/// The function that a block defines or calls, if the block has code.
const vq::fcncall::CompVequorFunction* functionOfBlock(const VQBlock* block) {
  if (block->isVirtualOrRemoved())
    return nullptr;
  return vq::fcncall::getFunctionCatalog(block->getCompBd())
      .getCompFcn(BlockIsVequorFunction(block) ? block->asSubsystem()->GetVequorFunctionName()
                                               : block->getCalledFunctionName());
}

// Dereferences the lookup result unchecked, so callers must first test the block with
// isValidVequorFcnBlk or isValidFcnCallerBlkForFPC.
bool isModelScopedFunctionBlock(const VQBlock* block) {
  return functionOfBlock(block)->getFunctionCompiledVisibility() == vq::fcncall::FunctionVisibility::ModelScoped;
}

} // namespace

bool BlockIsVequorFunction(const VQBlock* block) {
  return block && block->asSubsystem() && block->asSubsystem()->GetIsVequorFunctionBlock();
}

bool VQLangBlocksUtil::isValidVequorFcnBlk(const VQBlock* block) {
  return BlockIsVequorFunction(block) && functionOfBlock(block);
}

bool VQLangBlocksUtil::isValidFcnCallerBlkForFPC(const VQBlock* block) {
  return block && block->getBlockType() == VQ_FUNCTION_CALLER_BLOCK && functionOfBlock(block);
}

bool VQLangBlocksUtil::BlockIsModelScopedVequorFunction(const VQBlock* block) {
  return isValidVequorFcnBlk(block) && isModelScopedFunctionBlock(block);
}

bool VQLangBlocksUtil::isPublicScopedFcnCallerBlk(const VQBlock* block) {
  return isValidFcnCallerBlkForFPC(block) && isModelScopedFunctionBlock(block);
}

bool VqFcnCallUtil::suppressArgumentControl(const VQCompBD* cbd) {
  return cbd->compileSupportsAcceleration() || cbd->getRootBD()->getMdlRefTgtType() == MdlRefTgtType::Simulation;
}

bool GetIsMultiInstanceVequorFunctionBlock(const VQBlock* block) {
  if (!BlockIsVequorFunction(block))
    return false;
  // Requires this very block to define the function; another block that has the same function name
  // gets false.
  const auto* function = vq::fcncall::getFunctionCatalog(block->getCompBd())
                             .getCompFcnFromDefiningBlock(block->asSubsystem()->GetVequorFunctionName(), block);
  return function && function->getIsMultiInstance();
}
