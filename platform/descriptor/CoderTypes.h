// The types and function prototypes that the code descriptor gives to the data and functions of the generated code.
#pragma once

#include "descriptor/Element.h"

#include <optional>

namespace coder::types {

class Type : public ZVB_CORE::Element {
public:
  /// The type's name in the generated code, such as "real_T".
  VQ_DESCRIPTOR_ATTRIBUTE(Identifier, std::string);
  /// The type's name in the model, such as "double".
  VQ_DESCRIPTOR_ATTRIBUTE(Name, std::string);
  /// What a pointer or reference points to, or the element of a matrix or complex number.
  VQ_DESCRIPTOR_ATTRIBUTE(BaseType, TypePtr);
  VQ_DESCRIPTOR_ATTRIBUTE(ReadOnly, bool);
  VQ_DESCRIPTOR_ATTRIBUTE(Volatile, bool);
  VQ_DESCRIPTOR_ATTRIBUTE(TypeChecksum, std::optional<ZVB_CORE::ChecksumWords>);

  virtual bool isStructure() const { return false; }
  virtual bool isComplex() const { return false; }
  virtual bool isMatrix() const { return false; }
  virtual bool isPointer() const { return false; }
  /// Whether both describe the same type of the generated code.
  virtual bool isEqual(const Type& other) const;

  std::string getLabel() const override;
  void describe(ZVB_CORE::AttributeSink& sink) const override;
};

class Void : public Type {
public:
  std::string_view getKindName() const override { return "Void"; }
};

class Bool : public Type {
public:
  std::string_view getKindName() const override { return "Bool"; }
};

class Double : public Type {
public:
  std::string_view getKindName() const override { return "Double"; }
};

class Single : public Type {
public:
  std::string_view getKindName() const override { return "Single"; }
};

/// A type of which the descriptor knows only the name.
class Opaque : public Type {
public:
  std::string_view getKindName() const override { return "Opaque"; }
};

class Int : public Type {
public:
  Int(int wordLength, bool isSigned, std::string name);

  VQ_DESCRIPTOR_ATTRIBUTE(WordLength, int);
  VQ_DESCRIPTOR_ATTRIBUTE(Signedness, bool);

  bool isEqual(const Type& other) const override;
  std::string_view getKindName() const override { return "Int"; }
  void describe(ZVB_CORE::AttributeSink& sink) const override;
};

/// A stored integer that stands for `slope * integer + bias`.
class Fixed : public Int {
public:
  using Int::Int;

  VQ_DESCRIPTOR_ATTRIBUTE(Slope, double);
  VQ_DESCRIPTOR_ATTRIBUTE(Bias, double);

  std::string_view getKindName() const override { return "Fixed"; }
  void describe(ZVB_CORE::AttributeSink& sink) const override;
};

class Enum : public Type {
public:
  VQ_DESCRIPTOR_ATTRIBUTE(Strings, std::vector<std::string>);
  VQ_DESCRIPTOR_ATTRIBUTE(Values, std::vector<std::int64_t>);

  std::string_view getKindName() const override { return "Enum"; }
  void describe(ZVB_CORE::AttributeSink& sink) const override;
};

class Complex : public Type {
public:
  bool isComplex() const override { return true; }
  std::string_view getKindName() const override { return "Complex"; }
};

class Pointer : public Type {
public:
  bool isPointer() const override { return true; }
  std::string_view getKindName() const override { return "Pointer"; }
};

class Reference : public Type {
public:
  std::string_view getKindName() const override { return "Reference"; }
};

class Matrix : public Type {
public:
  /// A dimension that has no upper bound.
  static constexpr double kUnboundedDimension = -1;
  /// A dimension whose size is not determined.
  static constexpr double kUnknownDimension = -2;

  VQ_DESCRIPTOR_ATTRIBUTE(Dims, std::vector<double>);
  /// The dimensions as expressions of the generated code; empty unless they are symbolic.
  VQ_DESCRIPTOR_ATTRIBUTE(SymbolicDims, std::vector<std::string>);
  VQ_DESCRIPTOR_ATTRIBUTE(FrameData, bool);

  std::size_t getNumDimensions() const { return getDims().size(); }
  /// Infinite when a dimension is unbounded or unknown.
  double getNumElements() const;

  bool isMatrix() const override { return true; }
  bool isEqual(const Type& other) const override;
  std::string_view getKindName() const override { return "Matrix"; }
  std::string getLabel() const override;
  void describe(ZVB_CORE::AttributeSink& sink) const override;
};

/// What the bus element behind a field of a structure says of it.
struct BusElementTexts {
  std::string description;
  std::string minimum;
  std::string maximum;
  std::string unit;
};

struct AggregateElement {
  std::string identifier;
  TypePtr type;

  const std::string& getDescription() const { return busTexts.get().description; }
  const std::string& getMinimum() const { return busTexts.get().minimum; }
  const std::string& getMaximum() const { return busTexts.get().maximum; }
  const std::string& getUnit() const { return busTexts.get().unit; }
  /// Most fields have no bus element behind them, or one that says nothing: those take no room for the texts.
  void setBusTexts(BusElementTexts texts) {
    const auto saysSomething = [](const BusElementTexts& bus) {
      return !bus.description.empty() || !bus.minimum.empty() || !bus.maximum.empty() || !bus.unit.empty();
    };
    if (saysSomething(texts) || saysSomething(busTexts.get()))
      busTexts.own() = std::move(texts);
  }

  ZVB_CORE::RareAttributes<BusElementTexts> busTexts{};
};

class Aggregate : public Type {
public:
  VQ_DESCRIPTOR_ATTRIBUTE(Elements, std::vector<AggregateElement>);
  VQ_DESCRIPTOR_ATTRIBUTE(Checksum, std::optional<ZVB_CORE::ChecksumWords>);

  std::size_t getNumElements() const { return getElements().size(); }
  AggregateElement& getElementAt(std::size_t index) { return getElements().at(index); }
  /// Null when there is no such element.
  const AggregateElement* getElementByName(std::string_view name) const;

  bool isStructure() const override { return true; }
  std::string_view getKindName() const override { return "Struct"; }
  void describe(ZVB_CORE::AttributeSink& sink) const override;
};

enum class IOType { Input = 0, Output = 1, InputOutput = 2 };

class FunctionArgument : public ZVB_CORE::Element {
public:
  FunctionArgument(std::string name, IOType ioType, TypePtr type = nullptr);

  VQ_DESCRIPTOR_ATTRIBUTE(Name, std::string);
  VQ_DESCRIPTOR_ATTRIBUTE(IOType, IOType);
  VQ_DESCRIPTOR_ATTRIBUTE(Type, TypePtr);
  /// The input or output of the system that the argument stands for, where the prototype's maker records it.
  VQ_DESCRIPTOR_ATTRIBUTE(Index, std::int64_t);

  std::string_view getKindName() const override { return "Argument"; }
  std::string getLabel() const override { return getName(); }
  void describe(ZVB_CORE::AttributeSink& sink) const override;
};

class ClassMethod : public ZVB_CORE::Element {
public:
  VQ_DESCRIPTOR_ATTRIBUTE(Name, std::string);
  /// Without `this`.
  VQ_DESCRIPTOR_ATTRIBUTE(Arguments, std::vector<FunctionArgumentPtr>);
  /// Null for void.
  VQ_DESCRIPTOR_ATTRIBUTE(ReturnType, TypePtr);

  std::string_view getKindName() const override { return "ClassMethod"; }
  std::string getLabel() const override { return getName(); }
  void describe(ZVB_CORE::AttributeSink& sink) const override;
};

class Class : public Type {
public:
  VQ_DESCRIPTOR_ATTRIBUTE(Methods, std::vector<std::shared_ptr<ClassMethod>>);

  /// Null when there is no such method.
  const ClassMethod* getMethod(std::string_view name) const;

  std::string_view getKindName() const override { return "Class"; }
  void describe(ZVB_CORE::AttributeSink& sink) const override;
};

class FunctionPrototype : public ZVB_CORE::Element {
public:
  explicit FunctionPrototype(std::string name = {});
  /// The name and copies of the arguments of a method; the return is left unset.
  explicit FunctionPrototype(const ClassMethod& method);

  VQ_DESCRIPTOR_ATTRIBUTE(Name, std::string);
  VQ_DESCRIPTOR_ATTRIBUTE(Arguments, std::vector<FunctionArgumentPtr>);
  /// Null for void.
  VQ_DESCRIPTOR_ATTRIBUTE(Return, FunctionArgumentPtr);
  VQ_DESCRIPTOR_ATTRIBUTE(DeclarationFile, std::string);
  VQ_DESCRIPTOR_ATTRIBUTE(DefinitionFile, std::string);

  void addArgument(FunctionArgumentPtr argument) { getArguments().push_back(std::move(argument)); }

  std::string_view getKindName() const override { return "Prototype"; }
  std::string getLabel() const override { return getName(); }
  void describe(ZVB_CORE::AttributeSink& sink) const override;
};

} // namespace coder::types
