// The identifiers and flat types of the arguments of a callable function, for the code descriptor.

#include "clients/mappings/VqCoderMappingClient.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/functions/FunctionCatalog.h"
#include "identifiers/IdentifierRegistry.h"
#include "identifiers/SFSConfig.h"
#include "ir_context/types/ZVBTypeContext.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "vqcg_impl/prototypes/VqFcnFpcFacadeImpl.h"
#include "vqcg_impl/systems/SystemArguments.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

#include <boost/lexical_cast.hpp>

#include <algorithm>
#include <set>
#include <stdexcept>

namespace {

using vq::fcncall::CompVequorFunction;

/// Where an argument stands among the inputs or the outputs, from its index text such as "O2".
struct ArgumentPlace {
  // True for a leading 'O'; another first letter counts as an input.
  bool isOutput;
  // Counted separately for inputs and outputs, and not yet checked against either count.
  std::uint64_t index;
};

// Splits the leading letter from the number. "O2" gives output 2, and "I-1" gives input
// 18446744073709551615. Empty text throws out_of_range, while "O" or "O2x" throws
// bad_lexical_cast.
ArgumentPlace parseIndexText(const std::string& text) {
  if (text.empty())
    throw std::out_of_range("The index text of an argument is empty.");
  std::string_view digits = std::string_view(text).substr(1);
  const bool isNegative = !digits.empty() && digits.front() == '-';
  if (!digits.empty() && (digits.front() == '+' || isNegative))
    digits.remove_prefix(1);
  // The empty test is needed because all_of holds for an empty range. Digits that exceed 64 bits
  // pass here but make lexical_cast throw the same exception.
  if (digits.empty() || !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; }))
    throw boost::bad_lexical_cast();
  // As an unsigned reading does: a negative index wraps round, so that the range check refuses it.
  const std::uint64_t index = boost::lexical_cast<std::uint64_t>(digits);
  return {.isOutput = text.front() == 'O', .index = isNegative ? 0 - index : index};
}

/// The names that the code mapping gives the inputs and the outputs of the function's prototype.
struct MappedNames {
  std::vector<std::string> inputs;
  std::vector<std::string> outputs;
};

// Returns nothing when the function is not mapped, which sends getArgZVBIdentifiers to the
// identifier registry. A mapping needs a function defined or called in this model, Port
// visibility, a valid mapping client and the FPC setting.
std::optional<MappedNames> mappedNames(const VQCompBD* cbd, const CompVequorFunction& function,
                                       const VQBlock* lookupBlock) {
  using ZVBCG::VqFcnFpcFacadeImpl;
  const VQRootBD* bd = cbd->getRootBD();
  const bool mayBeMapped = (function.isDefinedInThisModel() || function.isCalledInThisModel()) &&
                           function.getFunctionCompiledVisibility() == vq::fcncall::FunctionVisibility::Port &&
                           VqCoderMappingClient::getValidCMappingClient() && VqFcnFpcFacadeImpl::isFpcEnabled(bd);
  if (!mayBeMapped)
    return std::nullopt;
  const VqFcnFpcFacadeImpl::Lookup lookup =
      VqFcnFpcFacadeImpl::getFpcInfo(const_cast<CompVequorFunction&>(function), bd, *bd->getZVBContext());
  if (!lookup.spec)
    return std::nullopt;
  // The diagnostic counts once a spec has been found. It is raised before the block is tested, so
  // a mapping error surfaces even when there is no lookup block.
  vq::throwIfError(lookup.diagnostic);
  if (!lookupBlock)
    return std::nullopt;
  // The cast gives both branches one common pointer type, which the conditional operator needs for
  // two different client classes.
  const VqFunctionMappingClient* client =
      bd->getIsCPPClassGenMode() ? static_cast<const VqFunctionMappingClient*>(VqCppMappingClient::getInstance())
                                 : VqCoderMappingClient::getInstance();
  VqFunctionMappingClient::DerivedArguments names = client->getDerivedCodeInputOutputArguments(lookupBlock, function);
  return MappedNames{std::move(names.inputs), std::move(names.outputs)};
}

// Inputs and outputs have separate lists, so "I0" and "O0" lead to different names although both
// carry index 0.
const std::string& mappedName(const MappedNames& names, const ArgumentPlace& place) {
  const std::vector<std::string>& list = place.isOutput ? names.outputs : names.inputs;
  // An index that the mapping does not cover would read past its list.
  VQ_ASSERT_MSG(place.index < list.size(), "argument index within the mapping's names");
  return list[static_cast<std::size_t>(place.index)];
}

} // namespace

namespace VQCG {

// Returns the type's index in the root diagram's type context. Symbolic dimensions are used when
// the diagram enables them and the argument has an id above 0; otherwise the type is built from
// argument.dims. Both ways ask for a flat type.
int CreateFlatCGType(const VQCompBD* cbd, const VqFcnCallCompArgInfo& argument) {
  using namespace ZVBCG;
  const VQRootBD* bd = cbd->getRootBD();
  const bool hasSymbolicDims = argument.symbolicDimsId > 0;
  CG::Type* type =
      cbd->useDimensionSymbolInCoder() && hasSymbolicDims
          ? ZVBCGTypeVQ::createCGTypeFromVQTypeAndSymbolicDims(bd, argument.type, argument.symbolicDimsId,
                                                               argument.isComplex, IsVarDims::No, IS_FLAT::Yes)
          : ZVBCGTypeVQ::createCGTypeFromVQTypeAndDimsInfo(bd, argument.type, argument.dims, argument.isComplex,
                                                           IsVarDims::No, IS_FLAT::Yes, KeepAllDims::No);
  return bd->getZVBTypeContext()->getCGIndexForCGType(type);
}

// The result has one slot per argument, in prototype order. A position that the prototype's names
// do not mention keeps an empty string.
std::vector<std::string> getArgZVBIdentifiers(const VQCompBD* cbd, const CompVequorFunction& function) {
  const VQBlock* lookupBlock = ZVBCG::VqFcnFpcFacadeImpl::getVqFcnBlockForFpcLookup(function);
  const std::optional<MappedNames> mapped = mappedNames(cbd, function, lookupBlock);

  std::vector<std::string> identifiers(static_cast<std::size_t>(function.getNumArgs()));
  const std::vector<std::string> indexTexts = function.getArgIndices();
  // Holds the outputs that are paired with an input, so the loop can tell an in-out argument from
  // a plain output.
  std::set<int> inOutOutputs;
  for (const auto& [input, output] : function.getInOutMap())
    inOutOutputs.insert(output);

  // The scope object lives until the function returns, so it is in place for each registration in
  // the loop.
  const IdentifierScope scope(cbd->getRootBD(), ZVBCG_ENV_CODE);
  // By the position in the prototype: the output that the function returns has none.
  for (const auto& [name, position] : function.getCompArgs().names) {
    // Both at() calls check the position. One that is negative or too large throws out_of_range
    // instead of touching a neighbouring element.
    const ArgumentPlace place = parseIndexText(indexTexts.at(static_cast<std::size_t>(position)));
    std::string& identifier = identifiers.at(static_cast<std::size_t>(position));
    if (mapped) {
      // A mapped name is used as it stands and is not passed to registerId.
      identifier = mappedName(*mapped, place);
      continue;
    }
    // The test for an output comes first because inputs are numbered separately: input 1 must not
    // be taken for output 1.
    const bool isInOut = place.isOutput && inOutOutputs.contains(static_cast<int>(place.index));
    // With an in-out map that pairs input 0 with output 1, "O1" gets "uy", "O0" gets "y" and input
    // 0 keeps "u". Putting the function's name in mangleSource sets apart equal argument names of
    // different functions.
    SFSConfig request{.block = lookupBlock,
                      .kind = SFS_FCN_ARG,
                      .name = name,
                      .argument = !place.isOutput ? "u"
                                  : isInOut       ? "uy"
                                                  : "y",
                      .mangleSource = function.getName() + name};
    identifier = registerId(cbd, request);
  }
  return identifiers;
}

} // namespace VQCG
