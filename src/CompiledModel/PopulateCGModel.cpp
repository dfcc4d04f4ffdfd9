// The driver of the population: copies the compiled diagram into the persistent model, one kind of element a step.
// Compiled systems come first, since every later step may look them up; graphical systems come last, since they
// read the block hierarchy map.
#include "vqcg_impl/run/PopulateCGModel.h"

#include "cgmodel/CGModel.h"
#include "common/Features.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "ir_context/types/ZVBTypeContext.h"
#include "records/ZVBInfo.h"
#include "support/Assert.h"
#include "support/Strings.h"
#include "vqcg_impl/population/Population.h"

#include <cstdint>

namespace VQCG {

namespace {

/// The IR context is named by its address, as two 32-bit words, low word first.
void recordContextAddress(CGModelMF0::CompiledModel& model, const void* context) {
  const auto address = reinterpret_cast<std::uintptr_t>(context);
  auto& words = model.getZVBContextMutable();
  words.emplace_back(static_cast<std::int32_t>(address & 0xFFFFFFFFU));
  words.emplace_back(static_cast<std::int32_t>((static_cast<std::uint64_t>(address) >> 32) & 0xFFFFFFFFU));
}

/// A model-reference target whose code must serve exactly one instance.
bool generatesScalableCode(const VQRootBD* bd) {
  return bd->isModelReferenceTarget() && bd->getModelReferenceNumInstancesAllowed() == 1;
}

std::u16string blockDiagramType(const VQRootBD* bd) {
  return bd->getConcurrentTasks() && bd->isDeploymentDiagram() ? u"deploymentdiagram" : u"model";
}

} // namespace

void populateCGModel(const CompiledModelCtx& ctx) {
  const VQRootBD* bd = ctx.getRootBD();
  VQ_ASSERT(bd != nullptr);
  VQ_ASSERT(bd->getCompBd() != nullptr);
  VQ_ASSERT(bd->getCGModel() != nullptr);
  const VQCompBD* cbd = bd->getCompBd();
  CGModel* cgModel = bd->getCGModel();

  if (VQHOOK_PopulateCGModelEarly.value() > 0)
    bd->getZVBTypeContext()->populateCGModel(cgModel);

  populateCompiledSystems(bd, cbd);
  populateUnits(bd);
  populateDataTypes(ctx);
  populateModelSampleTimes(bd);

  CGModelMF0::CompiledModel& model = *cgModel->getCompiledModel();
  model.setOrigName(vq::toUtf16(bd->getName()));
  model.setPreserveExternInFcnDecls(bd->getPreserveExternInFcnDecls());
  recordContextAddress(model, bd->getZVBContext());

  createExternalIO(bd, cbd);
  // Mangled block names say nothing about the subsystems they stand for.
  if (!bd->getZVBInfo()->useAcceleratorIds)
    populateSubsystems(cbd->getCompRoot(), bd);

  model.setIsExportFcnDiagram(cbd->getCompIsExportFcnDiagram());
  model.setModelRefGenScalableCode(generatesScalableCode(bd));
  model.setBlockDiagramType(blockDiagramType(bd));
  populateSampleTimeInfo(bd);
  model.setConcurrentTasks(bd->getConcurrentTasks());
  populateGraphicalSystems(bd);
}

} // namespace VQCG
