/*
 * Stores an object's properties in a list searched by name, and reads them back as text, numbers
 * or objects. The typed reads return no value, rather than throw, when the content does not fit.
 * The array functions near the end look for an object behind the handle first, and those that only
 * read fall back to the array itself.
 */
#include "numeric/Object.h"

#include "support/Assert.h"

#include <algorithm>
#include <limits>

krObject::krObject(std::string className, std::vector<std::string> baseClassNames)
    : className_(std::move(className)), baseClassNames_(std::move(baseClassNames)) {}

krObject::~krObject() = default;

// Only the class's own name and the given base names are compared, with no walk up a hierarchy, so
// each ancestor that should count must be passed to the constructor.
bool krObject::isA(std::string_view name) const {
  return className_ == name || std::ranges::count(baseClassNames_, name);
}

const krObject::Property* krObject::findProperty(std::string_view name) const {
  auto found = std::ranges::find_if(properties_, [&](const Property& property) { return property.info.name == name; });
  return found == properties_.end() ? nullptr : &*found;
}

krObject::Property& krObject::addProperty(std::string_view name) {
  // The lookup is const, so its result is turned into an index to reach the same element for
  // writing. The returned reference holds only until the next new property, which may move the
  // list.
  if (const Property* existing = findProperty(name))
    return properties_[static_cast<std::size_t>(existing - properties_.data())];
  return properties_.emplace_back(Property{.info = {.name = std::string(name)}, .value = nullptr});
}

krArrayPtr krObject::getProperty(std::string_view name) const {
  const Property* property = findProperty(name);
  return property ? property->value : nullptr;
}

std::optional<std::string> krObject::readText(std::string_view name) const {
  const Property* property = findProperty(name);
  if (!property || (property->value && !krIsChar(property->value.get())))
    return std::nullopt;
  return krArrayToStdString(property->value.get());
}

std::optional<double> krObject::readNumber(std::string_view name) const {
  krArrayPtr value = getProperty(name);
  // The element count is tested first, so the type is asked only of an array with exactly one
  // element.
  if (krGetNumberOfElements(value.get()) != 1 || !(value->isNumeric() || krIsLogical(value.get())))
    return std::nullopt;
  return value->getReal(0);
}

std::optional<int> krObject::readInt(std::string_view name) const {
  using Limits = std::numeric_limits<int>;
  std::optional<double> number = readNumber(name);
  // A negated range test also refuses NaN, for which both comparisons are false. The cast then
  // drops the fraction: 2.7 reads as 2.
  if (!number || !(*number >= Limits::min() && *number <= Limits::max()))
    return std::nullopt;
  return static_cast<int>(*number);
}

std::optional<std::vector<const krObject*>> krObject::readObjects(std::string_view name) const {
  const Property* property = findProperty(name);
  if (!property)
    return std::nullopt;
  const krArray* value = property->value.get();
  std::vector<const krObject*> objects;
  for (std::size_t index = 0; index < krGetNumberOfElements(value); ++index) {
    // One element that is no object fails the whole read, so a caller gets no partial list.
    const krObject* object = krGetObject(krIsCell(value) ? value->getCell(index).get() : value);
    if (!object)
      return std::nullopt;
    objects.push_back(object);
  }
  return objects;
}

JXInterface::Validation JXInterface::validate(std::string_view phase) const {
  auto error = validationErrors_.find(phase);
  return error == validationErrors_.end() ? Validation{} : Validation{.valid = false, .message = error->second};
}

void JXInterface::setValidationError(std::string phase, std::string message) {
  validationErrors_[std::move(phase)] = std::move(message);
}

bool krIsA(const krArray* array, std::string_view className) {
  if (const krObject* object = krGetObject(array))
    return object->isA(className);
  return array && krClassName(array->getClassID()) == className;
}

krArrayPtr krGetProperty(const krArray* array, std::size_t index, std::string_view name) {
  // A handle counts as a single element, so an index above 0 finds nothing.
  if (const krObject* object = krGetObject(array))
    return index == 0 ? object->getProperty(name) : nullptr;
  return array ? array->getField(index, name) : nullptr;
}

void krSetProperty(const krArray* array, std::string_view name, krArrayPtr value) {
  krObject* object = krGetObject(array);
  VQ_ASSERT(object != nullptr);
  object->setProperty(name, std::move(value));
}

bool checkIsa(const krObject* object, std::string_view package, std::string_view className) {
  return object && object->isA(std::string(package).append(".").append(className));
}
