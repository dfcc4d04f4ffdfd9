// The tags that the IR itself defines.
#pragma once

#include "ir/Ctx.h"

#include <cstdint>

namespace CG {

/// A tag that says something by being there. `Name::name` is what the printer shows.
template <class Name>
struct GenericBoolTag : GenericTagCategory<GenericBoolTag<Name>> {
  std::string toPrettyPrintString() const override { return Name::name; }
};

template <class Name>
struct GenericIndexTag : GenericTagCategory<GenericIndexTag<Name>> {
  int index = -1;
  std::string toPrettyPrintString() const override {
    return std::string(Name::name) + ": " + std::to_string(index) + "<br>";
  }
};

/// Declares a tag without data.
#define CG_BOOL_TAG(Tag)                                                                                               \
  struct Tag##Type {                                                                                                   \
    static constexpr const char* name = #Tag;                                                                          \
  };                                                                                                                   \
  using Tag = ::CG::GenericBoolTag<Tag##Type>

struct InputIndexTagType {
  static constexpr const char* name = "InputIndexTagType";
};
struct OutputIndexTagType {
  static constexpr const char* name = "OutputIndexTagType";
};
/// The root input or root output that a variable stands for.
using InputIndexTag = GenericIndexTag<InputIndexTagType>;
using OutputIndexTag = GenericIndexTag<OutputIndexTagType>;

/// On a function that reads or writes data for the model.
CG_BOOL_TAG(AccessFunctionFcnTag);
/// On a call whose callee is a member of its first argument.
CG_BOOL_TAG(StructMemberFcnCallExprTag);
/// On a variable that generated code indexes with one subscript for each dimension.
CG_BOOL_TAG(PreserveDimensionsTag);
/// On the matrix type of an argument that is an array although it has one element.
CG_BOOL_TAG(ArraySizeOneTag);

/// The role of a variable in the interface of its function.
struct TagVequor : GenericTagCategory<TagVequor> {
  enum class VequorTagValue { None = 0, ReturnValue = 1, RootIO = 2, ReadByTemplate = 3 };

  VequorTagValue value = VequorTagValue::None;
  std::string toPrettyPrintString() const override { return "TagVequor: " + std::to_string(static_cast<int>(value)); }
};

/// How the storage of a variable that the IR initialises is declared.
struct StorageClassTag : GenericTagCategory<StorageClassTag> {
  /// A `VQCG::StorageClassType`.
  int storageClass = 0;
};

/// The condition under which a variable exists.
struct NetVariantConditionTag : GenericTagCategory<NetVariantConditionTag> {
  std::uint64_t condition = 0;
};

/// The expression of the model's symbolic-expression table that a node or function was made from.
struct VariantIfExprToVQSymbolicExprTag : GenericTagCategory<VariantIfExprToVQSymbolicExprTag> {
  std::uint64_t expressionId = 0;
};

/// What a state chart logs a variable as.
struct TagLMDworksForLogging : GenericTagCategory<TagLMDworksForLogging> {
  int lmid = -1;
  int mode = 0;
  std::string sourceObjName;
};

/// On a function whose prototype the model may control. With `hasIdentity`, `id` and `path` name
/// the callable function behind it.
struct TagVqFcnFpcCompatible : GenericTagCategory<TagVqFcnFpcCompatible> {
  bool hasIdentity = false;
  std::string id;
  std::string path;
};

} // namespace CG
