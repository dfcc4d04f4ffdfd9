// The root of the code descriptor, and the interfaces of the subsystems that are generated as functions of their own.
#pragma once

#include "descriptor/Element.h"
#include "support/Ordered.h"

#include <map>
#include <optional>
#include <set>
#include <span>

class krArray;

namespace coder::descriptor {

enum class SkippedSubsystemInterfaceReason {
  None = 0,
  ModelReferenceTarget = 1,
  LVTInterface = 2,
  VMBasedExecution = 3,
  ClassicAccelerator = 4,
  RapidAccelerator = 5,
  Autosar = 6,
  AdaptiveAutosar = 7,
  VequorFunction = 9,
  Synthesized = 10,
  Inlined = 11,
  ForEach = 12,
  ContinuousTime = 13,
  ReusedInstance = 14,
  Chart = 15,
  NoFunctions = 16,
};

enum class SubsystemType {
  Atomic = 0,
  FunctionCall = 1,
  Enabled = 2,
  Triggered = 3,
  EnabledAndTriggered = 4,
  Action = 5,
  Iterator = 7,
};

} // namespace coder::descriptor

namespace ZVB_CORE {

/// The types with which the generated code declares its data.
class CodeInterface : public Element {
public:
  VQ_DESCRIPTOR_ATTRIBUTE(NumTypes, int);
  VQ_DESCRIPTOR_ATTRIBUTE(TypeVector, std::vector<coder::types::TypePtr>);

  std::string_view getKindName() const override { return "CodeInterface"; }
  void describe(AttributeSink& sink) const override;
};

/// The services that the generated code expects of its run-time environment.
class RTEInterface : public Element {
public:
  VQ_DESCRIPTOR_ATTRIBUTE(Name, std::string);
  VQ_DESCRIPTOR_ATTRIBUTE(UsesTimingService, bool);
  VQ_DESCRIPTOR_ATTRIBUTE(UsesDataSharingService, bool);

  std::string_view getKindName() const override { return "RTEInterface"; }
  void describe(AttributeSink& sink) const override;
};

/// What a model and a subsystem both have.
class SystemInterface : public Element {
public:
  VQ_DESCRIPTOR_ATTRIBUTE(Checksum, std::optional<ChecksumWords>);
  VQ_DESCRIPTOR_ATTRIBUTE(Inports, DataInterfaces);
  VQ_DESCRIPTOR_ATTRIBUTE(Outports, DataInterfaces);
  VQ_DESCRIPTOR_ATTRIBUTE(DataStores, DataInterfaces);
  VQ_DESCRIPTOR_ATTRIBUTE(InternalData, DataInterfaces);
  VQ_DESCRIPTOR_ATTRIBUTE(InitializeFcns, FunctionInterfaces);
  VQ_DESCRIPTOR_ATTRIBUTE(OutputFcns, FunctionInterfaces);
  VQ_DESCRIPTOR_ATTRIBUTE(TerminateFcns, FunctionInterfaces);

  void describe(AttributeSink& sink) const override;
};

class SubsystemInterface : public SystemInterface {
public:
  VQ_DESCRIPTOR_ATTRIBUTE(QID, std::string);
  VQ_DESCRIPTOR_ATTRIBUTE(SubsystemBlockPath, std::string);
  VQ_DESCRIPTOR_ATTRIBUTE(SubsystemType, coder::descriptor::SubsystemType);
  VQ_DESCRIPTOR_ATTRIBUTE(UsesNonFiniteUtils, bool);
  VQ_DESCRIPTOR_ATTRIBUTE(TimingInterfaces, vq::OrderedSet<TimingInterfacePtr>);
  /// The QIDs of the ports whose data a software-in-the-loop test cannot reach.
  VQ_DESCRIPTOR_ATTRIBUTE(SILUnsupportedPorts, std::set<std::string>);
  VQ_DESCRIPTOR_ATTRIBUTE(Parameters, vq::OrderedSet<DataInterfacePtr>);

  VQ_DESCRIPTOR_ATTRIBUTE(SetupRuntimeResourcesFcns, FunctionInterfaces);
  VQ_DESCRIPTOR_ATTRIBUTE(UpdateFcns, FunctionInterfaces);
  VQ_DESCRIPTOR_ATTRIBUTE(EnableFcns, FunctionInterfaces);
  VQ_DESCRIPTOR_ATTRIBUTE(DisableFcns, FunctionInterfaces);
  VQ_DESCRIPTOR_ATTRIBUTE(ResetFcns, FunctionInterfaces);
  VQ_DESCRIPTOR_ATTRIBUTE(CleanupRuntimeResourcesFcns, FunctionInterfaces);

  VQ_DESCRIPTOR_ATTRIBUTE(DWorks, DataInterfaces);
  VQ_DESCRIPTOR_ATTRIBUTE(ContinuousStates, DataInterfaces);
  VQ_DESCRIPTOR_ATTRIBUTE(ZeroCrossingEvents, DataInterfaces);
  VQ_DESCRIPTOR_ATTRIBUTE(ExternalBlockOutputs, DataInterfaces);
  VQ_DESCRIPTOR_ATTRIBUTE(ConstantBlockOutputs, DataInterfaces);
  VQ_DESCRIPTOR_ATTRIBUTE(GlobalBlockOutputs, DataInterfaces);
  VQ_DESCRIPTOR_ATTRIBUTE(NonSampledZeroCrossings, DataInterfaces);

  using TypeSet = vq::OrderedSet<coder::types::TypePtr>;
  /// Gives the interface the types that `types` holds now. The set is shared, not copied, and may go on growing.
  void setSubsystemTypes(std::shared_ptr<const TypeSet> types);
  std::span<const coder::types::TypePtr> getSubsystemTypes() const;

  std::string_view getKindName() const override { return "SubsystemInterface"; }
  std::string getLabel() const override { return getQID(); }
  void describe(AttributeSink& sink) const override;

private:
  std::shared_ptr<const TypeSet> types_;
  std::size_t numTypes_ = 0;
};

/// A place in a subsystem interface to which data is copied when the subsystem's code runs through that interface.
struct DataInterfaceToCopyDstInfo {
  enum class Kind { Inport = 0, Outport = 1, FunctionArgument = 2 };

  std::string subsystemQID;
  Kind kind = Kind::Inport;
  /// The port or argument, from 1.
  int index = 0;
  bool isCollectionElement = false;
  /// From 1; -1 outside a collection.
  int elementIndex = -1;
  std::string functionName;
};

using DataCopyMap = vq::OrderedMap<std::string, std::vector<DataInterfaceToCopyDstInfo>>;
using ParameterCopyMap = vq::OrderedMap<DataInterfacePtr, std::vector<DataInterfaceToCopyDstInfo>>;
/// By runnable, then by inter-runnable variable, the condition under which the runnable accesses it.
using IRVRunnableInfo = std::map<std::string, std::map<std::string, VariantInfoPtr>>;

/// Lists keep a null slot for an entry that could not be built.
class ComponentInterface : public SystemInterface {
public:
  struct SkippedSubsystem {
    std::string path;
    coder::descriptor::SkippedSubsystemInterfaceReason reason;
  };

  VQ_DESCRIPTOR_ATTRIBUTE(Name, std::string);
  VQ_DESCRIPTOR_ATTRIBUTE(GraphicalPath, std::string);
  /// Both without extension.
  VQ_DESCRIPTOR_ATTRIBUTE(HeaderFile, std::string);
  VQ_DESCRIPTOR_ATTRIBUTE(SourceFile, std::string);
  VQ_DESCRIPTOR_ATTRIBUTE(TimingProps, std::vector<TimingInterfacePtr>);

  /// Can exceed the length of the type vector, which leaves out the simulation structure.
  VQ_DESCRIPTOR_ATTRIBUTE(NumTypes, int);
  VQ_DESCRIPTOR_ATTRIBUTE(TypeVector, std::vector<coder::types::TypePtr>);
  /// For each type of the vector, its index in the build's type context.
  VQ_DESCRIPTOR_ATTRIBUTE(TypeIds, std::vector<int>);
  VQ_DESCRIPTOR_ATTRIBUTE(CodeInterface, std::shared_ptr<CodeInterface>);

  VQ_DESCRIPTOR_ATTRIBUTE(Parameters, DataInterfaces);
  VQ_DESCRIPTOR_ATTRIBUTE(InterRateData, DataInterfaces);
  /// The model object of C++ class code.
  VQ_DESCRIPTOR_ATTRIBUTE(ModelData, DataInterfacePtr);
  VQ_DESCRIPTOR_ATTRIBUTE(CtorFcn, FunctionInterfacePtr);
  VQ_DESCRIPTOR_ATTRIBUTE(ServerCallPoints, FunctionInterfaces);
  VQ_DESCRIPTOR_ATTRIBUTE(RTEInterface, std::shared_ptr<RTEInterface>);

  VQ_DESCRIPTOR_ATTRIBUTE(SymbolicDimensionDefs, std::shared_ptr<const krArray>);
  VQ_DESCRIPTOR_ATTRIBUTE(VariantAnnotations, std::shared_ptr<const krArray>);
  VQ_DESCRIPTOR_ATTRIBUTE(PostBuildVariantAnnotations, std::map<std::string, std::string>);
  VQ_DESCRIPTOR_ATTRIBUTE(PostBuildCondTerms, std::map<std::string, std::set<std::pair<std::string, int>>>);
  VQ_DESCRIPTOR_ATTRIBUTE(StartupVariantExprsAndSymbols, std::map<std::string, std::set<std::string>>);
  VQ_DESCRIPTOR_ATTRIBUTE(IRVReadRunnableInfo, IRVRunnableInfo);
  VQ_DESCRIPTOR_ATTRIBUTE(IRVWriteRunnableInfo, IRVRunnableInfo);

  VQ_DESCRIPTOR_ATTRIBUTE(Subsystems, std::vector<SubsystemInterfacePtr>);
  /// From the QID of a subsystem to that of the instance whose code it reuses.
  VQ_DESCRIPTOR_ATTRIBUTE(ReusableSubsystemMap, std::map<std::string, std::string>);
  VQ_DESCRIPTOR_ATTRIBUTE(SkippedSubsystems, std::vector<SkippedSubsystem>);
  VQ_DESCRIPTOR_ATTRIBUTE(UnverifiableSubsystemQIDs, std::set<std::string>);
  VQ_DESCRIPTOR_ATTRIBUTE(SubsystemInterfaceDataCopyMap, DataCopyMap);
  VQ_DESCRIPTOR_ATTRIBUTE(SubsystemInterfaceParameterCopyMap, ParameterCopyMap);

  VQ_DESCRIPTOR_ATTRIBUTE(XILHostSerializationFunctionDefinitions, std::string);
  VQ_DESCRIPTOR_ATTRIBUTE(XILTargetSerializationFunctionDefinitions, std::string);
  VQ_DESCRIPTOR_ATTRIBUTE(ModelRefUtilityFunctionDefinitions, std::string);

  void addParameter(DataInterfacePtr parameter) { getParameters().push_back(std::move(parameter)); }

  std::string_view getKindName() const override { return "ComponentInterface"; }
  void describe(AttributeSink& sink) const override;
};

/// The root of the descriptor of a model-reference simulation target.
class ModelReferenceInterface : public ComponentInterface {
public:
  std::string_view getKindName() const override { return "ModelReferenceInterface"; }
};

} // namespace ZVB_CORE
