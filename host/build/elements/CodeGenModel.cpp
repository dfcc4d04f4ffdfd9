// Makes the code-generation model of a build and fills its persistent model.
#include "build/Steps.h"
#include "build/elements/TypeDescriptions.h"
#include "cgmodel/CGModel.h"
#include "cgmodel/hierarchy/GraphicalBlock.h"
#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQRootBD.h"
#include "vqcg_impl/elements/GraphicalBlock_Impl.h"
#include "vqcg_impl/elements/RateTransitionBlock_Impl.h"
#include "vqcg_impl/run/PopulateCGModel.h"
#include "vqcg_impl/services/CodeGenServices.h"

#include <ostream>

namespace host {
namespace {

/// What the code-generation model does when the hierarchy map meets a Rate Transition block: it wraps the block in
/// the code generator's own objects, through their exported constructors.
std::unique_ptr<VQCG::RateTransitionBlock> makeRateTransitionBlock(const VQRootBD* bd, const VQBlock* block,
                                                                   bool isSynthesized) {
  std::unique_ptr<VQCG::GraphicalBlockIF> face;
  if (isSynthesized)
    face = std::make_unique<VQCG::InsertedBlock>(block, bd->getZVBInfo());
  else
    face = std::make_unique<VQCG::GraphicalBlock_Impl>(block, bd->getZVBInfo());
  const RateTransitionOptions& options = block->getRateTransitionOptions();
  return std::make_unique<VQCG::RateTransitionBlock>(
      std::move(face),
      std::make_unique<VQCG::RateTransitionBlock_Impl>(block, options.integrity, options.deterministic));
}

} // namespace

void createCodeGenModel(Build& build) {
  auto& model = build.make<VQCG::CGModel>(build.model());
  build.read("codeGenModel", model);
  model.setRateTransitionFactory([bd = build.model()](const VQBlock* block, bool isSynthesized) {
    return makeRateTransitionBlock(bd, block, isSynthesized);
  });
  build.model()->setCGModel(&model);
  // The code-generation libraries show the phase that they are in as the diagram's status text.
  build.make<VQCG::UIUpdateImpl>(VQCG::makeMockBD(build.model()));
}

// The type descriptions live only while the population reads them.
void populateCodeGenModel(Build& build) {
  using enum VQCG::UIUpdate::LogPoint;
  VQCG::UIUpdate& status = build.get<VQCG::UIUpdateImpl>();
  status.update(VQCG::UIUpdate::CodeGeneration::ConstructFromVequor, Start);
  const ModelTypeDescriptions context(build.model());
  VQCG::populateCGModel(context);
  status.update(VQCG::UIUpdate::CodeGeneration::ConstructFromVequor, End);
}

void dumpPersistentModel(const Build& build, std::ostream& out) {
  out << build.model()->getCGModel()->printPersistentModel();
}

} // namespace host
