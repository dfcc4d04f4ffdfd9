// The members of var groups, and the factory that picks their class from the kind of data.
#include "zvbcg/var_groups/Elements.h"

#include "cgmodel/coder_groups/CoderDI.h"
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/families/BFunction.h"
#include "engine/diagram/BlockIO.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/parameters/AggParamTable.h"
#include "engine/rates/CompileService.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/bdCompInfo.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/variables/CoderDITag.h"
#include "support/Assert.h"
#include "vqcg_impl/records/WorkVectors.h"

#include <limits>

namespace ZVBCG {
namespace {

/// The task of a record that every task may write.
constexpr int kAnyTask = -2;
constexpr int kSeveralTasks = -5;

int taskIdOrMax(int task) {
  return task == kAnyTask ? std::numeric_limits<int>::max() : task;
}

/// A storage class of this name in this package stands for the model's default storage, as the kind of it does.
constexpr std::string_view kModelDefaultStandInClass = "VequorGlobal";
constexpr std::string_view kModelDefaultStandInPackage = "zdx";

const VqFcnCallMgr::VqCallGraphNode* nodeOf(const VarGroupElement& element) {
  const ZVBCGVarGroup* parent = element.getParentVarGroup();
  return parent ? parent->getCallGraphNode() : nullptr;
}

} // namespace

VQVarGroupElementBase::VQVarGroupElementBase(int index, ZVBCGVarGroup* indexingGroup, CG::Var* var)
    : VarGroupElement(static_cast<int>(indexingGroup->getVarGroupElementIdx(index, var)), var) {}

bool VQVarGroupElementBase::isMarkedAsModelDefault() const {
  const ZVB_CORE::CoderDI* coderDI = ZVB_CORE::CoderDITag::getCoderDI(var());
  if (!coderDI)
    return false;
  if (coderDI->specifiedStorageClass() == ssZVBStorageType::ModelDefault)
    return true;
  if (coderDI->getCustomStorageClassName() == kModelDefaultStandInClass &&
      coderDI->getPackageName() == kModelDefaultStandInPackage)
    return true;
  return coderDI->isMarkedAsModelDefault();
}

const VQRootBD* VQVarGroupElementBase::getBlockDiagram() const {
  const VqFcnCallMgr::VqCallGraphNode* node = nodeOf(*this);
  return node ? node->getRootBD() : nullptr;
}

const VQCompBD* VQVarGroupElementBase::getCBD() const {
  const VqFcnCallMgr::VqCallGraphNode* node = nodeOf(*this);
  return node ? node->getCompBD() : nullptr;
}

int BlockIOVarGroupElement::getFirstInstanceTaskID() const {
  const VqFcnCallMgr::VqCallGraphNode* node = nodeOf(*this);
  const bool isFirstInstance = !node || !node->isFurtherInstance();
  const vqBlockIOBuffer& buffer = isFirstInstance ? *fBuffer : getFirstInstanceBuffer(*fBuffer);
  return taskIdOrMax(buffer.getTaskId());
}

void BlockIOVarGroupElement::removeReferences() {
  fBuffer->cgVar = nullptr;
}

int DWorkVarGroupElement::getFirstInstanceTaskID() const {
  return taskIdOrMax(ZVBCG::getFirstInstanceTaskID(getCBD()->dworkMap.at(fDWorkIdx).block));
}

void DWorkVarGroupElement::removeReferences() {
  const_cast<VQCompBD*>(getCBD())->dworkMap.at(fDWorkIdx).cgVar = nullptr;
}

bool DWorkVarGroupElement::isModelReferenceDWork() const {
  return getCBD()->dworkMap.at(fDWorkIdx).block->getBlockType() == VQ_MODELREF_BLOCK;
}

bool ExternalInportVarGroupElement::isEmpty() const {
  if (VarGroupElement::isEmpty() || !getBlockDiagram())
    return true;
  const ZVBCGVarGroup* parent = getParentVarGroup();
  return parent->getZVBContext()->inportElementMode() == 1 && getBitSize() == 0;
}

bool ModelParameterVarGroupElement::isNonInlinedBFcnParam() const {
  const VQBlock* block = fEntry ? fEntry->firstBlock() : nullptr;
  return block && block->getBlockType() == VQ_B_FUNCTION_BLOCK && !BfcnIsInlined(block);
}

CrossReferenceElement::CrossReferenceElement(ZVBCGVarGroup* referenced, CG::Var* var)
    : VarGroupElement(
          referenced && referenced->getCoderDataGroup() ? referenced->getCoderDataGroup()->getGroupIndex() : 0, var),
      fReferenced(referenced) {
  VQ_ASSERT_MSG(referenced != nullptr, "aVarGroup != nullptr");
}

const char* CrossReferenceElement::getID() const {
  return fReferenced->getCategory() == VQCG::tCoderDataGroup ? "RCDG" : "RVG";
}

void CreateVarGroupElement(VQCG::VarGroupEnum kind, int index, ZVBCGVarGroup* parent, ZVBCGVarGroup* indexingGroup,
                           CG::Var* var) {
  VQCompBD* cbd = parent->getCallGraphNode()->getCompBD();
  switch (kind) {
  case VQCG::tInput: parent->createElement<ExternalInportVarGroupElement>(index, parent, var); return;
  case VQCG::tOutput: parent->createElement<ExternalOutportVarGroupElement>(index, parent, var); return;
  case VQCG::tBlockIO:
    parent->createElement<BlockIOVarGroupElement>(index, indexingGroup, var, &cbd->blockIO.buffers.at(index));
    return;
  case VQCG::tConstBlockIOStruct:
    parent->createElement<ConstBlockIOVarGroupElement>(index, indexingGroup, var, &cbd->blockIO.buffers.at(index));
    return;
  case VQCG::tDWork: parent->createElement<DWorkVarGroupElement>(index, indexingGroup, var); return;
  case VQCG::tParameters:
    parent->createElement<ModelParameterVarGroupElement>(index, indexingGroup, var,
                                                         &cbd->getParamRefTable()->table.at(index));
    return;
  case VQCG::tPrevZCState: parent->createElement<ZCEventVarGroupElement>(index, indexingGroup, var); return;
  case VQCG::tLumetraData: parent->createElement<LumetraVargroupElement>(index, var); return;
  case VQCG::tSelf:
    parent->createElement<StandAloneSelfVarGroupElement>(static_cast<int>(parent->getVarGroupElementIdx(index, var)),
                                                         var);
    return;
  default: createGenericElement(parent, static_cast<int>(parent->getVarGroupElementIdx(index, var)), kind, var); return;
  }
}

GenericVarGroupElement* createGenericElement(ZVBCGVarGroup* parent, int recordIndex, VQCG::VarGroupEnum kind,
                                             CG::Var* var) {
  return parent->createElement<GenericVarGroupElement>(VQVarGroupElementBase::ByRecordIndex{}, recordIndex, var, kind);
}

CrossReferenceElement* CreateCrossReferenceElement(ZVBCGVarGroup* parent, ZVBCGVarGroup* referenced, CG::Var* var) {
  return parent->createElement<CrossReferenceElement>(referenced, var);
}

int getFirstInstanceTaskID(const VQBlock* block) {
  const std::vector<int> tasks = VQCG::getDWorkTaskIDs(VQCG::getDWorkFirstInstanceBlock(block));
  switch (tasks.size()) {
  case 0: return -1;
  case 1: return tasks.front();
  case 2:
    if (block->getCompBd()->stoService().tid01Eq() && tasks[0] == 0 && tasks[1] == 1)
      return 0;
    return tasks[1] == kAnyTask ? tasks[0] : kSeveralTasks;
  default: return kSeveralTasks;
  }
}

} // namespace ZVBCG
