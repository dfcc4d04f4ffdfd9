#include "vqcg_impl/zvbcg/ZVBCGPartitionUtils.h"

#include "clients/mappings/VqDeploymentDiagramClient.h"
#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/rates/RateUtils.h"

namespace ZVBCG {
namespace {

VqDeploymentDiagramClient& deployment() {
  return *VqDeploymentDiagramClient::getInstance();
}

const Rate* firstContinuousPortRate(const VQBlock* block) {
  for (int i = 0; i < block->getGrNumInputPorts(); ++i)
    if (const Rate* rate = block->samplingInfo.getInputPortRate(i); rate->kind() == RateKind::Continuous)
      return rate;
  for (int i = 0; i < block->getGrNumOutputPorts(); ++i)
    if (const Rate* rate = block->samplingInfo.getOutputPortRate(i); rate->kind() == RateKind::Continuous)
      return rate;
  return nullptr;
}

const Rate* underlyingRate(const Rate* rate) {
  if (rate->kind() == RateKind::Reference)
    return vqexec::sto::util::getReferenceRate(rate);
  return rate->isComposite() ? rate->getElement(0) : rate;
}

/// The rate that ties a block to one partition; null for a block that is processed in all of them.
const Rate* partitionRateOf(const VQBlock* block) {
  if (!block->asSubsystem() && block->getCompNumContStates() == 0)
    return nullptr;
  const BlockCompSamplingInfo& rates = block->samplingInfo;
  if (!rates.hasPortBasedRates())
    return underlyingRate(rates.getBlockRate());
  if (const Rate* rate = firstContinuousPortRate(block))
    return rate;
  return rates.getNumIndexedRates() == 0 ? nullptr : underlyingRate(rates.getIndexedRate(0));
}

} // namespace

bool ZVBCGPartitionUtils::isPartitionDiagram() const {
  return cbd_->getRootBD()->getConcurrentTasks() && cbd_->getRootBD()->isDeploymentDiagram();
}

bool ZVBCGPartitionUtils::isCompileForZVBTarget() const {
  return isPartitionDiagram() && cbd_->isCompiledForCodeGen() && !cbd_->compileSupportsAcceleration() &&
         !cbd_->getRootBD()->getRapidAcceleratorIsActive() && !cbd_->getIsHrun();
}

bool ZVBCGPartitionUtils::needSubsystemInsertion() const {
  return isPartitionDiagram() && !isCompileForZVBTarget() &&
         (VQFEAT_MultiSolver.value() != 0 || VQFEAT_SkipContentCheckInTaskDiagram.value() != 0);
}

std::vector<int> ZVBCGPartitionUtils::getPartitionsInDiagram() const {
  return isPartitionDiagram() ? deployment().getPartitionsInDiagram() : std::vector<int>();
}

std::vector<int> ZVBCGPartitionUtils::getPartitionsInTID(int taskId) const {
  return isPartitionDiagram() ? deployment().getPartitionsInTID(taskId) : std::vector<int>();
}

int ZVBCGPartitionUtils::getNumPartitionsInTID(int taskId) const {
  return vq::count(getPartitionsInTID(taskId));
}

int ZVBCGPartitionUtils::getNumPartitionsInSubsystem(const VQBlock* subsystem) const {
  const SubsystemBlock* inner = subsystem ? subsystem->asSubsystem() : nullptr;
  return inner && inner->getSubsystemType() != SubsystemType::Root ? 0 : deployment().getNumPartitions();
}

std::string ZVBCGPartitionUtils::getPartitionFcnName(int partitionId) const {
  return isCompileForZVBTarget() ? deployment().getPartitionFcnName(partitionId) : std::string();
}

int ZVBCGPartitionUtils::getNumContStatesInPartition(int partitionId) const {
  return isPartitionDiagram() ? deployment().getNumContStatesInPartition(partitionId) : 0;
}

int ZVBCGPartitionUtils::getSyntPartitionIDForContRate() const {
  return isPartitionDiagram() ? deployment().getSyntPartitionIDForContRate() : -1;
}

int ZVBCGPartitionUtils::getPartitionIDOfBlock(const VQBlock* block, int rateIndex) const {
  return isPartitionDiagram() ? deployment().getPartitionIDOfBlock(block, rateIndex) : -1;
}

void ZVBCGPartitionUtils::setPartitionIDForBlock(const VQBlock* block, int rateIndex, int partitionId) const {
  if (isPartitionDiagram())
    deployment().setPartitionIDForBlock(block, rateIndex, partitionId);
}

bool ZVBCGPartitionUtils::isProcessingPID(const VQBlock* block, int partitionId) const {
  const Rate* rate = partitionId < 0 ? nullptr : partitionRateOf(block);
  return !rate || getPartitionIDOfBlock(block, rate->tid()) == partitionId;
}

} // namespace ZVBCG
