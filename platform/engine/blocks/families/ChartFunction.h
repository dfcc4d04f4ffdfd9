// The B-function block that holds the code of a state chart: the model file's "chartFunction".
#pragma once

#include "support/Facts.h"

struct ChartFunction {
  /// The chart's code is more than one function.
  bool hasSubFunctions = false;
  /// Those functions take the chart's data as arguments.
  bool hasReusableCalls = false;
  bool usesGlobalDataStore = false;
  /// Other systems can call the chart's functions.
  bool exportsFunctions = false;
  /// The code is put into whatever calls the chart, so it does not bind the systems around it.
  bool isInlined = false;
  VQ_KEYS(hasSubFunctions, hasReusableCalls, usesGlobalDataStore, exportsFunctions, isInlined)
};
