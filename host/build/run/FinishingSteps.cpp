// The file names of a build, and the steps that finish its descriptor, types and file packaging.
#include "build/Steps.h"
#include "build/records/RecordRun.h"
#include "cgmodel/packaging/FileNameNode.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/functions/zvbArchSpec.h"
#include "engine/systems/bdCompInfo.h"
#include "support/Diagnostics.h"
#include "vqcg_impl/files/CompZVBFileNames.h"
#include "vqcg_impl/run/DoZVBGenHelper.h"
#include "vqcg_impl/run/PopulateCGModel.h"
#include "vqcg_impl/services/CodeGenServices.h"

#include <algorithm>

namespace host {

/// The files of system code get their entries in the file repository once their names are known, except those that
/// the engine writes itself: the files of the systems that say so.
void nameFiles(Build& build) {
  const VQCompBD* cbd = build.compiled();
  vq::throwIfError(CompZVBFileNames(build.compiled()));
  for (const vq::Owned<FileNameNode>& file : cbd->fileNameNodes)
    file->isDirectEmit = std::ranges::any_of(file->systems, [cbd](const SubsystemBlock* system) {
      return (system ? system->GetSubsystemCompInfo() : cbd->getRootCompInfo())->emitsFilesDirectly();
    });
  VQCG::createModuleFiles(cbd);
}

void runFinishingSteps(Build& build) {
  using enum VQCG::UIUpdate::LogPoint;
  VQCG::UIUpdate& status = build.get<VQCG::UIUpdateImpl>();
  status.update(VQCG::UIUpdate::CodeGeneration::OptimizeAndEmit, Start);
  const VQCG::DoZVBGenHelper steps(&build.get<RecordRun>().info);
  const bool isClassCode = zvbArchSpec::UsesCPPClassForZVB(build.model());

  // A group that would become both kinds of structure cannot be emitted, so nothing else is finished for it.
  vq::throwIfError(steps.checkRootVarGroupsLeadToSingleAndMultiInstanceStructs());
  if (isClassCode)
    steps.createModelClassType();
  steps.finalizeCodeDescriptor();
  steps.serializeSharedTypes();
  steps.emitMessageTypes();
  steps.emitDataTypes();
  if (isClassCode)
    steps.emitModelClassDefinition();
  steps.emitSystemHierarchyComments();
  steps.finalizeFilePackaging();
  status.update(VQCG::UIUpdate::CodeGeneration::OptimizeAndEmit, End);
  status.clearBuffer();
}

} // namespace host
