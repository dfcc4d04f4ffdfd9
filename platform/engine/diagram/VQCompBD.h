// The compiled form of a model. It owns the blocks and the tables that the compile fills.
#pragma once

#include "engine/Fwd.h"
#include "engine/blocks/data/DWork.h"
#include "engine/blocks/data/DataStoreFacts.h"
#include "engine/blocks/families/KTSysBlocks.h"
#include "engine/diagram/BlockIO.h"
#include "engine/diagram/DataTransfers.h"
#include "engine/diagram/RootPorts.h"
#include "engine/diagram/RuntimeServices.h"
#include "engine/parameters/SharedConstants.h"
#include "engine/systems/ModelReferenceTarget.h"
#include "identifiers/NamingSettings.h"

#include <memory>

/// How far the compile has come. A stage is complete once it has been reached.
enum class CompileStage { CallGraph = 33, CanonicalIO = 34, Checksums = 38, CodeReuse = 39 };

/// Whether a referenced model takes its rate from the model that references it.
enum class ModelRefTsInheritance { Default = 0, Allowed = 1, Disallowed = 2 };
VQ_ENUM_KEYS(ModelRefTsInheritance, Default, Allowed, Disallowed)

class VQCompBD {
public:
  explicit VQCompBD(VQRootBD* root);
  ~VQCompBD();
  VQCompBD(const VQCompBD&) = delete;
  VQCompBD& operator=(const VQCompBD&) = delete;

  VQRootBD* getRootBD() const { return root_; }
  /// The synthesized subsystem that stands for the model itself. It is in no graph, and no block's `getParent()`.
  SubsystemBlock* getRootSubsystem() const { return rootSubsystem_; }
  vqGraph* getCompRoot() const;
  /// Every block of the model, each subsystem before its contents. The model is walked again only after an edit.
  std::vector<VQBlock*> allBlocks() const;

  SharedCompLinkBDData* getSharedCompLinkBDData() const;
  /// What the build of the model that a Model block references says of it, as a structure of the numeric
  /// environment: its field "modelInterface" holds "HasDWork" (a double) and "ModelIsLinearlyImplicit" (a logical).
  std::shared_ptr<krArray> getInfoStructForModel(const VQBlock* modelBlock, bool forCodeGen) const;
  /// Null until the aggregate parameter table has been built.
  vqAggParamTable* getParamRefTable() const;

  /// Both are null until code generation has been set up.
  VQCG::CoderGroupMappingInfo* getCoderGroupMappingInfo() const { return coderGroupMappingInfo.get(); }
  VQCG::MemorySectionsMappingInfo* getMemorySectionsMappingInfo() const { return memorySectionsMappingInfo.get(); }

  /// Utility code goes where other models can use it, because the user or the model's kind of code asks for that.
  bool ComputeIsGeneratingToSharedLocation() const;

  int getNumExternalInports() const;
  int getNumExternalOutports() const;
  VQBlock* getExternalInportBlock(int index) const;
  VQBlock* getExternalOutportBlock(int index) const;
  /// What a root port stands for; without a list, each port for the drawn port of its own index.
  RootPortExpansion getRootInportExpansion(int index) const { return expansionAt(getRootInportExpansions(), index); }
  RootPortExpansion getRootOutportExpansion(int index) const { return expansionAt(getRootOutportExpansions(), index); }

  /// The systems exist once the call graph has been built.
  VqFcnCallMgr::VQCallGraph* getCallGraph() const { return callGraph_.get(); }
  bdCompInfo* getRootCompInfo() const;
  vqengcls::sto::CompileService& stoService() const { return *stoService_; }
  const vqes::SignalsManager& getSignalsManager() const { return *signalsManager_; }
  /// Grows whenever a block is added, moved or removed, or an input is connected anew.
  int getEditCount() const { return editCount_; }

private:
  friend class vqGraph;
  friend void connectPort(vqPort* input, std::vector<VqeActSrc> sources);
  static RootPortExpansion expansionAt(const std::vector<RootPortExpansion>& list, int index);
  VQBlock* adopt(std::unique_ptr<VQBlock> block);

  VQRootBD* root_;
  std::vector<std::unique_ptr<VQBlock>> blocks_;
  SubsystemBlock* rootSubsystem_ = nullptr;
  /// Goes before the blocks, whose parameters point into its table.
  mutable vq::Owned<SharedCompLinkBDData> sharedLinkData_;
  int editCount_ = 0;
  /// `allBlocks()` as of the edit count beside it.
  mutable std::vector<VQBlock*> allBlocks_;
  mutable int allBlocksEditCount_ = -1;
  std::unique_ptr<VqFcnCallMgr::VQCallGraph> callGraph_;
  std::unique_ptr<vqengcls::sto::CompileService> stoService_;
  std::unique_ptr<vqes::SignalsManager> signalsManager_;

#define VQ_FACTS_OWNER VQCompBD
#define VQ_FACTS_TABLE "engine/diagram/Compiled.def"
#include "support/Facts.inc"
};
