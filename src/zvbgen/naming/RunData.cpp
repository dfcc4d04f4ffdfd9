// Sets up a record-file run by naming everything in it, always in the same order, and tears it down.

#include "vqcg_impl/writer/RunData.h"

#include "cgmodel/packaging/FilePackagingManager.h"
#include "clients/mappings/VqAutosarClient.h"
#include "clients/mappings/VqDeploymentDiagramClient.h"
#include "clients/services/ServicePorts.h"
#include "engine/blocks/data/DataPlacement.h"
#include "engine/blocks/families/RootInportFcGenBlock.h"
#include "engine/functions/FunctionCatalog.h"
#include "engine/rates/CompileService.h"
#include "engine/systems/CanonicalIO.h"
#include "identifiers/NameSpace.h"
#include "support/Assert.h"
#include "vqcg_impl/identifiers/GlobalVariableNames.h"
#include "vqcg_impl/identifiers/IdentifierScopes.h"
#include "vqcg_impl/parameters/ParameterTable.h"
#include "vqcg_impl/zvbcg/ZVBCGIndex.h"
#include "vqcg_impl/zvbcg/ZVBCGTest.h"
#include "zvbgen/identifiers/VQCGModelParamIdentifiers.h"
#include "zvbgen/naming/NamingSteps.h"

#include <fmt/format.h>

#include <queue>

namespace {

constexpr NamingPass kNamingPasses[] = {NamingPass::UserNamed, NamingPass::Others};

/// The room that a function's name leaves for "TID" and a task number.
int rateReserve(const VQCompBD* cbd) {
  const vqengcls::sto::CompileService& rates = cbd->stoService();
  if (rates.isSingleTaskingSolver() || !cbd->getRootBD()->reservesRateSuffix())
    return 0;
  return vq::count(fmt::format("TID{}", rates.rootTsTable().getNumRuntimeExportedRates()));
}

void publishCallableFunctionNames(const VQCompBD* cbd) {
  for (const bdCompInfo* system : vqCGSysList(cbd)) {
    const SubsystemBlock* block = system->getSubsystemBlock();
    const std::string& name = system->getZvbCompInfo()->functionName;
    if (!BlockIsVequorFunction(block) || name.empty())
      continue;
    if (auto* function =
            vq::fcncall::getFunctionCatalog(cbd).getCompFcnFromDefiningBlock(block->GetVequorFunctionName(), block))
      function->codeName = name;
    VQCG::getFilePackagingManager(cbd->getRootBD()).vequorFunctions.insert(name);
  }
}

void resetBlockIdentifiers(ZVBInfo* info) {
  info->numNamedBlocks = 0;
  for (const bdCompInfo* system : vqCGSysList(info->cbd)) {
    for (VQBlock* block : system->getBlocks())
      block->setCompZVBIdentifier({});
    if (FirstInstanceAndNotIgnored(system->getChildCallGraph()))
      info->numNamedBlocks += system->getNumSortedBlocks();
  }
}

/// Names the data of the call graph, scope by scope and breadth first.
class IdentifierWalk {
public:
  explicit IdentifierWalk(const VQRootBD* bd) : bd_(bd) {}

  void run(const VqCallGraphNode* root) {
    for (scopes_.push(root); !scopes_.empty(); scopes_.pop())
      nameScope(scopes_.front());
  }

private:
  void nameScope(const VqCallGraphNode* cg) {
    VQ_ASSERT(FirstInstanceAndNotIgnored(cg));
    nameStructuredBuffers(cg, NamingPass::UserNamed);
    memberBlocks_.clear();
    {
      const IdentifierScope scope(bd_, ZVBCG_ENV_CODE);
      registerSystemBlockIds(cg);
    }
    {
      const IdentifierScope scope(bd_, ZVBCG_ENV_CODE);
      for (const VQBlock* block : memberBlocks_) {
        VQ_ASSERT_MSG(!gcb_ZVBIdentifier(block).empty(), "zvbdata != nullptr && zvbdata->blkNameIdRec != nullptr");
        addToScope(bd_, ZVBCG_ENV_CODE, gcb_ZVBIdentifier(block));
      }
      nameStructuredBuffers(cg, NamingPass::Others);
      nameDWorks(cg);
    }
    if (isScopeNode(cg))
      registerParamIdentifiers(cg);
  }

  void nameStructuredBuffers(const VqCallGraphNode* cg, NamingPass pass) const {
    for (const BufferSection section : {BufferSection::Global, BufferSection::Constant, BufferSection::External}) {
      const IdentifierScope scope(bd_, ZVBCG_ENV_CODE);
      registerBlockIOIdentifiers(cg, section, pass);
    }
  }

  static void nameDWorks(const VqCallGraphNode* cg) {
    for (const NamingPass pass : kNamingPasses)
      registerDWorkIdentifiers(cg, pass);
  }

  static void nameBlock(VQBlock* block) {
    registerBlkId(block, ZVBCGTest::bKeepZVBBlockRecord(block) ? ZVBCG_ENV_CODE : ZVBCG_ENV_MEMBERS);
  }

  /// Below a further instance, only the systems that are called from elsewhere need names of their own.
  static void registerReusedInstanceBlockIds(const VqCallGraphNode* cg, const VqCallGraphNode* via) {
    if (!cg->getCallers().empty() && cg->getCallers().front() != via)
      nameBlock(cg->getSubsystemBlock());
    for (const VqCallGraphNode* child : cg->getChildren())
      registerReusedInstanceBlockIds(child, cg);
  }

  void nameBlocks(const VqCallGraphNode* cg) {
    const IdentifierScope scope(bd_, ZVBCG_ENV_MEMBERS);
    for (const VqCallGraphNode* child : cg->getChildren()) {
      nameBlock(child->getSubsystemBlock());
      if (isScopeNode(child))
        memberBlocks_.push_back(child->getSubsystemBlock());
      if (child->isFurtherInstance())
        for (const VqCallGraphNode* inner : child->getChildren())
          registerReusedInstanceBlockIds(inner, child);
    }
    for (VQBlock* block : cg->getCompInfo()->getBlocks())
      if (!block->asSubsystem())
        nameBlock(block);
  }

  void registerSystemBlockIds(const VqCallGraphNode* cg) {
    nameBlocks(cg);
    if (cg->getSubsystemBlock()) {
      const IdentifierScope scope(bd_, ZVBCG_ENV_MEMBERS);
      for (VQBlock* outport : cg->getCompInfo()->getGraph()->outportBlocks())
        registerBlkId(outport, ZVBCG_ENV_MEMBERS);
    }

    for (const VqCallGraphNode* child : cg->getChildren()) {
      if (!FirstInstanceAndNotIgnored(child))
        continue;
      if (isScopeNode(child))
        scopes_.push(child);
      else
        registerSystemBlockIds(child);
    }

    if (cg->getLocalScopeOwner() == cg)
      for (const NamingPass pass : kNamingPasses)
        registerBlockIOIdentifiers(cg, BufferSection::Local, pass);
    if (!argumentsAreNamedWithData(cg))
      registerCanonicalArgIds(cg, /*isIsolated=*/false);
    if (!isScopeNode(cg))
      nameDWorks(cg);
  }

  const VQRootBD* bd_;
  std::queue<const VqCallGraphNode*> scopes_;
  /// The subsystems whose structures are members of the current scope's.
  std::vector<const VQBlock*> memberBlocks_;
};

void nameRootPorts(ZVBInfo* info) {
  for (const NamingPass pass : kNamingPasses)
    registerRootInportIdentifiers(info, pass);
  for (const VQBlock* inport : info->cbd->getCompRoot()->inportBlocks())
    if (const RootInportFcGenBlock* generator =
            IsRootInportFcnCall(inport) ? RootInportFcGenBlock::findFor(inport) : nullptr)
      generator->getCompBlock()->registerTaskNames(info);
  if (!info->bd->isModelReferenceTarget())
    reserveRootOutportIdentifiers(info);
}

void nameEntryPointsOfClients(const ZVBInfo* info) {
  if (info->cbd->UsesAutosar() || info->cbd->UsesAdaptiveAutosar())
    VqAutosarModelMappingCodeGen::getInstance()->registerNames(info->bd);
  vq::VqServiceMgr::get().SetServiceTaskFcnNames(info->cbd);
  VqDeploymentDiagramClient::getInstance()->registerFunctionNames(info->bd, info->maxIdLen);
}

void nameConstantParameters(ZVBInfo* info) {
  for (const AggTableSection section : {AGG_TBL_SEC_CONST_WITH_INIT, AGG_TBL_SEC_CONST})
    if (const std::span elements = GetRunTimeParamTblSectionInfo(info->cbd, section).elements; !elements.empty())
      VQCGModelParamIdentifiers(elements, info, info->cbd->generatingSharedConstants()).mangleSharedConstParams();
}

void freeSystemIdentifierArrays(bdCompInfo* system) {
  if (compCanonicalIO* io = system->getCanonicalIO()) {
    for (compCanonicalIO::Input& input : io->inputs)
      input.identifier.clear();
    for (compCanonicalIO::Output& output : io->outputs)
      output.identifier.clear();
  }
  system->setDworkIdRec({});
}

} // namespace

vqsvDiagnosticImpl* vqeCreateZVBData(ZVBInfo* info) {
  const VQCompBD* cbd = info->cbd;
  info->maxIdLen = info->bd->getMaxZVBIdLen();
  info->globalVariableNames = getGlobalVariableNames(info->bd);
  info->globalVariableNames->mangle();
  if (info->bd->getZVBExternMdlXlate() != ExternMdlXlate::DesignVerification)
    if (vqsvDiagnosticImpl* diagnostic = setUpLoggingAndToFileSeeds(cbd))
      return diagnostic;

  const int reserve = rateReserve(cbd);
  info->maxIdLen -= reserve;
  registerSystemFcnNames(info);
  info->maxIdLen += reserve;
  publishCallableFunctionNames(cbd);

  const VqCallGraphNode* root = cbd->getCallGraph()->getRootNode();
  reserveLocalNames(info);
  resetBlockIdentifiers(info);
  registerProtectedParamIdentifiers(info);
  registerCallGraphDataIds(root);
  IdentifierWalk(info->bd).run(root);
  nameRootPorts(info);
  nameEntryPointsOfClients(info);
  nameConstantParameters(info);
  return nullptr;
}

void vqeDestroyZVBData(ZVBInfo* info) {
  if (std::exchange(info->globalVariableNames, nullptr))
    ZVBCG::getNameSpace(info->bd).setGlobalVariableNames(nullptr);
  for (VQBlock* block : info->cbd->allBlocks())
    block->setCompZVBIdentifier({});
  for (bdCompInfo* system : vqCGSysList(info->cbd))
    if (system->getSubsystemBlock())
      freeSystemIdentifierArrays(system);
}

vqsvDiagnosticImpl* vqeCreateZVBBhmHash(ZVBInfo* info) {
  VQ_ASSERT_MSG(!info->bhmIndexHash, "zvbInfo->bhmIndexHash == nullptr");
  VQ_ASSERT_MSG(!info->bhmRegionHash, "zvbInfo->bhmRegionHash == nullptr");
  std::size_t numBlocks = 0;
  for (const bdCompInfo* system : vqCGSysList(info->cbd))
    if (!SysRemovedByEngin(system->getSubsystemBlock()))
      numBlocks += system->getBlocks().size();
  info->bhmIndexHash.emplace().reserve(numBlocks);
  info->bhmRegionHash.emplace();
  return nullptr;
}

void vqeDestroyZVBBhmHash(ZVBInfo* info) {
  info->bhmIndexHash.reset();
  info->bhmRegionHash.reset();
}

const std::string& gcb_ZVBIdentifier(const VQBlock* block) {
  return block->getCompZVBIdentifier();
}

std::optional<std::string> gcb_ZVBIdentifierAccel(const VQBlock* block) {
  if (!block->getGrBlockDiagram()->getZVBInfo()->useAcceleratorIds)
    return std::nullopt;
  const ZVBCGIndex::ZVBCG_BlockIndex index = ZVBCGIndex::GetZVBBlockIndex(block);
  return fmt::format("B_{}_{}", index.systemIdx, index.blockIdx);
}

int CStateRecIdx(const VQBlock* block) {
  return block->getCompContStateIdx();
}
