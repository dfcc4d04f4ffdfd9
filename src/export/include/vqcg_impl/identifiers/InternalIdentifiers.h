// The names that a data dictionary gives to the model's internal structures and types.
#pragma once

#include "clients/DataDictionaryConnection.h"

#include <string>
#include <string_view>

class VQRootBD;

class InternalIdentifiers : private vqdd::DDConnection {
public:
  /// Connects to the dictionary that the model's settings name.
  explicit InternalIdentifiers(const VQRootBD* root);

  /// Empty when the dictionary, or a text under this key, is missing.
  std::string getValue(std::string_view key) const;
};
