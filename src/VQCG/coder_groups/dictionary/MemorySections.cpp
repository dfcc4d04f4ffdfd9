// Enters every memory section that a build may name into the code-generation model.
#include "VQCG/coder_groups/GroupAttributes.h"
#include "VQCG/coder_groups/GroupRegistration.h"
#include "VQCG/coder_groups/dictionary/DictionaryEntries.h"
#include "cgmodel/CGModel.h"
#include "clients/dictionary/StoragePackages.h"
#include "clients/mappings/VqCoderMappingClient.h"
#include "engine/diagram/VQRootBD.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"

#include <boost/algorithm/string/replace.hpp>

namespace VQCG {
namespace {

using tavrencat::MemorySectionEntry;

/// A class that its package does not define leaves the section as it is.
vqsvDiagnosticImpl* readLegacyMemorySectionDefinition(LegacyMemorySection& section) {
  // The lookup needs package and className, so both must be set on the section beforehand, as
  // createLegacyMemorySection does.
  const MemorySectionDefinition* definition = findMemorySection(section.package, section.className);
  if (!definition)
    return nullptr;
  // The definition is checked before anything is copied, so a failed check leaves the section's
  // fields untouched.
  if (vqsvDiagnosticImpl* error = checkMemorySectionDefinition(section.package, *definition))
    return error;

  section.comment = definition->comment;
  section.preStatement = definition->prePragma;
  section.postStatement = definition->postPragma;
  section.qualifier = definition->qualifier;
  section.isConst = definition->isConst;
  section.isVolatile = definition->isVolatile;
  section.statementPerVar = definition->pragmaPerVar;
  return nullptr;
}

std::unique_ptr<LegacyMemorySection> createLegacyMemorySection(std::string name, std::string package,
                                                               std::string className) {
  auto section = std::make_unique<LegacyMemorySection>(std::move(name));
  section->package = std::move(package);
  section->className = std::move(className);
  return section;
}

// Adds one dictionary entry to the model under its UUID. A legacy entry only names a class, whose
// content is read from the storage package; any other entry carries its statements and comment
// itself.
vqsvDiagnosticImpl* registerDictionarySection(CGModel& model, const MemorySectionEntry& entry) {
  // Comes before the UUID is dereferenced and the other fields are used, so an unreadable entry
  // ends here with its diagnostic.
  if (vqsvDiagnosticImpl* error = tavrencat::VqCoderDataClient::checkReadable(entry))
    return error;
  const std::string& uuid = *entry.uuid;
  VQ_ASSERT(!uuid.empty());

  if (entry.isLegacy) {
    auto section = createLegacyMemorySection(entry.name, entry.package, entry.className);
    if (vqsvDiagnosticImpl* error = readLegacyMemorySectionDefinition(*section))
      return error;
    model.addMemorySection(std::move(section), uuid);
    return nullptr;
  }

  const auto withModelName = [&](const std::string& statement) {
    return boost::replace_first_copy(statement, "$R", model.getModelName());
  };
  // The comment is escaped to ASCII, but the statements are passed on unescaped. The last argument
  // is true just for "EachVariable"; any other text gives false.
  auto section =
      createNewMemorySection(entry.name, withModelName(entry.preStatement), withModelName(entry.postStatement),
                             escapeDictionaryText(entry.comment), entry.statementsSurround == "EachVariable");
  section->checksum = entry.checksum;
  model.addMemorySection(std::move(section), uuid);
  return nullptr;
}

/// Goes on past a section that cannot be read, and returns the first such problem.
vqsvDiagnosticImpl* registerPackageSections(const VQRootBD* bd) {
  using namespace SubsystemBlockPrmCoderDataHelper;
  // A failure to list the sections does not stop the build: it is attached as the cause of a
  // warning, and the function returns null as if there were no sections.
  const MemorySectionList list = getLegacyMemorySections(bd, MemorySectionUsage::All);
  if (list.error) {
    vqsvDiagnosticImpl* warning = vqsvCreateDiagnostic(Vequor::Engine::MemorySectionsNotFound());
    // Item indices start at zero, so the count minus one picks the last item of the warning.
    vqsvAddCauseToDiagnosticItem(warning, vqsvGetNumItemsInDiagnostic(warning) - 1, list.error);
    vqsvReportAsWarning(warning);
    return nullptr;
  }

  const std::string& package = bd->getMemorySectionPackage();
  vqsvDiagnosticImpl* firstError = nullptr;
  for (const std::string& name : list.names) {
    // In a package the section and its class share one name, hence the same string twice.
    auto section = createLegacyMemorySection(name, package, name);
    vqsvDiagnosticImpl* error = readLegacyMemorySectionDefinition(*section);
    firstError = firstError ? firstError : error;
    // These sections have no UUID, so the key is built from package and name: package "Pkg" and
    // section "Fast" give "Pkg:Fast".
    getCastedCGModel(bd)->addMemorySection(std::move(section), package + ":" + name);
  }
  return firstError;
}

} // namespace

// Registers the dictionary's own sections first and those of the storage package only if they are
// still wanted. The first unreadable entry ends the work with its error, leaving the sections
// added before it in the model.
vqsvDiagnosticImpl* registerMemorySectionsFromDictionary(const VQRootBD* bd) {
  const auto* dictionary = tavrencat::VqCoderDataClient::getInstance();
  if (!canAccessTavrencat(bd) || !dictionary)
    return nullptr;

  bool hasLegacySections = false;
  for (const bool legacy : {false, true}) {
    // A dictionary that cannot be listed is treated as absent.
    const auto entries = dictionary->getMemorySections(legacy);
    if (!entries)
      return nullptr;
    for (const MemorySectionEntry* entry : *entries)
      if (vqsvDiagnosticImpl* error = registerDictionarySection(*getCastedCGModel(bd), *entry))
        return error;
    // The pass over non-legacy entries sets this to false, and the legacy pass comes last, so
    // after the loop it tells whether the dictionary has legacy sections.
    hasLegacySections = legacy && !entries->empty();
  }

  // Any one of these is enough to skip the package: none is chosen, a valid C mapping client
  // exists, or the dictionary already listed legacy sections.
  if (bd->getMemorySectionPackage() == kNoMemorySectionPackage || VqCoderMappingClient::getValidCMappingClient() ||
      hasLegacySections)
    return nullptr;
  return registerPackageSections(bd);
}

} // namespace VQCG
