// The C prototype that a code mapping or an AUTOSAR runnable gives a callable function, with the types of its
// arguments.
#pragma once

#include "support/Facts.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace EmbeddedTypeSystem {

enum class TypeKind { Numeric, Char, Void, Pointer, Complex, Matrix, Aggregate, Enumeration, Opaque };
VQ_ENUM_KEYS(TypeKind, Numeric, Char, Void, Pointer, Complex, Matrix, Aggregate, Enumeration, Opaque)

enum class NumericMode { Unspecified = 0, Boolean = 1, Double = 2, Single = 3, Fixed = 4 };
VQ_ENUM_KEYS(NumericMode, Unspecified, Boolean, Double, Single, Fixed)

struct NumericType {
  NumericMode mode = NumericMode::Double;
  bool isSigned = true;
  std::uint8_t wordLength = 32;
  int fixedExponent = 0;
  double slopeAdjustment = 1;
  double bias = 0;
  VQ_KEYS(mode, isSigned, wordLength, fixedExponent, slopeAdjustment, bias)
};

struct AggregateElement;

struct Type {
  bool getIsArrSizeOne() const { return kind == TypeKind::Matrix && dims == std::vector<std::uint16_t>{1}; }

  TypeKind kind = TypeKind::Numeric;
  std::string name;
  bool isConst = false;
  bool isVolatile = false;
  NumericType numeric;
  /// Of a pointer, a complex type or a matrix.
  std::shared_ptr<Type> base;
  std::vector<std::uint16_t> dims;
  std::vector<AggregateElement> elements;
  VQ_KEYS(kind, name, isConst, isVolatile, numeric, base, dims, elements)
};

struct AggregateElement {
  std::string name;
  Type type;
  VQ_KEYS(name, type)
};

} // namespace EmbeddedTypeSystem

namespace ZVB_CORE {

struct CImplementation {
  struct Argument {
    std::string name;
    /// Null for the default way of passing it.
    std::shared_ptr<EmbeddedTypeSystem::Type> type;
    VQ_KEYS(name, type)
  };

  std::string name;
  std::vector<Argument> arguments;
  /// Its name is "<position among the outputs, from 1>:<the output's name>".
  std::optional<Argument> returns;
  VQ_KEYS(name, arguments, returns)
};

} // namespace ZVB_CORE
