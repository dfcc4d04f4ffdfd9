// The units of measure that a model's signals carry.
#pragma once

#include "support/Sizes.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

/// A unit id as a stored fact: the model file gives the unit's expression, or null for one that is not settled.
struct NamedUnit {
  static constexpr int kNone = 0;
  static constexpr int kDynamicallyTyped = -1;

  constexpr NamedUnit(int id = kNone) : id(id) {}
  constexpr operator int() const { return id; }

  int id;
};

namespace VQUnitSys {

/// Starts with the empty unit.
class UnitTable {
public:
  UnitTable() { intern(""); }

  /// The id of the unit with that expression, added if need be.
  int intern(std::string_view expression);
  int getNumUnits() const { return vq::count(expressions_); }
  /// Empty for an id that is not in the table.
  std::string getUserSpecifiedUnitExpr(int id) const { return id >= 0 && id < getNumUnits() ? expressions_[id] : ""; }
  /// The expression without blanks, and with symbols such as µ and ° spelled in ASCII.
  std::string getUnitAsciiSymbolExpr(int id) const;

private:
  std::vector<std::string> expressions_;
  std::map<std::string, int, std::less<>> ids_;
};

} // namespace VQUnitSys
