/*
 * Manages the lifetime of IR objects and the names of symbols. `Ctx` carves records and tags out
 * of blocks that it owns, and its destructor destroys the records from newest to oldest. Each
 * `CG_Obj` holds its tags in a linked list and destroys them itself, without freeing their memory.
 * A `Scope` builds its name index at the first look-up; from then on declaring, renaming and
 * moving a symbol keep it up to date.
 */
#include "ir/Ctx.h"

#include "ir/Var.h"
#include "support/Assert.h"

#include <boost/range/adaptor/reversed.hpp>

#include <algorithm>
#include <limits>

CG_Obj::CG_Obj(const CG_Obj& other) : type_(other.type_), objKind_(other.objKind_) {
  // A copy is made in the context of its original.
  CG::Ctx& ctx = *other.ctx();
  // `end` is the link to fill next, so the clones keep the order of the originals.
  CG::GenericTag** end = &tags_;
  try {
    for (const CG::GenericTag* tag = other.firstTag(); tag; tag = tag->next()) {
      *end = tag->cloneIn(ctx);
      end = &(*end)->next_;
    }
  } catch (...) {
    // A constructor that throws gets no destructor call, so the tags cloned so far must be
    // destroyed here.
    destroyTags();
    throw;
  }
}

CG_Obj::~CG_Obj() {
  destroyTags();
}

void CG_Obj::destroyTags() {
  // The memory stays with the context.
  for (CG::GenericTag* tag = tags_; tag;) {
    CG::GenericTag* next = tag->next_;
    tag->~GenericTag();
    tag = next;
  }
  tags_ = nullptr;
}

// Matches the exact dynamic type: a tag of a class derived from `category` is not found.
CG::GenericTag* CG_Obj::findTag(const std::type_info& category) const {
  for (CG::GenericTag* tag = tags_; tag; tag = tag->next_)
    if (typeid(*tag) == category)
      return tag;
  return nullptr;
}

CG::GenericTag* CG_Obj::appendTag(CG::GenericTag* tag) {
  CG::GenericTag** end = &tags_;
  while (*end)
    end = &(*end)->next_;
  *end = tag;
  return tag;
}

// Removes only the first tag of the category, and unlinks it before destroying it.
void CG_Obj::eraseTag(const std::type_info& category) {
  for (CG::GenericTag** at = &tags_; *at; at = &(*at)->next_)
    if (CG::GenericTag* tag = *at; typeid(*tag) == category) {
      *at = tag->next_;
      tag->~GenericTag();
      return;
    }
}

namespace CG {

Ctx::Ctx() : globalScope_(make<Scope>(this, nullptr, "global")) {}

Ctx::~Ctx() {
  // Later objects refer to earlier ones. A record gives only the place of the next one, so each run is walked
  // forwards before its objects are destroyed backwards.
  closeRun();
  std::vector<Made*> records;
  for (const Run& run : boost::adaptors::reverse(runs_)) {
    records.clear();
    // With `false`, `manage` only gives the record's size in bytes, the step to the next one; with
    // `true` it destroys the object, which lies just behind its `Made`.
    for (std::byte* at = run.begin; at != run.end; at += reinterpret_cast<Made*>(at)->manage(nullptr, false))
      records.push_back(reinterpret_cast<Made*>(at));
    for (Made* made : boost::adaptors::reverse(records))
      made->manage(made + 1, true);
  }
}

namespace {

// Large enough that the blocks cost nothing next to the objects, small enough that a small model takes little.
constexpr std::size_t kBlockBytes = 64 * 1024;

} // namespace

std::byte* Ctx::newBlock(std::size_t bytes) {
  return blocks_.emplace_back(std::make_unique_for_overwrite<std::byte[]>(bytes)).get();
}

void Ctx::closeRun() {
  if (runBegin_ != free_)
    runs_.push_back({runBegin_, free_});
  runBegin_ = free_;
}

void* Ctx::allocateRecord(std::size_t bytes) {
  static_assert(kLargeBytes <= kBlockBytes);
  // A large record gets a block and a run of its own. Closing the current run first keeps `runs_`
  // in order of creation, which the destructor needs: small A, large B and small C give the runs
  // A, B, C, though A and C may share a block.
  if (bytes > kLargeBytes) {
    closeRun();
    std::byte* place = newBlock(bytes);
    runs_.push_back({place, place + bytes});
    return place;
  }
  // What is left of the old block goes unused. The assertion above ensures that a new block holds
  // any record that gets here.
  if (bytes > freeBytes_) {
    closeRun();
    free_ = runBegin_ = newBlock(kBlockBytes);
    freeBytes_ = kBlockBytes;
  }
  void* place = free_;
  free_ += bytes;
  freeBytes_ -= bytes;
  return place;
}

// Tags have blocks of their own because the destructor walks a run as unbroken records. Sizes are
// rounded up to keep the next tag aligned: with an alignment of 16, 20 bytes become 32.
void* Ctx::allocateTag(std::size_t bytes) {
  bytes = (bytes + alignof(Made) - 1) / alignof(Made) * alignof(Made);
  if (bytes > kLargeBytes)
    return newBlock(bytes);
  if (bytes > freeBytesForTags_) {
    freeForTags_ = newBlock(kBlockBytes);
    freeBytesForTags_ = kBlockBytes;
  }
  void* place = freeForTags_;
  freeForTags_ += bytes;
  freeBytesForTags_ -= bytes;
  return place;
}

const char* Ctx::cgString(std::string_view text) {
  return strings_.emplace(text).first->c_str();
}

// It has no parent and is entered in no list of children, so `findSubScope` cannot reach it.
Scope* Scope::createJunkScope(Ctx* ctx) {
  return ctx->make<Scope>(ctx, nullptr, "junk");
}

Scope* Scope::createChild(std::string name) {
  return children_.emplace_back(ctx_->make<Scope>(ctx_, this, std::move(name)));
}

Scope* Scope::findSubScope(std::string_view name) const {
  auto found = std::ranges::find(children_, name, &Scope::name);
  return found == children_.end() ? nullptr : *found;
}

// Among symbols of the same name, the one that took it first wins. Lists are never left empty, so
// `front` has an element.
Symbol* Scope::findByName(const std::string& name) const {
  const NameIndex& index = nameIndex();
  auto found = index.find(name);
  return found == index.end() ? nullptr : found->second.front();
}

Const* Scope::findConst(const std::string& name) const {
  const NameIndex& index = nameIndex();
  auto found = index.find(name);
  if (found == index.end())
    return nullptr;
  for (Symbol* symbol : found->second)
    if (Const* constant = Const::cast(symbol))
      return constant;
  return nullptr;
}

const Scope::NameIndex& Scope::nameIndex() const {
  if (!symbolsByName_) {
    symbolsByName_ = std::make_unique<NameIndex>();
    std::vector<Symbol*> byNaming = symbols_;
    // A renamed symbol keeps its place in `symbols_` but joins its new name last. If a is declared
    // "p", b "q", and a then becomes "q", the order for "q" is b, a, just as `enterName` would
    // have built it.
    std::ranges::sort(byNaming, {}, &Symbol::namedAt_);
    for (Symbol* symbol : byNaming) {
      NameList& named = (*symbolsByName_)[symbol->name_];
      symbol->inNameList_ = named.insert(named.end(), symbol);
    }
  }
  return *symbolsByName_;
}

void Scope::enterName(Symbol& symbol) {
  VQ_ASSERT_MSG(numNamings_ < std::numeric_limits<std::uint32_t>::max(), "a scope counts its namings in 32 bits");
  // Stamped even while there is no index, since a later build sorts by it.
  symbol.namedAt_ = ++numNamings_;
  if (symbolsByName_) {
    NameList& named = (*symbolsByName_)[symbol.name_];
    symbol.inNameList_ = named.insert(named.end(), &symbol);
  }
}

// Must run while the symbol still has its old name, which is the key to the list. The stored
// iterator then removes it without a search.
void Scope::leaveName(Symbol& symbol) {
  if (!symbolsByName_)
    return;
  auto found = symbolsByName_->find(symbol.name_);
  found->second.erase(symbol.inNameList_);
  if (found->second.empty())
    symbolsByName_->erase(found);
}

Symbol::Symbol(const Symbol& other)
    : CG_Obj(other), isDeclared_(other.isDeclared_), isImported_(other.isImported_),
      isExportedComplete_(other.isExportedComplete_), namedAt_(other.namedAt_), scope_(other.scope_),
      name_(other.name_), inNameList_(other.inNameList_) {
  // Namespaces are kept in the context by the symbol's address, so a copy needs an entry of its
  // own.
  if (other.hasNamespace_)
    setNamespace(other.getNamespace());
}

const std::string& Symbol::getNamespace() const {
  static const std::string none;
  return hasNamespace_ ? scope_->ctx()->namespaces_.at(this) : none;
}

void Symbol::setNamespace(std::string name) {
  scope_->ctx()->namespaces_[this] = std::move(name);
  hasNamespace_ = true;
}

void Symbol::declare() {
  isDeclared_ = true;
  scope_->symbols_.push_back(this);
  scope_->enterName(*this);
}

// `isDeclared_` stays set; `moveToScope` tests it afterwards to declare the symbol again.
void Symbol::undeclare() {
  std::erase(scope_->symbols_, this);
  scope_->leaveName(*this);
}

void Symbol::setName(std::string name) {
  // Setting the same name again is kept out, as it would move the symbol behind others of that
  // name.
  if (isDeclared_ && name != name_) {
    scope_->leaveName(*this);
    name_ = std::move(name);
    scope_->enterName(*this);
    return;
  }
  name_ = std::move(name);
}

void Symbol::moveToScope(Scope* scope) {
  if (scope == scope_)
    return;
  if (isDeclared_)
    undeclare();
  // Changed between the two steps, because `undeclare` works on the old scope and `declare` on the
  // new one.
  scope_ = scope;
  if (isDeclared_)
    declare();
}

} // namespace CG
