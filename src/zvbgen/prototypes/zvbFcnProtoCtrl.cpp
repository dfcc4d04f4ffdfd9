// Reads, checks and records the prototype that the user gave a model's step function.

#include "vqcg_impl/prototypes/zvbFcnProtoCtrl.h"

#include "cgmodel/CGModel.h"
#include "clients/services/ServicePorts.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/families/ModelRefBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "identifiers/ModelInfo.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/modules/Module.h"
#include "numeric/Object.h"
#include "support/Assert.h"
#include "support/Checksum.h"
#include "support/Diagnostics.h"
#include "zvbgen/prototypes/RootMessagePorts.h"
#include "zvbgen/prototypes/SaveControllers.h"

namespace {

constexpr int kPrototypeChecksumItem = 113;

// Declared not to return, so the callers may use an optional value right after the test that leads
// here.
[[noreturn]] void refuseUnreadablePrototype() {
  vq::throwError(Vequor::Engine::ZVBCGFcnProtoCtlArgData());
}

// A C prototype knows no references: any text other than "Pointer" gives a value.
CodeSpecifications::ArgCategory prototypeCategoryFromText(std::string_view text) {
  return text == "Pointer" ? CodeSpecifications::ArgCategory::Pointer : CodeSpecifications::ArgCategory::Value;
}

} // namespace

// The signal of an Inport leaves through its output port and that of an Outport enters through its
// input port, so the block type has to be known before port 0 is asked for. Any other block gives
// false.
bool isMessagePortBlock(const VQBlock* block) {
  if (block->getBlockType() == VQ_INPORT_BLOCK)
    return block->getOutputPort(0)->isMessage();
  return block->getBlockType() == VQ_OUTPORT_BLOCK && block->getInputPort(0)->isMessage();
}

// Turns one argument object into a spec. The caller supplies the reading of the category, because
// C prototypes and C++ classes interpret the same text differently.
bool zvbStepArgumentsSpec::addArgument(const krObject& argument, ArgCategory (*categoryFromText)(std::string_view)) {
  const auto name = argument.readText("ArgName");
  const auto qualifier = argument.readText("Qualifier");
  const auto category = argument.readText("Category");
  const auto objectType = argument.readText("VQObjectType");
  const auto port = argument.readInt("PortNum");
  const auto position = argument.readInt("Position");
  // All six properties are needed. If one is missing, the argument is refused before either
  // container has changed.
  if (!name || !qualifier || !category || !objectType || !port || !position)
    return false;

  const ArgObjectType type = *objectType == "Inport" ? ArgObjectType::Inport : ArgObjectType::Outport;
  // The index is the size before the spec is appended, so this line has to come before push_back:
  // for the third argument it is 2. Indices stay correct when the vector grows, unlike pointers.
  // If a port is listed twice, emplace keeps the index of the first entry, while the second spec
  // is still appended.
  fArgSpecByPort.emplace(std::pair(type, *port), fArgSpecs.size());
  fArgSpecs.push_back({.category = categoryFromText(*category),
                       .objectType = type,
                       .position = *position,
                       .portNum = *port,
                       .qualifier = *qualifier,
                       .argName = *name});
  return true;
}

// Gives null for a port that the prototype does not list. The pointer leads into the vector of
// specs, so it should not be kept while arguments are still being added.
const CodeSpecifications::ArgSpec* zvbStepArgumentsSpec::GetArgSpec(ArgObjectType type, int port) const {
  const auto found = fArgSpecByPort.find({type, port});
  return found == fArgSpecByPort.end() ? nullptr : &fArgSpecs[found->second];
}

// For callers that know the port is listed; a missing one fails the assertion.
const CodeSpecifications::ArgSpec& zvbStepArgumentsSpec::requireArgSpec(ArgObjectType type, int port) const {
  const ArgSpec* spec = GetArgSpec(type, port);
  VQ_ASSERT(spec != nullptr);
  return *spec;
}

// A port without a spec has no category, so the result is false for whichever one is asked about.
bool zvbStepArgumentsSpec::hasCategory(ArgObjectType type, int port, ArgCategory category) const {
  const ArgSpec* spec = GetArgSpec(type, port);
  return spec && spec->category == category;
}

// An unlisted port gives an empty name, not an error.
std::string zvbStepArgumentsSpec::argNameOf(ArgObjectType type, int port) const {
  const ArgSpec* spec = GetArgSpec(type, port);
  return spec ? spec->argName : std::string();
}

bool zvbStepArgumentsSpec::isInputConst(int port) const {
  const ArgSpec* spec = GetArgSpec(ArgObjectType::Inport, port);
  return spec && spec->isConst();
}

// Only the first spec in the list is considered: a value output further back is not a return
// value. The test for an empty list protects front().
bool zvbStepArgumentsSpec::passOutByReturnValue() const {
  return !fArgSpecs.empty() && fArgSpecs.front().objectType == ArgObjectType::Outport &&
         fArgSpecs.front().category == ArgCategory::Value;
}

// Follows the signal of each root Inport block to its destinations. If one is a referenced model
// whose canonical input the C API needs, the result is an error naming that model, unless such
// access is allowed.
vqsvDiagnosticImpl* zvbStepArgumentsSpec::checkCanonicalInputs() const {
  if (allowCanonicalInputsAccessedByCAPI())
    return nullptr;
  for (const VQBlock* inport : fCompBd->getCompRoot()->inportBlocks()) {
    for (const VqeActDst& destination : vqeGetActDsts(inport, 0)) {
      const VQBlock* block = destination.getBlock();
      if (block->getBlockType() == VQ_MODELREF_BLOCK && mdlref::IsMdlRefCanonicalInputNeededByCAPI(block))
        return vqsvCreateDiagnostic(Vequor::Engine::ZVBCGArchSpecValidateError(
            fBd->getName(), mdlref::GetModelRefName(block), IdentityString()));
    }
  }
  return nullptr;
}

// The argument specs can be left out only for a referenced model without a return value, and only
// if its system functions say so. If those functions are not found, the specs are kept in the
// record.
bool zvbStepArgumentsSpec::omitsArgSpecFromRecord() const {
  if (!fBd->isModelReferenceTarget() || passOutByReturnValue())
    return false;
  const VQCG::SystemFcns* functions =
      fBd->getZVBContext()->getSystemFcnsTable()->find(mdlref::ModelrefGetBasesysCgNode(fCompBd));
  return functions && functions->omitsCanonicalArgInfo();
}

// Validates the user's object before reading it, then claims the two function names and the
// arguments. An unreadable property or a refused name ends construction with an exception.
zvbFcnProtoCtrl::zvbFcnProtoCtrl(VQCompBD* cbd) : zvbStepArgumentsSpec(cbd) {
  hasDefaultStepArguments_ = false;
  vq::throwIfError(validate("init"));

  const JXInterface& object = *fBd->getZVBFcnClass();
  // Other kinds of prototype object leave the flag at its initial value.
  if (checkIsa(&object, "ZVB", "ModelSpecificCPrototype"))
    keepsRootIOInStructures_ = false;
  fFunctionName = readAndClaimName(object, "FunctionName", /*isArgument=*/false);
  fInitFunctionName = readAndClaimName(object, "InitFunctionName", /*isArgument=*/false);

  // A prototype without arguments leaves the root ports where they are.
  if (!object.getProperty("ArgSpecData"))
    return;
  const auto arguments = object.readObjects("ArgSpecData");
  if (!arguments)
    refuseUnreadablePrototype();
  for (const krObject* argument : *arguments) {
    // Called for the claim alone, so the returned name is dropped: addArgument reads the property
    // again for the spec.
    readAndClaimName(*argument, "ArgName", /*isArgument=*/true);
    if (!addArgument(*argument, prototypeCategoryFromText))
      refuseUnreadablePrototype();
  }
}

// Reads a name and registers it with the model, as an argument or as an entry function. Only
// function names are registered as reported. A refused registration is thrown as an error.
std::string zvbFcnProtoCtrl::readAndClaimName(const krObject& object, std::string_view property,
                                              bool isArgument) const {
  const std::optional<std::string> name = object.readText(property);
  if (!name)
    refuseUnreadablePrototype();
  vq::throwIfError(vqAddInfoToMdlInfos(fBd, *name, isArgument ? MDLINFO_FCN_ARG : MDLINFO_ENTRY_FCN, fBd->getName(),
                                       /*isReported=*/!isArgument));
  return *name;
}

vqsvDiagnosticImpl* zvbFcnProtoCtrl::validate(std::string_view phase) const {
  VQ_ASSERT_MSG(fBd->getZVBFcnClass(), "meth != nullptr");
  const JXInterface::Validation verdict = fBd->getZVBFcnClass()->validate(phase);
  if (verdict.valid)
    return nullptr;
  // In a build started from a subsystem, the message names that subsystem's path. The path is
  // empty otherwise, and the model's name is used.
  const std::string& subsystem = fBd->getCGModel()->getSubsystemPathForRightClickBuild();
  return vqsvCreateDiagnostic(
      Vequor::Engine::ZVBCGFcnProtoCtlValidateError(subsystem.empty() ? fBd->getName() : subsystem, verdict.message));
}

// Runs the checks of the "postprop" phase and returns the first problem. The search for message
// ports comes last, and is skipped for AUTOSAR or when the step function's prototype is not
// controlled.
vqsvDiagnosticImpl* zvbFcnProtoCtrl::PostProp() {
  if (vqsvDiagnosticImpl* diagnostic = validate("postprop"))
    return diagnostic;
  if (vqsvDiagnosticImpl* diagnostic = checkCanonicalInputs())
    return diagnostic;
  if (!UsesZVBFcnProtoCtrl(fCompBd) || fCompBd->UsesAutosar())
    return nullptr;

  for (const vq::CompServicePort* port : vq::VqServiceMgr::get().GetOrderedServicePortMap())
    if (port->getKey().block && isMessagePortBlock(port->getKey().block))
      return vqsvCreateDiagnostic(Vequor::Engine::ZVBCGFcnProtoCtlIOMessagePort(fBd->getName()));
  return nullptr;
}

void zvbFcnProtoCtrl::AddToMdlStructuralChecksum(vqChecksumInfoRec* checksum) const {
  // The fold adds each item separately, in the order in which it is passed.
  const auto add = [&](const auto&... items) {
    (checksum->addToChecksum(items, fBd->getName(), kPrototypeChecksumItem), ...);
  };
  add(fInitFunctionName);
  // With exported functions there is no step function, so only the name of the initialize function
  // counts. Changes to the step name or its arguments then leave these checksum items as they
  // were.
  if (fCompBd->getCompIsExportFcnDiagram())
    return;
  add(fFunctionName);
  for (const ArgSpec& spec : getArgSpecs())
    add(spec.category, spec.objectType, spec.portNum, spec.position, spec.qualifier, spec.argName);
}

vqsvDiagnosticImpl* zvbFcnProtoCtrl::WritePropsToZVBFile(vqs::writer::blockDiagram& writer) {
  // Errors thrown while writing, including the one below, are caught and returned as a diagnostic,
  // so callers check the result and need not catch anything.
  return vq::catchDiagnostic([&] {
    // Exported functions take the place of the step function, so only the initialize function has a name to give.
    if (fCompBd->getCompIsExportFcnDiagram()) {
      // Without a custom name, nothing is written for a diagram that exports functions.
      if (!fInitFunctionName.empty())
        writer.wrUnquotedParam("ExportFcnCustomInitFcnName", fInitFunctionName);
      return;
    }
    // One step prototype cannot describe separate output and update functions, so a referenced
    // model's code must combine them. The check comes before the element is started, so a refusal
    // leaves no open element in the record.
    if (fBd->getMdlRefTgtType() == MdlRefTgtType::Code && !gcg_SubsystemNode(nullptr, fBd)->getOutputUpdateCombined())
      vq::throwError(Vequor::Engine::ZVBCGFcnProtoCtlMdlRefOutUpdCombined(fBd->getName()));

    const SkipArgSpec skipArgSpec;
    writer.wrElementStart("ZVBFcnClass");
    // A null controller means that no extra filter is applied. The filter object lives on the
    // stack of this function, which is enough because it is needed only during this call.
    vqsWriteJXDObject(&writer, krCreateObjectArray(fBd->getZVBFcnClass()).get(),
                      omitsArgSpecFromRecord() ? &skipArgSpec : nullptr);
    writer.wrElementEnd();
  });
}
