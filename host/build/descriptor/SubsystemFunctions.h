// Plays the construction of subsystem code as far as the subsystem interfaces need it: each function gets its
// arguments, and the data that it touches are noted.
#pragma once

class VQCompBD;
class ZVBComponentInterfaceBuilder;

namespace host {

/// Announces every function of every non-inlined subsystem to `builder`.
void announceSubsystemFunctions(const VQCompBD& compBD, ZVBComponentInterfaceBuilder& builder);

} // namespace host
