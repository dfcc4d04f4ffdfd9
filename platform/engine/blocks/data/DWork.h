// Work vectors: the states, modes and scratch memory of a block.
#pragma once

#include "engine/Fwd.h"
#include "engine/blocks/families/BlockFamilies.h"

enum class DWorkUsage { DWork = 0, DState = 1, Scratch = 2, Mode = 3 };
VQ_ENUM_KEYS(DWorkUsage, DWork, DState, Scratch, Mode)

/// The kind of work vector as which a block asked for it.
enum class DWorkOrigin { DWork = 0, Mode = 1, RWork = 2, IWork = 3, PWork = 4, DState = 5, MassMatrix = 6 };
VQ_ENUM_KEYS(DWorkOrigin, DWork, Mode, RWork, IWork, PWork, DState, MassMatrix)

/// Where a work vector lives: among the variables of a function, or in a structure of the model.
enum class DWorkVariableType { Local = 0, Global = 1 };

class vqDWorkRec {
#define VQ_FACTS_OWNER vqDWorkRec
#define VQ_FACTS_TABLE "engine/blocks/data/DWork.def"
#include "support/Facts.inc"
};

/// An entry of the diagram's table of work vectors.
struct vqDWorkMap {
  vqDWorkRec& record() const;

  VQBlock* block = nullptr;
  /// Among the block's work vectors.
  int dworkIdx = 0;
  unsigned moduleIdx = 0;
  CG::Var* cgVar = nullptr;
};
