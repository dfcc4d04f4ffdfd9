// The hooks through which the library calls back into the engine. By default each does nothing.
#pragma once

#include <memory>
#include <vector>

class VQBlock;
class VQRootBD;
class bdCompInfo;
struct ZVBInfo;

namespace CG {
class Var;
}

namespace ZVBCG {
class ZVBBlock;
}

namespace CGModelMF0 {
class CompiledSystem;
}

namespace VqGrClasses {

class VQContext {
public:
  virtual ~VQContext() = default;

  /// Writes the "Block" records of the open "System" record.
  virtual void ctx_WriteBlocksForSystem(ZVBInfo*, const CGModelMF0::CompiledSystem&, const bdCompInfo*,
                                        const std::vector<const VQBlock*>&) {}
  /// The variable of the subsystem's input, for an input in a simulation-code subsystem that reads it; else null.
  virtual CG::Var* ctx_isInportConnectedToParentInport(const VQBlock*, int /*port*/) { return nullptr; }
  /// Shows the diagram's new status text in the windows that are open on it.
  virtual void ctxUpdateSimulationStatusToOpenWindows(VQRootBD*) {}
  /// The name of the function in the numeric environment's language that a K-B-Function block runs; null for none.
  virtual const char* ctxKBFunctionBlockGetFcnName(const VQBlock*) { return nullptr; }
};

/// The context of the current build. Never null.
VQContext* GetVQContext();
void SetVQContext(std::unique_ptr<VQContext> context);

} // namespace VqGrClasses
