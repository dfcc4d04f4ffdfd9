// The parts of the IR context that are built on the library.
#pragma once

namespace host {

class Build;

/// Gives the model's IR context its type context, variable facade, pluggable-interface manager and types handler.
void installIRServices(Build& build);

} // namespace host
