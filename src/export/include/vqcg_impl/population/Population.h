// The steps that copy the compiled diagram into the persistent model, in the order in which they run.
#pragma once

#include "cgmodel/persistent/Elements.h"
#include "engine/Fwd.h"
#include "vqcg_impl/population/CompiledModelCtx.h"

namespace VQCG {

/// One element for each system with code of its own, with its blocks.
void populateCompiledSystems(const VQRootBD* bd, const VQCompBD* cbd);
void populateUnits(const VQRootBD* bd);
void populateDataTypes(const CompiledModelCtx& ctx);
void populateModelSampleTimes(const VQRootBD* bd);
void createExternalIO(const VQRootBD* aBD, const VQCompBD* aCBD);
/// The subsystems in and below `graph`, those of one graph before any of theirs.
void populateSubsystems(const vqGraph* graph, const VQRootBD* bd);
void populateSampleTimeInfo(const VQRootBD* bd);
/// Needs the block hierarchy map.
void populateGraphicalSystems(const VQRootBD* bd);

/// Appends a block that the engine made after the population. The model's list of engine blocks stays as it is.
CGModelMF0::CompiledBlock& addBlockToCompiledSystem(const VQRootBD* bd, const VQCompBD* cbd, const VQBlock* block,
                                                    int aCompSystemIdx);
/// Gives the parameter elements of a block the names that its parameters have now.
void updateBlockParamNames(CGModelMF0::CompiledBlock& compiledBlock, const VQBlock* block);

} // namespace VQCG
