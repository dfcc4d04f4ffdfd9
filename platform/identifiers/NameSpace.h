// The C name space of a build: the names that are taken or reserved, the naming rules in force, and what the naming
// steps note down for IR construction. The identifier registry works on this state.
#pragma once

#include "identifiers/GlobalVariableNamesBase.h"
#include "identifiers/NamingRule.h"
#include "identifiers/SFSConfig.h"
#include "identifiers/ScopedSymbolTable.h"
#include "support/FlatIndex.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class VQBlock;
class VQRootBD;

namespace ZVBCG {

namespace UndoStack {

class UndoCommand {
public:
  virtual ~UndoCommand() = default;
  virtual void undo() = 0;
};

} // namespace UndoStack

enum class TypeAcronym {
  Single = 2,
  Double = 3,
  Int8 = 4,
  Int16 = 5,
  Int32 = 6,
  UInt8 = 8,
  UInt16 = 9,
  UInt32 = 10,
  Boolean = 12
};

/// A set of texts that lie end to end in one buffer: far smaller than a set of strings when they are many and short.
class PackedTextSet {
public:
  /// False when the text is there already.
  bool insert(std::string_view text);
  bool contains(std::string_view text) const;
  std::size_t size() const { return ends_.size(); }

private:
  std::string_view at(std::uint32_t entry) const {
    const std::uint32_t start = entry == 0 ? 0 : ends_[entry - 1];
    return std::string_view(chars_).substr(start, ends_[entry] - start);
  }
  auto isText(std::string_view text) const {
    return [this, text](std::uint32_t entry) { return at(entry) == text; };
  }

  std::string chars_;
  std::vector<std::uint32_t> ends_;
  vq::FlatIndex index_;
};

class ZVBCGNameSpaceC {
public:
  explicit ZVBCGNameSpaceC(const VQRootBD* bd);

  // Environments.

  ScopedSymbolTable& getEnv(E_ZVBCG_ENV env) { return envs_.at(env); }
  const ScopedSymbolTable& getEnv(E_ZVBCG_ENV env) const { return envs_.at(env); }
  bool containsKey(E_ZVBCG_ENV env, std::string_view name) const { return getValueInEnv(env, name) != nullptr; }
  /// The visible entry of a name, which tells its owner; null when it is free.
  const SymbolEntry* getValueInEnv(E_ZVBCG_ENV env, std::string_view name) const { return getEnv(env).find(name); }
  /// The name itself when the innermost scope holds it, else empty.
  std::string getValueInScope(E_ZVBCG_ENV env, std::string_view name) const;
  void locallyReserve(E_ZVBCG_ENV env, std::string_view name);
  void locallyUnreserve(E_ZVBCG_ENV env, std::string_view name) { getEnv(env).removeFromInnermostScope(name); }
  /// Walk the innermost scope from its newest name backwards; empty at the end.
  std::string topSymbolInEnv(E_ZVBCG_ENV env) const { return getEnv(env).newestName(); }
  std::string prevSymbolInScope(E_ZVBCG_ENV env, std::string_view name) const { return getEnv(env).nameBefore(name); }
  bool isTopLevelSymbol(E_ZVBCG_ENV env, std::string_view name) const;

  // Names that no environment hands out.

  void reserve(std::string_view name, std::string_view description);
  void unreserve(std::string_view name) { reserved_.erase(std::string(name)); }
  bool isReserved(std::string_view name) const { return reserved_.contains(name); }
  std::string getReservedDesc(std::string_view name) const;

  bool compilerFlagsExist() const;
  bool isReservedCompilerFlagorMacro(std::string_view name) const;
  bool cscStructFieldsExist() const;
  /// Whether the structure of a custom storage class has a field of this name.
  bool isStructFieldName(std::string_view name) const;

  /// How many names have needed a numbered mangle for this unmangled text; each call counts one more.
  int nextMangleNumber(const std::string& identifier) { return ++mangleNumbers_[identifier]; }

  // Rules and replacement texts.

  /// The rule that the registry applies to a kind of name.
  const SFS& getFormat(E_SFSTYPE kind);
  /// A rule, split into its pieces once for the build.
  const SFS& getRule(const std::string& rule);
  /// Whether the model's function rule holds the system token.
  bool hasCustomizedSysID() const;
  std::string getDataTypeAcronym(TypeAcronym kind) const;
  std::string getBooleanValueId(bool value) const;
  /// The macro for the largest or smallest value of an integer type such as "int8"; empty for any other type.
  std::string getTypeLimitId(std::string_view typeName, bool isMax) const;

  // The base names (`$N`) that data had before it was mangled.

  void addBlockIODollarN(int bufferIndex, std::string_view name) { blockIODollarN_[bufferIndex] = name; }
  void addDWorkDollarN(int recordIndex, std::string_view name) { dworkDollarN_[recordIndex] = name; }
  void addRootIODollarN(const VQBlock* block, std::string_view name) { rootIODollarN_[block] = name; }
  std::optional<std::string> getBlockIODollarN(int bufferIndex) const;
  std::optional<std::string> getDWorkDollarN(int recordIndex) const;
  std::optional<std::string> getRootIODollarN(const VQBlock* block) const;

  // Other notes of the naming steps.

  void addToBiobMap(std::string_view buffer, std::string_view identifier) {
    biobNames_[std::string(buffer)] = identifier;
  }
  /// The accelerator identifier of a block I/O buffer.
  std::optional<std::string> getBiobName(std::string_view buffer) const;
  void addUnstructuredVarGroupElement(std::string_view identifier) { unstructuredElements_.emplace(identifier); }
  const std::set<std::string>& getUnstructuredVarGroupElements() const { return unstructuredElements_; }
  /// Data that may share its identifier with other such data, as elements of reusable groups may.
  void addDuplicableElement(std::string_view identifier) { duplicableElements_.emplace(identifier); }
  bool isDuplicableElement(const std::string& identifier) const { return duplicableElements_.contains(identifier); }
  /// Identifiers that templates spell out, which IR passes must therefore keep.
  void AddToIdsUsedInPgt(std::string_view identifier) { idsUsedInPgt_.insert(identifier); }
  bool isUsedInPgt(std::string_view identifier) const { return idsUsedInPgt_.contains(identifier); }

  void pushSetDWORKIdUndoCommand(std::unique_ptr<UndoStack::UndoCommand> command);
  /// Runs the commands, newest first, and drops them.
  void undoAllSetDWORKIdCommands();

  /// Null until the set-up for code generation has made them.
  GlobalVariableNamesBase* getGlobalVariableNames() const { return globalVariableNames_.get(); }
  void setGlobalVariableNames(std::unique_ptr<GlobalVariableNamesBase> names) {
    globalVariableNames_ = std::move(names);
  }

private:
  const VQRootBD* bd_;
  std::array<ScopedSymbolTable, 3> envs_;
  std::unordered_map<std::string, SFS> rules_;
  std::map<std::string, std::string, std::less<>> reserved_;
  std::unordered_map<std::string, int> mangleNumbers_;
  std::unordered_map<int, std::string> blockIODollarN_;
  std::unordered_map<int, std::string> dworkDollarN_;
  std::unordered_map<const VQBlock*, std::string> rootIODollarN_;
  std::unordered_map<std::string, std::string> biobNames_;
  std::set<std::string> unstructuredElements_;
  std::set<std::string> duplicableElements_;
  PackedTextSet idsUsedInPgt_;
  std::vector<std::unique_ptr<UndoStack::UndoCommand>> undoCommands_;
  std::unique_ptr<GlobalVariableNamesBase> globalVariableNames_;
};

/// The name space of the diagram's IR context.
ZVBCGNameSpaceC& getNameSpace(const VQRootBD* bd);

} // namespace ZVBCG
