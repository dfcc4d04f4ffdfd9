// Each type is found again under a key that spells out what it was made from.
#include "ir/TypeFactory.h"

#include <fmt/format.h>

#include <algorithm>

namespace CG {

template <class T, class... Args>
T* TypeFactory::intern(const std::string& key, Args&&... args) {
  Type*& type = ctx_->internedTypes_[key];
  if (!type)
    type = ctx_->make<T>(scope_, std::forward<Args>(args)...);
  return static_cast<T*>(type);
}

Type* TypeFactory::customVoidType(const std::string& name) {
  return intern<Type>("void " + name, TypeKind::Void, name);
}

Type* TypeFactory::unknownType(const std::string& name, Size64 sizeInBytes) {
  return intern<Type>(fmt::format("unknown {} {}", sizeInBytes.value(), name), TypeKind::Unknown, name, sizeInBytes);
}

ScalarType* TypeFactory::scalarType(TypeKind kind, const std::string& name, int wordLength, bool isSigned) {
  return intern<ScalarType>("scalar " + name, kind, name, wordLength, isSigned);
}

ScalarType* TypeFactory::boolType() {
  return scalarType(TypeKind::Bool, "boolean_T", 8, false);
}
ScalarType* TypeFactory::charType() {
  return scalarType(TypeKind::Char, "char_T", 8, false);
}
ScalarType* TypeFactory::halfType() {
  return scalarType(TypeKind::Half, "real16_T", 16, true);
}
ScalarType* TypeFactory::singleType() {
  return scalarType(TypeKind::Single, "real32_T", 32, true);
}
ScalarType* TypeFactory::doubleType() {
  return scalarType(TypeKind::Double, "real_T", 64, true);
}

ScalarType* TypeFactory::integerType(int wordLength, bool isSigned) {
  return scalarType(TypeKind::Integer, fmt::format("{}int{}_T", isSigned ? "" : "u", wordLength), wordLength, isSigned);
}

ScalarType* TypeFactory::targetIntType() {
  return scalarType(TypeKind::Integer, "int_T", 32, true);
}

ScalarType* TypeFactory::pgtIntType() {
  return scalarType(TypeKind::PgtInteger, "pgt_int", 32, true);
}

FixptType* TypeFactory::fixptType(const FixptProperties& properties, const std::string& name, int maxWordLength) {
  bool isMultiWord = properties.wordLength > maxWordLength;
  std::string key =
      fmt::format("fixpt {} {} {} {} {} {} {}", properties.isSigned, properties.wordLength, properties.fixedExponent,
                  properties.slopeAdjustment, properties.bias, isMultiWord, name);
  return intern<FixptType>(key, name, properties, isMultiWord);
}

ScalarType* TypeFactory::containerType(const FixptProperties& properties, int maxWordLength) {
  for (int bits : {8, 16, 32, 64})
    if (properties.wordLength <= bits && properties.wordLength <= maxWordLength)
      return integerType(bits, properties.isSigned);
  FixptProperties unscaled{.isSigned = properties.isSigned, .wordLength = properties.wordLength};
  return fixptType(unscaled, fmt::format("{}int{}m_T", properties.isSigned ? "" : "u", unscaled.wordLength),
                   maxWordLength);
}

EnumType* TypeFactory::enumType(const std::string& name, EnumType::Definition definition) {
  std::string key = fmt::format("enum {} {}", fmt::ptr(definition.storageType), name);
  for (const EnumType::Element& element : definition.elements)
    key += fmt::format("\n{} {}", element.value, element.name);
  return intern<EnumType>(key, name, std::move(definition));
}

Type* TypeFactory::pointerType(Type* base, const std::string& name, bool isReadOnly, bool isVolatile) {
  Type* plain = intern<PointerType>(fmt::format("pointer {}", fmt::ptr(base)), TypeKind::Pointer, base);
  return variantOf(plain, name, isReadOnly, isVolatile);
}

Type* TypeFactory::referenceType(Type* base, const std::string& name, bool isReadOnly, bool isVolatile) {
  Type* plain = intern<PointerType>(fmt::format("reference {}", fmt::ptr(base)), TypeKind::Reference, base);
  return variantOf(plain, name, isReadOnly, isVolatile);
}

Type* TypeFactory::complexType(Type* base) {
  return intern<ComplexType>(fmt::format("complex {}", fmt::ptr(base)), base);
}

StructType* TypeFactory::loweredComplexType(Type* base) {
  std::string key = fmt::format("lowered complex {}", fmt::ptr(base));
  if (const auto found = ctx_->internedStructs_.find(key); found != ctx_->internedStructs_.end())
    return found->second;
  auto* type = ctx_->make<StructType>(scope_, "", std::vector<StructType::Field>{{"re", base}, {"im", base}}, "");
  type->isComplex_ = true;
  type->internKey_ = std::move(key);
  ctx_->internedStructs_.emplace(type->internKey_, type);
  return type;
}

MatrixType* TypeFactory::matrixType(Type* base, MatrixType::Shape shape) {
  // With one dimension the two majorities are one layout.
  if (shape.dims.size() < 2)
    shape.majority = MatrixType::Majority::Column;

  std::string key = fmt::format("matrix {} {} {}", fmt::ptr(base), static_cast<int>(shape.majority),
                                static_cast<int>(shape.container));
  for (const SymbolicSize& dim : shape.dims)
    key += fmt::format("\n{} {}", dim.size().value(), dim.toString());
  for (bool isVariable : shape.isVariable)
    key += isVariable ? "\nv" : "\nf";

  if (shape.isVariable.empty())
    return intern<StaticMatrixType>(key, base, std::move(shape));
  return intern<MatrixType>(key, base, std::move(shape));
}

MatrixType* TypeFactory::matrixType(Type* base, const std::vector<std::int64_t>& dims) {
  return matrixType(base, MatrixType::Shape{.dims = {dims.begin(), dims.end()}});
}

MatrixType* TypeFactory::vectorType(Type* base, SymbolicSize length) {
  return matrixType(base, MatrixType::Shape{.dims = {std::move(length)}});
}

StructType* TypeFactory::structType(std::vector<StructType::Field> fields, const std::string& name,
                                    const std::string& cTag) {
  std::string key = fmt::format("struct {} {}", name, cTag);
  for (const StructType::Field& field : fields)
    key += fmt::format("\n{} {} {}", fmt::ptr(field.type), field.bitWidth, field.name);
  if (const auto found = ctx_->internedStructs_.find(key); found != ctx_->internedStructs_.end())
    return found->second;
  auto* type = ctx_->make<StructType>(scope_, name, std::move(fields), cTag);
  key.shrink_to_fit();
  type->internKey_ = std::move(key);
  ctx_->internedStructs_.emplace(type->internKey_, type);
  return type;
}

ClassType* TypeFactory::classType(const std::string& name) {
  return ctx_->make<ClassType>(scope_, name);
}

FcnType* TypeFactory::fcnType(FcnType::Signature signature) {
  std::string key = fmt::format("function {} {}", signature.isVariadic, fmt::ptr(signature.owner));
  for (Type* input : signature.inputs)
    key += fmt::format(" in {}", fmt::ptr(input));
  for (Type* output : signature.outputs)
    key += fmt::format(" out {}", fmt::ptr(output));
  return intern<FcnType>(key, std::move(signature));
}

VQStringType* TypeFactory::vqStringType(int maxLength, bool isDynamic) {
  return intern<VQStringType>(fmt::format("string {} {}", maxLength, isDynamic), TypeKind::String, "", maxLength,
                              isDynamic);
}

VQStringType* TypeFactory::lowStringType(int maxLength, bool isDynamic) {
  return intern<VQStringType>(fmt::format("low string {} {}", maxLength, isDynamic), TypeKind::LowString, "std::string",
                              maxLength, isDynamic);
}

ImageType* TypeFactory::imageType(int colorFormat, int layout, Type* data) {
  return intern<ImageType>(fmt::format("image {} {} {}", colorFormat, layout, fmt::ptr(data)), colorFormat, layout,
                           data);
}

Type* TypeFactory::variantOf(Type* type, const std::string& name, bool isReadOnly, bool isVolatile) {
  Type* origin = type->origin_ ? type->origin_ : type;
  if (name == origin->name() && !isReadOnly && !isVolatile)
    return origin;

  Type*& variant =
      ctx_->internedTypes_[fmt::format("variant {} {} {} {}", fmt::ptr(origin), isReadOnly, isVolatile, name)];
  if (!variant) {
    variant = origin->clone();
    variant->origin_ = origin;
    variant->setName(name);
    variant->isReadOnly_ = isReadOnly;
    variant->isVolatile_ = isVolatile;
  }
  return variant;
}

Type* TypeFactory::aliasType(Type* type, const std::string& name) {
  return variantOf(type, name, type->isReadOnly(), type->isVolatile());
}

Type* TypeFactory::qualifiedType(Type* type, bool isReadOnly, bool isVolatile) {
  return variantOf(type, type->name(), isReadOnly, isVolatile);
}

Type* TypeFactory::makeReadOnly(Type* type) {
  return qualifiedType(type, /*isReadOnly=*/true, type->isVolatile());
}

Type* TypeFactory::makeVolatile(Type* type) {
  return qualifiedType(type, type->isReadOnly(), /*isVolatile=*/true);
}

} // namespace CG
