// Arrays and objects of the numeric environment as fields and records.

#include "numeric/Object.h"
#include "records/NumberText.h"
#include "records/RecordWriter.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

/// Structures and objects have no one-line form, and neither has a cell array that holds one.
bool needsRecord(const krArray* value) {
  if (!krIsCell(value))
    return krIsStruct(value) || krGetObject(value);
  // One nested element is enough: a cell that holds a number and an inner cell with a structure
  // needs records.
  for (std::size_t i = 0; i < value->getNumberOfElements(); ++i)
    if (needsRecord(value->getCell(i).get()))
      return true;
  return false;
}

void writeObjectRecord(vqs::writer::blockDiagram* writer, std::string_view name, const krArray* object) {
  writer->wrElement(name, [&] {
    writer->wrStringParam("Class", krGetObject(object)->getClassName());
    // The properties come back through wrListParam, so objects within objects become nested
    // records.
    vqsWriteJXDObject(writer, object);
  });
}

} // namespace

void vqs::writer::blockDiagram::wrListParam(std::string_view name, const krArray* value) {
  // Tested before the shape of the value, so one chosen for the table is not written inline as
  // well, whatever it holds.
  if (dataRefs_ && dataRefs_->shouldWriteAsDataRef(value))
    return writeField(name, fmt::format("VQData({})", dataRefs_->addDataRef(value)));
  if (!needsRecord(value))
    return writeField(name, BdArray(value));
  if (krGetObject(value))
    return writeObjectRecord(this, name, value);

  // Each element repeats the same name: a cell with a number and a one-element structure gives one
  // field and one record, both called `name`. An empty structure array writes nothing.
  for (std::size_t i = 0; i < value->getNumberOfElements(); ++i) {
    if (krIsCell(value)) {
      wrListParam(name, value->getCell(i).get());
      continue;
    }
    wrElement(name, [&] {
      for (const std::string& field : value->getFieldNames())
        wrListParam(field, value->getField(i, field).get());
    });
  }
}

void vqsWriteObject(vqs::writer::blockDiagram* writer, const krArray* object) {
  writer->wrListParam("Object", object);
}

void vqsWriteJXDObject(vqs::writer::blockDiagram* writer, const krArray* object,
                       const vqs::writer::JXDSaveController* controller) {
  vqsWriteJXDObject(writer, *krGetObject(object), controller);
}

void vqsWriteJXDObject(vqs::writer::blockDiagram* writer, const krObject& object,
                       const vqs::writer::JXDSaveController* controller) {
  const auto shouldSave = [&](const JXPropInfoTemplate& info) {
    // A controller replaces the default rule entirely.
    return controller ? controller->shouldSave(info) : info.isSerializeAccess() && !info.isGrandfathered();
  };
  for (const auto& [info, value] : object.getProperties()) {
    // The elements of such a cell become separate entries under one name, so their number goes
    // first. A property "Items" with three objects writes "NumItems" as 3, then three "Items"
    // records.
    if (krIsCell(value.get()) && needsRecord(value.get())) {
      // The count is offered under its own name, so a controller can decide on it apart from the
      // property.
      JXPropInfoTemplate count = info;
      count.name = "Num" + info.name;
      if (shouldSave(count))
        writer->wrIntegerParam(count.name, value->getNumberOfElements());
    }
    if (shouldSave(info))
      writer->wrListParam(info.name, value.get());
  }
}
