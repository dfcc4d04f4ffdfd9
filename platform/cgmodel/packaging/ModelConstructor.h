// What the code-generation model says of the constructor function of a model's class, beyond the services that the
// constructor binds.
#pragma once

#include "engine/types/DTypeId.h"
#include "support/Facts.h"

#include <string>
#include <vector>

/// An argument of the constructor that stands for no service: its name and type, whether the constructor takes it as
/// constant, and its place among the constructor's arguments, counted from 0.
struct ModelConstructorArgument {
  std::string name;
  NamedDType type;
  bool isConst = false;
  int position = 0;
  VQ_KEYS(name, type, isConst, position)
};

/// The constructor function as the code-generation model describes it to the class: by default it has the name of the
/// class's constructor and takes the services alone.
struct ModelConstructorDescription {
  std::string name;
  std::vector<ModelConstructorArgument> arguments;
  VQ_KEYS(name, arguments)
};
