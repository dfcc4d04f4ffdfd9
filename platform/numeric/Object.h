// Objects of the numeric environment: instances of a named class with properties that are read and set by name.
// Arrays hold them by handle, so a property set through one array shows through every other.
#pragma once

#include "numeric/Array.h"

#include <map>
#include <optional>

/// What the object serializer asks before it writes a property.
struct JXPropInfoTemplate {
  std::string name;
  /// Kept only so that old files load.
  bool grandfathered = false;
  bool serializeAccess = true;
  bool internalGetAccess = true;

  bool isGrandfathered() const { return grandfathered; }
  bool isSerializeAccess() const { return serializeAccess; }
  bool isInternalGetAccess() const { return internalGetAccess; }
};

class krObject {
public:
  struct Property {
    JXPropInfoTemplate info;
    /// Null for a property without a value.
    krArrayPtr value;
  };

  /// Class names are qualified with their package: "Vequor.Signal".
  explicit krObject(std::string className, std::vector<std::string> baseClassNames = {});
  virtual ~krObject();

  const std::string& getClassName() const { return className_; }
  /// Whether the object is of that class or of a subclass of it.
  bool isA(std::string_view name) const;

  /// In the order in which they were first set.
  const std::vector<Property>& getProperties() const { return properties_; }
  /// Null when the object has no such property.
  const Property* findProperty(std::string_view name) const;
  /// The property of that name, added if need be.
  Property& addProperty(std::string_view name);
  /// Null when the property is missing or has no value.
  krArrayPtr getProperty(std::string_view name) const;
  void setProperty(std::string_view name, krArrayPtr value) { addProperty(name).value = std::move(value); }

  // Typed reads. They fail, with no value, when the property is missing or holds another kind of value. A property
  // without a value reads as the empty text or list. Enumeration-typed properties hold their text.
  std::optional<std::string> readText(std::string_view name) const;
  std::optional<double> readNumber(std::string_view name) const;
  std::optional<int> readInt(std::string_view name) const;
  /// A vector of objects is a cell array of handles.
  std::optional<std::vector<const krObject*>> readObjects(std::string_view name) const;

private:
  std::string className_;
  std::vector<std::string> baseClassNames_;
  std::vector<Property> properties_;
};

/// A configuration object that a user attaches to a model, such as a function prototype or a class interface.
class JXInterface : public krObject {
public:
  struct Validation {
    bool valid = true;
    std::string message;
  };

  using krObject::krObject;

  /// The object's verdict on itself in a phase of the build: "init", "postprop" or "finalvalidation".
  Validation validate(std::string_view phase) const;
  /// Makes `validate` fail in that phase.
  void setValidationError(std::string phase, std::string message);

private:
  std::map<std::string, std::string, std::less<>> validationErrors_;
};

/// The object behind a handle, if it is a `T`.
template <typename T = krObject>
T* krGetObject(const krArray* array) {
  return array ? dynamic_cast<T*>(array->getObject().get()) : nullptr;
}

/// Whether the array is of the named class or holds an object of that class or a subclass.
bool krIsA(const krArray* array, std::string_view className);
/// A property of an object or a field of a structure element; null when there is none.
krArrayPtr krGetProperty(const krArray* array, std::size_t index, std::string_view name);
/// Sets a property of the object behind a handle.
void krSetProperty(const krArray* array, std::string_view name, krArrayPtr value);
/// Whether `object` exists and is of the class `className` of `package`, or of a subclass.
bool checkIsa(const krObject* object, std::string_view package, std::string_view className);
