// What the hierarchy map adds for Model blocks, blocks with discrete states, and charts.
#pragma once

#include "vqcg_impl/elements/GraphicalBlock_Impl.h"

namespace VQCG {

class ModelBlock_Impl : public ModelBlockImpl_Interface {
public:
  explicit ModelBlock_Impl(const VQBlock* blk);

  std::string getReferencedModelName() const override { return fModelName; }
  bool getIsProtectedModelBlock() const override { return fIsProtected; }
  /// Empty until identifiers have been chosen.
  std::string getIdentifier() const override;
  ModelBlockTimingMaps getTimingMaps() const override { return fTimingMaps; }

private:
  std::string fModelName;
  bool fIsProtected = false;
  ModelBlockTimingMaps fTimingMaps;
  const VQBlock* fBlock;
};

class DiscreteStateBlock_Impl : public GraphicalBlock_Impl, public DiscreteStateBlock_ImplIF {
public:
  DiscreteStateBlock_Impl(const VQBlock* block, const ZVBInfo* zvbInfo);

  /// The text of the block's "StateName" parameter, empty when it has none.
  std::string getStateName() const override { return fStateName; }

private:
  std::string fStateName;
};

class LumetraBlock_Impl : public GraphicalBlock_Impl, public LumetraBlock_ImplIF {
public:
  LumetraBlock_Impl(const VQBlock* block, const ZVBInfo* zvbInfo);

  /// Filled when the block is linked, in a build that logs charts.
  LumetraLoggingMap getLumetraLoggingMap() const override { return fLoggingMap; }

private:
  void dworkCallback(const DataInterfaceRecord* record, int recordIndex) override;
  void blockOutputCallback(const ZVB_CORE::DataInterface* dataInterface, int output) override;
  void buildLumetraLoggingMap(const ZVB_CORE::DataInterface* dataInterface, const CG::Var* var);

  LumetraLoggingMap fLoggingMap;
  bool fIsLoggingEnabled;
};

} // namespace VQCG
