// The entries of the code descriptor: timings, data interfaces and function interfaces.
#pragma once

#include "descriptor/Element.h"

#include <optional>

class krArray;

namespace ZVB_CORE {

/// A design range. An empty text is no bound.
struct Range {
  std::string minimum;
  std::string maximum;
};

class TimingInterface : public Element {
public:
  /// Up to `Terminate`, the kinds of the model's rates.
  enum class TimingMode {
    Periodic = 0,
    Union = 1,
    Asynchronous = 2,
    Initialize = 3,
    Reset = 4,
    ResetWithInitialize = 5,
    ExplicitEvent = 6,
    Variable = 7,
    Terminate = 8,
    Inherited,
    Constant,
    /// Runs when it is called, outside every task.
    OneShot,
  };

  static constexpr int kNoPriority = -32768;
  static constexpr std::uint64_t kNoTask = ~std::uint64_t{0};

  VQ_DESCRIPTOR_ATTRIBUTE(TimingMode, TimingMode);
  VQ_DESCRIPTOR_ATTRIBUTE(TaskIdentifier, int);
  VQ_DESCRIPTOR_ATTRIBUTE(Name, std::string);
  VQ_DESCRIPTOR_ATTRIBUTE(Period, double);
  VQ_DESCRIPTOR_ATTRIBUTE(Offset, double);
  VQ_DESCRIPTOR_ATTRIBUTE(Priority, int);
  VQ_DESCRIPTOR_ATTRIBUTE(IsExplicitTask, bool);
  VQ_DESCRIPTOR_ATTRIBUTE(TaskNumber, std::uint64_t);
  VQ_DESCRIPTOR_ATTRIBUTE(UnionElements, std::vector<TimingInterfacePtr>);

  std::string_view getKindName() const override { return "Timing"; }
  std::string getLabel() const override;
  void describe(AttributeSink& sink) const override;
};

/// The condition under which an entry exists in the generated code.
class VariantInfo : public Element {
public:
  VQ_DESCRIPTOR_ATTRIBUTE(Condition, std::string);
  VQ_DESCRIPTOR_ATTRIBUTE(CodeCondition, std::string);
  VQ_DESCRIPTOR_ATTRIBUTE(IsActive, bool);
  VQ_DESCRIPTOR_ATTRIBUTE(StartupCondition, std::string);
  VQ_DESCRIPTOR_ATTRIBUTE(PostBuildCondition, std::string);
  VQ_DESCRIPTOR_ATTRIBUTE(UniqueId, std::string);

  std::string_view getKindName() const override { return "VariantInfo"; }
  std::string getLabel() const override { return getCodeCondition(); }
  void describe(AttributeSink& sink) const override;
};

class DataInterface : public Element, public std::enable_shared_from_this<DataInterface> {
public:
  VQ_DESCRIPTOR_ATTRIBUTE(GraphicalName, std::string);
  VQ_DESCRIPTOR_ATTRIBUTE(QID, std::string);
  VQ_DESCRIPTOR_ATTRIBUTE(Type, coder::types::TypePtr);
  VQ_DESCRIPTOR_ATTRIBUTE(Implementation, DataImplementationPtr);
  VQ_DESCRIPTOR_ATTRIBUTE(Timing, TimingInterfacePtr);

private:
  struct Rare {
    VariantInfoPtr variantInfo;
    std::string unit;
    RangePtr range;
    std::shared_ptr<const krArray> initCondition;
  };
  RareAttributes<Rare> rare_;

public:
  VQ_DESCRIPTOR_RARE_ATTRIBUTE(rare_, VariantInfo, variantInfo, VariantInfoPtr);
  VQ_DESCRIPTOR_RARE_ATTRIBUTE(rare_, Unit, unit, std::string);
  VQ_DESCRIPTOR_RARE_ATTRIBUTE(rare_, Range, range, RangePtr);
  VQ_DESCRIPTOR_RARE_ATTRIBUTE(rare_, InitCondition, initCondition, std::shared_ptr<const krArray>);

  /// A new entry of the same class that shares this one's type, implementation and timing.
  virtual DataInterfacePtr clone() const { return std::make_shared<DataInterface>(*this); }

  std::string_view getKindName() const override { return "DataInterface"; }
  std::string getLabel() const override;
  void describe(AttributeSink& sink) const override;
};

enum class DataStoreKind { Unspecified = 1, Local = 2, SharedLocal = 3, SharedLocalForSubmodel = 4, Global = 5 };

/// A data store, or data that passes from one rate to another.
class ReadWriteDataInterface : public DataInterface {
public:
  VQ_DESCRIPTOR_ATTRIBUTE(DataStoreKind, DataStoreKind);
  VQ_DESCRIPTOR_ATTRIBUTE(SharingInfo, std::string);
  VQ_DESCRIPTOR_ATTRIBUTE(Readers, std::vector<TimingInterfacePtr>);
  VQ_DESCRIPTOR_ATTRIBUTE(Writers, std::vector<TimingInterfacePtr>);

  DataInterfacePtr clone() const override { return std::make_shared<ReadWriteDataInterface>(*this); }
  std::string_view getKindName() const override { return "ReadWriteDataInterface"; }
  void describe(AttributeSink& sink) const override;
};

class MessageDataInterface : public DataInterface {
public:
  MessageDataInterface();

  VQ_DESCRIPTOR_ATTRIBUTE(QueueCapacity, unsigned);
  /// The constructor argument or the DWork through which the code reaches the port's service; -1 for none.
  VQ_DESCRIPTOR_ATTRIBUTE(CorrespondingConstructorArgIdx, int);
  VQ_DESCRIPTOR_ATTRIBUTE(CorrespondingDWorkIndex, int);

  DataInterfacePtr clone() const override { return std::make_shared<MessageDataInterface>(*this); }
  std::string_view getKindName() const override { return "MessageDataInterface"; }
  void describe(AttributeSink& sink) const override;
};

/// Breakpoints that the generated code computes or inlines instead of storing them.
struct FixAxisMetadata {
  double firstPoint = 0;
  /// The distance between breakpoints, or its exponent when `isPowerOfTwo` is set.
  double spacing = 0;
  std::uint64_t numPoints = 0;
  bool isPowerOfTwo = false;
  std::optional<std::vector<double>> explicitValues;
  coder::types::TypePtr type;
};

/// One axis of a lookup table.
class BreakpointDataInterface : public DataInterface {
public:
  /// The signal that is looked up along this axis.
  VQ_DESCRIPTOR_ATTRIBUTE(OperatingPoint, DataInterfacePtr);
  VQ_DESCRIPTOR_ATTRIBUTE(Description, std::string);
  VQ_DESCRIPTOR_ATTRIBUTE(SupportTunableSize, bool);
  VQ_DESCRIPTOR_ATTRIBUTE(IsInputPort, bool);
  VQ_DESCRIPTOR_ATTRIBUTE(FixAxisMetadata, std::shared_ptr<FixAxisMetadata>);

  DataInterfacePtr clone() const override { return std::make_shared<BreakpointDataInterface>(*this); }
  std::string_view getKindName() const override { return "BreakpointDataInterface"; }
  void describe(AttributeSink& sink) const override;
};

class LookupTableDataInterface : public DataInterface {
public:
  VQ_DESCRIPTOR_ATTRIBUTE(Breakpoints, std::vector<std::shared_ptr<BreakpointDataInterface>>);
  VQ_DESCRIPTOR_ATTRIBUTE(Output, DataInterfacePtr);
  VQ_DESCRIPTOR_ATTRIBUTE(BreakpointSpecification, std::string);
  VQ_DESCRIPTOR_ATTRIBUTE(Description, std::string);
  VQ_DESCRIPTOR_ATTRIBUTE(SupportTunableSize, bool);
  VQ_DESCRIPTOR_ATTRIBUTE(IsInputPort, bool);
  VQ_DESCRIPTOR_ATTRIBUTE(StructOrder, int);
  /// 0 for a whole table, 1 for an interpolation that follows prelookups.
  VQ_DESCRIPTOR_ATTRIBUTE(LookupKind, int);

  DataInterfacePtr clone() const override { return std::make_shared<LookupTableDataInterface>(*this); }
  std::string_view getKindName() const override { return "LookupTableDataInterface"; }
  void describe(AttributeSink& sink) const override;
};

class FunctionInterface : public Element {
public:
  FunctionInterface(coder::types::FunctionPrototypePtr prototype, TimingInterfacePtr timing);

  VQ_DESCRIPTOR_ATTRIBUTE(Prototype, coder::types::FunctionPrototypePtr);
  VQ_DESCRIPTOR_ATTRIBUTE(ActualArgs, DataInterfaces);
  VQ_DESCRIPTOR_ATTRIBUTE(ActualReturn, DataInterfacePtr);
  VQ_DESCRIPTOR_ATTRIBUTE(Timing, TimingInterfacePtr);
  VQ_DESCRIPTOR_ATTRIBUTE(VariantInfo, VariantInfoPtr);
  /// The object that a method is called on.
  VQ_DESCRIPTOR_ATTRIBUTE(Owner, TypedRegionPtr);
  VQ_DESCRIPTOR_ATTRIBUTE(IsModelInitialize, bool);
  VQ_DESCRIPTOR_ATTRIBUTE(DirectReads, DataInterfaces);
  VQ_DESCRIPTOR_ATTRIBUTE(DirectWrites, DataInterfaces);

  std::string_view getKindName() const override { return "FunctionInterface"; }
  std::string getLabel() const override;
  void describe(AttributeSink& sink) const override;
};

/// A call of an operation of an AUTOSAR server.
class AutosarClientCall : public FunctionInterface {
public:
  using FunctionInterface::FunctionInterface;

  VQ_DESCRIPTOR_ATTRIBUTE(QID, std::string);
  VQ_DESCRIPTOR_ATTRIBUTE(PortName, std::string);
  VQ_DESCRIPTOR_ATTRIBUTE(InterfacePath, std::string);

  std::string_view getKindName() const override { return "AutosarClientCall"; }
  void describe(AttributeSink& sink) const override;
};

} // namespace ZVB_CORE
