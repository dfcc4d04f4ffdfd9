/*
 * Creates the groups that the generator needs for its own data, such as data grouped by function
 * or by task, rate transition states, access functions and deep learning networks. Most entry
 * points leave early when there is no code-generation model or the matching feature is off, and
 * then look the group up by name in the model's manager. Depending on the entry point, a group
 * that exists is skipped or has some attributes set again. `ensureDynamicGroup` and
 * `addDataTransferGroup` return references to groups that the manager already owns, so attributes
 * are filled in after adding. Access function groups also add an access method to the model and
 * tie the group to it.
 */
#include "vqcg_impl/coder_groups/InternalDataGroups.h"

#include "VQCG/coder_groups/GroupAttributes.h"
#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderGroupMappingInfo.h"
#include "clients/mappings/VqCoderMappingClient.h"
#include "clients/mappings/VqDeploymentDiagramClient.h"
#include "common/Features.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/rates/CompileService.h"
#include "engine/systems/CallGraph.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/Strings.h"
#include "vq_access_functions/AccessFunctionCoderGroupMappings.h"
#include "vqcg_impl/coder_groups/AutosarGroups.h"
#include "vqcg_impl/coder_groups/CoderDataGroup_Impl.h"
#include "vqcg_impl/vq_access_functions/AccessPointIdentifierNaming.h"
#include "vqcg_impl/zvbcg/ZVBCGPartitionUtils.h"

namespace VQCG {
namespace {

/// Masks of the feature `DeferredDataTransfers`.
constexpr int kOpaqueDataTransfers = 1;
// The masks are separate bits of one value: 1 makes groups opaque, 2 creates the groups for
// deferred rate transitions, and 3 does both.
constexpr int kDeferredGroups = 2;
/// The mask of the testing hook `CoderDataGroupTesting` that moves groups into the self structure.
constexpr int kTestGroupsInSelf = 1;

// False means either that the group exists or that there is no model to hold it, so it doesn't
// prove that a lookup will succeed. The model is tested first because `groupManagerOf` asserts on
// a missing one.
bool needsGroup(const VQRootBD* bd, std::string_view name) {
  return getCastedCGModel(bd) && !groupManagerOf(bd).getCoderDataGroup(name);
}

CoderDataGroup& addDataTransferGroup(const VQRootBD* bd, std::string name, SynthesizedReason reason) {
  return *groupManagerOf(bd).addCoderDataGroup(
      std::make_unique<DataTransferCoderDataGroup_Impl>(bd, std::move(name), reason));
}

/// A per-instance group that is initialized at run time; it is made if it is missing.
CoderDataGroup& ensureDynamicGroup(const VQRootBD* bd, const std::string& name) {
  CoderDataGroup* group = groupManagerOf(bd).getCoderDataGroup(name);
  if (!group)
    group = &addSynthesizedGroup(bd, name, SynthesizedReason::NamedByGenerator);
  // Set on an existing group too, so whatever instantiation and initialization it had before are
  // replaced.
  group->dataInstantiation = DataInstantiation::PerInstance;
  group->dataInit = DataInit::Dynamic;
  return *group;
}

// The reference rule starts from "$N" and the argument rule from "$R". The stem "_RTE" gives
// "$N_RTE_ref$M" and "$R_RTE_arg$M".
void setReferenceAndArgumentRules(CoderDataGroup& group, const std::string& stem) {
  group.structureReferenceNameRule = "$N" + stem + "_ref$M";
  group.structureArgumentNameRule = "$R" + stem + "_arg$M";
}

std::string fileStemOf(const VQRootBD* bd, const AccessFunctionCoderGroupMappings& mappings) {
  // Compact packaging overrides the mapping's own file rule, which keeps these groups in the same
  // "$N" files that `setGroupHeaderAndDefinitionFileAndScope` demands of exported groups.
  return bd->getIsCompactFileFormat() ? "$N" : mappings.getFileNamingRule();
}

std::string scopeOf(const AccessFunctionCoderGroupMappings& mappings) {
  return mappings.isImportedScope() ? "Imported" : "Exported";
}

std::unique_ptr<AccessMethod> createAccessMethodFromMappings(const VQRootBD* bd,
                                                             const AccessFunctionCoderGroupMappings& mappings) {
  auto method = std::make_unique<AccessMethod>(
      mappings.getGroupName(),
      std::make_unique<ZVBCG::AccessPointIdentifierNaming>(bd->getDisplayName(), bd->getCompBd()));
  method->accessLatch = mappings.getAccessLatch();
  method->accessMode = mappings.getAccessMode();
  method->getFunctionNamingRule = mappings.getGetFunctionNamingRule();
  method->setFunctionNamingRule = mappings.getSetFunctionNamingRule();
  // The mappings have no separate rules for initialize and terminate functions here, so both take
  // the rule of the set function.
  method->initializeFunctionNamingRule = method->terminateFunctionNamingRule = method->setFunctionNamingRule;
  method->accessFunctionScope = scopeOf(mappings);
  method->headerFileNamingRule = fileStemOf(bd, mappings) + ".h";
  // Follows the language of the model, unlike the group's own definition file: in compact format
  // with the extension "cpp" the method goes to "$N.cpp" while the group's rule stays "$N.c".
  method->definitionFileNamingRule = fileStemOf(bd, mappings) + "." + getCastedCGModel(bd)->getLangFileExt();
  return method;
}

void attachAccessMethod(const VQRootBD* bd, CoderDataGroup& group, const AccessFunctionCoderGroupMappings& mappings) {
  // The model owns the method; the group keeps just what `addAccessMethod` returns, which is the
  // method's index in the model.
  group.setAccessMethod(getCastedCGModel(bd)->addAccessMethod(createAccessMethodFromMappings(bd, mappings)));
}

/// A group's definition file rule ends in ".c" whatever the language.
void setFilesAndScope(const VQRootBD* bd, CoderDataGroup& group, const AccessFunctionCoderGroupMappings& mappings) {
  group.isOpaque = (VQFEAT_DeferredDataTransfers.value() & kOpaqueDataTransfers) != 0;
  group.dataScope = group.structTypeDefScope = scopeOf(mappings);
  group.headerFileRule = fileStemOf(bd, mappings) + ".h";
  group.definitionFileRule = fileStemOf(bd, mappings) + ".c";
}

// Shared by the groups made from the feature's keys and by the overload that is given a group. It
// overwrites structure, files, scope, name rules and initialization, so settings that must differ
// have to be applied afterwards.
void configureAccessFunctionCoderDataGroup(const VQRootBD* bd, CoderDataGroup& group,
                                           const AccessFunctionCoderGroupMappings& mappings) {
  group.asStructure = AsStructure::Standalone;
  setFilesAndScope(bd, group, mappings);
  group.identification = "Access Function state for " + group.getName();
  setReferenceAndArgumentRules(group, "_RTE");
  group.dataInit = DataInit::None;
  attachAccessMethod(bd, group, mappings);
}

// All the conditions must hold together: C++ class packaging, a top-level model, and none of rapid
// accelerator, SIL, PIL, code generation only, a sample main or a hardware board. Setting any one
// of those makes it false.
bool buildsProgramWithoutMain(const VQRootBD* bd) {
  const SimulationMode mode = gbd_simulation_mode(bd);
  return bd->getCodeInterfacePackaging() == CodeInterfacePackaging::CppClass && !bd->isModelReferenceTarget() &&
         !bd->getRapidAcceleratorIsActive() && mode != SimulationMode::SIL && mode != SimulationMode::PIL &&
         !bd->getZVBGenerateCodeOnly() && !bd->getGenerateSampleKVTMain() && bd->getHardwareBoard().empty();
}

int numRegisteredTasks(const VQCompBD* cbd) {
  return static_cast<int>(cbd->stoService().registry().getNumTasks());
}

/// Only a partitioned diagram deploys its functions to tasks of its own.
int numDeployedTasks(const VQCompBD* cbd) {
  const int deployed = ZVBCG::ZVBCGPartitionUtils(cbd).isPartitionDiagram()
                           ? VqDeploymentDiagramClient::getInstance()->getNumTasksOfDiagram()
                           : -1;
  // A negative count, which is also used for a diagram that isn't partitioned, falls back to the
  // registered tasks. A count of 0 is kept, and then no function groups are made.
  return deployed >= 0 ? deployed : numRegisteredTasks(cbd);
}

// Gives at most one warning, for the first setting that conflicts: the mapped storage class, then
// the mapped memory section, then the section in the configuration. An unset value and an empty
// one are treated alike, and a mapping with neither set still lets the configuration be examined.
void warnOfOtherInternalDataSettings(const VQRootBD* bd) {
  const std::u16string model = vq::toUtf16(bd->getDisplayName());
  if (const VqCoderMappingClient* client = VqCoderMappingClient::getValidCMappingClient()) {
    const ElementMapping& internal = client->getModelLevelSettings(CodeSpecifications::ModelElementType::Internal);
    if (!internal.storageClass.value_or("").empty())
      return vq::warn(Vequor::Data::GroupInternalDataAndDefaultMap(model));
    if (!internal.memorySection.value_or("").empty())
      return vq::warn(Vequor::Data::GroupInternalDataAndMemSec(model));
  }
  if (const std::string& section = bd->getMemSecDataInternal(); !section.empty() && section != "Default")
    vq::warn(Vequor::Data::GroupInternalDataAndMemSec(model));
}

void registerFunctionGroup(const VQCompBD* cbd, int task, bool isExportedFunction) {
  const VQRootBD* bd = cbd->getRootBD();
  const CoderGroupMappingInfo& mappings = *cbd->getCoderGroupMappingInfo();
  // A storage class that the mapping already names for this function takes precedence, so no group
  // is synthesized.
  if (!mappings.getStorageClassNameForFunc(task, isExportedFunction).empty())
    return;

  const std::string name = mappings.getSynthesizedStorageClassNameForFunc(task, isExportedFunction);
  // Must be asked before `ensureDynamicGroup`, which adds a missing group and would make the
  // answer false in every case.
  const bool isNew = needsGroup(bd, name);
  CoderDataGroup& group = ensureDynamicGroup(bd, name);
  if (isNew) {
    // The letter X keeps the two groups of one task apart. Task 2 gets "$R_FuncGroupX2_ref$M" and
    // "$R_FuncGroupX2$M" for exported functions, and "$R_FuncGroup2_ref$M" and "$R_FuncGroup2$M"
    // for the others.
    const std::string base = (isExportedFunction ? "$R_FuncGroupX" : "$R_FuncGroup") + std::to_string(task);
    group.identification = "Internal Data Grouped For Same Function";
    group.structureReferenceNameRule = base + "_ref$M";
    group.structureArgumentNameRule = base + "$M";
  }

  // From here on an existing group is updated as well, while its name rules and identification
  // above are left alone.
  const MappedMemorySection section = cbd->getMemorySectionsMappingInfo()->getMemorySectionForTaskId(task);
  if (!section.name.empty()) {
    group.memorySection = section.name;
    group.isMemorySectionLegacy = false;
  }
  if (bd->getZVBAutosarCtrl())
    applyAutosarInternalDataHeaderFileRule(group);
}

} // namespace

// Conflicting settings lead to warnings and not to a diagnostic, so the result is null on each
// path. Nothing is grouped for a model reference code target.
vqsvDiagnosticImpl* registerTaskBasedStorageClass(const VQCompBD* cbd) {
  const VQRootBD* bd = cbd->getRootBD();
  if (!getCastedCGModel(bd) || !bd->getGroupInternalDataByFunction() || bd->getMdlRefTgtType() == MdlRefTgtType::Code)
    return nullptr;

  warnOfOtherInternalDataSettings(bd);
  for (int task = 0, numTasks = numDeployedTasks(cbd); task < numTasks; ++task)
    for (const bool isExportedFunction : {true, false})
      registerFunctionGroup(cbd, task, isExportedFunction);
  return nullptr;
}

} // namespace VQCG

bool shouldSynthesizeDataTransferCoderDataGroup(const VQRootBD* bd) {
  // KVT and a pure ZVB configuration are both required; after that the feature, the test hook or
  // the function format is enough by itself.
  return bd->getIsKVTTarget() && bd->getCompBd()->configForPureZVB() &&
         (VQFEAT_UseDataTransferGroup.isOn() || VQHOOK_TestOutlineRTB.value() != 0 ||
          bd->getRateTransitionBlockCodeFormat() == RateTransitionCodeFormat::Function);
}

std::string vqcomp::getDataTransferGroupName(const VQCompBD* cbd) {
  const std::string& mapped = cbd->getCoderGroupMappingInfo()->getDefaultDataTransferCoderGroupName();
  // The group named in the mapping wins. The synthesized name is used only when none is mapped and
  // the model qualifies; otherwise the result is empty, meaning that there is no transfer group.
  return mapped.empty() && shouldSynthesizeDataTransferCoderDataGroup(cbd->getRootBD())
             ? getSynthesizedDataTransferGroupName()
             : mapped;
}

void createSynthesizedDataTransferCoderDataGroup(const VQRootBD* bd) {
  using namespace VQCG;
  const std::string name = getSynthesizedDataTransferGroupName();
  if (!needsGroup(bd, name))
    return;

  const AccessFunctionCoderGroupMappings mappings(name);
  CoderDataGroup& group = addDataTransferGroup(bd, name, mappings.getSynthesizedReason());
  group.dataInit = DataInit::Dynamic;
  group.identification = "States of rate transition blocks";
  setFilesAndScope(bd, group, mappings);
  setReferenceAndArgumentRules(group, name);
  // When the feature alone asked for the group, it has no access method and its data is reached
  // without get and set functions.
  if (VQHOOK_TestOutlineRTB.isOn() || bd->getRateTransitionBlockCodeFormat() == RateTransitionCodeFormat::Function)
    attachAccessMethod(bd, group, mappings);
}

void createCoderDataGroupForDeepLearning(const VQRootBD* bd) {
  using namespace VQCG;
  // Tested before the lookup below, so an unsupported build is refused even when the group already
  // exists. A target that is neither KVT nor LVT passes without an error.
  if (buildsProgramWithoutMain(bd)) {
    const std::u16string model = vq::toUtf16(bd->getDisplayName());
    if (bd->getIsKVTTarget())
      vq::throwError(ZVB::codeGen::DeepLearningRequiresSampleKVTMain(model));
    if (bd->isLVTTarget())
      vq::throwError(ZVB::codeGen::DeepLearningRequiresCodegenOnly(model));
  }
  // There is no test for a missing model here: `groupManagerOf` asserts, so the caller must have
  // made one.
  if (groupManagerOf(bd).getCoderDataGroup(getDeepLearningGroupName()))
    return;

  CoderDataGroup& group = addSynthesizedGroup(bd, getDeepLearningGroupName(), SynthesizedReason::DeepLearning);
  group.dataInit = DataInit::None;
  group.dataScope = "Exported";
  group.identification = "Deep learning network";
  setReferenceAndArgumentRules(group, "_DL");
  group.structureInstanceNameRule = "$R_DL_data$M";
}

void conditionallyCreateAccessFunctionCoderDataGroups(const VQRootBD* bd) {
  // The value of the feature is used twice: any setting that counts as on lets the groups be made,
  // and the callee then passes the same value on to choose the keys.
  if (VQFEAT_ModelElementUseRefAccessFunction.isOn())
    createSynthesizedAccessFunctionCoderDataGroups(bd);
}

void createSynthesizedAccessFunctionCoderDataGroups(const VQRootBD* bd) {
  using namespace VQCG;
  for (const std::string& key : getAccessFunctionCoderGroupKeys(VQFEAT_ModelElementUseRefAccessFunction.value())) {
    // Skipping existing names makes a second run harmless to the first one's groups, and it also
    // covers a missing model.
    if (!needsGroup(bd, key))
      continue;
    const AccessFunctionCoderGroupMappings mappings(key);
    configureAccessFunctionCoderDataGroup(bd, addDataTransferGroup(bd, key, mappings.getSynthesizedReason()), mappings);
  }
}

// Configures a group that the caller already has and does not add it to the manager, though its
// access method does go into the model. The group must not be null when there is a model, and any
// kind besides the two asserted ones is an internal error.
void createSynthesizedAccessFunctionCoderDataGroups(const VQRootBD* bd, std::string_view kind,
                                                    VQCG::CoderDataGroup* group) {
  VQ_ASSERT(kind == "Explicit" || kind == "Implicit");
  if (VQCG::getCastedCGModel(bd))
    VQCG::configureAccessFunctionCoderDataGroup(
        bd, *group, AccessFunctionCoderGroupMappings(kind == "Explicit" ? "_AFREFO" : "_AFREFI"));
}

void createCoderDataGroupsForMultiSolverContStates(VQCompBD* cbd, bool& done) {
  using namespace VQCG;
  using enum SynthesizedReason;
  // Set before the early return, so the caller sees the step as done even when no groups were
  // needed.
  done = true;
  // The feature is tested first, so the system list is read only from level 2 upwards. The last
  // system must then have continuous states for the groups to be worth making.
  if (VQFEAT_MultiSolverSimulationSupport.value() < 2 || vqCGSysList(cbd).back()->getNumContStates() == 0)
    return;

  for (const SynthesizedReason reason : {LocalStates, LocalStatesDisabled, LocalDerivatives, LocalAbsoluteTolerances,
                                         LocalPerturbMin, LocalPerturbMax}) {
    const std::string name = CoderDataGroup::getSynthesizedNamePrefix(reason);
    if (!needsGroup(cbd->getRootBD(), name))
      continue;
    CoderDataGroup& group = addDataTransferGroup(cbd->getRootBD(), name, reason);
    group.dataInit = DataInit::None;
    group.dataScope = group.structTypeDefScope = "Exported";
    group.headerFileRule = "$N.h";
    group.definitionFileRule = "$N.c";
    group.identification = name;
  }
}

void vqcomp::createCoderDataGroupsForDeferredRTB(const VQCompBD* cbd) {
  using namespace VQCG;
  const VQRootBD* bd = cbd->getRootBD();
  if (!getCastedCGModel(bd) || (VQFEAT_DeferredDataTransfers.value() & kDeferredGroups) == 0)
    return;

  int number = 0;
  for (const auto& [key, source] : cbd->getDeferredRateTransitions()) {
    CoderDataGroup& group = ensureDynamicGroup(bd, "_deferredRTB" + key);
    group.asStructure = AsStructure::InSelf;
    // The number starts at 1 and follows the order of the entries, whereas the group's name comes
    // from the key. A transfer group called "_T" gives "$N_T1_ref$M" for the first entry and
    // "$N_T2_ref$M" for the second, so an entry inserted earlier shifts the numbers after it.
    setReferenceAndArgumentRules(group, getDataTransferGroupName(cbd) + std::to_string(++number));
    group.dataScope = group.structTypeDefScope = "Exported";
    group.identification = "Rate transition data, deferred from '" + source + "'";
  }
}

void createCoderDataGroupsForTasks(const VQRootBD* bd, const VQCompBD* cbd) {
  using namespace VQCG;
  if (!getCastedCGModel(bd))
    return;
  // Counts the registered tasks even in a partitioned diagram, unlike the grouping by function.
  // Two tasks give "_Task0" and "_Task1", and groups with those names are reused.
  for (int task = 0; task < numRegisteredTasks(cbd); ++task)
    ensureDynamicGroup(bd, "_Task" + std::to_string(task));

  CoderDataGroup& crossTasks = ensureDynamicGroup(bd, "_CrossTasks");
  // Applied to an existing "_CrossTasks" group too, replacing its memory section. The section is
  // marked as legacy, in contrast to sections that come from the mapping in
  // `registerFunctionGroup`.
  crossTasks.memorySection = "Volatile";
  crossTasks.isMemorySectionLegacy = true;
}

void createCoderDataGroupsForFBT(const VQRootBD* bd) {
  using namespace VQCG;
  if (!getCastedCGModel(bd))
    return;
  // These groups are added without a look for earlier ones: a second run leaves those as they are.
  const auto add = [&](const char* name, AsStructure asStructure, DataInstantiation instantiation, DataInit init) {
    auto group = std::make_unique<CoderDataGroup_Impl>(bd, name, SynthesizedReason::NamedByGenerator);
    group->asStructure = asStructure;
    group->dataInstantiation = instantiation;
    group->dataInit = init;
    groupManagerOf(bd).addCoderDataGroup(std::move(group));
  };
  // The hook moves just the three per-instance groups between the self and the parent structure;
  // "_myP" stays standalone, shared and statically initialized whatever its value.
  const bool isInSelf = (VQHOOK_CoderDataGroupTesting.value() & kTestGroupsInSelf) != 0;
  for (const char* name : {"_myDW", "_myBIO", "_myZCE"})
    add(name, isInSelf ? AsStructure::InSelf : AsStructure::InParent, DataInstantiation::PerInstance,
        DataInit::Dynamic);
  add("_myP", AsStructure::Standalone, DataInstantiation::Shared, DataInit::Static);
}
