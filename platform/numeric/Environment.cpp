/*
 * Answers calls by function name. A call goes through dispatch, which tries the scripted answers,
 * then the native functions, then the constructors of data object classes; the call then checks
 * and trims the outputs. The free functions work on the environment of the current build, and the
 * last one turns a thrown diagnostic into a result.
 */
#include "numeric/Environment.h"

#include "numeric/DataObject.h"
#include "support/BuildEnvironment.h"
#include "support/Diagnostics.h"
#include "support/Sizes.h"

#include <algorithm>

namespace {

// Inputs of a different count do not match, and their order matters.
bool answersInputs(const krScriptedCall& answer, const krArrays& inputs) {
  return !answer.inputs || std::ranges::equal(*answer.inputs, inputs, [](const krArrayPtr& a, const krArrayPtr& b) {
    return vqsvCompareKrArrayAndKrArray(a.get(), b.get());
  });
}

std::string_view packageOfClass(std::string_view className) {
  return className.substr(0, className.rfind('.'));
}

} // namespace

krEnvironment::krEnvironment() : packages{{"Vequor", {"Signal", "Parameter"}}, {"AUTOSAR", {"Signal", "Parameter"}}} {}

bool krEnvironment::hasPackage(std::string_view package) const {
  return packages.contains(package);
}

bool krEnvironment::isSubclass(std::string_view className, std::string_view baseClassName) const {
  const auto package = packages.find(packageOfClass(className));
  return package != packages.end() && std::ranges::any_of(package->second, [&](const std::string& kind) {
           // "AUTOSAR.Signal" is a subclass of itself and of "Vequor.Signal", but not of
           // "AUTOSAR.Parameter".
           return className == package->first + "." + kind &&
                  (baseClassName == className || baseClassName == "Vequor." + kind);
         });
}

std::optional<krArrays> krEnvironment::dispatch(const std::string& name, const krArrays& inputs) const {
  if (const auto scripted = functions.find(name); scripted != functions.end()) {
    // The first answer that matches wins, so one without inputs hides those after it. If none
    // matches, the search goes on to the native functions.
    for (const krScriptedCall& answer : scripted->second) {
      if (!answersInputs(answer, inputs))
        continue;
      if (!answer.error.empty())
        vq::throwError(Vequor::Platform::FunctionCallFailed(name, answer.error));
      return answer.outputs;
    }
  }
  if (const auto native = natives_.find(name); native != natives_.end())
    return native->second(inputs);
  if (isSubclass(name, VqSignal::getUserVisibleClassName()))
    return krArrays{krCreateObjectArray(std::make_shared<VqSignal>(packageOfClass(name)))};
  if (isSubclass(name, VqParam::getUserVisibleClassName()))
    return krArrays{krCreateObjectArray(std::make_shared<VqParam>(packageOfClass(name)))};
  return std::nullopt;
}

krArrays krEnvironment::call(const std::string& name, const krArrays& inputs, int numOutputs) const {
  std::optional<krArrays> outputs = dispatch(name, inputs);
  if (!outputs)
    vq::throwError(Vequor::Platform::UndefinedFunction(name));
  if (vq::count(*outputs) < numOutputs)
    vq::throwError(Vequor::Platform::TooFewFunctionOutputs(name, numOutputs));
  // Surplus outputs are dropped; the check above keeps this from padding with nulls.
  outputs->resize(numOutputs);
  return *outputs;
}

krEnvironment& numericEnvironment() {
  return vq::buildService<krEnvironment>();
}

krArrays kreCallKestrum(const std::string& name, const krArrays& inputs, int numOutputs) {
  return numericEnvironment().call(name, inputs, numOutputs);
}

krCallResult vqsvCallByName_NoThrow(const std::string& name, const krArrays& inputs, int numOutputs) {
  // Sized before the call, so that a failure leaves this many null outputs: the assignment below
  // happens only when the call returns.
  krCallResult result{.outputs = krArrays(numOutputs)};
  result.diagnostic = vq::catchDiagnostic([&] { result.outputs = kreCallKestrum(name, inputs, numOutputs); });
  return result;
}
