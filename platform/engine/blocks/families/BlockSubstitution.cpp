// The engine's view of the substitution of each block, over the facts that the model file gives it.
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/families/BlockFamilies.h"
#include "support/BuildEnvironment.h"

#include <memory>
#include <unordered_map>

namespace BlockSubstitution {
namespace {

class FactsView final : public Base {
public:
  explicit FactsView(const Facts& facts) : facts_(facts) {}

  const VQBlock* pGetSubstitute() const override { return facts_.block; }
  bool pcaseZVBWriteGraphMap() const override { return facts_.block && facts_.isInGraphMap; }
  bool pcaseExpanded() const override { return facts_.block && facts_.isExpanded; }

private:
  const Facts& facts_;
};

using Views = std::unordered_map<const VQBlock*, std::unique_ptr<FactsView>>;

} // namespace

const Base& get(const VQBlock* block) {
  std::unique_ptr<FactsView>& view = vq::buildService<Views>()[block];
  if (!view)
    view = std::make_unique<FactsView>(block->getSubstitution());
  return *view;
}

} // namespace BlockSubstitution
