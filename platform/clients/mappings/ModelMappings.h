// The code mappings of a model, as its file states them. The library reads them through the clients beside this file.
#pragma once

#include "clients/mappings/MappingTypes.h"
#include "engine/functions/CImplementation.h"

#include <map>
#include <memory>

class VQBlock;
class VQRootBD;

namespace mapping {

/// Mappings by element, in the order of the model file.
template <class Key>
class ElementTable {
public:
  /// False when the element has a mapping already.
  bool add(const Key& key, ElementMapping mapping) {
    if (!fByKey.emplace(key, std::move(mapping)).second)
      return false;
    fKeys.push_back(key);
    return true;
  }

  /// An empty mapping for an element without one.
  const ElementMapping& operator[](const Key& key) const {
    static const ElementMapping unmapped;
    const auto found = fByKey.find(key);
    return found == fByKey.end() ? unmapped : found->second;
  }

  const std::vector<Key>& keys() const { return fKeys; }

private:
  std::map<Key, ElementMapping> fByKey;
  std::vector<Key> fKeys;
};

/// A block with an output port or a work vector of it.
using BlockElement = std::pair<const VQBlock*, int>;

/// What a mapping says about data.
struct DataMappings {
  ElementTable<CodeSpecifications::ModelElementType> defaults;
  /// Block outputs, root inports and, with port 0, root outports.
  ElementTable<BlockElement> signals;
  ElementTable<BlockElement> states;
  ElementTable<const VQBlock*> dataStores;
  /// By the UUID of the model's parameter or variable.
  ElementTable<std::string> parameters;
  ElementTable<std::string> synthesizedDataStores;
  ElementTable<std::string> baseWorkspaceVariables;
};

/// An entry-point function of the model.
struct EntryPoint {
  CodeSpecifications::FunctionMappingType kind = CodeSpecifications::FunctionMappingType::Step;
  /// The task number, or the compact QID of an exported function's Inport block; empty for the model as a whole.
  std::string id;
  std::string namingRule;
  /// The storage class of the function's internal data.
  std::string internalData;

  VQ_KEYS(kind, id, namingRule, internalData)
};

/// A callable function, by its defining or calling block.
struct BlockFunction {
  VQBlock* block = nullptr;
  std::string headerFile;
  std::string sourceFile;
  std::vector<std::string> inputArguments;
  std::vector<std::string> outputArguments;
  std::optional<ZVB_CORE::CImplementation> prototype;

  VQ_KEYS(block, headerFile, sourceFile, inputArguments, outputArguments, prototype)
};

/// What the C and the C++ mapping say about functions.
struct FunctionMappings {
  std::vector<EntryPoint> entryPoints;
  /// Empty, or one for every root port.
  std::vector<CodeSpecifications::ArgSpec> stepArguments;
  std::vector<BlockFunction> functions;

  /// Positions in `stepArguments` and `functions`, filled by `index`.
  std::map<std::pair<CodeSpecifications::ArgObjectType, int>, std::size_t> argumentByPort;
  std::map<const VQBlock*, std::size_t> functionByBlock;
  void index();
};

struct CMapping : DataMappings, FunctionMappings {
  /// The names that the entry points got, by label and task text.
  std::map<std::pair<std::string, std::string>, std::string> registeredNames;

  VQ_KEYS(entryPoints, stepArguments, functions)
};

/// How a model class offers one category of its data.
struct MemberAccess {
  /// "None", "Method", "Inlined method", "Structure-based method" or "Inlined structure-based method".
  std::string method = "None";
  /// "public", "protected" or "private".
  std::string visibility = "private";

  VQ_KEYS(method, visibility)
};

struct CppMapping : FunctionMappings {
  std::string className;
  std::string classNamespace;
  MemberAccess inports{"None", "public"};
  MemberAccess outports{"None", "public"};
  MemberAccess parameters;
  MemberAccess modelArguments{"None", "public"};
  MemberAccess internalData;
  MemberAccess dataStores;
  /// Message payload types: structures reached through access functions, and traditional safe enumerations.
  std::vector<std::string> accessFunctionStructs;
  std::vector<std::string> safeEnums;
  /// The class gets the setters and getters that the port access asks for. Default on, as in a plain class.
  bool portAccessMethods = true;

  VQ_KEYS(entryPoints, stepArguments, functions, className, classNamespace, inports, outports, parameters,
          modelArguments, internalData, dataStores, accessFunctionStructs, safeEnums, portAccessMethods)
};

enum class AutosarAccessMode {
  ImplicitReceive = 0,
  ImplicitSend = 1,
  ExplicitReceive = 2,
  ExplicitSend = 3,
  ExplicitReceiveByValue = 4,
  ErrorStatus = 5,
  EndToEndStatus = 6,
  OverwriteStatus = 7,
  IsUpdated = 8,
  ImplicitInterRunnable = 9,
  ExplicitInterRunnable = 10,
  ModeReceive = 13,
  ModeSend = 14,
  EndToEndRead = 15,
  EndToEndWrite = 16,
  ImplicitSendByReference = 17,
  QueuedSend = 19,
  QueuedReceive = 20,
  None = 21,
};
VQ_ENUM_KEYS(AutosarAccessMode, ImplicitReceive, ImplicitSend, ExplicitReceive, ExplicitSend, ExplicitReceiveByValue,
             ErrorStatus, EndToEndStatus, OverwriteStatus, IsUpdated, ModeReceive, ModeSend, EndToEndRead,
             EndToEndWrite, ImplicitSendByReference, QueuedSend, QueuedReceive, None)

/// The AUTOSAR port behind a root Inport or Outport block.
struct AutosarPort {
  VQBlock* block = nullptr;
  AutosarAccessMode accessMode = AutosarAccessMode::None;
  std::string port;
  std::string element;
  /// Adaptive AUTOSAR: the service interface.
  std::string interfaceName;
  std::string interfaceNamespace;
  bool allocatesMemory = false;

  /// For a status: the root port, from 0, on whose data it reports.
  std::optional<int> portIndex;
  /// The IR reaches the port through its access function wherever the code would use the root port's variable.
  bool replacesVariable = false;

  bool isLeftOut() const { return accessMode == AutosarAccessMode::None; }
  VQ_KEYS(block, accessMode, port, element, interfaceName, interfaceNamespace, allocatesMemory, portIndex,
          replacesVariable)
};

/// Data that one runnable passes to others, through a block that transfers data between rates.
struct InterRunnableVariable {
  VQBlock* block = nullptr;
  std::string name;
  bool isExplicit = false;
  bool hasInitialCondition = false;
  /// The symbols of runnables.
  std::vector<std::string> writers;
  std::vector<std::string> readers;

  AutosarAccessMode getAccessKind() const {
    return isExplicit ? AutosarAccessMode::ExplicitInterRunnable : AutosarAccessMode::ImplicitInterRunnable;
  }
  VQ_KEYS(block, name, isExplicit, hasInitialCondition, writers, readers)
};

struct AutosarRunnable {
  std::string symbol;
  int task = -1;
  /// For an exported function: its root Inport block.
  VQBlock* block = nullptr;
  std::string swAddrMethod;
  std::string internalDataSwAddrMethod;

  VQ_KEYS(symbol, task, block, swAddrMethod, internalDataSwAddrMethod)
};

struct AutosarMapping : DataMappings {
  std::string componentName;
  bool isSubComponent = false;
  /// "Default", "PrivateGlobal", "PrivateStructure" or "PublicStructure".
  std::string defaultInternalData = "Default";
  std::string className;
  std::string classNamespace;
  std::vector<AutosarPort> ports;
  std::vector<AutosarRunnable> runnables;
  std::vector<InterRunnableVariable> interRunnableVariables;
  std::vector<VQBlock*> functionCallers;
  /// Function subsystems that reach ports besides their arguments.
  std::vector<VQBlock*> functionsWithSideIO;

  /// Positions in `ports`, filled by `index`, and in `runnables`, filled once the tasks are known.
  std::map<const VQBlock*, std::size_t> portByBlock;
  std::map<int, std::size_t> runnableByTask;
  void index();

  VQ_KEYS(componentName, isSubComponent, defaultInternalData, className, classNamespace, ports, runnables,
          interRunnableVariables, functionCallers, functionsWithSideIO)
};

struct Partition {
  std::string functionName;
  int task = 0;
  int numContStates = 0;
  std::vector<VQBlock*> blocks;

  VQ_KEYS(functionName, task, numContStates, blocks)
};

/// How a model with concurrent tasks is spread over partitions. A partition's id is its position.
struct Deployment {
  /// -1 leaves the count to the model's rates.
  int numTasks = -1;
  std::vector<Partition> partitions;
  int continuousPartition = -1;

  /// By block and rate index; the index -1 stands for all of the block's rates.
  std::map<BlockElement, int> partitionOfBlock;
  void index();

  VQ_KEYS(numTasks, partitions, continuousPartition)
};

/// Each is null when the model has none.
struct ModelMappings {
  std::unique_ptr<CMapping> c;
  std::unique_ptr<CppMapping> cpp;
  std::unique_ptr<AutosarMapping> autosar;
  std::unique_ptr<Deployment> deployment;
};

/// The mappings of the model being built.
ModelMappings& modelMappings();

} // namespace mapping
