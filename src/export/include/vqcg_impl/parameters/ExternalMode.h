// The parameters that a host can download into a running target, and the runs of memory in which they travel.
#pragma once

#include "engine/Fwd.h"
#include "engine/parameters/AggParamTable.h"

/// Lays out the transitions that a host's parameter map describes, and lists its elements in `elements`. A map that
/// does not fit the table is refused with nothing changed.
[[nodiscard]] vqsvDiagnosticImpl* vqCreateExternalAggTbl(const krArray* map, vqAggParamTable* table,
                                                         std::vector<vqAggParamTableEl*>& elements);

/// Marks and lists the downloadable elements, for a host that has the target's own table.
std::vector<vqAggParamTableEl*> vqCreateExternalAggTblForUnityMapping(vqAggParamTable* table);
/// The transitions for such a host.
[[nodiscard]] vqsvDiagnosticImpl* vqAssignParamIdxsAndCreateDTTransitionsForUnityMap(vqAggParamTable* table);
