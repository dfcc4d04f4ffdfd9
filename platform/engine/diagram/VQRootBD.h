// The model being built: its name and settings, and the way to everything made from it.
#pragma once

#include "engine/Fwd.h"
#include "engine/blocks/LibraryLink.h"
#include "engine/diagram/DiagnosticLevel.h"
#include "engine/parameters/BlockParameters.h"
#include "engine/types/DataTypeTable.h"
#include "identifiers/NamingSettings.h"
#include "ir/CodeReplacement.h"
#include "support/Checksum.h"
#include "symbolic/SymbolicDims.h"
#include "symbolic/VariantFacts.h"

#include <memory>

enum class MdlRefTgtType { None = 0, Simulation = 1, Code = 2 };
VQ_ENUM_KEYS(MdlRefTgtType, None, Simulation, Code)

/// Which parameters stay tunable in the generated code.
enum class PrmTuningMode {
  /// Workspace variables and block values alike.
  AllTunable = 0,
  /// Only the variables that have a storage class.
  Inlined = 1,
  /// The value in each block's dialog, whatever variables it was computed from.
  DialogOnly = 2,
};
VQ_ENUM_KEYS(PrmTuningMode, AllTunable, Inlined, DialogOnly)

/// The tool for which the model is translated in place of an ordinary build.
enum class ExternMdlXlate { None = 0, DesignVerification = 1, PLC = 2, Analysis = 3 };
VQ_ENUM_KEYS(ExternMdlXlate, None, DesignVerification, PLC, Analysis)

enum class SampleTimeConstraint { Unconstrained = 0, SampleTimeIndependent = 1, Specified = 2 };
VQ_ENUM_KEYS(SampleTimeConstraint, Unconstrained, SampleTimeIndependent, Specified)

/// How the entry points of the model's code get at its root inputs and outputs.
enum class RootIOPassing { IndividualArguments = 0, Structures = 1, PartOfModelData = 2 };
VQ_ENUM_KEYS(RootIOPassing, IndividualArguments, Structures, PartOfModelData)

enum class TargetLang { C = 0, Cpp = 1 };
VQ_ENUM_KEYS(TargetLang, C, Cpp)

enum class MdlRefSimTgtType { Normal = 1, Accelerator = 2 };
VQ_ENUM_KEYS(MdlRefSimTgtType, Normal, Accelerator)

enum class CodeInterfacePackaging { CppClass = 0, Nonreusable = 1, Reusable = 2 };

enum class RateTransitionCodeFormat { Inline = 1, Function = 2 };
VQ_ENUM_KEYS(RateTransitionCodeFormat, Inline, Function)

enum class SimulationMode { Normal = 0, Accelerator = 1, RapidAccelerator = 2, External = 3, SIL = 4, PIL = 5 };
VQ_ENUM_KEYS(SimulationMode, Normal, Accelerator, RapidAccelerator, External, SIL, PIL)

/// How the class of a model reaches its root inputs and outputs.
enum class ClassPortAccess { None, Auto, Method, InlinedMethod, StructureBasedMethod, InlinedStructureBasedMethod };
VQ_ENUM_KEYS(ClassPortAccess, None, Auto, Method, InlinedMethod, StructureBasedMethod, InlinedStructureBasedMethod)

class VQRootBD {
public:
  explicit VQRootBD(std::string name);
  ~VQRootBD();
  VQRootBD(const VQRootBD&) = delete;
  VQRootBD& operator=(const VQRootBD&) = delete;

  const std::string& getName() const { return name_; }
  const std::string& getDisplayName() const { return name_; }
  VQCompBD* getCompBd() const { return compiled_.get(); }

  /// An integer or fixed-point type that is wider than the target's widest integer.
  bool isMultiWordType(DTypeId id) const;
  bool isModelReferenceTarget() const { return getMdlRefTgtType() != MdlRefTgtType::None; }
  std::string_view getMdlRefTgtTypeCStr() const {
    return !isModelReferenceTarget() ? "NONE" : getMdlRefTgtType() == MdlRefTgtType::Simulation ? "SIM" : "ZVB";
  }
  const ZVB_CORE::TflControl* getTargetFcnLibHandle() const { return &codeReplacement; }
  CodeInterfacePackaging getCodeInterfacePackaging() const {
    if (getIsCPPClassGenMode())
      return CodeInterfacePackaging::CppClass;
    return getZVBMultiInstanceKVTCode() ? CodeInterfacePackaging::Reusable : CodeInterfacePackaging::Nonreusable;
  }
  bool getOKToMultiInstanceModelReference() const { return getModelReferenceNumInstancesAllowed() != 1; }
  /// Classic or adaptive.
  bool getZVBAutosarCtrl() const;
  bool getIsCompactFileFormat() const { return getFilePackagingFormat() != FilePackagingFormat::Modular; }
  /// The system target file, by the shorter name.
  std::string getSTF() const { return getZVBSystemTargetFile(); }
  DataTypeTable* getDataTypeTable() const { return &dataTypes_; }
  VQUnitSys::UnitTable* getUnitTable() const { return &units_; }
  VQTypeSys::SymbolicDimsTable* getSymbolicDimsTable() const { return &symbolicDims_; }

#define VQ_FACTS_OWNER VQRootBD
#define VQ_FACTS_TABLE "engine/diagram/Settings.def"
#include "support/Facts.inc"

  std::string name_;
  mutable DataTypeTable dataTypes_{this};
  mutable VQUnitSys::UnitTable units_;
  mutable VQTypeSys::SymbolicDimsTable symbolicDims_;
  std::unique_ptr<VQCompBD> compiled_;
};

/// The model is compiled to be simulated, not for code of its own.
bool IsBdInSimMode(const VQRootBD* root);
/// The number of bits of the target's smallest integer that holds `bits` bits; `bits` itself when none does.
int getCurrentTargetContainerWordLength(const VQRootBD* root, int bits);

namespace vqprmeng {
/// Has the parameters of the model evaluated with its data-type replacements.
inline void vqConfigSetEvalDataTypeReplacement(VQRootBD* root) {
  root->setEvaluatesDataTypeReplacement(true);
}
} // namespace vqprmeng
