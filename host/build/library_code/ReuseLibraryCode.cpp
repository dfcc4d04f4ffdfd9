/*
 * Runs the library's pass over reusable library subsystems, then registers the shared functions.
 */
#include "build/Steps.h"
#include "vqcg_impl/rls/RLSUtilities.h"

namespace host {

void reuseLibraryCode(Build& build) {
  VQCG::rls::processReusableLibrarySubsystems(build.compiled());
  registerSharedFunctions(build.compiled());
}

} // namespace host
