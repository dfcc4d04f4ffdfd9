// The handlers that describe a block output, a work vector, a block's continuous states or one of its zero crossings.
#pragma once

#include "vqcg_impl/data_records/BlockIF.h"
#include "vqcg_impl/elements/ModelDataRecordHandler.h"

#include <memory>

struct vqBlockIOBuffer;

namespace ZVBCG {
class ZVBCGVarContainer;
}

namespace VQCG {

class CGModelCPPConfig;

/// The answers that all data of blocks has in common.
class BlockDataHandler : public ModelDataRecordHandler {
public:
  CG::Var* getUnflatVar(CG::Type* type) const override;
  bool useFrameType() const override { return false; }
  bool useMethodToAccessData() const override;
  bool autoDataIsDefinedInModelFile() const override;
  const Rate* getRate() const override { return fBlock->getCompBlockRate(); }
  int getZVBFileIndex() const override { return fRecordIndex; }
  bool isQueued() const override { return false; }
  int getQueueLength() const override { return 1; }
  const VQBlock* getBlock() const override { return fBlock->getBlock(); }
  std::pair<std::string, std::string> getRange() const override;

protected:
  BlockDataHandler(const ZVBCG::ZVBContext* context, std::unique_ptr<BlockIF> block, int recordIndex)
      : ModelDataRecordHandler(context), fBlock(std::move(block)), fRecordIndex(recordIndex) {}

  const CGModelCPPConfig& cppConfig() const;
  /// The same, where only the code of a class may ask.
  const CGModelCPPConfig& classConfig() const;

  std::unique_ptr<BlockIF> fBlock;
  int fRecordIndex;
};

class BlockOutputDataHandler final : public BlockDataHandler {
public:
  /// With `hereDefined`, automatic data is defined in the model's file even where the caller allocates the rest.
  BlockOutputDataHandler(const ZVBCG::ZVBContext* context, const vqBlockIOBuffer* buffer, int recordIndex,
                         int portIndex, std::unique_ptr<BlockIF> block, bool hereDefined)
      : BlockDataHandler(context, std::move(block), recordIndex), fBuffer(buffer), fPortIndex(portIndex),
        fHereDefined(hereDefined) {}

  static ssZVBStorageType getCodeDescriptorStorageClassForBlockOutput(const VQBlock* block, int port,
                                                                      const CG::Var* var);

  CG::Type* getUnflatType() const override;
  CG::Var* getUnflatVar(CG::Type* type) const override;
  int getSymbolicDimsID() const override { return port()->getSymbolicDimsId(); }
  std::vector<std::int64_t> getDims() const override;
  bool useFrameType() const override { return !port()->getDims().isComposite && port()->isFrameBased(); }
  CG::Var* getFlatVar() const override;
  std::string getMethodNameForDataAccess() const override;
  bool autoDataIsDefinedInModelFile() const override;
  ssZVBStorageType getStorageClass() const override;
  std::string getDataInterfaceName() const override;
  const Rate* getRate() const override;
  bool isQueued() const override { return port()->isMessage(); }
  bool shouldCreateDataInterface() const override;
  std::string getUnit() const override;
  std::string getTypeQualifierString() const override { return port()->getCompZVBStorageClassQualifier(); }
  const VqDataObject* getDataObject() const override;

private:
  const vqPort* port() const { return getBlock()->getOutputPort(fPortIndex); }

  const vqBlockIOBuffer* fBuffer;
  int fPortIndex;
  bool fHereDefined;
};

class DWorkDataHandler final : public BlockDataHandler {
public:
  /// With `noInterface`, the work vector is left out of the descriptor.
  DWorkDataHandler(const ZVBCG::ZVBContext* context, std::unique_ptr<BlockIF> block, std::shared_ptr<DWorkMapIF> map,
                   int entry, bool noInterface)
      : BlockDataHandler(context, std::move(block), entry), fMap(std::move(map)), fDWork(fMap->getIDW(entry)),
        fNoInterface(noInterface) {}

  static ssZVBStorageType getCodeDescriptorStorageClassForDWork(const VQBlock* block, int dwork, const CG::Var* var);
  static bool shouldSkipDataInterfaceCreationDueToAutosarPIM(const VQBlock* block, int dwork);
  /// False for a data store that the descriptor lists among the model's data stores instead.
  static bool shouldCreateDataInterfaceForDSM(const VQBlock* block, int dwork, ssZVBStorageType storageClass);
  /// The work vector holds the object of a referenced model's class, or lies outside the model's own class.
  bool isModelRefClassCodegenInstanceDWork() const;

  CG::Type* getUnflatType() const override;
  int getSymbolicDimsID() const override;
  std::vector<std::int64_t> getDims() const override;
  CG::Var* getFlatVar() const override { return fMap->getCGVar(fRecordIndex); }
  std::string getMethodNameForDataAccess() const override;
  ssZVBStorageType getStorageClass() const override;
  std::string getDataInterfaceName() const override;
  bool initializeOutsideOfVarGroups() const override;
  bool shouldCreateDataInterface() const override;
  std::string getUnit() const override;
  std::string getTypeQualifierString() const override { return fBlock->getCompDWorkZVBStorageTypeQualifier(fDWork); }
  bool isState() const override { return true; }
  const VqDataObject* getDataObject() const override;

private:
  const vqDWorkRec& record() const { return fBlock->getCompDWorkRecord(fDWork); }

  std::shared_ptr<DWorkMapIF> fMap;
  int fDWork;
  bool fNoInterface;
};

/// The data of the solver has no data object, unit, range or symbolic dimensions.
class SolverDataHandler : public BlockDataHandler {
public:
  CG::Type* getUnflatType() const override;
  int getSymbolicDimsID() const override { return -1; }
  std::vector<std::int64_t> getDims() const override;
  std::string getQID() const override;
  std::string getDataInterfaceName() const override;
  std::string getUnit() const override { return {}; }
  std::pair<std::string, std::string> getRange() const override { return {}; }
  const VqDataObject* getDataObject() const override;

protected:
  /// `what` names the variables in reports.
  SolverDataHandler(const ZVBCG::ZVBContext* context, std::unique_ptr<BlockIF> block,
                    const ZVBCG::ZVBCGVarContainer* container, int recordIndex, std::string what)
      : BlockDataHandler(context, std::move(block), recordIndex), fContainer(container), fWhat(std::move(what)) {}

  const ZVBCG::ZVBCGVarContainer* fContainer;

private:
  std::string fWhat;
};

class ContinuousStateDataHandler final : public SolverDataHandler {
public:
  ContinuousStateDataHandler(const ZVBCG::ZVBContext* context, std::unique_ptr<BlockIF> block,
                             const ZVBCG::ZVBCGVarContainer* container, int recordIndex)
      : SolverDataHandler(context, std::move(block), container, recordIndex, "Continuous state variables") {}

  CG::Var* getFlatVar() const override;
  std::string getMethodNameForDataAccess() const override;
  ssZVBStorageType getStorageClass() const override { return ssZVBStorageType::Auto; }
  bool shouldCreateDataInterface() const override { return true; }
};

class ZeroCrossingDataHandler final : public SolverDataHandler {
public:
  /// `isEvent` for the previous state of a signal, else the record is the value of a non-sampled one.
  ZeroCrossingDataHandler(const ZVBCG::ZVBContext* context, std::unique_ptr<BlockIF> block,
                          const ZVBCG::ZVBCGVarContainer* container, int recordIndex, bool isEvent)
      : SolverDataHandler(context, std::move(block), container, recordIndex, "Zero crossing variables"),
        fIsEvent(isEvent) {}

  CG::Var* getFlatVar() const override;
  bool useMethodToAccessData() const override { return fIsEvent && SolverDataHandler::useMethodToAccessData(); }
  std::string getMethodNameForDataAccess() const override;
  ssZVBStorageType getStorageClass() const override;
  bool shouldCreateDataInterface() const override { return !fIsEvent || fBlock->getCompNumZCEvents() > 0; }

private:
  bool fIsEvent;
};

} // namespace VQCG
