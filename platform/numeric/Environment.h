// The numeric environment of a build: its packages and classes, and the functions that can be called by name. There is
// no interpreter: a function is native code, or a list of answers that the model file gives.
#pragma once

#include "numeric/Array.h"
#include "support/Facts.h"

#include <functional>
#include <map>
#include <optional>

struct vqsvDiagnosticImpl;

using krArrays = std::vector<krArrayPtr>;

/// One answer of a function that the model file describes.
struct krScriptedCall {
  /// The inputs that this answer is for; without them it is for any.
  std::optional<krArrays> inputs;
  krArrays outputs;
  /// When not empty, the call fails with this text.
  std::string error;
  VQ_KEYS(inputs, outputs, error)
};

class krEnvironment {
public:
  /// Fails by throwing a diagnostic.
  using NativeFunction = std::function<krArrays(const krArrays& inputs)>;

  /// Knows the packages "Vequor" and "AUTOSAR", each with its classes "Signal" and "Parameter".
  krEnvironment();

  bool hasPackage(std::string_view package) const;
  /// Whether a class of that qualified name exists and is `baseClassName` or derives from it.
  bool isSubclass(std::string_view className, std::string_view baseClassName) const;

  void define(std::string name, NativeFunction function) { natives_[std::move(name)] = std::move(function); }
  /// A scripted answer goes before a native function. The name of a data object class constructs an object of it.
  /// Throws a diagnostic when nothing has that name, or the function fails or gives fewer outputs than asked for.
  krArrays call(const std::string& name, const krArrays& inputs, int numOutputs) const;

  /// By package, the data object classes that it defines: "Signal", "Parameter".
  std::map<std::string, std::vector<std::string>, std::less<>> packages;
  std::map<std::string, std::vector<krScriptedCall>> functions;
  VQ_KEYS(packages, functions)

private:
  std::optional<krArrays> dispatch(const std::string& name, const krArrays& inputs) const;

  std::map<std::string, NativeFunction> natives_;
};

/// The environment of the current build.
krEnvironment& numericEnvironment();

/// Calls a function by name, and throws the diagnostic of a failed call.
krArrays kreCallKestrum(const std::string& name, const krArrays& inputs, int numOutputs);

struct krCallResult {
  /// As many as were asked for; all null after a failure.
  krArrays outputs;
  /// Null for success.
  vqsvDiagnosticImpl* diagnostic = nullptr;
};

[[nodiscard]] krCallResult vqsvCallByName_NoThrow(const std::string& name, const krArrays& inputs, int numOutputs);
