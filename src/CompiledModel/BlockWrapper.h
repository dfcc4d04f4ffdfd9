// Copies one compiled block, with its ports, rates, work vectors and parameters, into the persistent model.
#pragma once

#include "cgmodel/persistent/Elements.h"
#include "engine/Fwd.h"

namespace VQCG {

namespace BlockWrapper {

void populate(CGModelMF0::CompiledBlock& element, const VQBlock* aBlock);
/// For each run-time parameter: the element of its sizes, if it has any, and then its own.
void populateParameters(CGModelMF0::CompiledBlock& element, const VQBlock* block);

} // namespace BlockWrapper

namespace BFunctionBlockWrapper {

void populate(CGModelMF0::BFunctionBlock& element, const VQBlock* block);

} // namespace BFunctionBlockWrapper

std::unique_ptr<CGModelMF0::CompiledDataInputPort> makeCompiledDataInputPort(const VQBlock* block, int index);
std::unique_ptr<CGModelMF0::CompiledDataOutputPort> makeCompiledDataOutputPort(const VQBlock* block, int index);
std::unique_ptr<CGModelMF0::CompiledDWork> makeCompiledDWork(const VQBlock* block, int index);
CGModelMF0::Connections makeConnections(const VQBlock* block);

/// The sample times of the block's ports, and its task identifier.
void populateRates(CGModelMF0::CompiledBlock& element, const VQBlock* block);

} // namespace VQCG
