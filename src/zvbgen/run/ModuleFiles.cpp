// The source and header file of each file of system code, with the modules whose code goes into it.
#include "cgmodel/packaging/FileNameNode.h"
#include "cgmodel/packaging/FilePackagingManager.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "ir_context/ZVBContext.h"
#include "support/PlatformFeatures.h"
#include "vqcg_impl/run/PopulateCGModel.h"

namespace VQCG {

// Files marked for direct emission are skipped only while the hook is off and
// VQFEAT_DirectEmitSubsystemFiles is nonzero; in all other cases the files are created.
bool shouldCreateModuleFiles(bool directEmit) {
  if (VQHOOK_VQCGPGTInterfaceV3DirectEmit.isOn() || !directEmit)
    return true;
  return VQFEAT_DirectEmitSubsystemFiles.value() == 0;
}

std::string getSourceFileExtension(const ZVBCG::ZVBContext* context) {
  return context->isTargetLangCPP() ? ".cpp" : ".c";
}

void createModuleFiles(const VQCompBD* cbd) {
  const VQRootBD* root = cbd->getRootBD();
  VQCGFileRepository& repository = getFilePackagingManager(root).repository;
  for (const vq::Owned<FileNameNode>& file : cbd->fileNameNodes) {
    if (!shouldCreateModuleFiles(file->isDirectEmit))
      continue;
    std::vector<int> modules;
    for (const SubsystemBlock* system : file->systems) {
      // A null entry in the file's systems stands for the root system, so it takes the call
      // graph's root node instead of a subsystem's.
      const VqCallGraphNode* node = system ? gcg_SubsystemNode(system, root) : cbd->getCallGraph()->getRootNode();
      modules.push_back(node->getModuleIdx());
    }
    // This call still needs the full module list, so it must stay ahead of the header's call,
    // which gives the list away with std::move.
    repository.createModuleSourceFile(file->sourceName + getSourceFileExtension(root->getZVBContext()), modules);
    repository.createModuleHeaderFile(file->fileName + ".h", std::move(modules));
  }
}

} // namespace VQCG
