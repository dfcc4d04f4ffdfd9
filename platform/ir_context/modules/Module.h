// A module of generated code: the functions of one module-root system, and the data of each of its instances.
#pragma once

#include "ir_context/modules/SystemFcns.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class VQBlock;
class VQRootBD;

namespace CG {
class Scope;
}

namespace ZVBCG {

class ZVBCGVarGroup;
class ZVBContext;

class ZVBCGModule {
public:
  struct Description {
    std::string ownerName{};
    int moduleIdx = 0;
    int systemIdx = 0;
    /// The system whose structures hold the module's data.
    int hStructSystemIdx = 0;
    int dataSystemIdx = 0;
    int numInstances = 1;
    bool isReusableFcn = false;
    bool systemStatesReset = false;
    bool canBeInvokedConcurrently = false;
    bool isChart = false;
  };

  /// The var groups of one instance; each is null until it has been made.
  struct InstanceData {
    ZVBCGVarGroup* blockIO = nullptr;
    ZVBCGVarGroup* dwork = nullptr;
    ZVBCGVarGroup* parameters = nullptr;
  };

  ZVBCGModule(ZVBContext& context, Description description);

  ZVBContext& getContext() const { return context_; }
  const Description& getDescription() const { return description_; }
  CG::Scope* getModuleScope() const { return scope_; }
  int getModuleIdx() const { return description_.moduleIdx; }
  int getSystemIdx() const { return description_.systemIdx; }
  int getHStructSystemIdx() const { return description_.hStructSystemIdx; }
  int getNumInstances() const { return description_.numInstances; }
  /// The model's own module, or the one that holds the whole of a referenced model.
  bool isBaseModule() const;
  /// The module's functions reach their data through the model's self structure.
  bool usesSimplifiedInterface() const;
  bool isContainedWithinRLS() const;
  bool hasFcns() const;

  /// Null until the functions have been set up.
  VQCG::SystemFcns* getRootFcnConst() const { return rootFcns_.get(); }
  void setRootFcnConst(std::unique_ptr<VQCG::SystemFcns> fcns) { rootFcns_ = std::move(fcns); }
  void addInlinedFcnConsts(std::unique_ptr<VQCG::SystemFcns> fcns) { inlinedFcns_.push_back(std::move(fcns)); }
  const std::vector<std::unique_ptr<VQCG::SystemFcns>>& getInlinedFcnConsts() const { return inlinedFcns_; }

  InstanceData& instance(int index) { return instances_.at(static_cast<std::size_t>(index)); }
  const InstanceData& instance(int index) const { return instances_.at(static_cast<std::size_t>(index)); }
  ZVBCGVarGroup* getBlockIOVarGroup(int index) const { return instance(index).blockIO; }
  ZVBCGVarGroup* getDWorkVarGroup(int index) const { return instance(index).dwork; }
  ZVBCGVarGroup* getParamVarGroup(int index) const { return instance(index).parameters; }
  /// Null when the module has none for the coder data group.
  ZVBCGVarGroup* getDataGroupVarGroup(int coderGroupIdx, int instanceIdx) const;
  void setDataGroupVarGroup(int coderGroupIdx, int instanceIdx, ZVBCGVarGroup* group);

  /// The id of the variant condition under which the module's code exists.
  int getSystemInlineVariantCondition() const { return inlineVariantCondition_; }
  void setSystemInlineVariantCondition(int condition) { inlineVariantCondition_ = condition; }

  std::vector<ZVBCGModule*> parentModules;
  bool isReusableLibrarySubsystem = false;
  bool isPackagedAsClass = false;
  bool hasConcurrentVequorFcn = false;

  ZVBCGVarGroup* internalDataVarGroup = nullptr;
  ZVBCGVarGroup* rootParamVarGroup = nullptr;
  /// Those of the system that owns the module's parameters.
  ZVBCGVarGroup* ownerParamVarGroup = nullptr;
  ZVBCGVarGroup* ownerConstParamVarGroup = nullptr;
  ZVBCGVarGroup* ownerConstParamWithInitVarGroup = nullptr;

  /// The module that owns the file which holds this one, and that module's system.
  ZVBCGModule* fileOwnerModule = nullptr;
  int fileSystemIdx = -1;

private:
  ZVBContext& context_;
  Description description_;
  CG::Scope* scope_;
  std::unique_ptr<VQCG::SystemFcns> rootFcns_;
  std::vector<std::unique_ptr<VQCG::SystemFcns>> inlinedFcns_;
  std::vector<InstanceData> instances_;
  std::map<int, std::vector<ZVBCGVarGroup*>> dataGroups_;
  int inlineVariantCondition_ = 0;
};

/// Finds the functions of a system: those of a module root or a function-call subsystem by its node, and the ones that
/// its caller inlines by its block; the model's also by its diagram.
class SystemFcnsTable {
public:
  VQCG::SystemFcns* find(const VqFcnCallMgr::VqCallGraphNode* node) const;
  VQCG::SystemFcns* find(const VQBlock* subsystem) const;
  VQCG::SystemFcns* find(const VQRootBD* model) const;

  std::unordered_map<const VQRootBD*, VQCG::SystemFcns*> byDiagram;
  std::unordered_map<const VqFcnCallMgr::VqCallGraphNode*, VQCG::SystemFcns*> byNode;
  std::unordered_map<const VQBlock*, VQCG::SystemFcns*> byBlock;
  /// For an IR function that stands in for a function of another module.
  std::unordered_map<const CG::Fcn*, int> moduleIdxByStub;
};

} // namespace ZVBCG
