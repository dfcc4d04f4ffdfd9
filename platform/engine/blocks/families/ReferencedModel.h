// What a Model block knows of the model that it references: the model file's "referencedModel".
#pragma once

#include "engine/types/StorageClass.h"
#include "support/Facts.h"

#include <map>
#include <string>
#include <vector>

/// The lists in which a referenced model declares its parameters.
enum class ModelParamInterfaceType { GlobalVariable = 0, ModelArgument = 1, InstanceParameter = 2 };
VQ_ENUM_KEYS(ModelParamInterfaceType, GlobalVariable, ModelArgument, InstanceParameter)

struct ReferencedModel {
  struct Parameter {
    std::string name;
    ModelParamInterfaceType type = ModelParamInterfaceType::ModelArgument;
    /// As the block's dialog shows it; by default the name.
    std::string graphicalName;
    /// The coder data group that holds it in the referenced model; empty for none.
    std::string group;
    bool isUsed = true;
    VQ_KEYS(name, type, graphicalName, group, isUsed)
  };

  struct Port {
    bool isPassedByReference = false;
    /// Of an output: it is a state of the referenced model.
    bool isState = false;
    /// Of the root port in the referenced model.
    ssZVBStorageType storageClass = ssZVBStorageType::Auto;
    VQ_KEYS(isPassedByReference, isState, storageClass)
  };

  /// By default the block's.
  std::string name;
  bool isProtected = false;
  bool isSingleInstance = false;
  bool isInTheLoop = false;
  bool isParentAccelerated = false;
  bool showsPeriodicEventPorts = false;
  bool inputsAreNeededByCAPI = false;

  bool isCppClass = false;
  /// The referenced model's functions follow a function prototype of their own, by which the block passes its data.
  bool usesFunctionPrototype = false;
  bool needsCopyConstructor = false;
  std::string classNamespace;
  std::string constructorName;
  std::string rtmTypeName;
  std::string rtmTypeHeaderFile;
  std::string dworkTypeName;
  /// The parent holds the referenced model's object in a work vector of the block rather than as a member.
  bool isClassAllocatedInDWork = false;
  /// The referenced model's functions reach their data through the instance alone.
  bool usesSimplifiedInterface = false;
  std::string instanceDataDWorkName = "InstanceData";
  /// The referenced model keeps work vectors of its own in the instance data.
  bool hasDWork = true;
  bool isLinearlyImplicit = false;
  /// The referenced model's continuous states are integrated by a solver of its own.
  bool usesLocalSolver = false;
  /// The block's two work vectors that record whether the referenced model has been initialized.
  std::vector<int> initStatusDWorks;

  /// The services that the referenced model reports, each at the position of its constructor argument.
  std::vector<std::string> services;
  /// By service port index, the constructor argument of the referenced model that serves the port; -1 for none.
  std::vector<int> servicePortArguments;

  /// The functions that the referenced model defines with the default prototype, which its callers must follow.
  std::vector<std::string> functionsWithDefaultPrototype;
  /// By task identifier of the referenced model, the task of this model that runs it.
  std::vector<int> parentTids;
  std::vector<Parameter> parameters;
  /// By port index; the lists may be short.
  std::vector<Port> inputs;
  std::vector<Port> outputs;

  VQ_KEYS(name, isProtected, isSingleInstance, isInTheLoop, isParentAccelerated, showsPeriodicEventPorts,
          inputsAreNeededByCAPI, isCppClass, usesFunctionPrototype, needsCopyConstructor, classNamespace,
          constructorName, rtmTypeName, rtmTypeHeaderFile, dworkTypeName, isClassAllocatedInDWork,
          usesSimplifiedInterface, instanceDataDWorkName, hasDWork, isLinearlyImplicit, usesLocalSolver,
          initStatusDWorks, services, servicePortArguments, functionsWithDefaultPrototype, parentTids, parameters,
          inputs, outputs)
};
