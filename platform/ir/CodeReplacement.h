// The code replacement library of a build, and the facade through which an IR context looks things up in it.
#pragma once

#include "ir/Fwd.h"
#include "support/Facts.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class krArray;
struct vqsvDiagnosticImpl;
using krArrayPtr = std::shared_ptr<krArray>;

namespace ZVB_CORE {

/// A fixed-point type that an implementation refers to by name.
struct TflRegisteredType {
  std::string name;
  bool isSigned = true;
  int wordLength = 32;
  int fixedExponent = 0;
  VQ_KEYS(name, isSigned, wordLength, fixedExponent)
};

struct TflArgument {
  std::string type;
  bool isOutput = false;
  VQ_KEYS(type, isOutput)
};
using TflArguments = std::map<std::string, TflArgument>;

/// An input whose memory the implementation reuses for an output.
struct TflInPlacePair {
  int input = 0;
  int output = 0;
  VQ_KEYS(input, output)
};

/// An implementation of a whole block, and the blocks that it suits.
struct TflEntry {
  /// The block's type name; for a B-function block, its mask type.
  std::string key;
  std::string implementation;
  /// The values that the block's parameters must have, and the parameters that its dialog must show.
  std::map<std::string, krArrayPtr> parameters;
  std::vector<std::string> visibleParameters;
  /// The IR type of each port as the printer writes it. An empty list accepts any ports.
  std::vector<std::string> inputTypes;
  std::vector<std::string> outputTypes;
  std::vector<TflRegisteredType> registeredTypes;
  std::vector<TflInPlacePair> inPlace;
  TflArguments arguments;
  VQ_KEYS(key, implementation, parameters, visibleParameters, inputTypes, outputTypes, registeredTypes, inPlace,
          arguments)
};

struct TflControl {
  std::string name;
  /// Some entry needs its arguments aligned.
  bool requiresAlignment = false;
  /// In order of preference.
  std::vector<TflEntry> entries;
  /// What the target's compiler can be asked to align.
  bool supportsFieldAlignment = false;
  bool supportsStructAlignment = false;
  /// The function that checks a condition at run time; empty for a target without one.
  std::string assertFunction = "utAssert";
  VQ_KEYS(name, requiresAlignment, entries, supportsFieldAlignment, supportsStructAlignment, assertFunction)
};

} // namespace ZVB_CORE

namespace CG {

struct TflBlockProperty {
  /// Null for a parameter that has no value to compare.
  krArrayPtr value;
  /// The dialog shows and enables the parameter.
  bool isVisible = false;
};
using TflBlockProperties = std::map<std::string, TflBlockProperty>;

/// The best entry for a block and the next best; null where there is none.
struct TflMatch {
  const ZVB_CORE::TflEntry* entry = nullptr;
  const ZVB_CORE::TflEntry* secondary = nullptr;
};

/// Make one with `Ctx::make`, and hand it to `Ctx::registerTflFacade`.
class CoreTflFacade {
public:
  struct Hit {
    const ZVB_CORE::TflEntry* entry;
    std::string blockQID;
  };
  struct Miss {
    TflMatch match;
    std::string blockQID;
    const vqsvDiagnosticImpl* reason;
  };

  CoreTflFacade(Ctx* ctx, const ZVB_CORE::TflControl* control) : ctx_(ctx), control_(control) {}

  const ZVB_CORE::TflControl* getTflControl() const { return control_; }
  void setTflControl(const ZVB_CORE::TflControl* control) { control_ = control; }
  bool supportFieldAlignment() const { return control_->supportsFieldAlignment; }
  bool supportStructAlignment() const { return control_->supportsStructAlignment; }
  /// Takes one Boolean. Null when the library has no such function.
  Fcn* lookupAssertFunction();

  bool hasBlockReplacementEntry() const { return !control_->entries.empty(); }
  bool IsBlockKeyRegistered(std::string_view key) const;
  TflMatch doTflBlockLookup(std::string_view key, const TflBlockProperties& properties,
                            const std::vector<Type*>& inputTypes, const std::vector<Type*>& outputTypes) const;
  std::vector<Type*> getRegisteredTypes(const ZVB_CORE::TflEntry* entry) const;
  /// From input to output.
  static std::map<int, int> getInPlaceImplInfo(const ZVB_CORE::TflEntry* entry);

  void add2HitCache(const ZVB_CORE::TflEntry* entry, std::string blockQID) {
    hits_.push_back({entry, std::move(blockQID)});
  }
  void addMissReason(TflMatch match, std::string blockQID, const vqsvDiagnosticImpl* reason) {
    misses_.push_back({match, std::move(blockQID), reason});
  }
  const std::vector<Hit>& getHits() const { return hits_; }
  const std::vector<Miss>& getMisses() const { return misses_; }

  /// The type names that entries have used so far: those of the library alone, and those of model data types.
  std::map<std::string, Type*> cgTypeMap;
  std::map<std::string, int> vqTypeMap;

private:
  Ctx* ctx_;
  const ZVB_CORE::TflControl* control_;
  Fcn* assertFunction_ = nullptr;
  std::vector<Hit> hits_;
  std::vector<Miss> misses_;
};

/// One facade serves both the lookups of functions and those of blocks.
using BlockTflFacade = CoreTflFacade;

} // namespace CG
