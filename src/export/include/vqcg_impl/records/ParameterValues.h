// The value fields of a parameter's record.
#pragma once

#include "engine/Fwd.h"

class vqParam;
struct vqAggParamTableEl;
namespace CGModelMF0 {
class CompiledBlock;
}
namespace VQCG {
class ModelParameter;
}
namespace vqs::writer {
class blockDiagram;
}

/// Without `alwaysWrite`, a double +0.0 is left to the default.
void WriteZVBParameterValue(ZVBInfo* info, const vqParam* prm, bool alwaysWrite);
/// One "Value" with the type and shape of `prm`. Complex data without `im` has its parts side by side.
void WriteZVBParameterValueHelper(ZVBInfo* info, const vqParam* prm, const void* re, const void* im, bool alwaysWrite);
void WriteCachedZVBModelParameterValue(ZVBInfo* info, const VQCG::ModelParameter* parameter);
/// A field for each of the block's parameters, by which a template finds it under its name.
void WriteParameterAliases(vqs::writer::blockDiagram* writer, const CGModelMF0::CompiledBlock& block);

/// The element is only the initial value of data stores that need no initialization.
bool suppressInZVB(const vqAggParamTableEl* element);
