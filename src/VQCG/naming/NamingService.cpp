// The library's front of the identifier service: completes a naming request with what the model contributes, and
// names reusable library subsystems after the blocks they were copied from.
#include "vqcg_impl/identifiers/NamingService.h"

#include "clients/mappings/VqCoderMappingClient.h"
#include "clients/shared_code/CodeContexts.h"
#include "engine/blocks/BlockPaths.h"
#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQRootBD.h"
#include "identifiers/IdentifierRegistry.h"
#include "identifiers/NameSpace.h"
#include "identifiers/NamingRule.h"
#include "support/PlatformFeatures.h"
#include "support/Strings.h"

namespace {

/// The rule of a request that brings none.
std::string defaultRuleOf(const VQRootBD* bd, E_SFSTYPE kind) {
  switch (kind) {
  case SFS_GLOBAL_VAR:
  case SFS_SYSTEM_VAR:
  case SFS_MDLREF_VAR:
  case SFS_USER_NAMED_SYSTEM_VAR: return ZVBCG::getNameSpace(bd).getFormat(kind).getSFS();
  case SFS_LOCAL_BLOCK_OUTPUT: return bd->getCustomSymbolStrBlkio();
  case SFS_GLOBAL_TYPE:
  case SFS_SYSTEM_TYPE:
  case SFS_MDLREF_TYPE:
  case SFS_USER_NAMED_SYSTEM_TYPE: return bd->getCustomSymbolStrType();
  case SFS_MACRO: return bd->getCustomSymbolStrMacro();
  case SFS_FIELD:
  case SFS_PARAM: return bd->getCustomSymbolStrField();
  case SFS_SYSTEM_METHOD:
  case SFS_SYSTEM_FCN:
  case SFS_MDLREF_FCN:
  case SFS_MDLREF_METHOD: return bd->getCustomSymbolStrFcn();
  case SFS_FCN_ARG: return bd->getCustomSymbolStrFcnArg();
  case SFS_CHECKSUMMED: return "$N_$C";
  case SFS_SHARED_UTILITY: {
    const VqCoderMappingClient* mapping = VqCoderMappingClient::getInstance();
    return mapping ? mapping->getSharedUtilityRuleString() : std::string();
  }
  default: return "$N$M";
  }
}

/// The base name of a convenience form: the name, and the suffix after an underscore.
std::string baseNameOf(std::string_view name, std::string_view suffix) {
  return suffix.empty() ? std::string(name) : std::string(name) + "_" + std::string(suffix);
}

/// The data-type token of a built-in type number; empty for the others.
std::string_view dataTypeToken(int typeIndex) {
  constexpr std::string_view kTokens[] = {"r64", "r32", "i8", "u8", "i16", "u16", "i32", "u32", "b", "", "i32"};
  return typeIndex >= 0 && typeIndex < static_cast<int>(std::size(kTokens)) ? kTokens[typeIndex] : "";
}

} // namespace

namespace VQCG {

std::string NamingService::getIdentifier(const SFSConfig& request) {
  return vqcg_identifiers::NamingService::getIdentifier(request);
}

std::string NamingService::getIdentifier(const VQRootBD* bd, SFSConfig& request) {
  if (request.rule.empty())
    request.rule = defaultRuleOf(bd, request.kind);
  if (VQFEAT_NoMangleRequired.isOn() && request.rule.str().find("$M") == std::string::npos)
    request.maxLength = SFSConfig::kUnlimitedLength;
  request.modelName = bd->getName();
  request.userToken = bd->getCustomUserTokenString();
  if (request.maxLength == 0)
    request.maxLength = bd->getMaxZVBIdLen();
  return getIdentifier(request);
}

std::string NamingService::getIdentifierForGroup(const VQRootBD* bd, std::string_view name, std::string_view group,
                                                 std::string_view rule) {
  SFSConfig request{.name = name, .group = group, .rule = rule};
  return getIdentifier(bd, request);
}

std::string NamingService::getIdentifier(const VQRootBD* bd, std::string_view name, std::string_view rule,
                                         int systemIndex, int typeIndex) {
  SFSConfig request{
      .name = name, .typeToken = dataTypeToken(typeIndex), .systemToken = mapSysHId(systemIndex), .rule = rule};
  return getIdentifier(bd, request);
}

std::string NamingService::getIdentifier(const VQRootBD* bd, std::u16string_view name, std::string_view suffix,
                                         std::string_view rule, int systemIndex, int typeIndex) {
  return getIdentifier(bd, baseNameOf(vq::toUtf8(name), suffix), rule, systemIndex, typeIndex);
}

std::string NamingService::getIdentifier(const VQRootBD* bd, std::string_view name, std::string_view suffix,
                                         E_SFSTYPE kind, int systemIndex, int typeIndex) {
  return getIdentifier(bd, baseNameOf(name, suffix), defaultRuleOf(bd, kind), systemIndex, typeIndex);
}

std::string NamingService::getIdentifier(const VQRootBD* bd, std::u16string_view name, std::string_view suffix,
                                         E_SFSTYPE kind, int systemIndex, int typeIndex) {
  return getIdentifier(bd, vq::toUtf8(name), suffix, kind, systemIndex, typeIndex);
}

namespace rls {

std::string getRefBlockName(const VQBlock* block) {
  // The reference is "<library>:<path>", whose last element names the library block.
  const std::string reference = getBlockCopiedFrom(block);
  if (reference.empty())
    return block->getName();
  const std::size_t separator = reference.find_last_of(":/");
  return separator == std::string::npos ? reference : reference.substr(separator + 1);
}

std::string getRefBlockNameOrFallback(const VQBlock* block) {
  std::string reference = getBlockCopiedFrom(block);
  return reference.empty() ? QIDServiceVQ::getQIDFullString(block) : reference;
}

} // namespace rls
} // namespace VQCG
