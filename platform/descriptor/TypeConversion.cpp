// Turns the types of the IR into those of the code descriptor.

#include "descriptor/InterfaceContext.h"
#include "ir/Fcn.h"
#include "ir/Type.h"

#include <fmt/format.h>

#include <cmath>

namespace ZVBCG {

// Converts one IR type and, by recursion, the types it is built from. A converter lives for a
// single call; what lasts is the cache it refers to, which makes repeated requests return the same
// object and stops the recursion at types that contain themselves.
class ZVBInterfaceContext::TypeConverter {
public:
  using TypePtr = coder::types::TypePtr;

  explicit TypeConverter(TypeCache& cache) : cache_(cache) {}

  TypePtr convert(const CG::Type* type, TypeQualifiers qualifiers = {}) {
    if (!type)
      return nullptr;
    // The qualifiers of the type are merged in before the lookup, so a type that is const by
    // itself and one requested as const share an entry.
    qualifiers.isConst |= type->isReadOnly();
    qualifiers.isVolatile |= type->isVolatile();
    // This enters a null pointer before the conversion starts. A nested request for the same key
    // finds that null and so knows that the type is still being converted.
    const auto [known, isNew] = cache_.byIRType.try_emplace({type, qualifiers});
    if (!isNew) // A type that contains itself knows itself by name only.
      return known->second ? known->second : named<coder::types::Opaque>(type->name(), type->name());

    const TypePtr result = convertByKind(*type);
    // A type named differently from its origin takes its own name for both, replacing for instance
    // "real_T" and "double".
    if (type->name() != type->origin()->name()) {
      result->setIdentifier(type->name());
      result->setName(type->name());
    }
    // The conversion above made a new object, so the qualifiers do not reach other users of the
    // type.
    result->setReadOnly(qualifiers.isConst);
    result->setVolatile(qualifiers.isVolatile);
    // Nested types have been added during their own conversion, so a type comes after the ones it
    // is built from, except where it refers back to itself.
    cache_.entries.push_back({type, result});
    // The nested conversions may have added entries to the map since `known` was bound, so the map
    // must be of a kind that keeps references to its elements valid on insertion.
    return known->second = result;
  }

private:
  template <class Type>
  static std::shared_ptr<Type> named(std::string identifier, std::string name) {
    const auto type = std::make_shared<Type>();
    type->setIdentifier(std::move(identifier));
    type->setName(std::move(name));
    return type;
  }

  template <class Type>
  std::shared_ptr<Type> derivedFrom(const CG::Type* base) {
    const auto type = std::make_shared<Type>();
    // The base is converted without the qualifiers of the outer type: a const pointer does not
    // make its target const.
    type->setBaseType(convert(base));
    return type;
  }

  TypePtr convertByKind(const CG::Type& type) {
    namespace types = coder::types;
    using enum CG::TypeKind;
    switch (type.kind()) {
    case Void: return named<types::Void>(type.name(), type.name());
    case Bool: return named<types::Bool>("boolean_T", "logical");
    case Double: return named<types::Double>("real_T", "double");
    case Single: return named<types::Single>("real32_T", "single");
    case Half: return named<types::Opaque>("real16_T", "half");
    case Char:
    case Integer:
    case PgtInteger: return convertInteger(*CG::ScalarType::cast(&type));
    case Fixpt: return convertFixedPoint(*CG::FixptType::cast(&type));
    case Enum: return convertEnumeration(*CG::EnumType::cast(&type));
    case Complex: return derivedFrom<types::Complex>(CG::ComplexType::cast(&type)->base());
    case Pointer: return derivedFrom<types::Pointer>(CG::PointerType::cast(&type)->base());
    case Reference: return derivedFrom<types::Reference>(CG::PointerType::cast(&type)->base());
    case StaticMatrix:
    case DynamicMatrix: return convertMatrix(*CG::MatrixType::cast(&type));
    case Struct: return convertStructure(*CG::StructType::cast(&type));
    case Class: return convertClass(*CG::ClassType::cast(&type));
    case Function:
    // A pointer to a function ends here too, since its base is converted first.
    case Method: throw GenericException("A function type cannot describe data");
    default: return named<types::Opaque>(type.name(), type.name());
    }
  }

  static std::string getIntegerName(int wordLength, bool isSigned) {
    return fmt::format("{}int{}", isSigned ? "" : "u", wordLength);
  }

  static TypePtr convertInteger(const CG::ScalarType& type) {
    // A character type keeps its word length and signedness but not the integer name: it becomes
    // "char" and "char_T", where an unsigned integer of 16 bits becomes "uint16" and "uint16_T".
    const std::string name =
        type.kind() == CG::TypeKind::Char ? "char" : getIntegerName(type.wordLength(), type.isSigned());
    const auto integer = std::make_shared<coder::types::Int>(type.wordLength(), type.isSigned(), name);
    integer->setIdentifier(name + "_T");
    return integer;
  }

  static TypePtr convertFixedPoint(const CG::FixptType& type) {
    const CG::FixptProperties& format = type.properties();
    // The container is the next power of two, but at least 8 bits: 5 bits give 8, 12 give 16 and
    // 33 give 64. The type itself keeps the exact word length; only the identifier uses the
    // container.
    const int containerLength = std::max(8, static_cast<int>(std::bit_ceil(static_cast<unsigned>(format.wordLength))));
    const auto fixed = std::make_shared<coder::types::Fixed>(format.wordLength, format.isSigned, type.name());
    fixed->setIdentifier(getIntegerName(containerLength, format.isSigned) + (type.isMultiWord() ? "m_T" : "_T"));
    // The slope is the adjustment times a power of two: 1.0 with the exponent -4 gives 0.0625.
    fixed->setSlope(std::ldexp(format.slopeAdjustment, format.fixedExponent));
    fixed->setBias(format.bias);
    return fixed;
  }

  static TypePtr convertEnumeration(const CG::EnumType& type) {
    const auto enumeration = named<coder::types::Enum>(type.name(), type.name());
    for (const CG::EnumType::Element& element : type.definition().elements) {
      // Names and values are parallel lists, so both must grow together.
      enumeration->getStrings().push_back(element.name);
      enumeration->getValues().push_back(element.value);
    }
    return enumeration;
  }

  TypePtr convertMatrix(const CG::MatrixType& type) {
    const auto matrix = derivedFrom<coder::types::Matrix>(type.base());
    for (const CG::SymbolicSize& dimension : type.shape().dims) {
      matrix->getDims().push_back(dimension.size().isKnown() ? static_cast<double>(dimension.size().value())
                                                             : coder::types::Matrix::kUnboundedDimension);
      // The condition concerns the whole matrix, so the symbolic list is either empty or has an
      // entry for each dimension, known ones included, and can be indexed like the sizes.
      if (type.hasSymbolicDimensions())
        matrix->getSymbolicDims().push_back(dimension.toString());
    }
    return matrix;
  }

  TypePtr convertStructure(const CG::StructType& type) {
    // A structure that stands for a complex number takes its base type from its first field and is
    // not described field by field.
    if (type.isComplex())
      return derivedFrom<coder::types::Complex>(type.fieldType(0));
    const auto aggregate = named<coder::types::Aggregate>(type.name(), type.name());
    aggregate->getElements().reserve(type.fields().size());
    // Without the padding, the position of an element can differ from that of its field: a,
    // padding, b gives b the position 1.
    for (const CG::StructType::Field& field : type.fields())
      if (!field.isPadding)
        aggregate->getElements().push_back({field.name, convert(field.type)});
    return aggregate;
  }

  // Describes the methods only. The return type comes from the first output, and stays unset for a
  // method without outputs.
  TypePtr convertClass(const CG::ClassType& type) {
    const auto result = named<coder::types::Class>(type.name(), type.name());
    for (const CG::Fcn* function : type.methods()) {
      const auto method = result->getMethods().emplace_back(std::make_shared<coder::types::ClassMethod>());
      method->setName(function->name());
      for (const CG::Var* input : function->inputs())
        method->getArguments().push_back(std::make_shared<coder::types::FunctionArgument>(
            input->name(), getDirection(*input->type()), convert(input->type())));
      if (function->numOutputs() > 0)
        method->setReturnType(convert(function->outputVar(0)->type()));
    }
    return result;
  }

  // Only a pointer or reference to writable data can carry a result back; a value or a pointer to
  // const data is a plain input.
  static coder::types::IOType getDirection(const CG::Type& argument) {
    const CG::PointerType* pointer = CG::PointerType::cast(&argument);
    return pointer && !pointer->base()->isReadOnly() ? coder::types::IOType::InputOutput : coder::types::IOType::Input;
  }

  TypeCache& cache_;
};

coder::types::TypePtr ZVBInterfaceContext::getCoderType(const CG::Type* type, TypeQualifiers qualifiers) {
  return TypeConverter(types_).convert(type, qualifiers);
}

// Uses a cache of its own, so the same IR type has a separate object here from the one that
// getCoderType() returns.
coder::types::TypePtr ZVBInterfaceContext::getCoderCodeType(const CG::Type* type, TypeQualifiers qualifiers) {
  return TypeConverter(codeTypes_).convert(type, qualifiers);
}

// Null, types other than matrices and matrices that already hold frames come back unchanged. For
// other matrices the copy is kept by the address of the original, so repeated calls give the same
// frame type and the original is not altered.
coder::types::TypePtr ZVBInterfaceContext::getFrameTypeFromType(const coder::types::TypePtr& type) {
  const auto* matrix = dynamic_cast<const coder::types::Matrix*>(type.get());
  if (!matrix || matrix->getFrameData())
    return type;
  coder::types::TypePtr& frameType = frameTypes_[matrix];
  if (!frameType) {
    const auto frames = std::make_shared<coder::types::Matrix>(*matrix);
    frames->setFrameData(true);
    frameType = frames;
  }
  return frameType;
}

} // namespace ZVBCG
