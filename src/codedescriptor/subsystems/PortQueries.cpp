/*
 * Answers questions about ports, sources and variables while keeping no state of its own: the
 * functions read the diagram, the model's records or a variable's information and return a value
 * or a borrowed pointer. The source queries look at a resolved region, namely its bus selection,
 * extent or data type. The variable queries all rest on one kind check, so a variable without
 * information belongs to no kind.
 */
#include "codedescriptor/subsystems/PortQueries.h"

#include "codedescriptor/common/ModelElementTypes.h"
#include "engine/blocks/BlockPaths.h"
#include "engine/blocks/BlockQueries.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/types/DataTypeTable.h"
#include "vqcg_impl/elements/BlockNames.h"
#include "vqcg_impl/elements/Region_Impl.h"
#include "vqcg_impl/signals/Signal.h"
#include "vqcg_impl/zvbcg/NdIndexingBlockUtils.h"
#include "vqcg_impl/zvbcg/ZVBCGSignal.h"

#include <fmt/format.h>

namespace ZVBCG {

// A bus selection yields the default result, since getBusSelectionPath describes it instead. With
// a source 4 wide, elements 2 and 3 give start 2 and width 2. All 4 elements count as the whole
// port for an input at least 4 wide, but for an input 2 wide they are reported as partial with
// start 0 and width 4.
PortRegion getSourceRegionOfInput(const vqPort* input, const VqeActSrc& source) {
  if (source.hasBusSelection())
    return {};
  const std::int64_t sourceWidth = source.getOutputPort()->getCompDimsWidth();
  if (source.getStartEl() == 0 && source.getRegionLen() == sourceWidth && sourceWidth <= input->getCompDimsWidth())
    return {};
  return {
      .isPartial = true, .start = vq::narrowSize(source.getStartEl()), .width = vq::narrowSize(source.getRegionLen())};
}

bool carriesNoData(const VqeActSrc& source) {
  const DTypeId type = source.getDataTypeId();
  return type == VQ_FCN_CALL || type == VQ_ACTION || source.getBlock()->getBlockType() == VQ_GROUND_BLOCK;
}

const vqPort* getFedInput(const SubsystemBlock* subsystem, bool isInport, int port) {
  return isInport ? subsystem->getInputPort(port) : subsystem->getOutportBlock(port)->getInputPort(0);
}

bool carriesBus(const vqPort* port) {
  return port->isVirtualBus() ||
         DtIsStructType(port->getBlock()->getGrBlockDiagram()->getDataTypeTable(), port->getDataType());
}

CG::Type* getFlatSubsystemPortType(const vqPort* output) {
  return getFlatPortType(output, CreateSymbolicDims::Always,
                         VQCG::NdIndexingBlockUtils::isBlockIoND(output->getBlock(), 0));
}

VQTypeSys::BusElementPath getBusSelectionPath(const VqeActSrc& source) {
  if (!source.hasBusSelection())
    return {};
  return VQCG::UnscopedSignal(&source).getBusSelElPath();
}

const VQCG::DataInterfaceRecord* findRecordOfSource(const VqeActSrc& source) {
  const VQBlock* block = source.getBlock();
  return VQCG::Region_Impl::getDataInterfaceRecForActSrc(&source, block->getGrBlockDiagram()->getCGModel(), block);
}

const CG::Var* getOutputModelVar(const VQBlock* block, int port) {
  return getBlockOutputPortModelVar(block, port, VQCG::ExprOutputVarOpt::Allow);
}

// Outputs that share an I/O buffer must share a key, so block and port are first replaced by those
// of the buffer; Outport blocks skip that step. Inside a chart the key takes the chart's
// identifier and a port lowered by one: port 3 ends in "_2", while ports 0 and 1 both end in "_0".
std::string getPortKey(const VQBlock* block, int port) {
  if (block->getBlockType() != VQ_OUTPORT_BLOCK) {
    if (const vqBlockIOBuffer* buffer = block->getCompBd()->blockIO.find(block->getOutputPort(port))) {
      block = buffer->getBlock();
      port = buffer->getPortIndex();
    }
  }

  // The first output of a chart's inner block is not one of the chart's.
  if (BlockIsChildOfLumetraChart(block))
    return fmt::format("{}_{}", QIDServiceVQ::getQIDFullString(BlockGetParentLumetraChart(block)),
                       std::max(port - 1, 0));
  // A synthesized block is keyed by the block it was made from, or by itself when it has no
  // original.
  if (block->getGrSynthesizedBlock()) {
    const VQBlock* original = block->getGrOriginalBlock();
    return fmt::format("{}_{}", VQCG::getServiceBlockQIDString(original ? original : block), port);
  }
  return fmt::format("{}_{}", QIDServiceVQ::getQIDFullString(block), port);
}

bool isVarOfKind(const CG::Var* var, ZvbCgVarTypeEnum kind) {
  const VarInfo* info = findVarInfo(var);
  return info && info->varType == kind;
}

bool isBlockStructureArgument(const CG::Var* var) {
  return isVarOfKind(var, ZVB_CG_BLKSTRUCT_VAR) || isVarOfKind(var, ZVB_CG_BLKSTRUCT_ARG_VAR);
}

bool isCanonicalArgument(const CG::Var* var) {
  return isVarOfKind(var, ZVB_CG_CAN_INPUT_ARG_VAR) || isVarOfKind(var, ZVB_CG_CAN_OUTPUT_ARG_VAR) ||
         isVarOfKind(var, ZVB_CG_CAN_PARAM_ARG_VAR);
}

} // namespace ZVBCG
