#include "engine/connectivity/Execution.h"

#include "engine/blocks/SubsystemBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/vqParam.h"
#include "engine/rates/RateUtils.h"
#include "engine/systems/CallGraph.h"
#include "engine/types/DataTypeTable.h"

namespace {

void addTasksOfRate(const Rate* rate, std::set<int>& tasks) {
  for (const Rate* member : rate->elements())
    addTasksOfRate(member, tasks);
  if (rate->elements().empty() && rate->kind() != RateKind::Inherited)
    tasks.insert(rate->tid());
}

} // namespace

std::vector<int> VqExecGraph::getBlockTasks(const vqPort* port) {
  const BlockCompSamplingInfo& rates = port->getBlock()->samplingInfo;
  std::set<int> tasks;
  addTasksOfRate(port->isInput() ? rates.getInputPortRate(port->getIndex()) : rates.getOutputPortRate(port->getIndex()),
                 tasks);
  return {tasks.begin(), tasks.end()};
}

bool VqMemLayoutBlkMgr::cToMemLayoutBlk(const VQBlock* block, int outputPort) {
  return getPortRegionThruMemLayoutBlks(block, outputPort).getBlock() != block;
}

bool PreCompIsBlkIOUpdatedInAnotherExecContext(const VqeActSrc& source, const VQBlock* destination) {
  for (const SubsystemBlock* around = source.getBlock()->getParent(); around; around = around->getParent())
    if (around->IsCondExecSubsystem())
      return !vquBlockIsInsideSubsystem(destination, around);
  return false;
}

const void* getSimBlockOutput(const VqeActSrc& source) {
  const VQBlock* block = source.getBlock();
  const vqParam* value = block->getBlockType() == VQ_CONSTANT_BLOCK ? block->getCompRTP(0) : nullptr;
  if (!value || gsp_isTunable(value) || value->getMapsToInterfacedVars() || source.hasBusSelection())
    return nullptr;

  const DataTypeTable* table = block->getGrBlockDiagram()->getDataTypeTable();
  const bool isOutputAsItStands = DtCheckDataTypeMatch(table, gsp_dataTypeId(value), source.getDataTypeId()) &&
                                  gsp_width(value) == source.getSourceWidth() &&
                                  gsp_complexSignal(value) == source.isComplexSignal();
  if (!isOutputAsItStands)
    return nullptr;
  const std::int64_t elementSize = DtGetDataTypeSize(table, gsp_dataTypeId(value)) * (source.isComplexSignal() ? 2 : 1);
  return value->getPrmDataAttribs()->value.bytes.data() + source.getStartEl() * elementSize;
}
