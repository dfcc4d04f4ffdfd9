// What the population of var groups asks of its caller, and tells it.
#pragma once

#include "engine/types/DTypeId.h"
#include "ir_context/var_groups/VarGroupEnum.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

class CanPrmArgDef;
class VQBlock;
class VQCompBD;
class VQRootBD;
class VqSignal;
class krArray;
class vqParam;
struct VarGroupElementData;
struct vqAggParamTableEl;
struct vqBlockIOBuffer;

namespace CG {
class Var;
}
namespace VqFcnCallMgr {
class VqCallGraphNode;
}
namespace ZVB_CORE {
class CoderDI;
}
namespace ZVBCG {
class TflCGInterface;
class ZVBCGModule;
class ZVBCGVarContainer;
class ZVBCGVarGroup;
class ZVBContext;
enum ZvbCgVarTypeEnum : int;
} // namespace ZVBCG

namespace VQCG {

class NestSubstructuresData;

class PopulateVarGroupsFcnIF {
public:
  using Node = VqFcnCallMgr::VqCallGraphNode;

  struct OutputPort {
    const VQBlock* block;
    int port;
  };
  struct BlockIOVarInfo {
    /// The output whose type the variable takes.
    OutputPort typeSource;
    std::string name;
    bool reusableWithDifferentSize;
  };
  struct BlockIODataTypeIds {
    DTypeId value;
    DTypeId signal;
  };
  /// The function whose internal data an element is; a negative index for none.
  struct ElementFunction {
    bool isAsync = false;
    int index = -1;
  };

  virtual ~PopulateVarGroupsFcnIF() = default;

  virtual const VQRootBD* getRootBD() const = 0;
  virtual const VQCompBD* getCompBD() const = 0;
  virtual ZVBCG::ZVBContext* getZvbCtx() const = 0;
  virtual ZVBCG::TflCGInterface* getTflCGInterface() const = 0;

  // The run, in the order of these calls.
  virtual void beginPopulation() = 0;
  virtual NestSubstructuresData* getNestSubstructuresData() = 0;
  /// The adapter presents the container's records in hierarchical-structure order.
  virtual void setVarContainer(ZVBCG::ZvbCgVarTypeEnum varType, std::unique_ptr<ZVBCG::ZVBCGVarContainer> container,
                               std::unique_ptr<ZVBCG::ZVBCGVarContainer> adapter) = 0;
  virtual int countVarGroups() const = 0;
  virtual void setRootModule(ZVBCG::ZVBCGModule* module) = 0;
  virtual void onVarGroupsRenamed() = 0;
  virtual void onRootModuleVarGroups() = 0;
  /// `systems` has the subsystem block of each module, null for the model's.
  virtual void setModules(ZVBCG::ZVBCGModule* rootModule, const std::vector<ZVBCG::ZVBCGModule*>& modules,
                          const std::vector<const VQBlock*>& systems) = 0;

  // Var groups.
  virtual bool RootNodeOrHierVGType(const Node* node, VarGroupEnum kind) const = 0;
  /// Negative when the node has no var group of the kind.
  virtual int getVarGroupIndex(const Node* node, VarGroupEnum kind) const = 0;
  virtual std::string getReusedSystemName(const VQBlock* firstInstance) const = 0;
  virtual std::unordered_set<const ZVBCG::ZVBCGVarGroup*>& getPolymorphicTypeNameUpdatedVarGroups() = 0;
  virtual bool isParallelForEachEnabled() const = 0;
  /// The container whose record indices the var groups of that var type use; null when it has no records.
  virtual ZVBCG::ZVBCGVarContainer* getVarContainer(ZVBCG::ZvbCgVarTypeEnum varType) const = 0;

  // Elements of every kind.
  virtual void addVarToVarGroup(VarGroupEnum kind, int dataIdx, ZVBCG::ZVBCGVarGroup* group,
                                ZVBCG::ZVBCGVarGroup* systemGroup, CG::Var* var) = 0;
  virtual void registerGroupedElement(CG::Var* var, const VarGroupElementData& element, bool isLegacyStorageClass,
                                      bool isSpecifiedGroup) = 0;
  virtual std::string getOverridingCoderGroupName(VarGroupEnum kind, CG::Var* var,
                                                  const std::string& functionGroupName) const = 0;
  virtual ElementFunction getElementFunction(VarGroupEnum kind, CG::Var* var, int dataIdx) const = 0;
  virtual std::optional<std::string> getAutosarVarName(const CG::Var* var, bool isGlobalDataStore,
                                                       bool isSharedLocalDataStore, VarGroupEnum kind) const = 0;
  virtual bool isDataTransferVar(const CG::Var* var) const = 0;
  virtual void setHasNonAddressableVars(bool value) = 0;
  /// Ties the variable to its coder data interface when it has a signal object. Either may be null.
  virtual void registerSignalObjectVar(CG::Var* var, const krArray* signalObject, ZVB_CORE::CoderDI* coderDI) = 0;
  virtual void registerVarNaturalAlignment(DTypeId dataType, CG::Var* var) = 0;
  virtual bool isCustomStorageInitializedInCode(const VqSignal* signal) const = 0;

  // Block outputs.
  virtual OutputPort getBlockIOOwner(const vqBlockIOBuffer& buffer) const = 0;
  virtual OutputPort getBlockIOMappedSource(const vqBlockIOBuffer& buffer) const = 0;
  virtual BlockIOVarInfo getBlockIOVarInfo(const vqBlockIOBuffer& buffer) const = 0;
  virtual BlockIODataTypeIds getBlockIODataTypeIds(const vqBlockIOBuffer& buffer) const = 0;
  virtual void registerExportedBlockIOVar(const std::string& identifier, CG::Var* var) = 0;
  /// The root outport that the whole of the output feeds, or null.
  virtual const VQBlock* getRootOutportFeederRegion(const VQBlock* block, int port) const = 0;

  // Root ports.
  virtual void registerRootInputBlockVars(CG::Var* flatVar, CG::Var* var, const VQBlock* inport) = 0;
  virtual void registerRootOutputBlockVars(CG::Var* flatVar, CG::Var* var, const VQBlock* outport) = 0;
  /// Makes the variables known to the IR context, both by port index and by block.
  virtual void setRootInputVar(int index, CG::Var* flatVar, CG::Var* var) = 0;
  virtual void setRootOutputVar(int index, CG::Var* flatVar, CG::Var* var) = 0;

  // Work vectors.
  virtual std::string getDeferredDataTransferGroupName(const VQBlock* block, int dworkIdx) const = 0;
  virtual bool isPluggableModelBlock(const VQBlock* block) const = 0;
  virtual const VQBlock* getDWorkTypeBlock(const VQBlock* block) const = 0;

  // Parameters.
  virtual std::string getParamVarName(const vqAggParamTableEl& element) const = 0;
  virtual void registerParamVar(const vqParam* param, int dataIdx, CG::Var* var) = 0;
  virtual void registerSharedConstParamVar(CG::Var* var, CG::Var* sharedVar) = 0;
  /// Ties the variable of a parameter to the coder data interface of its data object; `isShared` when several models
  /// share the datum.
  virtual void tagVarWithDataObject(CG::Var* var, const krArray* dataObject, bool isShared) = 0;
  virtual bool isCanonicalParamByPointer(std::int64_t width, DTypeId dataType, const CanPrmArgDef& argument) const = 0;
};

} // namespace VQCG
