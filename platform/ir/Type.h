// The types of the IR. A TypeFactory makes them; asking twice for one type gives the same object.
#pragma once

#include "ir/Ctx.h"
#include "ir/Size.h"

#include <cstdint>
#include <string>
#include <vector>

namespace CG {

/// The kinds from Enum to Fixpt are the scalar kinds.
enum class TypeKind {
  Unknown = 1,
  Image = 2,
  String = 3,
  Void = 5,
  Complex = 7,
  StaticMatrix = 8,
  DynamicMatrix = 9,
  Enum = 10,
  Pointer = 12,
  Reference = 13,
  Bool = 14,
  Char = 15,
  Integer = 16,
  Half = 17,
  Single = 18,
  Double = 19,
  PgtInteger = 20,
  Fixpt = 23,
  Function = 24,
  Method = 25,
  LowString = 27,
  Struct = 29,
  Class = 30,
};

/// `isa` and `cast` for a class of types, like `CG_DECLARE_CASTS`. The kind of a type rules most classes out at
/// once, so only a type whose kind the class can have, as `canHaveKind` says, is asked for its run-time type.
#define CG_DECLARE_TYPE_CASTS(Class)                                                                                   \
  static bool isa(const CG_Obj* object) {                                                                              \
    return cast(object) != nullptr;                                                                                    \
  }                                                                                                                    \
  static Class* cast(CG_Obj* object) {                                                                                 \
    return const_cast<Class*>(cast(static_cast<const CG_Obj*>(object)));                                               \
  }                                                                                                                    \
  static const Class* cast(const CG_Obj* object) {                                                                     \
    const Type* type = Type::cast(object);                                                                             \
    return type && canHaveKind(type->kind()) ? dynamic_cast<const Class*>(type) : nullptr;                             \
  }

class Type : public Symbol {
public:
  // Only a type is an object of kind Type.
  static bool isa(const CG_Obj* object) { return object && object->objKind() == Kind::Type; }
  static Type* cast(CG_Obj* object) { return isa(object) ? static_cast<Type*>(object) : nullptr; }
  static const Type* cast(const CG_Obj* object) { return isa(object) ? static_cast<const Type*>(object) : nullptr; }

  Type(Scope* scope, TypeKind kind, std::string name, Size64 sizeInBytes = {})
      : Symbol(Kind::Type, scope, nullptr, std::move(name)), kind_(kind), size_(sizeInBytes) {}

  TypeKind kind() const { return kind_; }
  bool isReadOnly() const { return isReadOnly_; }
  bool isVolatile() const { return isVolatile_; }
  /// The bytes that a value takes, without alignment; unknown for a type of no fixed size.
  virtual Size64 sizeInBytes() const { return size_; }

  /// Structural equality: qualifiers count, names do not, except where a type has nothing else.
  bool equals(const Type* other) const;

  /// The type that this one qualifies or renames; itself when it is neither.
  const Type* origin() const { return origin_ ? origin_ : this; }

protected:
  /// Compares with a type of the same kind.
  virtual bool equalsImpl(const Type& other) const { return name() == other.name(); }
  virtual Type* clone() const { return ctx()->make<Type>(*this); }

private:
  friend class TypeFactory;

  TypeKind kind_;
  Size64 size_;
  Type* origin_ = nullptr;
  bool isReadOnly_ = false;
  bool isVolatile_ = false;
};

class ScalarType : public Type {
public:
  static constexpr bool canHaveKind(TypeKind kind) { return kind >= TypeKind::Enum && kind <= TypeKind::Fixpt; }
  CG_DECLARE_TYPE_CASTS(ScalarType)

  ScalarType(Scope* scope, TypeKind kind, std::string name, int wordLength, bool isSigned);

  int wordLength() const { return wordLength_; }
  bool isSigned() const { return isSigned_; }
  bool isFloatingPoint() const { return kind() >= TypeKind::Half && kind() <= TypeKind::Double; }

protected:
  bool equalsImpl(const Type& other) const override;
  Type* clone() const override { return ctx()->make<ScalarType>(*this); }

private:
  int wordLength_;
  bool isSigned_;
};

/// A fixed-point format: real value = slopeAdjustment * 2^fixedExponent * stored integer + bias.
struct FixptProperties {
  bool isSigned = true;
  int wordLength = 32;
  int fixedExponent = 0;
  double slopeAdjustment = 1;
  double bias = 0;

  friend bool operator==(const FixptProperties&, const FixptProperties&) = default;
};

class FixptType : public ScalarType {
public:
  static constexpr bool canHaveKind(TypeKind kind) { return kind == TypeKind::Fixpt; }
  CG_DECLARE_TYPE_CASTS(FixptType)

  FixptType(Scope* scope, std::string name, const FixptProperties& properties, bool isMultiWord)
      : ScalarType(scope, TypeKind::Fixpt, std::move(name), properties.wordLength, properties.isSigned),
        properties_(properties), isMultiWord_(isMultiWord) {}

  const FixptProperties& properties() const { return properties_; }
  /// Wider than the widest integer of the target.
  bool isMultiWord() const { return isMultiWord_; }

protected:
  bool equalsImpl(const Type& other) const override;
  Type* clone() const override { return ctx()->make<FixptType>(*this); }

private:
  FixptProperties properties_;
  bool isMultiWord_;
};

class EnumType : public ScalarType {
public:
  static constexpr bool canHaveKind(TypeKind kind) { return kind == TypeKind::Enum; }
  CG_DECLARE_TYPE_CASTS(EnumType)

  struct Element {
    std::string name;
    int value = 0;
    friend bool operator==(const Element&, const Element&) = default;
  };
  struct Definition {
    std::vector<Element> elements;
    ScalarType* storageType = nullptr;
    int defaultOrdinal = 0;
    bool addsTypeNameAsPrefix = false;
    bool isStoredAsTargetInt = false;
    bool isUsedInVariantControl = false;
    bool isEnumClass = false;
    bool isTraditionalSafeEnum = false;
  };

  EnumType(Scope* scope, std::string name, Definition definition);

  const Definition& definition() const { return definition_; }
  int numElements() const { return static_cast<int>(definition_.elements.size()); }
  const Element& element(int ordinal) const { return definition_.elements.at(ordinal); }
  /// The position of the first element with that value, or -1.
  int elementOrdinal(std::int64_t value) const;

protected:
  bool equalsImpl(const Type& other) const override;
  Type* clone() const override { return ctx()->make<EnumType>(*this); }

private:
  Definition definition_;
};

/// A pointer, or a C++ reference (of kind Reference).
class PointerType : public ScalarType {
public:
  static constexpr bool canHaveKind(TypeKind kind) { return kind == TypeKind::Pointer || kind == TypeKind::Reference; }
  CG_DECLARE_TYPE_CASTS(PointerType)

  PointerType(Scope* scope, TypeKind kind, Type* base);

  Type* base() const { return base_; }

protected:
  bool equalsImpl(const Type& other) const override;
  Type* clone() const override { return ctx()->make<PointerType>(*this); }

private:
  Type* base_;
};

class ComplexType : public Type {
public:
  static constexpr bool canHaveKind(TypeKind kind) { return kind == TypeKind::Complex; }
  CG_DECLARE_TYPE_CASTS(ComplexType)

  ComplexType(Scope* scope, Type* base) : Type(scope, TypeKind::Complex, {}, base->sizeInBytes() * 2), base_(base) {}

  Type* base() const { return base_; }

protected:
  bool equalsImpl(const Type& other) const override;
  Type* clone() const override { return ctx()->make<ComplexType>(*this); }

private:
  Type* base_;
};

/// An array. It is dynamic when one of its dimensions can change at run time; such a dimension
/// gives its upper bound, or is unknown when it has none.
class MatrixType : public Type {
public:
  static constexpr bool canHaveKind(TypeKind kind) {
    return kind == TypeKind::StaticMatrix || kind == TypeKind::DynamicMatrix;
  }
  CG_DECLARE_TYPE_CASTS(MatrixType)

  enum class ContainerType { None = 0, StdVector = 1, StdArray = 2 };
  enum class Majority { Column = 0, Row = 1 };
  struct Shape {
    std::vector<SymbolicSize> dims;
    /// One flag per dimension; empty for a static matrix.
    std::vector<bool> isVariable = {};
    Majority majority = Majority::Column;
    ContainerType container = ContainerType::None;
    friend bool operator==(const Shape&, const Shape&) = default;
  };

  MatrixType(Scope* scope, Type* base, Shape shape);

  Type* base() const { return base_; }
  const Shape& shape() const { return shape_; }
  int numDimensions() const { return static_cast<int>(shape_.dims.size()); }
  Size64 dimension(int i) const { return shape_.dims.at(i).size(); }
  Size64 numElements() const;
  SymbolicSize symbolicNumElements() const;
  Size64 sizeInBytes() const override { return base_->sizeInBytes() * numElements(); }

  bool isKnownSize() const { return numElements().isKnown(); }
  bool hasSymbolicDimensions() const;
  bool isMultiDimensional() const { return numDimensions() > 1; }
  /// At most one dimension is other than 1.
  bool isVector() const;
  bool isColumnMajor() const { return shape_.majority == Majority::Column; }
  bool isRowMajor() const { return shape_.majority == Majority::Row; }
  /// Dynamic, with a dimension that has no upper bound.
  bool isUnbounded() const { return kind() == TypeKind::DynamicMatrix && !isKnownSize(); }

  /// The same dimensions, with the same of them variable, in the same majority.
  static bool sameShape(const MatrixType* a, const MatrixType* b);

protected:
  bool equalsImpl(const Type& other) const override;
  Type* clone() const override { return ctx()->make<MatrixType>(*this); }

private:
  Type* base_;
  Shape shape_;
};

class StaticMatrixType : public MatrixType {
public:
  static constexpr bool canHaveKind(TypeKind kind) { return MatrixType::canHaveKind(kind); }
  CG_DECLARE_TYPE_CASTS(StaticMatrixType)
  using MatrixType::MatrixType;

  /// A dimension is 0, so the matrix holds no element.
  bool isEmpty() const { return numElements() == Size64(0); }

protected:
  Type* clone() const override { return ctx()->make<StaticMatrixType>(*this); }
};

class StructType : public Type {
public:
  static constexpr bool canHaveKind(TypeKind kind) { return kind == TypeKind::Struct; }
  CG_DECLARE_TYPE_CASTS(StructType)

  struct Field {
    std::string name;
    Type* type = nullptr;
    /// The width of a bit field, or -1.
    int bitWidth = -1;
    bool isPadding = false;
  };

  StructType(Scope* scope, std::string name, std::vector<Field> fields, std::string cTag)
      : Type(scope, TypeKind::Struct, std::move(name)), fields_(std::move(fields)), cTag_(std::move(cTag)) {}

  const std::vector<Field>& fields() const { return fields_; }
  int numFields() const { return static_cast<int>(fields_.size()); }
  const std::string& fieldName(int i) const { return fields_.at(i).name; }
  Type* fieldType(int i) const { return fields_.at(i).type; }
  /// The position of the field with that name, or -1.
  int fieldIndex(std::string_view name) const;
  /// Changes the structure for all who hold it. The factory will not hand it out again.
  void setFieldType(int i, Type* type);
  Size64 sizeInBytes() const override;

  /// The name after `struct` in C; empty for none.
  const std::string& cTag() const { return cTag_; }
  void setCTag(std::string tag) { cTag_ = std::move(tag); }
  /// The fields "re" and "im" that a complex number is lowered to.
  bool isComplex() const { return isComplex_; }
  /// Generated code reaches the fields through functions.
  bool usesAccessFunctions() const { return usesAccessFunctions_; }
  void setUsesAccessFunctions(bool value) { usesAccessFunctions_ = value; }

protected:
  bool equalsImpl(const Type& other) const override;
  Type* clone() const override { return ctx()->make<StructType>(*this); }

private:
  friend class TypeFactory;

  std::vector<Field> fields_;
  std::string cTag_;
  /// What the factory finds the structure under, which its index reads from here; empty once a field changes.
  std::string internKey_;
  bool isComplex_ = false;
  bool usesAccessFunctions_ = false;
};

class ClassType : public Type {
public:
  static constexpr bool canHaveKind(TypeKind kind) { return kind == TypeKind::Class; }
  CG_DECLARE_TYPE_CASTS(ClassType)

  ClassType(Scope* scope, std::string name) : Type(scope, TypeKind::Class, std::move(name)) {}

  const std::vector<Fcn*>& methods() const { return methods_; }
  void addMethod(Fcn* method) { methods_.push_back(method); }
  /// The data members, which a class declared elsewhere may leave out.
  const std::vector<StructType::Field>& fields() const { return fields_; }
  void addField(StructType::Field field) { fields_.push_back(std::move(field)); }

protected:
  Type* clone() const override { return ctx()->make<ClassType>(*this); }

private:
  std::vector<Fcn*> methods_;
  std::vector<StructType::Field> fields_;
};

/// The signature of a function, or of a method (of kind Method) when it has a class.
class FcnType : public Type {
public:
  static constexpr bool canHaveKind(TypeKind kind) { return kind == TypeKind::Function || kind == TypeKind::Method; }
  CG_DECLARE_TYPE_CASTS(FcnType)

  struct Signature {
    std::vector<Type*> inputs;
    std::vector<Type*> outputs;
    bool isVariadic = false;
    ClassType* owner = nullptr;
  };

  FcnType(Scope* scope, Signature signature)
      : Type(scope, signature.owner ? TypeKind::Method : TypeKind::Function, {}), signature_(std::move(signature)) {}

  const Signature& signature() const { return signature_; }

protected:
  bool equalsImpl(const Type& other) const override;
  Type* clone() const override { return ctx()->make<FcnType>(*this); }

private:
  Signature signature_;
};

/// A model string of at most `maxLength` characters, or its lowering to the target's string class
/// (of kind LowString).
class VQStringType : public Type {
public:
  static constexpr bool canHaveKind(TypeKind kind) { return kind == TypeKind::String || kind == TypeKind::LowString; }
  CG_DECLARE_TYPE_CASTS(VQStringType)

  VQStringType(Scope* scope, TypeKind kind, std::string name, int maxLength, bool isDynamic);

  int maxLength() const { return maxLength_; }
  bool isDynamic() const { return isDynamic_; }
  /// The standard string class where it is wanted and the target has it, else an array of
  /// characters with room for the terminator.
  Type* lowType(bool wantsStdString, bool targetHasStdString) const;

protected:
  bool equalsImpl(const Type& other) const override;
  Type* clone() const override { return ctx()->make<VQStringType>(*this); }

private:
  int maxLength_;
  bool isDynamic_;
};

class ImageType : public Type {
public:
  static constexpr bool canHaveKind(TypeKind kind) { return kind == TypeKind::Image; }
  CG_DECLARE_TYPE_CASTS(ImageType)

  ImageType(Scope* scope, int colorFormat, int layout, Type* data)
      : Type(scope, TypeKind::Image, "Image"), colorFormat_(colorFormat), layout_(layout), data_(data) {}

  int colorFormat() const { return colorFormat_; }
  int layout() const { return layout_; }
  Type* dataType() const { return data_; }

protected:
  bool equalsImpl(const Type& other) const override;
  Type* clone() const override { return ctx()->make<ImageType>(*this); }

private:
  int colorFormat_;
  int layout_;
  Type* data_;
};

} // namespace CG

/// Equality of two types, either of which may be null.
bool cg_type_equals_type(const CG::Type* a, const CG::Type* b);
/// The structure that a complex number is lowered to.
bool cg_type_is_complex_lo(const CG::Type* type);
/// A complex number, lowered or not.
bool cg_type_is_complex_any(const CG::Type* type);
/// The type of the parts of a complex number; null for any other type.
CG::Type* cg_type_complex_base_any(const CG::Type* type);
