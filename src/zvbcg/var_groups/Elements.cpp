// The members of var groups, and the factory that picks their class from the kind of data.
#include "zvbcg/var_groups/Elements.h"

#include "cgmodel/coder_groups/CoderDI.h"
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/families/BFunction.h"
#include "engine/diagram/BlockIO.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/layout/SharedCompLinkBDData.h"
#include "engine/layout/StructPadder.h"
#include "engine/parameters/AggParamTable.h"
#include "engine/rates/CompileService.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/bdCompInfo.h"
#include "engine/types/DataTypeTable.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/variables/CoderDITag.h"
#include "numeric/DataObject.h"
#include "support/Assert.h"
#include "vqcg_impl/records/WorkVectors.h"

#include <limits>
#include <optional>

namespace ZVBCG {
namespace {

/// The task of a record that every task may write.
constexpr int kAnyTask = -2;
// Returned when no single task can be named. It is distinct from the -1 that
// getFirstInstanceTaskID gives for a block with no tasks.
constexpr int kSeveralTasks = -5;

// Turns -2 into the largest int, 2147483647, so that a record open to every task compares above
// any numbered task. Other values pass unchanged, including -1 and -5.
int taskIdOrMax(int task) {
  return task == kAnyTask ? std::numeric_limits<int>::max() : task;
}

/// A storage class of this name in this package stands for the model's default storage, as the kind of it does.
constexpr std::string_view kModelDefaultStandInClass = "VequorGlobal";
constexpr std::string_view kModelDefaultStandInPackage = "zdx";

// Gives null for an element that has no parent group yet; getBlockDiagram and getCBD pass that
// null on to their callers.
const VqFcnCallMgr::VqCallGraphNode* nodeOf(const VarGroupElement& element) {
  const ZVBCGVarGroup* parent = element.getParentVarGroup();
  return parent ? parent->getCallGraphNode() : nullptr;
}

/// The padder that lays out the structures of generated code; none in a build that is also simulated, whose layout
/// its compile fixed with the padding that it recorded after each record.
const VqGenCodeStructPadder* codePadder(const VQCompBD* cbd) {
  // getCBD returns null for an element without a parent or call graph node, so padding can be
  // asked for only after the element is placed in a group that has one.
  VQ_ASSERT_MSG(cbd != nullptr, "cbd_ != nullptr");
  // A null result is the signal on which callers switch from computing padding to reading what the
  // compile recorded.
  return cbd->compileSupportsAcceleration() ? nullptr : cbd->getSharedCompLinkBDData()->getPadder();
}

/// The size in bits of a value of the data type, for a member whose IR type has no size.
int64_t dataTypeBits(const VQCompBD* cbd, DTypeId type) {
  // The table gives bytes, so a 4-byte type yields 32.
  return DtGetDataTypeSize(cbd->getRootBD()->getDataTypeTable(), type) * 8;
}

/// Whether the record is the first of its var group's structure, before which a build that is also simulated puts no
/// padding, whatever the record before it says.
bool isFirstOfGroup(const VarGroupElement& element, int recordIdx) {
  // Callers use this as the guard before they read the record at index - 1, so index 0 must count
  // as first even without a parent. With a start index of 5, record 5 gets no padding, while
  // record 6 reads what was recorded after record 5.
  const ZVBCGVarGroup* parent = element.getParentVarGroup();
  return recordIdx == 0 || (parent && recordIdx <= parent->VarHStructStartIdx());
}

/// The alignment that a root port's member needs: its block's, or the larger one that its variable asks for.
int rootPortAlignment(const vqPort* port, const CG::Var* var) {
  // A missing variable counts as alignment 1 and so never raises the result. A port that needs 4
  // with a variable that asks for 16 gives 16.
  return std::max(port->getCompAlignment(), var ? var->alignment() : 1);
}

/// The size of a root port's member: its IR type's, or else that of its port's data type.
int64_t rootPortBits(const VQCompBD* cbd, const vqPort* port, int64_t irBits) {
  return irBits != CG::Size64::UnknownSizeValue ? irBits : dataTypeBits(cbd, port->getDataType());
}

/// Whether the code's padder aligns a root port's member; none where no padder lays out the code.
std::optional<bool> rootPortAlignNeeded(const VQCompBD* cbd, const vqPort* port) {
  // The empty optional keeps "no padder" apart from a padder that answers false; the caller reads
  // recorded padding only in the first case.
  const VqGenCodeStructPadder* padder = codePadder(cbd);
  if (!padder)
    return std::nullopt;
  return padder->isElemPadNeeded(port->getCompAlignment(), port->getDataType());
}

/// The padding that the code's padder puts before a root port's member at the offset; none without a padder.
std::optional<int> rootPortPadBefore(const VQCompBD* cbd, const vqPort* port, const CG::Var* var, int offset) {
  // As with the alignment question, 0 from the padder is a real answer and differs from the empty
  // optional.
  const VqGenCodeStructPadder* padder = codePadder(cbd);
  if (!padder)
    return std::nullopt;
  return padder->getPadBeforeElem(rootPortAlignment(port, var), port->getDataType(), offset);
}

} // namespace

// The base class receives the index as translated by the indexing group, which need not be the
// parent. Derived classes that look up model tables therefore keep the untranslated index in a
// field of their own. The indexing group must not be null, since it is used before any body runs.
VQVarGroupElementBase::VQVarGroupElementBase(int index, ZVBCGVarGroup* indexingGroup, CG::Var* var)
    : VarGroupElement(static_cast<int>(indexingGroup->getVarGroupElementIdx(index, var)), var) {}

bool VQVarGroupElementBase::isMarkedAsModelDefault() const {
  const ZVB_CORE::CoderDI* coderDI = ZVB_CORE::CoderDITag::getCoderDI(var());
  if (!coderDI)
    return false;
  if (coderDI->specifiedStorageClass() == ssZVBStorageType::ModelDefault)
    return true;
  // Both names must match; a class of the same name in another package falls through to the mark
  // below.
  if (coderDI->getCustomStorageClassName() == kModelDefaultStandInClass &&
      coderDI->getPackageName() == kModelDefaultStandInPackage)
    return true;
  return coderDI->isMarkedAsModelDefault();
}

// Null when the element has no parent or the parent has no call graph node. isEmpty of a root
// input relies on this to detect an element that is not attached.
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
  // An element without a node is treated as a first instance and answers from its own buffer; only
  // a further instance is redirected to the buffer of the first.
  const bool isFirstInstance = !node || !node->isFurtherInstance();
  const vqBlockIOBuffer& buffer = isFirstInstance ? *fBuffer : getFirstInstanceBuffer(*fBuffer);
  return taskIdOrMax(buffer.getTaskId());
}

// Only the buffer's link to the variable is cut. The element keeps its buffer pointer, which the
// size and padding queries still read.
void BlockIOVarGroupElement::removeReferences() {
  fBuffer->cgVar = nullptr;
}

int BlockIOVarGroupElement::recordedPadBefore() const {
  // Must come before the lookup, which subtracts 1 from the index. For a group that starts at 5,
  // buffer 7 takes the padding recorded on the port of buffer 6.
  if (isFirstOfGroup(*this, fBufferIdx))
    return 0;
  return getCBD()->blockIO.buffers.at(fBufferIdx - 1).port->getAccelPadding();
}

bool BlockIOVarGroupElement::isElemAlignNeeded() const {
  const VqGenCodeStructPadder* padder = codePadder(getCBD());
  // Without a padder the answer is inferred: one or more units of recorded padding mean that
  // alignment was needed.
  if (!padder)
    return recordedPadBefore() >= 1;
  return padder->isElemPadNeeded(fBuffer->port->getCompAlignment(), fBuffer->port->getDataType());
}

// The offset matters only to the padder. Recorded padding was fixed for one layout and is returned
// whatever the offset.
int BlockIOVarGroupElement::getPadBeforeElement(int offset) const {
  const VqGenCodeStructPadder* padder = codePadder(getCBD());
  if (!padder)
    return recordedPadBefore();
  return padder->getPadBeforeElem(fBuffer->port->getCompAlignment(), fBuffer->port->getDataType(), offset);
}

bool BlockIOVarGroupElement::isBitField() const {
  return fBuffer->port->getBitFieldWidth() != 0;
}

int64_t BlockIOVarGroupElement::getBitSize() const {
  // A declared width wins over the size of the type, so a 3-bit field in a wider integer counts as
  // 3 bits. Width 0 means that the output is no bit field.
  if (const int bits = fBuffer->port->getBitFieldWidth(); bits != 0)
    return bits;
  return VarGroupElement::getBitSize();
}

int DWorkVarGroupElement::getFirstInstanceTaskID() const {
  // The namespace qualifier is needed: inside the class the plain name finds this member, which
  // takes no block. A -2 from the free function becomes the largest int here.
  return taskIdOrMax(ZVBCG::getFirstInstanceTaskID(getCBD()->dworkMap.at(fDWorkIdx).block));
}

void DWorkVarGroupElement::removeReferences() {
  // getCBD gives a const pointer, but the table entry itself must drop its variable, hence the
  // cast.
  const_cast<VQCompBD*>(getCBD())->dworkMap.at(fDWorkIdx).cgVar = nullptr;
}

bool DWorkVarGroupElement::isModelReferenceDWork() const {
  return getCBD()->dworkMap.at(fDWorkIdx).block->getBlockType() == VQ_MODELREF_BLOCK;
}

// Looked up by the model-wide index at each call, not by the element's group-relative one; an
// index outside the table fails in at().
const vqDWorkRec& DWorkVarGroupElement::record() const {
  return getCBD()->dworkMap.at(fDWorkIdx).record();
}

bool DWorkVarGroupElement::isBitField() const {
  return record().bitFieldWidth > 0;
}

int64_t DWorkVarGroupElement::getBitSize() const {
  const vqDWorkRec& dwork = record();
  // The order matters: bit-field width first, then the size of the IR type, and only for an
  // unknown size the record's own data. There, width 3 with a 4-byte type gives 3 * 32 = 96 bits.
  if (dwork.bitFieldWidth > 0)
    return dwork.bitFieldWidth;
  if (const int64_t bits = VarGroupElement::getBitSize(); bits != CG::Size64::UnknownSizeValue)
    return bits;
  return dwork.width * dataTypeBits(getCBD(), dwork.dataType);
}

int DWorkVarGroupElement::alignment() const {
  // A work vector asks for the alignment of its signal object, as its layout in the model's table does.
  const VqSignal* object = vqGetSignalObjectFromKrArray(record().signalObject.get());
  // -1 means that no signal object gives an alignment; it goes to the padder as it is.
  return object ? object->getZVBInfo().getAlignment() : -1;
}

DTypeId DWorkVarGroupElement::dataType() const {
  // Aliases are resolved first, so the padder sees the underlying type. This needs a block
  // diagram, hence an attached element.
  return DtGetDataTypeIdAliasedThruTo(getBlockDiagram()->getDataTypeTable(), record().dataType);
}

int DWorkVarGroupElement::recordedPadBefore() const {
  // The compile records the padding after each record of a system; none comes before the first of the system's.
  if (isFirstOfGroup(*this, fDWorkIdx))
    return 0;
  // Padding is stored on the record it follows, so this element's leading padding is found on its
  // predecessor.
  return getCBD()->dworkMap.at(fDWorkIdx - 1).record().accelPad;
}

bool DWorkVarGroupElement::isElemAlignNeeded() const {
  if (const VqGenCodeStructPadder* padder = codePadder(getCBD()))
    return padder->isElemPadNeeded(alignment(), dataType());
  return recordedPadBefore() >= 1;
}

// Uses the same alignment and resolved type as isElemAlignNeeded, so both answers rest on the same
// inputs.
int DWorkVarGroupElement::getPadBeforeElement(int offset) const {
  if (const VqGenCodeStructPadder* padder = codePadder(getCBD()))
    return padder->getPadBeforeElem(alignment(), dataType(), offset);
  return recordedPadBefore();
}

bool ExternalInportVarGroupElement::isEmpty() const {
  // This test must come first. A block diagram implies a parent group, which is dereferenced
  // below, and getBitSize asserts that the diagram exists.
  if (VarGroupElement::isEmpty() || !getBlockDiagram())
    return true;
  const ZVBCGVarGroup* parent = getParentVarGroup();
  // A zero-size input counts as empty only in element mode 1; in other modes it remains a member.
  return parent->getZVBContext()->inportElementMode() == 1 && getBitSize() == 0;
}

const vqPort* ExternalInportVarGroupElement::port() const {
  VQ_ASSERT_MSG(getCBD() != nullptr && getBlockDiagram() != nullptr, "nullptr != cbd_ && nullptr != bd");
  // An input block hands its value to the model through its first output port, so that port
  // describes the member's type and alignment.
  return getCBD()->getExternalInportBlock(fPortIdx)->getOutputPort(0);
}

int64_t ExternalInportVarGroupElement::getBitSize() const {
  return rootPortBits(getCBD(), port(), VarGroupElement::getBitSize());
}

int ExternalInportVarGroupElement::recordedPadBefore() const {
  if (isFirstOfGroup(*this, fPortIdx))
    return 0;
  // For root ports the recorded padding is kept on the block, not on the port as for block
  // outputs.
  return getCBD()->getExternalInportBlock(fPortIdx - 1)->getRootInportUVectPadding();
}

bool ExternalInportVarGroupElement::isElemAlignNeeded() const {
  // The condition tests whether there is an answer, not whether it is true: a padder's false is
  // returned and does not fall through to the recorded padding.
  if (const std::optional<bool> needed = rootPortAlignNeeded(getCBD(), port()))
    return *needed;
  return recordedPadBefore() >= 1;
}

int ExternalInportVarGroupElement::getPadBeforeElement(int offset) const {
  // Likewise, a computed padding of 0 is returned as it is.
  if (const std::optional<int> pad = rootPortPadBefore(getCBD(), port(), var(), offset))
    return *pad;
  return recordedPadBefore();
}

const vqPort* ExternalOutportVarGroupElement::port() const {
  VQ_ASSERT_MSG(getBlockDiagram() != nullptr && getCBD() != nullptr, "bd != nullptr && cbd_ != nullptr");
  // The mirror of the root input: an output block receives its value at its first input port.
  return getCBD()->getExternalOutportBlock(fPortIdx)->getInputPort(0);
}

int64_t ExternalOutportVarGroupElement::getBitSize() const {
  return rootPortBits(getCBD(), port(), VarGroupElement::getBitSize());
}

int ExternalOutportVarGroupElement::recordedPadBefore() const {
  if (isFirstOfGroup(*this, fPortIdx))
    return 0;
  return getCBD()->getExternalOutportBlock(fPortIdx - 1)->getRootOutportYVectPadding();
}

bool ExternalOutportVarGroupElement::isElemAlignNeeded() const {
  if (const std::optional<bool> needed = rootPortAlignNeeded(getCBD(), port()))
    return *needed;
  return recordedPadBefore() >= 1;
}

// The padder's answer depends on the running offset; the recorded one was fixed with the compile's
// layout.
int ExternalOutportVarGroupElement::getPadBeforeElement(int offset) const {
  if (const std::optional<int> pad = rootPortPadBefore(getCBD(), port(), var(), offset))
    return *pad;
  return recordedPadBefore();
}

int ModelParameterVarGroupElement::recordedPadBefore() const {
  if (isFirstOfGroup(*this, fParamIdx))
    return 0;
  // Read from the parameter before this one; the guard above keeps the index from going below 0.
  return getCBD()->getParamRefTable()->table.at(fParamIdx - 1).padAfter;
}

// Only an accelerated build pads the parameters here, as its compile recorded; otherwise a parameter asks for none.
bool ModelParameterVarGroupElement::isElemAlignNeeded() const {
  if (!getCBD()->compileSupportsAcceleration())
    return VQVarGroupElementBase::isElemAlignNeeded();
  return recordedPadBefore() >= 1;
}

// Takes the same branch as isElemAlignNeeded, so the two answers come from the same source.
int ModelParameterVarGroupElement::getPadBeforeElement(int offset) const {
  if (!getCBD()->compileSupportsAcceleration())
    return VQVarGroupElementBase::getPadBeforeElement(offset);
  return recordedPadBefore();
}

bool ModelParameterVarGroupElement::isNonInlinedBFcnParam() const {
  // Both the table entry and its first block may be null; either makes the answer false.
  const VQBlock* block = fEntry ? fEntry->firstBlock() : nullptr;
  return block && block->getBlockType() == VQ_B_FUNCTION_BLOCK && !BfcnIsInlined(block);
}

// The base class is initialized before the assertion in the body runs, so the index expression has
// to tolerate a null group itself. A group without a coder data group gets index 0.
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
  // Read for every kind, even those that do not use it, so the parent must already have a call
  // graph node.
  VQCompBD* cbd = parent->getCallGraphNode()->getCompBD();
  switch (kind) {
  // Root ports are indexed by the parent itself, while the other indexed kinds use the indexing
  // group, which may differ.
  case VQCG::tInput: parent->createElement<ExternalInportVarGroupElement>(index, parent, var); return;
  case VQCG::tOutput: parent->createElement<ExternalOutportVarGroupElement>(index, parent, var); return;
  case VQCG::tBlockIO:
    // The element keeps the address of this buffer, so the entry must stay in place for as long as
    // the element is used.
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
    // This class takes a finished record index, so the parent translates the model-wide index here
    // rather than in the constructor.
    parent->createElement<StandAloneSelfVarGroupElement>(static_cast<int>(parent->getVarGroupElementIdx(index, var)),
                                                         var);
    return;
  default: createGenericElement(parent, static_cast<int>(parent->getVarGroupElementIdx(index, var)), kind, var); return;
  }
}

// The index is stored untranslated; a caller with a model-wide index must translate it first, as
// the default case above does.
GenericVarGroupElement* createGenericElement(ZVBCGVarGroup* parent, int recordIndex, VQCG::VarGroupEnum kind,
                                             CG::Var* var) {
  return parent->createElement<GenericVarGroupElement>(VQVarGroupElementBase::ByRecordIndex{}, recordIndex, var, kind);
}

CrossReferenceElement* CreateCrossReferenceElement(ZVBCGVarGroup* parent, ZVBCGVarGroup* referenced, CG::Var* var) {
  return parent->createElement<CrossReferenceElement>(referenced, var);
}

// Asks for the tasks of the block's first instance, so that all instances of a block agree. No
// task gives -1, one gives itself and three or more give -5.
int getFirstInstanceTaskID(const VQBlock* block) {
  const std::vector<int> tasks = VQCG::getDWorkTaskIDs(VQCG::getDWorkFirstInstanceBlock(block));
  switch (tasks.size()) {
  case 0: return -1;
  case 1: return tasks.front();
  case 2:
    // When tasks 0 and 1 are treated as equal, the pair {0, 1} counts as task 0; otherwise it
    // gives -5.
    if (block->getCompBd()->stoService().tid01Eq() && tasks[0] == 0 && tasks[1] == 1)
      return 0;
    // A second entry of -2 names no particular task, so {3, -2} gives 3 while {2, 3} gives -5.
    return tasks[1] == kAnyTask ? tasks[0] : kSeveralTasks;
  default: return kSeveralTasks;
  }
}

} // namespace ZVBCG
