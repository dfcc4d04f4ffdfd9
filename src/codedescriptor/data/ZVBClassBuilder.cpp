// The model's class with its life-cycle methods, and the model object.

#include "codedescriptor/data/ZVBClassBuilder.h"

#include "cgmodel/packaging/Emitters.h"
#include "clients/mappings/VqCoderMappingClient.h"
#include "ir/Fcn.h"
#include "ir_context/modules/SystemFcnEnum.h"
#include "support/Assert.h"
#include "vqcg_impl/identifiers/GlobalVariableNames.h"
#include "vqcg_impl/prototypes/zvbCPPClass.h"
#include "vqcg_impl/zvbcg/ClassInterface.h"

// The steps share classType_: it is set first, because addMethod attaches each method to it, and
// the model object created at the end is of that type. The two lists are resized and filled only
// when port methods are found, otherwise they stay as the caller passed them.
void ZVBClassBuilder::build(ZVBCG::PortAccessNames& inportAccessNames, ZVBCG::PortAccessNames& outportAccessNames) {
  VQCG::ModelClassTypeEmitter& emitter = *context_.getModelClassTypeEmitter();
  emitter.createClassType({});
  classType_ = emitter.getModelClassType();
  // The name has to be set before the constructor is added, since addConstructorAndScopeMethods
  // names it after classType_->name().
  classType_->setName(getQualifiedClassName());

  // Null while the mapping client is active, and also when the architecture spec is not a
  // zvbCPPClass, as the cast then fails. A null spec sends the port lookup below to the mapping.
  const auto* classSpec = VqCppMappingClient::getInstance()->isActive()
                              ? nullptr
                              : dynamic_cast<const zvbCPPClass*>(compBD_.archSpec.get());
  if (!compBD_.getCompIsExportFcnDiagram())
    addStepMethod(classSpec);

  const VQCG::CppEncapConfig& config = settings_.config;
  std::optional<std::vector<PortMethod>> ports;
  if (config.inports.hasAccessMethod || config.outports.hasAccessMethod)
    ports = classSpec ? getPortMethodsFromClassSpec() : getPortMethodsFromMapping();
  // One slot for each root port, so a port without a method keeps a default entry at its index.
  // With structure access, the methods are added for the ports together and the entries of ports
  // are not visited one by one.
  if (ports) {
    inportAccessNames.resize(inports_.size());
    outportAccessNames.resize(outports_.size());
    if (config.inports.isStructureAccessed || config.outports.isStructureAccessed)
      addStructureAccessMethods(inportAccessNames, outportAccessNames);
    else
      for (const PortMethod& port : *ports)
        (port.isInport ? inportAccessNames : outportAccessNames).at(port.slot) = addPortAccessMethod(port);
  }

  addMethod(CG::MethodKind::Ordinary, config.initializeMethodName, {}, {});
  if (rootBD_->getIncludeMdlTerminateFcn())
    addMethod(CG::MethodKind::Ordinary, config.terminateMethodName, {}, {});
  addConstructorAndScopeMethods();

  interfaceContext_.createModelVariable(
      cg_var_create(context_.getVequorModelScope(), classType_, getModelObjectName()));
}

// Namespace "a" and class "B" give "a::B"; without a namespace the result is just "B", with no
// leading "::".
std::string ZVBClassBuilder::getQualifiedClassName() const {
  const std::string classNamespace = ZVBCG::getModelClassNamespace(&compBD_);
  return (classNamespace.empty() ? "" : classNamespace + "::") + ZVBCG::getModelClassName(&compBD_);
}

// A referenced model uses one fixed name. Otherwise the name comes from the global identifiers,
// and a failed lookup gives the fallback value instead of throwing.
std::string ZVBClassBuilder::getModelObjectName() const {
  if (context_.isModelReferenceTarget())
    return "ModelMDLOBJ";
  return getGlobalVariableNames(rootBD_)->lookupIdentifier("tModelObject").value_or("");
}

// An output whose type is null means that the method returns nothing, which is why callers pass {}
// for it. Static methods are refused because the object argument is added to each method, ahead of
// its inputs.
void ZVBClassBuilder::addMethod(CG::MethodKind kind, const std::string& name, const std::vector<Argument>& inputs,
                                const Argument& output) {
  VQ_ASSERT_MSG(kind != CG::MethodKind::Static, "aKind != CG::STATIC_METHOD");
  CG::MethodConstBuilder builder(context_.getVequorModelScope(), name, classType_, kind);
  builder.addThis();
  for (const Argument& input : inputs)
    builder.createInput(input.type, input.name);
  if (output.type)
    builder.createOutput(output.type, output.name);
  const CG::Fcn* mc = builder.getOrCreate();
  VQ_ASSERT(mc != nullptr);
}

/// Each function of the descriptor scope becomes a method; the model's constructor function becomes the constructor.
void ZVBClassBuilder::addConstructorAndScopeMethods() {
  // Remembers whether the scope supplied a constructor, so that a default one is added only when
  // it did not.
  bool hasConstructor = false;
  for (const CG::Symbol* symbol : getDescriptorScope()->symbols()) {
    const CG::Fcn* function = CG::Fcn::cast(symbol);
    if (!function)
      continue;

    // A method reaches the simulation structure through its object.
    std::vector<Argument> inputs;
    for (const CG::Var* input : function->inputs())
      if (input->name() != "%<tBlkStruct>" && input->name() != "%<::tBlkStruct>")
        inputs.push_back({input->type(), input->name()});

    // The constructor takes the class name instead of the function's name, and any output of the
    // function is dropped.
    if (function->name() == context_.getRootMdlConstructorFcnName()) {
      addMethod(CG::MethodKind::Constructor, classType_->name(), inputs, {});
      hasConstructor = true;
    } else {
      // Only the first output is carried over; a function without outputs becomes a method without
      // one.
      const CG::Var* output = function->numOutputs() > 0 ? function->outputVar(0) : nullptr;
      addMethod(CG::MethodKind::Ordinary, function->name(), inputs,
                output ? Argument{output->type(), output->name()} : Argument());
    }
  }
  if (!hasConstructor)
    addMethod(CG::MethodKind::Constructor, classType_->name(), {}, {});
}

// The scope is filled only in the call that creates it; later calls find it by name and return it
// as it is. The emitter must therefore hold the constructor's description before the first call.
CG::Scope* ZVBClassBuilder::getDescriptorScope() const {
  constexpr char kScopeName[] = "desScope";
  CG::Scope* root = context_.GetCGIRContext()->globalScope();
  if (CG::Scope* existing = root->findSubScope(kScopeName))
    return existing;

  CG::Scope* scope = root->createChild(kScopeName);
  const auto functionsByKind = context_.getModelClassTypeEmitter()->getSystemFcnMap();
  const auto described = functionsByKind.find(VQCG::ModelClassTypeEmitter::kModelConstructorKey);
  if (described == functionsByKind.end())
    return scope;
  const std::vector<VQCG::ModelClassTypeEmitter::FcnDescription>& value = described->second;
  VQ_ASSERT(value.size() == 1);

  CG::FcnBuilder builder(scope, value.front().name);
  for (const VQCG::ModelClassTypeEmitter::FcnArgDescription& argument : value.front().args) {
    // An argument with a variable group takes its type from that group, and its own type field is
    // then ignored.
    CG::Var* input = builder.createInput(
        argument.varGroup ? VQCG::updateVargroupTypeAfterSysFcnDeletion(argument.varGroup) : argument.type,
        argument.name);
    input->setConstInC(argument.isConst);
    input->setReadOnly(argument.isConst);
  }
  builder.create();
  return scope;
}
