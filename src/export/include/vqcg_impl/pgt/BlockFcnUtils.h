// What the template language has left about a block in its block object.
#pragma once

#include "ir_context/modules/SystemFcnEnum.h"

class VQBlock;

namespace VQCG {

/// -1 for a block without an object.
int getPGTBlockObjectIdx(const VQBlock* block);
bool getPGTBlockInterfaceV3Enabled(const VQBlock* block, int objectIdx);
bool getPGTBlockInterfaceV3Enabled(const VQBlock* block);
/// Whether the block's code is compiled into the IR.
bool getPGTBlockInlineUsingCompiler(const VQBlock* block);
/// The kind of block function that implements a system function; for outputs and updates it depends on whether the
/// function belongs to one task. The largest int for a system function that has none.
int getPGTBlockFcnKind(SystemFcnEnum fcn, int tid);
/// A task id of -1 asks for the function that belongs to no task.
bool hasPGTBlockFcn(const VQBlock* block, int objectIdx, SystemFcnEnum fcn, int tid);

} // namespace VQCG
