// The IR of the mask parameters that For Each subsystems partition.
#pragma once

class VQCompBD;

namespace ZVBCG {
class ZVBContext;
}

namespace VQCGImplicitIterSSUtil {

/// Makes the variables of each such parameter: its whole value and the current slice. By default in the model's
/// context.
void CreateCGVarForMaskPrm(const VQCompBD* cbd, ZVBCG::ZVBContext* context = nullptr);
/// Records the functions that compute those variables.
void CacheMaskPrmASTMap(const VQCompBD* cbd);

} // namespace VQCGImplicitIterSSUtil
