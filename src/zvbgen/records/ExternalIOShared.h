// What the records of the model's root inputs and of its root outputs share.
#pragma once

#include "clients/mappings/MappingTypes.h"
#include "engine/Fwd.h"
#include "ir/Fwd.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class VqCoderMappingClient;
class VqCppMappingClient;

namespace ZVB_CORE {
class CoderDI;
}

namespace vqs::writer {
class blockDiagram;
}

namespace zvbgen::records::externalio {

/// Whose specifications say how the step function takes the root ports.
struct PrototypeContext {
  explicit PrototypeContext(const ZVBInfo* info);

  /// The argument specification of the mapping that applies after prototype control; null for none.
  const CodeSpecifications::ArgSpec* mappingArgSpec(CodeSpecifications::ArgObjectType type, int port) const;

  bool cFlag = false;
  bool cppFlag = false;
  bool fpcFlag = false;
  const VqCoderMappingClient* cMappingClient = nullptr;
  const VqCppMappingClient* cppMappingClient = nullptr;
  const zvbArchSpec* archSpec = nullptr;
};

vqs::writer::blockDiagram* writerOf(const ZVBInfo* info);

void writeTyped(const ZVBInfo* info, std::string_view name, double value);

/// Minus and plus infinity, and NaN, leave the range to the defaults.
void writeDesignRange(const ZVBInfo* info, std::optional<double> min, std::optional<double> max);

/// The type index of a variable's type, seen through a pointer.
int containerTypeIndex(const ZVBInfo* info, const CG::Var* var);

/// The largest alignment that the variables ask for, when the target aligns structures itself; -1 otherwise.
int structAlignmentOf(const ZVBInfo* info, const std::vector<const VQBlock*>& ports, bool isInput);

/// The header of a custom storage class is included under the condition of the port that needs it.
void recordHeaderCondition(const ZVBInfo* info, const ZVB_CORE::CoderDI* storage, const std::string& condition);

/// Whether any function of the IR reads or writes data for the model.
bool usesAccessFunctions(const ZVBInfo* info);

/// Whether an AUTOSAR access function takes the place of the variable.
bool hasAutosarAccess(const CG::Var* var);

/// The variable of a provide-require port that a root port is; none outside an AUTOSAR component.
std::optional<int> autosarPortVariable(const ZVBInfo* info, const VQBlock* port);

/// The name of the buffer whose storage the root port's variable shares, if it has one.
const std::string* reuseBufferOf(const ZVBInfo* info, const CG::Var* var);

/// For a referenced model: the root ports that carry virtual buses, and the bus types of the compiled ports.
void writeModelRefPortBusRecords(const ZVBInfo* info, const std::vector<VQBlock*>& ports, bool isInput);

} // namespace zvbgen::records::externalio
