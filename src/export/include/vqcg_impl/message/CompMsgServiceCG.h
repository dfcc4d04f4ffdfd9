// The coder of a message service: it decides the service's arguments and builds the IR that calls it.
#pragma once

#include "clients/services/MessageServices.h"
#include "ir/Fwd.h"

#include <memory>
#include <string>
#include <vector>

namespace ZVBCG {
class ZVBContext;
}

namespace vqmsg {

class CompMsgServiceCG {
public:
  using Arguments = std::vector<CG::Expr*>;

  explicit CompMsgServiceCG(CompMsgService& service) : fService(service) {}

  // Arguments and names.

  /// Data that crosses the boundary of a model goes with its size in bytes, except under AUTOSAR.
  bool lengthArgNeeded() const;
  /// Stores on the service the arguments for the data at `port`, in the form that the model's language needs.
  void setServiceArgInfoFromPortImpl(const vqPort* port);
  void setServiceArgInfoFromPortForCpp(const vqPort* port, bool withLength);
  /// Makes the service's argument variables anew.
  void initArgVars() const;
  /// Registers the name, so that no other global identifier can take it.
  static std::string createServiceFunctionName(const vqPort* port, const std::string& baseName);

  // Calls. `key` is the port at which the call is made, `args` starts with the pointer to the data, and `status`, which
  // may be null, receives the outcome. The result is null when there is nothing to call.

  /// Adds the length where it is needed, and chooses between the two forms below.
  CG::Region* callCGFcn(CG::CoreConstructionFacade*, const vq::ServicePortKey& key, const Arguments& args,
                        CG::Var* status);
  /// The form for a target.
  CG::Region* callCGFcnKVT(CG::CoreConstructionFacade*, const vq::ServicePortKey& key, const Arguments& args,
                           CG::Var* status);
  /// The form for an accelerated simulation, which asks at run time whether the provider runs as generated code.
  CG::Region* callCGFcnAccel(CG::CoreConstructionFacade*, const vq::ServicePortKey& key, const char* bridgeName,
                             const Arguments& args, CG::Var* status);
  CG::Expr* callCGFcnInModel(CG::CoreConstructionFacade*, const vq::ServicePortKey& key, Arguments args);
  CG::Region* callCGInitFcn(CG::CoreConstructionFacade*, const vq::ServicePortKey& key);
  CG::Region* callCGTermFcn(CG::CoreConstructionFacade*, const vq::ServicePortKey&) { return nullptr; }

  /// Declares the extern function and calls it, as a member of `serviceVar` when that is given.
  CG::Expr* getServiceCall(const vq::ServicePortKey& key, const std::string& fcnName, const Arguments& callArgs,
                           CG::Var* serviceVar, CG::NodeFactory*, bool derefFirst);
  /// Leaves the call of a provider inside a referenced model to the template language.
  CG::Expr* getPGTServiceCall(const vq::ServicePortKey& key, const VQBlock* provider, int dworkIdx,
                              const std::string& kindName, const Arguments& callArgs, CG::NodeFactory*,
                              const ZVBCG::ZVBContext*);
  /// Does nothing unless the service belongs to a root Inport or Outport block.
  void addAutosarTagToServiceCallExpr(const VQRootBD*, CG::Expr* call);

  // The function that serves the port inside the model.

  CG::Fcn* getValidCGFcn();
  /// The function is shared, and must therefore be handed its queues.
  bool evaluateServiceReused() const;

private:
  const vq::ServicePortKey& ownKey() const { return fService.getKey(); }
  VQRootBD* root() const;
  /// The coder of the service that carries the code; null when there is none.
  CompMsgServiceCG* targetCoder() const;

  CG::Type* payloadType(const vqPort&) const;
  CG::Type* messageType() const;

  CG::Region* callListener(CG::CoreConstructionFacade&, const vq::ServicePortKey&, const Arguments&, CG::Var* status);
  CG::Region* callAcrossModels(CG::CoreConstructionFacade&, const vq::ServicePortKey&, const Arguments&,
                               CG::Var* status);
  CG::Region* callReferencedModel(CG::CoreConstructionFacade&, const vq::ServicePortKey&, Arguments, int numArgs,
                                  CG::Var* status);
  CG::Region* callExternFcn(CG::CoreConstructionFacade&, const vq::ServicePortKey&, const Arguments&, int numArgs,
                            CG::Var* status);

  CG::Fcn* shareFirstInstanceFcn(const SubsystemBlock& firstInstance);
  CG::Fcn* buildFcn();
  std::string inModelFcnName() const;

  CompMsgService& fService;
  CG::Fcn* fFcn = nullptr;
  bool fReusable = false;
};

/// Made on first use and owned by the service.
CompMsgServiceCG* getCoder(CompMsgService*);

} // namespace vqmsg
