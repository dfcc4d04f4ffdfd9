// Filters for the properties of a prototype or class-interface object that go into its record.
#pragma once

#include "numeric/Object.h"
#include "records/RecordWriter.h"

// A property must pass three tests to be recorded: not grandfathered, open to serializing, and
// readable by internal code. Both controllers below combine this with their own name test.
inline bool isSavedProperty(const JXPropInfoTemplate& property) {
  return !property.isGrandfathered() && property.isSerializeAccess() && property.isInternalGetAccess();
}

class SkipArgSpec final : public vqs::writer::JXDSaveController {
public:
  bool shouldSave(const JXPropInfoTemplate& property) const override {
    const std::string& name = property.name;
    // The two count properties are dropped with the arrays they belong to, so the record holds no
    // count without its data.
    return name != "ArgSpecData" && name != "NumArgSpecData" && name != "Data" && name != "NumData" &&
           isSavedProperty(property);
  }
};

class SkipStepFcn final : public vqs::writer::JXDSaveController {
public:
  bool shouldSave(const JXPropInfoTemplate& property) const override {
    return property.name != "FunctionName" && isSavedProperty(property);
  }
};
