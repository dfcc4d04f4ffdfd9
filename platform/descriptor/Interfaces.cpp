#include "descriptor/Interfaces.h"

#include "descriptor/AttributeSink.h"
#include "descriptor/CoderTypes.h"
#include "descriptor/Regions.h"

namespace ZVB_CORE {
namespace {

std::string_view timingModeName(TimingInterface::TimingMode mode) {
  constexpr std::array names{
      "Periodic",      "Union",    "Asynchronous", "Initialize", "Reset",    "ResetWithInitialize",
      "ExplicitEvent", "Variable", "Terminate",    "Inherited",  "Constant", "OneShot"};
  return names.at(static_cast<std::size_t>(mode));
}

} // namespace

SavedValue toSavedRecord(const Range& range) {
  return AttributeSink()("min", range.minimum)("max", range.maximum).take();
}

std::string TimingInterface::getLabel() const {
  return getTaskIdentifier() < 0 ? std::string(timingModeName(getTimingMode())) : std::to_string(getTaskIdentifier());
}

void TimingInterface::describe(AttributeSink& sink) const {
  sink("mode", timingModeName(getTimingMode()));
  sink("taskIdentifier", getTaskIdentifier());
  // The timings that stand for no rate of the model have nothing more to say.
  if (getTaskIdentifier() < 0)
    return;
  sink("name", getName());
  sink("period", getPeriod());
  sink("offset", getOffset());
  if (getPriority() != kNoPriority)
    sink("priority", getPriority());
  sink("explicitTask", getIsExplicitTask());
  if (getTaskNumber() != kNoTask)
    sink("taskNumber", getTaskNumber());
  sink("unionElements", getUnionElements());
}

void VariantInfo::describe(AttributeSink& sink) const {
  sink("condition", getCondition());
  sink("codeCondition", getCodeCondition());
  sink("active", getIsActive());
  sink("startupCondition", getStartupCondition());
  sink("postBuildCondition", getPostBuildCondition());
  sink("uniqueId", getUniqueId());
}

std::string DataInterface::getLabel() const {
  return getGraphicalName();
}

void DataInterface::describe(AttributeSink& sink) const {
  sink("graphicalName", getGraphicalName());
  sink("qid", getQID());
  sink("type", getType());
  sink("timing", getTiming());
  sink("variantInfo", getVariantInfo());
  sink("unit", getUnit());
  sink("range", getRange());
  sink("initCondition", getInitCondition());
  sink("implementation", getImplementation());
}

void ReadWriteDataInterface::describe(AttributeSink& sink) const {
  DataInterface::describe(sink);
  sink("dataStoreKind", getDataStoreKind());
  sink("sharingInfo", getSharingInfo());
  sink("readers", getReaders());
  sink("writers", getWriters());
}

MessageDataInterface::MessageDataInterface() {
  setCorrespondingConstructorArgIdx(-1);
  setCorrespondingDWorkIndex(-1);
}

void MessageDataInterface::describe(AttributeSink& sink) const {
  DataInterface::describe(sink);
  sink("queueCapacity", getQueueCapacity());
  sink("constructorArgIndex", getCorrespondingConstructorArgIdx());
  sink("dworkIndex", getCorrespondingDWorkIndex());
}

SavedValue toSavedRecord(const FixAxisMetadata& axis) {
  AttributeSink sink;
  sink("firstPoint", axis.firstPoint);
  sink("spacing", axis.spacing);
  sink("numPoints", axis.numPoints);
  sink("powerOfTwo", axis.isPowerOfTwo);
  sink("explicitValues", axis.explicitValues);
  sink("type", axis.type);
  return sink.take();
}

void BreakpointDataInterface::describe(AttributeSink& sink) const {
  DataInterface::describe(sink);
  sink("description", getDescription());
  sink("supportTunableSize", getSupportTunableSize());
  sink("inputPort", getIsInputPort());
  sink("fixAxisMetadata", getFixAxisMetadata());
  sink("operatingPoint", getOperatingPoint());
}

void LookupTableDataInterface::describe(AttributeSink& sink) const {
  DataInterface::describe(sink);
  sink("description", getDescription());
  sink("breakpointSpecification", getBreakpointSpecification());
  sink("supportTunableSize", getSupportTunableSize());
  sink("inputPort", getIsInputPort());
  sink("structOrder", getStructOrder());
  sink("lookupKind", getLookupKind());
  sink("breakpoints", getBreakpoints());
  sink("output", getOutput());
}

FunctionInterface::FunctionInterface(coder::types::FunctionPrototypePtr prototype, TimingInterfacePtr timing) {
  setPrototype(std::move(prototype));
  setTiming(std::move(timing));
}

std::string FunctionInterface::getLabel() const {
  return getPrototype()->getName();
}

void FunctionInterface::describe(AttributeSink& sink) const {
  sink("prototype", getPrototype());
  sink("timing", getTiming());
  sink("variantInfo", getVariantInfo());
  sink("owner", getOwner());
  sink("modelInitialize", getIsModelInitialize());
  sink("actualArgs", getActualArgs());
  sink("actualReturn", getActualReturn());
  sink("directReads", getDirectReads());
  sink("directWrites", getDirectWrites());
}

void AutosarClientCall::describe(AttributeSink& sink) const {
  sink("qid", getQID());
  sink("portName", getPortName());
  sink("interfacePath", getInterfacePath());
  FunctionInterface::describe(sink);
}

} // namespace ZVB_CORE
