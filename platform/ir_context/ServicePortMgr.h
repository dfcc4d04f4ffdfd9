// The service ports of a class: the type name under which each port's variable is declared, and the names of the
// classes through which the model provides and requests services.
#pragma once

#include <map>
#include <string>

namespace vq {
class CompServicePort;
}

namespace ZVBCG {

class ServicePortMgr {
public:
  void registerServicePort(const vq::CompServicePort* port, std::string typeName) {
    typeNames_[port] = std::move(typeName);
  }
  /// Empty for a port that was never registered.
  const std::string& getRegisteredTypeName(const vq::CompServicePort* port) const;
  std::string getServiceVarName(const std::string& name) const { return name; }
  std::string getRequesterClassName(const std::string& typeName) const { return typeName + "_Requester"; }
  std::string getProviderClassName(const std::string& typeName) const { return typeName + "_Provider"; }
  /// The interface that a port provides: its interface type.
  std::string getProvidedInterfaceName(const vq::CompServicePort* port, int index) const;

private:
  std::map<const vq::CompServicePort*, std::string> typeNames_;
};

} // namespace ZVBCG
