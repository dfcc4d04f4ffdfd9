// Makes the code-generation model of a build and fills its persistent model.
#include "build/Steps.h"
#include "build/elements/TypeDescriptions.h"
#include "cgmodel/CGModel.h"
#include "cgmodel/ExternalInput.h"
#include "cgmodel/hierarchy/GraphicalBlock.h"
#include "engine/blocks/VQBlock.h"
#include "engine/connectivity/VarDims.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/layout/SharedCompLinkBDData.h"
#include "engine/layout/StructPadder.h"
#include "engine/types/DataTypeTable.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/types/ZVBTypeContext.h"
#include "ir_context/variables/VarInfo.h"
#include "support/Sizes.h"
#include "vqcg_impl/elements/GraphicalBlock_Impl.h"
#include "vqcg_impl/elements/RateTransitionBlock_Impl.h"
#include "vqcg_impl/run/PopulateCGModel.h"
#include "vqcg_impl/services/CodeGenServices.h"
#include "vqcg_impl/zvbcg/DimSizeDWorks.h"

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

/// Where the sizes of a variable-size root input live: a member of a var group, else the work vector of its block.
/// A referenced model takes them as a canonical work vector instead, which the hierarchy map notes.
void findInputSizes(const VQRootBD& model, int index, VQCG::ExternalInput& input) {
  const VQBlock* inport = input.getBlock();
  if (model.isModelReferenceTarget() || !VqVarDimsUtil::OutputHasVarDimsElement(inport, 0))
    return;
  const ZVBCG::ZVBContext* context = model.getZVBContext();
  const CG::Var* var = context->getRootInputVar(index);
  const CG::Var* sizes = var ? ZVBCG::getCGVarDimSizeVar(var) : nullptr;
  if (const int group = sizes ? context->GetVarGroupIdxForCGVar(sizes) : -1; group >= 0) {
    input.sizeVarGroupIndex = group;
    input.sizeVarGroupMemberIndex = context->GetVarGroupMemberIdxForCGVar(sizes);
    return;
  }
  input.dimSizeDWork = getDWMapIdxForBlockOutput(inport, 0);
}

/// The bytes of a root input in the input structure; a complex input holds two parts per element.
std::int64_t inputBytes(const VQRootBD& model, const VQBlock* inport) {
  const vqPort* port = inport->getOutputPort(0);
  const std::int64_t width = port->getCompDimsWidth();
  if (width == vq::kUnboundedSize)
    return vq::kUnboundedSize32;
  return width * DtGetDataTypeSize(model.getDataTypeTable(), port->getDataType()) * (port->isComplex() ? 2 : 1);
}

/// The padding that the input structure puts in front of `next`, which starts at `offset`.
int paddingBefore(const VQRootBD& model, const VqGenCodeStructPadder& padder, const VQBlock* next,
                  std::int64_t offset) {
  int alignment = vqePaddingLCM(1, next->getOutputPort(0)->getCompAlignment());
  if (const CG::Var* var = model.getZVBContext()->getFlattenedVarForRootInport(next);
      var && var->alignment() > alignment)
    alignment = var->alignment();
  const DTypeId type = next->getOutputPort(0)->getDataType();
  return padder.isElemPadNeeded(alignment, type) ? padder.getPadBeforeElem(alignment, type, offset) : 0;
}

} // namespace

void createCodeGenModel(Build& build) {
  // Only a compile whose code runs has a code-generation model: not one for a simulation of the diagram alone, whose
  // model file is checked all the same.
  const VQCompBD& compiled = *build.compiled();
  if (!compiled.isCompiledForCodeGen() && !compiled.compileSupportsAcceleration() &&
      !build.model()->getRapidAcceleratorIsActive()) {
    VQCG::CGModel unattached(build.model());
    build.read("codeGenModel", unattached);
    return;
  }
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

// The code-generation model lays its root inputs out once their variables have their types and var groups.
void layOutRootInputs(Build& build) {
  const VQRootBD& model = *build.model();
  const std::span<VQCG::ExternalInput> inputs = model.getCGModel()->getExternalInputs();
  const VqGenCodeStructPadder& padder = *model.getCompBd()->getSharedCompLinkBDData()->getPadder();
  std::int64_t offset = 0;
  for (int index = 0; index < vq::count(inputs); ++index) {
    VQCG::ExternalInput& input = inputs[index];
    if (const CG::Type* type = input.getBlock()->getOutputPort(0)->getCGType())
      input.cgTypeIndex = model.getZVBTypeContext()->getCGIndexForCGType(type);
    findInputSizes(model, index, input);
    if (!padder.isPaddingEnabled() || index + 1 == vq::count(inputs))
      continue;
    offset += inputBytes(model, input.getBlock());
    input.padding = paddingBefore(model, padder, inputs[index + 1].getBlock(), offset);
    offset += input.padding;
  }
}

void dumpPersistentModel(const Build& build, std::ostream& out) {
  out << build.model()->getCGModel()->printPersistentModel();
}

} // namespace host
