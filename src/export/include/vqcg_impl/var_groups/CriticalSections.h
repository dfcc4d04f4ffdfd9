// The protection of a model's root inputs and outputs by critical sections.
#pragma once

class VQCompBD;

namespace VQCG {

/// Tells the IR context's registry which functions and variables take part, once the modules, their functions and
/// the var groups exist. Only multitasking, export-function and single-rate models are protected.
void populateCriticalSectionInfo(VQCompBD* cbd);

} // namespace VQCG
