// Calls of the block functions that templates wrote for a block: compiled into the IR, or wrapped as literal code.
#pragma once

#include "ir/Fcn.h"
#include "ir_context/modules/SystemFcnEnum.h"

#include <memory>
#include <vector>

class VQBlock;
class VQRootBD;

namespace VQCG {

class PGTBlockFcnFactory {
public:
  explicit PGTBlockFcnFactory(const VQRootBD* bd);
  ~PGTBlockFcnFactory();
  PGTBlockFcnFactory(const PGTBlockFcnFactory&) = delete;
  PGTBlockFcnFactory& operator=(const PGTBlockFcnFactory&) = delete;

  /// Appends to `cfg` a call of the block function of (fcn, tid) of the block's object `objIdx`, made on first use.
  /// `args` holds the counts and objects of the block's inputs by element, its outputs and its work vectors.
  CG::Node* getPGTBlockFcnCall(const VQBlock* block, int objIdx, SystemFcnEnum fcn, int tid, CG::Cfg* cfg,
                               const std::vector<CG_Obj*>& args, const std::vector<CG_Obj*>& unused,
                               CG::ExternalFcnMajorityModes majority) const;

  class Impl;

private:
  std::unique_ptr<Impl> impl_;
};

} // namespace VQCG
