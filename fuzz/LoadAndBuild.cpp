// Feeds model files to the whole `vqcg build` command and checks what no input may do: crash, hang or leak (the
// sanitizers and libFuzzer see to those), write outside its output folder, or leave files that do not read back.
//
// Most byte-level changes of a model file only make it stop being JSON, so the mutator below changes the parsed
// tree instead: it swaps values, drops and repeats members, renames keys and mixes in hostile texts.

#include "command/Command.h"
#include "support/Record.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

/// Where one run writes, in a folder of its own so that a file written beside the output folder shows.
struct Workplace {
  fs::path root = fs::temp_directory_path() / fmt::format("vqcg-fuzz-{}", getpid());
  fs::path model = root / "model.json";
  fs::path out = root / "out";

  Workplace() { fs::create_directories(out); }
  ~Workplace() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
};

[[noreturn]] void fail(const std::string& problem) {
  std::cerr << "fuzz check failed: " << problem << '\n';
  std::abort();
}

void checkNothingOutside(const Workplace& place) {
  for (const fs::directory_entry& entry : fs::directory_iterator(place.root))
    if (entry.path() != place.model && entry.path() != place.out)
      fail(fmt::format("written outside the output folder: {}", entry.path().string()));
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(place.out))
    if (entry.is_symlink())
      fail(fmt::format("a link in the output folder: {}", entry.path().string()));
}

/// Every record file and descriptor that a build wrote reads back whole.
void checkFilesReadBack(const Workplace& place) {
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(place.out)) {
    const fs::path& path = entry.path();
    if (!entry.is_regular_file() || path.filename().string().starts_with(".vqcg-"))
      continue;
    std::ifstream stream(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(stream), {}};
    try {
      if (path.extension() == ".zvb")
        test::Record::parse(text);
      else if (path.extension() == ".krf")
        (void)nlohmann::json::parse(text);
    } catch (const std::exception& error) {
      fail(fmt::format("{} does not read back: {}", path.string(), error.what()));
    }
  }
}

/// What to do with an internal error, to look for the structural mistakes that the loader lets through: by default
/// nothing; `VQCG_FUZZ_INTERNAL=abort` stops at the first; `VQCG_FUZZ_INTERNAL=keep:DIR` goes on, and keeps in DIR
/// one model for each failed assertion (by file and line), beside a `.txt` with what the build printed.
void handleInternalError(const std::string& printed, const std::uint8_t* data, std::size_t size) {
  const char* setting = std::getenv("VQCG_FUZZ_INTERNAL");
  if (!setting)
    return;
  const std::string_view mode(setting);
  if (mode == "abort")
    fail("an internal error:\n" + printed);
  if (!mode.starts_with("keep:"))
    return;

  // "internal error: FILE:LINE: condition": the place names the fault.
  const std::size_t start = printed.find("internal error: ");
  const std::string assertion =
      start == std::string::npos ? printed : printed.substr(start, printed.find('\n', start) - start);
  const std::string place = assertion.substr(0, assertion.find(": ", assertion.find(':') + 1));
  const fs::path folder(mode.substr(5));
  const fs::path kept = folder / fmt::format("internal-{:016x}", std::hash<std::string>{}(place));
  if (fs::exists(kept.string() + ".json"))
    return;
  fs::create_directories(folder);
  std::ofstream(kept.string() + ".txt") << printed;
  std::ofstream(kept.string() + ".json", std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// --- The mutator ------------------------------------------------------------------------------------------------

using Random = std::minstd_rand;

/// Texts that have broken writers and readers of this kind before, beside the names that the model already holds.
const char* const kHostileTexts[] = {
    "",     "../escape", "/abs/path", "a/b",     "%s%n%x",         "{}",      "\"}\n}",   "x\ny",
    "\\",   " ",         "\t",        "é",       "\xff",           "CON",     ".",        "..",
    "u",    "SubSystem", "Inport",    "Outport", "Gain",           "Sum",     "Constant", "UnitDelay",
    "Mux",  "function",  "reusable",  "inline",  "auto",           "virtual", "double",   "single",
    "int8", "uint32",    "boolean",   "Auto",    "ExportedGlobal", "Kp",      "rt_",      "0name",
};

const std::int64_t kIntegers[] = {0, 1, -1, 2, 3, 7, 255, 256, 65535, 65536, 2147483647, 4294967296, INT64_MIN};
const double kNumbers[] = {0.5, -0.01, 1e-300, 1e300, -1e300};

std::vector<nlohmann::json*> nodesOf(nlohmann::json& root) {
  std::vector<nlohmann::json*> nodes{&root};
  for (std::size_t next = 0; next < nodes.size(); ++next)
    if (nodes[next]->is_structured())
      for (nlohmann::json& child : *nodes[next])
        nodes.push_back(&child);
  return nodes;
}

std::vector<std::string> stringsOf(const std::vector<nlohmann::json*>& nodes) {
  std::vector<std::string> texts(std::begin(kHostileTexts), std::end(kHostileTexts));
  for (const nlohmann::json* node : nodes) {
    if (node->is_string())
      texts.push_back(node->get<std::string>());
    if (node->is_object())
      for (const auto& member : node->items())
        texts.push_back(member.key());
  }
  return texts;
}

template <class Range>
auto& pick(Range& range, Random& random) {
  return range[std::uniform_int_distribution<std::size_t>(0, std::size(range) - 1)(random)];
}

nlohmann::json anyScalar(const std::vector<std::string>& texts, Random& random) {
  switch (random() % 6) {
  case 0: return pick(texts, random);
  case 1: return pick(kIntegers, random);
  case 2: return pick(kNumbers, random);
  case 3: return random() % 2 == 0;
  case 4: return nullptr;
  default: return random() % 2 ? nlohmann::json::object() : nlohmann::json::array();
  }
}

/// Changes the tree once, somewhere.
void mutateTree(nlohmann::json& root, Random& random) {
  const std::vector<nlohmann::json*> nodes = nodesOf(root);
  const std::vector<std::string> texts = stringsOf(nodes);
  nlohmann::json& node = *pick(nodes, random);

  switch (random() % 7) {
  case 0: node = anyScalar(texts, random); return;
  case 1: // Another part of the same model: a block, a port list, a type.
    node = *pick(nodes, random);
    return;
  case 2: // Drop a member.
    if (node.is_object() && !node.empty()) {
      auto member = node.begin();
      std::advance(member, random() % node.size());
      node.erase(member);
    } else if (node.is_array() && !node.empty()) {
      node.erase(random() % node.size());
    }
    return;
  case 3: // Repeat a member, or add one.
    if (node.is_array())
      node.push_back(node.empty() ? anyScalar(texts, random) : nlohmann::json(node[random() % node.size()]));
    else if (node.is_object())
      node[pick(texts, random)] = node.empty() ? anyScalar(texts, random) : node.begin().value();
    return;
  case 4: // Rename a key.
    if (node.is_object() && !node.empty()) {
      auto member = node.begin();
      std::advance(member, random() % node.size());
      nlohmann::json value = member.value();
      node.erase(member);
      node[pick(texts, random)] = std::move(value);
    }
    return;
  case 5: // Change the bytes of a text.
    if (node.is_string()) {
      std::string text = node.get<std::string>();
      text.resize(text.size() + 8);
      text.resize(LLVMFuzzerMutate(reinterpret_cast<std::uint8_t*>(text.data()), text.size() - 8, text.size()));
      node = text;
    }
    return;
  default: // Nudge a number.
    if (node.is_number_integer())
      node = static_cast<std::int64_t>(node.get<std::uint64_t>() + random() % 5 - 2);
    else if (node.is_number_float())
      node = node.get<double>() * -2;
    return;
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Workplace place;
  {
    std::ofstream model(place.model, std::ios::binary | std::ios::trunc);
    model.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

  std::ostringstream out, err;
  const host::ExitStatus status =
      host::runCommand({"build", place.model.string(), "--out", place.out.string()}, out, err);
  if (status == host::ExitStatus::InternalError)
    handleInternalError(err.str(), data, size);
  if (status == host::ExitStatus::BadInput && err.str().empty())
    fail("a refused model without a reason");

  checkNothingOutside(place);
  if (status == host::ExitStatus::Built)
    checkFilesReadBack(place);
  for (const fs::directory_entry& entry : fs::directory_iterator(place.out))
    fs::remove_all(entry.path());
  return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
  Random random(seed);
  nlohmann::json tree = nlohmann::json::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
  if (tree.is_discarded() || random() % 8 == 0)
    return LLVMFuzzerMutate(data, size, maxSize);

  for (unsigned count = 1 + random() % 3; count > 0; --count)
    mutateTree(tree, random);
  const std::string text = tree.dump(random() % 2 ? 1 : -1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (text.size() > maxSize)
    return LLVMFuzzerMutate(data, size, maxSize);
  std::copy(text.begin(), text.end(), data);
  return text.size();
}
