/*
 * Indexes the storage classes and memory sections of one dictionary by UUID, and its own storage
 * classes also by name, then answers lookups with pointers into the lists it holds. The indexes
 * are built once, on construction, and a client installed for the build serves later callers. A
 * damaged dictionary yields no entries from listings or lookups.
 */
#include "clients/dictionary/CoderDictionary.h"

#include "support/BuildEnvironment.h"
#include "support/Diagnostics.h"

namespace tavrencat {
namespace {

struct InstalledDictionary {
  std::unique_ptr<VqCoderDataClient> client;
};

template <class Entry>
const Entry* findReadable(const std::map<std::string, const Entry*, std::less<>>& entries, std::string_view uuid) {
  // A damaged entry reads as absent here, although `hasStorageClass` and `hasMemorySection` still
  // report its UUID.
  const auto found = entries.find(uuid);
  return uuid.empty() || found == entries.end() || found->second->isDamaged ? nullptr : found->second;
}

} // namespace

VqCoderDataClient::VqCoderDataClient(CoderDictionary dictionary) : fDictionary(std::move(dictionary)) {
  for (StorageClassEntry& entry : fDictionary.storageClasses) {
    entry.uuid = entry.uuid.value_or(entry.name);
    // The maps point into the vectors of `fDictionary`, which must not grow or be reordered
    // afterwards. Of two entries with one UUID, the first stays indexed.
    fClassesByUuid.emplace(*entry.uuid, &entry);
    if (!entry.isReferenced)
      fClassesByName[entry.name].emplace_back(&entry);
  }
  for (MemorySectionEntry& entry : fDictionary.memorySections) {
    entry.uuid = entry.uuid.value_or(entry.name);
    fSectionsByUuid.emplace(*entry.uuid, &entry);
  }
}

const VqCoderDataClient* VqCoderDataClient::getInstance() {
  return vq::buildService<InstalledDictionary>().client.get();
}

void VqCoderDataClient::setInstance(std::unique_ptr<VqCoderDataClient> client) {
  // Destroys the client installed before, and with it the entries that its callers may still point
  // to.
  vq::buildService<InstalledDictionary>().client = std::move(client);
}

std::optional<std::vector<CoderDataReference>> VqCoderDataClient::getStorageClasses(bool referenced) const {
  if (fDictionary.isDamaged)
    return std::nullopt;
  std::vector<CoderDataReference> entries;
  for (const StorageClassEntry& entry : fDictionary.storageClasses)
    if (entry.isReferenced == referenced)
      entries.emplace_back(&entry);
  return entries;
}

std::optional<std::vector<const MemorySectionEntry*>> VqCoderDataClient::getMemorySections(bool legacy) const {
  if (fDictionary.isDamaged)
    return std::nullopt;
  std::vector<const MemorySectionEntry*> entries;
  for (const MemorySectionEntry& entry : fDictionary.memorySections)
    if (entry.isLegacy == legacy)
      entries.push_back(&entry);
  return entries;
}

vqsvDiagnosticImpl* VqCoderDataClient::checkReadable(const DictionaryEntry& entry) {
  return entry.isDamaged ? vqsvCreateDiagnostic(Vequor::Platform::DamagedDictionaryEntry(entry.name)) : nullptr;
}

std::vector<CoderDataReference> VqCoderDataClient::findEntriesByName(std::string_view name) const {
  // Unlike the lookups by UUID, this also returns entries that are damaged themselves;
  // `checkReadable` tells them apart.
  const auto found = fClassesByName.find(name);
  return fDictionary.isDamaged || found == fClassesByName.end() ? std::vector<CoderDataReference>() : found->second;
}

CoderDataReference VqCoderDataClient::findEntryByUUID(std::string_view uuid) const {
  return CoderDataReference(fDictionary.isDamaged ? nullptr : findReadable(fClassesByUuid, uuid));
}

const MemorySectionEntry* VqCoderDataClient::findMemorySectionByUUID(std::string_view uuid) const {
  return fDictionary.isDamaged ? nullptr : findReadable(fSectionsByUuid, uuid);
}

const Implementation* VqCoderDataClient::getImplementation(const StorageClassEntry& entry,
                                                           std::string_view componentType) {
  static const Implementation unstructured;
  if (entry.implementations.empty())
    return &unstructured;
  const std::string_view instances = componentType.ends_with("MultiInstance") ? "MultiInstance" : "SingleInstance";
  // From the most specific key to the least: "SubcomponentMultiInstance" tries itself, then
  // "MultiInstance", then "Any". Null is left for a class that has implementations, but none under
  // these keys.
  for (const std::string_view key : {componentType, instances, std::string_view("Any")})
    if (const auto found = entry.implementations.find(std::string(key)); found != entry.implementations.end())
      return &found->second;
  return nullptr;
}

bool smIsUsingTavrencat() {
  const VqCoderDataClient* client = VqCoderDataClient::getInstance();
  // Damage is not considered: a damaged dictionary that holds entries still counts as in use.
  return client && !client->isEmpty();
}

} // namespace tavrencat
