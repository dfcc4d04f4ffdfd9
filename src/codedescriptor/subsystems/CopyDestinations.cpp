// Records, for each source of data in the model, the places of subsystem interfaces to which its data must be copied.

#include "cgmodel/CGModel.h"
#include "cgmodel/SubsystemInterfaceMaps.h"
#include "codedescriptor/common/ZVBDataInterfaceHelperUtils.h"
#include "codedescriptor/subsystems/PortImplementations.h"
#include "codedescriptor/subsystems/PortQueries.h"
#include "engine/blocks/BlockPaths.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/data/DataStores.h"
#include "engine/connectivity/Connectivity.h"
#include "ir/Var.h"
#include "ir_context/ReusableIOSMap.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/variables/VarTags.h"
#include "support/Assert.h"
#include "vqcg_impl/codedescriptor/ZVBSubsystemInterfaceBuilder.h"

void ZVBSubsystemInterfaceBuilder::addCopyDestination(const VQBlock* source, int port,
                                                      const CopyDestination& destination) {
  // The data of a tunable constant are those of the model parameter, so the destination is filed
  // under the parameter's entry alone. A tunable constant without such an entry is handled as an
  // ordinary source.
  if (const auto constant = m_implementations->getConstantSourceParameter(source, port);
      constant.isTunable && constant.parameter) {
    m_parameterCopyMap[constant.parameter].push_back(destination);
    return;
  }
  // One destination can be filed twice: under the entry of a state or data store here, and under
  // the key of the output on the next line.
  addSourceDataCopyDestination(source, port, destination);
  m_dataCopyMap[getCopySourceKey(source, port)].push_back(destination);
}

void ZVBSubsystemInterfaceBuilder::addSourceDataCopyDestination(const VQBlock* source, int port,
                                                                const CopyDestination& destination) {
  const CG::Var* var = getModelVarForBlockOutput(source, port);
  const InternalBlockTypeEnum type = source->getBlockType();
  // The data belong to the data store and not to the block that reads or writes it, so each entry
  // of the store gets the destination. If no copy is needed, the lookup by variable below applies
  // instead.
  if ((type == VQ_DATA_STORE_READ_BLOCK || type == VQ_DATA_STORE_WRITE_BLOCK) &&
      m_implementations->needsCopy(var, source, port)) {
    const VQBlock* dataStore = vqcomp::dsm::vquGetDSMBlk(source, 0);
    for (const ZVB_CORE::DataInterfacePtr& entry :
         m_context->getCGModel()->getBlockToCGModelIndexMap().find(dataStore).builderDataStores)
      m_parameterCopyMap[entry].push_back(destination);
    return;
  }
  if (const auto state = m_dataInterfaceByVar.find(var); var && state != m_dataInterfaceByVar.end())
    m_parameterCopyMap[state->second].push_back(destination);
}

/// Outputs that share reusable storage all go by the one that the storage is known by.
std::string ZVBSubsystemInterfaceBuilder::getCopySourceKey(const VQBlock* source, int port) const {
  const CG::Var* var = getModelVarForBlockOutput(source, port);
  if (!m_context->getReusableIOSMapRef().isReplacer(var)) {
    const vqPort* knownOutput = getInterfaceMaps().findRCSCVarOutput(var);
    return knownOutput ? ZVBCG::getPortKey(knownOutput->getBlock(), knownOutput->getIndex())
                       : ZVBCG::getPortKey(source, port);
  }

  const ZVBCG::VarInfo* varInfo = ZVBCG::findVarInfo(var);
  VQ_ASSERT(nullptr != varInfo);
  const auto* name = var->getTag<ZVBCG::VQNameConfigTag>();
  // Only a custom block I/O variable with a name tag goes by the block and port in that tag. Other
  // replacers are keyed by the output that was asked for.
  if (varInfo->varType == ZVBCG::ZVB_CG_CUSTOM_BLOCKIO_VAR && name)
    return ZVBCG::getPortKey(name->block, name->portIndex);
  return ZVBCG::getPortKey(source, port);
}

// The entry of the whole source is returned whether or not a copy is needed. Null means that the
// source carries no data or has no record, and then no copy is noted either.
ZVB_CORE::DataInterface*
ZVBSubsystemInterfaceBuilder::addArgumentCopyDestination(const SubsystemBlock* subsystem, const PartialPort& port,
                                                         int argument, const ZVB_CORE::FunctionInterface& function) {
  const vqPort* input = ZVBCG::getFedInput(subsystem, port.isInport, port.port);
  const VqeActSrc& source = vqeGetActSrcs(input->getBlock(), input->getIndex()).front();
  if (ZVBCG::carriesNoData(source))
    return nullptr;

  const CG::Var* var = getModelVarForBlockOutput(source.getBlock(), source.getPort());
  const bool mustCopy = m_implementations->needsCopy(var, source.getBlock(), source.getPort());
  const VQCG::DataInterfaceRecord* record = ZVBCG::findRecordOfSource(source);
  if (!record)
    return nullptr;
  // The noted index counts from one, so argument 0 is filed as 1.
  if (mustCopy)
    addCopyDestination(source.getBlock(), source.getPort(),
                       {.subsystemQID = QIDServiceVQ::getQIDFullString(subsystem),
                        .kind = CopyDestination::Kind::FunctionArgument,
                        .index = argument + 1,
                        .functionName = function.getPrototype()->getName()});
  return record->getDataInterface();
}
