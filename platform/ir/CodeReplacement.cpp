/*
 * Answers what a code replacement library offers: an implementation for a whole block, the types
 * and in-place pairs of that implementation, and the function for run-time assertions. A block
 * look-up filters the library's entries by key, then block properties, then port types, and keeps
 * the first two that pass. The entries it returns point into the library's own list, so they must
 * not outlive it.
 */
#include "ir/CodeReplacement.h"

#include "ir/Printer.h"
#include "ir/TypeFactory.h"
#include "ir/Var.h"
#include "numeric/Array.h"

#include <algorithm>

namespace CG {
namespace {

// The number of ports must agree as well as their texts: one wanted type fails against two ports.
bool portsMatch(const std::vector<std::string>& wanted, const std::vector<Type*>& types) {
  return wanted.empty() || std::ranges::equal(wanted, types, [](const std::string& text, const Type* type) {
           return text == toString(type);
         });
}

// A parameter that the block lacks, or one without a value, fails the entry. An entry that asks
// for no parameters accepts any block.
bool propertiesMatch(const ZVB_CORE::TflEntry& entry, const TflBlockProperties& properties) {
  const auto hasValue = [&](const auto& wanted) {
    const auto found = properties.find(wanted.first);
    return found != properties.end() && found->second.value &&
           vqsvCompareKrArrayAndKrArray(wanted.second.get(), found->second.value.get());
  };
  const auto isVisible = [&](const std::string& name) {
    const auto found = properties.find(name);
    return found != properties.end() && found->second.isVisible;
  };
  return std::ranges::all_of(entry.parameters, hasValue) && std::ranges::all_of(entry.visibleParameters, isVisible);
}

} // namespace

// The function is made at the first call and reused after that, so repeated assertions refer to
// one `Fcn`.
Fcn* CoreTflFacade::lookupAssertFunction() {
  if (!assertFunction_ && !control_->assertFunction.empty()) {
    Type* boolean = TypeFactory(ctx_).boolType();
    assertFunction_ = ConstFactory(ctx_).externFcn(control_->assertFunction, {boolean}, {}, {boolean}, {});
  }
  return assertFunction_;
}

bool CoreTflFacade::IsBlockKeyRegistered(std::string_view key) const {
  return std::ranges::count(control_->entries, key, &ZVB_CORE::TflEntry::key) != 0;
}

TflMatch CoreTflFacade::doTflBlockLookup(std::string_view key, const TflBlockProperties& properties,
                                         const std::vector<Type*>& inputTypes,
                                         const std::vector<Type*>& outputTypes) const {
  TflMatch match;
  for (const ZVB_CORE::TflEntry& entry : control_->entries) {
    if (entry.key != key || !propertiesMatch(entry, properties) || !portsMatch(entry.inputTypes, inputTypes) ||
        !portsMatch(entry.outputTypes, outputTypes))
      continue;
    // Entries come in order of preference, so the second match is the next best and the search can
    // end.
    if (match.entry)
      return {match.entry, &entry};
    match.entry = &entry;
  }
  return match;
}

std::vector<Type*> CoreTflFacade::getRegisteredTypes(const ZVB_CORE::TflEntry* entry) const {
  std::vector<Type*> types;
  for (const ZVB_CORE::TflRegisteredType& type : entry->registeredTypes)
    types.push_back(TypeFactory(ctx_).fixptType({type.isSigned, type.wordLength, type.fixedExponent}, type.name));
  return types;
}

std::map<int, int> CoreTflFacade::getInPlaceImplInfo(const ZVB_CORE::TflEntry* entry) {
  std::map<int, int> pairs;
  // For an input listed twice the first pair stays: {0, 1} and then {0, 2} give 0 to 1.
  for (const ZVB_CORE::TflInPlacePair& pair : entry->inPlace)
    pairs.emplace(pair.input, pair.output);
  return pairs;
}

} // namespace CG
