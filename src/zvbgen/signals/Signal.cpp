// Finds the storage that holds the signal of an output.
#include "vqcg_impl/signals/Signal.h"

#include "clients/services/MessageServices.h"
#include "common/Features.h"
#include "engine/blocks/VQBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CanonicalIO.h"
#include "ir_context/ReusableIOSMap.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/variables/DataConnector.h"
#include "ir_context/variables/VarInfo.h"
#include "support/Assert.h"
#include "vqcg_impl/zvbcg/ZVBCGTest.h"

#include <climits>

namespace VQCG {
namespace {

// By signal type. A signal that is not determined gets the terminator.
constexpr char kScopedLetters[] = "UYGFxdCIEbLuyM";
// Both strings are indexed by the numeric value of SignalTypeEnum, so they must keep its order and
// stay equally long. They differ in three places, where the scoped form has x, d and b and this
// one X, D and B.
constexpr char kUnscopedLetters[] = "UYGFXDCIEBLuyM";

/// Function calls and actions pass no data.
bool carriesCalls(const vqPort* port) {
  return port->getDataType() == VQ_FCN_CALL || port->getDataType() == VQ_ACTION;
}

SignalTypeEnum signalTypeOf(const vqBlockIOBuffer& buffer) {
  if (buffer.isFunctionScoped)
    return SignalTypeEnum::FUNCTION_SCOPED_SIGNAL;
  switch (buffer.section) {
  case BufferSection::Constant: return SignalTypeEnum::CONSTANT_BLOCK_OUTPUT_SIGNAL;
  case BufferSection::Global: return SignalTypeEnum::GLOBAL_BLOCK_OUTPUT_SIGNAL;
  case BufferSection::Local: return SignalTypeEnum::LOCAL_BLOCK_OUTPUT_SIGNAL;
  case BufferSection::External: break;
  }
  return SignalTypeEnum::EXTERNAL_BLOCK_OUTPUT_SIGNAL;
}

/// What stands in for a variable that the IR removed, or null. Only the variable of a removable buffer can go.
const CG::Var* findConnectedVariable(const ZVBCG::ZVBContext& context, const vqBlockIOBuffer& buffer) {
  if (!buffer.port->isBufferRemovable() || !context.getRemovedVariables().contains(buffer.cgVar))
    return nullptr;
  const ZVBCG::DataConnector* connector = context.getDataConnector(buffer.cgVar);
  return connector ? connector->getSrcVar() : nullptr;
}

/// The live variable whose storage a removed one shares, or null.
const CG::Var* findReusedVariable(const ZVBCG::ZVBContext& context, const vqBlockIOBuffer& buffer) {
  const ZVBCG::ReusableIOSMap& reuse = context.getReusableIOSMapRef();
  const auto& removed = reuse.getRemovedVarsByReusableIOS();
  if (VQFEAT_SetBlockInplaceForRCSC.value() == 0 || !reuse.getFlagIsCodeConstructionFinished() ||
      !removed.contains(buffer.cgVar))
    return nullptr;
  // Replacements can chain: if A was replaced by B and B by C, the transitive search leads from A
  // to C. The variable found is taken only if it has not been removed itself.
  CG::Var* replacer = reuse.findReplacer(buffer.cgVar, /*transitive=*/true);
  return replacer && !ZVBCGTest::isVarRemovedInIR(&context, replacer) && !removed.contains(replacer) ? replacer
                                                                                                     : nullptr;
}

} // namespace

Signal::Signal(const vqPort* outputPort, bool forChecksum) : SignalBase(forChecksum) {
  initSignalFromOutputPort(outputPort);
}

// A source block that generates no code is treated as ground here, while the constructor for an
// output port does not apply that test.
Signal::Signal(const VqeActSrc* actSrc, bool forChecksum) : SignalBase(forChecksum) {
  initSignalFromActSrc(actSrc, /*isOwnOutputPort=*/false);
}

void Signal::copy(const SignalBase& other) {
  // The base assignment carries over the members of SignalBase; index, width and signal type are
  // then read through the getters of the other signal, so a CanonicalOutput's values outlive the
  // temporary. The data type is read first, which runs its check before any member changes.
  const DTypeId dataType = other.getDataTypeId();
  SignalBase::operator=(other);
  fDTypeID = dataType;
  fIdx = other.getIdx();
  fWidth = other.getWidth();
  fSignalType = other.getSignalType();
}

void Signal::initSignalFromOutputPort(const vqPort* port) {
  VQ_ASSERT(port->isOutput());
  // The region may lie in another block's output, so the signal can end up describing a different
  // block and port than the given one. The region is local, and only values read from it are kept.
  const VqeActSrc region = VqMemLayoutBlkMgr::getPortRegionThruMemLayoutBlks(port->getBlock(), port->getIndex());
  initSignalFromActSrc(&region, /*isOwnOutputPort=*/true);
}

void Signal::initSignalFromActSrc(const VqeActSrc* actSrc, bool isOwnOutputPort) {
  const vqPort* port = actSrc->getOutputPort();
  fBlock = actSrc->getBlock();
  fPortIdx = actSrc->getPort();
  fStartIdx = actSrc->getStartEl();
  fRegionLen = actSrc->getRegionLen();
  fDTypeID = port->getDataType();
  setWidth(port->getCompDimsWidth());
  if (actSrc->hasBusSelection())
    cacheBusSelection(fBlock, fPortIdx, adjustBusSelectionIndex(actSrc, fDTypeID, actSrc->getBusSelElIdx()));

  // The order of the tests matters. An unused message of a root inport must be caught before the
  // root inport test, and the search for a buffer comes last, so that an output without one falls
  // back to ground.
  if (fBlock->getBlockType() == VQ_GROUND_BLOCK || (!isOwnOutputPort && !ZVBCGTest::getBlockGeneratesCode(fBlock))) {
    classifyWithoutStorage(SignalTypeEnum::GROUND_SIGNAL);
  } else if (carriesCalls(port)) {
    classifyWithoutStorage(SignalTypeEnum::FUNCTION_CALL_SIGNAL);
  } else if (vqmsg::IsUnusedMessageOutputBuffer(fBlock, fPortIdx)) {
    fSignalType = SignalTypeEnum::UNUSED_MESSAGE_SIGNAL;
    if (IS_ROOT_INPORT_BLOCK(fBlock))
      setIdx(fBlock->getPortIndex());
  } else if (port->getKind() == PortKind::State) {
    classifyStatePort(fBlock);
  } else if (IS_ROOT_INPORT_BLOCK(fBlock)) {
    fSignalType = SignalTypeEnum::EXTERNAL_INPUT_SIGNAL;
    setIdx(fBlock->getPortIndex());
  } else if (const vqBlockIOBuffer* buffer = fBlock->getCompBd()->blockIO.find(port)) {
    classifyBuffer(port, *buffer);
  } else {
    classifyWithoutStorage(SignalTypeEnum::GROUND_SIGNAL);
  }
}

// An offset has no meaning without storage, so the start is cleared; block, port and region length
// stay as they were set.
void Signal::classifyWithoutStorage(SignalTypeEnum type) {
  fSignalType = type;
  fStartIdx = 0;
}

void Signal::classifyStatePort(const VQBlock* block) {
  // Continuous states take precedence over DWork if a block has both. An index of -1 in the DWork
  // case marks a block without a state record.
  if (block->getCompNumContStates() > 0) {
    VQ_ASSERT_MSG(block->getCompContStateIdx() != -1, "idata->u_idx.contState != -1");
    fSignalType = SignalTypeEnum::CONTINUOUS_STATE_SIGNAL;
    setIdx(block->getCompContStateIdx());
    return;
  }
  const int state = block->getCompStateDWorkIdx();
  fSignalType = SignalTypeEnum::DWORK_SIGNAL;
  setIdx(state < 0 ? -1 : block->getCompDWorkRecordIndex(state));
}

void Signal::classifyBuffer(const vqPort* port, const vqBlockIOBuffer& buffer) {
  // An output that is written into part of another's buffer starts at that part.
  std::int64_t offsetInBuffer = 0;
  if (buffer.port != port)
    offsetInBuffer = VqMemLayoutBlkMgr::getPortRegionThruMemLayoutBlks(fBlock, fPortIdx).getStartEl();
  // A part whose place in its source is not known at compile time has no place in the buffer either.
  if (fStartIdx != -1) {
    // An output placed at element 4 of another's buffer and read from its element 2 starts at 6 in
    // the buffer. An unknown start skips this sum and stays -1.
    const std::int64_t results = static_cast<std::uint32_t>(fStartIdx) + offsetInBuffer;
    VQ_ASSERT(results < INT_MAX);
    fStartIdx = results;
  }
  // The width becomes that of the whole buffer, so hasArraySelection() compares the region with
  // the buffer and not with the output.
  fWidth = buffer.port->getCompDimsWidth();

  if (classifyReplacedVariable(buffer))
    return;
  fSignalType = signalTypeOf(buffer);
  fIdx = buffer.indexInSection;
}

bool Signal::classifyReplacedVariable(const vqBlockIOBuffer& buffer) {
  const ZVBCG::ZVBContext& context = *fBlock->getGrBlockDiagram()->getZVBContext();
  const auto takeIfOfType = [&](const CG::Var* var, ZVBCG::ZvbCgVarTypeEnum varType, SignalTypeEnum type) {
    if (!var)
      return false;
    const ZVBCG::VarInfo* varInfo = ZVBCG::findVarInfo(var);
    VQ_ASSERT(nullptr != varInfo);
    if (varInfo->varType != varType)
      return false;
    fSignalType = type;
    setIdx(varInfo->index);
    return true;
  };
  return takeIfOfType(findConnectedVariable(context, buffer), ZVBCG::ZVB_CG_ROOT_OUTPUT_VAR,
                      SignalTypeEnum::EXTERNAL_OUTPUT_SIGNAL) ||
         takeIfOfType(findReusedVariable(context, buffer), ZVBCG::ZVB_CG_DWORK_VAR, SignalTypeEnum::DWORK_SIGNAL);
}

char ScopedSignal::getSignalTypeID() const {
  return kScopedLetters[static_cast<int>(getSignalType())];
}

char UnscopedSignal::getSignalTypeID() const {
  return kUnscopedLetters[static_cast<int>(getSignalType())];
}

OutputPortSignal::OutputPortSignal(const VQBlock* block, int outputPort, bool forChecksum) : ScopedSignal(forChecksum) {
  const vqPort* port = block->getOutputPort(outputPort);
  if (port->isCanonicalOutput()) {
    const bdCompInfo* system = forChecksum ? getSignalOwnerNode(block) : getNonInlinedSystemForBlock(block);
    if (const auto region = system->getSubsystemBlock() ? ZVB::findCanOutput(port, system) : std::nullopt) {
      const std::int64_t busSelElIdx = region->busElement;
      VQ_ASSERT(busSelElIdx == VqeActSrcAttributes::DEFAULT_BUSELIDX);
      copy(CanonicalOutput(system, port, *region, /*addRegionLen=*/true, forChecksum));
      return;
    }
  }
  // For a checksum, a port without a canonical region is left undetermined instead of being traced
  // to its storage.
  if (!forChecksum)
    initSignalFromOutputPort(port);
}

std::int64_t adjustBusSelectionIndex(const VqeActSrc* actSrc, DTypeId busType, std::int64_t busElIdx) {
  const VQTypeSys::DFSElementAccess bus(actSrc->getBlock()->getGrBlockDiagram()->getDataTypeTable(), busType);
  // A region longer than the element is taken to span entries of an array, and with the feature on
  // the index steps back by one: element 6 of width 1 becomes 5 for a region of 4, but stays 6 for
  // a region of 1.
  const bool spansEntries = bus.getWidth(busElIdx) < actSrc->getRegionLen();
  return spansEntries && VQFEAT_VQCGAdjustBusselectionIndex.value() == 1 ? busElIdx - 1 : busElIdx;
}

} // namespace VQCG
