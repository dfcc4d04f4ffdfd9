// What the records of canonical arguments at the call and at the definition share.
#pragma once

#include "engine/Fwd.h"
#include "ir/Fwd.h"

class BdWriteInfo;
namespace VQCG {
class SignalBase;
}
namespace vqs::writer {
class blockDiagram;
}
class VqeActSrc;
class bdCompInfo;

/// The system's functions let the signals, types and passing of its arguments be left out.
bool subsystemOmitsCanonicalArgInfo(const VQBlock* subsystem);
bool writeCanonicalArgDetails(const bdCompInfo* system);
/// Also when the system returns one of its outputs by value.
bool writeCanonicalOutputArgDetails(const bdCompInfo* system);

/// The type of the argument that `source` passes and, with `system`, how the argument is passed. A dynamic matrix
/// takes `givenType`, the type of the argument's variable, when there is one.
void writeCanonicalArgTypeInfo(BdWriteInfo* wrInfo, const VqeActSrc& source, const CG::Type* givenType,
                               const bdCompInfo* system, const VQCompBD* cbd);

/// "SignalSrc", the bus selection and "SignalOffset" of one signal.
void writeSingleSignal(vqs::writer::blockDiagram* writer, const VQCG::SignalBase& signal);
