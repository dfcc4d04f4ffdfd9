// The architecture of a model whose step function has a prototype of the user's.
#pragma once

#include "clients/mappings/MappingTypes.h"
#include "engine/functions/zvbArchSpec.h"

class krObject;

/// What C prototypes and C++ class interfaces share: a step function whose arguments are root ports.
class zvbStepArgumentsSpec : public zvbArchSpec {
public:
  using ArgSpec = CodeSpecifications::ArgSpec;
  using ArgCategory = CodeSpecifications::ArgCategory;
  using ArgObjectType = CodeSpecifications::ArgObjectType;

  const std::string& getFunctionName() const { return fFunctionName; }
  const std::vector<ArgSpec>& getArgSpecs() const { return fArgSpecs; }
  /// The first argument for that port, or null.
  const ArgSpec* GetArgSpec(ArgObjectType type, int port) const;
  /// For these three the port must be an argument.
  ArgCategory GetCategory(ArgObjectType type, int port) const { return requireArgSpec(type, port).category; }
  const std::string& GetQualifier(ArgObjectType type, int port) const { return requireArgSpec(type, port).qualifier; }
  const std::string& GetArgName(ArgObjectType type, int port) const { return requireArgSpec(type, port).argName; }

  bool passOutByReturnValue() const override;
  bool isInputPointer(int port) const override {
    return hasCategory(ArgObjectType::Inport, port, ArgCategory::Pointer);
  }
  bool isInputRef(int port) const override { return hasCategory(ArgObjectType::Inport, port, ArgCategory::Reference); }
  bool isInputConst(int port) const override;
  std::string getInputArgName(int port) const override { return argNameOf(ArgObjectType::Inport, port); }
  bool isOutputPointer(int port) const override {
    return hasCategory(ArgObjectType::Outport, port, ArgCategory::Pointer);
  }
  bool isOutputRef(int port) const override {
    return hasCategory(ArgObjectType::Outport, port, ArgCategory::Reference);
  }
  std::string getOutputArgName(int port) const override { return argNameOf(ArgObjectType::Outport, port); }

protected:
  using zvbArchSpec::zvbArchSpec;

  /// Reads one element of "ArgSpecData" and adds it; false when a property cannot be read.
  bool addArgument(const krObject& argument, ArgCategory (*categoryFromText)(std::string_view));
  /// Refuses a model block that needs the root inputs in structures, unless the architecture leaves them there.
  [[nodiscard]] vqsvDiagnosticImpl* checkCanonicalInputs() const;
  /// A referenced model whose functions declare their own arguments leaves the list out of its record.
  bool omitsArgSpecFromRecord() const;

  std::string fFunctionName;

private:
  const ArgSpec& requireArgSpec(ArgObjectType type, int port) const;
  bool hasCategory(ArgObjectType type, int port, ArgCategory category) const;
  std::string argNameOf(ArgObjectType type, int port) const;

  std::vector<ArgSpec> fArgSpecs;
  std::map<std::pair<ArgObjectType, int>, std::size_t> fArgSpecByPort;
};

class zvbFcnProtoCtrl final : public zvbStepArgumentsSpec {
public:
  /// Reads the model's prototype object, and throws what is wrong with it.
  explicit zvbFcnProtoCtrl(VQCompBD* cbd);

  const std::string& getInitFunctionName() const { return fInitFunctionName; }

  vqsvDiagnosticImpl* WritePropsToZVBFile(vqs::writer::blockDiagram& writer) override;
  vqsvDiagnosticImpl* PostProp() override;
  vqsvDiagnosticImpl* FinalValidation() override { return validate("finalvalidation"); }
  void AddToMdlStructuralChecksum(vqChecksumInfoRec* checksum) const override;
  std::string_view IdentityString() const override { return "C model function prototype control feature"; }
  bool allowCanonicalInputsAccessedByCAPI() const override { return false; }

private:
  [[nodiscard]] vqsvDiagnosticImpl* validate(std::string_view phase) const;
  std::string readAndClaimName(const krObject& object, std::string_view property, bool isArgument) const;

  std::string fInitFunctionName;
};
