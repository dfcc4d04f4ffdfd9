// The tags that IR construction puts on variables, types, functions and nodes.
#pragma once

#include "ir/Fwd.h"
#include "ir/Tags.h"
#include "ir_context/variables/VarInfo.h"

#include <boost/container/small_vector.hpp>

class VQBlock;

namespace ZVBCG {

/// What the naming pass names a variable after.
struct VQNameConfigTag : CG::GenericTagCategory<VQNameConfigTag> {
  std::string varName;
  int portIndex = -1;
  const VQBlock* block = nullptr;
  /// A `ZvbCgVarTypeEnum`, or -1.
  int varType = -1;
  bool skipNaming = false;

  std::string toPrettyPrintString() const override {
    return "VarName: " + varName + "<br>VarType: " + std::to_string(varType) +
           "<br>SkipNaming: " + (skipNaming ? "1" : "0") + "<br>";
  }
};

/// The places in the model that a variable comes from, oldest first.
struct ZVBBlockTag : CG::GenericTagCategory<ZVBBlockTag> {
  struct Location {
    const VQBlock* block = nullptr;
    int elementType = 0;
    int elementIndex = 0;
  };
  /// Almost every variable comes from one place, which the tag holds itself.
  boost::container::small_vector<Location, 1> locations;
};

/// On a variable that is logged to a data file: its type with its dimensions.
struct KrfFileLoggingPreprocessingFunctionTag : CG::GenericTagCategory<KrfFileLoggingPreprocessingFunctionTag> {
  CG::Type* highType = nullptr;
  /// The function that turns the variable into what the file holds.
  std::string fcnName;
  const std::string& getFcnName() const { return fcnName; }
};

/// The block that a variant if belongs to; null for one that belongs to none.
struct VariantIf2BlockTag : CG::GenericTagCategory<VariantIf2BlockTag> {
  const VQBlock* block = nullptr;
};

/// On a variable whose reads and writes become calls of the AUTOSAR run-time environment.
CG_BOOL_TAG(AutosarAccessFcnReplaceTag);
/// On a parameter that is passed to a referenced model as part of a group.
CG_BOOL_TAG(GroupedModelArgumentInChildTag);
/// On a structure type whose definition is hidden from the users of the generated code.
CG_BOOL_TAG(OpaqueStructTypeTag);
/// On a template-language function whose calls are emitted as statements of their own.
CG_BOOL_TAG(PGTWrapperStmtTag);

} // namespace ZVBCG

/// The initial value of a signal object, which verification code reads from the object's variable.
struct SignalObjectInitializationTag : CG::GenericTagCategory<SignalObjectInitializationTag> {
  const CG::Value* value = nullptr;
};

namespace VQCG {

/// On the variable of a service port.
CG_BOOL_TAG(ServiceVarTag);

struct VariantIfAttributes : CG::GenericTagCategory<VariantIfAttributes> {
  std::int64_t groupIndex = -1;
  std::int64_t numChoices = -1;
  bool isDefaultChoice = false;

  std::string toPrettyPrintString() const override {
    return "group " + std::to_string(groupIndex) + ", " + std::to_string(numChoices) + " choices";
  }
};

} // namespace VQCG
