// Reads and checks the class interface of a model whose code is a C++ class.

#include "vqcg_impl/prototypes/zvbCPPClass.h"

#include "clients/services/ServicePorts.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/families/ModelRefBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "numeric/Environment.h"
#include "numeric/Object.h"
#include "support/Assert.h"
#include "support/Checksum.h"
#include "support/Diagnostics.h"
#include "zvbgen/prototypes/RootMessagePorts.h"

namespace {

constexpr int kClassChecksumItem = 115;

// Unknown text counts as a reference here, whereas the reader for C prototypes in
// zvbFcnProtoCtrl.cpp takes it as a value.
CodeSpecifications::ArgCategory classCategoryFromText(std::string_view text) {
  using enum CodeSpecifications::ArgCategory;
  if (text == "Pointer")
    return Pointer;
  return text == "Value" ? Value : Reference;
}

// The field is overwritten even when the property cannot be read: it becomes empty and the result
// is false.
bool readTextInto(const krObject& object, std::string_view property, std::string& field) {
  const std::optional<std::string> text = object.readText(property);
  field = text.value_or("");
  return text.has_value();
}

} // namespace

// Construction either completes with the interface read or throws. The steps depend on each other:
// a class object must be attached before it can be validated, and it is validated before its
// properties are read.
zvbCPPClass::zvbCPPClass(VQCompBD* cbd) : zvbStepArgumentsSpec(cbd) {
  hasCEntryPoints_ = false;
  // A temporary object is attached when the model has none, and also when needTempZVBCPPFcnClass
  // asks for one although an object may already exist.
  if (needTempZVBCPPFcnClass() || !fBd->getZVBCPPFcnClass())
    vq::throwIfError(attachTempZVBCPPFcnClass());
  vq::throwIfError(ValidateZVBCPPFcnClass("init"));

  const JXInterface& object = *fBd->getZVBCPPFcnClass();
  readStyle(object);
  if (!readProperties(object))
    vq::throwError(Vequor::Engine::ZVBCGFcnProtoCtlArgDataForCPPClass());
}

// Only the style with arguments changes the two flags about step arguments and root structures.
// The default class changes nothing and keeps the initial values, and any other class fails the
// assertion.
void zvbCPPClass::readStyle(const krObject& object) {
  if (checkIsa(&object, "ZVB", "ModelCPPArgsClass")) {
    fStyle = CPPClassInterfaceStyleType::IOArguments;
    hasDefaultStepArguments_ = false;
    keepsRootIOInStructures_ = false;
  } else if (checkIsa(&object, "ZVB", "ModelCPPVoidClass")) {
    fStyle = CPPClassInterfaceStyleType::Void;
    // The void style is refused for the code of a referenced model, except when the diagram
    // exports functions.
    if (fBd->getMdlRefTgtType() == MdlRefTgtType::Code && !fCompBd->getCompIsExportFcnDiagram())
      vq::throwError(Vequor::Engine::ZVBCGCPPClassMdlRefVoidStyleNotSupported(fBd->getName()));
  } else {
    VQ_ASSERT_MSG(checkIsa(&object, "ZVB", "ModelCPPDefaultClass"), "0 == 1");
  }
}

// Returns false as soon as a required property cannot be read, and the constructor turns that into
// an error. A diagram that exports functions has no single step function, so its name is not asked
// for.
bool zvbCPPClass::readProperties(const krObject& object) {
  if (!fCompBd->getCompIsExportFcnDiagram() && !readTextInto(object, "FunctionName", fFunctionName))
    return false;
  if (!readTextInto(object, "ModelClassName", fClassName) || !readTextInto(object, "ClassNamespace", fNamespace))
    return false;
  // The void style ignores any arguments, and a missing list is no failure: both leave the specs
  // empty.
  if (fStyle == CPPClassInterfaceStyleType::Void || !object.getProperty("ArgSpecData"))
    return true;

  // Reading stops at the first bad argument. The ones before it have already been added, which
  // does no harm because the constructor then throws. An empty list succeeds.
  const auto arguments = object.readObjects("ArgSpecData");
  return arguments && std::ranges::all_of(*arguments, [this](const krObject* argument) {
           return addArgument(*argument, classCategoryFromText);
         });
}

// Applies to a model that generates a C++ class for a target other than KVT.
bool zvbCPPClass::needTempZVBCPPFcnClass() const {
  return !fBd->getIsKVTTarget() && UsesCPPClassForZVB(fBd);
}

vqsvDiagnosticImpl* zvbCPPClass::attachTempZVBCPPFcnClass() const {
  return vqsvCallByName_NoThrow("Vequor.CPPComponent.attachTempZVBCPPFcnClass", {krCreateString(fBd->getName())},
                                /*numOutputs=*/0)
      .diagnostic;
}

// The phase is handed on to the object's own validation, so it also selects what is checked there.
// The memory sections are checked in the "init" phase only, which the constructor runs.
vqsvDiagnosticImpl* zvbCPPClass::ValidateZVBCPPFcnClass(std::string_view phase) const {
  if (phase == "init")
    if (vqsvDiagnosticImpl* diagnostic = checkMemSecForCPP(fCompBd, /*dataObject=*/nullptr, /*checkModel=*/true))
      return diagnostic;

  const JXInterface* object = fBd->getZVBCPPFcnClass().get();
  // The class is tested before validate is called, so an object of another kind gives its own
  // error.
  if (!checkIsa(object, "ZVB", "ModelCPPClass"))
    return vqsvCreateDiagnostic(Vequor::Engine::ZVBCGEmptyCPPEncapConfigurationError(fBd->getName()));
  const JXInterface::Validation verdict = object->validate(phase);
  return verdict.valid
             ? nullptr
             : vqsvCreateDiagnostic(Vequor::Engine::ZVBCGCPPClassGenValidateError(fBd->getName(), verdict.message));
}

// Matters only when the root ports are arguments of the step function, because a message cannot be
// passed as one. The first such port ends the search.
vqsvDiagnosticImpl* zvbCPPClass::ErrorOnMessagePortsInStepFunction() const {
  VQ_ASSERT_MSG(fBd->getZVBCPPFcnClass(), "fpc != nullptr");
  if (!(fCompBd->UsesAdaptiveAutosar() || UsesCPPClassForZVB(fBd)) || !hasIOArguments())
    return nullptr;

  for (const vq::CompServicePort* port : vq::VqServiceMgr::get().GetOrderedServicePortMap()) {
    const VQBlock* block = port->getKey().block;
    // Service ports without a block are passed over. A root Inport block also counts when it
    // transports messages, even if its signal is not marked as a message.
    if (block && (isMessagePortBlock(block) || (IS_ROOT_INPORT_BLOCK(block) && block->isTransportMessages())))
      return vqsvCreateDiagnostic(Vequor::Engine::ZVBCGCPPClassIOMessagePort(fBd->getName()));
  }
  return nullptr;
}

// Returns the first diagnostic found. The referenced models are set up first, then the canonical
// inputs are checked, and the class object is validated last.
vqsvDiagnosticImpl* zvbCPPClass::FinalValidation() {
  VQ_ASSERT_MSG(fBd->getMdlRefTgtType() != MdlRefTgtType::Simulation, "!(fBd->isModelReferenceSimTarget())");
  VQ_ASSERT_MSG(!(fBd->getIsCPPClassGenMode() && fBd->getZVBGenerateAllocFcn()),
                "!(VQRootBDAPI::getIsCPPClassGenMode(fBd) && VQRootBDAPI::getZVBGenerateAllocFcn(fBd))");

  for (const bdCompInfo* system : vqCGSysList(fCompBd))
    for (VQBlock* block : system->getModelRefBlocks())
      if (vqsvDiagnosticImpl* diagnostic = mdlref::ModelRefSetupSubsysDWorkForCPPEncap(block))
        return diagnostic;
  if (vqsvDiagnosticImpl* diagnostic = checkCanonicalInputs())
    return diagnostic;
  return ValidateZVBCPPFcnClass("finalvalidation");
}

void zvbCPPClass::AddToMdlStructuralChecksum(vqChecksumInfoRec* checksum) const {
  // The comma fold adds the items one by one from left to right, each as a separate entry with the
  // same item number.
  const auto add = [&](const auto&... items) {
    (checksum->addToChecksum(items, fBd->getName(), kClassChecksumItem), ...);
  };
  add(fStyle, fFunctionName, fClassName, fNamespace);
  // The style is part of the checksum, so switching to or from arguments changes the input even if
  // the names stay the same. Argument specs are added only when the interface uses them.
  if (hasIOArguments())
    for (const ArgSpec& spec : getArgSpecs())
      add(spec.objectType, spec.portNum, spec.category, spec.position, spec.qualifier, spec.argName);
}
