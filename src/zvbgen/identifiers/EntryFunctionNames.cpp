// The names of the model's entry functions and of non-inlined block functions, which are registered before the
// global data can take them, and the entry records and step prototype that the code-generation model keeps.
#include "cgmodel/CGModel.h"
#include "cgmodel/persistent/Elements.h"
#include "clients/mappings/VqCoderMappingClient.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/families/BFunction.h"
#include "engine/blocks/vqGraph.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/functions/zvbArchSpec.h"
#include "engine/rates/CompileService.h"
#include "engine/systems/bdCompInfo.h"
#include "identifiers/IdentifierRegistry.h"
#include "support/PlatformFeatures.h"
#include "support/Strings.h"
#include "vqcg_impl/coder_groups/CoderGroupUtils.h"
#include "vqcg_impl/identifiers/GlobalVariableNames.h"

#include <fmt/format.h>

#include <set>

namespace {

using CodeSpecifications::FunctionMappingType;

/// The entry points of the block-function interface, which a model's own names must never take.
constexpr std::string_view kBlockFunctionEntryNames[] = {
    "MdlInitializeSizes", "MdlInitializeSampleTimes", "MdlInitialize", "MdlStart", "MdlOutputs", "MdlUpdate",
    "MdlTerminate",
};

/// By identity, in text order, the function name of each entry point. The first name of an identity stays.
using EntryTable = std::map<std::string, std::string>;

// Gives the lower-case base to which the task number is appended, as in "step" and "2" for
// "step2". Kinds other than these three must not be passed.
std::string rateFunctionBase(FunctionMappingType kind) {
  switch (kind) {
  case FunctionMappingType::Step: return "step";
  case FunctionMappingType::Output: return "output";
  case FunctionMappingType::Update: return "update";
  default: VQ_UNREACHABLE("not a rate function");
  }
}

// Gives the capitalized label under which the code mapping stores the registered name. It must
// accept the same kinds as rateFunctionBase, since registerRateFunctionName calls both with one
// kind.
std::string rateFunctionLabel(FunctionMappingType kind) {
  switch (kind) {
  case FunctionMappingType::Step: return "Step";
  case FunctionMappingType::Output: return "Output";
  case FunctionMappingType::Update: return "Update";
  default: VQ_UNREACHABLE("not a rate function");
  }
}

// Puts the model's name before the suffix, so "ctrl" and "step" give "ctrl_step", and bounds the
// length of the result.
std::string modelFunctionBase(const std::string& modelName, std::string_view suffix) {
  return vq::truncated(fmt::format("{}_{}", modelName, suffix), SFSText::kMaxLength);
}

/// The code mapping names the function by rule: then the rule is the request's, otherwise the entry kind's. The rule
/// that the request carries from the function named before must not name this one.
void useRuleOrEntryKind(SFSConfig& request, const std::string& rule) {
  request.kind = rule.empty() ? SFS_ENTRY_FCN : SFS_CUSTOM_RULE;
  request.rule = rule;
}

// Turns each row into an element that the code-generation model takes over. Without such a model
// the names stay registered but no records are made.
void recordEntryFunctions(const VQRootBD* root, const EntryTable& entries) {
  VQCG::CGModel* model = VQCG::getCastedCGModel(root);
  if (!model)
    return;
  for (const auto& [identity, name] : entries) {
    auto entry = std::make_unique<CGModelMF0::ModelEntryFunctions>();
    entry->setFunctionIdentity(vq::toUtf16(identity));
    entry->setFunctionName(vq::toUtf16(name));
    entry->setMemorySection(u"");
    model->addModelEntryFunctions(std::move(entry));
  }
}

void recordStepPrototype(const VQRootBD* root, const VqCoderMappingClient& mapping) {
  VQCG::CGModel* model = VQCG::getCastedCGModel(root);
  if (!model)
    return;
  auto prototype = std::make_unique<CGModelMF0::FunctionPrototypeClass>();
  const std::vector<CodeSpecifications::ArgSpec>& args = mapping.GetArgs();
  prototype->setNumArgs(vq::count(args));
  for (std::size_t i = 0; i < args.size(); ++i) {
    const CodeSpecifications::ArgSpec& arg = args[i];
    // Both tests are made against one value: any category but Pointer counts as a value, and any
    // object type but Inport counts as an outport.
    const bool isByValue = arg.category != CodeSpecifications::ArgCategory::Pointer;
    const bool isOutport = arg.objectType != CodeSpecifications::ArgObjectType::Inport;
    auto spec = std::make_unique<CGModelMF0::FcnArgSpec>();
    spec->setPosition(arg.position);
    spec->setPortNum(arg.portNum);
    spec->setQualifier(vq::toUtf16(arg.qualifier));
    spec->setArgName(vq::toUtf16(arg.argName));
    spec->setCategory(isByValue ? u"Value" : u"Pointer");
    spec->setObjectType(isOutport ? u"Outport" : u"Inport");
    prototype->addToArgSpecs(std::move(spec));
    // The flag is only ever turned on in this loop, so a later argument can't undo it.
    if (isUnsetAndBothSet(i, isOutport, isByValue))
      prototype->setHasReturnArg(true);
  }
  model->setFunctionPrototype(std::move(prototype));
}

} // namespace

// Registers names in a fixed order: the block-function interface, then names chosen by the mapping
// or built from the model's name, then the "kvt_" names. Components that use AUTOSAR get none of
// them.
void GlobalVariableNames::registerModelEntryFunctionNames() {
  const VQRootBD* root = cbd_->getRootBD();
  if (cbd_->UsesAutosar())
    return;
  const std::string& modelName = root->getName();
  VqCoderMappingClient* mapping = VqCoderMappingClient::getInstance();

  // One request serves the whole method. Its kind, rule and isFixed persist from call to call, so
  // each group of names must set them again before registering.
  SFSConfig request{.isFixed = true,
                    .scopeKind = SFSScopeKind::Global,
                    .mdlInfo = getDefaultNonExpMdlInfo(cbd_),
                    .kind = SFS_GLOBAL_VAR,
                    .maxLength = root->getMaxZVBIdLen(),
                    .mangleSource = mangleSource_};
  // Returns the identifier that the registry gave. Callers record that result and not the base
  // they asked for.
  const auto registerName = [&](std::string base) {
    request.name = std::move(base);
    return registerId(cbd_, request);
  };
  for (const std::string_view name : kBlockFunctionEntryNames)
    registerName(std::string(name));

  // The mapping can be null. hasArgs is true only with a mapping, which is what allows the
  // dereference in the recordStepPrototype call further down.
  const bool hasArgs = mapping && mapping->FPCStepFcnHasArgSpecs();
  // A model reference target skips the entry table, but still gets the reservations before and
  // after this block and the step prototype.
  if (!root->isModelReferenceTarget()) {
    EntryTable entries;
    const auto addEntry = [&](const std::string& identity, const std::string& name) {
      entries.emplace(identity, name);
    };
    const bool usesPrototypeControl = zvbArchSpec::UsesZVBFcnProtoCtrl(cbd_);

    // Names that the code mapping chooses, by its rules or per task.
    bool namedByMapping = false;
    if (root->getIsKVTTarget() && mapping) {
      const bool entryMapped = mapping->doesCMappingExistForEntryPointFcns();
      std::string stepRule;
      std::string initRule;
      std::string termRule;
      // Without function defaults the three rules stay empty, and useRuleOrEntryKind then falls
      // back to the entry kind.
      if (mapping->doesCMappingExistForFunctionDefaults()) {
        stepRule = mapping->getFunctionDefaultsNamingRule(CodeSpecifications::ModelElementType::ExecutionFunctions);
        initRule = mapping->getFunctionNamingRule(FunctionMappingType::Initialize);
        termRule = mapping->getFunctionNamingRule(FunctionMappingType::Terminate);
      }
      // One reason is enough. If just the terminate rule is set, terminate is named by that rule
      // while output, update, step and initialize use the entry kind.
      const bool isCustom = !stepRule.empty() || !initRule.empty() || !termRule.empty() ||
                            VQFEAT_ModelEntryNamingRule.isOn() || entryMapped;
      // Simulation targets fail this test and take the names built from the model's name below.
      if (isCustom && root->getMdlRefTgtType() != MdlRefTgtType::Simulation) {
        namedByMapping = true;
        request.isFixed = false;
        bool namesRateFunctions = true;
        // The per-task names come first. With a single task they already use the plain bases, such
        // as "step", so the general rate functions are left out. With multitasking the general
        // ones are added when at least one condition holds, for example when no sample main is
        // generated.
        if (!usesPrototypeControl && entryMapped) {
          registerExecutionFunctionNames(request);
          const bool isMultiTaskingComp = cbd_->stoService().isMultiTasking();
          namesRateFunctions = isMultiTaskingComp && (!root->getGenerateSampleKVTMain() || root->getZVBLVTInterface() ||
                                                      root->getConcurrentTasks() || root->getGenerateKvtBFunction());
        }
        if (namesRateFunctions) {
          // Needed after the per-task names, which leave the kind and rule of the last task in the
          // shared request.
          useRuleOrEntryKind(request, stepRule);
          addEntry("Output", registerName("output"));
          addEntry("Update", registerName("update"));
          if (!usesPrototypeControl)
            addEntry("Step", registerName("step"));
        }
        // Prototype control names the initialize function itself.
        if (!usesPrototypeControl) {
          // The initialize rule replaces the step rule here; terminate does the same below.
          useRuleOrEntryKind(request, initRule);
          const std::string initialize = registerName("initialize");
          // Tells the mapping the final identifier, under an empty task because initialize doesn't
          // belong to a rate.
          if (entryMapped)
            mapping->setRegisteredFunctionName("Initialize", "", initialize);
          addEntry("Initialize", initialize);
        }
        useRuleOrEntryKind(request, termRule);
        const std::string terminate = registerName("terminate");
        if (entryMapped)
          mapping->setRegisteredFunctionName("Terminate", "", terminate);
        addEntry("Terminate", terminate);
      }
    }

    // The mapping branch leaves isFixed false and perhaps a custom rule behind. Without this reset
    // the names below would be requested by the terminate rule.
    request.isFixed = true;
    request.kind = SFS_GLOBAL_VAR;
    request.rule = {};
    // Fixed names with the model's name in front, such as "ctrl_output". With prototype control,
    // Initialize and Step are left out here as well.
    if (!namedByMapping) {
      addEntry("Output", registerName(modelFunctionBase(modelName, "output")));
      addEntry("Update", registerName(modelFunctionBase(modelName, "update")));
      if (!usesPrototypeControl) {
        addEntry("Initialize", registerName(modelFunctionBase(modelName, "initialize")));
        addEntry("Step", registerName(modelFunctionBase(modelName, "step")));
      }
      addEntry("Terminate", registerName(modelFunctionBase(modelName, "terminate")));
    }
    // These are registered whether or not the mapping named the others, and always from the
    // model's name.
    addEntry("ModelFcnEnable", registerName(modelFunctionBase(modelName, "enable")));
    addEntry("ModelFcnDisable", registerName(modelFunctionBase(modelName, "disable")));
    addEntry("ModelFcnDerivatives", registerName(modelFunctionBase(modelName, "derivatives")));
    // The malloc name is stored through append and gets no row in the entry table.
    append("tModelFcnMalloc", registerName(modelFunctionBase(modelName, "malloc")));
    recordEntryFunctions(root, entries);
  }

  if (hasArgs)
    recordStepPrototype(root, *mapping);

  request.isFixed = true;
  request.kind = SFS_GLOBAL_VAR;
  request.rule = {};
  // Claims names such as "kvt_ctrl_Start"; the results aren't kept.
  for (const std::string_view suffix : {"Start", "Enable", "Initialize", "Init_States"})
    registerName(vq::truncated(fmt::format("kvt_{}_{}", modelName, suffix), SFSText::kMaxLength));
}

// Names one set of rate functions per task, or a single set without multitasking. It changes the
// caller's request, which must be set again afterwards. Export-function diagrams register nothing
// here.
void GlobalVariableNames::registerExecutionFunctionNames(SFSConfig& request) {
  if (cbd_->getCompIsExportFcnDiagram())
    return;
  // When output and update are combined, a rate has one step function; otherwise it has an output
  // and an update function.
  const bool combine = cbd_->getRootBD()->getZVBCombineOutputUpdateFcns();
  const auto registerRate = [&](const std::string& task) {
    if (combine) {
      registerRateFunctionName(FunctionMappingType::Step, task, request);
    } else {
      registerRateFunctionName(FunctionMappingType::Output, task, request);
      registerRateFunctionName(FunctionMappingType::Update, task, request);
    }
  };

  // Under multitasking the task numbers aren't closed up. With three rates and tid01Eq true, tasks
  // 0 and 2 are named, giving the bases "step0" and "step2".
  const vqengcls::sto::CompileService& rates = cbd_->stoService();
  if (!rates.isMultiTasking()) {
    registerRate("");
    return;
  }
  // A continuous rate that runs with the fastest periodic one has no task of its own.
  for (int task = 0; task < rates.rootTsTable().getNumTs(); ++task)
    if (task != 1 || !rates.tid01Eq())
      registerRate(std::to_string(task));
}

// Expects a mapping to exist, since it is used without a null check; the path from
// registerModelEntryFunctionNames tests for it first.
void GlobalVariableNames::registerRateFunctionName(FunctionMappingType kind, const std::string& task,
                                                   SFSConfig& request) {
  VqCoderMappingClient* mapping = VqCoderMappingClient::getInstance();
  // The rule is fetched per kind and task, so two tasks can be named by different rules.
  useRuleOrEntryKind(request, mapping->getFunctionNamingRule(kind, task));
  request.isFixed = false;
  request.name = rateFunctionBase(kind) + task;
  const std::string identifier = registerId(cbd_, request);
  // Stored after registration, so the mapping holds the identifier that the registry returned and
  // not the requested base.
  mapping->setRegisteredFunctionName(rateFunctionLabel(kind), task, identifier);
}

// Walks the compiled blocks from the component's root and registers the function name of each
// non-inlined, non-skipped block function as fixed and unmangled.
void GlobalVariableNames::reserveBlockFunctionNames() const {
  const VQRootBD* root = cbd_->getRootBD();
  if (!root->getSupportNonInlinedBFcns())
    return;

  // Shared by all levels of the walk, so a function used in several subsystems is registered once.
  std::set<std::string> reserved;
  // A std::function, because the lambda has to call itself by name for nested graphs.
  const std::function<void(const vqGraph&)> reserveIn = [&](const vqGraph& graph) {
    SFSConfig request{.isFixed = true,
                      .noMangle = true,
                      .scopeKind = SFSScopeKind::Global,
                      .kind = SFS_GLOBAL_VAR,
                      .maxLength = root->getMaxZVBIdLen(),
                      .mangleSource = mangleSource_};
    for (VQBlock* block : graph.compiledBlocks()) {
      if (block->getBlockType() == VQ_B_FUNCTION_BLOCK && !BfcnIsInlined(block) && !BfcnIsSkipped(block)) {
        const std::string& name = BFcnGetFcnName(block);
        // For a function that several blocks call, the first block visited supplies the model info
        // and later ones are passed over.
        if (!reserved.insert(name).second)
          continue;
        request.name = name;
        request.mdlInfo = createMdlInfo(root, createRegMdlInfo(MDLINFO_B_FUNCTION, block));
        registerId(cbd_, request);
      } else if (const SubsystemBlock* subsystem = block->asSubsystem();
                 subsystem && subsystem->IsCompiledAtomicUnit()) {
        // Descends only into subsystems compiled as atomic units. The nested call builds its own
        // request, so the one in use at this level isn't disturbed.
        reserveIn(*subsystem->get_subsystem_graph());
      }
    }
  };
  reserveIn(*cbd_->getCompRoot());
}
