// The compiled arguments of a callable function or of a service.
#pragma once

#include "engine/types/DTypeId.h"
#include "engine/types/DimsInfo.h"
#include "support/Facts.h"

#include <map>
#include <string>
#include <vector>

enum class ArgDirection { Input = 1, Output = 2 };
VQ_ENUM_KEYS(ArgDirection, Input, Output)

enum class ArgPassBy {
  Value = 0,
  ConstValue = 1,
  /// To the element of a one-element array.
  ElementPointer = 2,
  ConstElementPointer = 3,
  WrittenPointer = 4,
  VoidPointer = 5,
  PointerToConst = 6,
  PointerToConstVoid = 7,
  /// Neither the pointer nor the data can be changed.
  ReadPointer = 8,
};
VQ_ENUM_KEYS(ArgPassBy, Value, WrittenPointer, ReadPointer)

struct VqFcnCallCompArgInfo {
  NamedDType type;
  DimsInfo dims;
  int symbolicDimsId = -1;
  bool isComplex = false;
  ArgDirection direction = ArgDirection::Input;
  ArgPassBy passBy = ArgPassBy::Value;

  VQ_KEYS(type, dims, isComplex, direction, passBy)
};

struct VqFcnCallCompArgs {
  std::vector<VqFcnCallCompArgInfo> inputs;
  std::vector<VqFcnCallCompArgInfo> outputs;
  /// Positions by argument name, and by "I0", "I1"... and "O0", "O1"...
  std::map<std::string, int> names;
  std::map<std::string, int> positions;

  VQ_KEYS(inputs, outputs, names, positions)
};
