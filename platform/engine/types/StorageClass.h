// Where a datum lives in the generated code.
#pragma once

#include "support/Facts.h"

enum class ssZVBStorageType {
  Auto = 0,
  ExportedGlobal = 1,
  ImportedExtern = 2,
  ImportedExternPointer = 3,
  Custom = 4,
  /// Named and kept, but placed wherever the model's defaults put data of its kind.
  ModelDefault = 5,
};
VQ_ENUM_KEYS(ssZVBStorageType, Auto, ExportedGlobal, ImportedExtern, ImportedExternPointer, Custom, ModelDefault)

/// The datum is a variable of its own, outside the model's structures.
constexpr bool isExportedStorageClass(ssZVBStorageType storageClass) {
  return storageClass != ssZVBStorageType::Auto && storageClass != ssZVBStorageType::ModelDefault;
}
