// Every example built under each setting, feature flag and testing hook at a value other than its default. The keys
// come from the tables that define them, so that a key added later is swept as well.
#include "build/Build.h"
#include "common/Features.h"
#include "engine/diagram/VQRootBD.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/EnumNames.h"
#include "support/OutputFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <vector>

namespace test::sweep {
namespace {

/// One key at one value other than its default.
struct Variation {
  enum class Kind { Setting, Feature, TestingHook };
  Kind kind;
  std::string key;
  /// For a setting, its value in the model file.
  nlohmann::json value;
  /// As the tables below and the case names give it: "cppClass=true", "feature DirectEmitCPPClass=0".
  std::string name;

  Variation(Kind kind, std::string_view key, nlohmann::json value) : kind(kind), key(key), value(std::move(value)) {
    constexpr std::string_view kPrefixes[] = {"", "feature ", "hook "};
    name = fmt::format("{}{}={}", kPrefixes[static_cast<int>(kind)], key,
                       this->value.is_string() ? this->value.get<std::string>() : this->value.dump());
  }
};

/// Each boolean setting at the other value, and each enumerated one at each of its other values.
std::vector<Variation> settingVariations() {
  std::vector<Variation> variations;
  VQRootBD defaults("defaults");
  defaults.visitFacts([&](std::string_view key, auto&& field) {
    using Value = std::remove_cvref_t<decltype(field)>;
    if constexpr (std::is_same_v<Value, bool>) {
      variations.emplace_back(Variation::Kind::Setting, key, !field);
    } else if constexpr (std::is_enum_v<Value>) {
      // The loader reads an enumeration without names by number, so it has no list of values to sweep.
      if constexpr (requires { enumKeys(Value{}); })
        for (const Value value : enumKeys(Value{}).second)
          if (value != field)
            variations.emplace_back(Variation::Kind::Setting, key, vq::enumName(value));
    }
  });
  return variations;
}

/// Each feature flag and testing hook at its other value: 1 where it is 0 by default, else 0.
std::vector<Variation> switchVariations() {
  struct Row {
    Variation::Kind kind;
    const char* key;
    int defaultValue;
  };
  static constexpr Row kRows[] = {
#define VQ_FEATURE(key, value, ...) {Variation::Kind::Feature, #key, value},
#define VQ_TESTING_HOOK(key, value, ...) {Variation::Kind::TestingHook, #key, value},
#include "common/Features.def"
#include "support/PlatformFeatures.def"
#undef VQ_FEATURE
#undef VQ_TESTING_HOOK
  };
  std::vector<Variation> variations;
  for (const Row& row : kRows)
    variations.emplace_back(row.kind, row.key, row.defaultValue == 0 ? 1 : 0);
  return variations;
}

/// A case of the table below: `example` under `variation`, by the name that `Variation::name` gives; an empty
/// example stands for every one.
struct KnownCase {
  const char* example;
  const char* variation;
  /// Why the case does not build.
  const char* reason;
  /// For a refusal, the start of the loader's complaint: the JSON path of the key that contradicts, and why.
  const char* complaint = "";
  /// Examples that an empty `example` leaves out, where other facts settle what the variation would contradict.
  std::vector<std::string_view> except = {};
};

bool covers(const KnownCase& row, std::string_view example, std::string_view variation) {
  const bool isOfExample =
      *row.example == '\0' ? std::ranges::find(row.except, example) == row.except.end() : row.example == example;
  return isOfExample && row.variation == variation;
}

/// Faults that these builds have shown, each to be mended; the case is skipped until then, and fails once it builds.
/// None is known today.
const std::vector<KnownCase> kPendingFaults = {};

/// Models beyond the examples, each of which holds what one of the refusals below rules out.
const std::map<std::string, std::string, std::less<>> kContradictingModels = {
    // The function's argument x is read through a Mux beside a constant.
    {"argumentThroughMux", R"({"name": "m", "settings": {"embeddedTarget": true}, "blocks": [
       {"name": "in0", "type": "Inport"},
       {"name": "f", "type": "SubSystem", "code": "function", "callableFunction": true, "callableFunctionName": "f",
        "callableFunctionIsGlobal": true, "blocks": [
          {"name": "a", "type": "ArgIn", "argumentName": "x"}, {"name": "c", "type": "Constant"},
          {"name": "mux", "type": "Mux", "virtual": true, "inputs": ["a", "c"], "outputs": [{"dims": [2]}]},
          {"name": "g", "type": "Gain", "inputs": ["mux"], "outputs": [{"dims": [2]}]},
          {"name": "y", "type": "ArgOut", "argumentName": "y", "inputs": ["g"], "outputs": []}]},
       {"name": "call", "type": "FunctionCaller", "calls": "f", "inputs": ["in0"], "outputs": [{"dims": [2]}]},
       {"name": "out", "type": "Outport", "inputs": ["call"]}]})"},
};

/// Settings that contradict each other, or a model and a setting, by what the library asserts of them: the loader
/// refuses the model.
const KnownCase kRefusals[] = {
    {"",
     "rootIOPassing=IndividualArguments",
     "Single-instance code passes its root outputs in structures or as model data, never as arguments of their own",
     "$.settings.rootIOPassing: only code of several instances passes its root ports as arguments of their own",
     // An AUTOSAR component, a referenced model's function and a step prototype pass the root ports their own way.
     {"autosar", "modelref", "prototype"}},
    {"cppclass", "allocationFunction=true", "A model's class is never made by an allocation function",
     "$.settings.allocationFunction: a model's class is never made by an allocation function"},
    {"autosar", "cppClass=true",
     "An AUTOSAR component keeps its AUTOSAR architecture when it also asks for a class, so without a C++ mapping it "
     "has no class specification to name its class by",
     "$.settings.cppClass: an AUTOSAR component's class is named by its \"cppMapping\""},
    {"prototype", "cppClass=true",
     "A class's step method is a member of the class, whose arguments its C++ mapping or its class interface gives, "
     "not the C code mapping's step function",
     "$.codeMapping.stepArguments: the step method of a class takes the arguments that its \"cppMapping\""},
    {"argumentThroughMux", "feature UseInOutArguments=1",
     "Where a function passes an input and an output of one name as one argument, each argument input is read "
     "alone: a reader of it has it as its only source",
     "$.blocks[1].blocks[0]: with the feature UseInOutArguments on, a block that reads an argument input reads it "
     "alone, and \"g\" reads it with other signals"},
};

struct Case {
  std::string example;
  Variation variation;
};

void PrintTo(const Case& buildCase, std::ostream* out) {
  *out << buildCase.example << " with " << buildCase.variation.name;
}

/// "catalog:key" of every message that a diagnostic may carry.
const std::set<std::string>& catalogKeys() {
  static const std::set<std::string> keys = [] {
    std::set<std::string> found;
    for (const auto& file : std::filesystem::directory_iterator(VQ_EXAMPLES_DIR "/../platform/support/messages")) {
      std::string catalog = file.path().stem().string();
      if (file.path().extension() != ".def" || catalog.find('.') == catalog.npos)
        continue;
      catalog[catalog.find('.')] = ':';
      std::ifstream stream(file.path());
      constexpr std::string_view kEntry = "VQ_MESSAGE(";
      for (std::string line; std::getline(stream, line);)
        if (line.starts_with(kEntry))
          found.insert(catalog + ":" + line.substr(kEntry.size(), line.find(',') - kEntry.size()));
    }
    return found;
  }();
  return keys;
}

/// Each example's file, read once.
const nlohmann::json& exampleModel(const std::string& name) {
  static std::map<std::string, nlohmann::json> models;
  auto [found, isNew] = models.try_emplace(name);
  if (const auto extra = kContradictingModels.find(name); isNew && extra != kContradictingModels.end())
    found->second = nlohmann::json::parse(extra->second);
  else if (isNew)
    found->second = nlohmann::json::parse(vq::readFile(fmt::format("{}/{}.json", VQ_EXAMPLES_DIR, name)).value());
  return found->second;
}

std::vector<std::string> exampleNames() {
  std::vector<std::string> names;
  for (const auto& file : std::filesystem::directory_iterator(VQ_EXAMPLES_DIR))
    if (file.path().extension() == ".json")
      names.push_back(file.path().stem().string());
  std::ranges::sort(names);
  return names;
}

std::vector<Case> cases(const std::vector<Variation>& variations) {
  std::vector<Case> all;
  for (const std::string& example : exampleNames())
    for (const Variation& variation : variations)
      all.push_back({example, variation});
  return all;
}

/// How one build ended.
struct Outcome {
  /// The loader's complaint; empty when it read the model.
  std::string loadError;
  std::vector<std::string> errors;
  std::vector<std::string> assertions;
};

void apply(const Variation& variation, nlohmann::json& model, host::BuildOptions& options) {
  switch (variation.kind) {
  case Variation::Kind::Setting: model["settings"][variation.key] = variation.value; break;
  case Variation::Kind::Feature: options.switches.features[variation.key] = variation.value.get<int>(); break;
  case Variation::Kind::TestingHook: options.switches.hooks[variation.key] = variation.value.get<int>(); break;
  }
}

/// The example under the variation, or as it stands without one.
Outcome build(const std::string& example, const Variation* variation) {
  nlohmann::json model = exampleModel(example);
  host::BuildOptions options;
  if (variation)
    apply(*variation, model, options);
  Outcome outcome;
  host::Build build(std::move(options));
  try {
    build.load(model.dump());
    build.runThrough(host::Phase::Finished);
  } catch (const host::ModelError& error) {
    outcome.loadError = error.what();
  } catch (const vq::IException& refusal) {
    outcome.errors.push_back(refusal.message().id());
  } catch (const vq::InternalError&) {
    // Already among the failed assertions.
  } catch (const std::exception& error) {
    outcome.assertions.push_back(error.what());
  }
  for (const auto& error : vq::reportedErrors())
    outcome.errors.push_back(error.message.id());
  for (const std::string& assertion : vq::failedAssertions())
    outcome.assertions.push_back(assertion);
  return outcome;
}

class SettingsSweep : public testing::TestWithParam<Case> {};

/// Ends with status 0, refuses the model with a message of the catalogs, or, where the settings contradict each other,
/// is refused by the loader.
TEST_P(SettingsSweep, BuildsOrRefuses) {
  const std::string& example = GetParam().example;
  const std::string variation = GetParam().variation.name;
  const Outcome outcome = build(example, &GetParam().variation);
  const auto fault =
      std::ranges::find_if(kPendingFaults, [&](const KnownCase& row) { return covers(row, example, variation); });
  if (fault != kPendingFaults.end()) {
    if (outcome.assertions.empty() && outcome.loadError.empty())
      ADD_FAILURE() << "The fault is mended: its row of the pending faults goes";
    GTEST_SKIP() << fault->reason;
  }
  const auto refusal =
      std::ranges::find_if(kRefusals, [&](const KnownCase& row) { return covers(row, example, variation); });
  if (refusal != std::end(kRefusals)) {
    EXPECT_THAT(outcome.loadError, testing::StartsWith(refusal->complaint)) << refusal->reason;
    return;
  }
  EXPECT_EQ(outcome.loadError, "");
  for (const std::string& error : outcome.errors)
    EXPECT_TRUE(catalogKeys().contains(error)) << error << " is no message of the catalogs";
  if (!outcome.assertions.empty())
    ADD_FAILURE() << "internal error: " << testing::PrintToString(outcome.assertions);
}

/// A model that holds what a refusal rules out builds as it stands, and is refused only under its variation.
TEST(SettingsSweepRefusals, AreOfTheirVariationOnly) {
  std::vector<Variation> variations = settingVariations();
  std::ranges::copy(switchVariations(), std::back_inserter(variations));
  for (const KnownCase& row : kRefusals) {
    if (!kContradictingModels.contains(row.example))
      continue;
    SCOPED_TRACE(row.example);
    const Outcome plain = build(row.example, nullptr);
    EXPECT_EQ(plain.loadError, "");
    EXPECT_TRUE(plain.errors.empty()) << testing::PrintToString(plain.errors);
    EXPECT_TRUE(plain.assertions.empty()) << testing::PrintToString(plain.assertions);

    const auto variation = std::ranges::find(variations, std::string_view(row.variation), &Variation::name);
    ASSERT_NE(variation, variations.end()) << row.variation << " is no variation of the sweep";
    EXPECT_THAT(build(row.example, &*variation).loadError, testing::StartsWith(row.complaint));
  }
}

std::string caseName(const testing::TestParamInfo<Case>& info) {
  std::string name = info.param.example + "_" + info.param.variation.name;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)))
      c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingsSweep, testing::ValuesIn(cases(settingVariations())), caseName);
INSTANTIATE_TEST_SUITE_P(Switches, SettingsSweep, testing::ValuesIn(cases(switchVariations())), caseName);

} // namespace
} // namespace test::sweep
