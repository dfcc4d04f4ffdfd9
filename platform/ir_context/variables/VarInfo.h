// What IR construction knows about a variable: the model datum it stands for, its flags and its value.
#pragma once

#include "ir/Var.h"
#include "support/Facts.h"

#include <string>

class VQBlock;

namespace ZVBCG {

class ZVBCGVarGroup;

enum ZvbCgVarTypeEnum : int {
#define VQ_VAR_TYPE(name, value) name = value,
#include "ir_context/variables/VarTypes.def"
#undef VQ_VAR_TYPE
};

struct VarInfo : CG::GenericTagCategory<VarInfo> {
  /// Eight bits, which share a word with the flags: most variables of a model have the tag.
  ZvbCgVarTypeEnum varType : 8 = ZVB_CG_UNKNOWN_VAR;
#define VQ_VAR_FLAG(member, getter, setter, initial) bool member : 1 = initial;
#include "ir_context/variables/VarFlags.def"
#undef VQ_VAR_FLAG

  /// What the indices count depends on the var type.
  int index = -1;
  int index2 = -1;
  int index3 = -1;
  /// The block that owns the datum, where one is known.
  const VQBlock* block = nullptr;
  const CG::Value* value = nullptr;

  /// For an argument that points to a var group, that group.
  const ZVBCGVarGroup* varGroup() const {
    return rare_.get(kNone).varGroup;
  }
  void setVarGroup(const ZVBCGVarGroup* group) {
    rare_.own(kNone).varGroup = group;
  }
  /// The name of a canonical argument outside its function; empty for any other variable.
  const std::string& globalIdentifier() const {
    return rare_.get(kNone).globalIdentifier;
  }
  void setGlobalIdentifier(std::string name) {
    rare_.own(kNone).globalIdentifier = std::move(name);
  }
  /// Of a parameter of a custom storage class: the value that tuning starts from.
  const CG::Value* tunableValue() const {
    return rare_.get(kNone).tunableValue;
  }
  void setTunableValue(const CG::Value* value) {
    rare_.own(kNone).tunableValue = value;
  }
  /// The variable that holds the sizes of this variable-size one, and the other way round.
  CG::Var* dimSizeVar() const {
    return rare_.get(kNone).dimSizeVar;
  }
  void setDimSizeVar(CG::Var* sizes) {
    rare_.own(kNone).dimSizeVar = sizes;
  }
  CG::Var* dimsOwnerVar() const {
    return rare_.get(kNone).dimsOwnerVar;
  }
  void setDimsOwnerVar(CG::Var* owner) {
    rare_.own(kNone).dimsOwnerVar = owner;
  }

  std::string toPrettyPrintString() const override;

private:
  /// What only a few variables of a model have: a large model has hundreds of thousands of variables.
  struct Rare {
    const ZVBCGVarGroup* varGroup = nullptr;
    std::string globalIdentifier;
    const CG::Value* tunableValue = nullptr;
    CG::Var* dimSizeVar = nullptr;
    CG::Var* dimsOwnerVar = nullptr;
  };
  static const Rare kNone;
  vq::SparseFact<Rare> rare_;
};

/// Null for a null variable, and for one that none of the setters below has seen.
const VarInfo* findVarInfo(const CG::Var* var);
/// The variable must have it.
const VarInfo& getVarInfo(const CG::Var* var);

/// Says what the variable stands for. Its flags and its value stay.
void zvbCreateVarTag(CG::Var* var, ZvbCgVarTypeEnum varType, int index = -1);
void zvbCreateVarTag3(CG::Var* var, ZvbCgVarTypeEnum varType, int index, int index2);
void zvbCreateVarTag4(CG::Var* var, ZvbCgVarTypeEnum varType, int index, const VQBlock* block);
void zvbCreateVarTag4(CG::Var* var, ZvbCgVarTypeEnum varType, int index, std::string globalIdentifier);
void setCGVarObjIdx3(CG::Var* var, int index);

// The getters below answer the default for a variable without information.
const CG::Value* getCGVarCGValue(const CG::Var* var);
void setCGVarCGValue(CG::Var* var, const CG::Value* value);
void setTunableCGVarCGValue(CG::Var* var, const CG::Value* value);
CG::Var* getCGVarDimSizeVar(const CG::Var* var);
void setCGVarDimSizeVar(CG::Var* var, CG::Var* sizes);
void setCGVarDimsOwnerVar(CG::Var* sizes, CG::Var* owner);

#define VQ_VAR_FLAG(member, getter, setter, initial)                                                                   \
  bool getter(const CG::Var* var);                                                                                     \
  void setter(CG::Var* var, bool value);
#include "ir_context/variables/VarFlags.def"
#undef VQ_VAR_FLAG

} // namespace ZVBCG
