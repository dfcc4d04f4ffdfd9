// Signal and parameter objects: what a user says about a datum's design range and its place in the generated code.
#pragma once

#include "engine/types/StorageClass.h"
#include "numeric/Object.h"
#include "support/Facts.h"

#include <limits>
#include <utility>

/// An object that a workspace variable can hold.
class VqBaseObject : public krObject {
public:
  using krObject::krObject;

  /// The workspace variable that holds the object, if any.
  const std::string& getBoundObjectName() const { return boundObjectName_; }
  void setBoundObjectName(std::string name) { boundObjectName_ = std::move(name); }

private:
  std::string boundObjectName_;
};

/// The property "CoderInfo" of a data object. Its own properties are "StorageClass", "CustomStorageClass",
/// "CustomAttributes" and "Alignment".
class VqBaseZVBInfo : public krObject {
public:
  VqBaseZVBInfo();

  /// A name that is no built-in storage class counts as custom.
  ssZVBStorageType getFilteredStorageClass() const;
  std::string getCustomStorageClass() const { return readText("CustomStorageClass").value_or(""); }
  /// The instance-specific attributes of the custom storage class.
  krObject* getCustomAttributes() const { return krGetObject(getProperty("CustomAttributes").get()); }
  /// The name of the datum in the generated code; empty for its own.
  std::string getAlias() const { return readText("Identifier").value_or(readText("Alias").value_or("")); }
  /// -1 when none is asked for.
  int getAlignment() const { return readInt("Alignment").value_or(-1); }
};

class VqDataObject : public VqBaseObject {
public:
  /// The package of the object's class, which defines the custom storage classes that it can have.
  std::string getPackageName() const;
  VqBaseZVBInfo& getZVBInfo() const { return *coderInfo_; }
  /// Whether either bound is given.
  bool hasRange() const;
  /// The minimum and the maximum as the code descriptor shows them; "-inf" and "inf" where none is given.
  std::pair<std::string, std::string> getRangeUstr() const;

protected:
  /// An object of the class `package`.`kind`, which derives from that class of the package "Vequor".
  VqDataObject(std::string_view package, std::string_view kind);

private:
  std::shared_ptr<VqBaseZVBInfo> coderInfo_;

#define VQ_FACTS_OWNER VqDataObject
#define VQ_FACTS_TABLE "numeric/DataObject.def"
#include "support/Facts.inc"
};

class VqSignal : public VqDataObject {
public:
  explicit VqSignal(std::string_view package = "Vequor") : VqDataObject(package, "Signal") {}

  static constexpr std::string_view getUserVisibleClassName() { return "Vequor.Signal"; }
};

class VqParam : public VqDataObject {
public:
  explicit VqParam(std::string_view package = "Vequor") : VqDataObject(package, "Parameter") {}

  static constexpr std::string_view getUserVisibleClassName() { return "Vequor.Parameter"; }
  static constexpr std::string_view ExpressionObjectClassName = "Vequor.data.Expression";
  static constexpr std::string_view expressionProperty = "ExpressionString";
};

// Each is null for a null array and for one that holds anything else.
inline VqBaseObject* vqGetBaseObjectFromKrArray(const krArray* array) {
  return krGetObject<VqBaseObject>(array);
}
inline VqDataObject* vqGetDataObjectFromKrArray(const krArray* array) {
  return krGetObject<VqDataObject>(array);
}
inline VqSignal* vqGetSignalObjectFromKrArray(const krArray* array) {
  return krGetObject<VqSignal>(array);
}
inline VqParam* vqGetParamObjectFromKrArray(const krArray* array) {
  return krGetObject<VqParam>(array);
}

/// The text of a number in the code descriptor: the shortest that reads back exactly, or "inf", "-inf" or "nan".
std::string vqsv_dtoa_codedescriptor(double value);
