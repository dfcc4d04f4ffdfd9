// Hidden buffers for the root ports that access functions serve.
#pragma once

#include "engine/Fwd.h"

/// Gives the value that a port's access functions read or write a block of its own.
[[nodiscard]] vqsvDiagnosticImpl* InsertHiddenBuffersForExternalIO(VQCompBD*);
