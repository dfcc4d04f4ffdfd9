#include "vqcg_impl/zvbcg/FilePackagingTypesHandlerImpl.h"

#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/ChildCoderGroups.h"
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "cgmodel/coder_groups/CoderGroupManager.h"
#include "cgmodel/packaging/FilePackagingManager.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/families/ModelRefBlock.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/modules/Module.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "vqcg_impl/var_groups/ChildGroups.h"

namespace VQCG {

void FilePackagingTypesHandlerImpl::handleModelrefTypes(const VQCompBD* cbd) {
  handleModelrefInterfaceTypes(cbd);
  handleChildDataGroups(cbd);
}

void FilePackagingTypesHandlerImpl::handleModelrefInterfaceTypes(const VQCompBD* cbd) const {
  for (const VQBlock* block : mdlref::getModelBlocks(cbd)) {
    const ReferencedModel& model = block->getReferencedModel();
    const std::string modelHeader = mdlref::GetModelRefName(block) + ".h";
    declare(mdlref::GetModelRefName(block), modelHeader);
    declare(model.dworkTypeName, modelHeader);
    if (model.isCppClass)
      declareClassOfModelBlock(block, modelHeader);
    if (getContext()->getSelfVarGroup())
      declare(model.rtmTypeName, model.rtmTypeHeaderFile.empty() ? modelHeader : model.rtmTypeHeaderFile);
  }
}

void FilePackagingTypesHandlerImpl::declareClassOfModelBlock(const VQBlock* block,
                                                             const std::string& modelHeader) const {
  const std::string& className = block->getReferencedModel().constructorName;
  declare(className, modelHeader);

  // An instance that is made with `new` is held by a pointer type of the module that owns it.
  const VQRootBD* root = block->getGrBlockDiagram();
  if (getContext()->classSelf() && root->getUseOperatorNewForModelRefRegistration()) {
    const int systemIdx = gcg_BlockParentNode(block)->getParentModuleRootNode()->getSystemIdx();
    declare(className + "_ptr",
            getFilePackagingManager(root).fileNames.getSystemFullFileNameFromTable(systemIdx, "SystemHeaderFile"));
  }
}

void FilePackagingTypesHandlerImpl::handleChildDataGroups(const VQCompBD* cbd) const {
  const CGModel* model = getContext()->getCGModel();
  const ZVBCG::ZVBCGModule* module = getContext()->getBaseSystemModule();
  for (int index = 0; index < vq::count(model->getCoderGroupManager()->getCoderDataGroups()); ++index) {
    const ZVBCG::ZVBCGVarGroup* varGroup = module->getDataGroupVarGroup(index, /*instance=*/0);
    if (!varGroup)
      continue;
    const std::string& groupName = varGroup->getCoderDataGroup()->getName();
    for (const ChildCoderGroupVarInfo& child : model->getChildCoderGroupManager()->getVarInfoForGroup(groupName))
      if (ZVBCG::ShouldCreateChildGroupVarGroup(cbd, groupName, mdlref::GetModelRefName(child.getModelBlock())))
        declare(child.getTypeName(), child.getHeaderFileName());
  }
}

void FilePackagingTypesHandlerImpl::declare(const std::string& symbol, const std::string& header) const {
  if (!symbol.empty())
    getFileNodeManager().updateGlobalSymbolTable(symbol, header);
}

} // namespace VQCG
