// What a model wants done about a finding that need not stop its build.
#pragma once

#include "support/Facts.h"

enum class DiagnosticLevel { None = 0, Warning = 1, Error = 2 };
VQ_ENUM_KEYS(DiagnosticLevel, None, Warning, Error)

struct vqsvDiagnosticImpl;

/// Drops the diagnostic, reports it as a warning, or throws it.
void reportAtLevel(DiagnosticLevel level, vqsvDiagnosticImpl* diagnostic);
