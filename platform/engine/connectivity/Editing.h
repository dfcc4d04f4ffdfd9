// Inserting blocks into a compiled model. Sources and destinations follow at once.
#pragma once

#include "engine/Fwd.h"
#include "engine/blocks/BlockKinds.h"

namespace SyntObjectPool {

/// A synthesized block with one input and one output, not yet connected, that stands for `original` in `graph`.
VQBlock* createUniqueHiddenBlock(InternalBlockTypeEnum type, vqGraph* graph, std::string name,
                                 SynthesizedBlockReason reason, VQBlock* original);

} // namespace SyntObjectPool

namespace VqeCompModelAPI {

/// Both give `hidden` the type, size and rate of the signal, and its place in the execution order.
void insertBlockAtIPort(VQBlock* hidden, VQBlock* block, int inputPort);
void insertBlockAtOPort(VQBlock* hidden, VQBlock* block, int outputPort);

/// Puts `replacement`, a block of the same graph without ports, in the place of `block`, with ports like its own. A
/// block that the compiled model keeps in its place is refused, and nothing changes.
[[nodiscard]] vqsvDiagnosticImpl* replaceBlockPostComp(VQBlock* block, VQBlock* replacement);

} // namespace VqeCompModelAPI

namespace vqengcls {

/// Copies the signal's name, range and storage from one output to another.
void ouCopyCompiledOutputSignalAttr(const VQBlock* from, int fromPort, VQBlock* to, int toPort);

} // namespace vqengcls
