// What the IR of a message service call carries and calls: its AUTOSAR tags and the bridge to the simulator.
#pragma once

#include "clients/mappings/ModelMappings.h"
#include "ir/Facade.h"

namespace ZVBCG {

enum class MessageDirection { None = 0, Outport = 2, Inport = 3 };

/// On a call that stands for an access to a port of the classic AUTOSAR run-time environment.
struct TagMsgClassicAccessFcn : CG::GenericTagCategory<TagMsgClassicAccessFcn> {
  std::string identifier;
  mapping::AutosarAccessMode accessMode = mapping::AutosarAccessMode::None;
  std::string portName;
  std::string elementName;
  MessageDirection direction = MessageDirection::None;

  std::string toPrettyPrintString() const override { return "TagMsgClassicAccessFcn ID: " + identifier + "; <br>"; }
};

struct AraComIfcBaseCodeSpec {
  virtual ~AraComIfcBaseCodeSpec() = default;

  std::string portName;
  std::string interfaceName;
  std::string interfaceNamespace;
};

struct AraComEventCodeSpec : AraComIfcBaseCodeSpec {
  std::string elementName;
  MessageDirection direction = MessageDirection::None;
  bool allocatesMemory = false;
};

/// On a call that stands for an ara::com event. A clone shares the specification.
struct TagAdaptiveAraComAccessFcn : CG::GenericTagCategory<TagAdaptiveAraComAccessFcn> {
  std::string identifier;
  std::shared_ptr<AraComIfcBaseCodeSpec> codeSpec;

  std::string toPrettyPrintString() const override { return "TagAdaptiveAraComAccessFcn ID: " + identifier + "; <br>"; }
};

} // namespace ZVBCG

namespace vqmsg {

/// The pointer as one of `type`, cast only if it is of another.
CG::Expr* smartCast(CG::NodeFactory&, CG::Expr* pointer, CG::Type* type);

} // namespace vqmsg

namespace vqmsgcg {

/// A function of the simulator that generated code may call; it is declared on first use.
CG::Fcn* getBFuncBridgeFcnCall(CG::NodeFactory&, const std::string& name, int numArguments);
/// The simulator's handle of the running model, which each bridge function takes first.
CG::Expr* getBlkStructExpr(CG::NodeFactory&);

} // namespace vqmsgcg
