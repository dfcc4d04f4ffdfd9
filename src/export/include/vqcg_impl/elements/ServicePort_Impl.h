// Self-contained descriptions of a service port, its services and their arguments.
#pragma once

#include "cgmodel/ServicePort.h"
#include "engine/Fwd.h"

struct VqFcnCallCompArgs;

namespace vq {
class CompService;
class CompServicePort;
struct ServiceCGModelInfo;
} // namespace vq

namespace VQCG {

struct CompArgs_Impl : CompArgs {
  CompArgs_Impl(const VQCompBD* cbd, const VqFcnCallCompArgs& args);
};

struct Service_Impl : Service {
  /// `var` may be null.
  Service_Impl(const VQCompBD* cbd, std::string serviceName, const vq::CompService* service,
               const vq::ServiceCGModelInfo& info, const CG::Var* var);
};

class ServicePort_Impl : public ServicePort {
public:
  ServicePort_Impl(const VQCompBD* cbd, const vq::CompServicePort* port);

private:
  void describeVariable(const VQCompBD* cbd, const vq::CompServicePort* port);
  void describeServices(const VQCompBD* cbd, const vq::CompServicePort* port);
};

} // namespace VQCG
