#include "vqcg_impl/blocks/RootInportFcGenCompBlockImpl.h"

#include "clients/mappings/VqAutosarClient.h"
#include "clients/mappings/VqCoderMappingClient.h"
#include "engine/blocks/BlockPaths.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "identifiers/IdentifierRegistry.h"
#include "identifiers/ModelInfo.h"
#include "ir_context/ZVBContext.h"
#include "records/ZVBInfo.h"
#include "support/Assert.h"
#include "support/Strings.h"
#include "support/messages/Messages.h"
#include "symbolic/VariantCodegenMgr.h"
#include "vqcg_impl/blocks/ModelMappingCodeGen.h"
#include "vqcg_impl/identifiers/IdentifierMangleSrc.h"
#include "vqcg_impl/zvbcg/RootInportFcGenZVBCG.h"
#include "vqcg_impl/zvbcg/ZVBCGIndex.h"
#include "vqcg_impl/zvbcg/ZVBCGPartitionUtils.h"

namespace {

/// A minus sign cannot stand in an identifier: -3 is "3n".
std::string indexInIdentifier(int index) {
  return std::to_string(std::abs(index)) + (index < 0 ? "n" : "");
}

/// The name that the C or the C++ mapping gives to the function that an Inport calls; empty for none.
std::string mappedFunctionName(const VQRootBD* diagram, const VQBlock* inport) {
  const VqFunctionMappingClient* client =
      diagram->getIsKVTTarget() ? VqCoderMappingClient::getValidCMappingClient() : nullptr;
  if (!client)
    client = VqCppMappingClient::getInstance();
  if (!client || !client->isActive())
    return {};
  return client->getFunctionNamingRule(CodeSpecifications::FunctionMappingType::Exported,
                                       QIDServiceVQ::getCompactQID(inport));
}

std::string registerTaskNameId(const ZVBInfo* info, const VQBlock* block, const std::string& name,
                               const std::string& suffix, const std::string& mappedName, bool isFixed) {
  const VQRootBD* diagram = block->getGrBlockDiagram();
  SFSConfig request;
  request.isFixed = isFixed;
  request.name = isFixed ? name + suffix : name;
  if (isFixed) {
    request.kind = SFS_MODEL_LEVEL;
  } else if (mappedName.empty()) {
    request.kind = SFS_SYSTEM_METHOD;
    request.method = suffix;
  } else {
    request.kind = SFS_CUSTOM_RULE;
    request.rule = mappedName;
  }
  request.mangleSource = IdentifierMangleSrc()(block, false, true) + suffix;
  request.maxLength = info->maxIdLen;
  request.systemToken = mapSysHId(GetSystemID(block));
  request.scopeKind = SFSScopeKind::Global;
  request.mdlInfo = createMdlInfo(diagram, createRegMdlInfo(MDLINFO_TASK_FCN, block->getFullPath()));
  return registerId(diagram->getCompBd(), request);
}

} // namespace

void RootInportFcGenCompBlockImpl::createCompBlock(RootInportFcGenBlock* block) {
  block->setCompBlock(std::make_unique<RootInportFcGenCompBlockImpl>(block));
}

std::string RootInportFcGenCompBlockImpl::getEntryPointBaseName(const VQRootBD* diagram) const {
  const VQCompBD* cbd = diagram->getCompBd();
  const VQBlock* inport = mRootInportFcGenBlock->getInportBlock();
  std::string baseName = inport->getName();
  if (cbd->UsesAutosar()) {
    baseName = getActiveModelMappingCodeGen(diagram)->getRunnableSymbolFromMapping(inport);
  } else if (RootInportFcGenBlock::isTopLevelExportFcnDiagram(diagram)) {
    VQ_ASSERT(inport->getGrNumOutputPorts() == 1);
    if (const std::string& signalName = inport->getOutputPort(0)->getLabel(); !signalName.empty())
      baseName = signalName;
  } else if (const VQBlock* specification = inport->getAsyncTaskSpecification()) {
    baseName = specification->getName();
  }

  if (cbd->vmSimulationCompile()) {
    std::ranges::replace_if(
        baseName, [](char c) { return !vq::isIdentifierChar(c); }, '_');
    baseName += "_" + indexInIdentifier(gcg_BlockParentNode(mRootInportFcGenBlock)->getSystemIdx()) + "_" +
                indexInIdentifier(ZVBCGIndex::GetZVBBlockIndex(mRootInportFcGenBlock).blockIdx) + "_inp_fcncall";
  }
  VQ_ASSERT(!baseName.empty());
  return baseName;
}

void RootInportFcGenCompBlockImpl::registerTaskNames(ZVBInfo* info) {
  RootInportFcGenBlock* block = mRootInportFcGenBlock;
  const VQRootBD* diagram = block->getGrBlockDiagram();
  const VQCompBD* cbd = diagram->getCompBd();
  const VQBlock* inport = block->getInportBlock();
  const std::string baseName = getEntryPointBaseName(diagram);
  // Code outside the model calls these functions by the names that the model shows.
  const bool isCalledByName =
      cbd->UsesAutosar() || RootInportFcGenBlock::isTopLevelExportFcnDiagram(diagram) || cbd->vmSimulationCompile();

  for (const auto& [kind, methodSuffix] : block->getMethods()) {
    const bool isOutput = kind == VQCG::OUTPUT_FCN;
    const std::string mappedName = isOutput ? mappedFunctionName(diagram, inport) : "";
    const bool isFixed = isCalledByName && mappedName.empty();
    const std::string id = isCalledByName
                               ? registerTaskNameId(info, block, baseName + methodSuffix, "", mappedName, isFixed)
                               : registerTaskNameId(info, block, baseName, methodSuffix, mappedName, isFixed);
    if (isFixed && id != baseName + methodSuffix) {
      inport->CreateDiagnosticAndThrow(
          Vequor::modelReference::topLevelFunctionCallInvalidName(inport->getFullPath(), baseName));
    }
    VQ_ASSERT(!id.empty());
    VQ_ASSERT(cbd == nullptr || !cbd->vmSimulationCompile() || baseName + methodSuffix == id);
    block->taskNames[kind] = id;
    if (isOutput)
      nameTasks(id);
  }
}

void RootInportFcGenCompBlockImpl::nameTasks(const std::string& id) const {
  VariantCodegenMgr* variants = getVariantCodegenMgr(mRootInportFcGenBlock->getCompBd());
  const auto nameTaskOf = [&](const Rate* rate) {
    rate->task()->setFunctionName(vq::toUtf16(id));
    if (variants && variants->isActive()) {
      variants->setPropagatedCGVCEInfoForTask(rate->task()->name() + rate->clockIdentifier(),
                                              mRootInportFcGenBlock->getInportBlock());
    }
  };

  const Rate* rate = mRootInportFcGenBlock->getBlockRate();
  if (rate->isBoundToExplicitTask()) {
    VQ_ASSERT_MSG(!rate->isUnion(), "!mRootInportFcGenBlock->getCompBlockRate()->isUnion()");
    nameTaskOf(rate);
  } else if (rate->isComposite()) {
    for (const Rate* element : rate->elements()) {
      if (element->kind() == RateKind::Async && element->isBoundToATask())
        nameTaskOf(element);
    }
  }
}

void RootInportFcGenCompBlockImpl::ZVBCG(const ZVBCG::ZVBContext* context) const {
  const VQRootBD* diagram = mRootInportFcGenBlock->getGrBlockDiagram();
  ZVBCG::ZVBBlock* block = context->getZVBBlockForVQBlock(mRootInportFcGenBlock);
  if (ZVBCG::ZVBCGPartitionUtils(diagram->getCompBd()).isPartitionDiagram() && diagram->getCompBd()->configForPureZVB())
    RootMDSInportFcGenZVBCG(block).constructCode();
  else if (!mRootInportFcGenBlock->isAsynchronous())
    RootPeriodicInportFcGenZVBCG(block).constructCode();
  else if (diagram->isModelReferenceTarget())
    RootAsyncInportFcGenZVBCG(block).constructCode();
  else
    RootTopModelAsyncInportFcGenZVBCG(block).constructCode();
}
