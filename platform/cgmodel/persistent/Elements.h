// The elements of the persistent model: a tree of plain objects, declared by the table Elements.def.
#pragma once

#include "cgmodel/persistent/Enums.h"
#include "support/OwnedList.h"
#include "support/Strings.h"

#include <boost/container/small_vector.hpp>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

class vqParam;

namespace CGModelMF0 {

using Text = std::u16string;

/// A text that the program fixes, such as the type of a record: it names its literal, in one word, and takes no room of
/// its own. Only a string literal makes one, so that it never outlives its text.
class Literal {
public:
  constexpr Literal() = default;
  template <std::size_t N>
  consteval Literal(const char16_t (&text)[N]) : text_(text) {}

  constexpr operator std::u16string_view() const { return text_; }
  constexpr bool empty() const { return *text_ == u'\0'; }
  friend constexpr bool operator==(Literal literal, std::u16string_view text) {
    return std::u16string_view(literal) == text;
  }

private:
  const char16_t* text_ = u"";
};
using EngineParameter = const vqParam*;

/// Half of an address in the running process. It is never printed.
struct AddressWord {
  AddressWord(std::int32_t bits) : bits(bits) {}
  std::int32_t bits;
};

/// A list of flags, a bit each: one for each port of a block, which rarely has more than 64, takes no room of its own.
class Flags {
public:
  class const_iterator {
  public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = bool;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = bool;

    const_iterator() = default;
    const_iterator(const Flags* flags, std::size_t index) : flags_(flags), index_(index) {}
    bool operator*() const { return (*flags_)[index_]; }
    const_iterator& operator++() {
      ++index_;
      return *this;
    }
    const_iterator operator++(int) { return {flags_, index_++}; }
    bool operator==(const const_iterator&) const = default;

  private:
    const Flags* flags_ = nullptr;
    std::size_t index_ = 0;
  };
  using value_type = bool;
  using iterator = const_iterator;
  using size_type = std::size_t;

  Flags() = default;
  Flags(const Flags& other) : size_(other.size_), numWords_(other.numWords_), bits_(other.bits_) {
    if (numWords_ != 0) {
      auto* words = new std::uint64_t[numWords_];
      std::copy_n(other.data(), numWords_, words);
      bits_ = reinterpret_cast<std::uintptr_t>(words);
    }
  }
  Flags(Flags&& other) noexcept : size_(other.size_), numWords_(other.numWords_), bits_(other.bits_) {
    other.size_ = 0;
    other.numWords_ = 0;
    other.bits_ = 0;
  }
  Flags& operator=(Flags other) noexcept {
    std::swap(size_, other.size_);
    std::swap(numWords_, other.numWords_);
    std::swap(bits_, other.bits_);
    return *this;
  }
  ~Flags() {
    if (numWords_ != 0)
      delete[] data();
  }

  size_type size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size_}; }
  bool operator[](size_type index) const { return (data()[index / kWordBits] >> (index % kWordBits) & 1U) != 0; }

  void push_back(bool flag) {
    if (size_ == kWordBits * std::max<std::size_t>(numWords_, 1))
      grow();
    if (flag)
      data()[size_ / kWordBits] |= std::uint64_t{1} << (size_ % kWordBits);
    ++size_;
  }

private:
  static constexpr std::size_t kWordBits = 64;

  const std::uint64_t* data() const { return numWords_ == 0 ? &bits_ : reinterpret_cast<const std::uint64_t*>(bits_); }
  std::uint64_t* data() { return numWords_ == 0 ? &bits_ : reinterpret_cast<std::uint64_t*>(bits_); }

  void grow() {
    const std::uint32_t numWords = numWords_ == 0 ? 2 : 2 * numWords_;
    auto* words = new std::uint64_t[numWords]();
    std::copy_n(data(), std::max<std::uint32_t>(numWords_, 1), words);
    if (numWords_ != 0)
      delete[] data();
    bits_ = reinterpret_cast<std::uintptr_t>(words);
    numWords_ = numWords;
  }

  std::uint32_t size_ = 0;
  /// 0 while the bits are in place.
  std::uint32_t numWords_ = 0;
  /// The bits themselves, or the address of the words that hold them.
  std::uint64_t bits_ = 0;
};

/// A list of values. Most lists of children hold one (a port's signal, a block's input or parameter), which then takes
/// no room of its own.
template <class Value>
struct SequenceOf {
  using type = std::vector<Value>;
};
template <>
struct SequenceOf<bool> {
  using type = Flags;
};
template <class Value>
using Sequence = typename SequenceOf<Value>::type;

template <class Child>
using Children = vq::OwnedList<Child>;

class ElementPrinter;

class Element {
public:
  virtual ~Element() = default;

  /// The element's class and written attributes on one line, and its children indented below.
  std::string toString() const;
  /// Nothing was written, added or set.
  virtual bool isBlank() const { return true; }

protected:
  friend class ElementPrinter;
  virtual std::string_view className() const = 0;
  virtual void print(ElementPrinter&) const {}

  /// The attributes of a class are numbered after those of its base, and one bit of each element says whether its
  /// attribute was written: a large model has millions of attributes, which a flag each would pad out.
  static constexpr int kNumAttributes = 0;
  bool isWritten(int attribute) const { return (written_ >> attribute & 1U) != 0; }
  void markWritten(int attribute) { written_ |= 1U << attribute; }
  void clearWritten(int attribute) { written_ &= ~(1U << attribute); }

private:
  std::uint32_t written_ = 0;
};

/// The text as it reads in UTF-16 and back: what is no UTF-8 in it is left out.
std::string validUtf8(std::string_view text);

/// What a row kept aside until it is first written reads before then: the empty value of its type.
template <class Value>
const Value& emptyValue() {
  static const Value empty;
  return empty;
}
template <class Value>
const Value& valueOrEmpty(const std::unique_ptr<Value>& value) {
  return value ? *value : emptyValue<Value>();
}

// clang-format off
#define VQ_ELEMENT(Class, Base)                                                                                        \
  class Class : public Base {                                                                                          \
    static constexpr int kFirstCounter = __COUNTER__;                                                                  \
    static constexpr int kFirstAttribute = Base::kNumAttributes;                                                       \
  protected:                                                                                                           \
    std::string_view className() const override { return #Class; }                                                     \
    void print(ElementPrinter& printer) const override;                                                                \
  public:                                                                                                              \
    bool isBlank() const override;
// An attribute holds its default until it is written, and is read in place: the reduced record file is one, whole.
#define VQ_ATTRIBUTE(Type, Name, ...)                                                                                  \
  public:                                                                                                              \
    const Type& get##Name() const { return value##Name##_; }                                                           \
    bool has##Name() const { return isWritten(kAttribute##Name); }                                                     \
    void set##Name(Type value) {                                                                                       \
      value##Name##_ = std::move(value);                                                                               \
      markWritten(kAttribute##Name);                                                                                   \
    }                                                                                                                  \
  private:                                                                                                             \
    static constexpr int kAttribute##Name = kFirstAttribute + (__COUNTER__ - kFirstCounter - 1);                       \
    Type value##Name##_{__VA_ARGS__};
// The same for a text that is almost always empty: it takes room only where it is not.
#define VQ_SPARSE_ATTRIBUTE(Type, Name)                                                                                \
  public:                                                                                                              \
    const Type& get##Name() const { return valueOrEmpty(value##Name##_); }                                             \
    bool has##Name() const { return isWritten(kAttribute##Name); }                                                     \
    void set##Name(Type value) {                                                                                       \
      value##Name##_ = value.empty() ? nullptr : std::make_unique<Type>(std::move(value));                             \
      markWritten(kAttribute##Name);                                                                                   \
    }                                                                                                                  \
  private:                                                                                                             \
    static constexpr int kAttribute##Name = kFirstAttribute + (__COUNTER__ - kFirstCounter - 1);                       \
    std::unique_ptr<Type> value##Name##_;
// A text that many elements have alike, such as the type of a block: the element names a text that its model keeps
// once, for as long as the model (`CGModel::shareText`).
#define VQ_SHARED_TEXT(Name)                                                                                           \
  public:                                                                                                              \
    const Text& get##Name() const { return value##Name##_ ? *value##Name##_ : emptyValue<Text>(); }                    \
    bool has##Name() const { return isWritten(kAttribute##Name); }                                                     \
    void set##Name(const Text* kept) {                                                                                 \
      value##Name##_ = kept;                                                                                           \
      markWritten(kAttribute##Name);                                                                                   \
    }                                                                                                                  \
  private:                                                                                                             \
    static constexpr int kAttribute##Name = kFirstAttribute + (__COUNTER__ - kFirstCounter - 1);                       \
    const Text* value##Name##_ = nullptr;
// A text kept in UTF-8, in which most names of blocks take no room of their own. It reads as a text.
#define VQ_NARROW_TEXT(Name)                                                                                           \
  public:                                                                                                              \
    Text get##Name() const { return vq::toUtf16(value##Name##_); }                                                     \
    bool has##Name() const { return isWritten(kAttribute##Name); }                                                     \
    void set##Name(std::string_view utf8) {                                                                            \
      value##Name##_ = validUtf8(utf8);                                                                                \
      markWritten(kAttribute##Name);                                                                                   \
    }                                                                                                                  \
  private:                                                                                                             \
    static constexpr int kAttribute##Name = kFirstAttribute + (__COUNTER__ - kFirstCounter - 1);                       \
    std::string value##Name##_;
#define VQ_SEQUENCE(Type, Name)                                                                                        \
  public:                                                                                                              \
    const Sequence<Type>& get##Name() const { return value##Name##_; }                                                 \
    Sequence<Type>& get##Name##Mutable() { return value##Name##_; }                                                    \
  private:                                                                                                             \
    Sequence<Type> value##Name##_;
// The same for a list that is almost always empty.
#define VQ_SPARSE_SEQUENCE(Type, Name)                                                                                 \
  public:                                                                                                              \
    const Sequence<Type>& get##Name() const { return valueOrEmpty(value##Name##_); }                                   \
    Sequence<Type>& get##Name##Mutable() {                                                                             \
      if (!value##Name##_)                                                                                             \
        value##Name##_ = std::make_unique<Sequence<Type>>();                                                           \
      return *value##Name##_;                                                                                          \
    }                                                                                                                  \
  private:                                                                                                             \
    std::unique_ptr<Sequence<Type>> value##Name##_;
#define VQ_CHILD(Class, Name)                                                                                          \
  public:                                                                                                              \
    Class* get##Name() const { return value##Name##_.get(); }                                                          \
    void set##Name(std::unique_ptr<Class> child) { value##Name##_ = std::move(child); }                                \
  private:                                                                                                             \
    std::unique_ptr<Class> value##Name##_;
// The same for a child that is almost always blank: a blank one is shared, and can only be read.
#define VQ_SPARSE_CHILD(Class, Name)                                                                                   \
  public:                                                                                                              \
    const Class* get##Name() const {                                                                                   \
      static const Class blank;                                                                                        \
      return value##Name##_ ? value##Name##_.get() : isWritten(kAttribute##Name) ? &blank : nullptr;                   \
    }                                                                                                                  \
    void set##Name(std::unique_ptr<Class> child) {                                                                     \
      const Element* given = child.get();                                                                              \
      const bool isShared = given && typeid(*given) == typeid(Class) && given->isBlank();                              \
      value##Name##_ = isShared ? nullptr : std::move(child);                                                          \
      if (isShared)                                                                                                    \
        markWritten(kAttribute##Name);                                                                                 \
      else                                                                                                             \
        clearWritten(kAttribute##Name);                                                                                \
    }                                                                                                                  \
  private:                                                                                                             \
    static constexpr int kAttribute##Name = kFirstAttribute + (__COUNTER__ - kFirstCounter - 1);                       \
    std::unique_ptr<Class> value##Name##_;
// A child kept in place, for a class without subclasses: null until it is set.
#define VQ_PART(Class, Name)                                                                                           \
  public:                                                                                                              \
    Class* get##Name() const { return isWritten(kAttribute##Name) ? &value##Name##_ : nullptr; }                       \
    void set##Name(Class child) {                                                                                      \
      value##Name##_ = std::move(child);                                                                               \
      markWritten(kAttribute##Name);                                                                                   \
    }                                                                                                                  \
  private:                                                                                                             \
    static constexpr int kAttribute##Name = kFirstAttribute + (__COUNTER__ - kFirstCounter - 1);                       \
    mutable Class value##Name##_;
// Children kept in place, for a class without subclasses.
#define VQ_CHILD_VALUES(Class, Name)                                                                                   \
  public:                                                                                                              \
    const boost::container::small_vector<Class, 1>& get##Name() const { return value##Name##_; }                       \
    Class& addTo##Name(Class child) { return value##Name##_.emplace_back(std::move(child)); }                          \
  private:                                                                                                             \
    boost::container::small_vector<Class, 1> value##Name##_;
#define VQ_CHILDREN(Class, Name)                                                                                       \
  public:                                                                                                              \
    const Children<Class>& get##Name() const { return value##Name##_; }                                                \
    Class& addTo##Name(std::unique_ptr<Class> child) { return *value##Name##_.emplace_back(std::move(child)); }        \
  private:                                                                                                             \
    Children<Class> value##Name##_;
#define VQ_END_ELEMENT                                                                                                 \
  protected:                                                                                                           \
    static constexpr int kNumAttributes = kFirstAttribute + (__COUNTER__ - kFirstCounter - 1);                         \
    static_assert(kNumAttributes <= 32, "one bit of the written attributes each");                                     \
  };
// clang-format on

#include "cgmodel/persistent/Elements.def"

} // namespace CGModelMF0
