/*
 * Implements how code types, class methods and function prototypes are compared, labelled and
 * saved. Comparison and description both work in layers: a derived type first runs the version of
 * its parent and then adds its own properties. `describe` passes named attributes to a sink, which
 * may collect them, write them out or merely follow the references among them, so it must report
 * everything that refers to another object. Types nest through their base type, and equality and
 * labels follow that chain downwards.
 */
#include "descriptor/CoderTypes.h"

#include "descriptor/AttributeSink.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

namespace coder::types {

using ZVB_CORE::AttributeSink;

// Neither the name from `getName` nor the type checksum takes part, so types that differ only
// there are equal.
bool Type::isEqual(const Type& other) const {
  if (getKindName() != other.getKindName() || getIdentifier() != other.getIdentifier() ||
      getReadOnly() != other.getReadOnly() || getVolatile() != other.getVolatile())
    return false;
  // With at least one base missing, this comparison holds only when both are, and the recursion
  // below never meets a null base.
  if (!getBaseType() || !other.getBaseType())
    return getBaseType() == other.getBaseType();
  return getBaseType()->isEqual(*other.getBaseType());
}

// An unnamed type borrows the label of its base, qualifiers included: a const type without
// identifier over a base labelled "T" gives "const T". An identifier hides the base altogether.
std::string Type::getLabel() const {
  const std::string name = getIdentifier().empty() && getBaseType() ? getBaseType()->getLabel() : getIdentifier();
  return fmt::format("{}{}{}", getReadOnly() ? "const " : "", getVolatile() ? "volatile " : "", name);
}

// The sink omits empty texts and absent values, so a type without identifier or base has no such
// entries when saved.
void Type::describe(AttributeSink& sink) const {
  sink("identifier", getIdentifier());
  sink("name", getName());
  sink("readOnly", getReadOnly());
  sink("volatile", getVolatile());
  sink("baseType", getBaseType());
  sink("typeChecksum", getTypeChecksum());
}

Int::Int(int wordLength, bool isSigned, std::string name) {
  setWordLength(wordLength);
  setSignedness(isSigned);
  setName(std::move(name));
}

bool Int::isEqual(const Type& other) const {
  const auto* integer = dynamic_cast<const Int*>(&other);
  // The parent's check has to come first: it compares the kinds, and only then is the result of
  // the cast, null for a type that is not an `Int`, dereferenced.
  return Type::isEqual(other) && getWordLength() == integer->getWordLength() &&
         getSignedness() == integer->getSignedness();
}

void Int::describe(AttributeSink& sink) const {
  Type::describe(sink);
  sink("wordLength", getWordLength());
  sink("signed", getSignedness());
}

void Fixed::describe(AttributeSink& sink) const {
  Int::describe(sink);
  sink("slope", getSlope());
  sink("bias", getBias());
}

void Enum::describe(AttributeSink& sink) const {
  Type::describe(sink);
  sink("strings", getStrings());
  sink("values", getValues());
}

// A negative size stands for an unbounded dimension, which is why the count is a double: sizes 3
// and 4 give 12, while 3 and -1 give infinity. Without dimensions the count is 1.
double Matrix::getNumElements() const {
  double count = 1;
  for (double size : getDims())
    count *= size < 0 ? std::numeric_limits<double>::infinity() : size;
  return count;
}

bool Matrix::isEqual(const Type& other) const {
  // The cast to a reference throws on a mismatch, so it relies on the kind check before it. Sizes
  // are compared in order: 2 by 3 differs from 3 by 2, though both hold 6 elements.
  return Type::isEqual(other) && getDims() == dynamic_cast<const Matrix&>(other).getDims();
}

std::string Matrix::getLabel() const {
  return fmt::format("{}[{}]", Type::getLabel(), fmt::join(getDims(), "x"));
}

void Matrix::describe(AttributeSink& sink) const {
  Type::describe(sink);
  sink("dims", getDims());
  sink("symbolicDims", getSymbolicDims());
  sink("frameData", getFrameData());
}

// `toSaved` and `forEachElement` find this function through the namespace of `AggregateElement`,
// so it has to stay in `coder::types`. The element is saved in place as a record, while its type
// remains a reference to an object that others may share.
ZVB_CORE::SavedValue toSavedRecord(const AggregateElement& element) {
  AttributeSink sink;
  sink("identifier", element.identifier);
  sink("type", element.type);
  sink("description", element.getDescription());
  sink("min", element.getMinimum());
  sink("max", element.getMaximum());
  sink("unit", element.getUnit());
  return sink.take();
}

// Takes the first match in a linear search. The pointer leads into the aggregate's own list and
// lasts only as long as that list is unchanged.
const AggregateElement* Aggregate::getElementByName(std::string_view name) const {
  const auto found = std::ranges::find(getElements(), name, &AggregateElement::identifier);
  return found == getElements().end() ? nullptr : &*found;
}

void Aggregate::describe(AttributeSink& sink) const {
  Type::describe(sink);
  sink("checksum", getChecksum());
  sink("elements", getElements());
}

FunctionArgument::FunctionArgument(std::string name, IOType ioType, TypePtr type) {
  setName(std::move(name));
  setIOType(ioType);
  setType(std::move(type));
}

void FunctionArgument::describe(AttributeSink& sink) const {
  sink("name", getName());
  sink("ioType", getIOType());
  sink("type", getType());
}

void ClassMethod::describe(AttributeSink& sink) const {
  sink("name", getName());
  sink("arguments", getArguments());
  sink("returnType", getReturnType());
}

// Returns the first method of that name, still owned by the class, or null; overloads cannot be
// told apart here.
const ClassMethod* Class::getMethod(std::string_view name) const {
  const auto found = std::ranges::find_if(getMethods(), [&](const auto& method) { return method->getName() == name; });
  return found == getMethods().end() ? nullptr : found->get();
}

void Class::describe(AttributeSink& sink) const {
  Type::describe(sink);
  sink("methods", getMethods());
}

FunctionPrototype::FunctionPrototype(std::string name) {
  setName(std::move(name));
}

FunctionPrototype::FunctionPrototype(const ClassMethod& method) : FunctionPrototype(method.getName()) {
  // Each argument is copied into a new object, so changing the prototype's arguments leaves the
  // method's own as they were. Only the name and the arguments are taken over.
  for (const FunctionArgumentPtr& argument : method.getArguments())
    addArgument(std::make_shared<FunctionArgument>(*argument));
}

// The result is saved under "return" here but under "returnType" for a class method, so the two
// records are not interchangeable to a reader.
void FunctionPrototype::describe(AttributeSink& sink) const {
  sink("name", getName());
  sink("arguments", getArguments());
  sink("return", getReturn());
  sink("declarationFile", getDeclarationFile());
  sink("definitionFile", getDefinitionFile());
}

} // namespace coder::types
