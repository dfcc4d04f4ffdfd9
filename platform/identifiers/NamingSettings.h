// The types of the model's settings for identifiers and files.
#pragma once

#include "support/Facts.h"

#include <map>
#include <memory>
#include <string>

/// Where the names of the model's own structures and types come from.
enum class InternalIdentifierStyle { Classic = 0, Shortened = 1, Dictionary = 2 };
VQ_ENUM_KEYS(InternalIdentifierStyle, Classic, Shortened, Dictionary)

enum class FilePackagingFormat { Modular = 0, CompactWithDataFile = 1, Compact = 2 };
VQ_ENUM_KEYS(FilePackagingFormat, Modular, CompactWithDataFile, Compact)

using TextReplacements = std::map<std::string, std::string>;

class krArray;
using DataDictionaries = std::map<std::string, std::map<std::string, std::shared_ptr<krArray>>>;
