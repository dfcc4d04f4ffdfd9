// Reads what a model's mappings refer to: the coder dictionary, storage packages and the model's own coder groups.
#include "load/mappings/LoadDictionary.h"

#include "clients/dictionary/CoderGroupDefinitions.h"
#include "clients/dictionary/StoragePackages.h"
#include "load/LoadSteps.h"
#include "numeric/Environment.h"
#include "support/Strings.h"

#include <nlohmann/json.hpp>

namespace host {
namespace {

/// Group names become parts of identifiers and of record names; a leading underscore marks the generator's own.
void checkGroupName(const Node& entry, const std::string& name) {
  // An empty name passes here. `Fast` passes too, while `_Fast` and `2nd` are refused, with the
  // failure placed at the entry's "name".
  if (!name.empty() && (!vq::isCIdentifier(name) || name.starts_with('_')))
    entry.at("name").fail("expected a C identifier that begins with a letter");
}

// Fills in what a legacy entry leaves out, then stamps the entry with a checksum. A legacy entry
// called `Fast` with neither package nor class becomes class `Fast` of package `Vequor`. Only
// empty fields get these defaults, so a class name made of blanks is not replaced and fails.
void completeEntry(const Node& node, tavrencat::DictionaryEntry& entry) {
  if (entry.isLegacy && entry.className.empty())
    entry.className = entry.name;
  if (entry.isLegacy && entry.package.empty())
    entry.package = "Vequor";
  if (entry.isLegacy && (vqsvIsWhitespaceString(entry.className) || vqsvIsWhitespaceString(entry.package)))
    node.fail("a legacy entry needs a package and a class name");

  // The checksum covers the entry's JSON as the model file states it, without the defaults filled
  // in above. `dump()` writes it compactly, so spacing in the file makes no difference.
  vqChecksumRec checksum;
  checksum.add(node.json().dump());
  entry.checksum = checksum.getValueAndReset().toHex();
}

void addBuiltinStorageClasses(tavrencat::CoderDictionary& dictionary) {
  for (const std::string name : {"ExportedGlobal", "ImportedExtern", "ImportedExternPointer"}) {
    // An entry of this name that the dictionary already has is kept, and no built-in one is added
    // beside it.
    if (std::ranges::count(dictionary.storageClasses, name, &tavrencat::StorageClassEntry::name))
      continue;
    tavrencat::StorageClassEntry& entry = dictionary.storageClasses.emplace_back();
    entry.name = entry.displayName = name;
    entry.isLegacy = true;
    entry.package = tavrencat::kBuiltinPackage;
    entry.className = std::string(tavrencat::kBuiltinClassPrefix) + name;
  }
}

} // namespace

void installDictionary(tavrencat::CoderDictionary dictionary) {
  addBuiltinStorageClasses(dictionary);
  tavrencat::VqCoderDataClient::setInstance(std::make_unique<tavrencat::VqCoderDataClient>(std::move(dictionary)));
}

void loadDictionary(Reader& reader, const Node& section) {
  tavrencat::CoderDictionary dictionary;
  read(reader, section, dictionary);

  // The list reader makes one entry for each element, in order, so `classes[i]` describes
  // `storageClasses[i]`. The built-in classes, which have no node, join only in
  // `installDictionary`.
  const std::vector<Node> classes = section.elementsOf("storageClasses");
  for (std::size_t i = 0; i < classes.size(); ++i) {
    tavrencat::StorageClassEntry& entry = dictionary.storageClasses[i];
    checkGroupName(classes[i], entry.name);
    completeEntry(classes[i], entry);
    if (entry.displayName.empty())
      entry.displayName = entry.name;
  }

  const std::vector<Node> sections = section.elementsOf("memorySections");
  for (std::size_t i = 0; i < sections.size(); ++i) {
    tavrencat::MemorySectionEntry& entry = dictionary.memorySections[i];
    // A UUID that is given decides alone: an empty one fails even if the entry has a name.
    if (entry.uuid.value_or(entry.name).empty())
      sections[i].fail("a memory section needs a name or a UUID");
    completeEntry(sections[i], entry);
  }
  installDictionary(std::move(dictionary));
}

void loadStoragePackages(Reader& reader, const Node& section) {
  for (const Node& package : section.members()) {
    const std::string name(package.key());
    if (name == tavrencat::kBuiltinPackage)
      package.fail("the built-in package cannot be redefined");
    read(reader, package, storagePackages()[name]);
    // A package that the environment already has keeps its classes, as `try_emplace` changes
    // nothing then; a new one gets `Signal` and `Parameter`.
    numericEnvironment().packages.try_emplace(name, std::vector<std::string>{"Signal", "Parameter"});
  }
}

void loadCoderGroups(Reader& reader, const Node& section) {
  VQCG::CoderGroupDefinitions& definitions = VQCG::coderGroupDefinitions();
  read(reader, section, definitions);

  const std::vector<Node> groups = section.elementsOf("groups");
  for (std::size_t i = 0; i < groups.size(); ++i)
    checkGroupName(groups[i], definitions.groups[i].name);
}

} // namespace host
