// The parameters that a system's function takes as arguments.
#pragma once

#include "engine/parameters/Expression.h"
#include "engine/types/DTypeId.h"
#include "support/Owned.h"
#include "support/Sizes.h"

#include <deque>

class SubsystemBlock;
class VqWorkspace;
namespace CG {
class Var;
}
namespace ZVB_CORE {
class CoderDI;
}

class CanPrmArgDef {
public:
  int getIndex() const { return index; }
  int getNumCallSites() const { return vq::count(callSites); }

  int index = 0;
  /// The variable that the argument stands for, and the workspace that holds it; null for the model's.
  std::string name;
  const VqWorkspace* workspace = nullptr;
  /// The subsystem that takes the argument.
  const VQBlock* block = nullptr;
  /// -1 when the argument was not retained.
  DTypeId dataTypeId = VQ_DOUBLE;
  /// The expression that each caller passes.
  std::vector<AST> callSites;
  /// The run-time parameters computed from the argument; null for a nested function that it is handed on to.
  std::vector<const vqParam*> users;
  /// The workspace parameter behind an argument of the model itself.
  vqParam* modelArgument = nullptr;
  const SubsystemBlock* vequorFunctionBlock = nullptr;

  std::string identifier;
  /// The model parameter group; empty for none.
  std::string coderGroupName;
  vq::Owned<ZVB_CORE::CoderDI> coderDI;
  CG::Var* flatVar = nullptr;
  /// Null when its type would be that of the flat variable.
  CG::Var* nonFlatVar = nullptr;
  /// The data index of an existing variable that serves as the argument.
  int dataIndex = -1;
};

class CanonicalPrm {
public:
  int getNumArgDefs() const { return vq::count(argDefs_); }
  std::deque<CanPrmArgDef>& getArgDefs() const { return argDefs_; }
  /// Throws `std::out_of_range` past the end.
  CanPrmArgDef* getArgDef(int index) const { return &argDefs_.at(index); }
  /// Null when there is none.
  CanPrmArgDef* getArgDef(std::string_view name) const;
  CanPrmArgDef& addArgDef(std::string name, const VQBlock* block);

  /// Stops retaining each argument whose users were all collapsed.
  void removeArgDefWithInconsistentUsage();

private:
  mutable std::deque<CanPrmArgDef> argDefs_;
};

/// Passes a stored copy of its value for each argument whose expression names a variable that is not stored.
void vqCollapseArgValuesIfNecessary(SubsystemBlock* subsystem, CanonicalPrm* arguments);
