// Reads the model's rates and tasks, and the rates of its blocks.

#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/rates/CompileService.h"
#include "load/LoadSteps.h"

#include <algorithm>
#include <cmath>

namespace host {
namespace {

using vqengcls::sto::CompileService;
using vqexec::sto::reg::Registry;
using vqexec::sto::task::Task;

/// An element of `rates`.
struct RateDescription {
  /// By default periodic, or continuous for a period of 0.
  std::optional<RateKind> kind;
  std::optional<double> period;
  double offset = 0;
  std::optional<int> priority;
  /// The name of the explicit task that runs the rate, and of its function.
  std::string task;
  std::u16string function;
  /// The name of a model-wide event.
  std::string event;
  std::string clock;
  std::string partition;
  bool external = false;
  bool service = false;
  bool quandrel = false;
  VQ_KEYS(kind, period, offset, priority, task, function, event, clock, partition, external, service, quandrel)
};

class RateLoader {
public:
  RateLoader(Reader& reader, CompileService& service) : reader_(reader), service_(service) {}

  void add(const Node& node) {
    RateDescription given;
    readFacts(reader_, node, {"members"}, given);

    Rate::Spec spec{.kind = given.kind.value_or(given.period == 0.0 ? RateKind::Continuous : RateKind::Periodic),
                    .offset = given.offset,
                    .priority = given.priority,
                    .identifier = given.event,
                    .clockIdentifier = given.clock,
                    .partitionName = given.partition,
                    .isService = given.service,
                    .isQuandrel = given.quandrel};
    spec.period = given.period.value_or(defaultPeriod(spec.kind));
    if (given.external)
      spec.scheduledBy = vqexec::sto::clock::EventType::EXTERNAL_RUNTIME_EVENT;
    for (const Node& member : node.elementsOf("members"))
      spec.elements.push_back(rates()[member.asIndex(rates().size())]);
    check(node, spec);

    spec.task = findTask(given, spec);
    service_.registry().addRate(std::move(spec));
  }

  void addDefault() {
    Rate::Spec spec{.period = 1};
    spec.task = findTask({}, spec);
    service_.registry().addRate(std::move(spec));
  }

private:
  const vqRootGraphTsTable& rates() const { return service_.rootTsTable(); }

  static double defaultPeriod(RateKind kind) {
    if (kind == RateKind::Periodic)
      return 1;
    return kind == RateKind::Continuous || kind == RateKind::FixedInMinorStep ? 0 : -1;
  }

  void check(const Node& node, const Rate::Spec& spec) {
    const int number = static_cast<int>(spec.kind);
    const bool isListable = (number >= 0 && spec.kind <= RateKind::Async && spec.kind != RateKind::Inherited) ||
                            spec.kind == RateKind::Union || Rate(spec).isModelWideEvent();
    if (!isListable)
      node.fail("a rate of this kind cannot be listed");
    if ((spec.kind == RateKind::Union) != (spec.elements.size() > 1))
      node.fail("a union has two or more `members`, and no other rate has any");
    if (spec.kind != RateKind::Periodic)
      return;

    if (!std::isfinite(spec.period) || spec.period <= 0 || !(spec.offset >= 0 && spec.offset < spec.period))
      node.fail("a periodic rate needs a positive period, and an offset from 0 up to below it");
    if (spec.period < slowestPeriod_)
      node.fail("the rates must be listed fastest first");
    slowestPeriod_ = spec.period;
  }

  Task* findTask(const RateDescription& given, const Rate::Spec& spec) {
    Registry& registry = service_.registry();
    if (spec.kind == RateKind::Union)
      return nullptr;

    if (!given.task.empty() || spec.kind == RateKind::Async || Rate(spec).isModelWideEvent()) {
      Task* task = given.task.empty() ? nullptr : explicitTasks_[given.task];
      if (!task)
        task = explicitTasks_[given.task] = &registry.addTask(given.task, /*isExplicit=*/true);
      if (!given.function.empty())
        task->setFunctionName(given.function);
      return task;
    }

    const bool joinsContinuousRate = rates().size() == 1 && rates()[0]->kind() == RateKind::Continuous &&
                                     spec.kind == RateKind::Periodic && spec.offset == 0 && !service_.isVariableStep();
    if (!lastImplicitTask_ || !(service_.isSingleTaskingSolver() || joinsContinuousRate))
      lastImplicitTask_ = &registry.addTask("", /*isExplicit=*/false);
    return lastImplicitTask_;
  }

  Reader& reader_;
  CompileService& service_;
  std::map<std::string, Task*> explicitTasks_;
  Task* lastImplicitTask_ = nullptr;
  double slowestPeriod_ = 0;
};

bool isConstant(const Node& node) {
  return node.isString() && node.asString() == "constant";
}

/// The rate of a block that runs at all of `rates`. The constant rate stays a member, as the engine keeps it for a
/// block that also runs at constant rate.
const Rate* combineKeepingConstant(Registry& registry, const RateTable& rates) {
  if (!rates.hasConstant())
    return registry.combine(rates);
  std::vector<const Rate*> withConstant(rates.begin(), rates.end());
  withConstant.push_back(ConstantRate::getInstance());
  return registry.composite(std::move(withConstant));
}

/// An index into `rates`, "constant", {"triggeredBy": rate}, or a list of indices and "constant": the rates of a block
/// that runs at several. A list that names "constant" keeps it as a member, as the engine does for a block that also
/// runs at constant rate, so `["constant"]` is a composite of that one member.
const Rate* readRate(Registry& registry, const Node& node) {
  if (isConstant(node))
    return ConstantRate::getInstance();

  if (node.isObject()) {
    if (node.members().size() != 1)
      node.fail("expected the one key `triggeredBy`");
    return registry.referenceTo(registry.table()[node.at("triggeredBy").asIndex(registry.table().size())]);
  }

  RateTable members;
  for (const Node& member : node.isArray() ? node.elements() : std::vector{node})
    members.insert(isConstant(member) ? ConstantRate::getInstance()
                                      : registry.table()[member.asIndex(registry.table().size())]);
  if (members.empty() && !members.hasConstant())
    node.fail("the list cannot be empty");
  return combineKeepingConstant(registry, members);
}

/// The rates that a block whose ports carry the rates also lists as its own: each is one at which a port runs.
void readIndexedRates(Registry& registry, const Node& node, const RateTable& portRates, BlockCompSamplingInfo& info) {
  for (const Node& index : node.elements()) {
    const Rate* rate = registry.table()[index.asIndex(registry.table().size())];
    if (std::ranges::find(portRates, rate) == portRates.end())
      index.fail("expected a rate at which a port of the block runs");
    for (int other = 0; other < info.getNumIndexedRates(); ++other)
      if (info.getIndexedRate(other) == rate)
        index.fail("the rate is listed already");
    info.addIndexedRate(rate);
  }
}

/// {"inputs": [rate, …], "outputs": [rate, …], "indexed": [index, …], "promotedTo": index}
void readPortRates(Registry& registry, const Node& node, VQBlock& block) {
  for (const Node& member : node.members())
    if (member.key() != "inputs" && member.key() != "outputs" && member.key() != "indexed" &&
        member.key() != "promotedTo")
      member.fail("unknown key");
  if (node.elementsOf("inputs").size() > block.inputPorts().size() ||
      node.elementsOf("outputs").size() > block.outputPorts().size())
    node.fail("there are more rates than ports");

  BlockCompSamplingInfo& info = block.samplingInfo;
  if (const std::optional<Node> task = node.find("promotedTo"))
    info.setPromotedTid(task->asIndex(registry.table().size()));
  if (!node.find("inputs") && !node.find("outputs")) {
    if (const std::optional<Node> indexed = node.find("indexed"))
      indexed->fail("only a block whose ports carry the rates lists rates of its own beside them");
    return;
  }

  RateTable all;
  bool keepsConstant = false;
  const auto rateOf = [&](const std::vector<Node>& given, const vqPort* port) {
    const Rate* rate =
        port->getIndex() < vq::count(given) ? readRate(registry, given[port->getIndex()]) : info.getBlockRate();
    all.insert(rate);
    keepsConstant |= rate->isComposite();
    return rate;
  };
  for (const std::vector<Node> given = node.elementsOf("inputs"); const vqPort* input : block.inputPorts())
    info.setInputPortRate(input->getIndex(), rateOf(given, input));
  for (const std::vector<Node> given = node.elementsOf("outputs"); const vqPort* output : block.outputPorts())
    info.setOutputPortRate(output->getIndex(), rateOf(given, output));
  // The block runs at all of its ports' rates, so ports that all run at constant rate make a constant block, unless
  // a port's list keeps the constant rate as a member.
  if (const std::optional<Node> indexed = node.find("indexed"))
    readIndexedRates(registry, *indexed, all, info);
  if (!all.empty() || keepsConstant)
    info.setBlockRate(combineKeepingConstant(registry, all));
  else if (all.hasConstant())
    info.setBlockRate(ConstantRate::getInstance());
}

} // namespace

void loadRates(Reader& reader, const Node& model) {
  CompileService& service = reader.model().getCompBd()->stoService();
  CompileService::Solver solver;
  readIfPresent(reader, model, "tasking", solver);
  service.setSolver(solver);

  RateLoader loader(reader, service);
  for (const Node& node : model.elementsOf("rates"))
    loader.add(node);
  if (service.rootTsTable().empty())
    loader.addDefault();
}

void loadBlockRates(Reader& reader, const Node* description, VQBlock& block) {
  Registry& registry = reader.model().getCompBd()->stoService().registry();
  const Rate* rate = block.getParent() ? block.getParent()->getBlockRate() : registry.table()[0];
  if (block.getBlockType() == VQ_GROUND_BLOCK)
    rate = ConstantRate::getInstance();
  if (const std::optional<Node> node = description ? description->find("rate") : std::nullopt)
    rate = readRate(registry, *node);
  block.samplingInfo.setBlockRate(rate);

  if (const std::optional<Node> node = description ? description->find("rates") : std::nullopt) {
    // The engine gives a subsystem that keeps its graphical interface a rate of its own, never one per port.
    if (const SubsystemBlock* subsystem = block.asSubsystem(); subsystem && subsystem->getMatchGrInterface())
      node->fail("a subsystem that matches its graphical interface has no rates by port");
    readPortRates(registry, *node, block);
  }
}

} // namespace host
