// The reduced form of the records of the model's root inputs and outputs, for the reduced record file.

#include "cgmodel/CGModel.h"
#include "cgmodel/ExternalInput.h"
#include "cgmodel/coder_groups/CoderDI.h"
#include "cgmodel/packaging/FilePackagingManager.h"
#include "clients/mappings/VqCoderMappingClient.h"
#include "clients/services/MessageServices.h"
#include "common/Features.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/data/DataPlacement.h"
#include "engine/blocks/families/RootInportFcGenBlock.h"
#include "engine/blocks/vqGraph.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/connectivity/Execution.h"
#include "engine/connectivity/VarDims.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/functions/zvbArchSpec.h"
#include "engine/layout/SharedCompLinkBDData.h"
#include "engine/layout/StructPadder.h"
#include "engine/rates/CompileService.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/ModelReferenceTarget.h"
#include "engine/types/DataTypeTable.h"
#include "engine/types/SignalHierarchy.h"
#include "ir/Tags.h"
#include "ir/Type.h"
#include "ir/Var.h"
#include "ir_context/DynamicMatrixUtility.h"
#include "ir_context/ReusableIOSMap.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/types/ZVBTypeContext.h"
#include "ir_context/variables/CoderDITag.h"
#include "ir_context/variables/VarInfo.h"
#include "ir_context/variables/VarTags.h"
#include "numeric/DataObject.h"
#include "records/NumberText.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/Sizes.h"
#include "support/Strings.h"
#include "symbolic/VCService.h"
#include "vqcg_impl/prototypes/zvbFcnProtoCtrl.h"
#include "vqcg_impl/records/CanonicalArguments.h"
#include "vqcg_impl/records/CommonFields.h"
#include "vqcg_impl/records/ExternalIO.h"
#include "vqcg_impl/writer/BdWriteInfo.h"
#include "zvbgen/records/ExternalIOShared.h"

#include <fmt/format.h>

using zvbgen::records::externalio::writerOf;

void WriteMinimalExternalIO(ZVBInfo* zvbInfo) {
  VQ_ASSERT_MSG(zvbInfo != nullptr, "zvbInfo != nullptr");
  const VQCG::CGModel* cgModel = zvbInfo->bd->getCGModel();
  VQ_ASSERT_MSG(cgModel != nullptr, "cgModel != nullptr");
  VQ_ASSERT_MSG(zvbInfo->cbd != nullptr, "zvbInfo->cbd != nullptr");
  vqs::writer::blockDiagram* writer = writerOf(zvbInfo);

  const auto writeSide = [&](std::string_view kind, int count) {
    if (count < 1)
      return;
    writer->wrElement(fmt::format("External{}s", kind), [&] {
      writer->wrElement(fmt::format("External{}Defaults", kind),
                        [&] { writer->wrUnquotedParam("RecordType", fmt::format("External{}", kind)); });
      writer->wrIntegerParam(fmt::format("NumExternal{}s", kind), count);
      for (int i = 0; i < count; ++i)
        writer->wrElement(fmt::format("External{}", kind),
                          [&] { writer->wrIntegerParam(fmt::format("External{}Idx", kind), i); });
    });
  };
  writeSide("Input", vq::count(cgModel->getExternalInputs()));
  writeSide("Output", zvbInfo->cbd->getNumExternalOutports());
}
