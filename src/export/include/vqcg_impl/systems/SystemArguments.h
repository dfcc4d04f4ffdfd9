// The types and identifiers of the arguments of generated functions.
#pragma once

#include "engine/types/DTypeId.h"
#include "engine/types/DimsInfo.h"

#include <string>
#include <vector>

class CanPrmArgDef;
class VQCompBD;
struct VqFcnCallCompArgInfo;

namespace vq::fcncall {
class CompVequorFunction;
}

struct ParamArgDefInfo {
  int width = 0;
  DTypeId dataTypeId = VQ_DOUBLE;
  bool isComplex = false;
  DimsInfo dims;
  /// -1 unless the diagram uses dimension symbols.
  int symbolicDimsId = -1;
};

/// The type and shape of the variable behind a parameter argument. Throws when there is no such variable.
ParamArgDefInfo GetParamArgDefInfo(const VQCompBD* cbd, const CanPrmArgDef* argument);
bool isParamRetained(const CanPrmArgDef* argument);

namespace VQCG {

/// The index, in the type context, of the flat IR type of a callable function's argument.
int CreateFlatCGType(const VQCompBD* cbd, const VqFcnCallCompArgInfo& argument);

/// The identifier of each argument of a callable function, by position.
std::vector<std::string> getArgZVBIdentifiers(const VQCompBD* cbd, const vq::fcncall::CompVequorFunction& function);

} // namespace VQCG
