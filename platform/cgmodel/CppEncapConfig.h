// How the C++ class of a model encapsulates its data and what its entry points are called.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace VQCG {

struct CppEncapConfig {
  enum class MethodKind {
    None = 0,
    Auto = 1,
    Method = 2,
    InlinedMethod = 3,
    StructureBasedMethod = 4,
    InlinedStructureBasedMethod = 5,
  };

  /// How one category of the model's data is reached from outside the class.
  struct DataAccess {
    /// Through its whole structure, or not through methods at all.
    bool isStructureAccessed = false;
    bool hasAccessMethod = false;
    /// 1 public, 2 protected, 3 private, 0 unspecified.
    int visibility = 0;
    MethodKind methodKind = MethodKind::None;
  };

  /// An argument of the step method.
  struct IOArgument {
    bool isReturnValue = false;
    bool isReference = false;
    bool isPointer = false;
    bool isConst = false;
    bool isConstPointerToConst = false;
    bool isInport = false;
    std::string name;
    std::int64_t port = 0;
  };

  DataAccess inports;
  DataAccess outports;
  DataAccess parameters;
  DataAccess internalData;
  DataAccess dataStores;
  /// The step method takes the root ports as arguments.
  bool ioArgumentInterface = false;
  std::string initializeMethodName;
  std::string terminateMethodName;
  bool includeTerminate = false;
  bool combineOutputUpdate = false;

  // Filled only when the class is emitted straight from the IR.
  std::vector<IOArgument> ioArguments;
  bool hasActiveRootInport = false;
  bool hasActiveRootOutport = false;
  bool hasNonClassModelReference = false;
  bool hasSideIO = false;
  std::set<int> inactiveRootInports;
  std::set<int> inactiveRootOutports;
};

} // namespace VQCG
