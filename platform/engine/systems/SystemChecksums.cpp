// The structural checksums by which equal systems are found.

#include "clients/services/MessageServices.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CanonicalIO.h"
#include "engine/systems/ForEach.h"
#include "engine/systems/SystemContents.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>

namespace {

/// The message services that the model's blocks provide, by the system that holds the provider.
using MessageServicesBySystem = std::map<const VqCallGraphNode*, std::vector<const vqmsg::CompMsgService*>>;

/// A call of the service may reach a function that instances of a system share. A listener is told through the
/// service's own function, and a service that hands its work to one provided in the model's own system is served by a
/// function of that system, which nothing shares.
bool mayReachSharedFunction(vqmsg::CompMsgService& service) {
  if (service.kind == vqmsg::ServiceKind::NotifyAvail)
    return false;
  const vq::CompService* target = service.getTargetService();
  return target == &service || !target->provider ||
         gcg_BlockParentNode(target->provider->block)->getSubsystemBlock() != nullptr;
}

MessageServicesBySystem messageServicesBySystem() {
  MessageServicesBySystem bySystem;
  for (const auto& service : vq::VqServiceMgr::get().services())
    if (auto* message = dynamic_cast<vqmsg::CompMsgService*>(service.get());
        message && message->isEnabled && message->provider && mayReachSharedFunction(*message))
      bySystem[gcg_BlockParentNode(message->provider->block)].push_back(message);
  return bySystem;
}

/// The function that serves `user` may take the queues of `storage` from its caller: the nearest system around the user
/// that asks for a reusable function does not hold the storage. Code forms are chosen after the checksums, so a
/// subsystem's option stands for its form.
bool mayTakeQueuesFromCaller(const VQBlock* user, const VQBlock* storage) {
  for (const VqCallGraphNode* node = gcg_BlockParentNode(user); !node->isRootNode() && !node->isModelRefNode();
       node = node->getParent())
    if (node->getSubsystemBlock()->getUserZVBSystemCodeOpt() == USER_ZVBSYSCODE_REUSED_FCN)
      return !gcg_BlockParentNode(storage)->isChildOfNode(node);
  return false;
}

/// The function of the service takes the queues of `storage` from its callers, as it does where a block at the far end
/// of its port lies in a reusable function that does not hold the storage.
bool takesQueuesFromCaller(const vqmsg::CompMsgService& service, const VQBlock* storage) {
  const auto reusesStorage = [storage](const auto& end) { return mayTakeQueuesFromCaller(end.getBlock(), storage); };
  const vq::ServicePortKey& key = *service.provider;
  return key.side == vq::PortSide::Output ? std::ranges::any_of(vqeGetActDsts(key.block, key.index), reusesStorage)
                                          : std::ranges::any_of(vqeGetActSrcs(key.block, key.index), reusesStorage);
}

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
  SystemHasher(const bdCompInfo& system, const std::function<std::string(const vqPort*)>& describePort,
               const MessageServicesBySystem& messageServices)
      : system_(system), node_(*system.getChildCallGraph()), describePort_(describePort),
        messageServices_(messageServices) {}

  vqChecksumInfoValue run() {
    sum_.marker = system_.isUnique() || node_.getCannotBeReused();
    if (const SubsystemBlock* subsystem = system_.getSubsystemBlock())
      addOwner(*subsystem);
    for (const VQBlock* block : system_.getBlocks())
      addBlock(*block);
    if (const compCanonicalIO* io = system_.getCanonicalIO())
      addArguments(*io);
    if (const auto services = messageServices_.find(&node_);
        system_.getSubsystemBlock() && services != messageServices_.end())
      addMessageServices(services->second);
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

  /// Instances share the functions that serve the messages of their blocks, so each service enters by the places of
  /// its ends and queues, whatever its position among the model's services. A later instance serves a block outside
  /// that asks for it directly through the function of the first instance's port block; a system whose port block
  /// offers no such function has no instances.
  void addMessageServices(std::span<const vqmsg::CompMsgService* const> services) {
    std::vector<std::string> descriptions;
    for (const vqmsg::CompMsgService* service : services) {
      descriptions.push_back(describeService(*service));
      if (!isInside(service->requester) && !isServedThroughPortBlock(*service))
        sum_.marker = true;
    }
    std::ranges::sort(descriptions);
    for (const std::string& description : descriptions)
      sum_.addDelimited(description);
  }

  std::string describeService(const vqmsg::CompMsgService& service) const {
    std::string text = fmt::format("{} at {} for {}", service.name, placeOf(*service.provider),
                                   isInside(service.requester) ? placeOf(*service.requester) : "outside");
    for (const VQBlock* storage : service.storageBlocks)
      text += isInside(storage) ? fmt::format(", queues at {}", placeOf(*storage)) : ", queues outside";
    return text;
  }

  /// The block of the system's port through which the provider's messages pass asks for a service of the same kind,
  /// whose function takes queues outside the system from its callers, so that several instances can share it.
  bool isServedThroughPortBlock(const vqmsg::CompMsgService& service) const {
    const vq::ServicePortKey& provider = *service.provider;
    const bool isAtInput = provider.side == vq::PortSide::Input;
    const VQBlock* portBlock =
        isAtInput ? firstBlockOfType(vqeGetBoundedSrcs(provider.block, provider.index), VQ_INPORT_BLOCK)
                  : firstBlockOfType(vqeGetBoundedDsts(provider.block, provider.index), VQ_OUTPORT_BLOCK);
    if (!portBlock)
      return false;
    const vq::ServicePortKey requester{const_cast<VQBlock*>(portBlock),
                                       isAtInput ? vq::PortSide::Output : vq::PortSide::Input, 0};
    const auto* like = dynamic_cast<const vqmsg::CompMsgService*>(
        vq::VqServiceMgr::get().GetCompRequestingService(requester, service.name));
    return like && std::ranges::any_of(like->storageBlocks, [&](const VQBlock* storage) {
             return !isInside(storage) && takesQueuesFromCaller(*like, storage);
           });
  }

  template <class Regions>
  static const VQBlock* firstBlockOfType(const Regions& regions, InternalBlockTypeEnum type) {
    const auto found =
        std::ranges::find_if(regions, [type](const auto& region) { return region.getBlock()->getBlockType() == type; });
    return found == regions.end() ? nullptr : found->getBlock();
  }

  bool isInside(const VQBlock* block) const { return gcg_BlockParentNode(block)->isChildOfNode(&node_); }
  bool isInside(const std::optional<vq::ServicePortKey>& key) const { return key && isInside(key->block); }

  std::string placeOf(const VQBlock& block) const {
    const VqCallGraphNode* holder = gcg_BlockParentNode(&block);
    return fmt::format("{}:{}", node_.getId() - holder->getId(), holder->getCompInfo()->positionOf(&block));
  }
  std::string placeOf(const vq::ServicePortKey& key) const {
    return fmt::format("{}/{}{}", placeOf(*key.block), key.side == vq::PortSide::Input ? "in" : "out", key.index);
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
  const MessageServicesBySystem& messageServices_;
  vqChecksumInfoRec sum_;
};

} // namespace

void computeSystemChecksums(const VQCompBD* cbd, const std::function<std::string(const vqPort*)>& describePort) {
  const MessageServicesBySystem messageServices = messageServicesBySystem();
  for (bdCompInfo* system : vqCGSysList(cbd))
    system->setChecksum(SystemHasher(*system, describePort, messageServices).run());
}
