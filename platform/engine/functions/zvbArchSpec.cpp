/*
 * Decides how the entry points of a model's code get their interface: by prototype control, which
 * is refused in C++ class generation, or by a C++ class. Neither applies to a simulation target.
 * It also turns stored AUTOSAR validation errors into diagnostics and registers the environment
 * function that attaches a default class to the model.
 */
#include "engine/functions/zvbArchSpec.h"

#include "clients/mappings/VqCoderMappingClient.h"
#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "numeric/Environment.h"
#include "numeric/Object.h"
#include "support/Checksum.h"
#include "support/Diagnostics.h"

zvbArchSpec::zvbArchSpec(VQCompBD* cbd) : fBd(cbd->getRootBD()), fCompBd(cbd) {}

bool zvbArchSpec::UsesZVBFcnProtoCtrlOrig(const VQCompBD* cbd) {
  const VQRootBD* bd = cbd->getRootBD();
  if (!bd->getIsKVTTarget() || bd->getIsCPPClassGenMode() || bd->getMdlRefTgtType() == MdlRefTgtType::Simulation)
    return false;
  // An active mapping decides alone, even when the model also has a function class; that class
  // counts only when there is no mapping or it is inactive.
  const VqCoderMappingClient* mapping = VqCoderMappingClient::getInstance();
  return mapping && mapping->isActive() ? mapping->FPCStepFcnHasArgSpecs() : bd->getZVBFcnClass() != nullptr;
}

bool zvbArchSpec::UsesZVBFcnProtoCtrl(const VQCompBD* cbd) {
  return UsesZVBFcnProtoCtrlOrig(cbd) && !cbd->getCompIsExportFcnDiagram();
}

bool zvbArchSpec::UsesCPPClassForZVB(const VQRootBD* bd) {
  return bd->getIsCPPClassGenMode() && bd->getMdlRefTgtType() != MdlRefTgtType::Simulation;
}

vqsvDiagnosticImpl* zvbAutosar::ValidateModel(const VQRootBD* bd, const std::string& phase) {
  // Errors are stored by phase; a phase without an entry yields null, meaning nothing to report.
  const auto error = bd->getAutosarValidationErrors().find(phase);
  if (error == bd->getAutosarValidationErrors().end())
    return nullptr;
  return vqsvCreateDiagnostic(ZVB::autosar::ValidationFailed(bd->getName(), error->second));
}

void zvbAutosar::AddToMdlStructuralChecksum(vqChecksumInfoRec* checksum) const {
  checksum->add(IdentityString());
}

void defineClassInterfaceFunctions(VQRootBD* bd) {
  // The lambda keeps the raw `bd` and uses it when the function is called, so the model must
  // outlive every such call.
  numericEnvironment().define("Vequor.CPPComponent.attachTempZVBCPPFcnClass", [bd](const krArrays&) {
    auto object =
        std::make_shared<JXInterface>("ZVB.ModelCPPDefaultClass", std::vector<std::string>{"ZVB.ModelCPPClass"});
    object->setProperty("FunctionName", krCreateString("step"));
    object->setProperty("ModelClassName", krCreateString(bd->getName()));
    object->setProperty("ClassNamespace", krCreateString(""));
    object->setProperty("ArgSpecData", nullptr);
    bd->setZVBCPPFcnClass(std::move(object));
    return krArrays();
  });
}

int zvbAutosar::getPRPortVarIdx(const VQBlock* port) const {
  return port->getAutosarPortVariableIndex();
}
