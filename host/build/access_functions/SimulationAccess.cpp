// A simulation that runs through access functions asks, once compiled, for the functions that serve the model's root
// outputs; the library finds them by name in shared libraries.

#include "build/Steps.h"
#include "engine/events/CompileEvents.h"
#include "support/Switch.h"

namespace host {

void resolveSimulationAccessFunctions(Build& build) {
  const vq::Switch* simulatesThroughAccessFunctions = vq::Switch::find(vq::Switch::Kind::Feature, "SimUsingAccessFcns");
  if (!simulatesThroughAccessFunctions || !simulatesThroughAccessFunctions->isOn())
    return;
  SimulationAccessFunctions& functions = build.make<SimulationAccessFunctions>();
  fireCompileEvent<VQCGImplEvent::SET_CODER_DI_ACCESS_METHODS>(build.compiled(), build.compiled(), functions.outputs);
}

} // namespace host
