/*
 * Acts on a finding at the given level; the throw for an error keeps it from also being reported
 * as a warning.
 */
#include "engine/diagram/DiagnosticLevel.h"

#include "support/Diagnostics.h"

void reportAtLevel(DiagnosticLevel level, vqsvDiagnosticImpl* diagnostic) {
  if (level == DiagnosticLevel::Error)
    vqsvThrowIExceptionFromDiagnostic(diagnostic);
  if (level != DiagnosticLevel::None)
    vqsvReportAsWarning(diagnostic);
}
