// The name space's answers that depend on the model's settings, and its small tables.

#include "identifiers/NameSpace.h"

#include "clients/mappings/VqCoderMappingClient.h"
#include "engine/diagram/VQRootBD.h"
#include "ir_context/ZVBContext.h"
#include "support/Assert.h"

#include <fmt/format.h>

#include <algorithm>

namespace ZVBCG {
namespace {

// Answers what the naming steps ask of a build's name space: which names are taken or reserved,
// which rule applies to a kind of name, and what was noted about the data. The constructor seeds
// the reserved names from the model's lists. getFormat gets a rule's text from the model's
// settings through ruleOfKind, and getRule splits it once and keeps the result. Most table lookups
// go through findText, which turns a miss into an empty optional, so that callers can put in their
// own default.
template <class Map, class Key>
std::optional<std::string> findText(const Map& map, const Key& key) {
  const auto found = map.find(key);
  return found == map.end() ? std::nullopt : std::optional(found->second);
}

bool listHolds(const std::vector<std::string>& names, std::string_view name) {
  return std::ranges::find(names, name) != names.end();
}

/// Several structures of one system, or several of its methods, differ only in one token, which the rule must hold.
std::string withToken(std::string rule, std::string_view token, std::string_view replacementOfName) {
  // A rule that places the token itself is left as the user wrote it.
  if (rule.find(token) != rule.npos)
    return rule;
  const std::size_t name = rule.find("$N");
  // A "$N" with a decorator must not be split from its bracket. With the token "$I", "$R$N$M"
  // becomes "$R$N$I$M", but "$N[U_]$M" becomes "$N[U_]$M$I". A rule that ends in "$N" is fine too,
  // as compare accepts a position equal to the size.
  const bool isPlainName = name != rule.npos && rule.compare(name + 2, 1, "[") != 0;
  return isPlainName ? rule.replace(name, 2, replacementOfName) : rule.append(token);
}

// The settings are read at each call. A kind without a case of its own gets the default, "$N$M".
std::string ruleOfKind(const VQRootBD& bd, E_SFSTYPE kind) {
  switch (kind) {
  case SFS_GLOBAL_VAR: return bd.getCustomSymbolStrGlobalVar();
  case SFS_SYSTEM_VAR:
  case SFS_MDLREF_VAR: return withToken(bd.getCustomSymbolStrGlobalVar(), "$I", "$N$I");
  case SFS_USER_NAMED_SYSTEM_VAR: return "$N$I$M";
  case SFS_LOCAL_BLOCK_OUTPUT: return bd.getCustomSymbolStrBlkio();
  case SFS_GLOBAL_TYPE: return bd.getCustomSymbolStrType();
  // Types take the system's token before the name, variables after it: "$N$R$M" becomes "$I$N$R$M"
  // here.
  case SFS_SYSTEM_TYPE:
  case SFS_MDLREF_TYPE:
  case SFS_USER_NAMED_SYSTEM_TYPE: return withToken(bd.getCustomSymbolStrType(), "$I", "$I$N");
  case SFS_MACRO: return bd.getCustomSymbolStrMacro();
  case SFS_FIELD:
  case SFS_PARAM: return bd.getCustomSymbolStrField();
  case SFS_SYSTEM_FCN:
  case SFS_MDLREF_FCN: return bd.getCustomSymbolStrFcn();
  case SFS_SYSTEM_METHOD:
  case SFS_MDLREF_METHOD: return withToken(bd.getCustomSymbolStrFcn(), "$F", "$N$F");
  case SFS_ENTRY_FCN: return "$R$N$M";
  case SFS_FCN_ARG: return bd.getCustomSymbolStrFcnArg();
  case SFS_CHECKSUMMED: return "$N_$C";
  case SFS_SHARED_UTILITY: {
    const VqCoderMappingClient* mapping = VqCoderMappingClient::getInstance();
    const std::string rule = mapping ? mapping->getSharedUtilityRuleString() : std::string();
    // Without a mapping client, or with an empty rule from it, the name is joined to the checksum.
    return rule.empty() ? "$N_$C" : rule;
  }
  case SFS_VERBATIM: return "$N$I$M";
  default: return "$N$M";
  }
}

} // namespace

// A name that only an enclosing scope holds gives an empty text here, although getValueInEnv may
// find it.
std::string ZVBCGNameSpaceC::getValueInScope(E_ZVBCG_ENV env, std::string_view name) const {
  const SymbolEntry* entry = getEnv(env).findInInnermostScope(name);
  return entry ? entry->name : std::string();
}

void ZVBCGNameSpaceC::locallyReserve(E_ZVBCG_ENV env, std::string_view name) {
  getEnv(env).addToInnermostScope({std::string(name)});
}

bool ZVBCGNameSpaceC::isTopLevelSymbol(E_ZVBCG_ENV env, std::string_view name) const {
  return getEnv(env).findInOutermostScope(name) != nullptr;
}

void ZVBCGNameSpaceC::reserve(std::string_view name, std::string_view description) {
  // A second reservation replaces the description. A name in both lists of the constructor
  // therefore ends up as "Compiler flag or macro".
  reserved_[std::string(name)] = description;
}

// An empty text can also be the stored description, so isReserved is the test for whether a name
// is reserved.
std::string ZVBCGNameSpaceC::getReservedDesc(std::string_view name) const {
  return findText(reserved_, name).value_or("");
}

bool ZVBCGNameSpaceC::compilerFlagsExist() const {
  return !bd_->getCompilerFlagsAndMacros().empty();
}

// Asks the model's list and not the reserved names, so unreserve does not change the answer.
bool ZVBCGNameSpaceC::isReservedCompilerFlagorMacro(std::string_view name) const {
  return listHolds(bd_->getCompilerFlagsAndMacros(), name);
}

bool ZVBCGNameSpaceC::cscStructFieldsExist() const {
  return !bd_->getCustomStorageStructFields().empty();
}

bool ZVBCGNameSpaceC::isStructFieldName(std::string_view name) const {
  return listHolds(bd_->getCustomStorageStructFields(), name);
}

const SFS& ZVBCGNameSpaceC::getFormat(E_SFSTYPE kind) {
  return getRule(ruleOfKind(*bd_, kind));
}

const SFS& ZVBCGNameSpaceC::getRule(const std::string& rule) {
  // Kinds with the same rule text share one entry. The reference stays valid as more rules come
  // in, because an unordered_map does not move its elements when it grows.
  if (const auto found = rules_.find(rule); found != rules_.end())
    return found->second;
  return rules_.emplace(rule, SFS(rule)).first->second;
}

bool ZVBCGNameSpaceC::hasCustomizedSysID() const {
  // Counting pieces instead of searching the text keeps a plain "H", as in "H_$N", from being
  // taken for the token.
  return SFS(bd_->getCustomSymbolStrFcn()).countToken('H') > 0;
}

std::string ZVBCGNameSpaceC::getDataTypeAcronym(TypeAcronym kind) const {
  switch (kind) {
  case TypeAcronym::Single: return "r32";
  case TypeAcronym::Double: return "r64";
  case TypeAcronym::Int8: return "i8";
  case TypeAcronym::Int16: return "i16";
  case TypeAcronym::Int32: return "i32";
  case TypeAcronym::UInt8: return "u8";
  case TypeAcronym::UInt16: return "u16";
  case TypeAcronym::UInt32: return "u32";
  case TypeAcronym::Boolean: return "b";
  }
  VQ_UNREACHABLE("unknown type acronym");
}

std::string ZVBCGNameSpaceC::getBooleanValueId(bool value) const {
  const std::string standard = value ? "true" : "false";
  // Replacements are looked up by the standard identifier: if "true" is mapped to "TRUE", the
  // result is "TRUE".
  return findText(bd_->getIdentifierReplacements(), standard).value_or(standard);
}

std::string ZVBCGNameSpaceC::getTypeLimitId(std::string_view typeName, bool isMax) const {
  constexpr std::string_view kIntegerTypes[] = {"int8",  "uint8",  "int16", "uint16",
                                                "int32", "uint32", "int64", "uint64"};
  // Only these exact spellings count, so "int8_T" gives an empty text.
  if (std::ranges::count(kIntegerTypes, typeName) == 0)
    return {};
  // "int8" with isMax gives "MAX_int8_T", unless the model replaces that identifier.
  const std::string standard = fmt::format("{}_{}_T", isMax ? "MAX" : "MIN", typeName);
  return findText(bd_->getIdentifierReplacements(), standard).value_or(standard);
}

bool PackedTextSet::insert(std::string_view text) {
  return index_
      .insert(std::hash<std::string_view>()(text), isText(text),
              [&] {
                chars_ += text;
                // The ends are stored in 32 bits, so the buffer must not outgrow them; this is
                // checked before the cast.
                VQ_ASSERT(chars_.size() <= UINT32_MAX);
                ends_.push_back(static_cast<std::uint32_t>(chars_.size()));
                return ends_.size() - 1;
              })
      .second;
}

bool PackedTextSet::contains(std::string_view text) const {
  // The hash must be the one that insert uses. isText then tells apart different texts with equal
  // hashes.
  return index_.find(std::hash<std::string_view>()(text), isText(text)) != vq::FlatIndex::kNoEntry;
}

std::optional<std::string> ZVBCGNameSpaceC::getBlockIODollarN(int bufferIndex) const {
  return findText(blockIODollarN_, bufferIndex);
}

std::optional<std::string> ZVBCGNameSpaceC::getDWorkDollarN(int recordIndex) const {
  return findText(dworkDollarN_, recordIndex);
}

std::optional<std::string> ZVBCGNameSpaceC::getRootIODollarN(const VQBlock* block) const {
  return findText(rootIODollarN_, block);
}

std::optional<std::string> ZVBCGNameSpaceC::getBiobName(std::string_view buffer) const {
  return findText(biobNames_, std::string(buffer));
}

void ZVBCGNameSpaceC::pushSetDWORKIdUndoCommand(std::unique_ptr<UndoStack::UndoCommand> command) {
  undoCommands_.push_back(std::move(command));
}

void ZVBCGNameSpaceC::undoAllSetDWORKIdCommands() {
  // Each command is undone before it is dropped, and later commands go first, so each one finds
  // the state that it left behind. The list ends up empty, and a second call does nothing.
  for (; !undoCommands_.empty(); undoCommands_.pop_back())
    undoCommands_.back()->undo();
}

ZVBCGNameSpaceC::ZVBCGNameSpaceC(const VQRootBD* bd) : bd_(bd) {
  for (const std::string& name : bd->getReservedNames())
    reserve(name, "Reserved name");
  for (const std::string& name : bd->getCompilerFlagsAndMacros())
    reserve(name, "Compiler flag or macro");
}

ZVBCGNameSpaceC& getNameSpace(const VQRootBD* bd) {
  // The IR context and its name space must exist before a name is looked up or a file name
  // claimed.
  VQ_ASSERT(bd->getZVBContext() && bd->getZVBContext()->getNameSpace());
  return *bd->getZVBContext()->getNameSpace();
}

} // namespace ZVBCG
