// The handlers for models that others reference, and for the parameters that their instances take.
#include "cgmodel/coder_groups/CoderGroupMappingInfo.h"
#include "common/Features.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/functions/FunctionCatalog.h"
#include "events/Handlers.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "vqcg_impl/coder_groups/CoderGroupUtils.h"
#include "vqcg_impl/coder_groups/ParameterGroups.h"
#include "vqcg_impl/coder_groups/SynthesizedGroups.h"
#include "vqcg_impl/zvbcg/ZVBCGTest.h"

namespace {

// Stands for the default group until AddInstPBlockTPImpl looks up the real name.
constexpr const char* kDefaultGroup = "<default>";

/// Empty for none.
std::string groupOfArgument(const VQRootBD* root, const vqid::NamedParameter& named) {
  const auto& [name, parameter] = named;
  if (parameter.hasSystem) {
    VQ_ASSERT(!name.empty());
    return VQCG::getModelParameterCoderGroup(root, name).name;
  }
  // An explicit group wins over the storage class, even if it is empty.
  if (parameter.getCoderGroup())
    return *parameter.getCoderGroup();

  const std::string& storageClass = parameter.getStorageSetting().name;
  // "Auto" gives no group and "Model default" the default one; another class, say "MyClass", is
  // itself the group name.
  return storageClass == "Auto" ? "" : storageClass == "Model default" ? kDefaultGroup : storageClass;
}

// An argument without a system needs at least level 3, one with a system at least level 2. With
// the second feature on, level 3 also shuts out simulation targets, so there such an argument is
// recorded at level 2 but not at 3.
bool isArgumentGroupRecorded(const VQRootBD* root, const vqid::AbstractParameter& parameter) {
  const int level = VQFEAT_ParameterTestPoint.value();
  if (!parameter.hasSystem)
    return level > 2;
  if (level > 2 && VQFEAT_GroupedToUngroupedArgsMdlRefSim.isOn())
    return root->getMdlRefTgtType() != MdlRefTgtType::Simulation;
  return level > 1;
}

} // namespace

void UpdateTestPointedStatusImpl(const VQBlock*, const VQBlock* source, const std::vector<std::string>& names,
                                 std::vector<std::pair<bool, std::string>>& status) {
  if (!VQFEAT_BlockParameterConfiguration.isOn())
    return;
  // status must arrive with its final size; at() throws if names is shorter.
  for (std::size_t i = 0; i < status.size(); ++i) {
    const VQCG::ParameterCoderGroup group = VQCG::vqGetDlgPrmCoderGroup(source, names.at(i));
    status[i] = {group.isInstanceParameter, group.name};
  }
}

void AddInstPBlockTPImpl(const VQCompBD* cbd, const std::vector<const vqid::NamedParameter*>& parameters,
                         ModelReferenceCompileInformation* info, std::map<std::string, std::string>& grouped) {
  using enum ModelReferenceCompileInformation::OnCollision;
  const VQRootBD* root = cbd->getRootBD();

  const bool takesDefaultGroup = !IsBdInSimMode(root) && root->getZVBAutosarCtrl();
  for (const vqid::NamedParameter* named : parameters) {
    const vqid::AbstractParameter& parameter = named->second;
    if (!parameter.isArgument)
      continue;
    const std::string group = groupOfArgument(root, *named);
    // try_emplace keeps an entry that the caller or an earlier parameter has put in. A parameter
    // whose own group is empty is left out even where the default group would replace it.
    if (!group.empty() && isArgumentGroupRecorded(root, parameter))
      grouped.try_emplace(parameter.qualifiedIdentifier, takesDefaultGroup ? kDefaultGroup : group);
  }

  const std::string& defaultGroup =
      cbd->getCoderGroupMappingInfo()->getDefaultInstanceSpecificParameterCoderGroupName();
  for (const auto& [identifier, group] : grouped) {
    // The map keeps the unresolved name; only info gets the resolved one, with getInstPGroupName()
    // where the mapping has no default.
    const std::string& name = VQCG::isDefaultGroupName(group) ? defaultGroup : group;
    info->addGroupedArgument(identifier, name.empty() ? VQCG::getInstPGroupName() : name, Refuse);
  }

  // This comes last and replaces, so in simulation a block test point ends up in _InstP even if
  // the loop above gave it another group.
  if ((VQFEAT_ParameterTestPoint.value() > 2 || VQFEAT_BlockParameterConfiguration.isOn()) &&
      root->getMdlRefTgtType() == MdlRefTgtType::Simulation)
    for (const std::string& identifier : info->blockTestPoints)
      info->addGroupedArgument(identifier, "_InstP", Replace);
}

void ValidateVQFcnImpl(const VQCompBD* cbd) {
  const VQRootBD* root = cbd->getRootBD();
  // An accelerator run that is compiled for code generation is still checked.
  const bool isAcceleratedSimulation =
      gbd_simulation_mode(root) == SimulationMode::Accelerator && !cbd->isCompiledForCodeGen();
  if (!root->getCGModel() || VQCG::getModelSelfCategory(cbd) || isAcceleratedSimulation ||
      cbd->getUpdateDiagramOnly() || VQHOOK_IgnoreICMConstraints.isOn())
    return;

  // The first function that is multi-instance, visible and defined in this model throws, so one
  // error names one function.
  for (const vq::fcncall::CompVequorFunction* function : vq::fcncall::getFunctionCatalog(cbd).functions())
    if (function->getIsMultiInstance() && !function->isHidden() && function->isDefinedInThisModel())
      vq::throwError(
          Vequor::PluggableInterfaceConstraints::NonExpFcnModelWithICM(root->getDisplayName(), function->getName()));
}

void ValidateReturnByValueOutportsImpl(VQModelRefRootIOCheck& check, vqsvDiagnosticImpl*& diagnostic) {
  const VQCompBD* cbd = check.compBd;
  if (!ZVBCGTest::isModelRefFcnProtoCtrlActive(cbd))
    return;

  for (int i = 0; i < vq::count(check.outportMarks); ++i) {
    if (!ZVBCGTest::getRootOutputReturnedByValueConditionallyComputed(cbd, i, /*useTopSubsystem=*/true))
      continue;
    check.needsDiagnostic = check.createDiagnosticForOutport(i);
    // An outport is marked even if it needs no diagnostic. The loop stops at the first that does,
    // so later outports stay unmarked.
    check.outportMarks[i] = 1;
    if (!check.needsDiagnostic)
      continue;

    // Ports count from 1 in the message, so index 0 is reported as 1.
    if (cbd->getRootBD()->getConsistentOutportInitialization())
      diagnostic = vqsvCreateDiagnostic(
          Vequor::modelReference::InvalidModelrefOutput_ReturnByValueSimplified(check.name, i + 1));
    else
      diagnostic =
          vqsvCreateDiagnostic(Vequor::modelReference::InvalidModelrefOutput_ReturnByValueClassic(check.name, i + 1));
    return;
  }
}
