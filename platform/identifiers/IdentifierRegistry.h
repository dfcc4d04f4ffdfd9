// The identifier registry: turns naming requests into identifiers that are unique in their scope.
#pragma once

#include "identifiers/CIdentifiers.h"
#include "identifiers/ModelInfo.h"
#include "identifiers/SFSConfig.h"

#include <string>
#include <string_view>

class VQCompBD;
class VQRootBD;

/// Expands the request's rule, cuts the result to its length limit, mangles it if it is taken, and enters it in the
/// name space. A rule of the request's own without `$M` asks for exactly its text, which only two exported names of
/// different origin may not share, and a distinct datum shares with nothing.
std::string registerId(const VQCompBD* cbd, const SFSConfig& request);

/// Names registered in a scope are forgotten when it ends. An isolated scope does not see the enclosing ones.
void beginScope(const VQRootBD* bd, E_ZVBCG_ENV env, bool isIsolated = false);
void endScope(const VQRootBD* bd, E_ZVBCG_ENV env);

/// A scope that lasts as long as this object.
class IdentifierScope {
public:
  IdentifierScope(const VQRootBD* bd, E_ZVBCG_ENV env, bool isIsolated = false) : bd_(bd), env_(env) {
    beginScope(bd, env, isIsolated);
  }
  ~IdentifierScope() { endScope(bd_, env_); }
  IdentifierScope(const IdentifierScope&) = delete;
  IdentifierScope& operator=(const IdentifierScope&) = delete;

private:
  const VQRootBD* bd_;
  E_ZVBCG_ENV env_;
};

/// The system token of a system id: empty for a negative one, "root" for 0, else "s" and the id.
std::string mapSysHId(int systemId);

namespace IdentifierService {

/// Registers a global identifier that is as close to `name` as can be had.
std::string requestIdentifier(const VQRootBD* bd, std::string_view name);

} // namespace IdentifierService

namespace autosar {

/// Registers a valid short name for a coder data group, mangling it if it is taken.
std::string registerAutosarId(const VQCompBD* cbd, std::string_view identifier, std::string_view groupName);

} // namespace autosar
