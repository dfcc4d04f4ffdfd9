// What the construction of a subsystem's functions has found out, kept for those who describe the subsystem.
#pragma once

#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

class VQBlock;
class vqPort;

namespace CG {
class Fcn;
class Var;
} // namespace CG

namespace VQCG {

class SubsystemInterfaceMaps {
public:
  struct FunctionAccess {
    const CG::Fcn* function = nullptr;
    bool isWritten = false;
    bool isRead = false;
  };

  /// The functions of a subsystem that use a variable of the model, each once.
  std::span<const FunctionAccess> getFcnsForModelVar(const CG::Var* var, const VQBlock* subsystem) const;
  /// A second access by one function adds to its first.
  void addToModelVarToFunctionMap(const CG::Var* var, const VQBlock* subsystem, FunctionAccess access);

  /// The function reaches the variable through a var group that it takes as an argument.
  bool isBoundToLocalVarGroup(const CG::Fcn* function, const CG::Var* var) const {
    return boundToLocal_.contains({function, var});
  }
  void bindToLocalVarGroup(const CG::Fcn* function, const CG::Var* var) { boundToLocal_.emplace(function, var); }

  /// The argument that became the function's return value, or -1.
  int getFcnInputIndexMovedToReturn(const std::string& function) const;
  void setFcnInputIndexMovedToReturn(const std::string& function, int index) { movedToReturn_[function] = index; }

  /// The Outport blocks, of any subsystem, through which a canonical output leaves.
  std::span<const VQBlock* const> getOutportBlocksForCanoncalOutport(const vqPort* output) const;
  void addOutportBlockForCanonicalOutput(const vqPort* output, const VQBlock* outport);

  /// For a variable of a reusable custom storage class, the output that it is known by; else null.
  const vqPort* findRCSCVarOutput(const CG::Var* var) const;
  void setRCSCVarOutput(const CG::Var* var, const vqPort* output) { rcscOutputs_[var] = output; }

  /// The variable of the model that a function's argument or local copy stands for; any other variable itself.
  const CG::Var* getModelVarForVar(const CG::Var* var) const {
    const auto found = modelVars_.find(var);
    return found == modelVars_.end() ? var : found->second;
  }
  void setModelVarForVar(const CG::Var* var, const CG::Var* modelVar) { modelVars_[var] = modelVar; }

  /// The blocks whose outputs a subsystem interface cannot describe.
  bool isUnsupportedBlock(const VQBlock* block) const { return unsupportedBlocks_.contains(block); }
  void addToUnsupportedBlockMap(const VQBlock* block) { unsupportedBlocks_.insert(block); }

  void addSubsystemInterfaceQID(std::string qid) { interfaceQIDs_.insert(std::move(qid)); }
  /// Notes that a subsystem's functions cannot be run apart from the model.
  void markUnverifiable(std::string qid) { unverifiableQIDs_.insert(std::move(qid)); }
  /// The QIDs of those of them that have an interface.
  std::set<std::string> getUnVerifiableSubsystemsSet() const;

private:
  std::map<std::pair<const CG::Var*, const VQBlock*>, std::vector<FunctionAccess>> accesses_;
  std::set<std::pair<const CG::Fcn*, const CG::Var*>> boundToLocal_;
  std::map<std::string, int> movedToReturn_;
  std::map<const vqPort*, std::vector<const VQBlock*>> outports_;
  std::map<const CG::Var*, const vqPort*> rcscOutputs_;
  std::map<const CG::Var*, const CG::Var*> modelVars_;
  std::set<const VQBlock*> unsupportedBlocks_;
  std::set<std::string> interfaceQIDs_;
  std::set<std::string> unverifiableQIDs_;
};

} // namespace VQCG
