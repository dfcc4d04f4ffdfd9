// The record tables of the continuous-state and zero-crossing var types, in either order of the systems.
#pragma once

#include "ir_context/var_groups/VarContainer.h"
#include "ir_context/variables/VarInfo.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class VQRootBD;

namespace ZVBCG {

/// The tables common to every var type. A subclass says which systems and blocks it walks, and what a block holds.
class ZVBCGVarContainerImpl : public ZVBCGVarContainer {
public:
  ZVBCGVarContainerImpl(const VQRootBD* root, const VQCompBD* cbd) : fRootBD(root), fCompBD(cbd) {}

  void populate() override;
  const std::string& getIdentifier(unsigned recIdx) const override;
  const std::string& getIdentifier(const VQBlock* block) const override;
  int getIndex(const VQBlock* block) const override;
  const VQBlock* getVqBlock(unsigned recIdx) const override;
  void setCGVar(unsigned recIdx, CG::Var* var) override;
  CG::Var* getCGVar(unsigned recIdx) const override;
  unsigned getStartIdx(const bdCompInfo* system) const override;
  unsigned getEndIdx(const bdCompInfo* system) const override;
  unsigned getSize() const override { return static_cast<unsigned>(fVqBlockTbl.size()); }
  const VQCompBD* getCompBD() const override { return fCompBD; }
  bool sanityCheck(unsigned recIdx) const override;
  void setRowMajorCGVar(unsigned recIdx, CG::Var* var) override;
  CG::Var* getRowMajorCGVar(unsigned recIdx) const override;

  /// Fills the block and system tables only; what an adapter needs of its own view.
  void populateVqBlkTbl();

  /// The systems in the order of this view.
  virtual std::vector<bdCompInfo*> makeSystemIterator() const = 0;
  /// The blocks of a system that are no subsystems, then the system's own subsystem block.
  virtual std::vector<VQBlock*> makeBlockIterator(const bdCompInfo* system) const;
  virtual int getNumVars(const VQBlock* block) const = 0;
  /// The suffix of a block's record; `isFullName` is set when the suffix is the whole base name.
  virtual void getVarNameSuffix(std::string& out, bool& isFullName, const VQBlock* block, int localIdx) const = 0;

private:
  void populateIdentifierTbl();

  std::vector<CG::Var*> fCGVarTbl;
  std::vector<CG::Var*> fRowMajorCGVarTbl;
  std::vector<std::string> fIdentifierTbl;
  std::unique_ptr<std::unordered_map<const VQBlock*, int>> fIndexHashTbl;
  std::vector<const VQBlock*> fVqBlockTbl;
  std::vector<unsigned> fStartIdxTbl;
  std::vector<unsigned> fEndIdxTbl;
  const VQRootBD* fRootBD;
  const VQCompBD* fCompBD;
};

/// The order in which a container walks the systems.
enum class VarContainerOrder {
  /// Every system after those inside it, walked backwards: the code-generation order.
  CodeGeneration,
  /// The hierarchical-structure order, walked forwards.
  HStruct
};

/// Makes the container of a var type in the given order. `recordFlag` is the keep flag of the non-sampled
/// zero-crossing values, and the variable-step flag of the tolerances and perturbation bounds; others ignore it.
std::unique_ptr<ZVBCGVarContainerImpl> makeVarContainer(ZvbCgVarTypeEnum varType, VarContainerOrder order,
                                                        const VQRootBD* root, const VQCompBD* cbd, bool recordFlag);

/// Presents the records of a populated code-generation-order container in hierarchical-structure order.
class ZVBCGVarContainerAdapter : public ZVBCGVarContainer {
public:
  /// Takes `adapter` over; `adaptee` stays with the caller.
  ZVBCGVarContainerAdapter(ZVBCGVarContainerImpl* adapter, ZVBCGVarContainerImpl* adaptee);

  void populate() override {}
  ZvbCgVarTypeEnum getCGVarType() const override { return fAdaptee->getCGVarType(); }
  const std::string& getIdentifier(unsigned recIdx) const override;
  const std::string& getIdentifier(const VQBlock* block) const override { return fAdaptee->getIdentifier(block); }
  int getIndex(const VQBlock* block) const override { return fAdapter->getIndex(block); }
  const VQBlock* getVqBlock(unsigned recIdx) const override;
  void setCGVar(unsigned recIdx, CG::Var* var) override;
  CG::Var* getCGVar(unsigned recIdx) const override;
  unsigned getStartIdx(const bdCompInfo* system) const override { return fAdapter->getStartIdx(system); }
  unsigned getEndIdx(const bdCompInfo* system) const override { return fAdapter->getEndIdx(system); }
  unsigned getSize() const override { return fAdaptee->getSize(); }
  const VQCompBD* getCompBD() const override { return fAdaptee->getCompBD(); }
  bool sanityCheck(unsigned recIdx) const override;
  void setRowMajorCGVar(unsigned recIdx, CG::Var* var) override;
  CG::Var* getRowMajorCGVar(unsigned recIdx) const override;

private:
  unsigned getAdapteeIndex(unsigned recIdx) const;

  std::unique_ptr<ZVBCGVarContainerImpl> fAdapter;
  ZVBCGVarContainerImpl* fAdaptee;
  std::unique_ptr<std::vector<int>> fIdxTbl;
};

} // namespace ZVBCG
