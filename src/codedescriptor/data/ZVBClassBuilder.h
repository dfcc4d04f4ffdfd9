// Builds, for C++ class code, the IR type of the model's class with its methods, and the model object of that type.
#pragma once

#include "clients/mappings/MappingTypes.h"
#include "codedescriptor/data/RootPortBuilders.h"
#include "ir/Fcn.h"
#include "ir/TypeFactory.h"

class zvbCPPClass;

class ZVBClassBuilder final : public ZVBCG::DataBuilderBase {
public:
  using DataBuilderBase::DataBuilderBase;

  /// When the class gets port access methods, the lists get a slot for each root port and those methods' names.
  void build(ZVBCG::PortAccessNames& inportAccessNames, ZVBCG::PortAccessNames& outportAccessNames);

private:
  struct Argument {
    CG::Type* type = nullptr;
    std::string name;
  };

  /// A root port that has an access method of its own.
  struct PortMethod {
    bool isInport;
    int portNum;
    /// Its place in the list of access names.
    int slot;
    std::string name;
  };

  CG::TypeFactory types() const { return CG::TypeFactory(context_.GetCGIRContext(), context_.getVequorModelScope()); }
  std::string getQualifiedClassName() const;
  std::string getModelObjectName() const;
  void addMethod(CG::MethodKind kind, const std::string& name, const std::vector<Argument>& inputs,
                 const Argument& output);
  void addConstructorAndScopeMethods();
  CG::Scope* getDescriptorScope() const;

  const vqPort* getRootPortSignal(bool isInport, int portNum) const;
  void addStepMethod(const zvbCPPClass* classSpec);
  CG::Type* getStepArgumentBaseType(const CodeSpecifications::ArgSpec& spec) const;
  CG::Type* getStepArgumentType(const CodeSpecifications::ArgSpec& spec) const;

  /// Both give nothing when the class is to have no access methods at all.
  std::optional<std::vector<PortMethod>> getPortMethodsFromMapping() const;
  std::optional<std::vector<PortMethod>> getPortMethodsFromClassSpec() const;
  void addStructureAccessMethods(ZVBCG::PortAccessNames& inportAccessNames, ZVBCG::PortAccessNames& outportAccessNames);
  std::string addPortAccessMethod(const PortMethod& port);

  CG::ClassType* classType_ = nullptr;
  std::vector<const VQBlock*> inports_ = context_.getRootInportBlocks();
  std::vector<const VQBlock*> outports_ = context_.getRootOutportBlocks();
};
