// The record table behind the continuous-state and zero-crossing var groups.
#pragma once

#include <string>

class VQBlock;
class VQCompBD;
class bdCompInfo;

namespace CG {
class Var;
}

namespace ZVBCG {

enum ZvbCgVarTypeEnum : int;

/// One record per variable of one var type; the records of a block are adjacent.
class ZVBCGVarContainer {
public:
  virtual ~ZVBCGVarContainer() = default;

  virtual void populate() = 0;
  virtual ZvbCgVarTypeEnum getCGVarType() const = 0;
  virtual const std::string& getIdentifier(unsigned recIdx) const = 0;
  /// The identifier of the block's first record.
  virtual const std::string& getIdentifier(const VQBlock* block) const = 0;
  /// The block's first record.
  virtual int getIndex(const VQBlock* block) const = 0;
  virtual const VQBlock* getVqBlock(unsigned recIdx) const = 0;
  virtual void setCGVar(unsigned recIdx, CG::Var* var) = 0;
  virtual CG::Var* getCGVar(unsigned recIdx) const = 0;
  /// The half-open range of the records that the system's structure holds.
  virtual unsigned getStartIdx(const bdCompInfo* system) const = 0;
  virtual unsigned getEndIdx(const bdCompInfo* system) const = 0;
  virtual unsigned getSize() const = 0;
  virtual const VQCompBD* getCompBD() const = 0;
  virtual bool sanityCheck(unsigned recIdx) const = 0;
  virtual void setRowMajorCGVar(unsigned recIdx, CG::Var* var) = 0;
  virtual CG::Var* getRowMajorCGVar(unsigned recIdx) const = 0;
};

} // namespace ZVBCG
