// The coder data groups of parameters, and the checks on the groups of instance-specific ones.
#pragma once

#include "engine/Fwd.h"

#include <string>
#include <utility>

struct AST;
class VqVariable;

namespace VQCG {

struct ParameterCoderGroup {
  /// Empty for none.
  std::string name;
  /// The parameter asks for no storage of its own.
  bool isAuto = true;
  /// It asks for the model's default.
  bool isDefault = false;
  /// Of a dialog parameter: each instance of the model has its own value.
  bool isInstanceParameter = false;
};

ParameterCoderGroup getModelParameterCoderGroup(const VQRootBD*, const std::string& name);
/// With `resolveInstanceParameter`, an instance parameter without a group gets the default one for its kind.
ParameterCoderGroup vqGetDlgPrmCoderGroup(const VQBlock*, const std::string& name,
                                          bool resolveInstanceParameter = true);

/// The model's arguments are private members of its class.
bool ModelArgsAreInstPforCPP(const VQRootBD*);
[[nodiscard]] vqsvDiagnosticImpl* vqCheckInstanceSpecificParam(const VQCompBD*, std::string groupName, const VQBlock*,
                                                               const std::string& parameterName);

// The listeners of GET_PRM_TUNABILITY, ADD_CHECK_INSTP and SET_CHECK_PRM_PROPS.
void isParameterTunableFromTop(const VQBlock* modelBlock, const std::string& argument,
                               std::pair<bool, std::string>& out);
void checkAndRegisterInstPForCanonicalParams(const VQCompBD*);
void setCheckParameterProperties(const VQRootBD*, const VQBlock*, AST* expression, VqVariable*,
                                 vqsvDiagnosticImpl*& diagnostic);

} // namespace VQCG
