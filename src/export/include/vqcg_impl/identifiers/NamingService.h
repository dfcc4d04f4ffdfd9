// Builds identifiers from naming rules and the model's settings. Nothing here registers them.
#pragma once

#include "identifiers/SFSConfig.h"

#include <string>
#include <string_view>

class VQBlock;
class VQRootBD;

namespace VQCG {

/// A system index of -1 and a type index of -1 leave their tokens empty.
class NamingService {
public:
  /// Expands the request as it stands.
  static std::string getIdentifier(const SFSConfig& request);
  /// First completes the request with the model's default rule, name, user token and length limit.
  static std::string getIdentifier(const VQRootBD* bd, SFSConfig& request);

  static std::string getIdentifierForGroup(const VQRootBD* bd, std::string_view name, std::string_view group,
                                           std::string_view rule);
  static std::string getIdentifier(const VQRootBD* bd, std::string_view name, std::string_view rule,
                                   int systemIndex = -1, int typeIndex = -1);
  static std::string getIdentifier(const VQRootBD* bd, std::u16string_view name, std::string_view suffix,
                                   std::string_view rule, int systemIndex, int typeIndex);
  /// The kind only chooses the rule.
  static std::string getIdentifier(const VQRootBD* bd, std::string_view name, std::string_view suffix, E_SFSTYPE kind,
                                   int systemIndex, int typeIndex);
  static std::string getIdentifier(const VQRootBD* bd, std::u16string_view name, std::string_view suffix,
                                   E_SFSTYPE kind, int systemIndex, int typeIndex);
};

namespace rls {

/// The name by which comments know a reusable library subsystem: that of the block it was copied from, or its own.
std::string getRefBlockName(const VQBlock* block);
/// The reference recorded for the copy, or else the block's own full stable identifier.
std::string getRefBlockNameOrFallback(const VQBlock* block);

} // namespace rls
} // namespace VQCG
