// The mangle source of each kind of model element.

#include "vqcg_impl/identifiers/IdentifierMangleSrc.h"

#include "clients/shared_code/CodeContexts.h"
#include "engine/blocks/BlockPaths.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/CanonicalPrm.h"
#include "engine/parameters/Workspace.h"
#include "engine/parameters/vqParam.h"
#include "support/Assert.h"
#include "support/Strings.h"

#include <fmt/format.h>

namespace {

using VQCG::rls::CodeContextServices;

constexpr std::size_t kMaxComposedSource = 254;

std::string composeSource(const auto&... parts) {
  return vq::truncated((fmt::to_string(parts) + ...), kMaxComposedSource);
}

std::string blockSource(const VQBlock* block) {
  return IdentifierMangleSrc()(block);
}

} // namespace

IdentifierMangleSrc::IdentifierMangleSrc(const VQRootBD* bd) : fMangleSrc(getVqBlockDiagramMangleSrc(bd)) {}
IdentifierMangleSrc::IdentifierMangleSrc(const VqVariable* variable) : fMangleSrc(getVqVariableMangleSrc(variable)) {}
IdentifierMangleSrc::IdentifierMangleSrc(const vqParam* param) : fMangleSrc(getVqParamMangleSrc(param)) {}
IdentifierMangleSrc::IdentifierMangleSrc(const CanPrmArgDef* argDef)
    : fMangleSrc(getVqCanonicalParamMangleSrc(argDef->block, argDef->name)) {}

std::string IdentifierMangleSrc::operator()(const VQBlock* block, bool pathForm, bool forceHashed) {
  VQ_ASSERT(fMangleSrc.empty());
  const bool goesByLibrary = reusableInfoComputed(block) && blockLivesInRLS(block) && !blockIsSynthesized(block);
  return fMangleSrc =
             goesByLibrary ? getLinkedLibraryBlockQID(block) : getVqBlockMangleSrc(block, pathForm, forceHashed);
}

bool IdentifierMangleSrc::blockLivesInRLS(const VQBlock* block) const {
  VQ_ASSERT(reusableInfoComputed(block));
  return CodeContextServices::getBlockIsFromRLS(block);
}

std::string IdentifierMangleSrc::getLinkedLibraryBlockQID(const VQBlock* block) const {
  const SubsystemBlock* subsystem = CodeContextServices::getEnclosingRLS(block);
  return getVqSharedFcnMangleSrc(subsystem) + block->getFullPath().substr(subsystem->getFullPath().size());
}

std::string IdentifierMangleSrc::getVqBlockMangleSrc(const VQBlock* block, bool pathForm, bool forceHashed) const {
  if (!block->getGrBlockDiagram()->GetMangleSrcUseModelName())
    return getVqBlockQID(block, forceHashed);
  return getFormattedBlockPath(block, kPathWithoutHiddenLevels | (pathForm ? kPathAsDrawn : kPathWithoutModel));
}

bool IdentifierMangleSrc::reusableInfoComputed(const VQBlock* block) const {
  return block->getCompBd()->getCompileStage() >= CompileStage::CodeReuse;
}

bool IdentifierMangleSrc::blockIsSynthesized(const VQBlock* block) const {
  return block->getGrSynthesizedBlock();
}

const std::string& getVqBlockDiagramMangleSrc(const VQRootBD* bd) {
  return bd->getName();
}

std::string getVqBlockQID(const VQBlock* block, bool forceHashed) {
  const VQRootBD* bd = block->getGrBlockDiagram();
  return QIDServiceVQ::getStableID(block, forceHashed || (bd->isModelReferenceTarget() && bd->getZVBObfuscateCode()));
}

std::string getVqSharedFcnMangleSrc(const VQBlock* block) {
  VQ_ASSERT(block->getBlockType() == VQ_SUBSYSTEM_BLOCK && block->asSubsystem()->IsReusableLibrarySS());
  return getBlockCopiedFrom(CodeContextServices::getReusableLibrarySubsystemWithLink(block->asSubsystem()));
}

std::string getLMMangleSrc(std::string_view chart, std::string_view symbol) {
  return std::string(chart).append(symbol);
}

std::string getVqVariableMangleSrc(const VqVariable* variable) {
  const std::vector<const VQBlock*>& users = variable->getVariableUsers();
  return composeSource(users.empty() ? getVqBlockDiagramMangleSrc(variable->getRootBD()) : blockSource(users.front()),
                       variable->getName());
}

std::string getVqParamMangleSrc(const vqParam* param) {
  const bool belongsToModel = gsp_paramType(param) == WS_PARAM && !gsp_isTunableCollapsedWSPrm(param);
  return composeSource(belongsToModel ? getVqBlockDiagramMangleSrc(gsp_vqBdOwner(param))
                                      : blockSource(gsp_vqBlockOwner(param)),
                       gsp_name(param));
}

std::string getVqSignalMangleSrc(std::string_view prefix, const VQBlock* block, int port) {
  return composeSource(prefix, blockSource(block), port);
}

std::string getVqDWorkMangleSrc(std::string_view prefix, int index, const VQBlock* block) {
  return composeSource(prefix, blockSource(block), index);
}

std::string getVQCanonicalIOMangleSrc(const VQBlock* block, int index) {
  return composeSource(blockSource(block), index);
}

std::string getVqCanonicalParamMangleSrc(const VQBlock* block, std::string_view name) {
  return composeSource(blockSource(block), name);
}

int GetSystemID(const VQBlock* block) {
  const SubsystemBlock* owner = block->getDrawnParent();
  return owner ? owner->getZVBid() : 0;
}
