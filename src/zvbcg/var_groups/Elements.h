// The members of the library's var groups: each one variable and the model record it stands for, or a reference to a
// whole var group.
#pragma once

#include "engine/types/DTypeId.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "vqcg_impl/var_groups/VarGroupElements.h"

class VQCompBD;
class VQRootBD;
struct vqAggParamTableEl;
struct vqBlockIOBuffer;
class vqDWorkRec;
class vqPort;

namespace ZVBCG {

class VQVarGroupElementBase : public VarGroupElement {
public:
  /// The record index is the one that `indexingGroup` gives the model-wide record `index`.
  VQVarGroupElementBase(int index, ZVBCGVarGroup* indexingGroup, CG::Var* var);
  /// The record index as the caller gives it.
  struct ByRecordIndex {};
  VQVarGroupElementBase(ByRecordIndex, int recordIndex, CG::Var* var) : VarGroupElement(recordIndex, var) {}

  bool isMarkedAsModelDefault() const override;
  const VQRootBD* getBlockDiagram() const;
  const VQCompBD* getCBD() const;
};

class BlockIOVarGroupElement : public VQVarGroupElementBase {
public:
  BlockIOVarGroupElement(int index, ZVBCGVarGroup* indexingGroup, CG::Var* var, vqBlockIOBuffer* buffer)
      : VQVarGroupElementBase(index, indexingGroup, var), fBuffer(buffer), fBufferIdx(index) {}

  VQCG::VarGroupEnum getVarGroupElementType() const override { return VQCG::tBlockIO; }
  int getFirstInstanceTaskID() const override;
  void removeReferences() override;
  bool isElemAlignNeeded() const override;
  int getPadBeforeElement(int offset) const override;
  bool isBitField() const override;
  int64_t getBitSize() const override;
  int getBufferIndex() const { return fBufferIdx; }

private:
  /// The padding that an accelerated build placed after the block output before this one.
  int recordedPadBefore() const;

  vqBlockIOBuffer* fBuffer;
  int fBufferIdx;
};

class ConstBlockIOVarGroupElement final : public BlockIOVarGroupElement {
public:
  using BlockIOVarGroupElement::BlockIOVarGroupElement;
  VQCG::VarGroupEnum getVarGroupElementType() const override { return VQCG::tConstBlockIOStruct; }
  int getFirstInstanceTaskID() const override { return VarGroupElement::getFirstInstanceTaskID(); }
  /// A constant is never a bit field: it takes the size of its type.
  bool isBitField() const override { return false; }
  int64_t getBitSize() const override { return VarGroupElement::getBitSize(); }
};

class DWorkVarGroupElement final : public VQVarGroupElementBase {
public:
  DWorkVarGroupElement(int index, ZVBCGVarGroup* indexingGroup, CG::Var* var)
      : VQVarGroupElementBase(index, indexingGroup, var), fDWorkIdx(index) {}

  VQCG::VarGroupEnum getVarGroupElementType() const override { return VQCG::tDWork; }
  int getFirstInstanceTaskID() const override;
  void removeReferences() override;
  bool isModelReferenceDWork() const override;
  bool isBitField() const override;
  int64_t getBitSize() const override;
  bool isElemAlignNeeded() const override;
  int getPadBeforeElement(int offset) const override;
  int getDWorkIdx() const { return fDWorkIdx; }

private:
  const vqDWorkRec& record() const;
  int alignment() const;
  DTypeId dataType() const;
  /// The padding that the compile placed between this work vector and the one before it.
  int recordedPadBefore() const;

  int fDWorkIdx;
};

class ExternalInportVarGroupElement final : public VQVarGroupElementBase {
public:
  ExternalInportVarGroupElement(int index, ZVBCGVarGroup* parent, CG::Var* var)
      : VQVarGroupElementBase(index, parent, var), fPortIdx(index) {}

  VQCG::VarGroupEnum getVarGroupElementType() const override { return VQCG::tInput; }
  bool isEmpty() const override;
  int64_t getBitSize() const override;
  bool isElemAlignNeeded() const override;
  int getPadBeforeElement(int offset) const override;
  int getPortIdx() const { return fPortIdx; }

private:
  const vqPort* port() const;
  /// The padding that an accelerated build placed after the root input before this one.
  int recordedPadBefore() const;

  int fPortIdx;
};

class ExternalOutportVarGroupElement final : public VQVarGroupElementBase {
public:
  ExternalOutportVarGroupElement(int index, ZVBCGVarGroup* parent, CG::Var* var)
      : VQVarGroupElementBase(index, parent, var), fPortIdx(index) {}

  VQCG::VarGroupEnum getVarGroupElementType() const override { return VQCG::tOutput; }
  int64_t getBitSize() const override;
  bool isElemAlignNeeded() const override;
  int getPadBeforeElement(int offset) const override;
  int getPortIdx() const { return fPortIdx; }

private:
  const vqPort* port() const;
  /// The padding that an accelerated build placed after the root output before this one.
  int recordedPadBefore() const;

  int fPortIdx;
};

class ModelParameterVarGroupElement final : public VQVarGroupElementBase {
public:
  ModelParameterVarGroupElement(int index, ZVBCGVarGroup* indexingGroup, CG::Var* var, const vqAggParamTableEl* entry)
      : VQVarGroupElementBase(index, indexingGroup, var), fParamIdx(index), fEntry(entry) {}

  VQCG::VarGroupEnum getVarGroupElementType() const override { return VQCG::tParameters; }
  bool isNonInlinedBFcnParam() const override;
  bool isElemAlignNeeded() const override;
  int getPadBeforeElement(int offset) const override;
  int getParamIdx() const { return fParamIdx; }
  const vqAggParamTableEl* getEntry() const { return fEntry; }

private:
  /// The padding that an accelerated build placed after the parameter before this one.
  int recordedPadBefore() const;

  int fParamIdx;
  const vqAggParamTableEl* fEntry;
};

/// A zero-crossing event lies where its solver puts it.
class ZCEventVarGroupElement final : public VQVarGroupElementBase {
public:
  using VQVarGroupElementBase::VQVarGroupElementBase;
  VQCG::VarGroupEnum getVarGroupElementType() const override { return VQCG::tPrevZCState; }
  bool isElemAlignNeeded() const override { return false; }
  int getPadBeforeElement(int) const override { return 0; }
};

class GenericVarGroupElement : public VQVarGroupElementBase {
public:
  GenericVarGroupElement(ByRecordIndex, int recordIndex, CG::Var* var, VQCG::VarGroupEnum kind)
      : VQVarGroupElementBase(ByRecordIndex{}, recordIndex, var), fKind(kind) {}

  VQCG::VarGroupEnum getVarGroupElementType() const override { return fKind; }
  bool isElemAlignNeeded() const override { return false; }
  int getPadBeforeElement(int) const override { return 0; }

private:
  VQCG::VarGroupEnum fKind;
};

/// The place of a standalone self structure inside the structure that holds it.
class StandAloneSelfVarGroupElement final : public GenericVarGroupElement {
public:
  StandAloneSelfVarGroupElement(int recordIndex, CG::Var* var)
      : GenericVarGroupElement(ByRecordIndex{}, recordIndex, var, VQCG::tSelf) {}

  bool isPointerMember() const { return fIsPointerMember; }
  void setIsPointerMember(bool value) { fIsPointerMember = value; }
  /// The placeholder of a self structure that would otherwise be empty.
  CG::VarGroupType getVarGroupType() const override { return CG::VarGroupType::SelfPlaceholder; }
  /// "DUM" for the placeholder of a synthesized self structure, "RTM" for that of a user's.
  const char* getID() const override { return fIsDummy ? "DUM" : "RTM"; }
  void setIsDummy(bool value) { fIsDummy = value; }

private:
  bool fIsPointerMember = false;
  bool fIsDummy = false;
};

/// Data of a chart's machine, which no record of the model stands behind.
class LumetraVargroupElement final : public VarGroupElement {
public:
  using VarGroupElement::VarGroupElement;
  VQCG::VarGroupEnum getVarGroupElementType() const override { return VQCG::tLumetraData; }
  const char* getID() const override { return "S"; }
};

/// A member that stands for a whole var group, which the structure reaches through it.
class CrossReferenceElement final : public VarGroupElement {
public:
  CrossReferenceElement(ZVBCGVarGroup* referenced, CG::Var* var);

  CG::VarGroupType getVarGroupType() const override { return CG::VarGroupType::CrossReference; }
  ZVBCGVarGroup* getReferenceVarGroup() const override { return fReferenced; }
  bool isReferencedToVarGroup(const ZVBCGVarGroup* group) const override { return group == fReferenced; }
  VQCG::VarGroupEnum getVarGroupElementType() const override { return fReferenced->getCategory(); }
  const char* getID() const override;

private:
  ZVBCGVarGroup* fReferenced;
};

/// Makes a member of `parent` with a record index of its own choosing.
GenericVarGroupElement* createGenericElement(ZVBCGVarGroup* parent, int recordIndex, VQCG::VarGroupEnum kind,
                                             CG::Var* var);
CrossReferenceElement* CreateCrossReferenceElement(ZVBCGVarGroup* parent, ZVBCGVarGroup* referenced, CG::Var* var);
/// The task that first writes a block's work vector; -5 when several do.
int getFirstInstanceTaskID(const VQBlock* block);

} // namespace ZVBCG
