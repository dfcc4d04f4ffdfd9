// What the code-generation model keeps of service ports. An index is -1, and a text empty, where there is none.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace VQCG {

/// The arguments of a service's function: the inputs, then the outputs.
struct CompArgs {
  virtual ~CompArgs() = default;

  std::vector<int> typeIndices;
  std::vector<int> flatTypeIndices;
  /// Each once, in ascending order.
  std::vector<int> dataTypeIds;
  /// How each argument is passed: an `ArgPassBy`.
  std::vector<int> kinds;
  std::vector<int> complexities;
};

struct Service {
  virtual ~Service() = default;

  int numInputs = 0;
  int numOutputs = 0;
  int dworkIndex = -1;
  int modelBlockPortIndex = -1;
  int modelBlockArgumentIndex = -1;
  int blockPortIndex = -1;
  int constructorArgumentIndex = -1;
  std::string name;
  std::string modelBlockQID;
  std::string blockQID;
  std::string functionName;
  std::string variableName;
  std::string typeName;
  CompArgs args;
};

struct ServicePort {
  virtual ~ServicePort() = default;

  int portNumber = -1;
  int index = -1;
  int constructorArgumentIndex = -1;
  /// A root port of a model that no other model refers to.
  bool isTopModelRootPort = false;
  std::string portType;
  std::string blockPath;
  std::string blockQID;
  std::string constructorArgumentName;
  /// Both by name.
  std::vector<std::unique_ptr<Service>> providedServices;
  std::vector<std::unique_ptr<Service>> requestedServices;
};

} // namespace VQCG
