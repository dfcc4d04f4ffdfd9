// Shared by the readers of the dictionary and of the mappings.
#pragma once

#include "clients/dictionary/CoderDictionary.h"

namespace host {

/// Makes `dictionary`, with the built-in storage classes added, that of the build.
void installDictionary(tavrencat::CoderDictionary dictionary);

} // namespace host
