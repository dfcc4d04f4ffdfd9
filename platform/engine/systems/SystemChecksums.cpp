// The structural checksums by which equal systems are found.

#include "engine/blocks/SubsystemBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CanonicalIO.h"
#include "engine/systems/ForEach.h"
#include "engine/systems/SystemContents.h"

namespace {

/// Data of such a class has one name in the whole program, so two instances cannot each have their own.
bool hasGlobalName(ssZVBStorageType storage) {
  return storage != ssZVBStorageType::Auto && storage != ssZVBStorageType::ModelDefault;
}

/// The choice of code forms can overrule such a subsystem's option, and that must not leave it with instances.
bool mayNeedFunctionOfItsOwn(const SubsystemBlock& subsystem) {
  const bool asksForReuse = subsystem.getUserZVBSystemCodeOpt() == USER_ZVBSYSCODE_REUSED_FCN;
  return isSimulationThroughJIT(&subsystem) || subsystem.IsMultiThreadedDataflow() ||
         subsystem.isHiddenVequorFunctionBlockForReset() ||
         VQImplicitIterSSUtil::IsCompiledReadyForParallelExecInRapidAccel(&subsystem) ||
         (asksForReuse ? subsystem.hasInlineVariantMark() : subsystem.IsForceNonInline());
}

class SystemHasher {
public:
  SystemHasher(const bdCompInfo& system, const std::function<std::string(const vqPort*)>& describePort)
      : system_(system), node_(*system.getChildCallGraph()), describePort_(describePort) {}

  vqChecksumInfoValue run() {
    sum_.marker = system_.isUnique() || node_.getCannotBeReused();
    if (const SubsystemBlock* subsystem = system_.getSubsystemBlock())
      addOwner(*subsystem);
    for (const VQBlock* block : system_.getBlocks())
      addBlock(*block);
    if (const compCanonicalIO* io = system_.getCanonicalIO())
      addArguments(*io);
    return sum_.getValueAndReset();
  }

private:
  void addOwner(const SubsystemBlock& subsystem) {
    sum_.marker |= mayNeedFunctionOfItsOwn(subsystem);
    sum_.add(subsystem.getSubsystemType());
    sum_.add(subsystem.getUserZVBSystemCodeOpt());
    sum_.add(subsystem.getFactsChecksum());
    sum_.add(subsystem.getCalledMultipleTimes());
    sum_.add(subsystem.hasInlineVariantMark());
    sum_.add(node_.getOutputUpdateCombined());
    sum_.add(node_.getPassScalarInputsByReference());
    sum_.add(subsystem.getGrNumInputPorts());
    addDWorks(subsystem);
    if (subsystem.forEach && !subsystem.forEach->reusesLoopBound)
      sum_.add(subsystem.forEach->iterations);
    if (subsystem.getSubsystemType() != SubsystemType::FunctionCall)
      for (int input = subsystem.getGrNumDataInputPorts(); input < subsystem.getGrNumInputPorts(); ++input)
        addInput(*subsystem.getInputPort(input));
    for (const VQBlock* outport : system_.getGraph()->outportBlocks())
      addInput(*outport->getInputPort(0));
  }

  void addBlock(const VQBlock& block) {
    sum_.addDelimited(block.getBlockTypeName());
    for (const int tid : getBlockTasks(&block))
      sum_.add(tid);
    addParametersToChecksum(block, sum_);
    if (const SubsystemBlock* subsystem = block.asSubsystem())
      return addChild(*subsystem->GetSubsystemCompInfo());

    sum_.add(block.getFactsChecksum());
    addDWorks(block);
    sum_.add(block.getGrNumInputPorts());
    for (const vqPort* input : block.inputPorts()) {
      addInput(*input);
      sum_.add(block.getCompGlobalRateIdxForInputPort(input->getIndex()));
      sum_.addDelimited(describePort_(input));
    }
    for (const vqPort* output : block.outputPorts()) {
      sum_.marker |= hasGlobalName(output->getCompZVBStorageClass());
      addSignal(*output);
      sum_.add(block.getCompGlobalRateIdxForOutputPort(output->getIndex()));
      sum_.addDelimited(describePort_(output));
    }
  }

  void addChild(const bdCompInfo& child) {
    sum_.marker |= child.getChecksum().marker;
    sum_.add(child.getChecksum());
    if (const compCanonicalIO* io = child.getCanonicalIO())
      for (const compCanonicalIO::Input& input : io->inputs)
        addSource(input.source);

    const VQBlock* block = child.getSubsystemBlock();
    if (block->getGrTriggerPort() && !child.isUnique())
      addInput(*block->getGrTriggerPort());
    if (VQImplicitIterSSUtil::IsForEachSS(block))
      sum_.add(VQImplicitIterSSUtil::GetNumIters(block));
  }

  void addArguments(const compCanonicalIO& io) {
    for (const compCanonicalIO::Input& input : io.inputs) {
      sum_.add(input.source.getDataTypeId());
      sum_.add(input.source.getRegionLen());
    }
    for (const compCanonicalIO::Output& output : io.outputs)
      addInnerPort(*output.port);
  }

  void addDWorks(const VQBlock& block) {
    sum_.add(block.getCompNumDWork());
    for (int i = 0; i < block.getCompNumDWork(); ++i) {
      const vqDWorkRec& dwork = block.getCompDWork(i);
      sum_.marker |= hasGlobalName(dwork.storageClass);
      sum_.add(dwork.dataType.id);
      sum_.add(dwork.width);
      sum_.add(dwork.usage);
    }
  }

  void addSignal(const vqPort& port) {
    sum_.add(port.getDataType().id);
    sum_.add(port.isComplex());
    sum_.add(port.isVariableSize());
    sum_.add(port.getDims().numDims());
    for (const std::int64_t size : port.getDims().dims)
      sum_.add(size);
  }

  void addInput(const vqPort& input) {
    addSignal(input);
    const VqeActSrcs sources = vqeGetActSrcs(input.getBlock(), input.getIndex());
    sum_.add(sources.size());
    for (const VqeActSrc& source : sources)
      addSource(source);
  }

  void addSource(const VqeActSrc& source) {
    sum_.add(source.getRegionLen());
    if (gcg_OwnerNode(source.getBlock())->isChildOfNode(&node_)) {
      sum_.addDelimited("inside");
      addInnerPort(*source.getOutputPort());
    } else if (const int argument = vqcomp::findCanInput(source, &system_); argument >= 0) {
      sum_.addDelimited("argument");
      sum_.add(argument);
      sum_.add(source.getStartEl() - system_.getCanonicalIO()->inputs[argument].source.getStartEl());
      return;
    } else if (!feedsContents(source)) {
      sum_.addDelimited("passing");
      return;
    } else {
      sum_.addDelimited("global");
      sum_.add(source.getBlock()->getHandle());
      sum_.add(source.getPort());
    }
    sum_.add(source.getStartEl());
    sum_.add(source.getBusSelElIdx());
  }

  /// False for a signal that only runs from an Inport block to an Outport block.
  bool feedsContents(const VqeActSrc& source) const {
    return std::ranges::any_of(vqeGetActDsts(source.getBlock(), source.getPort()), [this](const VqeActDst& use) {
      return gcg_OwnerNode(use.getBlock())->isChildOfNode(&node_);
    });
  }

  /// By its place, which is the same in every instance.
  void addInnerPort(const vqPort& port) {
    const VqCallGraphNode* holder = gcg_OwnerNode(port.getBlock());
    sum_.add(node_.getId() - holder->getId());
    sum_.add(holder->getCompInfo()->positionOf(port.getBlock()));
    sum_.add(port.getIndex());
  }

  const bdCompInfo& system_;
  const VqCallGraphNode& node_;
  const std::function<std::string(const vqPort*)>& describePort_;
  vqChecksumInfoRec sum_;
};

} // namespace

void computeSystemChecksums(const VQCompBD* cbd, const std::function<std::string(const vqPort*)>& describePort) {
  for (bdCompInfo* system : vqCGSysList(cbd))
    system->setChecksum(SystemHasher(*system, describePort).run());
}
