#include "ir_context/ReusableIOSMap.h"

namespace ZVBCG {

CG::Var* ReusableIOSMap::findReplacer(const CG::Var* var, bool transitive) const {
  const auto found = replacers_.find(var);
  if (found == replacers_.end())
    return nullptr;
  // With a replaced by b and b by c, a transitive search from a gives c, a plain one b. A chain
  // must not lead back to itself, or the recursion would not end.
  CG::Var* further = transitive ? findReplacer(found->second, transitive) : nullptr;
  return further ? further : found->second;
}

} // namespace ZVBCG
