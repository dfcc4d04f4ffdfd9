// Data dictionaries, as the model file gives them.

#include "clients/DataDictionaryConnection.h"

#include "engine/diagram/VQRootBD.h"

namespace vqdd {

// Keeps only the name; each lookup searches the root's dictionaries again, so the root must
// outlive the connection.
DDConnection::DDConnection(const VQRootBD* root, const std::string& file) : root_(root), file_(file) {}

const krArray* DDConnection::getEntryValue(const std::string& entry) const {
  const auto dictionary = root_->getDataDictionaries().find(file_);
  // An unknown file ends here, before its iterator is dereferenced, with the same null as an
  // unknown entry.
  if (dictionary == root_->getDataDictionaries().end())
    return nullptr;
  const auto value = dictionary->second.find(entry);
  return value == dictionary->second.end() ? nullptr : value->second.get();
}

} // namespace vqdd
