// The var groups of a build as `--dump` shows them: each global group with its names and its members, nested.
#include "build/Steps.h"
#include "engine/diagram/VQRootBD.h"
#include "ir/Printer.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"

#include <fmt/ostream.h>

namespace host {
namespace {

// Each level of nesting adds two spaces: depth 1 indents by two, depth 2 by four. A nested group
// prints its own line first and then its members one level deeper.
void dumpMembers(const CG::VarGroup& group, std::ostream& out, int depth) {
  const std::string indent(2 * depth, ' ');
  for (const CG::VarGroupBase* member : group.children()) {
    // A single element without a variable, or a member of neither kind, prints nothing, so the
    // dump can show fewer lines than the group has children.
    if (const auto* nested = dynamic_cast<const CG::VarGroup*>(member)) {
      fmt::print(out, "{}group '{}' type '{}'{}\n", indent, nested->name(), nested->typeName(),
                 nested->packageAsStruct() ? "" : " (not a structure)");
      dumpMembers(*nested, out, depth + 1);
    } else if (const auto* element = dynamic_cast<const CG::VarGroupSingle*>(member); element && element->var()) {
      fmt::print(out, "{}{}\n", indent, CG::toString(element->var()));
    }
  }
}

} // namespace

void dumpVarGroups(const Build& build, std::ostream& out) {
  for (const ZVBCG::ZVBCGVarGroup* group : build.model()->getZVBContext()->getVequorGlobalVarGroups()) {
    // The list can hold null entries. Printed indices come from the groups themselves, so a
    // skipped entry does not renumber the others.
    if (!group)
      continue;
    const ZVBCG::ZVBCGVarGroup::Names& names = group->names();
    fmt::print(out, "var group {} '{}' ({}): system {}, instance '{}', type '{}'{}{}\n", group->getIndex(),
               group->name(), group->getCategoryString(), group->getSystemIdx(), names.structureInstanceName,
               names.structureTypeName, group->packageAsStruct() ? "" : ", not a structure",
               group->type() ? fmt::format(", made {}", CG::toString(group->type())) : "");
    // The heading above has no indent, so depth 1 sets the members two spaces in.
    dumpMembers(*group, out, /*depth=*/1);
  }
}

} // namespace host
