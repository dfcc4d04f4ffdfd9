#include "load/ModelFile.h"

#include "clients/mappings/ModelMappings.h"
#include "engine/blocks/BlockQueries.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/functions/zvbArchSpec.h"
#include "identifiers/VqSFSValidator.h"
#include "load/LoadSteps.h"
#include "load/ParseJson.h"
#include "support/Diagnostics.h"
#include "support/Strings.h"
#include "support/Switch.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>

namespace host {
namespace {

/// It becomes part of file names.
constexpr std::size_t kMaxModelNameLength = 200;

enum class SectionTime { BeforeBlocks, AfterBlocks, DuringBuild };

struct Section {
  std::string_view key;
  SectionTime time;
  void (*load)(Reader&, const Node&);
};

constexpr Section kSections[] = {
#define VQ_EARLY_SECTION(key, function) {key, SectionTime::BeforeBlocks, function},
#define VQ_LATE_SECTION(key, function) {key, SectionTime::AfterBlocks, function},
#define VQ_BUILD_SECTION(key) {key, SectionTime::DuringBuild, nullptr},
#include "load/Sections.def"
#undef VQ_EARLY_SECTION
#undef VQ_LATE_SECTION
#undef VQ_BUILD_SECTION
};

void checkTopLevelKeys(const Node& root) {
  constexpr std::string_view kCoreKeys[] = {"name",  "callableFunctions", "libraryCode", "features",  "hooks",
                                            "rates", "tasking",           "system",      "workspace", "blocks"};
  for (const Node& member : root.members())
    if (!std::ranges::count(kCoreKeys, member.key()) && !std::ranges::count(kSections, member.key(), &Section::key))
      member.fail("unknown key");
}

void loadSections(Reader& reader, const Node& root, SectionTime time) {
  for (const Section& section : kSections)
    if (const std::optional<Node> node = root.find(section.key); node && section.time == time)
      section.load(reader, *node);
}

std::string readModelName(const Node& node) {
  const std::string name(node.asString());
  if (!vq::isCIdentifier(name) || name.size() > kMaxModelNameLength)
    node.fail(fmt::format("a model's name must be a C identifier of at most {} characters", kMaxModelNameLength));
  return name;
}

void setSwitches(vq::Switch::Kind kind, const std::vector<Node>& inFile, const std::map<std::string, int>& overrides) {
  const std::string_view what = kind == vq::Switch::Kind::Feature ? "feature flag" : "testing hook";
  for (const Node& node : inFile) {
    const vq::Switch* flag = vq::Switch::find(kind, node.key());
    if (!flag)
      node.fail(fmt::format("unknown {}", what));
    // It loads shared libraries, which a model file alone must never bring about.
    if (node.key() == "SimUsingAccessFcns")
      node.fail("this feature flag is accepted on the command line only");
    flag->setValue(static_cast<int>(node.asInteger(INT_MIN, INT_MAX)));
  }
  for (const auto& [key, value] : overrides) {
    const vq::Switch* flag = vq::Switch::find(kind, key);
    if (!flag)
      throw ModelError(fmt::format("unknown {} {} on the command line", what, quote(key)));
    flag->setValue(value);
  }
}

} // namespace

/// A banner template is named by a file name with one extension: one dot, or a second dot at the very end.
void checkBannerTemplate(const Node& section, std::string_view key, const std::string& name) {
  const std::optional<Node> setting = section.find(key);
  if (!setting)
    return;
  const auto parts = std::ranges::count(name, '.') + 1 - (name.ends_with('.') ? 1 : 0);
  if (!name.empty() && parts != 2)
    setting->fail("a banner template is a file name with one extension");
}

/// A naming rule that the user wrote is made of tokens and identifier characters, as the configuration accepts it:
/// other text, such as "../" in the rule of a file name, would let names leave what they name.
void checkNamingRules(const Node& section) {
  constexpr std::string_view kRules[] = {
      "globalVariableRule",   "typeRule",  "fieldRule",      "functionRule",   "argumentRule",
      "localBlockOutputRule", "macroRule", "headerFileRule", "sourceFileRule", "dataFileRule"};
  for (const std::string_view key : kRules) {
    const std::optional<Node> setting = section.find(key);
    if (!setting)
      continue;
    // Only the text is checked here: whether a rule fits the identifiers is the naming service's to say.
    const vqcg_identifiers::VqSFSValidator rule(setting->asString(), "this setting", INT_MAX, 0);
    if (const vqsvDiagnosticImpl* problem = rule.runCommonRules())
      setting->fail(problem->items.front().message.text());
  }
}

/// An accelerated simulation runs the model's generated code, so its compile is one for code generation.
void checkAcceleration(const Node& section, const VQCompBD& compiled) {
  const std::optional<Node> setting = section.find("acceleration");
  if (setting && compiled.compileSupportsAcceleration() && !compiled.isCompiledForCodeGen())
    setting->fail("an accelerated compile is one for code generation: \"codeGenCompile\" is false");
}

namespace {

/// Settings that the library asserts never come together. Each row holds where the model file states both, and names
/// the key that it refuses and what that key contradicts.
struct SettingContradiction {
  std::string_view key;
  std::string_view problem;
  bool (*holds)(const VQRootBD& model, const Node& root);
};

/// The AUTOSAR architecture, a referenced model's function and a step prototype pass the root ports as they define.
bool settlesRootPortsElsewhere(const VQRootBD& model) {
  const VQCompBD* compiled = model.getCompBd();
  // A code mapping, which the build installs after the load, takes over from the prototype of the settings.
  const mapping::CMapping* codeMapping = mapping::modelMappings().c.get();
  const bool hasStepPrototype = codeMapping ? model.getIsKVTTarget() && !codeMapping->stepArguments.empty()
                                            : zvbArchSpec::UsesZVBFcnProtoCtrl(compiled);
  return compiled->UsesAutosar() || model.isModelReferenceTarget() || hasStepPrototype;
}

constexpr SettingContradiction kSettingContradictions[] = {
    // Code of one instance describes a root output by its structure or by the model data, never as an argument of
    // its own, unless another fact makes the root ports arguments: an AUTOSAR component, the model function of a
    // referenced model and a step prototype each settle the ports themselves, whatever this setting says.
    {"rootIOPassing",
     "only code of several instances passes its root ports as arguments of their own: "
     "\"multiInstance\" is false",
     [](const VQRootBD& model, const Node&) {
       return model.getZVBIOPassedAs() == RootIOPassing::IndividualArguments && !model.getZVBMultiInstanceKVTCode() &&
              !settlesRootPortsElsewhere(model);
     }},
    {"allocationFunction", "a model's class is never made by an allocation function: \"cppClass\" is true",
     [](const VQRootBD& model, const Node&) { return model.getIsCPPClassGenMode() && model.getZVBGenerateAllocFcn(); }},
    // A class is named by its C++ mapping or by its class interface, and the AUTOSAR architecture, like the default
    // one, comes before the class interface.
    {"cppClass",
     "an AUTOSAR component's class is named by its \"cppMapping\", which the model has not: "
     "\"autosar\" is true",
     [](const VQRootBD& model, const Node& root) {
       return zvbArchSpec::UsesCPPClassForZVB(&model) && model.getCompBd()->UsesAutosar() && !root.find("cppMapping");
     }},
    {"cppClass",
     "a class without a class interface is named by its \"cppMapping\", which the model has not: "
     "\"defaultArchitecture\" is true",
     [](const VQRootBD& model, const Node& root) {
       return zvbArchSpec::UsesCPPClassForZVB(&model) && model.getCompBd()->forcesDefaultArchSpec() &&
              !root.find("cppMapping");
     }},
};

/// After the mappings, which settle some of the rows.
void checkSettingsAgree(const Node& root, const VQRootBD& model) {
  const std::optional<Node> settings = root.find("settings");
  for (const SettingContradiction& row : kSettingContradictions)
    if (row.holds(model, root))
      // Each row holds only where its key has a value other than its default, so the file states it.
      settings->at(row.key).fail(row.problem);
}

/// Root ports that are arguments of their own in code of several instances, whose caller holds the data, are passed
/// by reference; no others are. The IR context's derived settings say the same.
bool passesRootPortsByReference(const VQRootBD& model) {
  const bool callerHoldsData = model.isModelReferenceTarget()
                                   ? model.getOKToMultiInstanceModelReference()
                                   : model.getZVBMultiInstanceKVTCode() || model.isLVTMallocTarget();
  return callerHoldsData && model.getZVBIOPassedAs() == RootIOPassing::IndividualArguments;
}

/// The IR context is the model's: what it says of the model's kind of component and of how its root ports are passed,
/// the settings have said already.
void checkContextAgreesWithSettings(const Node& root, const VQCompBD& compiled) {
  const std::optional<Node> context = root.find("irContext");
  if (!context)
    return;
  const std::pair<std::string_view, bool> kinds[] = {
      {"autosar", compiled.UsesAutosar()},
      {"adaptiveAutosar", compiled.UsesAdaptiveAutosar()},
      {"rootIOPassedByReference", passesRootPortsByReference(*compiled.getRootBD())}};
  for (const auto& [key, fromSettings] : kinds)
    if (const std::optional<Node> stated = context->find(key); stated && stated->asBool() != fromSettings)
      stated->fail(fmt::format("the IR context is the model's, whose settings give \"{}\" {}", key, fromSettings));
  // The code is a class where the settings ask for one (`cppClass`), outside a referenced model's Simulation target.
  const bool isClass = zvbArchSpec::UsesCPPClassForZVB(compiled.getRootBD());
  if (const std::optional<Node> stated = context->find("classSelf"); stated && stated->asBool() != isClass)
    stated->fail(fmt::format("the IR context is the model's, whose settings make its code {}",
                             isClass ? "a class" : "no class"));
}

/// The code-generation model describes the constructor of the model's class, which only code that is a class has.
void checkConstructorHasAClass(const Node& root, const VQRootBD& model) {
  const std::optional<Node> codeGenModel = root.find("codeGenModel");
  const std::optional<Node> constructor = codeGenModel ? codeGenModel->find("modelConstructor") : std::nullopt;
  if (constructor && !zvbArchSpec::UsesCPPClassForZVB(&model))
    constructor->fail("only the code of a class has a constructor, and the settings make this model's code no class");
}

} // namespace

void loadSettings(Reader& reader, const Node& section) {
  readFacts(reader, section, {}, reader.model(), *reader.model().getCompBd());
  checkBannerTemplate(section, "headerBannerTemplate", reader.model().getKVTHdrFileBannerTemplate());
  checkBannerTemplate(section, "sourceBannerTemplate", reader.model().getKVTSrcFileBannerTemplate());
  checkNamingRules(section);
  checkAcceleration(section, *reader.model().getCompBd());

  // A top model and the models that it references share their code.
  nlohmann::json shared = section.json();
  shared.erase("modelReferenceTarget");
  vqChecksumRec checksum;
  checksum.add(shared.dump());
  reader.model().setConfigSetChecksum(checksum.getValueAndReset());
}

ModelFile::ModelFile(std::string_view text, const SwitchValues& overrides)
    : json_(parseJson(text)), root_(json_.root()) {
  checkTopLevelKeys(root_);
  setSwitches(vq::Switch::Kind::Feature, root_.membersOf("features"), overrides.features);
  setSwitches(vq::Switch::Kind::TestingHook, root_.membersOf("hooks"), overrides.hooks);
  model_ = std::make_unique<VQRootBD>(readModelName(root_.at("name")));
  reader_ = std::make_unique<Reader>(*model_);
  load();
  dropLoadedSections();
}

ModelFile::~ModelFile() = default;

void ModelFile::load() {
  Reader& reader = *reader_;
  SubsystemBlock& rootSubsystem = *model_->getCompBd()->getRootSubsystem();

  loadRates(reader, root_);
  loadSections(reader, root_, SectionTime::BeforeBlocks);

  reader.addBlock(root_, rootSubsystem);
  loadBlockRates(reader, /*description=*/nullptr, rootSubsystem);
  loadBlocks(reader, root_, *rootSubsystem.get_subsystem_graph());
  connectBlocks(reader);
  reader.runDeferred();
  linkDataStores(reader);
  loadParameters(reader, root_);
  checkVariantConditions(reader, root_);
  loadCallableFunctions(reader, root_);
  loadLibraryCode(reader, root_);
  defineClassInterfaceFunctions(model_.get());

  loadSections(reader, root_, SectionTime::AfterBlocks);
  reader.runDeferred();
  checkSettingsAgree(root_, *model_);
  checkContextAgreesWithSettings(root_, *model_->getCompBd());
  checkConstructorHasAClass(root_, *model_);
  assignSubsystemIds(model_->getCompBd());
  deriveSystems(reader);
}

void ModelFile::dropLoadedSections() {
  reader_->finishLoading();
  JsonDocument kept([this](Json& root) {
    root = Json::object();
    for (const Section& section : kSections)
      if (const auto found = json_.root().find(section.key);
          section.time == SectionTime::DuringBuild && found != json_.root().end())
        root.emplace(found.key(), *found);
  });
  json_ = std::move(kept);
  root_ = Node(json_.root());
}

} // namespace host
