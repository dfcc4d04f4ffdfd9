// Registers identifiers in the name space, mangling those that are taken.

#include "identifiers/IdentifierRegistry.h"

#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "identifiers/NameSpace.h"
#include "identifiers/NamingRule.h"

#include <algorithm>

namespace {

/// Longer mangles than this tell no more sources apart; equal sources are numbered instead.
constexpr int kLongestHashedMangle = 6;

// Handles one request: the constructor fills in what the request leaves open, and `run` chooses an
// identifier and enters it in the name space, so that later requests find it taken.
class IdentifierRegistration {
public:
  IdentifierRegistration(const VQRootBD* bd, const SFSConfig& request)
      : bd_(bd), nameSpace_(ZVBCG::getNameSpace(bd)), request_(request),
        rule_(request.rule.empty() ? nameSpace_.getFormat(request.kind) : nameSpace_.getRule(request.rule.str())) {
    // The defaults go into the object's own copy of the request, and must be there before `run`,
    // because each expansion of the rule reads them.
    if (request_.modelName.empty())
      request_.modelName = bd->getName();
    if (request_.userToken.empty())
      request_.userToken = bd->getCustomUserTokenString();
    if (request_.maxLength <= 0)
      request_.maxLength = bd->getMaxZVBIdLen();
  }

  std::string run() {
    const std::string identifier = request_.isFixed ? fixedIdentifier() : expandedIdentifier(rule_);
    // An empty identifier is returned to the caller but not entered.
    if (!identifier.empty())
      enter(identifier);
    return identifier;
  }

private:
  std::string fixedIdentifier() const {
    const std::string& name = request_.name.str();
    const ZVBCG::SFS asItStands("$N");
    // A fixed name bypasses the naming rule, and unless it is a keyword or a duplicable element it
    // is used even when it is already taken.
    std::string fixed = vq::isCIdentifier(name) ? name : asItStands.expand({.name = name});
    // No keyword is an identifier; a duplicable element shares its name only with other such elements.
    if (vqcg_identifiers::isCKeyword(fixed) || (request_.isDuplicableElement && isTaken(fixed) && !mayShare(fixed)))
      return expandedIdentifier(asItStands);
    return fixed;
  }

  std::string expandedIdentifier(const ZVBCG::SFS& rule) const {
    const ZVBCG::SFS::Expansion expand(rule, request_);
    const std::string plain = expand();
    // The name without a mangle is preferred. An empty expansion is never accepted here and goes
    // on to the mangled forms.
    if (!plain.empty() && (!isTaken(plain) || mayShare(plain)))
      return plain;

    const int shortest = std::clamp(bd_->getMangleLength(), 1, kLongestHashedMangle);
    vqcg_identifiers::Mangles mangles(request_.mangleSource);
    // Lengthens the mangle until the name is free: a configured length of 4 tries 4, 5 and 6
    // characters. Only a duplicable element may settle for a mangled name that is in use.
    for (int length = shortest; length <= kLongestHashedMangle; ++length)
      if (std::string mangled = expand(mangles.ofLength(length));
          !isTaken(mangled) || (request_.isDuplicableElement && mayShare(mangled)))
        return mangled;

    const std::string shortestMangle(mangles.ofLength(shortest));
    std::string numbered;
    // Reached when all hashed lengths are taken. Sharing is no longer considered, so the result is
    // a name that nothing else holds.
    do
      numbered = expand(shortestMangle + std::to_string(nameSpace_.nextMangleNumber(plain)));
    while (isTaken(numbered));
    return numbered;
  }

  bool isGlobal() const { return request_.scopeKind != SFSScopeKind::Local; }

  bool isTaken(const std::string& identifier) const {
    return nameSpace_.containsKey(request_.env, identifier) || nameSpace_.isReserved(identifier) ||
           vqcg_identifiers::isCKeyword(identifier) ||
           (isGlobal() && getMdlInfoMapSet(bd_).identifiers.contains(identifier));
  }

  // Asked once a name is known to be taken. The order of the tests matters: a keyword or a
  // distinct request refuses before any permission to share is looked at, and a duplicable element
  // is decided by its own test alone.
  bool mayShare(const std::string& identifier) const {
    if (vqcg_identifiers::isCKeyword(identifier) || request_.isDistinct)
      return false;
    if (request_.isDuplicableElement)
      return nameSpace_.isDuplicableElement(identifier);
    if (request_.noMangle || request_.isShared)
      return true;
    // Equal checksums stand for equal code.
    if (request_.rule.empty())
      return request_.kind == SFS_CHECKSUMMED && isGlobal();
    // A rule with a mangle token can resolve the clash itself, so it does not share.
    if (rule_.countToken('M') > 0)
      return false;
    const ZVBCG::SymbolEntry* earlier = nameSpace_.getValueInEnv(request_.env, identifier);
    const bool isExported = request_.mdlInfo && request_.mdlInfo->isExported();
    // Under a custom rule without that token, only an exported datum can be refused, and only when
    // the earlier entry has a different mangle source that is not empty.
    return !isExported || !earlier || earlier->mangleSource.empty() || earlier->mangleSource == request_.mangleSource;
  }

  const VQBlock* owner() const {
    const RegMdlInfo* regInfo = request_.mdlInfo ? request_.mdlInfo->getRegInfo() : nullptr;
    // The block recorded in the registration info takes precedence over the block of the request.
    return regInfo && regInfo->ownerBlock ? regInfo->ownerBlock : request_.block;
  }

  void enter(const std::string& identifier) {
    ZVBCG::SymbolEntry entry{identifier, owner(), request_.mangleSource, request_.mdlInfo};
    ZVBCG::ScopedSymbolTable& scopes = nameSpace_.getEnv(request_.env);
    // An isolated scope does not see the outermost one, so it must hold the name itself as well.
    if (isGlobal())
      scopes.addToOutermostScope(entry);
    // The entry is moved only here, after the outermost scope has been given it.
    scopes.addToInnermostScope(std::move(entry));
    if (request_.isFinal)
      nameSpace_.AddToIdsUsedInPgt(identifier);
    if (request_.isDuplicableElement)
      nameSpace_.addDuplicableElement(identifier);
  }

  const VQRootBD* bd_;
  ZVBCG::ZVBCGNameSpaceC& nameSpace_;
  SFSConfig request_;
  const ZVBCG::SFS& rule_;
};

} // namespace

std::string registerId(const VQCompBD* cbd, const SFSConfig& request) {
  return IdentifierRegistration(cbd->getRootBD(), request).run();
}

void beginScope(const VQRootBD* bd, E_ZVBCG_ENV env, bool isIsolated) {
  ZVBCG::getNameSpace(bd).getEnv(env).beginScope(isIsolated);
}

void endScope(const VQRootBD* bd, E_ZVBCG_ENV env) {
  ZVBCG::getNameSpace(bd).getEnv(env).endScope();
}

std::string mapSysHId(int systemId) {
  // A negative id gives an empty text, 0 gives "root" and 3 gives "s3".
  if (systemId < 0)
    return {};
  return systemId == 0 ? "root" : "s" + std::to_string(systemId);
}

std::string IdentifierService::requestIdentifier(const VQRootBD* bd, std::string_view name) {
  return registerId(bd->getCompBd(),
                    {.scopeKind = SFSScopeKind::Global, .name = name, .mangleSource = std::string(name)});
}

// The group name is the mangle source, so equal identifiers from different groups can be told
// apart by their mangles.
std::string autosar::registerAutosarId(const VQCompBD* cbd, std::string_view identifier, std::string_view groupName) {
  return registerId(cbd, {.scopeKind = SFSScopeKind::Global,
                          .name = getValidAutosarIdentifier(identifier),
                          .mangleSource = std::string(groupName)});
}
