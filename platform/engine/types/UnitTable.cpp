// Interns unit expressions and spells them in ASCII.
#include "engine/types/UnitTable.h"

#include <boost/algorithm/string/replace.hpp>

namespace VQUnitSys {

int UnitTable::intern(std::string_view expression) {
  // The count is read before `expressions_` grows, so a new id is the index of its expression. The
  // constructor's empty unit thereby gets 0, which is `NamedUnit::kNone`.
  const auto [entry, isNew] = ids_.emplace(expression, getNumUnits());
  if (isNew)
    expressions_.emplace_back(expression);
  return entry->second;
}

std::string UnitTable::getUnitAsciiSymbolExpr(int id) const {
  static constexpr std::pair<std::string_view, std::string_view> kSpellings[] = {
      {" ", ""}, {"µ", "u"}, {"°", "deg"}, {"Ω", "Ohm"}, {"·", "*"}, {"²", "^2"}, {"³", "^3"}};
  std::string expression = getUserSpecifiedUnitExpr(id);
  // "µm / s²" becomes "um/s^2".
  for (const auto& [symbol, spelling] : kSpellings)
    boost::replace_all(expression, symbol, spelling);
  return expression;
}

} // namespace VQUnitSys
