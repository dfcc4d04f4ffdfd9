// The code-generation model of one build: the persistent model, the hierarchy map, and the tables of records.
#pragma once

#include "cgmodel/CPPConfig.h"
#include "cgmodel/DataInterfaceRecord.h"
#include "cgmodel/ExternalInput.h"
#include "cgmodel/ModelParameter.h"
#include "cgmodel/packaging/ModelConstructor.h"
#include "engine/Fwd.h"
#include "support/Ordered.h"

#include <array>
#include <functional>
#include <list>
#include <set>
#include <span>
#include <unordered_map>

class bdCompInfo;
struct vqAggParamTableEl;
using krArrayPtr = std::shared_ptr<krArray>;

#define VQ_MODEL_PART(space, classKey, Class, getter)                                                                  \
  namespace space {                                                                                                    \
  classKey Class;                                                                                                      \
  }
#include "cgmodel/CGModelParts.def"
#undef VQ_MODEL_PART

namespace ZVBCG {
class ZVBCGVarGroup;
}
namespace CG {
class Var;
}

namespace CGModelMF0 {
class CompiledSystem;
class DataTypes;
class FunctionPrototypeClass;
class ModelEntryFunctions;
class PGTContext;
class Units;
} // namespace CGModelMF0

namespace VQCG {

class CoderDataGroup;
class RateTransitionBlock;
class System;
struct AccessMethod;
struct MemorySection;

/// Pairs of a text to search for and its replacement. They make a name safe inside a comment of the generated code.
using StringMap = std::list<std::pair<std::string, std::string>>;

/// The engine's side of a compiled system of the persistent model.
struct VQSystem {
  const bdCompInfo* compInfo = nullptr;
  /// In the order of the compiled blocks, without the virtual outport blocks.
  std::vector<const VQBlock*> blocks;
};

class CGModel {
public:
  template <class T>
  using OwnedList = std::vector<std::unique_ptr<T>>;
  using TextMap = std::map<std::string, std::string>;
  using NameSet = std::set<std::string, std::less<>>;

  explicit CGModel(const VQRootBD* diagram);
  ~CGModel();

  const VQRootBD* getRootBD() const { return diagram_; }
  const std::string& getModelName() const;
  bool getIsKVTTarget() const;
  bool getIsModelReferenceTarget() const;
  bool isModelRefSimTarget() const;
  /// The code runs inside the simulation: an accelerator, or the simulation target of a referenced model.
  bool getIsHostBasedSimulationTarget() const;
  /// Several instances of the model's code can live side by side.
  bool isMultiInstanceModel() const;
  bool generatingSharedFunctions() const;
  /// "c" or "cpp".
  std::string getLangFileExt() const;
  static const StringMap& getStringMap();
  /// The function that a K-B-Function block runs, whatever its block function's own record says.
  std::string getKBFunctionBlockFcnName(const VQBlock* block) const;
  CGModelCPPConfig& getCPPConfig() const { return cppConfig_; }

  // The persistent model. A getter gives null for what is not there yet, and for an index out of range.
  void addCompiledSystem(std::unique_ptr<CGModelMF0::CompiledSystem> system, VQSystem engineSystem);
  int getNumCompiledSystems() const { return vq::count(compiledSystems_); }
  CGModelMF0::CompiledSystem* getCompiledSystem(int index) const;
  const OwnedList<CGModelMF0::CompiledSystem>& getCompiledSystems() const { return compiledSystems_; }
  const std::vector<VQSystem>& getVQSystems() const { return engineSystems_; }
  CGModelMF0::DataTypes* getDataTypes() const { return dataTypes_.get(); }
  void setDataTypes(vq::Owned<CGModelMF0::DataTypes> types) { dataTypes_ = std::move(types); }
  CGModelMF0::Units* getUnits() const { return units_.get(); }
  void setUnits(vq::Owned<CGModelMF0::Units> units) { units_ = std::move(units); }
  CGModelMF0::PGTContext* getPGTContext() const { return pgtContext_.get(); }
  void setPGTContext(vq::Owned<CGModelMF0::PGTContext> context) { pgtContext_ = std::move(context); }
  CGModelMF0::FunctionPrototypeClass* getFunctionPrototype() const { return prototype_.get(); }
  void setFunctionPrototype(vq::Owned<CGModelMF0::FunctionPrototypeClass> step) { prototype_ = std::move(step); }
  const OwnedList<CGModelMF0::ModelEntryFunctions>& getModelEntryFunctions() const { return entryFunctions_; }
  void addModelEntryFunctions(std::unique_ptr<CGModelMF0::ModelEntryFunctions> function);
  /// The whole persistent model as text.
  std::string printPersistentModel() const;
  /// A text that many elements of the persistent model have alike, kept once for as long as the model.
  const std::u16string* shareText(std::u16string_view text);
  /// Saves the persistent model among the build's files, for the tools that read parameter metrics.
  void serializeModel() const;

  void addSystem(std::unique_ptr<System> system);
  const OwnedList<System>& getSystems() const { return systems_; }
  /// Notes that the system with that identifier has a function of that name.
  void addFunctionForSystem(const std::string& function, const System& system);
  const TextMap& getSystemsByFunction() const { return systemsByFunction_; }
  /// Makes the handle of a Rate Transition block, with the code generator's own wrappers of it.
  using RateTransitionFactory =
      std::function<std::unique_ptr<RateTransitionBlock>(const VQBlock* block, bool isSynthesized)>;
  void setRateTransitionFactory(RateTransitionFactory factory) { rateTransitionFactory_ = std::move(factory); }
  /// The factory must be installed.
  std::unique_ptr<RateTransitionBlock> createRateTransitionBlock(const VQBlock* block, bool isSynthesized) const;
  void addRateTransitionBlock(const RateTransitionBlock* block) { rateTransitions_.push_back(block); }
  const std::vector<const RateTransitionBlock*>& getRateTransitionBlocks() const { return rateTransitions_; }

  /// Returns the method's index.
  int addAccessMethod(std::unique_ptr<AccessMethod> method);
  /// -1 when no method has that name.
  int getAccessMethodIdx(std::string_view name) const;
  /// Null out of range.
  const AccessMethod* getAccessMethod(int index) const;
  /// The first section under a key stays.
  void addMemorySection(std::unique_ptr<MemorySection> section, const std::string& key);
  /// Null for an unknown key.
  const MemorySection* getMemorySection(const std::string& key) const;
  const std::map<std::string, std::unique_ptr<MemorySection>>& getMemorySections() const { return memorySections_; }

  /// One for each root Inport, in port order.
  std::span<ExternalInput> getExternalInputs() const { return externalInputs_; }
  ExternalInput* getExternalInput(int index) const;

  // Records of the model's data. A table has null slots, and answers null out of range.
  void setRecord(RecordTable table, int index, std::unique_ptr<DataInterfaceRecord> record);
  DataInterfaceRecord* getRecord(RecordTable table, std::int64_t index) const;
  const OwnedList<DataInterfaceRecord>& getRecords(RecordTable table) const {
    return records_[static_cast<int>(table)];
  }
  void setExternalInputDataInterface(int index, ZVB_CORE::DataInterfacePtr dataInterface);
  void setExternalOutputDataInterface(int index, ZVB_CORE::DataInterfacePtr dataInterface);
  /// The position of a described work vector among the described ones.
  int getDMRDworkIndex(int recordIndex) const;
  BlockToCGModelIndexMap& getBlockToCGModelIndexMap() const { return indexMap_; }

  // Model parameters, by their index in the parameter table; null where there is none.
  void setModelParameter(int index, ModelParameterPtr parameter);
  ModelParameterPtr getModelParameter(int index) const;
  void linkParameterDataInterface(const vqAggParamTableEl* element, ZVB_CORE::DataInterfacePtr dataInterface);
  ZVB_CORE::DataInterfacePtr getParameterDataInterface(const vqAggParamTableEl* element) const;
  /// Forgets the descriptions linked to the elements of a table that is about to go: a later table may place other
  /// elements at their addresses.
  void unlinkParameterDataInterfaces(const vqAggParamTable& table);
  // What the self structure of the model holds of its model blocks.
  /// Whether the instance of a referenced model stays a global of its own, outside the self structure.
  bool keepsInstanceOutsideSelf(std::string_view modelName) const { return modelsKeptOutsideSelf.contains(modelName); }
  /// The var group that holds a coder data group's data for the model's code; null for none.
  ZVBCG::ZVBCGVarGroup* getVarGroupForCoderGroup(const CoderDataGroup* group) const;
  void setVarGroupForCoderGroup(const CoderDataGroup* group, ZVBCG::ZVBCGVarGroup* varGroup);
  /// The variables that hold a model block's instance or the data of its child groups.
  void addModelBlockVar(const VQBlock* block, CG::Var* var) { modelBlockVars_[block].push_back(var); }
  const std::vector<CG::Var*>& getModelBlockVars(const VQBlock* block) const;

  /// Notes that a parameter is described as part of a lookup table.
  void addLookupTableParameter(const vqAggParamTableEl* element) { lookupTableParameters_.insert(element); }

#define VQ_MODEL_PART(space, classKey, Class, getter)                                                                  \
  ::space::Class* getter() const {                                                                                     \
    return getter##_.get();                                                                                            \
  }
#include "cgmodel/CGModelParts.def"
#undef VQ_MODEL_PART

private:
  const VQRootBD* diagram_;
  mutable CGModelCPPConfig cppConfig_;

  /// Before the persistent model, which names them.
  std::set<std::u16string, std::less<>> sharedTexts_;
  OwnedList<CGModelMF0::CompiledSystem> compiledSystems_;
  std::vector<VQSystem> engineSystems_;
  vq::Owned<CGModelMF0::DataTypes> dataTypes_;
  vq::Owned<CGModelMF0::Units> units_;
  vq::Owned<CGModelMF0::PGTContext> pgtContext_;
  vq::Owned<CGModelMF0::FunctionPrototypeClass> prototype_;
  OwnedList<CGModelMF0::ModelEntryFunctions> entryFunctions_;

  OwnedList<System> systems_;
  TextMap systemsByFunction_;
  RateTransitionFactory rateTransitionFactory_;
  std::vector<const RateTransitionBlock*> rateTransitions_;
  OwnedList<AccessMethod> accessMethods_;
  std::map<std::string, std::unique_ptr<MemorySection>> memorySections_;
  mutable std::vector<ExternalInput> externalInputs_;

  std::array<OwnedList<DataInterfaceRecord>, kNumRecordTables> records_;
  mutable std::unordered_map<int, int> describedDWorkPositions_;
  mutable BlockToCGModelIndexMap indexMap_;
  std::vector<ModelParameterPtr> modelParameters_;
  /// One for each parameter that the descriptor describes: a flat table, since there can be one for every block.
  std::unordered_map<const vqAggParamTableEl*, ZVB_CORE::DataInterfacePtr> parameterInterfaces_;
  std::set<const vqAggParamTableEl*> lookupTableParameters_;
  std::unordered_map<const CoderDataGroup*, ZVBCG::ZVBCGVarGroup*> coderGroupVarGroups_;
  std::unordered_map<const VQBlock*, std::vector<CG::Var*>> modelBlockVars_;

#define VQ_MODEL_PART(space, classKey, Class, getter) vq::Owned<::space::Class> getter##_;
#include "cgmodel/CGModelParts.def"
#undef VQ_MODEL_PART

#define VQ_FACTS_OWNER CGModel
#define VQ_FACTS_TABLE "cgmodel/CGModel.def"
#include "support/Facts.inc"
};

} // namespace VQCG
