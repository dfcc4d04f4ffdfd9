// The reduced record file, which the system target file reads before code generation, and the run of that file.
#include "build/Steps.h"
#include "build/records/RecordRun.h"
#include "cgmodel/CGModel.h"
#include "cgmodel/persistent/Elements.h"
#include "clients/templates/PGTServer.h"
#include "engine/diagram/VQRootBD.h"
#include "support/Diagnostics.h"
#include "support/OutputFiles.h"
#include "vqcg_impl/pgt/PGTContext.h"

namespace host {

void writeReducedRecordFile(Build& build) {
  ZVBInfo& info = build.get<RecordRun>().info;
  VQCG::PGTContext& context = build.make<VQCG::PGTContext>(&info);
  const VQCG::PGTBlockFcns blockFcns;
  vq::throwIfError(context.generateZVBFileAsString(&blockFcns));
  const CGModelMF0::PGTContext& stored = *build.model()->getCGModel()->getPGTContext();
  vq::outputFiles().write(build.model()->getName() + ".reduced.zvb", stored.getReducedZVBFile());
  vq::throwIfError(context.executeSystemTarget());
}

} // namespace host
