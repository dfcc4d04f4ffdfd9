// The entries of a model's root inports and outports. `add` makes them while the model is compiled, each with a
// provisional implementation; `addImplementation` says, once the IR exists, how the generated code holds each port.
#pragma once

#include "codedescriptor/data/DataBuilderBase.h"
#include "engine/connectivity/Regions.h"

namespace ZVBCG {

/// By root port, the method of the model's class that sets or gets it; with access by structure, only the first.
using PortAccessNames = std::vector<std::string>;

class RootPortBuilder : public DataBuilderBase {
public:
  using DataBuilderBase::DataBuilderBase;

protected:
  ~RootPortBuilder() = default;

  struct RootPort {
    bool isInput() const;
    bool isFrameData() const;

    const VQBlock* block;
    /// Among the root ports of its direction.
    int blockIndex;
    DescribedVar var;
  };

  /// What became of a port.
  struct Outcome {
    enum Kind {
      /// The entry gets `region`, which may be null.
      Described,
      /// The template side has to supply the implementation.
      Unset,
      /// The entry keeps its provisional implementation.
      Unchanged,
      /// The AUTOSAR component does not have the port.
      LeftOut,
    };
    Kind kind;
    ZVB_CORE::TypedRegionPtr region;
  };
  static Outcome described(ZVB_CORE::TypedRegionPtr region) { return {Outcome::Described, std::move(region)}; }

  DataInterfaceFields describeRootPort(const VQBlock* block) const;
  /// The port's own variable takes the identifier of its variable in the code, which the context may keep to itself
  /// (then `flatVar` is null).
  RootPort makeRootPort(const VQBlock* block, int blockIndex, const CG::Var* flatVar, const std::string& name) const;
  /// Unset unless access functions serve the variable, which may be null.
  Outcome describeByAccessFunctions(const CG::Var* var, bool isRead) const;
  Outcome describeAutosarPort(const RootPort& port) const;
  Outcome inFrameModeIfNeeded(const RootPort& port, ZVB_CORE::TypedRegionPtr region) const;
  /// The port is an argument of the entry points of a referenced model, or of multi-instance code.
  bool areRootPortsArguments() const { return context_.isModelReferenceTarget() || context_.rootIOPassedByReference(); }

  ZVB_CORE::TypedRegionPtr describeThroughVarGroup(const RootPort& port, const PortAccessNames& accessNames,
                                                   TypeQualifiers qualifiers) const;
  void setVarGroupOwner(const ZVB_CORE::TypedRegionPtr& region, const CG::Var* flatVar) const;
};

class ZVBInportBuilder final : public RootPortBuilder {
public:
  using RootPortBuilder::RootPortBuilder;

  void add(ZVB_CORE::ComponentInterface& component);
  void addImplementation(ZVB_CORE::ComponentInterface& component, const PortAccessNames& accessNames,
                         std::string& templateText) const;

private:
  Outcome describeImplementation(const RootPort& port, int position, const PortAccessNames& accessNames) const;
  ZVB_CORE::TypedRegionPtr describeGroupedInport(const RootPort& port, const PortAccessNames& accessNames) const;

  /// By descriptor position, the index of the block. Inports that emit function calls have no entry.
  std::vector<int> dataInportIndices_;
};

class ZVBOutportBuilder final : public RootPortBuilder {
public:
  using RootPortBuilder::RootPortBuilder;

  void add(ZVB_CORE::ComponentInterface& component) const;
  void addImplementation(ZVB_CORE::ComponentInterface& component, const PortAccessNames& accessNames,
                         std::string& templateText) const;

private:
  /// What feeds an outport.
  struct Source {
    VqeActSrc region;
    bool hasFurtherRegions;
    /// Null when the source has no buffer.
    const CG::Var* var;
  };

  void addInitCondition(ZVB_CORE::DataInterface& entry, const VQBlock* block) const;
  Source getSource(const VQBlock* outport) const;
  Outcome describeImplementation(RootPort& port, const PortAccessNames& accessNames) const;
  Outcome describeAutomaticOutport(const RootPort& port, const PortAccessNames& accessNames, bool isNotGlobal) const;
  ZVB_CORE::TypedRegionPtr describeGroupedOutport(const RootPort& port, const PortAccessNames& accessNames) const;
  void presentMatrixAsPointer(ZVB_CORE::TypedRegion& region, const CG::Type* unflatType) const;
  Outcome describeBySource(RootPort& port) const;
  ZVB_CORE::TypedRegionPtr describeByExternalSource(const RootPort& port, const Source& source,
                                                    ssZVBStorageType storageClass, TypeQualifiers qualifiers) const;
};

/// Whether two types are declared differently in the generated code.
bool cgTypesDiffer(const CG::Type* a, const CG::Type* b);

} // namespace ZVBCG
