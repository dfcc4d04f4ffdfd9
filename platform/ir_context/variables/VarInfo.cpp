/*
 * Attaches facts about an IR variable to the variable itself, as a tag, and reads them back.
 * Writers go through editVarInfo, which creates the tag on first use, so no set-up call is needed.
 * Readers go through findVarInfo, which creates nothing and lets them fall back to a default when
 * the tag is absent. Var type names and flag accessors are expanded from the two .def lists, which
 * also produce the enum and the flag fields, so these stay in step.
 */
#include "ir_context/variables/VarInfo.h"

#include "ir/Printer.h"
#include "support/Assert.h"

#include <fmt/format.h>

namespace ZVBCG {
namespace {

VarInfo& editVarInfo(CG::Var* var) {
  VQ_ASSERT(var != nullptr);
  return *var->getOrCreateTag<VarInfo>();
}

// The list expands to one case per var type, and the prefix is cut from its spelling, so
// ZVB_CG_UNKNOWN_VAR gives UNKNOWN_VAR. A value outside the list gives a question mark.
std::string_view varTypeName(ZvbCgVarTypeEnum varType) {
  constexpr std::size_t prefixLength = std::string_view("ZVB_CG_").size();
  switch (varType) {
#define VQ_VAR_TYPE(name, value)                                                                                       \
  case name:                                                                                                           \
    return std::string_view(#name).substr(prefixLength);
#include "ir_context/variables/VarTypes.def"
#undef VQ_VAR_TYPE
  }
  return "?";
}

// The bit-field is signed, because the enum's underlying type is int, and holds -128 to 127; 200
// would read back as -56.
#define VQ_VAR_TYPE(name, value) static_assert((value) >= 0 && (value) < 128, "a var type fits in its eight bits");
#include "ir_context/variables/VarTypes.def"
#undef VQ_VAR_TYPE

} // namespace

const VarInfo::Rare VarInfo::kNone;

std::string VarInfo::toPrettyPrintString() const {
  std::string text(varTypeName(varType));
  if (index != -1)
    text += fmt::format(" {}", index);
  if (index2 != -1)
    text += fmt::format(" {}", index2);
// Prints just the flags that differ from their initial value. One that starts true and was cleared
// shows as its name after an exclamation mark.
#define VQ_VAR_FLAG(member, getter, setter, initial)                                                                   \
  if (member != initial)                                                                                               \
    text += member ? ", " #member : ", !" #member;
#include "ir_context/variables/VarFlags.def"
#undef VQ_VAR_FLAG
  if (value)
    text += ", value " + CG::toString(value);
  if (const CG::Var* sizes = dimSizeVar())
    text += ", sizes in " + sizes->name();
  return text;
}

const VarInfo* findVarInfo(const CG::Var* var) {
  return var ? var->getTag<VarInfo>() : nullptr;
}

const VarInfo& getVarInfo(const CG::Var* var) {
  const VarInfo* varInfo = findVarInfo(var);
  VQ_ASSERT(nullptr != varInfo);
  return *varInfo;
}

// The -1 clears a second index that an earlier call may have left.
void zvbCreateVarTag(CG::Var* var, ZvbCgVarTypeEnum varType, int index) {
  zvbCreateVarTag3(var, varType, index, -1);
}

// Replaces the type and the first two indices; index3, the block and the global identifier keep
// what earlier calls stored.
void zvbCreateVarTag3(CG::Var* var, ZvbCgVarTypeEnum varType, int index, int index2) {
  VarInfo& info = editVarInfo(var);
  info.varType = varType;
  info.index = index;
  info.index2 = index2;
}

void zvbCreateVarTag4(CG::Var* var, ZvbCgVarTypeEnum varType, int index, const VQBlock* block) {
  zvbCreateVarTag(var, varType, index);
  editVarInfo(var).block = block;
}

void zvbCreateVarTag4(CG::Var* var, ZvbCgVarTypeEnum varType, int index, std::string globalIdentifier) {
  zvbCreateVarTag(var, varType, index);
  editVarInfo(var).setGlobalIdentifier(std::move(globalIdentifier));
}

void setCGVarObjIdx3(CG::Var* var, int index) {
  editVarInfo(var).index3 = index;
}

// Null means either that there is no tag or that the tag holds no value.
const CG::Value* getCGVarCGValue(const CG::Var* var) {
  const VarInfo* info = findVarInfo(var);
  return info ? info->value : nullptr;
}

void setCGVarCGValue(CG::Var* var, const CG::Value* value) {
  editVarInfo(var).value = value;
}

// Kept apart from the value that setCGVarCGValue stores, so setting one leaves the other as it
// was.
void setTunableCGVarCGValue(CG::Var* var, const CG::Value* value) {
  editVarInfo(var).setTunableValue(value);
}

CG::Var* getCGVarDimSizeVar(const CG::Var* var) {
  const VarInfo* info = findVarInfo(var);
  return info ? info->dimSizeVar() : nullptr;
}

// Records one direction only; the link from the sizes back to their owner takes a call of
// setCGVarDimsOwnerVar.
void setCGVarDimSizeVar(CG::Var* var, CG::Var* sizes) {
  editVarInfo(var).setDimSizeVar(sizes);
}

void setCGVarDimsOwnerVar(CG::Var* sizes, CG::Var* owner) {
  editVarInfo(sizes).setDimsOwnerVar(owner);
}

// Without a tag, a getter answers the flag's initial value, just as a new tag would. A setter
// creates the tag even when it stores that initial value.
#define VQ_VAR_FLAG(member, getter, setter, initial)                                                                   \
  bool getter(const CG::Var* var) {                                                                                    \
    const VarInfo* info = findVarInfo(var);                                                                            \
    return info ? info->member : initial;                                                                              \
  }                                                                                                                    \
  void setter(CG::Var* var, bool value) {                                                                              \
    editVarInfo(var).member = value;                                                                                   \
  }
#include "ir_context/variables/VarFlags.def"
#undef VQ_VAR_FLAG

} // namespace ZVBCG
