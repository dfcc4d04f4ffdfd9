// The vocabulary that all code mappings share.
#pragma once

#include "support/Facts.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace CodeSpecifications {

/// The categories of model data and functions that a default mapping covers.
enum class ModelElementType {
  Inputs = 0,
  Outputs = 1,
  InstanceSpecificParameters = 2,
  Parameters = 3,
  GlobalParameters = 4,
  Internal = 5,
  SharedLocalDataStores = 6,
  GlobalDataStores = 7,
  Constants = 8,
  DataTransfer = 9,
  ModelData = 10,
  InitTermFunctions = 11,
  ExecutionFunctions = 12,
  SharedUtilityFunctions = 13,
};
VQ_ENUM_KEYS(ModelElementType, Inputs, Outputs, InstanceSpecificParameters, Parameters, GlobalParameters, Internal,
             SharedLocalDataStores, GlobalDataStores, Constants, DataTransfer, ModelData, InitTermFunctions,
             ExecutionFunctions, SharedUtilityFunctions)

std::string_view toString(ModelElementType);

enum class FunctionMappingType { Initialize = 0, Terminate = 1, Step = 2, Output = 3, Update = 4, Exported = 7 };
VQ_ENUM_KEYS(FunctionMappingType, Initialize, Terminate, Step, Output, Update, Exported)

/// How an argument of the step function is passed, and what kind of root port it stands for.
enum class ArgCategory { Pointer = 0, Value = 1, Reference = 2 };
VQ_ENUM_KEYS(ArgCategory, Pointer, Value, Reference)
enum class ArgObjectType { Inport = 0, Outport = 1 };
VQ_ENUM_KEYS(ArgObjectType, Inport, Outport)

/// One argument of the model's step function.
struct ArgSpec {
  ArgCategory category = ArgCategory::Pointer;
  ArgObjectType objectType = ArgObjectType::Inport;
  int position = 0;
  /// The root port, from 0.
  int portNum = 0;
  /// "none", "const", "const *", "const * const" or "const &".
  std::string qualifier = "none";
  std::string argName;
  /// The port's name as it appears in the name of its access method.
  std::string normalizedPortName;

  bool isConst() const { return qualifier != "none"; }
  VQ_KEYS(category, objectType, portNum, qualifier, argName, normalizedPortName)
};

} // namespace CodeSpecifications

/// A setting that one mapping gives its storage class, such as "HeaderFile" or "SwAddrMethod".
struct MappingProperty {
  std::string name;
  std::string value;
  /// "string" or "bool"; the value is a text either way.
  std::string type = "string";

  bool operator==(const MappingProperty&) const = default;
  VQ_KEYS(name, value, type)
};
using MappingProperties = std::vector<MappingProperty>;

/// The value of the first property called `name`, or null.
const std::string* findProperty(const MappingProperties&, std::string_view name);

/// What a mapping says of one element, or of a whole category. All of it is empty when it says nothing.
struct ElementMapping {
  /// AUTOSAR: "ArTypedPerInstanceMemory", "StaticMemory", "SharedParameter", "Persistency", "StorageClass"...
  std::string mappedTo;
  /// The UUID of a storage class of the dictionary; empty for "Model default".
  std::optional<std::string> storageClass;
  /// The UUID of a memory section of the dictionary.
  std::optional<std::string> memorySection;
  MappingProperties properties;
  /// The element's name in the generated code.
  std::string identifier;
  /// For a category of functions.
  std::string namingRule;

  VQ_KEYS(mappedTo, storageClass, memorySection, properties, identifier, namingRule)
};
