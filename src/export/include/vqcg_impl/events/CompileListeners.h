// Where the engine attaches the library to a compiled model.
#pragma once

class SubsystemBlock;
class VQCompBD;

/// Connects the library's handlers to the diagram's compile events, for as long as the diagram lives.
void RegisterVQCGImplCompileListeners(VQCompBD* bd);

namespace VQCG {

/// Throws the first reason why a non-reusable subsystem cannot keep the prototype that it asks for.
void validateNonReusableSubsystemFPC(const SubsystemBlock* subsystem);

} // namespace VQCG
