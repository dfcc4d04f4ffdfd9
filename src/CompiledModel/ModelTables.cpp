// The model-wide lists of the persistent model: units, sample times, external ports and subsystems.
#include "cgmodel/CGModel.h"
#include "cgmodel/hierarchy/BlockHierarchyMap.h"
#include "engine/blocks/BlockQueries.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/rates/RateUtils.h"
#include "engine/systems/bdCompInfo.h"
#include "ir_context/ZVBContext.h"
#include "support/Assert.h"
#include "support/Strings.h"
#include "vqcg_impl/population/Population.h"
#include "vqcg_impl/records/CommonFields.h"

namespace VQCG {

namespace {

// Dereferences without a test, so the diagram must already have its model and compiled model.
CGModelMF0::CompiledModel& compiledModelOf(const VQRootBD* bd) {
  return *bd->getCGModel()->getCompiledModel();
}

// Three cases count as asynchronous: a rate of that kind, a model-wide event, and a union made up
// only of rates bound to explicit tasks.
bool isAsynchronousRate(const Rate* rate) {
  return rate->kind() == RateKind::Async || rate->isModelWideEvent() ||
         vqexec::vqstor::util::isUnionRateContainingOnlyRatesBoundToExplicitTasks(rate);
}

// The index mode matters only for a simulation target of a referenced model; for other targets the
// element keeps its initial mode. The same holds when the combined index type is neither
// zero-based nor one-based.
void setBlockIndexMode(const VQRootBD* bd, const VQBlock* portBlock, bool isInput, CGModelMF0::Block& element) {
  if (bd->getMdlRefTgtType() != MdlRefTgtType::Simulation)
    return;
  const PortIndexType type = vquComputeCombinedIndexType(portBlock, isInput);
  if (type == PortIndexType::ZeroBased)
    element.setIndexMode(CGModelMF0::BlockIndexMode::ZeroBased);
  else if (type == PortIndexType::OneBased)
    element.setIndexMode(CGModelMF0::BlockIndexMode::OneBased);
}

std::unique_ptr<CGModelMF0::Subsystem> makeSubsystemElement(const SubsystemBlock* subsystem, const VQRootBD* bd) {
  auto element = std::make_unique<CGModelMF0::Subsystem>();
  element->setName(vq::toUtf16(bd->getZVBContext()->getBlockName(subsystem)));
  const std::string name = GetNameToMangle(subsystem);
  // MangleName works on a copy, and only its answer is used: when it is true, the name stored is
  // the one from before mangling.
  if (std::string mangled = name; MangleName(CGModel::getStringMap(), mangled))
    element->setVQName(vq::toUtf16(name));
  return element;
}

// The comment name comes from the graphical block, while the displayed name is built from the
// engine block behind it.
std::unique_ptr<CGModelMF0::GraphicalBlock> makeGraphicalBlockElement(const VQRootBD* bd,
                                                                      const GraphicalBlock& handle) {
  const GraphicalBlockIF& block = *handle.getImpl();
  auto element = std::make_unique<CGModelMF0::GraphicalBlock>();
  element->setRLSCommentName(vq::toUtf16(block.getRLSCommentName()));
  element->setName(getBlockNameWithQIDTrace(bd, block.getVQBlock()));
  return element;
}

} // namespace

void populateUnits(const VQRootBD* bd) {
  auto units = std::make_unique<CGModelMF0::Units>();
  units->setIsUnitsEnabled(bd->unitsAllowed());
  const auto* table = bd->getUnitTable();
  // With units not allowed the count is 0, so the table is never read and the list stays empty.
  // Otherwise a unit's id is its position in the table.
  for (int id = 0, count = bd->unitsAllowed() ? table->getNumUnits() : 0; id < count; ++id) {
    auto& unit = units->addToUnitList(std::make_unique<CGModelMF0::Unit>());
    unit.setId(id);
    unit.setUnitExpr(vq::toUtf16(table->getUnitAsciiSymbolExpr(id)));
    unit.setASCIIEscapedUnitExpr(vq::toUtf16(table->getUserSpecifiedUnitExpr(id)));
  }
  bd->getCGModel()->setUnits(std::move(units));
}

// Appends one element for each rate, in the order of the root table. As an example, a periodic
// rate with period 0.1 and offset 0.05 keeps both values, while an aperiodic rate that no external
// event starts gets offset 0.
void populateModelSampleTimes(const VQRootBD* bd) {
  for (const Rate* rate : gbd_RootSampleTimeTable(bd)) {
    // The offset of an aperiodic rate only tells apart those that outside events start.
    const bool hasOffset = rate->kind() != RateKind::Aperiodic ||
                           rate->scheduledByEventOfType(vqexec::sto::clock::EventType::EXTERNAL_RUNTIME_EVENT);
    auto& element = compiledModelOf(bd).addToModelSampleTimes(std::make_unique<CGModelMF0::SampleTime>());
    element.setIsAsynchronous(isAsynchronousRate(rate));
    element.setPeriod(rate->period());
    element.setOffset(hasOffset ? rate->offset() : 0.0);
  }
}

void populateSampleTimeInfo(const VQRootBD* bd) {
  const auto& table = gbd_RootSampleTimeTable(bd);
  auto info = std::make_unique<CGModelMF0::SampleTimeInfo>();
  // Model-wide events count as asynchronous: 2 asynchronous rates and 1 such event are recorded as
  // 3.
  info->setNumAsynchronousSampleTimes(table.getNumAsyncTs() + table.getNumModelWideEventTs());
  info->setNumSynchronousSampleTimes(table.getNumTimedRates());
  compiledModelOf(bd).setSampleTimeInfo(std::move(info));
}

// Adds one element for each root port. Inputs and outputs are counted from different places, so
// the two loops are not alike.
void createExternalIO(const VQRootBD* aBD, const VQCompBD* aCBD) {
  VQ_ASSERT(aBD != nullptr);
  VQ_ASSERT(aCBD != nullptr);
  const CGModel* aCGModel = aBD->getCGModel();
  VQ_ASSERT(aCGModel != nullptr);

  CGModelMF0::CompiledModel& model = *aCGModel->getCompiledModel();
  const vqGraph* root = aCBD->getCompRoot();
  // The number of inputs comes from the model's own list, which must be filled beforehand. Each
  // index is also used to fetch the root inport, so the two must run in the same order.
  for (int i = 0; i < vq::count(aCGModel->getExternalInputs()); ++i) {
    setBlockIndexMode(aBD, root->getInportBlock(i), true,
                      model.addToExternalInputs(std::make_unique<CGModelMF0::ExternalInput>()));
  }
  for (const VQBlock* outport : root->outportBlocks())
    setBlockIndexMode(aBD, outport, false, model.addToExternalOutputs(std::make_unique<CGModelMF0::ExternalOutput>()));
}

// Lists all subsystems of one graph before going into any of them. If the root holds A and B, and
// A holds A1, the order is A, B, A1. A subsystem whose id is -1 is left out together with
// everything below it, because only listed ones are descended into.
void populateSubsystems(const vqGraph* graph, const VQRootBD* bd) {
  std::vector<const SubsystemBlock*> listed;
  for (const VQBlock* block : graph->graphicalBlocks()) {
    if (const SubsystemBlock* subsystem = block->asSubsystem(); subsystem && subsystem->getZVBid() != -1) {
      compiledModelOf(bd).addToSubsystems(makeSubsystemElement(subsystem, bd));
      listed.push_back(subsystem);
    }
  }
  // A second pass is needed: recursing inside the first loop would put A1 before B.
  for (const SubsystemBlock* subsystem : listed)
    populateSubsystems(subsystem->get_subsystem_graph(), bd);
}

// Reads the block hierarchy map, which must exist by now, and adds one element for each graphical
// subsystem in it.
void populateGraphicalSystems(const VQRootBD* bd) {
  for (const auto& subsystem : bd->getCGModel()->getBlockHierarchyMap()->getGraphicalSubsystems()) {
    auto element = std::make_unique<CGModelMF0::GraphicalSubSystem>();
    element->setName(vq::toUtf16(subsystem->getName()));
    // A chart is represented by its own subsystem block alone, and its inner blocks are not
    // listed. Any other subsystem lists its blocks and leaves the subsystem flag unset.
    if (subsystem->getMaskType() == "Lumetra") {
      element->setIsSubsystemBlock(true);
      element->setSubsystemBlock(makeGraphicalBlockElement(bd, *subsystem->getGraphicalSubsystemBlock()));
    } else {
      for (const auto& block : subsystem->getBlocks())
        element->addToBlocks(makeGraphicalBlockElement(bd, *block));
    }
    compiledModelOf(bd).addToGraphicalSystems(std::move(element));
  }
}

} // namespace VQCG
