/*
 * Looks up the type names recorded for service ports and reads a port's interface type from the
 * port itself.
 */
#include "ir_context/ServicePortMgr.h"

#include "clients/services/ServicePorts.h"

namespace ZVBCG {

const std::string& ServicePortMgr::getRegisteredTypeName(const vq::CompServicePort* port) const {
  // Static because the method returns a reference, which must outlive the call when the port is
  // not found.
  static const std::string none;
  const auto found = typeNames_.find(port);
  return found == typeNames_.end() ? none : found->second;
}

std::string ServicePortMgr::getProvidedInterfaceName(const vq::CompServicePort* port, int) const {
  return port->interfaceType;
}

} // namespace ZVBCG
