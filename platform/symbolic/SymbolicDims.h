// Dimensions that the generated code spells with symbols, such as [N, 2*M + 1], and their arithmetic.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class VQBlock;

namespace vqcomp {

/// Ids 0, -1 and -2 all stand for "no symbolic dimensions".
constexpr bool isSymbolicDimsId(int id) {
  return id > 0;
}

} // namespace vqcomp

namespace VQTypeSys {

class SymbolicDimsTable;

/// A view of one entry of a table.
class SymbolicDims {
public:
  SymbolicDims(SymbolicDimsTable* table, int id) : table_(table), id_(id) {}

  SymbolicDimsTable* getTable() const { return table_; }
  int getId() const { return id_; }

  int getNumDimensions() const;
  SymbolicDims getDimension(int index) const;
  /// The product of the dimensions.
  SymbolicDims getSize() const;
  /// Whether any symbol occurs.
  bool hasSymbols() const;
  /// The size under the symbols' current values.
  std::int64_t getNumericSize() const;
  /// A C expression for one dimension; several stand in square brackets.
  std::string toString() const;

  /// Arithmetic works on sizes.
  friend SymbolicDims operator+(const SymbolicDims& a, const SymbolicDims& b);
  friend SymbolicDims operator-(const SymbolicDims& a, const SymbolicDims& b);

private:
  SymbolicDimsTable* table_;
  int id_;
};

/// The value that stands for a plain number.
SymbolicDims SymbolicDimsVQSizeValue(SymbolicDimsTable* table, std::int64_t size);

/// Two entries that a block needs to be equal whatever the symbols' values.
struct SymbolicDimsConstraint {
  int leftId;
  int rightId;
};

/// Entries are kept as expanded polynomials, so equal values have equal ids.
class SymbolicDimsTable {
public:
  /// A coefficient for each product of symbols; the constant term has the empty product.
  using Polynomial = std::map<std::multiset<std::string>, std::int64_t>;

  void defineSymbol(const std::string& name, std::int64_t value) { symbolValues_[name] = value; }
  const std::map<std::string, std::int64_t>& getSymbolValues() const { return symbolValues_; }

  int registerSymbolicDims(std::int64_t size);
  /// One text per dimension, made of defined symbols, integers, `+`, `-` and `*`; nothing for any other text.
  std::optional<int> registerSymbolicDims(const std::vector<std::string>& dimensions);

  SymbolicDims getSymbolicDims(int id) { return {this, id}; }
  std::set<std::string> getSymbolicDimsSymbols(int id) const;

  void addEqualRelation(int leftId, int rightId, const VQBlock* block);
  std::span<const SymbolicDimsConstraint> getSymbolicDimsConstraints(const VQBlock* block) const;

  /// Whether the entry has these extents now, leaving extents of 1 aside.
  bool compareSymbDimsAndNumericDims(int id, std::span<const int> dims) const;
  /// The entry reshaped to `dims`, for which `compareSymbDimsAndNumericDims` must hold.
  int amendSymbolicDims(int id, std::span<const int> dims);

private:
  friend class SymbolicDims;
  friend SymbolicDims operator+(const SymbolicDims& a, const SymbolicDims& b);
  friend SymbolicDims operator-(const SymbolicDims& a, const SymbolicDims& b);

  int intern(const std::vector<Polynomial>& dimensions);
  const std::vector<Polynomial>& getEntry(int id) const;
  Polynomial getSize(int id) const;
  std::int64_t evaluate(const Polynomial& polynomial) const;

  std::map<std::string, std::int64_t> symbolValues_;
  std::map<std::vector<Polynomial>, int> ids_;
  std::vector<std::vector<Polynomial>> entries_;
  std::unordered_map<const VQBlock*, std::vector<SymbolicDimsConstraint>> constraints_;
};

} // namespace VQTypeSys
