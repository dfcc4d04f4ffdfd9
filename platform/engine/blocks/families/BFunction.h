// B-function blocks, whose behaviour is user code that describes itself to the engine.
#pragma once

#include "engine/Fwd.h"
#include "engine/types/DTypeId.h"

/// The language of a B-function.
enum class BFunctionKind { C = 0, Kestrum = 1, Builtin = 2 };
VQ_ENUM_KEYS(BFunctionKind, C, Kestrum, Builtin)

/// The key "blockFunction" of a block. Any other block has the defaults.
struct BFunctionRecord {
  std::string name;
  BFunctionKind kind = BFunctionKind::C;
  /// A template function replaces the calls of the user code.
  bool isInlined = true;
  /// It has no part in the generated code.
  bool isSkipped = false;
  bool usesPGTV3 = false;
  /// It runs on an event of its own, such as an interrupt.
  bool isAsynchronous = false;
  /// It tests by itself that a function which it calls exists.
  bool guardsItsCalls = false;
  bool acceptsAliasTypes = false;
  bool worksWithCodeReuse = false;
  bool supportsReuseAcrossModels = false;
  bool blocksCodeContexts = false;
  /// Beyond those of its ports, parameters and work vectors.
  std::vector<NamedDType> usedDataTypes;
  bool usesGlobalDataStore = false;
  /// Of the block function of a chart.
  bool accessesModelInfo = false;
  VQ_KEYS(name, kind, acceptsAliasTypes, isInlined, isSkipped, usesPGTV3, isAsynchronous, guardsItsCalls,
          worksWithCodeReuse, supportsReuseAcrossModels, blocksCodeContexts, usedDataTypes, usesGlobalDataStore,
          accessesModelInfo)
};

/// Null for a block of another type.
const BFunctionRecord* GetBFcnRecSubclassData(const VQBlock* block);
const std::string& BFcnGetFcnName(const VQBlock* block);
bool BfcnIsInlined(const VQBlock* block);
bool BfcnIsSkipped(const VQBlock* block);
bool BfcnWorksWithCodeReuse(const VQBlock* block);

/// The block function that runs a chart, and that chart; null for any other block.
bool BlockIsLumetraBFunction(const VQBlock* block);
SubsystemBlock* BfcnToLumetraSubsystem(const VQBlock* block);
