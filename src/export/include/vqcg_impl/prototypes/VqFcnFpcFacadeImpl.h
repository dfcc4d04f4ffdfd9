// Prototype control of callable functions and subsystems: the order, types and passing of their arguments.
#pragma once

#include "clients/shared_code/SharedCodeStore.h"
#include "engine/functions/FunctionCatalog.h"
#include "ir_context/modules/VqFcnFpcFacade.h"

#include <set>

namespace CG {
class TypeFactory;
}

namespace VQCG {
class SystemFcns;
}

namespace ZVBCG {

class VqFcnFpcFacadeImpl final : public VqFcnFpcFacade {
public:
  using Function = vq::fcncall::CompVequorFunction;

  /// No spec and no diagnostic means that prototype control does not apply. A spec lasts as long as the IR context.
  struct Lookup {
    const VqFcnFpcSpec* spec = nullptr;
    vqsvDiagnosticImpl* diagnostic = nullptr;
  };

  struct SystemFpcInfo : FcnFpcInfo {
    std::vector<ArgPassBy> passByType;
  };

  explicit VqFcnFpcFacadeImpl(ZVBContext& context);

  bool isFpcEnabled() const override { return isFpcEnabled(fRootBD); }
  static bool isFpcEnabled(const VQRootBD* bd);
  bool isVqFcnFpcCached(const Function* function) const override;
  bool isVqFcnFpcCached(std::string_view codeName) const override;
  std::string toString(const Function* function) const override;

  // Finding functions. Each answers null when there is no valid one.

  Function* getVqFcnOrNullUsingCGName(std::string_view codeName) const override;
  Function* getVqFcnOrNull(std::string_view name, std::string_view path) const;
  /// By code name first.
  Function* getVqFcn(std::string_view name, std::string_view path) const;
  Function* getVqFcnOrNull(const VQCG::SystemFcns* system) const;
  Function* getVqFcnOrNull(const CG::Fcn* fcn) const;
  /// The block whose code mapping holds the function's prototype, or null.
  static const VQBlock* getVqFcnBlockForFpcLookup(const Function& function);

  // Specs. Prototype control must be enabled.

  [[nodiscard]] static Lookup getFpcInfo(Function& function, const VQRootBD* bd, ZVBContext& context);
  static const VqFcnFpcSpec* getFpcInfo(const VQCG::SystemFcns* system, const VQRootBD* bd, ZVBContext& context);
  static bool needsSynthesizedFPC(const VQRootBD* bd, const Function& function);
  static VqFcnFpcSpec convertCImplToFpcSpec(const ZVB_CORE::CImplementation& implementation, ZVBContext& context,
                                            bool isAutosar);
  static int returnArgIdx(const ZVB_CORE::CImplementation& implementation);
  /// Throws the first failure.
  static void validateFpcSpec(const VqFcnFpcSpec& spec, const Function& function, const VQRootBD* bd);

  // Specs applied to the arguments of IR functions.

  std::optional<SystemFpcInfo> getFpcInfo(const VQCG::SystemFcns* system, std::size_t numArguments);
  std::optional<FcnFpcInfo> getNonSystemFcnFpcInfo(CG::Fcn& fcn, ZVBCGModule* module) override;
  void updateCanonicalIO(std::string_view name, int index) override;
  /// Whether the functions of a subsystem begin with the instance argument: those of a library subsystem whose
  /// prototype the library controls.
  static bool takesInstanceArgument(const SubsystemBlock* block);
  static void remap(std::vector<int>& ioMap, int numLeading, const VQCG::SystemFcns& system,
                    const std::vector<std::string>& names);
  static void remap(std::vector<int>& ioMap, int numLeading, const Function& function,
                    const std::vector<std::string>& names);

  // Argument types. Null stands for the default way of passing an argument.

  static CG::Type* convertEmbTToContainerCgT(const EmbeddedTypeSystem::Type* type, CG::TypeFactory& factory);
  static CG::Type* convertEmbTToContainerCgT(const EmbeddedTypeSystem::NumericType& type, CG::TypeFactory& factory);
  static CG::Type* convertAutosarFpcTToContainerCgT(const EmbeddedTypeSystem::Type* type, CG::TypeFactory& factory);
  /// Read-only at every level of pointers; of a matrix, in its elements.
  static CG::Type* makeReadOnly(CG::Type* type);
  static CG::Type* createCgType(const VqFcnCallCompArgInfo& argument, const VQRootBD* bd);
  static std::vector<ArgPassBy> isCgTPassByPtr(const std::vector<CG::Type*>& types);

  /// The prototype with which the library of a reusable library subsystem generated its code, when the model can use
  /// that code; asked of the shared code once per block and build.
  const SCM::Prototype* findLibraryPrototype(const SubsystemBlock* block) const;

private:
  std::optional<FcnFpcInfo> getCallableFcnFpcInfo(const CG::Fcn& fcn, Function& function);
  std::optional<FcnFpcInfo> getModuleFcnFpcInfo(const CG::Fcn& fcn, const ZVBCGModule& module);

  /// Whether the IR function is the output function of a periodic task of the system.
  bool isPeriodicOutputFunction(const CG::Fcn& fcn, const VQCG::SystemFcns& system) const;

  const VQRootBD* fRootBD;
  ZVBContext& fContext;
  mutable std::map<const SubsystemBlock*, std::optional<SCM::Prototype>> fLibraryPrototypes;
  mutable std::map<const VQCG::SystemFcns*, std::set<const CG::Fcn*>> fPeriodicOutputFcns;
};

/// The function's spec, when a model that is no AUTOSAR component gives it one with a function name; else null.
const VqFcnFpcSpec* isKvtFpcEnabled(const VQRootBD* bd, vq::fcncall::CompVequorFunction& function);

/// Tells the engine the argument order of every callable function.
[[nodiscard]] vqsvDiagnosticImpl* UpdateVequorFunctionsForFpc(VQCompBD* cbd);

} // namespace ZVBCG
