// The IR context of a build: its settings, scopes, var groups, modules and variable sets.
#pragma once

#include "identifiers/NamingSettings.h"
#include "ir/PLCEngineContext.h"
#include "ir_context/BusPointerFields.h"
#include "ir_context/modules/VqFcnFpcFacade.h"
#include "ir_context/var_groups/VarGroupEnum.h"
#include "ir_context/variables/VarSet.h"
#include "support/Facts.h"
#include "support/Owned.h"

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class VQBlock;
class VQRootBD;
class vqPort;
class ZVBComponentInterfaceBuilder;

namespace CG {
class Const;
class Ctx;
class Fcn;
class Scope;
class Symbol;
class Type;
class Var;
class VarGroupContainer;
} // namespace CG

namespace vqmsg {
class CompMsgService;
}
namespace vq {
class CompService;
}

namespace VqFcnCallMgr {
class VqCallGraphNode;
}

namespace VQCG {
class CGModel;
class CoderDataGroup;
} // namespace VQCG

#define VQ_CONTEXT_SERVICE(space, Class, Name)                                                                         \
  namespace space {                                                                                                    \
  class Class;                                                                                                         \
  }
#include "ir_context/ZVBContextServices.def"
#undef VQ_CONTEXT_SERVICE

namespace ZVBCG {

class CoderDIServer;
class CriticalSectionUtils;
class DataConnector;
class DynamicMatrixUtility;
class ReusableIOSMap;
class TflCGInterface;
class ZVBBlock;
class ZVBCGModule;
class ZVBCGVarContainer;
class ZVBCGVarGroup;
class ZVBContext;
enum ZvbCgVarTypeEnum : int;

/// The variables of a root inport or outport: one of the port's own type, and its flat form.
struct RootPortVars {
  CG::Var* var = nullptr;
  CG::Var* flatVar = nullptr;
};

/// What the access functions of the model's data are given to learn which instance of the model is meant: the self
/// structure, once the model has one.
class InstanceHandleVarForAccessFunctions {
public:
  explicit InstanceHandleVarForAccessFunctions(const ZVBContext& context) : context_(context) {}
  /// Null while, or when, the model has no self structure.
  ZVBCGVarGroup* getSelfVarGroup() const;

private:
  const ZVBContext& context_;
};

/// The virtual operations are those whose answers the library has a part in; the owner of the context supplies them.
class ZVBContext {
public:
  using Node = VqFcnCallMgr::VqCallGraphNode;
  using VarPairs = std::vector<std::pair<CG::Var*, CG::Var*>>;

  explicit ZVBContext(const VQRootBD* bd);
  virtual ~ZVBContext();

  const VQRootBD* getRootBlockDiagram() const { return bd_; }
  const std::string& getModelName() const;
  VQCG::CGModel* getCGModel() const;
  /// Whether the C code of the model reaches its data through a self structure; the owner of the context decides.
  virtual bool ModelUsesPluggableInterface() const { return false; }
  /// Whether a datum of a group may share its identifier with other data; the owner of the context decides.
  virtual bool allowDuplicateIdForReusableCoderGroup(std::string_view /*name*/, const VQCG::CoderDataGroup* /*group*/,
                                                     bool /*reusable*/) const {
    return false;
  }
  CG::Ctx* GetCGIRContext() const { return irContext_.get(); }
  /// The block's name in comments of the generated code, such as "<S1>/Gain".
  virtual std::string getBlockName(const VQBlock* block) const = 0;
  /// The same for a block in the shared function of a library subsystem.
  virtual std::string getSharedFcnCommentName(const VQBlock* /*block*/) const { return {}; }

  virtual ZVBComponentInterfaceBuilder* getZVBInterfaceBuilder() const { return nullptr; }
  virtual bool isFcnProtoCtrlInUse() const { return false; }
  /// Whether the step method of the model's class takes the root ports as arguments.
  virtual bool isCPPEncapIOArgInterface() const { return false; }
  virtual std::string getModelClassName() const { return getModelName(); }
  std::string getRootMdlConstructorFcnName() const { return getModelClassName(); }
  /// Told of each call of a message service in another model; `payload` is null for a call without data.
  virtual void addServiceProtocol(const vqmsg::CompMsgService*, const CG::Type* /*payload*/) {}

  // Fields of the record file that is being written.
  virtual void beginRecord(std::string_view name) = 0;
  virtual void endRecord() = 0;
  virtual void writeTextField(std::string_view name, std::string_view value) = 0;
  virtual void writeIntField(std::string_view name, int value) = 0;

  /// Called once right before the modules of a code-generation build are created; the answer is the owner's own.
  virtual bool prepareModules() { return true; }
  // Modules, in the engine's order with the model's own last; empty until they are created.
  const std::vector<ZVBCGModule*>& getModules() const { return modules_; }
  void setModules(std::vector<vq::Owned<ZVBCGModule>> modules);
  ZVBCGModule* getModule(int index) const { return modules_.at(index); }
  /// The module of the model's code: the last, or the one before it in a model-reference target.
  ZVBCGModule* getBaseSystemModule() const;
  ZVBCGModule* getBlockParentModule(const VQBlock* block) const;

  // Var groups. The table is empty until population sizes it; a group's position in it is its index.
  const std::vector<ZVBCGVarGroup*>& getVequorGlobalVarGroups() const { return varGroups_; }
  void resizeVarGroupTable(int numVarGroups) { varGroups_.resize(numVarGroups); }
  /// Takes the group over and enters it in the table at its index.
  ZVBCGVarGroup* addVarGroup(std::unique_ptr<ZVBCGVarGroup> group);
  /// Negative when the node has no such var group.
  int getVarGroupIdx(const Node* node, VQCG::VarGroupEnum kind) const;
  int getCoderGroupVarGroupIdx(const Node* node, const VQCG::CoderDataGroup* group) const;
  /// The group at an index of the table; null for a negative index.
  ZVBCGVarGroup* getVarGroup(int index) const { return index < 0 ? nullptr : varGroups_.at(index); }
  /// The var groups in the order of their definitions: members before the groups that hold them.
  const std::vector<ZVBCGVarGroup*>& SortVarGroups();
  /// Registers the types of the variables inside structures with the type context.
  void completeVarGroupTypes();
  CG::VarGroupContainer* getVarGroupContainer() const { return varGroupContainer_.get(); }
  ZVBCGVarGroup* GetVarGroupForCGVar(const CG::Var* var) const;
  /// -1 for a variable in no group.
  int GetVarGroupIdxForCGVar(const CG::Var* var) const;
  int GetVarGroupMemberIdxForCGVar(const CG::Var* var) const;
  /// The variables that live in var groups and stand for no record of the model.
  std::vector<CG::Var*>& getVarGroupVars() { return varGroupVars_; }
  const BusPointerFieldsUtil& getBusPointerFieldsUtil() const { return busPointerFields_; }
  BusPointerFieldDataMap& getBusPointerFieldDataMap() { return busPointerFieldData_; }
  /// Symbols whose names the generated code must keep as they are.
  void addNoRenameSymbol(const CG::Symbol* symbol) { noRenameSymbols_.insert(symbol); }
  bool isNoRenameSymbol(const CG::Symbol* symbol) const { return noRenameSymbols_.contains(symbol); }
  bool isUnstructuredPointerCoderGroupVar(const CG::Var* var) const;

  // The self structure; null for a model without one.
  VQCG::CoderDataGroup* getSelfCoderDataGroup() const;
  ZVBCGVarGroup* getSelfVarGroup() const { return selfVarGroup_; }
  void setNodeSelfVarGroup(ZVBCGVarGroup* group) { selfVarGroup_ = group; }
  const InstanceHandleVarForAccessFunctions* getInstanceHandleVarForAccessFunctions() const { return &instanceHandle_; }
  CG::Var* getModelBlockInstanceVar(const VQBlock* block) const;
  /// The base name of the object of a referenced model's class that a model block holds; empty for the default.
  virtual std::string getModelBlockInstanceName(const VQBlock* /*block*/, int /*instance*/) const { return {}; }
  /// Told of the type of the variable that holds a model block's data of a child group.
  virtual void recordChildGroupTypeName(const VQBlock* /*block*/, const std::string& /*typeName*/) {}
  void putModelBlockInstanceVar(const VQBlock* block, CG::Var* var) { modelBlockInstanceVars_[block] = var; }
  /// The variable of a service port's block, and the one that the ports of a scope share; null for none.
  CG::Var* getServicePortBlockVar(const VQBlock* block) const;
  CG::Var* getServicePortScopeVar(std::string_view scope) const;
  void putServicePortBlockVar(const VQBlock* block, CG::Var* var) { servicePortBlockVars_[block] = var; }
  /// The variable of an output that is folded into an expression, kept by an owner that keeps it. Without it every
  /// request makes a variable of its own.
  virtual CG::Var* getVarForExprOutputPort(const vqPort* /*output*/) const { return nullptr; }
  virtual void setVarForExprOutputPort(vqPort* /*output*/, CG::Var* /*var*/) {}
  /// Makes a variable a member of the self structure.
  virtual void addVarToSelfVarGroup(CG::Var* /*var*/) {}
  /// Told of the variable through which the model's class reaches a service.
  virtual void putServiceVar(const vq::CompService* /*service*/, CG::Var* /*var*/) {}
  /// Told of an accessor through which the model reaches a service of a model block's instance.
  virtual void addModelBlockServiceAccess(const VQBlock* /*modelBlock*/, int /*argumentIdx*/, CG::Const* /*accessor*/,
                                          CG::Var* /*var*/) {}
  void putServicePortScopeVar(std::string scope, CG::Var* var) { servicePortScopeVars_[std::move(scope)] = var; }

  // Var containers in hierarchical-structure order; null for a var type without records.
  ZVBCGVarContainer* getVarContainer(ZvbCgVarTypeEnum varType) const;
  ZVBCGVarContainer* getCStateCGVars() const;
  ZVBCGVarContainer* getZCECGVarsAdapter() const;
  void setVarContainer(ZvbCgVarTypeEnum varType, std::unique_ptr<ZVBCGVarContainer> container,
                       std::unique_ptr<ZVBCGVarContainer> adapter);
  /// The block's first zero-crossing record, and the record of one of its zero crossings.
  int getZCIdxForBlock(const VQBlock* block) const;
  static int getOverallZCIdx(int zcIdx, int localIdx) { return zcIdx + localIdx; }
  /// The type in which the previous state of a zero-crossing signal is kept.
  CG::Type* getZCStateType() const;
  /// Null for a block without continuous states.
  CG::Var* getCStateCGVar(const VQBlock* block) const;

  // Root ports, by port index. Their variables are null until population has made them.
  std::vector<const VQBlock*> getRootInportBlocks() const;
  std::vector<const VQBlock*> getRootOutportBlocks() const;
  CG::Var* getRootInputVar(int index) const;
  CG::Var* getRootOutputVar(int index) const;
  CG::Var* getVarForRootInport(const VQBlock* inport) const { return getRootPortVars(inport).var; }
  /// Null for a port whose flattened variable the context keeps to itself.
  CG::Var* getFlattenedVarForRootInport(const VQBlock* inport) const { return getHandedOutFlatVar(inport); }
  CG::Var* getFlattenedVarForRootOutport(const VQBlock* outport) const { return getHandedOutFlatVar(outport); }
  /// By port index, the identifier of each root port's variable in the code, also where the context keeps the
  /// variable to itself.
  std::vector<std::string> getRootInportNames() const;
  std::vector<std::string> getRootOutportNames() const;
  void setRootPortVars(const VQBlock* port, RootPortVars vars) { rootPortVars_[port] = vars; }
  /// Pairs of a root outport's variable and a block output that feeds it.
  const VarPairs& getRootOutportFeeders() const { return rootOutportFeeders_; }
  void addRootOutportFeeder(CG::Var* outport, CG::Var* feeder) { rootOutportFeeders_.emplace_back(outport, feeder); }
  /// Pairs of a canonical input and the canonical output that shares its storage.
  const VarPairs& getLocalReusableVarMap() const { return localReusableVars_; }
  void addToLocalReusableVarMap(CG::Var* input, CG::Var* output) { localReusableVars_.emplace_back(input, output); }
  /// By variable of a root port, the name of the buffer whose storage it shares. Only kind 0, root I/O, has such
  /// buffers, and only once the IR has made one; null before.
  using ReuseBufferMap = std::unordered_map<const CG::Var*, std::string>;
  const ReuseBufferMap* getReuseBufferMap(int kind) const {
    return kind == 0 && rootIOReuseBuffers_ ? &*rootIOReuseBuffers_ : nullptr;
  }
  void setRootIOReuseBuffer(const CG::Var* var, std::string name) {
    (rootIOReuseBuffers_ ? *rootIOReuseBuffers_ : rootIOReuseBuffers_.emplace())[var] = std::move(name);
  }

  void addDataConnector(const CG::Var* var, std::unique_ptr<DataConnector> connector);
  DataConnector* getDataConnector(const CG::Var* var) const;
  /// Made on first use.
  ZVBBlock* getZVBBlockForVQBlock(const VQBlock* block) const;
  /// The functions that compute the variables of parameter expressions.
  std::unordered_map<const CG::Var*, CG::Fcn*>& getBlkPrmVarToFcnTable() { return blkPrmVarToFcn_; }

  DynamicMatrixUtility* getDynamicMatrixUtility() const { return dynamicMatrixUtility_.get(); }
  CriticalSectionUtils* getCriticalSectionUtils() const { return criticalSectionUtils_.get(); }
  CoderDIServer* getCoderDIServer() const { return coderDIServer_.get(); }
  TflCGInterface* getTflZVBCGInterface() const { return tflInterface_.get(); }
  ReusableIOSMap& getReusableIOSMapRef() const { return *reusableIOSMap_; }
  const VarSet& getRemovedVarsByReusableIOS() const;

#define VQ_SCOPE(getter, name)                                                                                         \
  CG::Scope* getter() const {                                                                                          \
    return getter##_;                                                                                                  \
  }
#include "ir_context/ZVBContextScopes.def"
#undef VQ_SCOPE

#define VQ_VAR_SET(getter, adder, name)                                                                                \
  const VarSet& getter() const {                                                                                       \
    return getter##_;                                                                                                  \
  }                                                                                                                    \
  void adder(CG::Var* var) {                                                                                           \
    getter##_.insert(var);                                                                                             \
  }
#include "ir_context/ZVBContextVarSets.def"
#undef VQ_VAR_SET

#define VQ_CONTEXT_SERVICE(space, Class, Name)                                                                         \
  ::space::Class* get##Name() const {                                                                                  \
    return service##Name##_.get();                                                                                     \
  }                                                                                                                    \
  void set##Name(vq::Owned<::space::Class> service) {                                                                  \
    service##Name##_ = std::move(service);                                                                             \
  }
#include "ir_context/ZVBContextServices.def"
#undef VQ_CONTEXT_SERVICE

private:
  struct VarContainers {
    vq::Owned<ZVBCGVarContainer> container;
    vq::Owned<ZVBCGVarContainer> adapter;
  };
  RootPortVars getRootPortVars(const VQBlock* port) const;
  CG::Var* getHandedOutFlatVar(const VQBlock* port) const;
  std::vector<std::string> getRootPortNames(const std::vector<const VQBlock*>& ports) const;

  const VQRootBD* bd_;
  vq::Owned<CG::Ctx> irContext_;

  std::vector<vq::Owned<ZVBCGModule>> ownedModules_;
  std::vector<ZVBCGModule*> modules_;

  vq::Owned<CG::VarGroupContainer> varGroupContainer_;
  std::vector<ZVBCGVarGroup*> varGroups_;
  std::vector<ZVBCGVarGroup*> sortedVarGroups_;
  /// By node, kind and coder data group.
  std::map<std::tuple<const Node*, VQCG::VarGroupEnum, const VQCG::CoderDataGroup*>, int> varGroupIndices_;
  std::vector<CG::Var*> varGroupVars_;
  BusPointerFieldsUtil busPointerFields_;
  BusPointerFieldDataMap busPointerFieldData_;
  std::set<const CG::Symbol*> noRenameSymbols_;
  ZVBCGVarGroup* selfVarGroup_ = nullptr;
  InstanceHandleVarForAccessFunctions instanceHandle_{*this};
  std::unordered_map<const VQBlock*, CG::Var*> modelBlockInstanceVars_;
  std::unordered_map<const VQBlock*, CG::Var*> servicePortBlockVars_;
  std::map<std::string, CG::Var*, std::less<>> servicePortScopeVars_;
  std::map<ZvbCgVarTypeEnum, VarContainers> varContainers_;

  std::unordered_map<const VQBlock*, RootPortVars> rootPortVars_;
  VarPairs rootOutportFeeders_;
  VarPairs localReusableVars_;
  std::optional<ReuseBufferMap> rootIOReuseBuffers_;
  std::unordered_map<const CG::Var*, vq::Owned<DataConnector>> dataConnectors_;
  std::unordered_map<const CG::Var*, CG::Fcn*> blkPrmVarToFcn_;
  mutable std::unordered_map<const VQBlock*, ZVBBlock*> blocks_;

  vq::Owned<DynamicMatrixUtility> dynamicMatrixUtility_;
  vq::Owned<CriticalSectionUtils> criticalSectionUtils_;
  vq::Owned<CoderDIServer> coderDIServer_;
  vq::Owned<TflCGInterface> tflInterface_;
  vq::Owned<ReusableIOSMap> reusableIOSMap_;

#define VQ_SCOPE(getter, name) CG::Scope* getter##_ = nullptr;
#include "ir_context/ZVBContextScopes.def"
#undef VQ_SCOPE
#define VQ_VAR_SET(getter, adder, name) VarSet getter##_;
#include "ir_context/ZVBContextVarSets.def"
#undef VQ_VAR_SET
#define VQ_CONTEXT_SERVICE(space, Class, Name) vq::Owned<::space::Class> service##Name##_;
#include "ir_context/ZVBContextServices.def"
#undef VQ_CONTEXT_SERVICE

#define VQ_FACTS_OWNER ZVBContext
#define VQ_FACTS_TABLE "ir_context/ZVBContext.def"
#include "support/Facts.inc"
};

} // namespace ZVBCG
