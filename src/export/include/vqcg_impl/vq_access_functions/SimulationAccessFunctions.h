// The compiled functions through which a simulation reaches a model's root ports.
#pragma once

#include "engine/Fwd.h"

#include <string>
#include <string_view>
#include <vector>

namespace vqvm::util {
class LibraryManager;
}

/// The model's settings; each is empty unless the feature `SimUsingAccessFcns` is on.
std::string gbd_InputAccessFcns(const VQRootBD*);
std::string gbd_OutputAccessFcns(const VQRootBD*);
std::string gbd_AccessFcnsInitialize(const VQRootBD*);
std::string gbd_AccessFcnsTerminate(const VQRootBD*);

/// Resolves a list "symbol, library, symbol, library...". A last item without a partner is ignored.
std::vector<void*> accessFcnsFromParamString(std::string_view text, vqvm::util::LibraryManager&);

/// The functions that the model's setting names, or else one for each port; none when a port lacks one.
std::vector<void*> gcoderDI_AccessMethods(const VQRootBD*, const vqGraph* ports, bool inputs,
                                          vqvm::util::LibraryManager&);

/// The listener of SET_CODER_DI_ACCESS_METHODS.
void onSetCoderDIAccessMethods(const VQCompBD*, std::vector<void*>& functions);
