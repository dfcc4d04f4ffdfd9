/*
 * Marks variables with the AUTOSAR memory category of their group and reads the mark back.
 * TagAutosarVarsInCoderGroups derives a category from the reason each coder data group was
 * synthesized and stores it in a tag on the group's variables; getMemoryCategory and the queries
 * built on it see the result only after that pass.
 */
#include "ir_context/AutosarMemory.h"

#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"

namespace ZVBCG {
namespace {

AutosarMemoryCategory memoryCategoryOf(VQCG::SynthesizedReason reason) {
  using enum VQCG::SynthesizedReason;
  switch (reason) {
  case ArTypedPIM:
  case ArInternalDataPIM: return AutosarMemoryCategory::ArTypedPerInstanceMemory;
  case ArStaticMemory: return AutosarMemoryCategory::StaticMemory;
  case ArSharedParameter: return AutosarMemoryCategory::SharedParameter;
  case ArPerInstanceParameter: return AutosarMemoryCategory::PerInstanceParameter;
  case ArConstantMemory: return AutosarMemoryCategory::ConstantMemory;
  case ArPortParameter: return AutosarMemoryCategory::PortParameter;
  // Other reasons end here, and the tagging pass then leaves the group's variables alone.
  default: return AutosarMemoryCategory::None;
  }
}

} // namespace

AutosarMemoryCategory ZVBCGAutosarCodeGenUtils::getMemoryCategory(const CG::Var* var) {
  const auto* tag = var->getTag<AutosarMemoryTag>();
  // An untagged variable answers the same as one tagged None.
  return tag ? tag->category : AutosarMemoryCategory::None;
}

} // namespace ZVBCG

void autosar::TagAutosarVarsInCoderGroups(const ZVBCG::ZVBContext* context) {
  for (const ZVBCG::ZVBCGVarGroup* group : context->getVequorGlobalVarGroups()) {
    if (!group || !group->getCoderDataGroup())
      continue;
    const auto category = ZVBCG::memoryCategoryOf(group->getCoderDataGroup()->getSynthesizedReason());
    if (category != ZVBCG::AutosarMemoryCategory::None)
      for (const ZVBCG::VarGroupElement* element : group->getElements())
        element->var()->getOrCreateTag<ZVBCG::AutosarMemoryTag>()->category = category;
  }
}
