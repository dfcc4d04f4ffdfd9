// The base of every object of the code descriptor, and the names of the owning pointers to them. Objects are shared
// between the entries that mention them and are changed in place, so a change shows in every one.
#pragma once

#include "support/Facts.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// Declares an attribute of a descriptor class, with its getters and its setter.
#define VQ_DESCRIPTOR_ATTRIBUTE(Name, ...)                                                                             \
private:                                                                                                               \
  __VA_ARGS__ attribute##Name##_{};                                                                                    \
                                                                                                                       \
public:                                                                                                                \
  __VA_ARGS__ const& get##Name() const {                                                                               \
    return attribute##Name##_;                                                                                         \
  }                                                                                                                    \
  __VA_ARGS__& get##Name() {                                                                                           \
    return attribute##Name##_;                                                                                         \
  }                                                                                                                    \
  void set##Name(__VA_ARGS__ value) {                                                                                  \
    attribute##Name##_ = std::move(value);                                                                             \
  }                                                                                                                    \
  static_assert(true)

/// The same for an attribute that few objects of the class have. It is a member of `Storage`, a `RareAttributes`
/// that keeps the class's rare attributes together.
#define VQ_DESCRIPTOR_RARE_ATTRIBUTE(Storage, Name, member, ...)                                                       \
public:                                                                                                                \
  __VA_ARGS__ const& get##Name() const {                                                                               \
    return Storage.get().member;                                                                                       \
  }                                                                                                                    \
  void set##Name(__VA_ARGS__ value) {                                                                                  \
    Storage.own().member = std::move(value);                                                                           \
  }                                                                                                                    \
  static_assert(true)

namespace ZVB_CORE {

/// Attributes that few objects of a class have, which take room aside, together, once one of them is set.
template <class Rare>
class RareAttributes {
public:
  const Rare& get() const { return value_.get(none()); }
  Rare& own() { return value_.own(none()); }

private:
  static const Rare& none() {
    static const Rare value{};
    return value;
  }

  vq::SparseFact<Rare> value_;
};

class AttributeSink;

class Element {
public:
  virtual ~Element() = default;

  /// The name of the object's class in the saved descriptor.
  virtual std::string_view getKindName() const = 0;
  /// A few words by which a reader of the saved descriptor can tell the object.
  virtual std::string getLabel() const { return {}; }
  /// Hands every attribute to `sink`, always in the same order.
  virtual void describe(AttributeSink& sink) const = 0;
};

/// An owning pointer to a data interface that is known by its address; null for null. Other objects are always
/// handed on by their owning pointers, so only data interfaces pay for knowing their owners.
template <typename T>
std::shared_ptr<T> share(const T* element) {
  return element ? std::const_pointer_cast<T>(std::static_pointer_cast<const T>(element->shared_from_this())) : nullptr;
}

using ChecksumWords = std::array<std::uint32_t, 4>;

class ComponentInterface;
class DataImplementation;
class DataInterface;
class FunctionInterface;
class SubsystemInterface;
class TimingInterface;
class TypedRegion;
class Variable;
class VariantInfo;
struct Range;

using ComponentInterfacePtr = std::shared_ptr<ComponentInterface>;
using DataImplementationPtr = std::shared_ptr<DataImplementation>;
using DataInterfacePtr = std::shared_ptr<DataInterface>;
using FunctionInterfacePtr = std::shared_ptr<FunctionInterface>;
using SubsystemInterfacePtr = std::shared_ptr<SubsystemInterface>;
using TimingInterfacePtr = std::shared_ptr<TimingInterface>;
using TypedRegionPtr = std::shared_ptr<TypedRegion>;
using VariablePtr = std::shared_ptr<Variable>;
using VariantInfoPtr = std::shared_ptr<VariantInfo>;
using RangePtr = std::shared_ptr<Range>;

using DataInterfaces = std::vector<DataInterfacePtr>;
using FunctionInterfaces = std::vector<FunctionInterfacePtr>;

} // namespace ZVB_CORE

namespace coder::types {

class FunctionArgument;
class FunctionPrototype;
class Type;

using FunctionArgumentPtr = std::shared_ptr<FunctionArgument>;
using FunctionPrototypePtr = std::shared_ptr<FunctionPrototype>;
using TypePtr = std::shared_ptr<Type>;

} // namespace coder::types
