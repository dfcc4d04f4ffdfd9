// Whether a port carries data, who must be able to reach that data, and whether an input can share its source's
// variable.
#include "clients/services/MessageServices.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/CanonicalIO.h"
#include "engine/systems/ForEach.h"
#include "engine/systems/bdCompInfo.h"
#include "engine/types/DataTypeTable.h"
#include "ir/Type.h"
#include "vqcg_impl/zvbcg/ZVBCGTest.h"
#include "zvbcg/predicates/InputPorts.h"

#include <algorithm>

// Sorts ports by how far their data must reach, so that later steps know which signals need a
// variable visible elsewhere and which reader can use its source's variable directly. The decision
// about an output starts in isOutPortExtern, which combines the stored extern mark, the port's
// virtuality and the needs of its readers; those come through hasExternalReader and
// bNeedsToBeGlobal, which compare module, update phase and IR state. Sharing is settled in two
// stages, first by the shape and type of the signal and then by the state of the source block. The
// answers rest on marks stored on blocks and ports, so they can change while those marks are still
// being set.
bool gcb_OutputIsGlobal(const VQBlock* block, int port) {
  const vqBlockIOBuffer* buffer = block->getCompBd()->blockIO.find(block->getOutputPort(port));
  return buffer && buffer->section != BufferSection::Local;
}

bool gcb_OutputIsGlobalAndMotifiable(const VQBlock* block, int port) {
  const vqBlockIOBuffer* buffer = block->getCompBd()->blockIO.find(block->getOutputPort(port));
  // Stricter than gcb_OutputIsGlobal, which accepts any section but Local: a buffer in the
  // Constant section is global there but not here. A port without a buffer gives false in both.
  return buffer && buffer->section == BufferSection::Global;
}

namespace ZVBCGTest {
namespace {

bool isVirtualPort(const vqPort* port) {
  const VQBlock* block = port->getBlock();
  // Unused message buffers are virtual on any block, so this test stands before the one that makes
  // Inport ports real.
  if (port->isInput() ? vqmsg::IsUnusedMessageInputBuffer(block, port->getIndex())
                      : vqmsg::IsUnusedMessageOutputBuffer(block, port->getIndex()))
    return true;
  if (block->getBlockType() == VQ_INPORT_BLOCK)
    return false;
  // For a subsystem port with default virtuality the answer is final here and its data type is not
  // looked at. The port is real if the subsystem is a component or if the input is partitioned
  // with variable size for a for-each system.
  if (const SubsystemBlock* subsystem = block->asSubsystem();
      subsystem && port->getVirtuality() == PortVirtuality::Default) {
    const bool isSliced =
        port->isInput() && VQImplicitIterSSUtil::IsForEachInputWithVarSizePartitioned(block, port->getIndex());
    return !isSliced && !subsystem->isSubsystemComponent();
  }

  // Action and function-call signals only transfer control and hold no value, and a negative type
  // id names no type, so none of them needs a variable.
  const DTypeId type = port->getDataType();
  if (type == VQ_ACTION || type == VQ_FCN_CALL || type < 0)
    return true;
  // Aliases are resolved for outputs only; an input whose type is an alias of the action type is
  // not virtual by this test.
  return port->isOutput() &&
         DtGetDataTypeIdAliasedThruTo(getBlockDiagram(block)->getDataTypeTable(), type) == VQ_ACTION;
}

bool hasExternalReader(const VQBlock* block, int port) {
  // The producer's phase and module are the same for each destination, so they are worked out once
  // before the search.
  const bool inUpdate = blockCodeIsInUpdate(block, /*throughIR=*/false);
  const VqCallGraphNode* module = gcg_OwnerNode(block)->getParentModuleRootNode();
  return std::ranges::any_of(vqeGetActDsts(block, port), [&](const VqeActDst& destination) {
    const VQBlock* reader = destination.getBlock();
    // Virtual and removed readers have no code that reads the value, so they cannot make it
    // external.
    if (reader->isVirtualOrRemoved())
      return false;
    // One reader is enough: it is outside the net list, belongs to another module, needs a global
    // by bNeedsToBeGlobal, or blocks reuse of its source.
    return !reader->getCompInNetList() || gcg_OwnerNode(reader)->getParentModuleRootNode() != module ||
           bNeedsToBeGlobal(reader, destination.getPort(), inUpdate) ||
           destination.getInputPort()->isSourceReuseBlocked();
  });
}

bool isOutputNeededOutside(const VQBlock* block, int port) {
  // With block reduction off, an output nobody reads must still exist. This test precedes the one
  // on constant expressions, so an unread constant output counts as needed too.
  const bool keepsUnreadOutputs = !block->getCompBd()->isBlockReductionActive();
  if (keepsUnreadOutputs && vqeGetActDsts(block, port).empty() && !block->getGrVirtualBlock() && !block->asSubsystem())
    return true;
  if (hasConstantOutputExpression(block))
    return false;
  if (block->getBlockType() == VQ_SIGNAL_CONVERSION_BLOCK && block->isExternalConversion())
    return true;
  if (ZVB::isCanonicalOutput(block, port) || hasExternalReader(block, port))
    return true;
  // A memory layout block whose region leads back to itself owns the storage, and outside writers
  // must then be able to reach it. The region is asked for output 0, whatever `port` is.
  return block->isMemLayoutBlk() && VqMemLayoutBlkMgr::getPortRegionThruMemLayoutBlks(block, 0).getBlock() == block &&
         hasExternalWriters(block);
}

} // namespace

const vqPort* portThatDelivers(const VQBlock* block, int input) {
  return block->getBlockType() == VQ_INPORT_BLOCK ? block->getOutputPort(0) : block->getInputPort(input);
}

CG::Type* getInputPortCGType(const VQBlock* block, int port) {
  return portThatDelivers(block, port)->getCGType();
}

bool getInputPortAcceptExpr(const VQBlock* block, int port) {
  if (block->getBlockType() != VQ_INPORT_BLOCK)
    return block->getInputPort(port)->acceptsExpression();
  // An Inport has no input to ask, so the matching input of the surrounding subsystem decides,
  // found by the Inport's port index. At the root there is no parent and the answer is false.
  const SubsystemBlock* parent = block->getParent();
  return parent && parent->getInputPort(block->getPortIndex())->acceptsExpression();
}

bool isVirtualInputPort(const VQBlock* block, int port) {
  return isVirtualPort(block->getInputPort(port));
}

bool isVirtualOutputPort(const VQBlock* block, int port) {
  const vqPort* output = block->getOutputPort(port);
  return output->getVirtuality() == PortVirtuality::AlwaysVirtual || isVirtualPort(output);
}

// The flag on the port is not enough: the canonical IO parent must also have a canonical IO
// object.
bool isCanonicalOutputPort(const VQBlock* block, int port) {
  return block->getOutputPort(port)->isCanonicalOutput() &&
         gcg_OwnerNode(block)->getCanIOParent()->getCompInfo()->getCanonicalIO();
}

bool isSrcBlkExtern(const VQBlock*, const VqeActSrc*) {
  return false;
}

// The stored mark of a virtual port is hidden and reads as Internal. setInPortExtern does no such
// check, so a mark set on a virtual input is stored but not reported here.
ExtInPortType getInPortExtern(const VQBlock* block, int port) {
  return isVirtualInputPort(block, port) ? ExtInPortType::Internal : block->getInputPort(port)->getInputExtern();
}

void setInPortExtern(const VQBlock* block, int port, ExtInPortType type) {
  block->getInputPort(port)->setInputExtern(type);
}

ExtOutPortType getOutPortExtern(const VQBlock* block, int port) {
  return block->getOutputPort(port)->getOutputExtern();
}

void setOutPortExtern(const VQBlock* block, int port, ExtOutPortType type) {
  block->getOutputPort(port)->setOutputExtern(type);
}

ExtOutPortType isOutPortExtern(const VQBlock* block, int port) {
  // Constant is reported only under a translation. Without one, an output with a constant
  // expression goes through the tests below and ends as External or Internal.
  if (getBlockDiagram(block)->getZVBExternMdlXlate() != ExternMdlXlate::None && hasConstantOutputExpression(block))
    return ExtOutPortType::Constant;
  const bool isExternal = getOutPortExtern(block, port) == ExtOutPortType::External ||
                          (!isVirtualOutputPort(block, port) && isOutputNeededOutside(block, port));
  return isExternal ? ExtOutPortType::External : ExtOutPortType::Internal;
}

bool bNeedsToBeGlobal(const VQBlock* block, int port, bool producerInUpdate) {
  // A value that passes from the output function to the update function has to outlive the first.
  if (blockCodeIsInUpdate(block, /*throughIR=*/false) != producerInUpdate)
    return !producerInUpdate;
  if (block->getInputPort(port)->needsNoGlobalSource())
    return false;
  const VqCallGraphNode* node = gcg_OwnerNode(block);
  // Without a need of its own, a reader still wants a global unless its whole system is in the IR
  // and its output and update code are combined in one function.
  return !node->getAllBlksEmitIR() || !bOutputAndUpdateCombined(node);
}

bool blockDestsAreSameOrChildCompInfo(const VQBlock* block, int port) {
  const VqCallGraphNode* node = gcg_BlockParentNode(block);
  return std::ranges::all_of(vqeGetActDsts(block, port), [&](const VqeActDst& destination) {
    return gcg_BlockParentNode(destination.getBlock())->isChildOfNode(node);
  });
}

int getZVBBlockIOBufferIndex(const VQBlock* block, int port) {
  return block->getCompOutputPortBufferIndex(port);
}

SourceOutput bGetReusableBlockOutputVar(const VQBlock* block, int port) {
  const vqPort* input = block->getInputPort(port);
  const VqeActSrcs sources = vqeGetActSrcs(block, port);
  // An empty result, with no source block, means that the input has a nonzero reuse level or no
  // active source. Otherwise the source is reported even if it cannot be shared, so callers must
  // check isShared.
  if (input->getReuseLevel() != 0 || sources.empty())
    return {};

  const VqeActSrc& source = sources.front();
  // The input must read one source completely. An input of width 3 fed by a source of width 5, or
  // by two sources, gets only a part from any one variable and cannot stand for it.
  const bool isWholeSignal = sources.size() == 1 && input->getCompDimsWidth() == source.getSourceWidth() &&
                             !source.getOutputPort()->isVariableSize() && !source.hasBusSelection() &&
                             source.doesRegionMapFullyToPort();
  const bool isShared = isWholeSignal && getBlockGeneratesCode(source.getBlock()) &&
                        cg_type_equals_type(source.getOutputPort()->getCGType(), getInputPortCGType(block, port));
  return {source.getBlock(), source.getPort(), isShared};
}

SourceOutput bUseBlockOutputVar(const VQBlock* block, int port) {
  SourceOutput source = bGetReusableBlockOutputVar(block, port);
  // isShared is tested first, so source.block is followed only for a source that the first stage
  // accepted. This stage can withdraw sharing but never grant it.
  source.isShared = source.isShared && gcb_InNetListAndIR(source.block) &&
                    !block->getInputPort(port)->isSourceReuseBlocked() &&
                    !source.block->getOutputPort(source.port)->isCanonicalOutput();
  return source;
}

} // namespace ZVBCGTest
