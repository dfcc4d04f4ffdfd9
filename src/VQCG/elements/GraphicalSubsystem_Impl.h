// One graphical system of the hierarchy map: the model's top level, or the inside of a subsystem.
#pragma once

#include "cgmodel/hierarchy/BlockHierarchyMap.h"
#include "engine/Fwd.h"
#include "engine/blocks/BlockKinds.h"

namespace VQCG {

class GraphicalSubsystem_Impl : public GraphicalSubsystem {
public:
  /// `subsystem` is null for the top level.
  GraphicalSubsystem_Impl(const VQRootBD* rootBD, const SubsystemBlock* subsystem);

  void initCompiledModelInfo();
  void initializeCodegenInfo();

  const SubsystemBlock* getSubsystemBlock() const { return fSubsystem; }
  void setBlockCount(InternalBlockTypeEnum type, int count) { fBlockCounts[type] = count; }
  /// -1 for a type that is not counted.
  int getBlockCount(InternalBlockTypeEnum type) const;

  std::string getName() const override;
  std::string getVQName() const override;
  std::string getMaskType() const override;
  /// Empty for the top level.
  std::string getMangledPathName() const override;
  /// The same, starting from where the model came from when it is a subsystem that is built on its own.
  std::string getMangledSubsystemPathName() const override;
  GraphicalSubsystemType getSubsystemType() const override;
  CGModel* getCGModel() const override;

private:
  const SubsystemBlock* fSubsystem;
  const VQRootBD* fRootBD;
  mutable std::string fMangledPathName;
  std::map<InternalBlockTypeEnum, int> fBlockCounts;
};

/// A synthesized subsystem may change or go before the map is read, so its answers are taken when it is made.
class InsertedSubsystem : public GraphicalSubsystem_Impl {
public:
  using Base = GraphicalSubsystem_Impl;
  using Base::Base;

  std::string getName() const override { return fName; }
  std::string getVQName() const override { return fVQName; }
  std::string getMaskType() const override { return fMaskType; }
  std::string getMangledSubsystemPathName() const override { return fMangledSubsystemPathName; }
  GraphicalSubsystemType getSubsystemType() const override { return fSubsystemType; }

private:
  std::string fName = Base::getName();
  std::string fVQName = Base::getVQName();
  GraphicalSubsystemType fSubsystemType = Base::getSubsystemType();
  std::string fMaskType = Base::getMaskType();
  /// Computing it also fixes the plain path, which the base keeps.
  std::string fMangledSubsystemPathName = Base::getMangledSubsystemPathName();
};

} // namespace VQCG
