// The variables of the model's root inports and outports: one driver, and what differs between the two directions.
#pragma once

#include "engine/types/StorageClass.h"

#include <optional>
#include <string>
#include <utility>

class VQBlock;
class VQCompBD;
class VQRootBD;
class VqCoderMappingClient;
class VqCppMappingClient;
class vqPort;
class zvbFcnProtoCtrl;
class zvbCPPClass;

namespace CG {
class Scope;
class Type;
class Var;
} // namespace CG
namespace ZVB_CORE {
class CoderDI;
}
namespace ZVBCG {
class ZVBContext;
}

namespace VQCG {

class PopulateVarGroupsFcnIF;

/// The block, scope and index of one root port, and the answers in which inports and outports differ.
class RootIOHelper {
public:
  RootIOHelper(PopulateVarGroupsFcnIF& vgi, const VQBlock* block, CG::Scope* scope, int dataIdx)
      : fVGI(vgi), fBlock(block), fScope(scope), fDataIdx(dataIdx) {}
  virtual ~RootIOHelper() = default;
  RootIOHelper(const RootIOHelper&) = delete;
  RootIOHelper& operator=(const RootIOHelper&) = delete;

  PopulateVarGroupsFcnIF& getVGI() const { return fVGI; }
  ZVBCG::ZVBContext* getZvbCtx() const;
  const VQRootBD* getRootBD() const;
  const VQCompBD* getCompBD() const;
  CG::Scope* getScope() const { return fScope; }
  const VQBlock* getBlock() const { return fBlock; }
  int getDataIdx() const { return fDataIdx; }

  /// The port that carries the root port's signal: an inport block's output, an outport block's input.
  virtual const vqPort* getSignalPort() const = 0;
  /// The var type and the storage class in effect; also tags the variable.
  virtual std::pair<int, ssZVBStorageType> tagVar(CG::Var* var, CG::Var* nonFlatVar) = 0;
  virtual ZVB_CORE::CoderDI* getCoderDI(CG::Var* var) = 0;
  /// The IR writes the code that initialises the variable.
  virtual bool isInitInIR() const = 0;
  virtual bool isCustomStorageVarType(int varType) const = 0;
  virtual bool isDefaultStorageVarType(int varType) const = 0;
  virtual void markReadOnly(CG::Var* var, CG::Var* nonFlatVar) const = 0;
  virtual void setCoderDIPortIndex(ZVB_CORE::CoderDI* coderDI) const = 0;
  virtual void registerBlockVars(CG::Var* var, CG::Var* nonFlatVar) const = 0;
  virtual void setAlignment(ssZVBStorageType storageClass, CG::Var* var, const std::string& name) const = 0;
  virtual void registerRootIOVar(CG::Var* var, CG::Var* nonFlatVar) const = 0;
  virtual std::optional<std::string> getMessageVarName() const = 0;
  /// The identifier of an exported storage class, and whether it is reached through a pointer.
  virtual std::optional<std::pair<bool, std::string>> getStorageClassVarName() const = 0;
  virtual bool requiresGlobalAccess() const = 0;
  /// The argument-object type of the port in prototypes and mappings: 0 inport, 1 outport.
  virtual int getPortType() const = 0;
  virtual bool isFcnProtoCtrlArgConst(const zvbFcnProtoCtrl& spec) const = 0;
  virtual bool isMappingArgConst(const VqCoderMappingClient& client) const = 0;
  virtual bool isCppMappingArgConst(const VqCppMappingClient& client) const = 0;
  virtual bool isCppClassArgConst(const zvbCPPClass& spec) const = 0;
  /// The pointer flag and the name.
  virtual std::pair<bool, std::string> getDefaultVarName(bool isScalar) const = 0;
  /// The port's own type and the type of its flat variable.
  virtual std::pair<CG::Type*, CG::Type*> getVarTypes(bool preserveDims) const = 0;
  virtual const char* getNonFlatVarNameFormat() const = 0;
  virtual void setInitialValueProvided(CG::Var* var) const = 0;
  virtual void tagNonFlatVar(CG::Var* var, CG::Var* nonFlatVar) const = 0;
  virtual bool shouldTagCoderDI(const ZVB_CORE::CoderDI* coderDI) const = 0;
  virtual void setReturnByValue(const VqCoderMappingClient* client, const VqCppMappingClient* cppClient,
                                bool usesMappingPrototype, CG::Var* var) const = 0;
  virtual int getDataTypeId() const = 0;
  virtual int getWidth() const = 0;

protected:
  PopulateVarGroupsFcnIF& fVGI;
  const VQBlock* fBlock;
  CG::Scope* fScope;
  int fDataIdx;
};

/// Makes, names, types, tags and records the variable of one root port.
CG::Var* createRootIOVar(RootIOHelper& helper);
bool isScalarRootIO(const RootIOHelper& helper);

/// Whether the port's data lives in the var group although its storage class is an exported one.
bool isRootInputNonExported(const VQCompBD* cbd, const ZVB_CORE::CoderDI* coderDI);
bool isRootOutputNonExported(const VQCompBD* cbd, const ZVB_CORE::CoderDI* coderDI);

/// A compiled width as the 32 bits that the variables keep.
int narrowPortWidth(std::int64_t width);

bool IsVarGroupElemNeededForExternalInput(const VQCompBD* cbd, int dataIdx, const CG::Var* var);
bool IsVarGroupElemNeededForExternalOutput(const VQCompBD* cbd, int dataIdx);

} // namespace VQCG
