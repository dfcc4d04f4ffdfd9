// Describes the entry points of a model that is generated as a C++ class: its constructor, and its initialize,
// terminate and step methods.

#include "cgmodel/CGModel.h"
#include "cgmodel/packaging/FilePackagingManager.h"
#include "clients/mappings/VqCoderMappingClient.h"
#include "descriptor/ComponentInterface.h"
#include "descriptor/InterfaceContext.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/rates/CompileService.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "support/Assert.h"
#include "vqcg_impl/codedescriptor/ZVBComponentInterfaceBuilder.h"
#include "vqcg_impl/prototypes/zvbCPPClass.h"
#include "vqcg_impl/var_groups/ServiceTags.h"
#include "vqcg_impl/zvbcg/ClassInterface.h"

namespace {

using CodeSpecifications::ArgCategory;
using CodeSpecifications::ArgObjectType;
using CodeSpecifications::ArgSpec;
using ZVB_CORE::FunctionInterfacePtr;

constexpr int kOutsideEveryTask = -1;

const coder::types::Class& getModelClass(const ZVBCG::ZVBInterfaceContext& context) {
  VQ_ASSERT(context.getModelVariable() != nullptr);
  return dynamic_cast<const coder::types::Class&>(*context.getModelVariable()->getType());
}

/// Null when the model's class has no such method.
FunctionInterfacePtr describeClassMethod(ZVBCG::ZVBInterfaceContext& context, const std::string& name,
                                         const std::function<ZVB_CORE::TimingInterfacePtr()>& getTiming) {
  const coder::types::ClassMethod* method = getModelClass(context).getMethod(name);
  if (!method)
    return nullptr;
  const VQCG::FileNameTable& files =
      VQCG::getFilePackagingManager(context.getZVBContext().getRootBlockDiagram()).fileNames;
  const auto prototype = std::make_shared<coder::types::FunctionPrototype>(*method);
  prototype->setDeclarationFile(files.getFileName("ModelHeaderFile") + ".h");
  prototype->setDefinitionFile(files.getFileName("ModelSourceFile") + ".cpp");
  return std::make_shared<ZVB_CORE::FunctionInterface>(prototype, getTiming());
}

FunctionInterfacePtr describeLifeCycleMethod(ZVBCG::ZVBInterfaceContext& context, const std::string& name) {
  return describeClassMethod(context, name, [&] { return context.getZVBTimingForTID(kOutsideEveryTask); });
}

/// Empty for a step method that does not take the root ports as arguments.
std::vector<ArgSpec> getStepArgumentSpecs(const VQCompBD& compBD) {
  if (const VqCppMappingClient* client = VqCppMappingClient::getInstance(); client->isActive())
    return client->GetArgs();
  const auto* classSpec = dynamic_cast<const zvbCPPClass*>(compBD.archSpec.get());
  VQ_ASSERT_MSG(classSpec, "No code mappings available.");
  return classSpec->hasIOArguments() ? classSpec->getArgSpecs() : std::vector<ArgSpec>();
}

bool isReturnedByValue(const ArgSpec& spec) {
  return spec.objectType == ArgObjectType::Outport && spec.category == ArgCategory::Value;
}

/// The class's step method returns the last outport passed by value, wherever it stands among the specifications, and
/// takes no argument for any outport passed by value; the other specifications name the arguments in their order.
void nameStepArguments(coder::types::FunctionPrototype& prototype, std::span<const ArgSpec> specs) {
  if (specs.empty())
    return;
  if (prototype.getReturn()) {
    const auto last = std::ranges::find_if(specs.rbegin(), specs.rend(), isReturnedByValue);
    // Specifications of another source than the class's own may return none; then the first names the return.
    if (last == specs.rend()) {
      prototype.getReturn()->setName(specs.front().argName);
      specs = specs.subspan(1);
    } else {
      prototype.getReturn()->setName(last->argName);
    }
  }
  std::vector<const ArgSpec*> arguments;
  for (const ArgSpec& spec : specs)
    if (!prototype.getReturn() || !isReturnedByValue(spec))
      arguments.push_back(&spec);
  const std::vector<coder::types::FunctionArgumentPtr>& protoArgs = prototype.getArguments();
  const int inArgSize = vq::count(arguments);
  VQ_ASSERT(inArgSize == (int)protoArgs.size());
  for (int i = 0; i < inArgSize; ++i)
    protoArgs[i]->setName(arguments[i]->argName);
}

void bindStepArguments(ZVB_CORE::FunctionInterface& step, const std::vector<ArgSpec>& specs,
                       const ZVB_CORE::ComponentInterface& component) {
  for (const ArgSpec& spec : specs) {
    const bool isInport = spec.objectType == ArgObjectType::Inport;
    VQ_ASSERT(isInport || spec.objectType == ArgObjectType::Outport);
    const ZVB_CORE::DataInterfaces& ports = isInport ? component.getInports() : component.getOutports();
    VQ_ASSERT(spec.portNum >= 0 && spec.portNum < vq::count(ports));
    if (!isInport && spec.category == ArgCategory::Value)
      step.setActualReturn(ports[spec.portNum]);
    else
      step.getActualArgs().push_back(ports[spec.portNum]);
  }
}

FunctionInterfacePtr describeStepMethod(ZVBCG::ZVBInterfaceContext& context, const VQCompBD& compBD,
                                        const ZVB_CORE::ComponentInterface& component) {
  const std::string stepFcnName = ZVBCG::getBaseStepFcnName(&compBD);
  VQ_ASSERT(!stepFcnName.empty());
  const FunctionInterfacePtr step = describeClassMethod(context, stepFcnName, [&] {
    if (compBD.getRootBD()->getSTConstraint() == SampleTimeConstraint::SampleTimeIndependent)
      return context.getZVBTimingForInherited();
    return context.getZVBTimingForTID(compBD.stoService().tid01Eq() ? 1 : 0);
  });
  VQ_ASSERT_MSG(step, "methodImpl != nullptr");
  step->setOwner(context.getModelVariable());
  if (const coder::types::TypePtr& result = getModelClass(context).getMethod(stepFcnName)->getReturnType())
    step->getPrototype()->setReturn(
        std::make_shared<coder::types::FunctionArgument>("", coder::types::IOType::Output, result));

  const std::vector<ArgSpec> specs = getStepArgumentSpecs(compBD);
  nameStepArguments(*step->getPrototype(), specs);
  bindStepArguments(*step, specs, component);
  return step;
}

} // namespace

void ZVBComponentInterfaceBuilder::buildFunctionInterface() {
  if (!context_->classSelf())
    return;
  ZVBCG::ZVBInterfaceContext& context = *interfaceContext_;
  if (const FunctionInterfacePtr constructor =
          describeLifeCycleMethod(context, getModelClass(context).getIdentifier())) {
    addActualArgsForServices(*constructor);
    component_->setCtorFcn(constructor);
  }
  if (context_->isModelReferenceTarget())
    return;

  const VQCG::CppEncapConfig& config = context_->getCGModel()->getCPPConfig().getCPPEncapConfig();
  if (const FunctionInterfacePtr initialize = describeLifeCycleMethod(context, config.initializeMethodName)) {
    initialize->setOwner(context.getModelVariable());
    initialize->setIsModelInitialize(true);
    component_->setInitializeFcns({initialize});
  }
  if (const FunctionInterfacePtr terminate =
          config.includeTerminate ? describeLifeCycleMethod(context, config.terminateMethodName) : nullptr) {
    terminate->setOwner(context.getModelVariable());
    component_->setTerminateFcns({terminate});
  }
  if (!compBD_->getCompIsExportFcnDiagram())
    component_->setOutputFcns({describeStepMethod(context, *compBD_, *component_)});
}

/// The services that the model requests reach it as arguments of its constructor.
void ZVBComponentInterfaceBuilder::addActualArgsForServices(ZVB_CORE::FunctionInterface& constructor) {
  const ZVBCG::ZVBCGVarGroup* self = context_->getSelfVarGroup();
  if (!self)
    return;

  std::map<int, ZVB_CORE::DataInterfacePtr> servicesByPosition;
  for (const ZVBCG::VarGroupElement* element : self->getElements()) {
    const CG::Var* elementVar = element->var();
    VQ_ASSERT(elementVar != nullptr);
    const auto* tag = elementVar->getTag<VQCG::tag::FcnServiceConstructorTag>();
    // A requester bound to no object is no argument of the constructor, which has nothing to hand it.
    if (!tag || tag->isProvider || tag->getter || !tag->argumentVar)
      continue;
    // The constructor function of a referenced model counts an argument that the class's constructor lacks.
    const ZVB_CORE::VariablePtr service = interfaceContext_->getZVBVariable({tag->argumentVar});
    servicesByPosition[tag->argumentIndex - (context_->isModelReferenceTarget() ? 1 : 0)] =
        interfaceContext_->getZVBDataInterface({.implementation = service, .type = service->getType()});
  }

  ZVB_CORE::DataInterfaces arguments;
  for (const coder::types::FunctionArgumentPtr& argument : constructor.getPrototype()->getArguments()) {
    const ZVB_CORE::DataInterfacePtr& service = servicesByPosition[vq::count(arguments)];
    arguments.push_back(service ? service
                                : interfaceContext_->getZVBDataInterface(
                                      {.graphicalName = "DummyActualArg", .type = argument->getType()}));
  }
  constructor.setActualArgs(std::move(arguments));
}
