// Drives the population of the var groups: the population interface answers the library from the loaded model and
// keeps what the library tells it in the IR context.
#include "build/var_groups/Population.h"

#include "build/Steps.h"
#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderDI.h"
#include "cgmodel/coder_groups/CoderGroupManager.h"
#include "clients/dictionary/StoragePackages.h"
#include "clients/mappings/VqAutosarClient.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/vqPort.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/BlockIO.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/AggParamTable.h"
#include "engine/rates/RateUtils.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/bdCompInfo.h"
#include "engine/types/DataTypeTable.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/var_groups/VarContainer.h"
#include "ir_context/variables/CoderDITag.h"
#include "ir_context/variables/VarInfo.h"
#include "ir_context/variables/VarTags.h"
#include "numeric/DataObject.h"
#include "vqcg_impl/parameters/ParameterTable.h"
#include "vqcg_impl/var_groups/DataGroupInstances.h"
#include "vqcg_impl/var_groups/PopulateVarGroups.h"
#include "vqcg_impl/var_groups/VarGroupElements.h"

#include <algorithm>
#include <set>

namespace host {
namespace {

/// Only the first instance of a reused system registers names; a later instance's element of the parameter table
/// goes by that of the parameter in the same place of the first instance: the run-time parameter of the same index
/// of the first-instance block, or the mask value of the same name stored under the counterpart virtual subsystem.
const vqAggParamTableEl& firstInstanceElement(const vqAggParamTableEl& element) {
  const vqParam* prm = element.paramLink;
  const bool isCollapsed = prm && gsp_isTunableCollapsedWSPrm(prm);
  if (!prm || (gsp_paramType(prm) != RUN_TIME_PARAM && !isCollapsed))
    return element;
  const VQBlock* owner = gsp_vqBlockOwner(prm);
  const VQBlock* first = !owner        ? nullptr
                         : isCollapsed ? vqFindFirstInstanceOwningBlock(&element)
                                       : gcg_FirstInstanceBlock(owner);
  if (!first || first == owner)
    return element;

  const vqParam* counterpart = nullptr;
  if (isCollapsed) {
    const auto sameName = [&](const vqParam* candidate) { return gsp_name(candidate) == gsp_name(prm); };
    const std::vector<vqParam*>& values = first->parameters.getTunableCollapsed();
    const auto found = std::ranges::find_if(values, sameName);
    counterpart = found == values.end() ? nullptr : *found;
  } else {
    for (int index = 0; index < owner->getCompNumRTPs() && !counterpart; ++index)
      if (owner->getCompRTP(index) == prm)
        counterpart = first->getCompRTP(index);
  }
  return counterpart && counterpart->getAggPrmTblEl() ? *counterpart->getAggPrmTblEl() : element;
}

const std::string* autosarOutputName(const VqAutosarClient& client, const VQBlock& block, const CG::Var* var) {
  VQCompBD* cbd = block.getCompBd();
  for (int port = 0; port < block.getGrNumOutputPorts(); ++port)
    if (const vqBlockIOBuffer* buffer = cbd->blockIO.find(block.getOutputPort(port)); buffer && buffer->cgVar == var)
      return &client.getSignalMapping(&block, port).identifier;
  return nullptr;
}

/// A data store is mapped as a whole, and a synthesized one by the variable that stands for it.
const std::string* autosarDWorkName(const VqAutosarClient& client, const VQBlock& block, const CG::Var* var) {
  const std::vector<vqDWorkMap>& entries = block.getCompBd()->dworkMap;
  for (int dwork = 0; dwork < block.getCompNumDWork(); ++dwork) {
    const int entry = block.getCompDWork(dwork).recordIndex;
    if (entry < 0 || entry >= vq::count(entries) || entries[entry].cgVar != var)
      continue;
    if (block.getBlockType() != VQ_DATA_STORE_MEMORY_BLOCK)
      return &client.getStateMapping(&block, dwork).identifier;
    if (!block.getGrSynthesizedBlock())
      return &client.getDataStoreMapping(&block).identifier;
    const vqid::Variable* variable = block.getGrBlockDiagram()->parameters.identity.findVariable(block.getName());
    return variable ? &client.getSynthesizedDataStoreMapping(variable->uuid).identifier : nullptr;
  }
  return nullptr;
}

/// The IR reads and writes an AUTOSAR port whose access function replaces its variable through that function. The code
/// of a model that is no AUTOSAR component has no such functions, whatever its mapping says.
void markAccessFunctionReplacement(const VQBlock* rootPort, std::initializer_list<CG::Var*> vars) {
  if (!rootPort->getGrBlockDiagram()->getZVBAutosarCtrl() ||
      !VqAutosarModelMappingCodeGen::getInstance()->getPortMapping(rootPort).replacesVariable)
    return;
  for (CG::Var* var : vars)
    if (var)
      var->getOrCreateTag<ZVBCG::AutosarAccessFcnReplaceTag>();
}

class VarGroupPopulation final : public VQCG::PopulateVarGroupsFcnIF {
public:
  explicit VarGroupPopulation(VQRootBD* root) : root_(root) {}

  const VQRootBD* getRootBD() const override { return root_; }
  const VQCompBD* getCompBD() const override { return root_->getCompBd(); }
  ZVBCG::ZVBContext* getZvbCtx() const override { return root_->getZVBContext(); }
  ZVBCG::TflCGInterface* getTflCGInterface() const override { return getZvbCtx()->getTflZVBCGInterface(); }

  // The host keeps nothing of its own across the run, so these notifications need no answer.
  void beginPopulation() override {}
  void onVarGroupsRenamed() override {}
  void onRootModuleVarGroups() override {}

  VQCG::NestSubstructuresData* getNestSubstructuresData() override { return &indices_; }
  void setVarContainer(ZVBCG::ZvbCgVarTypeEnum varType, std::unique_ptr<ZVBCG::ZVBCGVarContainer> container,
                       std::unique_ptr<ZVBCG::ZVBCGVarContainer> adapter) override {
    getZvbCtx()->setVarContainer(varType, std::move(container), std::move(adapter));
  }
  int countVarGroups() const override {
    const int numSystems = getCompBD()->getCallGraph()->getNumHStructSystems();
    int count = 0;
    for (VQCG::VarGroupEnum kind : VQCG::kPredefinedVarGroups)
      count += ZVBCG::isHierarchicalVarGroup(kind) ? numSystems : 1;
    return count + numSystems * root_->getCGModel()->getCoderGroupManager()->getNumCoderDataGroups();
  }
  void setRootModule(ZVBCG::ZVBCGModule* module) override { rootModule_ = module; }
  void setModules(ZVBCG::ZVBCGModule* rootModule, const std::vector<ZVBCG::ZVBCGModule*>&,
                  const std::vector<const VQBlock*>&) override {
    rootModule_ = rootModule;
  }

  bool RootNodeOrHierVGType(const Node* node, VQCG::VarGroupEnum kind) const override {
    return ::RootNodeOrHierVGType(node, kind);
  }
  int getVarGroupIndex(const Node* node, VQCG::VarGroupEnum kind) const override {
    return getZvbCtx()->getVarGroupIdx(node, kind);
  }
  /// The function of a reused system names the types of its data; every instance calls the function of the first.
  std::string getReusedSystemName(const VQBlock* subsystem) const override {
    const zvbCompInfo* info = gcg_SubsystemNode(subsystem)->getFirstInstance()->getCompInfo()->getZvbCompInfo();
    return info ? info->functionName : std::string();
  }
  std::unordered_set<const ZVBCG::ZVBCGVarGroup*>& getPolymorphicTypeNameUpdatedVarGroups() override {
    return polymorphicUpdated_;
  }
  bool isParallelForEachEnabled() const override { return getZvbCtx()->isParallelForEachEnabled(); }
  ZVBCG::ZVBCGVarContainer* getVarContainer(ZVBCG::ZvbCgVarTypeEnum varType) const override {
    return getZvbCtx()->getVarContainer(varType);
  }

  void addVarToVarGroup(VQCG::VarGroupEnum kind, int dataIdx, ZVBCG::ZVBCGVarGroup* group,
                        ZVBCG::ZVBCGVarGroup* systemGroup, CG::Var* var) override {
    ZVBCG::CreateVarGroupElement(kind, dataIdx, group, systemGroup, var);
  }
  void registerGroupedElement(CG::Var*, const VarGroupElementData&, bool, bool) override {}
  /// The group that the model file gives the outputs and states of a block.
  std::string getOverridingCoderGroupName(VQCG::VarGroupEnum kind, CG::Var* var, const std::string&) const override {
    const ZVBCG::VarInfo* info = ZVBCG::findVarInfo(var);
    if (!info || !info->block || (kind != VQCG::tBlockIO && kind != VQCG::tDWork))
      return {};
    return info->block->getOverridingCoderGroup();
  }
  /// The internal data of a block belongs to the function of the one task that runs it. Rates that share a task,
  /// as all do under a single-tasking solver, share its function.
  ElementFunction getElementFunction(VQCG::VarGroupEnum, CG::Var* var, int) const override {
    const ZVBCG::VarInfo* info = ZVBCG::findVarInfo(var);
    if (!info || !info->block)
      return {};
    std::set<std::size_t> tasks;
    for (int i = 0; i < info->block->getCompNumTs(); ++i) {
      const vqexec::sto::task::Task* task =
          vqexec::sto::util::getReferenceRate(info->block->samplingInfo.getLocalRate(i))->task();
      if (!task)
        return {};
      tasks.insert(task->tNum());
    }
    return tasks.size() == 1 ? ElementFunction{.isAsync = false, .index = static_cast<int>(*tasks.begin())}
                             : ElementFunction{};
  }
  /// The name that the AUTOSAR mapping gives the output or work vector that the variable holds.
  std::optional<std::string> getAutosarVarName(const CG::Var* var, bool, bool, VQCG::VarGroupEnum kind) const override {
    const VqAutosarClient* client = VqAutosarClient::getInstance();
    const ZVBCG::VarInfo* info = ZVBCG::findVarInfo(var);
    if (!client || !client->isActive() || !info || !info->block)
      return std::nullopt;
    const std::string* name = nullptr;
    if (kind == VQCG::tBlockIO)
      name = autosarOutputName(*client, *info->block, var);
    else if (kind == VQCG::tDWork)
      name = autosarDWorkName(*client, *info->block, var);
    return name && !name->empty() ? std::optional(*name) : std::nullopt;
  }
  /// The buffer of a Rate Transition block, and the variable of a root port whose data moves between tasks.
  bool isDataTransferVar(const CG::Var* var) const override {
    const ZVBCG::VarInfo* info = ZVBCG::findVarInfo(var);
    return info && info->block &&
           (info->block->getBlockType() == VQ_RATETRANS_BLOCK || info->block->carriesDataTransfer());
  }
  void setHasNonAddressableVars(bool value) override { getZvbCtx()->setHasNonAddressableVars(value); }
  void registerSignalObjectVar(CG::Var* var, const krArray*, ZVB_CORE::CoderDI* coderDI) override {
    if (coderDI)
      ZVB_CORE::CoderDITag::setCoderDI(var, coderDI);
  }
  /// A variable is aligned as its type asks, which the IR knows.
  void registerVarNaturalAlignment(DTypeId, CG::Var*) override {}
  /// Code initialises the data of a custom storage class unless the class leaves that to others.
  bool isCustomStorageInitializedInCode(const VqSignal* signal) const override {
    const CustomStorageRecord* record =
        signal ? CustomStorageUtils::getCustomStorageRecord(signal->getPackageName(),
                                                            signal->getZVBInfo().getCustomStorageClass())
               : nullptr;
    return !record || record->dataInit != VQCG::DataInit::None;
  }

  OutputPort getBlockIOOwner(const vqBlockIOBuffer& buffer) const override {
    return {buffer.getBlock(), buffer.getPortIndex()};
  }
  OutputPort getBlockIOMappedSource(const vqBlockIOBuffer& buffer) const override {
    return {buffer.getBlock(), buffer.getPortIndex()};
  }
  /// A later instance of a reused system has no names of its own: its buffers go by those of the first instance.
  BlockIOVarInfo getBlockIOVarInfo(const vqBlockIOBuffer& buffer) const override {
    return {.typeSource = getBlockIOOwner(buffer),
            .name = buffer.owner ? getFirstInstanceBuffer(buffer).name : buffer.name,
            .reusableWithDifferentSize = buffer.port->isReusableWithDifferentSize()};
  }
  BlockIODataTypeIds getBlockIODataTypeIds(const vqBlockIOBuffer& buffer) const override {
    const DTypeId type = buffer.port->getDataType();
    return {.value = type, .signal = type};
  }
  void registerExportedBlockIOVar(const std::string&, CG::Var*) override {}
  const VQBlock* getRootOutportFeederRegion(const VQBlock* block, int port) const override {
    for (int index = 0; index < getCompBD()->getNumExternalOutports(); ++index) {
      const VQBlock* outport = getCompBD()->getExternalOutportBlock(index);
      const VqeActSrcs sources = vqeGetActSrcs(outport, 0);
      if (sources.size() == 1 && sources.front().getOutputPort() == block->getOutputPort(port) &&
          sources.front().doesRegionMapFullyToPort())
        return outport;
    }
    return nullptr;
  }

  void registerRootInputBlockVars(CG::Var* flatVar, CG::Var* var, const VQBlock* inport) override {
    getZvbCtx()->setRootPortVars(inport, {.var = var, .flatVar = flatVar});
    markAccessFunctionReplacement(inport, {flatVar, var});
  }
  void registerRootOutputBlockVars(CG::Var* flatVar, CG::Var* var, const VQBlock* outport) override {
    getZvbCtx()->setRootPortVars(outport, {.var = var, .flatVar = flatVar});
    markAccessFunctionReplacement(outport, {flatVar, var});
  }
  void setRootInputVar(int index, CG::Var* flatVar, CG::Var* var) override {
    registerRootInputBlockVars(flatVar, var, getCompBD()->getExternalInportBlock(index));
  }
  void setRootOutputVar(int index, CG::Var* flatVar, CG::Var* var) override {
    registerRootOutputBlockVars(flatVar, var, getCompBD()->getExternalOutportBlock(index));
  }

  /// A deferred rate transition is keyed by the path of its block.
  std::string getDeferredDataTransferGroupName(const VQBlock* block, int) const override {
    const TextReplacements& deferred = getCompBD()->getDeferredRateTransitions();
    const auto found = deferred.find(block->getFullPath());
    return found == deferred.end() ? std::string() : found->second;
  }
  bool isPluggableModelBlock(const VQBlock* block) const override {
    return block->getBlockType() == VQ_MODELREF_BLOCK && root_->getCompBd()->usesPluggableInterface();
  }
  /// The block of the first instance holds the identifiers of the work vectors of every instance.
  const VQBlock* getDWorkTypeBlock(const VQBlock* block) const override { return gcg_FirstInstanceBlock(block); }

  std::string getParamVarName(const vqAggParamTableEl& element) const override {
    return firstInstanceElement(element).identifier;
  }
  void registerParamVar(const vqParam*, int, CG::Var*) override {}
  void registerSharedConstParamVar(CG::Var*, CG::Var*) override {}
  /// The interface is that of the parameter whose object it is; data that models share is the same in every instance.
  void tagVarWithDataObject(CG::Var* var, const krArray*, bool isShared) override {
    const vqParam* param = getCompBD()->getParamRefTable()->table.at(ZVBCG::getVarInfo(var).index).paramLink;
    ZVB_CORE::CoderDI* coderDI = GetCoderDIForParam(root_, param);
    ZVB_CORE::CoderDITag::setCoderDI(var, coderDI);
    if (ZVB_CORE::CoderDIAccessFunctionSupport* functions = coderDI->getAccessFunctionSupport(); functions && isShared)
      functions->setIsSharedAmongInsts(true);
  }
  /// A structure is passed by pointer; numbers are passed by value, and arrays as arrays.
  bool isCanonicalParamByPointer(std::int64_t width, DTypeId dataType, const CanPrmArgDef&) const override {
    return width == 1 && DtIsStructType(root_->getDataTypeTable(), dataType);
  }

private:
  VQRootBD* root_;
  VQCG::NestSubstructuresData indices_;
  std::unordered_set<const ZVBCG::ZVBCGVarGroup*> polymorphicUpdated_;
  ZVBCG::ZVBCGModule* rootModule_ = nullptr;
};

} // namespace

std::unique_ptr<VQCG::PopulateVarGroupsFcnIF> makeVarGroupPopulation(VQRootBD* root) {
  return std::make_unique<VarGroupPopulation>(root);
}

void makeVarGroups(Build& build) {
  auto& population = build.make<VarGroupPopulation>(build.model());
  VQCG::populateVarGroups(population);
  finishVarGroups(build.model());
}

void freeVarGroupIndexTables(Build& build) {
  VQCG::NestSubstructuresData* indices = build.get<VarGroupPopulation>().getNestSubstructuresData();
  indices->destroyCallGraphNodePredefinedVarGroupIndexTable();
  indices->destroyCallGraphNodeUserDefinedVarGroupIndexTable();
}

} // namespace host
