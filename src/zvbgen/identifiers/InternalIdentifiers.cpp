// The names that the model's dictionary of internal identifiers gives to its structures and types.
#include "vqcg_impl/identifiers/InternalIdentifiers.h"

#include "engine/diagram/VQRootBD.h"
#include "numeric/Array.h"

InternalIdentifiers::InternalIdentifiers(const VQRootBD* root)
    : vqdd::DDConnection(root, root->getInternalIdentifierFile()) {}

std::string InternalIdentifiers::getValue(std::string_view key) const {
  // Only a text counts; a number or a missing entry leaves the default name in force.
  const krArray* value = getEntryValue("Internal." + std::string(key));
  return krIsChar(value) ? krArrayToStdString(value) : std::string();
}
