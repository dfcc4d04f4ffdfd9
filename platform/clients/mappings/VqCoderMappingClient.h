// The clients that answer from a model's C and C++ code mappings. Without a mapping every answer is empty or false.
#pragma once

#include "clients/mappings/ModelMappings.h"

namespace tavrencat {
struct MemorySectionEntry;
}

namespace vq::fcncall {
class CompVequorFunction;
}

/// What the two clients answer alike.
class VqFunctionMappingClient {
public:
  using ArgSpec = CodeSpecifications::ArgSpec;

  virtual ~VqFunctionMappingClient() = default;

  /// The model has this client's mapping.
  bool isActive() const { return functionMappings() != nullptr; }

  bool FPCStepFcnHasArgSpecs() const { return !GetArgs().empty(); }
  /// The arguments of the step function, by position.
  const std::vector<ArgSpec>& GetArgs() const;
  /// Null only when the step function has no argument specifications, or there is no such port.
  const ArgSpec* GetArgSpec(CodeSpecifications::ArgObjectType, int portNum) const;

  /// `id` is a task number or an exported function's compact QID; empty for the model as a whole.
  std::string getFunctionNamingRule(CodeSpecifications::FunctionMappingType, std::string_view id = {}) const;

  /// The mapping of a callable function's defining or calling block, with its files and argument names; or null.
  const mapping::BlockFunction* getBlockFunction(const VQBlock*) const;
  /// The names that the derived code gives the inputs and the outputs of the callable function whose block this is:
  /// the mapping's, or, where the mapping names none, the function's own argument names.
  struct DerivedArguments {
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
  };
  DerivedArguments getDerivedCodeInputOutputArguments(const VQBlock*, const vq::fcncall::CompVequorFunction&) const;
  std::string getCoderMappingHeaderFile(const VQBlock*) const;
  std::string getCoderMappingSourceFile(const VQBlock*) const;
  /// Completes the mappings of callable functions, now that their blocks are final.
  void populateCImplementations();

protected:
  virtual mapping::FunctionMappings* functionMappings() const = 0;
};

class VqCoderMappingClient : public VqFunctionMappingClient {
public:
  using ModelElementType = CodeSpecifications::ModelElementType;

  /// The client of the current build; null until one is installed.
  static VqCoderMappingClient* getInstance();
  static void setInstance(std::unique_ptr<VqCoderMappingClient>);
  /// The installed client if the model has a C mapping, else null.
  static VqCoderMappingClient* getValidCMappingClient();

  bool doesCMappingExist() const { return isActive(); }
  bool doesCMappingExistForFunctionDefaults() const { return isActive(); }
  /// The mapping names an entry point, or the step function's arguments.
  bool doesCMappingExistForEntryPointFcns() const;

  /// The name of the dictionary's storage class; empty when there is none.
  std::string getGroupNameFromUuid(std::string_view uuid) const;

  const ElementMapping& getModelLevelSettings(ModelElementType) const;
  /// For a root inport too.
  const ElementMapping& getSignalMapping(const VQBlock*, int port) const;
  const ElementMapping& getOutportMapping(const VQBlock* outport) const { return getSignalMapping(outport, 0); }
  const ElementMapping& getStateMapping(const VQBlock*, int dwork) const;
  const ElementMapping& getDataStoreMapping(const VQBlock*) const;
  const ElementMapping& getSynthesizedLocalDataStoreMapping(const std::string& variable) const;
  const ElementMapping& getParameterMapping(const std::string& parameter) const;
  const ElementMapping& getBaseWorkspaceVariableMapping(std::string_view name) const;

  std::string getFunctionDefaultsNamingRule(ModelElementType) const;
  /// The naming rule of shared utilities; "$N$C" when the mapping gives none.
  std::string getSharedUtilityRuleString() const;
  /// The dictionary's memory section, new or legacy, for a category of data or of functions; or null.
  const tavrencat::MemorySectionEntry* getDefaultsMemorySection(ModelElementType) const;
  /// The storage class of the internal data of a task's function; empty for none.
  std::string getFunctionInternalData(int task, bool isExportedFunction) const;

  void setRegisteredFunctionName(std::string label, std::string task, std::string name);

protected:
  virtual mapping::CMapping* cMapping() const { return mapping::modelMappings().c.get(); }

private:
  mapping::FunctionMappings* functionMappings() const final { return cMapping(); }
  const mapping::DataMappings& data() const;
};

class VqCppMappingClient final : public VqFunctionMappingClient {
public:
  /// Never null.
  static VqCppMappingClient* getInstance();

  /// The class's names and member access; the defaults when the model has no C++ mapping.
  const mapping::CppMapping& getClassSettings() const;
  /// The mapping's class name, or else the model's name.
  std::string getClassName(const VQRootBD*) const;
  /// The method of "Initialize", "Terminate", "Step", "Output" or "Update"; by default the label in lower case with
  /// the task number.
  std::string getFunctionName(std::string_view label, std::string_view task = {}) const;

  /// The arguments of the step method or, where it has none, one specification for each root port.
  std::vector<ArgSpec> getPortSpecs(const VQRootBD*) const;
  /// How the class offers its root inputs or outputs; for a model without a C++ mapping, as its settings say.
  mapping::MemberAccess getPortAccess(const VQRootBD*, bool isInport) const;
  /// Whether the mapping lets the class have methods that reach its root ports.
  bool hasPortAccessMethods(const VQRootBD*) const { return getClassSettings().portAccessMethods; }
  bool isStructAccessedThroughFunctions(std::string_view typeName) const;
  bool isTraditionalCppSafeEnum(std::string_view typeName) const;

private:
  mapping::FunctionMappings* functionMappings() const override { return mapping::modelMappings().cpp.get(); }
};
