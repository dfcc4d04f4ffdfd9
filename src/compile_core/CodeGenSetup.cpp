// The last handlers of a compile, which make the objects that code generation works with.
#include "VQCG/modules/CreateModules.h"
#include "cgmodel/CGModel.h"
#include "common/CompileStatsScope.h"
#include "common/Features.h"
#include "descriptor/DescriptorQueries.h"
#include "descriptor/RuntimeEnvironment.h"
#include "engine/diagram/VQRootBD.h"
#include "events/Handlers.h"
#include "foreach/VQCGImplicitIterSSMgr.h"
#include "identifiers/NameSpace.h"
#include "identifiers/UserIdentifiers.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/types/ZVBTypeContext.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "vqcg_impl/codedescriptor/ZVBComponentInterfaceBuilder.h"
#include "vqcg_impl/foreach/VQCGImplicitIterSSUtil.h"
#include "vqcg_impl/identifiers/GlobalVariableNames.h"
#include "vqcg_impl/parameters/ParameterTable.h"
#include "vqcg_impl/zvbcg/DimSizeDWorks.h"
#include "zvbgen/naming/NamingSteps.h"

namespace {

void createGlobalVariableNames(VQCompBD* cbd, ZVBCG::ZVBCGNameSpaceC& nameSpace) {
  auto owned = std::make_unique<GlobalVariableNames>(cbd);
  GlobalVariableNames& names = *owned;
  nameSpace.setGlobalVariableNames(std::move(owned));
  try {
    names.mangleConstValue();
  } catch (...) {
    nameSpace.setGlobalVariableNames(nullptr);
    throw;
  }
}

VQCG::RuntimeEnvironmentManagerImpl* runtimeEnvironmentOf(const ZVBCG::ZVBContext& context) {
  VQ_ASSERT_MSG(context.getRuntimeEnvironmentManager(), "the IR context has no run-time environment manager");
  return context.getRuntimeEnvironmentManager();
}

void createRuntimeServices(const VQCompBD* cbd, const ZVBCG::ZVBContext& context) {
  if (rte::util::useDataSharingServiceInCodegen(cbd, rte::ServiceUse::Interface)) {
    VQCG::RuntimeEnvironmentManagerImpl* manager = runtimeEnvironmentOf(context);
    manager->setDataTransferServiceMgr(std::make_unique<VQCG::DataTransferServiceImpl>(manager));
  }
  if (rte::util::useTimingServiceInCodegen(cbd, rte::ServiceUse::Interface)) {
    VQCG::RuntimeEnvironmentManagerImpl* manager = runtimeEnvironmentOf(context);
    manager->setTimingServiceMgr(std::make_unique<VQCG::TimingServiceImpl>(manager));
  }
}

/// The parameter table of an early description, which lasts for it alone unless code generation has one already.
class EarlyParameterTable {
public:
  EarlyParameterTable(VQCompBD* cbd, VQCG::CGModel* model)
      : cbd_(cbd), model_(cbd->getParamRefTable() == nullptr ? model : nullptr), table_(cbd) {
    vq::throwIfError(table_.getDiagnostic());
  }
  EarlyParameterTable(const EarlyParameterTable&) = delete;
  EarlyParameterTable& operator=(const EarlyParameterTable&) = delete;
  /// The descriptions stay with the component, but their links from the elements of a table that goes would outlive
  /// the elements.
  ~EarlyParameterTable() {
    if (const vqAggParamTable* table = cbd_->getParamRefTable(); model_ && table)
      model_->unlinkParameterDataInterfaces(*table);
  }

private:
  VQCompBD* cbd_;
  /// Null when the table stays.
  VQCG::CGModel* model_;
  VqAggParamTableScopedPtr table_;
};

/// The parameters are described before naming them has recorded the virtual subsystems of first instances, through
/// which the parameters of further instances find their owners; so they are recorded here, in the table that lasts
/// for this description.
void describeParametersEarly(VQCompBD* cbd, VQCG::CGModel* model, ZVBComponentInterfaceBuilder& builder) {
  const EarlyParameterTable table(cbd, model);
  recordFirstInstanceVirtualSubsystems(cbd);
  builder.buildParameterInterfaces();
}

void startCodeDescriptor(VQCompBD* cbd, const ZVBCG::ZVBContext& context) {
  const bool exitsEarly = VQFEAT_ZVBCGCodeInfoEarlyExit.value() == 1 && !cbd->getRootBD()->isModelReferenceTarget();
  if (!canGenerateCodeInfo(cbd) && !exitsEarly)
    return;

  ZVBComponentInterfaceBuilder* builder = context.getZVBInterfaceBuilder();
  VQ_ASSERT_MSG(builder, "the IR context has no component interface builder");
  builder->buildTimingInterfaces();
  builder->buildDataInterfaces();
  if (exitsEarly)
    describeParametersEarly(cbd, context.getCGModel(), *builder);
}

} // namespace

void CodeGenPreSetupForLinkImpl(VQCompBD* cbd) {
  if (!cbd->needsDimSizeDWorks() || !cbd->isCompiledForCodeGen())
    return;
  VQCG::runInStage(cbd, "Create dimension-size dworks", [&] {
    vq::throwIfError(createDimSizeDWorksForBlockOutputs(cbd));
    markVarDimsDWorksCrossingSystems(cbd);
  });
}

void CodeGenPostSetupForLinkImpl(VQCompBD* cbd) {
  cbd->forEachManager = std::make_unique<VQCGImplicitIterSSMgr>();
  if (!cbd->isCompiledForCodeGen())
    return;

  VQCGImplicitIterSSUtil::CreateCGVarForMaskPrm(cbd, nullptr);
  cbd->getRootBD()->getZVBTypeContext()->addBlockTypes(cbd->allBlocks());
  vq::throwIfError(CheckDataTypesForReservedIdentifiers(cbd));
  vq::throwIfError(vqprmeng::RegisterDataTypeIds(cbd));
}

void VQCompSetupForCodegenImpl(VQCompBD* cbd, bool& ok) {
  ZVBCG::ZVBContext& context = *cbd->getRootBD()->getZVBContext();
  if (!context.getNameSpace()->getGlobalVariableNames())
    createGlobalVariableNames(cbd, *context.getNameSpace());
  createRuntimeServices(cbd, context);
  if (cbd->isCompiledForCodeGen()) {
    context.prepareModules();
    VQCG::createModules(cbd, context);
  }
  startCodeDescriptor(cbd, context);
  ok = true;
}
