// Places IR variables in coder data groups of the model by giving them the interface of the group.
#pragma once

#include <string>

namespace CG {
class Var;
}

namespace ZVBCG {

class ZVBContext;

class CoderDIServer {
public:
  explicit CoderDIServer(const ZVBContext& context) : context_(context) {}

  /// Tags `var` with an interface that names the group, so that var-group population puts it there. `placed` tells
  /// whether the model has a group of that name.
  void setCGVarCoderDataGroup(CG::Var* var, const std::string& groupName, bool& placed) const;

private:
  const ZVBContext& context_;
};

} // namespace ZVBCG
