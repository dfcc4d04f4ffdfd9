/*
 * Loads a code folder's record of generated functions and contexts from JSON, answers lookups on
 * it in memory and turns it back into JSON. `open` gives the build one store per file and has
 * `read` fill it; loaded and newly registered records go into the same indexes, which the finders
 * consult. Records sit in vectors and the indexes hold positions, so the indexes stay right when a
 * vector grows or a whole store is moved. Pointers from the finders are less durable: a later
 * `registerData` may reallocate the vector. Changes leave memory only through `finalize`, so it
 * has to follow the last of them.
 */
#include "clients/shared_code/SharedCodeStore.h"

#include "support/BuildEnvironment.h"
#include "support/Diagnostics.h"
#include "support/OutputFiles.h"
#include "support/Strings.h"

#include <nlohmann/json.hpp>

// Stands outside `SCM` because the JSON library finds these conversions through the namespace of
// the type itself.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(vqChecksumValue, words)

namespace SCM {

// The member names become the JSON keys, and reading throws when a key is missing, so renaming or
// adding a member makes existing files count as damaged. Enumerators are stored as their numbers,
// which ties the values of `ArgumentKind` to the file format as well.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(SharedFunction, name, libraryBlockPath, blockQID, identity)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(PrototypeArgument, name, kind, index, isPointerToConst)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Prototype, name, arguments)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(SCMCodeGenerationContext, identity, name, libraryBlockName, modelChecksum,
                                   sharedFunctionChecksum, portInterfaceChecksum, sharedFunctionName, prototype)

namespace {

// A `std::map` keeps its nodes in place, so the references that `open` has handed out stay valid
// while further stores are opened.
struct OpenStores {
  std::map<std::filesystem::path, SharedCodeStore> byFile;
};

[[noreturn]] void refuseDamagedStore(const std::filesystem::path& file) {
  vq::throwError(Vequor::Platform::DamagedSharedCodeStore(file.string()));
}

} // namespace

SharedCodeStore& SharedCodeStore::open(const std::filesystem::path& file) {
  auto& stores = vq::buildService<OpenStores>().byFile;
  // Two spellings such as "a/./b" and "a/b" must reach the same store, or each would miss what the
  // other registers. The path is normalized as text only, so symbolic links are not resolved.
  const std::filesystem::path normal = file.lexically_normal();
  if (const auto found = stores.find(normal); found != stores.end())
    return found->second;

  SharedCodeStore store;
  // Set before reading, since the diagnostic for a damaged file names it.
  store.file_ = normal;
  // This form of `exists` reports a failure as false instead of throwing. With no file the store
  // simply starts empty.
  if (std::error_code ignored; std::filesystem::exists(normal, ignored))
    store.read(vq::readFile(normal).value_or(""));
  // The store enters the map only once it has been read completely; a refused file leaves no
  // half-filled entry behind.
  return stores[normal] = std::move(store);
}

void SharedCodeStore::read(std::string_view text) {
  try {
    const nlohmann::json json = nlohmann::json::parse(text);
    // Going through `registerData` builds the function indexes on the way and drops repeated
    // identities, the first record winning.
    for (SharedFunction& function : json.at("functions").get<std::vector<SharedFunction>>())
      registerData(std::move(function));
    // Contexts are taken over whole and indexed once, because registering them singly would
    // rebuild every context index for each record.
    json.at("contexts").get_to(contexts_);
    indexContexts();
    json.at("librarySubsystems").get_to(librarySubsystems_);
  } catch (const nlohmann::json::exception&) {
    refuseDamagedStore(file_);
  }
  // The names go into generated code and file names as they stand.
  if (!std::ranges::all_of(functions_, vq::isCIdentifier, &SharedFunction::name))
    refuseDamagedStore(file_);
}

const SharedFunction* SharedCodeStore::findFunction(const vqChecksumValue& identity) const {
  const auto found = functionsByIdentity_.find(identity);
  return found == functionsByIdentity_.end() ? nullptr : &functions_[found->second];
}

const SharedFunction* SharedCodeStore::findFunction(const std::string& name) const {
  const auto found = functionsByName_.find(name);
  return found == functionsByName_.end() ? nullptr : &functions_[found->second];
}

std::vector<const SharedFunction*> SharedCodeStore::findFunctionsOf(const std::string& libraryBlockPath) const {
  std::vector<const SharedFunction*> functions;
  // A multimap keeps equal keys in insertion order, so the functions come out in the order of
  // registration.
  for (auto [entry, end] = functionsByLibraryBlock_.equal_range(libraryBlockPath); entry != end; ++entry)
    functions.push_back(&functions_[entry->second]);
  return functions;
}

void SharedCodeStore::registerData(SharedFunction function) {
  // The size before the append is the position that the record is about to take. A known identity
  // stops here, before the other indexes are touched.
  if (!functionsByIdentity_.emplace(function.identity, functions_.size()).second)
    return;
  // `emplace` keeps an existing entry: if two identities share a name, the lookup by name answers
  // the one registered first.
  functionsByName_.emplace(function.name, functions_.size());
  functionsByLibraryBlock_.emplace(function.libraryBlockPath, functions_.size());
  functions_.push_back(std::move(function));
}

void SharedCodeStore::registerData(SCMCodeGenerationContext context) {
  // A replaced context keeps its position, and with it its rank among contexts that share a name
  // or checksum.
  const auto found = std::ranges::find(contexts_, context.identity, &SCMCodeGenerationContext::identity);
  (found == contexts_.end() ? contexts_.emplace_back() : *found) = std::move(context);
  // The replaced record may have had other names and checksums, so its old entries must go; a full
  // rebuild also uncovers later contexts that it had hidden.
  indexContexts();
}

void SharedCodeStore::indexContexts() {
  contextsByName_.clear();
  contextsBySharedFunctionName_.clear();
  contextsByChecksum_.clear();
  contextsByPortInterface_.clear();
  // Ascending order together with `emplace` makes the first context win: if positions 0 and 2
  // share a checksum, the index holds 0.
  for (std::size_t i = 0; i < contexts_.size(); ++i) {
    const SCMCodeGenerationContext& context = contexts_[i];
    contextsByName_.emplace(context.name, i);
    contextsBySharedFunctionName_.emplace(context.sharedFunctionName, i);
    contextsByChecksum_.emplace(context.sharedFunctionChecksum, i);
    contextsByPortInterface_.emplace(context.portInterfaceChecksum, i);
  }
}

namespace {

template <class Key>
const SCMCodeGenerationContext* findIn(const std::map<Key, std::size_t>& index, const Key& key,
                                       const std::vector<SCMCodeGenerationContext>& contexts) {
  const auto found = index.find(key);
  return found == index.end() ? nullptr : &contexts[found->second];
}

} // namespace

const SCMCodeGenerationContext* SharedCodeStore::findContextForName(const std::string& name) const {
  return findIn(contextsByName_, name, contexts_);
}

const SCMCodeGenerationContext* SharedCodeStore::findContextForSharedFunctionName(const std::string& name) const {
  return findIn(contextsBySharedFunctionName_, name, contexts_);
}

const SCMCodeGenerationContext* SharedCodeStore::findContextForChecksum(const vqChecksumValue& checksum) const {
  return findIn(contextsByChecksum_, checksum, contexts_);
}

const SCMCodeGenerationContext* SharedCodeStore::findContextForPortInterface(const vqChecksumValue& checksum) const {
  return findIn(contextsByPortInterface_, checksum, contexts_);
}

void SharedCodeStore::addCodeGenerationContext(const std::string& libraryBlockName,
                                               const std::string& contextIdentity) {
  // Creates the list on first use of the name. Adding the same identity again changes nothing, and
  // the context record itself has to come through `registerData`.
  std::vector<std::string>& identities = librarySubsystems_[libraryBlockName];
  if (std::ranges::count(identities, contextIdentity) == 0)
    identities.push_back(contextIdentity);
}

void SharedCodeStore::finalize() const {
  // These three keys must match those that `read` asks for; the indexes are left out because
  // loading rebuilds them.
  const nlohmann::json json = {
      {"functions", functions_}, {"contexts", contexts_}, {"librarySubsystems", librarySubsystems_}};
  vq::OutputFiles& outputs = vq::outputFiles();
  outputs.write(outputs.nameOf(file_), json.dump(/*indent=*/1) + '\n');
}

} // namespace SCM
