// Makes the types of one IR context.
#pragma once

#include "ir/Type.h"

namespace CG {

/// Types are shared by the whole context, so a type can be used from any of its scopes.
class TypeFactory {
public:
  /// New types belong to `scope`, or to the global scope without one.
  explicit TypeFactory(Ctx* ctx, Scope* scope = nullptr) : ctx_(ctx), scope_(scope ? scope : ctx->globalScope()) {}

  Ctx* ctx() const { return ctx_; }
  Scope* scope() const { return scope_; }

  Type* voidType() { return customVoidType("void"); }
  /// A void type under another name, to point at data whose type is not declared yet.
  Type* customVoidType(const std::string& name);
  /// A type of which only the name, and perhaps the size, is known.
  Type* unknownType(const std::string& name = {}, Size64 sizeInBytes = {});

  ScalarType* boolType();
  ScalarType* charType();
  ScalarType* halfType();
  ScalarType* singleType();
  ScalarType* doubleType();
  ScalarType* integerType(int wordLength, bool isSigned);
  ScalarType* sint32Type() { return integerType(32, /*isSigned=*/true); }
  /// The target's `int`.
  ScalarType* targetIntType();
  /// The integers of the template language.
  ScalarType* pgtIntType();
  /// `maxWordLength` is that of the target's widest integer.
  FixptType* fixptType(const FixptProperties& properties, const std::string& name = {}, int maxWordLength = 64);
  /// The integer that holds a fixed-point number.
  ScalarType* containerType(const FixptProperties& properties, int maxWordLength = 64);
  EnumType* enumType(const std::string& name, EnumType::Definition definition);

  Type* pointerType(Type* base, const std::string& name = {}, bool isReadOnly = false, bool isVolatile = false);
  Type* referenceType(Type* base, const std::string& name = {}, bool isReadOnly = false, bool isVolatile = false);
  Type* complexType(Type* base);
  /// The structure of the fields "re" and "im" that the IR lowers a complex number of `base` to.
  StructType* loweredComplexType(Type* base);

  MatrixType* matrixType(Type* base, MatrixType::Shape shape);
  MatrixType* matrixType(Type* base, const std::vector<std::int64_t>& dims);
  MatrixType* vectorType(Type* base, SymbolicSize length);

  StructType* structType(std::vector<StructType::Field> fields, const std::string& name, const std::string& cTag = {});
  /// Every call makes a new class.
  ClassType* classType(const std::string& name);
  FcnType* fcnType(FcnType::Signature signature);

  VQStringType* vqStringType(int maxLength, bool isDynamic);
  VQStringType* lowStringType(int maxLength, bool isDynamic);
  ImageType* imageType(int colorFormat, int layout, Type* data);

  /// The same type under another name.
  Type* aliasType(Type* type, const std::string& name);
  Type* makeReadOnly(Type* type);
  Type* makeVolatile(Type* type);
  /// The type with exactly these qualifiers.
  Type* qualifiedType(Type* type, bool isReadOnly, bool isVolatile);

private:
  template <class T, class... Args>
  T* intern(const std::string& key, Args&&... args);
  ScalarType* scalarType(TypeKind kind, const std::string& name, int wordLength, bool isSigned);
  Type* variantOf(Type* type, const std::string& name, bool isReadOnly, bool isVolatile);

  Ctx* ctx_;
  Scope* scope_;
};

} // namespace CG
