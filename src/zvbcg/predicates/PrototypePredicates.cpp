// Which outputs of a model or subsystem its function returns by value.
#include "clients/mappings/VqCoderMappingClient.h"
#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/connectivity/Execution.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/CanonicalIO.h"
#include "engine/systems/bdCompInfo.h"
#include "ir/Tags.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "vqcg_impl/prototypes/zvbCPPClass.h"
#include "vqcg_impl/zvbcg/ZVBCGTest.h"

#include <algorithm>

namespace ZVBCGTest {
namespace {

/// `arguments` is an architecture object or a mapping client, and may be null.
bool returnsOutputByValue(const auto* arguments, int index) {
  // A null `arguments` and an output without a specification both lead to false, so callers may
  // pass the result of a lookup unchecked.
  const CodeSpecifications::ArgSpec* argument =
      arguments ? arguments->GetArgSpec(CodeSpecifications::ArgObjectType::Outport, index) : nullptr;
  return argument && argument->category == CodeSpecifications::ArgCategory::Value;
}

/// Null also when a mapping or AUTOSAR has given the model another architecture object.
const zvbFcnProtoCtrl* prototypeControlOf(const VQCompBD* cbd) {
  return zvbArchSpec::UsesZVBFcnProtoCtrl(cbd) ? dynamic_cast<const zvbFcnProtoCtrl*>(cbd->archSpec.get()) : nullptr;
}

const zvbCPPClass* classInterfaceOf(const VQCompBD* cbd) {
  return zvbArchSpec::UsesCPPClassForZVB(cbd->getRootBD()) ? dynamic_cast<const zvbCPPClass*>(cbd->archSpec.get())
                                                           : nullptr;
}

const VqCppMappingClient* classMappingOf(const VQCompBD* cbd) {
  const VqCppMappingClient* client = VqCppMappingClient::getInstance();
  // An inactive client is returned as null, and the callers then go on to the class interface in
  // the architecture object.
  return zvbArchSpec::UsesCPPClassForZVB(cbd->getRootBD()) && client->isActive() ? client : nullptr;
}

bool contextHasStepArguments(const VQCompBD* cbd) {
  // The context is used without a test, so the root must already have one when this is reached.
  const ZVBCG::ZVBContext* ctx = cbd->getRootBD()->getZVBContext();
  return ctx->isFcnProtoCtrlInUse() || ctx->isCPPEncapIOArgInterface();
}

/// The output that the mapping of a library returns from the function; -1 for none.
int returnArgOfLibraryFunction(const bdCompInfo* system) {
  const VqCoderMappingClient* client = VqCoderMappingClient::getValidCMappingClient();
  // Four conditions must hold before any output is examined: the root is a library, the feature is
  // on, there is a valid C mapping client, and its step function has argument specifications.
  if (!system->getRootBD()->libraryCode.isLibrary || !VQFEAT_LibraryCodeGenFPC.isOn() || !client ||
      !client->FPCStepFcnHasArgSpecs())
    return -1;
  // The first output passed by value wins. If outputs 1 and 2 are both mapped that way, the result
  // is 1.
  for (int output = 0; output < system->getNumCanonicalOutputPorts(); ++output)
    if (returnsOutputByValue(client, output))
      return output;
  return -1;
}

int candidateReturnArg(const bdCompInfo* system) {
  // A single output is a candidate however the system's code is generated. With several, only a
  // nonreused function has one, namely the index stored on its subsystem block, so this path needs
  // a system that has such a block.
  if (system->getNumCanonicalOutputPorts() == 1)
    return 0;
  const bool isNonreusedFunction = system->getChildCallGraph()->getZVBSystemCode() == ZVBSYS_NONREUSED_FCN;
  return isNonreusedFunction ? system->getSubsystemBlock()->getReturnArgIdx() : -1;
}

} // namespace

// The sources are asked in a fixed order: prototype control, class mapping, class interface, then
// the general mapping client. The first one present decides alone. A class mapping without
// argument specifications gives false and does not fall through to the class interface.
bool getRootOutputReturnedByValue(const VQCompBD* cbd, int index) {
  if (const zvbFcnProtoCtrl* prototype = prototypeControlOf(cbd))
    return returnsOutputByValue(prototype, index);
  if (const VqCppMappingClient* mapping = classMappingOf(cbd))
    return mapping->FPCStepFcnHasArgSpecs() && returnsOutputByValue(mapping, index);
  if (const zvbCPPClass* classInterface = classInterfaceOf(cbd))
    return classInterface->hasIOArguments() && returnsOutputByValue(classInterface, index);
  return contextHasStepArguments(cbd) && returnsOutputByValue(VqCoderMappingClient::getInstance(), index);
}

// Follows the same order as getRootOutputReturnedByValue, without asking about a particular
// output. A change in the order or conditions of one has to be made in the other, or an output
// could be returned by value from a function reported as not configured.
bool isRootOutputFcnFPCConfigured(const VQCompBD* cbd) {
  if (prototypeControlOf(cbd))
    return true;
  if (const VqCppMappingClient* mapping = classMappingOf(cbd))
    return mapping->FPCStepFcnHasArgSpecs();
  if (const zvbCPPClass* classInterface = classInterfaceOf(cbd))
    return classInterface->hasIOArguments();
  return contextHasStepArguments(cbd);
}

bool getRootOutputConditionallyComputed(const VQCompBD* cbd, int index, bool useTopSubsystem) {
  const SubsystemBlock* top = useTopSubsystem ? cbd->getHiddenRootSubsystem() : nullptr;
  // When the hidden root subsystem is wanted but does not exist, the compiled root graph is used
  // instead.
  const vqGraph* graph = top ? top->get_subsystem_graph() : cbd->getCompRoot();
  // An index outside the graph is answered with false before the Outport is fetched. With 2 data
  // outputs, indices 0 and 1 are valid and 2 is not.
  if (index < 0 || index >= graph->getNumDataOutputPorts())
    return false;

  const VQBlock* outport = graph->getOutportBlock(index);
  // One such source is enough: either it is updated in another execution context than the Outport,
  // or it is a B function block whose output is marked as not reusable. In both cases the value
  // may not be written on each pass through the function.
  return std::ranges::any_of(vqeGetActSrcs(outport, 0), [&](const VqeActSrc& source) {
    return PreCompIsBlkIOUpdatedInAnotherExecContext(source, outport) ||
           (source.getBlock()->getBlockType() == VQ_B_FUNCTION_BLOCK && source.getOutputPort()->isNotReusable());
  });
}

bool getRootOutputReturnedByValueConditionallyComputed(const VQCompBD* cbd, int index, bool useTopSubsystem) {
  return getRootOutputReturnedByValue(cbd, index) && getRootOutputConditionallyComputed(cbd, index, useTopSubsystem);
}

bool isModelRefFcnProtoCtrlActive(const VQCompBD* cbd) {
  const VQRootBD* root = cbd->getRootBD();
  // Only a code target qualifies. A simulation target gives false even if its diagram has a
  // prototype or a class interface.
  return root->getMdlRefTgtType() == MdlRefTgtType::Code &&
         (zvbArchSpec::UsesZVBFcnProtoCtrl(cbd) || zvbArchSpec::UsesCPPClassForZVB(root));
}

int getSubsystemReturnArgIdx(const bdCompInfo* system) {
  if (!system->getSubsystemBlock())
    return -1;
  // A library mapping takes precedence, and its index is returned without the check on the
  // variable's tag below.
  if (const int output = returnArgOfLibraryFunction(system); output >= 0)
    return output;

  const int output = candidateReturnArg(system);
  // The candidate may be -1 or an index stored on the block, so both ends are checked before the
  // array is read. With 2 outputs a stored index of 2 gives -1.
  if (output < 0 || output >= system->getNumCanonicalOutputPorts())
    return -1;
  // Only the making of the variable settles whether it can be returned.
  const CG::Var* var = system->getCanonicalIO()->outputs[output].var;
  const CG::TagVequor* role = var ? var->getTag<CG::TagVequor>() : nullptr;
  // The candidate stands only if its variable exists and carries the ReturnValue tag. Before the
  // variable is made the answer is -1, so the same system can give a different answer later.
  return role && role->value == CG::TagVequor::VequorTagValue::ReturnValue ? output : -1;
}

} // namespace ZVBCGTest
