// The records that build a datum's entry of the code descriptor from the answers of its handler.
#pragma once

#include "cgmodel/DataInterfaceRecord.h"
#include "descriptor/InterfaceContext.h"
#include "vqcg_impl/elements/ModelDataRecordHandler.h"

#include <memory>

namespace VQCG {

class DataInterfaceRecordVQImpl : public DataInterfaceRecord {
public:
  DataInterfaceRecordVQImpl(std::unique_ptr<ModelDataRecordHandler> handler, ZVBCG::ZVBInterfaceContext& context,
                            const VQCompBD* compBD, bool isTimingInherited);

  ZVB_CORE::DataInterface* getDataInterface() const override { return fDataInterface.get(); }
  void initializeDataInterface() override;
  bool initializeOutsideOfVarGroups() const override { return fHandler->initializeOutsideOfVarGroups(); }
  int getZVBFileIndex() const override { return fHandler->getZVBFileIndex(); }
  const VQBlock* getBlock() const override { return fHandler->getBlock(); }
  CG::Var* getFlatVar() const override { return fHandler->getFlatVar(); }

protected:
  /// Where the data lives in the generated code; null when the descriptor cannot say.
  virtual ZVB_CORE::TypedRegionPtr getTypedRegion(CG::Var* unflatVar) const = 0;

  const VQRootBD* fRootBD;
  const VQCompBD* fCompBD;
  std::unique_ptr<ModelDataRecordHandler> fHandler;
  ZVBCG::ZVBInterfaceContext& fInterfaceContext;

private:
  coder::types::TypePtr describeType(const CG::Type* type) const;
  ZVB_CORE::TimingInterfacePtr describeTiming() const;
  void registerWithSubsystemInterfaces() const;

  ZVB_CORE::DataInterfacePtr fDataInterface;
  bool fIsTimingInherited;
};

class AutoStorageDataInterfaceRecordVQImpl final : public DataInterfaceRecordVQImpl {
public:
  using DataInterfaceRecordVQImpl::DataInterfaceRecordVQImpl;

  /// `handler` may be null in both.
  static bool shouldSetOwnerAndDefinitionFile(const ZVB_CORE::TypedRegion* region, bool functionAccess,
                                              const ZVBCG::ZVBCGVarGroup* varGroup,
                                              const ModelDataRecordHandler* handler);
  /// Says which file defines the outermost variable that holds the data of `region`, which may be null.
  static void setOwnerForInternalDataIfNecessary(ZVB_CORE::TypedRegion* region, bool functionAccess,
                                                 const ZVBCG::ZVBCGVarGroup* varGroup,
                                                 ZVBCG::ZVBInterfaceContext& context, const VQRootBD* root,
                                                 const ModelDataRecordHandler* handler);

private:
  ZVB_CORE::TypedRegionPtr getTypedRegion(CG::Var* unflatVar) const override;
  ZVB_CORE::TypedRegionPtr getVarGroupMemberRegion(const ZVBCG::ZVBCGVarGroup* varGroup, ZVBCG::DescribedVar var) const;
};

class BuiltinStorageDataInterfaceRecordVQImpl final : public DataInterfaceRecordVQImpl {
public:
  using DataInterfaceRecordVQImpl::DataInterfaceRecordVQImpl;

private:
  ZVB_CORE::TypedRegionPtr getTypedRegion(CG::Var* unflatVar) const override;
};

/// The code of the custom storage class supplies the implementation later.
class CustomStorageDataInterfaceRecordVQImpl final : public DataInterfaceRecordVQImpl {
public:
  using DataInterfaceRecordVQImpl::DataInterfaceRecordVQImpl;
  bool isCustom() const override { return true; }

private:
  ZVB_CORE::TypedRegionPtr getTypedRegion(CG::Var*) const override { return nullptr; }
};

/// Wraps an entry that was built earlier, or none.
class CachedDataInterfaceRecordVQImpl final : public DataInterfaceRecord {
public:
  explicit CachedDataInterfaceRecordVQImpl(ZVB_CORE::DataInterfacePtr entry) : fDataInterface(std::move(entry)) {}
  ZVB_CORE::DataInterface* getDataInterface() const override { return fDataInterface.get(); }

private:
  ZVB_CORE::DataInterfacePtr fDataInterface;
};

} // namespace VQCG
