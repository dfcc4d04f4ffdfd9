/*
 * Swaps a polymorphic multi-instance coder group for the single-instance group of the same
 * user-provided name when the model is not multi-instance, and returns other groups unchanged.
 */
#include "vqcg_impl/zvbcg/ImplementationCoderGroup.h"

#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "cgmodel/coder_groups/CoderGroupManager.h"

namespace ZVBCG {

VQCG::CoderDataGroup* getImplementationCoderGroup(VQCG::CoderDataGroup* group, const VQCG::CGModel* model) {
  using enum VQCG::CoderGroupImplementation;
  if (!group->isPolymorphic() || group->getImplementationType() != MultiInstance || model->isMultiInstanceModel())
    return group;
  return model->getCoderGroupManager()->getCoderDataGroup(group->userProvidedName, SingleInstance);
}

} // namespace ZVBCG
