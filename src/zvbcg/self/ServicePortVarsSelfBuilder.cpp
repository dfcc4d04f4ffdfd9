// The members of a model's class that serve its service ports: provider objects built with the model's object,
// requester references bound to constructor arguments, and accessors that reach the services of referenced models.
#include "clients/mappings/VqCoderMappingClient.h"
#include "clients/services/MessageServices.h"
#include "clients/services/ServicePorts.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/families/ModelRefBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "identifiers/IdentifierRegistry.h"
#include "identifiers/SFSConfig.h"
#include "ir/Ctx.h"
#include "ir/Fcn.h"
#include "ir/TypeFactory.h"
#include "ir/Var.h"
#include "ir_context/ServicePortMgr.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/blocks/ZVBBlock.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/PlatformFeatures.h"
#include "vqcg_impl/var_groups/SelfStructure.h"
#include "vqcg_impl/var_groups/ServiceTags.h"
#include "vqcg_impl/zvbcg/ClassInterface.h"

namespace ZVBCG {
namespace {

using vq::CompService;
using vq::CompServicePort;

// Accepts null and answers false for it, so a block pointer can be passed without a check of its
// own.
bool isModelBlock(const VQBlock* block) {
  return block && block->getBlockType() == VQ_MODELREF_BLOCK;
}

/// A port that the class serves through a member or through accessors.
bool isServedPort(const vq::CompServicePort* port) {
  // The port's key must hold a block, because its access flag is read without a null check. A
  // Model block passes even when that flag is off; the function-port and active conditions hold
  // for both kinds.
  const VQBlock* block = port->getKey().block;
  return port->isFunctionPort && port->isActive && (block->getAllowServiceAccess() || isModelBlock(block));
}

/// An Inport or Outport block, of the model or of a subsystem.
bool isPortBlock(const VQBlock* block) {
  // Unlike isModelBlock, this dereferences the block at once, so null is not allowed.
  return block->getBlockType() == VQ_INPORT_BLOCK || block->getBlockType() == VQ_OUTPORT_BLOCK;
}

// Builds the variables in two passes and leaves the results in the context and on the services.
// The port pass makes one variable per scope for function ports of root Inports and Outports, and
// gives Model blocks accessors to them. The service pass does the same per service: it creates a
// provider or requester variable, records it, and then registers accessors that read what was
// recorded. An accessor is an extern function or a getter method, filed under a Model block and
// the index of the argument it feeds.
class ServicePortVarsSelfBuilder {
public:
  explicit ServicePortVarsSelfBuilder(const VQCompBD* cbd)
      : fRoot(cbd->getRootBD()), fCbd(cbd), fContext(fRoot->getZVBContext()), fTypes(fContext->GetCGIRContext()) {}

  /// A simulation target of a class model makes no class, so its ports have no members to serve them.
  void create() {
    // Either feature is enough to switch the builder on, but a class self is needed in both cases.
    if (!(VQFEAT_CompositeFunctionElementsCodegen.isOn() || VQFEAT_ServiceFunctions.isOn()) || !fContext->classSelf())
      return;
    addServicePortSelfVars();
    addServiceSelfVars();
  }

private:
  // Covers the classic and the adaptive platform alike. Where it holds, variables of root ports
  // and port blocks are still created and recorded, but they are not added to the self var group.
  bool isAutosar() const { return fContext->isAutosar() || fContext->isAdaptiveAutosar(); }
  ServicePortMgr& manager() const { return *fContext->getServicePortMgr(); }
  vq::VqServiceMgr& services() const { return vq::VqServiceMgr::get(); }

  void addServicePortSelfVars();
  /// The member of the scope of a root Inport's or Outport's function port, which it makes and records; null for a
  /// port of any other block.
  CG::Var* addRootPortVar(CompServicePort* port);
  void addServiceSelfVars();
  /// The model-reference part of a service's pass.
  void addModelRefServiceVars(CompServicePort* port, CompService* service, bool isProvided);
  void recordServiceVar(CompServicePort* port, CompService* service, CG::Var* var, bool addsToSelf);
  void removeListenerDWork(const CompServicePort* port, const CompService* service);

  CG::Var* createServiceOutportVar(CompServicePort* port);
  CG::Var* createServiceInportVar(CompServicePort* port);
  CG::Var* createServiceProviderVar(CompServicePort* port, CompService* service);
  CG::Var* createServiceRequesterVar(CompServicePort* port, CompService* service);
  CG::Var* createServiceDelegatorRequesterVar(CompServicePort* port, CompService* service, bool isProvided);
  void createModelRefServiceVars(CompServicePort* port, CompService* service);
  void createServiceDelegatorProviderVar(CompServicePort* port, CompService* service);
  void createModelRefVars(CompServicePort* port);
  void createServicePortDelegatorProviderVar(CompServicePort* port, CompService* service, bool isProvided);
  void createModelRefDelegatingServicePortVars(CompServicePort* port, CompServicePort* delegatePort);
  void createModelRefDelegatingServiceVars(CompServicePort* port, CompServicePort* delegatePort, CompService* delegate);

  /// A class declared elsewhere, of which the IR needs only the name.
  CG::ClassType* serviceClassType(const std::string& name) {
    CG::ClassType* type = fTypes.classType(name);
    type->addField({.name = "rt_unused", .type = fTypes.charType()});
    return type;
  }
  CG::Type* modelClassReference(const std::string& className);
  /// An extern function of that name without inputs.
  CG::Fcn* externFunction(const std::string& name, CG::Type* result) {
    CG::FcnBuilder builder(fContext->getVequorGlobalVarScope(), name, CG::FcnKind::External);
    builder.createOutput(result);
    return builder.create();
  }
  CG::Var* createVar(CG::Type* type, const std::string& name) {
    return cg_var_create(fContext->getVequorGlobalVarScope(), type, name);
  }
  /// The variable to which a requester is bound: the constructor's argument.
  CG::Var* argumentVar(CG::Type* type, const std::string& name) {
    return createVar(type, registerId(fCbd, {.kind = SFS_CUSTOM_RULE, .name = name, .rule = "$N_arg"}));
  }
  // Reuses a tag that the variable already has and overwrites these four fields. The tag's getter
  // is left alone, so createServiceDelegatorRequesterVar can set it afterwards. For a provider the
  // argument is the model's `this`; for a requester it is a constructor argument or the object of
  // a Model block.
  void tag(CG::Var* var, bool isProvider, CG::Const* constructor, CG::Var* argument, std::string interfaceName = {}) {
    auto* tag = var->getOrCreateTag<VQCG::tag::FcnServiceConstructorTag>();
    tag->isProvider = isProvider;
    tag->constructor = constructor;
    tag->argumentVar = argument;
    tag->interfaceName = std::move(interfaceName);
  }
  /// The object of the Model block that serves a delegated port, and its class; null when it has none, as where the
  /// referenced model is no class, whose object has no getter to hand on.
  std::pair<CG::Var*, CG::ClassType*> delegateInstance(const CompServicePort* delegatePort) const {
    // The two results are set together or null together, which is why callers test only the class.
    CG::Var* instance = fContext->getModelBlockInstanceVar(delegatePort->getKey().block);
    CG::ClassType* instanceClass = instance ? CG::ClassType::cast(instance->type()) : nullptr;
    if (!instanceClass)
      return {};
    return {instance, instanceClass};
  }
  /// Lets the Model block of `port` reach its argument through the getter `name` of the delegate's object.
  void addDelegateGetter(const CompServicePort* port, int argumentIdx, const std::string& name, CG::Var* instance,
                         CG::ClassType* instanceClass) {
    // The argument index belongs to the Model block of `port`, while the method belongs to the
    // class of the other block's object. getOrCreate lets several ports share one getter of the
    // same name instead of declaring it again.
    CG::MethodConstBuilder method(fContext->getVequorGlobalVarScope(), name, instanceClass);
    method.addThis();
    method.createOutput(fTypes.unknownType());
    fContext->addModelBlockServiceAccess(port->getKey().block, argumentIdx, method.getOrCreate(), instance);
  }
  /// Referenced models construct their objects with the delegated services, so they cannot be made later.
  void checkDelegationAllowed(const CompServicePort* port) const {
    // Throws when the diagnostic counts as an error, so callers run this before they register a
    // port or create a variable.
    if (fRoot->getUseOperatorNewForModelRefRegistration())
      vq::throwIfError(vqsvCreateDiagnostic(
          Vequor::Engine::MessageServiceDelegationOpNew(vq::toUtf16(fRoot->getName()), port->name)));
  }
  /// A service without a work vector of its own gets the type name it would have had; one without a port none.
  bool prepare(CompService* service) {
    // On true, the service's type names can be read; callers therefore run this before they build
    // a type name. On false, they create nothing. It may be called again for the same service, as
    // happens when createServiceProviderVar is followed by createModelRefServiceVars.
    if (service->hasRegisteredDwork())
      return true;
    if (!service->getPort())
      return false;
    service->prepareService();
    return true;
  }

  // Members are initialized in the order of declaration, and the constructor depends on it:
  // fContext is read from fRoot, and fTypes from fContext. Keep these four in this order.
  const VQRootBD* fRoot;
  const VQCompBD* fCbd;
  ZVBContext* fContext;
  CG::TypeFactory fTypes;
  // This field and the next two stay null until the first call of modelClassReference, which fills
  // all three together.
  CG::ClassType* fModelClass = nullptr;
  CG::Type* fModelClassRef = nullptr;
  CG::Var* fThis = nullptr;
};

// Joins the names with an underscore: port In1 and service Send give In1_Send.
std::string serviceName(const CompServicePort* port, const CompService* service) {
  return port->name + "_" + service->name;
}

CG::Type* ServicePortVarsSelfBuilder::modelClassReference(const std::string& className) {
  // The first call decides the class name; later calls return the cached reference and ignore
  // their argument. Since fThis is created here too, a provider has to call this in a statement
  // before the one that passes fThis to tag. Within a single call's argument list the order of
  // evaluation is not fixed, and fThis could still be read as null.
  if (!fModelClass) {
    fModelClass = serviceClassType(className);
    fModelClassRef = fTypes.referenceType(fModelClass);
    fThis = createVar(fTypes.pointerType(fModelClass), "this");
  }
  return fModelClassRef;
}

void ServicePortVarsSelfBuilder::addServicePortSelfVars() {
  for (CompServicePort* port : services().GetOrderedServicePortMap()) {
    // One scope gets one variable. The scope may have been filled earlier in this loop, either by
    // another port or ahead of its turn by createModelRefVars or
    // createServicePortDelegatorProviderVar.
    if (!isServedPort(port) || fContext->getServicePortScopeVar(port->scope))
      continue;
    if (addRootPortVar(port))
      continue;
    // What remains concerns input ports of Model blocks, whose arguments have to be fed from this
    // class. Other ports end here without a variable.
    if (!isModelBlock(port->getKey().block) || port->getKey().side != vq::PortSide::Input)
      continue;

    // A port whose services reach into a referenced model is served by accessors of that model's object.
    bool isDone = false;
    // Handles one delegating service at most: services that do not delegate are passed over, and
    // the first that does ends the loop on every path.
    for (const auto& [name, service] : port->getProvidedServices()) {
      if (!vq::IsDelegatingService(service, /*isProvided=*/true))
        continue;
      // A delegating service without a target ends the port, and the pass goes on with the next one.
      CompService* delegate = service->getProvidedDelegate();
      // Set before the target is checked, so that a port whose delegating service has no target
      // does not fall through to createModelRefVars below.
      isDone = true;
      if (!delegate)
        break;
      // The delegate's place decides the route. On another Model block, the accessor is a getter
      // of that block's object; otherwise, it is an extern function that reaches a variable of
      // this class.
      CompServicePort* delegatePort = delegate->getPort();
      if (delegatePort && isModelBlock(delegatePort->getKey().block))
        createModelRefDelegatingServicePortVars(port, delegatePort);
      else
        createServicePortDelegatorProviderVar(port, service, /*isProvided=*/true);
      break;
    }
    // Delegating requested services get nothing in this pass. A single one is enough to keep the
    // port away from createModelRefVars.
    for (const auto& [name, service] : port->getRequestedServices())
      isDone = isDone || vq::IsDelegatingService(service, /*isProvided=*/false);
    if (!isDone)
      createModelRefVars(port);
  }
}

CG::Var* ServicePortVarsSelfBuilder::addRootPortVar(CompServicePort* port) {
  const VQBlock* block = port->getKey().block;
  const vq::PortSide side = port->getKey().side;
  CG::Var* var = nullptr;
  // The sides are seen from inside the model: a root Outport takes data in, so its input side
  // provides the service, and a root Inport requests on its output side. Any other pairing of
  // block and side gives null, and the caller goes on with its other cases.
  if (IS_ROOT_OUTPORT_BLOCK(block) && side == vq::PortSide::Input)
    var = createServiceOutportVar(port);
  else if (IS_ROOT_INPORT_BLOCK(block) && side == vq::PortSide::Output)
    var = createServiceInportVar(port);
  if (!var)
    return nullptr;
  // Only membership in the self var group depends on the platform. The scope is recorded in either
  // case, since the accessors and the duplicate check look the variable up there.
  if (!isAutosar())
    fContext->addVarToSelfVarGroup(var);
  fContext->putServicePortScopeVar(port->scope, var);
  return var;
}

void ServicePortVarsSelfBuilder::recordServiceVar(CompServicePort* port, CompService* service, CG::Var* var,
                                                  bool addsToSelf) {
  // Needs a variable that is not null. The service itself remembers the variable even when the
  // self structure does not take it, because createModelRefServiceVars and
  // createServiceDelegatorProviderVar do nothing for a service without one.
  if (addsToSelf) {
    fContext->addVarToSelfVarGroup(var);
    fContext->putServicePortBlockVar(port->getKey().block, var);
    fContext->putServiceVar(service, var);
  }
  service->serviceVar = var;
}

void ServicePortVarsSelfBuilder::addServiceSelfVars() {
  for (const vq::OrderedService& entry : services().GetOrderedServiceMap()) {
    CompServicePort* port = entry.port;
    CompService* service = entry.service;
    const VQBlock* block = port->getKey().block;
    // Skips the whole entry, including the removal of a listener's work vector at the end of the
    // loop body.
    if (vqmsg::IsBlkNotInCompGraph(block))
      continue;

    // A service that is not the port's own matters only when a Model block provides it and the
    // referenced model has an argument for it, which a non-negative index shows.
    if (!service->isOwnService) {
      if (entry.isProvided && isModelBlock(block) &&
          vqMdlRefCompTgt::getModelRefServiceInfo(block, port->getKey().index, service->name,
                                                  port->getPortTypeAsString(), false) >= 0) {
        // Recording comes first: createModelRefServiceVars returns at once while the service has
        // no variable, and the accessor would be lost.
        if (CG::Var* var = createServiceProviderVar(port, service)) {
          recordServiceVar(port, service, var, /*addsToSelf=*/true);
          createModelRefServiceVars(port, service);
        }
      }
    } else if (!service->hasRegisteredDwork()) {
      // Here neither the service nor its delegate has a work vector. The delegate's provider has
      // to be made and recorded before addModelRefServiceVars, which for a provided service that
      // does not delegate builds the accessor from the delegate's variable.
      if (isModelBlock(block)) {
        CompService* delegate = service->getProvidedDelegate();
        if (delegate && delegate->hasProvidedImplementation && !delegate->hasRegisteredDwork())
          if (CG::Var* var = createServiceProviderVar(port, delegate))
            recordServiceVar(port, delegate, var, /*addsToSelf=*/true);
        addModelRefServiceVars(port, service, entry.isProvided);
      } else if (!entry.isProvided && vq::IsDelegatingService(service, /*isProvided=*/false)) {
        createServiceDelegatorProviderVar(port, service);
      }
    } else if (isPortBlock(block)) {
      CG::Var* var = nullptr;
      // The order of the tests matters. An implementation in this model wins, so a provided
      // service that has one and also delegates gets a provider. Without one, a delegating
      // provided service is bound to the object of a Model block, and everything else becomes a
      // requester bound to a constructor argument.
      if (service->hasProvidedImplementation)
        var = createServiceProviderVar(port, service);
      else if (entry.isProvided && vq::IsDelegatingService(service, /*isProvided=*/true))
        var = createServiceDelegatorRequesterVar(port, service, /*isProvided=*/true);
      else
        var = createServiceRequesterVar(port, service);
      if (var)
        recordServiceVar(port, service, var, /*addsToSelf=*/!isAutosar());
      // Has to follow the recording above, because the accessor is built from the service's
      // variable and getter name.
      if (!entry.isProvided && vq::IsDelegatingService(service, /*isProvided=*/false))
        createServiceDelegatorProviderVar(port, service);
    } else if (isModelBlock(block)) {
      addModelRefServiceVars(port, service, entry.isProvided);
    } else if (!entry.isProvided && vq::IsDelegatingService(service, /*isProvided=*/false)) {
      createServiceDelegatorProviderVar(port, service);
    }

    // Runs after whichever branch was taken, so the variable can already have been created from
    // the service when its work vector is dropped.
    if (vqmsg::IsMessageListenerService(service) && service->hasRegisteredDwork())
      removeListenerDWork(port, service);
  }

  // Composite ports among the root ports get a pass of their own, over provided and requested
  // services alike. Having a registered work vector is the sole condition here; the kind of
  // service is not tested.
  for (const CompServicePort* port : services().GetRootCompServicePorts()) {
    if (!port->getKey().block->getIsCompositeServicePort())
      continue;
    for (const auto* table : {&port->getProvidedServices(), &port->getRequestedServices()})
      for (const auto& [name, service] : *table)
        if (service->hasRegisteredDwork())
          removeListenerDWork(port, service);
  }
}

void ServicePortVarsSelfBuilder::addModelRefServiceVars(CompServicePort* port, CompService* service, bool isProvided) {
  // A requested service is reached through its own variable, a provided one through its
  // delegate's. If a provided service delegates, its target has to sit on a Model block, and the
  // accessor then asks that block's object; with any other target nothing is registered.
  if (!isProvided) {
    createModelRefServiceVars(port, service);
    return;
  }
  CompService* delegate = service->getProvidedDelegate();
  if (!vq::IsDelegatingService(service, isProvided)) {
    if (delegate)
      createModelRefServiceVars(port, delegate);
    return;
  }
  if (delegate && delegate->getPort() && isModelBlock(delegate->getPort()->getKey().block))
    createModelRefDelegatingServiceVars(port, delegate->getPort(), delegate);
}

void ServicePortVarsSelfBuilder::removeListenerDWork(const CompServicePort* port, const CompService* service) {
  // Both callers check for a registered work vector first. Without one there would be no variable
  // to find, and the assertion would fail.
  CG::Var* dwork = ZVBUtil::GetBlockDWorkCGVar(port->getKey().block, service->dwork);
  VQ_ASSERT_MSG(dwork != nullptr, "portDW != nullptr");
  fContext->addVarToRemovedVariables(dwork);
}

CG::Var* ServicePortVarsSelfBuilder::createServiceOutportVar(CompServicePort* port) {
  // The empty type name marks registration for the port as a whole; the service variants pass a
  // concrete type name instead.
  manager().registerServicePort(port, "");
  const std::string& name = port->name;
  manager().getServiceVarName(name);
  CG::Var* var = createVar(serviceClassType(manager().getProviderClassName(port->interfaceType)), name);
  // Kept as a statement of its own because it also creates fThis, which the next line passes on as
  // the constructor argument.
  CG::Type* modelRef = modelClassReference(fContext->getModelClassName());
  tag(var, /*isProvider=*/true, externFunction(name, modelRef), fThis, manager().getProvidedInterfaceName(port, 0));
  return var;
}

CG::Var* ServicePortVarsSelfBuilder::createServiceInportVar(CompServicePort* port) {
  manager().registerServicePort(port, "");
  const std::string& name = port->name;
  manager().getServiceVarName(name);
  // The member is a reference, so it has to be bound when the model's object is constructed. The
  // extern function and the argument variable share its type for that reason.
  CG::Type* type = fTypes.referenceType(serviceClassType(manager().getRequesterClassName(port->interfaceType)));
  CG::Var* var = createVar(type, name);
  tag(var, /*isProvider=*/false, externFunction(name, type), argumentVar(type, name));
  return var;
}

CG::Var* ServicePortVarsSelfBuilder::createServiceProviderVar(CompServicePort* port, CompService* service) {
  if (!VqCppMappingClient::getInstance()->isActive() && !fCbd->archSpec)
    VQ_REPORT("ac != nullptr");
  // Comes before providedTypeName is read. A service with neither a work vector nor a port ends
  // here, and the caller records nothing.
  if (!prepare(service))
    return nullptr;
  const std::string typeName = service->providedTypeName + "T";
  manager().registerServicePort(port, typeName);
  const std::string name = serviceName(port, service);
  CG::Var* var =
      createVar(serviceClassType(manager().getProviderClassName(typeName)), manager().getServiceVarName(name));
  // The getter name has no underscore between port and service: port In1 and service Send give
  // get_In1Send, while the variable's name starts from In1_Send. It is set on every platform,
  // outside the condition below, since accessors made later declare their extern function by it.
  service->getterName = "get_" + port->name + service->name;
  if (!isAutosar()) {
    CG::Type* modelRef = modelClassReference(getModelClassName(fCbd));
    tag(var, /*isProvider=*/true, externFunction(name, modelRef), fThis, service->getterName);
  }
  return var;
}

CG::Var* ServicePortVarsSelfBuilder::createServiceRequesterVar(CompServicePort* port, CompService* service) {
  // Here the type name comes from the work vector, so the caller must have made sure that there is
  // one. The service pass calls this only in its branch for registered work vectors.
  VQ_ASSERT_MSG(service->hasRegisteredDwork(), "service->hasRegisteredDwork()");
  const std::string typeName = service->getDworkTypeName() + "T";
  manager().registerServicePort(port, typeName);
  const std::string name = serviceName(port, service);
  CG::Type* type = fTypes.referenceType(serviceClassType(manager().getRequesterClassName(typeName)));
  CG::Var* var = createVar(type, manager().getServiceVarName(name));
  // Built from the joined name: port In1 and service Send give get_In1_Send.
  service->getterName = "get_" + name;
  if (!isAutosar())
    tag(var, /*isProvider=*/false, externFunction(name, type), argumentVar(type, name));
  return var;
}

CG::Var* ServicePortVarsSelfBuilder::createServiceDelegatorRequesterVar(CompServicePort* port, CompService* service,
                                                                        bool isProvided) {
  checkDelegationAllowed(port);
  VQ_ASSERT_MSG(service->hasRegisteredDwork(), "service->hasRegisteredDwork()");
  // The direction selects both the delegate and which of its ports counts: the first port for a
  // provided service, the second for a requested one. Without a delegate there is no variable, and
  // the caller records nothing.
  CompService* delegate = isProvided ? service->getProvidedDelegate() : service->getRequiredDelegate();
  if (!delegate)
    return nullptr;
  const CompServicePort* delegatePort = isProvided ? delegate->getPort() : delegate->getSecondPort();
  const std::string typeName = service->getDworkTypeName() + "T";
  manager().registerServicePort(port, typeName);
  const std::string name = serviceName(port, service);
  CG::ClassType* requester = serviceClassType(manager().getRequesterClassName(typeName));
  CG::Type* type = fTypes.referenceType(requester);
  CG::Var* var = createVar(type, manager().getServiceVarName(name));

  CG::Var* instance = delegatePort ? fContext->getModelBlockInstanceVar(delegatePort->getKey().block) : nullptr;
  // The constructor argument is the Model block's object rather than a new argument variable. If
  // the delegate has no port or the block no object, the tag holds null and gets no getter.
  tag(var, /*isProvider=*/false, externFunction(name, type), instance);
  if (CG::ClassType* instanceClass = instance ? CG::ClassType::cast(instance->type()) : nullptr) {
    CG::MethodConstBuilder getter(fContext->getVequorGlobalVarScope(), "get_" + delegate->name, instanceClass);
    // The caller records this variable only after the method returns. Unless the service already
    // has one from elsewhere, the getter therefore returns the requester class.
    getter.createOutput(service->serviceVar ? service->serviceVar->type() : requester);
    var->getTag<VQCG::tag::FcnServiceConstructorTag>()->getter = getter.getOrCreate();
  }
  return var;
}

void ServicePortVarsSelfBuilder::createModelRefServiceVars(CompServicePort* port, CompService* service) {
  // Depends on an earlier recordServiceVar for this service; without a variable there is nothing
  // to return from an accessor.
  if (!service->serviceVar || !prepare(service))
    return;
  manager().registerServicePort(port, service->getDworkTypeName() + "T");
  const VQBlock* modelBlock = port->getKey().block;
  const int argumentIdx = vqMdlRefCompTgt::getModelRefServiceInfo(modelBlock, port->getKey().index, service->name,
                                                                  port->getPortTypeAsString(), false);
  // A negative index means that the referenced model takes no argument for this service. The port
  // has been registered by then, but no accessor is added.
  if (argumentIdx < 0)
    return;
  fContext->addModelBlockServiceAccess(
      modelBlock, argumentIdx, externFunction(service->getterName, service->serviceVar->type()), service->serviceVar);
}

void ServicePortVarsSelfBuilder::createServiceDelegatorProviderVar(CompServicePort* port, CompService* service) {
  // Feeds a service received at `port` to the Model block that requires it. `port` is used for
  // registration alone; the block and the argument index come from the second port of the required
  // delegate.
  if (!service->serviceVar || !prepare(service))
    return;
  const CompService* required = service->getRequiredDelegate();
  if (!required || !required->getSecondPort())
    return;
  manager().registerServicePort(port, service->getDworkTypeName() + "T");
  const CompServicePort* requiredPort = required->getSecondPort();
  const VQBlock* modelBlock = requiredPort->getKey().block;
  const int argumentIdx = vqMdlRefCompTgt::getModelRefServiceInfo(
      modelBlock, requiredPort->getKey().index, required->name, requiredPort->getPortTypeAsString(), false);
  // A negative index is reported here, whereas createModelRefServiceVars passes over it silently.
  if (!VQ_VERIFY_MSG(argumentIdx >= 0, "portArgIdx >= 0"))
    return;
  fContext->addModelBlockServiceAccess(
      modelBlock, argumentIdx, externFunction(service->getterName, service->serviceVar->type()), service->serviceVar);
}

void ServicePortVarsSelfBuilder::createModelRefVars(CompServicePort* port) {
  CompServicePort* outport = nullptr;
  // The first provided service whose delegate has a port decides for the whole port; later
  // services are not looked at.
  for (const auto& [name, service] : port->getProvidedServices())
    if (const CompService* delegate = service->getProvidedDelegate(); delegate && delegate->getPort()) {
      outport = delegate->getPort();
      break;
    }
  // A service that no port of this model serves, as where another model provides the delegate, leaves the block
  // nothing in this class to reach.
  if (!outport)
    return;
  // The pass skips a port whose scope has a variable, so this one has none: the block reaches the variable of the
  // port that serves it, which is made here where that port comes later in the pass.
  CG::Var* scopeVar = fContext->getServicePortScopeVar(outport->scope);
  if (!scopeVar && isServedPort(outport))
    scopeVar = addRootPortVar(outport);
  // Only a root port's function port has a member; a port that the class does not serve, or the port of a Model block
  // or of a subsystem's port block, leaves the block nothing to reach.
  if (!scopeVar)
    return;
  manager().registerServicePort(port, "");
  const VQBlock* modelBlock = port->getKey().block;
  // The last argument is false when looking up an argument of the block being fed, and true in the
  // lookups for a delegate's own port.
  const int argumentIdx = vqMdlRefCompTgt::getModelRefServicePortInfo(modelBlock, port->getKey().index, false);
  if (argumentIdx < 0)
    return;
  // The accessor is named after the variable: one called Out1 is reached through get_Out1, with
  // the variable's own type as the result.
  fContext->addModelBlockServiceAccess(modelBlock, argumentIdx,
                                       externFunction("get_" + scopeVar->name(), scopeVar->type()), scopeVar);
}

void ServicePortVarsSelfBuilder::createServicePortDelegatorProviderVar(CompServicePort* port, CompService* service,
                                                                       bool) {
  if (!VQ_VERIFY_MSG(port != nullptr, "port != nullptr"))
    return;
  CG::Var* scopeVar = fContext->getServicePortScopeVar(port->scope);
  if (!scopeVar) {
    // A delegate that another model provides has no port here, and so nothing in this class that the block could reach.
    CompServicePort* delegatePort = service->getProvidedDelegate()->getPort();
    if (!delegatePort)
      return;
    // The delegate's port may have come first in the pass: a scope that has its variable gets no second one.
    if (!fContext->getServicePortScopeVar(delegatePort->scope))
      if (CG::Var* inport = createServiceInportVar(delegatePort)) {
        // Recording under the delegate's scope serves twice: the lookup below finds the variable,
        // and the port pass skips the delegate's port when it gets there.
        fContext->addVarToSelfVarGroup(inport);
        fContext->putServicePortScopeVar(delegatePort->scope, inport);
      }
    scopeVar = fContext->getServicePortScopeVar(delegatePort->scope);
  }
  if (!scopeVar)
    return;
  const VQBlock* modelBlock = port->getKey().block;
  const int argumentIdx = vqMdlRefCompTgt::getModelRefServicePortInfo(modelBlock, port->getKey().index, false);
  if (argumentIdx < 0)
    return;
  fContext->addModelBlockServiceAccess(modelBlock, argumentIdx,
                                       externFunction("get_" + scopeVar->name(), scopeVar->type()), scopeVar);
}

void ServicePortVarsSelfBuilder::createModelRefDelegatingServicePortVars(CompServicePort* port,
                                                                         CompServicePort* delegatePort) {
  checkDelegationAllowed(port);
  // No usable object means no accessor, which is not treated as an error.
  const auto [instance, instanceClass] = delegateInstance(delegatePort);
  if (!instanceClass)
    return;
  const int delegateIdx =
      vqMdlRefCompTgt::getModelRefServicePortInfo(delegatePort->getKey().block, delegatePort->getKey().index, true);
  const int argumentIdx =
      vqMdlRefCompTgt::getModelRefServicePortInfo(port->getKey().block, port->getKey().index, false);
  if (argumentIdx < 0)
    return;
  // The index is part of the getter's name, so port Out with index 2 is asked for through
  // get_Out2.
  addDelegateGetter(port, argumentIdx, "get_" + delegatePort->name + std::to_string(delegateIdx), instance,
                    instanceClass);
}

void ServicePortVarsSelfBuilder::createModelRefDelegatingServiceVars(CompServicePort* port,
                                                                     CompServicePort* delegatePort,
                                                                     CompService* delegate) {
  checkDelegationAllowed(port);
  const auto [instance, instanceClass] = delegateInstance(delegatePort);
  if (!instanceClass)
    return;
  const int delegateIdx =
      vqMdlRefCompTgt::getModelRefServiceInfo(delegatePort->getKey().block, delegatePort->getKey().index,
                                              delegate->name, delegatePort->getPortTypeAsString(), true);
  const int argumentIdx = vqMdlRefCompTgt::getModelRefServiceInfo(port->getKey().block, port->getKey().index,
                                                                  delegate->name, port->getPortTypeAsString(), false);
  // Both models must know the service. The delegate's index serves only for this check, as the
  // getter is named by the service alone: Send gives get_Send.
  if (delegateIdx < 0 || argumentIdx < 0)
    return;
  addDelegateGetter(port, argumentIdx, "get_" + delegate->name, instance, instanceClass);
}

} // namespace

void setupServicePortSelfVars(const VQCompBD* cbd) {
  // The builder lives for this one statement. Its cached model class and `this` variable are made
  // anew on each call, while the variables and accessors stay with the context and the services.
  ServicePortVarsSelfBuilder(cbd).create();
}

} // namespace ZVBCG
