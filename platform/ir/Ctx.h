// The IR's construction context, its scopes, and the base of everything that lives in them.
#pragma once

#include "ir/Fwd.h"
#include "support/Facts.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace CG {

/// A failed operation of the IR.
class CGIR_Exception : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

/// Data that a client attaches to an IR object. Each class derived from it is one category, and an
/// object has at most one tag of a category. A tag lives in the memory of its object's context, and the object
/// destroys it.
class GenericTag {
public:
  GenericTag() = default;
  /// A copy belongs to no object yet.
  GenericTag(const GenericTag&) {}
  GenericTag& operator=(const GenericTag&) { return *this; }
  virtual ~GenericTag() = default;
  /// A copy in the memory of that context.
  virtual GenericTag* cloneIn(Ctx& ctx) const = 0;
  /// What the printer shows; a tag with an empty text is not shown.
  virtual std::string toPrettyPrintString() const { return {}; }
  /// The object's next tag, in the order in which they were made; null after the last.
  const GenericTag* next() const { return next_; }

private:
  friend class ::CG_Obj;
  /// An object holds its tags as a list: most have a few, so a list takes less room than an array of them.
  GenericTag* next_ = nullptr;
};

/// The base to derive a tag from: `struct MyTag : GenericTagCategory<MyTag> { ... };`
template <class Tag>
class GenericTagCategory : public GenericTag {
public:
  GenericTag* cloneIn(Ctx& ctx) const override;
};

/// Owns every object of one IR. Objects stay where they are until the context goes.
class Ctx {
public:
  Ctx();
  ~Ctx();
  Ctx(const Ctx&) = delete;
  Ctx& operator=(const Ctx&) = delete;

  /// Makes an object of any class that lives as long as the context.
  template <class T, class... Args>
  T* make(Args&&... args) {
    static_assert(alignof(T) <= alignof(Made), "an object of the context is aligned as its record");
    void* place = allocateRecord(recordBytes<T>());
    // Destroyed only once made, so that an object whose constructor throws is only stepped over.
    Made* made = new (place) Made{&skip<T>};
    T* object = new (made + 1) T(std::forward<Args>(args)...);
    made->manage = &manage<T>;
    return object;
  }

  /// Makes a tag in the context's memory. A large model has millions of them, so they are laid out like the
  /// context's objects; but it is the object that carries a tag that destroys it.
  template <class Tag, class... Args>
  Tag* makeTag(Args&&... args) {
    static_assert(alignof(Tag) <= alignof(Made), "a tag is aligned as an object of the context");
    return new (allocateTag(sizeof(Tag))) Tag(std::forward<Args>(args)...);
  }

  /// A copy of the text that lives as long as the context; equal texts share one copy.
  const char* cgString(std::string_view text);

  /// The outermost scope.
  Scope* globalScope() const { return globalScope_; }

  /// A category is registered from its first tag on, or earlier by `registerCategory`.
  template <class Tag>
  bool categoryIsRegistered() const {
    return categories_.contains(typeid(Tag));
  }
  template <class Tag>
  void registerCategory() {
    categories_.insert(typeid(Tag));
  }

  /// The code replacement facade, or null before one is registered.
  CoreTflFacade* tflFacade() const { return tflFacade_; }
  void registerTflFacade(CoreTflFacade* facade) { tflFacade_ = facade; }

private:
  friend class StructType;
  friend class Symbol;
  friend class TypeFactory;
  friend class Var;

  /// What precedes each object in the context's memory: how to destroy it, and how far the next record is. A large
  /// model makes millions of objects, so they are laid out one after the other in large blocks rather than each
  /// allocated on its own.
  struct Made {
    /// Destroys the object after the record if asked, and answers the bytes of the record.
    std::size_t (*manage)(void* object, bool destroy);
  };
  /// Records that follow each other in memory, in the order in which they were made.
  struct Run {
    std::byte* begin;
    std::byte* end;
  };
  /// Room of its own for each piece larger than this.
  static constexpr std::size_t kLargeBytes = 16 * 1024;

  template <class T>
  static constexpr std::size_t recordBytes() {
    return (sizeof(Made) + sizeof(T) + alignof(Made) - 1) / alignof(Made) * alignof(Made);
  }
  template <class T>
  static std::size_t manage(void* object, bool destroy) {
    if (destroy)
      static_cast<T*>(object)->~T();
    return recordBytes<T>();
  }
  template <class T>
  static std::size_t skip(void*, bool) {
    return recordBytes<T>();
  }

  std::byte* newBlock(std::size_t bytes);
  /// Room for a record of `bytes`, a multiple of the alignment of a `Made`.
  void* allocateRecord(std::size_t bytes);
  /// Room for `bytes` aligned as a `Made`, among the other tags.
  void* allocateTag(std::size_t bytes);
  void closeRun();

  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::byte* free_ = nullptr;
  std::size_t freeBytes_ = 0;
  /// Where the records after the last closed run begin.
  std::byte* runBegin_ = nullptr;
  std::vector<Run> runs_;
  std::byte* freeForTags_ = nullptr;
  std::size_t freeBytesForTags_ = 0;
  std::unordered_set<std::string> strings_;
  std::unordered_set<std::type_index> categories_;
  std::unordered_map<std::string, Type*> internedTypes_;
  /// The key of a structure spells out every field, which for the structure of a large model's signals is megabytes
  /// long: so the structure keeps its key, and the index only looks at it.
  std::unordered_map<std::string_view, StructType*> internedStructs_;
  Scope* globalScope_;
  CoreTflFacade* tflFacade_ = nullptr;
  /// What only a few symbols of a model have. A large model has hundreds of thousands of variables, so the
  /// context keeps these for the few rather than each symbol a place for them.
  std::unordered_map<const Symbol*, std::string> namespaces_;
  std::unordered_map<const Var*, Const*> constants_;
};

template <class Tag>
GenericTag* GenericTagCategory<Tag>::cloneIn(Ctx& ctx) const {
  return ctx.makeTag<Tag>(static_cast<const Tag&>(*this));
}

/// The variables and named constants declared at one level of the IR.
class Scope {
public:
  Scope(Ctx* ctx, Scope* parent, std::string name) : ctx_(ctx), parent_(parent), name_(std::move(name)) {}

  /// A scope outside the context's tree, for objects that are only needed for a moment.
  static Scope* createJunkScope(Ctx* ctx);
  Scope* createChild(std::string name);
  Scope* findSubScope(std::string_view name) const;

  /// The first symbol of this scope with that name, or null.
  Symbol* findByName(const std::string& name) const;
  /// The same among the constants and functions.
  Const* findConst(const std::string& name) const;

  Ctx* ctx() const { return ctx_; }
  Scope* parent() const { return parent_; }
  const std::string& name() const { return name_; }
  const std::vector<Scope*>& children() const { return children_; }
  /// In the order of their declaration.
  const std::vector<Symbol*>& symbols() const { return symbols_; }

private:
  friend class Symbol;

  /// Many symbols can share a name until they are named, so a renamed symbol leaves its list in constant time.
  using NameList = std::list<Symbol*>;
  using NameIndex = std::unordered_map<std::string, NameList>;

  /// The symbols of each name, in the order in which they took it. Most scopes are never searched by name, and one
  /// scope can hold a symbol for every signal of a large model: so the index is made on the first search, and kept
  /// up to date from then on.
  const NameIndex& nameIndex() const;
  void enterName(Symbol& symbol);
  void leaveName(Symbol& symbol);

  Ctx* ctx_;
  Scope* parent_;
  std::string name_;
  std::vector<Scope*> children_;
  std::vector<Symbol*> symbols_;
  /// How many times a symbol of this scope took a name, which orders the symbols of a name.
  std::uint32_t numNamings_ = 0;
  mutable std::unique_ptr<NameIndex> symbolsByName_;
};

} // namespace CG

/// Anything that can carry tags: a type, constant, variable or node.
class CG_Obj {
public:
  enum class Kind : std::uint8_t { Type = 1, Const = 2, Var = 3, Node = 10 };

  virtual ~CG_Obj();
  CG_Obj& operator=(const CG_Obj&) = delete;

  Kind objKind() const { return objKind_; }
  /// The context that owns the object.
  virtual CG::Ctx* ctx() const = 0;
  /// The type of a constant, variable or expression; null for anything else.
  CG::Type* type() const { return type_; }
  void setType(CG::Type* type) { type_ = type; }

  template <class Tag>
  Tag* getTag() const {
    return static_cast<Tag*>(findTag(typeid(Tag)));
  }
  template <class Tag>
  bool hasTag() const {
    return findTag(typeid(Tag)) != nullptr;
  }
  template <class Tag>
  Tag* getOrCreateTag() {
    if (Tag* tag = getTag<Tag>())
      return tag;
    CG::Ctx* context = ctx();
    context->registerCategory<Tag>();
    return static_cast<Tag*>(appendTag(context->makeTag<Tag>()));
  }
  template <class Tag>
  void removeTag() {
    eraseTag(typeid(Tag));
  }
  /// The first tag, in the order in which they were made; `GenericTag::next` gives the others.
  const CG::GenericTag* firstTag() const { return tags_; }

protected:
  CG_Obj(Kind kind, CG::Type* type) : type_(type), objKind_(kind) {}
  /// A copy has copies of the tags.
  CG_Obj(const CG_Obj& other);

private:
  CG::GenericTag* findTag(const std::type_info& category) const;
  CG::GenericTag* appendTag(CG::GenericTag* tag);
  void destroyTags();
  void eraseTag(const std::type_info& category);

  CG::Type* type_;
  CG::GenericTag* tags_ = nullptr;
  /// Last, so that the small members of a derived class fill the space after it.
  Kind objKind_;
};

namespace CG {

/// Gives a class of IR objects or values `isa` and `cast`. Both accept null, and `cast` answers
/// null for an object of another class.
#define CG_DECLARE_CASTS(Class, Root)                                                                                  \
  static bool isa(const Root* object) {                                                                                \
    return cast(object) != nullptr;                                                                                    \
  }                                                                                                                    \
  static Class* cast(Root* object) {                                                                                   \
    return dynamic_cast<Class*>(object);                                                                               \
  }                                                                                                                    \
  static const Class* cast(const Root* object) {                                                                       \
    return dynamic_cast<const Class*>(object);                                                                         \
  }

/// An object with a name (empty for none) and a scope: a type, a variable or a constant.
class Symbol : public CG_Obj {
public:
  CG_DECLARE_CASTS(Symbol, CG_Obj)

  CG::Ctx* ctx() const final { return scope_->ctx(); }
  const std::string& name() const { return name_; }
  void setName(std::string name);
  Scope* scope() const { return scope_; }
  void moveToScope(Scope* scope);

  const std::string& getNamespace() const;
  void setNamespace(std::string name);
  /// Defined by code that is not generated here.
  bool isImported() const { return isImported_; }
  void setIsImported(bool value) { isImported_ = value; }
  /// Visible to other code, so that neither its name nor its signature may change.
  bool isExportedComplete() const { return isExportedComplete_; }
  void setIsExportedComplete(bool value) { isExportedComplete_ = value; }

protected:
  Symbol(Kind kind, Scope* scope, Type* type, std::string name)
      : CG_Obj(kind, type), scope_(scope), name_(std::move(name)) {}
  Symbol(const Symbol& other);

  /// Enters the symbol in its scope. Types and literals are not listed there.
  void declare();

private:
  friend class Scope;

  void undeclare();

  // The flags and the naming first: they fill the space after the object's kind.
  bool isDeclared_ : 1 = false;
  bool isImported_ : 1 = false;
  bool isExportedComplete_ : 1 = false;
  /// Only the classes of C++ code have a namespace, which the context keeps.
  bool hasNamespace_ : 1 = false;
  /// When a declared symbol took its name in its scope.
  std::uint32_t namedAt_ = 0;
  Scope* scope_;
  std::string name_;
  /// Where it stands among the symbols of its name once the scope has an index of names.
  std::list<Symbol*>::iterator inNameList_;
};

} // namespace CG
