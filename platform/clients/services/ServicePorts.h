// Services: functions that the block at one port provides and the block at another requests, such as the sending of a
// message or a call through a function port.
#pragma once

#include "engine/Fwd.h"
#include "engine/functions/CompArgs.h"

#include <deque>
#include <memory>
#include <optional>

namespace CG {
class Type;
}

namespace vq {

class CompServicePort;

enum class PortSide { Input = 0, Output = 1 };
VQ_ENUM_KEYS(PortSide, Input, Output)

struct ServicePortKey {
  VQBlock* block = nullptr;
  PortSide side = PortSide::Input;
  int index = 0;

  /// Null for a function port that is none of the block's signal ports.
  vqPort* getPort() const;
  bool operator==(const ServicePortKey&) const = default;
  VQ_KEYS(block, side, index)
};

/// Where the generated code keeps one use of a service.
struct ServiceCGModelInfo {
  bool isInUse = true;
  const VQBlock* block = nullptr;
  /// The block's port, the work vector in the code-generation model, and a model block's argument; -1 for none.
  int portIndex = -1;
  int dworkIndex = -1;
  int argumentIndex = -1;
  std::string functionName;
  std::string typeName;
};

class CompService {
public:
  virtual ~CompService() = default;

  /// The port that provides the service and the one that requests it. Null for a side in another model.
  CompServicePort* getPort() const { return fProviderPort; }
  CompServicePort* getSecondPort() const { return fRequesterPort; }
  /// The service that carries the code: this one, unless it delegates.
  CompService* getTargetService() { return fProvidedDelegate ? fProvidedDelegate->getTargetService() : this; }
  /// The service to which the provider, or the requester, hands the work on; or null.
  CompService* getProvidedDelegate() const { return fProvidedDelegate; }
  CompService* getRequiredDelegate() const { return fRequiredDelegate; }

  bool hasRegisteredDwork() const { return dwork >= 0; }
  const std::string& getDworkTypeName() const { return dworkTypeName; }
  /// Gives a service without a work vector the type name that it would have had.
  void prepareService();
  const VqFcnCallCompArgs& getCompArgs() const { return args; }
  void setCompArgs(VqFcnCallCompArgs compArgs) { args = std::move(compArgs); }

  /// As the provider's side sees it, or the requester's; nothing when that side is in another model.
  std::optional<ServiceCGModelInfo> getCGModelInfo(bool ofRequester) const;
  /// The type of its variable or work vector, or null.
  const CG::Type* getServiceVarType() const;

  /// The kind of a message service, such as "SendData"; else the function's name.
  std::string name;
  /// The name by which the function catalog knows the function; by default `name`.
  std::string qualifiedName;
  std::string functionName;
  std::optional<ServicePortKey> provider;
  std::optional<ServicePortKey> requester;
  /// Positions in the model's list of services; -1 for none.
  int providedDelegate = -1;
  int requiredDelegate = -1;
  /// The provider, or the requester, serves the service through another one; it may have no delegate in this model.
  bool providerDelegates = false, requesterDelegates = false;

  /// The work vector of the provider's block that holds the host and the function pointer; -1 for none.
  int dwork = -1;
  std::string dworkTypeName;
  std::string providedTypeName;
  /// Both sides are known to the model.
  bool isConnected = true;
  /// This model holds the service itself; a service that a referenced model holds for it has this clear.
  bool isOwnService = true;
  bool hasProvidedImplementation = false;
  VqFcnCallCompArgs args;

  /// Written while a class is generated.
  std::string getterName;
  CG::Var* serviceVar = nullptr;

  VQ_KEYS(name, qualifiedName, functionName, provider, requester, providedDelegate, requiredDelegate, providerDelegates,
          requesterDelegates, dwork, dworkTypeName, providedTypeName, isConnected, isOwnService,
          hasProvidedImplementation, args)

private:
  friend class VqServiceMgr;
  CompServicePort* fProviderPort = nullptr;
  CompServicePort* fRequesterPort = nullptr;
  CompService* fProvidedDelegate = nullptr;
  CompService* fRequiredDelegate = nullptr;
};

class CompServicePort {
public:
  using Services = std::map<std::string, CompService*, std::less<>>;

  const ServicePortKey& getKey() const { return key; }
  /// The position among the model's service ports.
  int getIndex() const { return fIndex; }
  /// "Input" or "Output".
  std::string getPortTypeAsString() const;

  /// The first and the second service table, by name.
  const Services& getProvidedServices() const { return fProvided; }
  const Services& getRequestedServices() const { return fRequested; }
  /// The service of this name that the port provides, or else the one it requests; or null.
  CompService* getProvidingService(std::string_view name) const;

  ServicePortKey key;
  /// By default the block's name with the side and the index.
  std::string name;
  /// Ports of one scope share a variable; by default the port's name.
  std::string scope;
  std::string interfaceType;
  bool isFunctionPort = false;
  bool isActive = true;

  VQ_KEYS(key, name, scope, interfaceType, isFunctionPort, isActive)

private:
  friend class VqServiceMgr;
  int fIndex = -1;
  Services fProvided;
  Services fRequested;
};

struct OrderedService {
  CompServicePort* port;
  bool isProvided;
  CompService* service;
};

/// The services and service ports of the model being built.
class VqServiceMgr {
public:
  static VqServiceMgr& get();

  CompServicePort& addPort() { return fPorts.emplace_back(); }
  CompService& addService(std::unique_ptr<CompService> service) { return *fServices.emplace_back(std::move(service)); }
  /// Once the blocks exist: makes the ports that only services name, and enters each service at its ports.
  void link();

  const std::vector<std::unique_ptr<CompService>>& services() const { return fServices; }
  /// By name.
  std::vector<CompServicePort*> GetOrderedServicePortMap() const;
  /// By the port's name, then the service's.
  std::vector<OrderedService> GetOrderedServiceMap() const;
  /// The ports of root Inport and Outport blocks.
  std::vector<CompServicePort*> GetRootCompServicePorts() const;
  const std::vector<CompServicePort*>& GetCompServicePortsByBlock(const VQBlock*) const;
  /// Null when there is none.
  CompServicePort* findPort(const ServicePortKey&) const;
  CompService* GetCompRequestingService(const ServicePortKey&, std::string_view name) const;

  bool isUsingFcnService() const;
  /// Some message service crosses the boundary of the model.
  bool IsMessageServiceRegistered() const;
  /// Gives each function service that has no function name yet a unique one.
  void SetServiceTaskFcnNames(const VQCompBD*);

private:
  CompServicePort* portFor(const std::optional<ServicePortKey>&);
  void enter(CompServicePort&);

  std::deque<CompServicePort> fPorts;
  std::vector<std::unique_ptr<CompService>> fServices;
  std::vector<CompServicePort*> fEntered;
  std::map<const VQBlock*, std::vector<CompServicePort*>> fPortsByBlock;
};

/// The service delegates at its provider's side, or at its requester's.
inline bool IsDelegatingService(const CompService* service, bool isProvided) {
  return isProvided ? service->providerDelegates : service->requesterDelegates;
}

} // namespace vq
