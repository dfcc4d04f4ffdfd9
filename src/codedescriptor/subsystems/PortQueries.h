// Small questions about the ports, sources and variables of a subsystem.
#pragma once

#include "engine/connectivity/Regions.h"
#include "engine/types/DFSElementAccess.h"
#include "ir_context/variables/VarInfo.h"

#include <string>

class SubsystemBlock;
namespace VQCG {
class DataInterfaceRecord;
}

namespace ZVBCG {

/// The part of its source port that a region covers.
struct PortRegion {
  bool isPartial = false;
  /// Both -1 unless the region is partial and says where it lies.
  int start = -1;
  int width = -1;
};

PortRegion getSourceRegionOfInput(const vqPort* input, const VqeActSrc& source);

/// Whether a port fed by `source` has no data to describe: it carries function calls, or nothing feeds it.
bool carriesNoData(const VqeActSrc& source);

/// The input through which the data of a subsystem's port arrive: its own, or that of its Outport block.
const vqPort* getFedInput(const SubsystemBlock* subsystem, bool isInport, int port);

/// A virtual bus, or a signal of a bus type.
bool carriesBus(const vqPort* port);
CG::Type* getFlatSubsystemPortType(const vqPort* output);
/// The steps to the bus element that a source selects, outermost first: each names an element, or an entry of an
/// array of buses, or both.
VQTypeSys::BusElementPath getBusSelectionPath(const VqeActSrc& source);
/// The model's record of the storage behind a source, or null.
const VQCG::DataInterfaceRecord* findRecordOfSource(const VqeActSrc& source);
/// The variable of a block's output, even one that is folded into an expression; null when it has none.
const CG::Var* getOutputModelVar(const VQBlock* block, int port);

/// The name under which the data copy map knows a block's output.
std::string getPortKey(const VQBlock* block, int port);

/// Whether the variable has information and is of that kind.
bool isVarOfKind(const CG::Var* var, ZvbCgVarTypeEnum kind);
bool isBlockStructureArgument(const CG::Var* var);
/// A canonical input, output or parameter.
bool isCanonicalArgument(const CG::Var* var);
/// False for the arguments that stand for a port, a parameter or the block structure.
inline bool isDescribableVarKind(const CG::Var* var) {
  return !isBlockStructureArgument(var) && !isCanonicalArgument(var);
}

} // namespace ZVBCG
