// Writes the record of a model's C++ class, after reserving every name that the class uses.

#include "clients/mappings/VqCoderMappingClient.h"
#include "common/Features.h"
#include "engine/blocks/families/ModelRefBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "identifiers/IdentifierRegistry.h"
#include "identifiers/ModelInfo.h"
#include "numeric/Object.h"
#include "records/ZVBInfo.h"
#include "support/Diagnostics.h"
#include "vqcg_impl/prototypes/zvbCPPClass.h"
#include "zvbgen/prototypes/SaveControllers.h"

namespace {

/// So that an accessor's name fits a request's text.
constexpr std::size_t kMaxAccessedNameLength = 252;

// These names are reserved for every class, with or without a mapping, and in this order, since
// each registration refers to the name before it.
constexpr std::string_view kFixedMethodNames[] = {"init",
                                                  "start",
                                                  "getRTM",
                                                  "setRTM",
                                                  "getBlockSignals",
                                                  "setBlockSignals",
                                                  "getDWork",
                                                  "setDWork",
                                                  "getContinuousStates",
                                                  "setContinuousStates",
                                                  "getZCEventData",
                                                  "setZCEventData",
                                                  "getBlockParameters",
                                                  "setBlockParameters",
                                                  "enable",
                                                  "disable",
                                                  "setExternalInputs",
                                                  "getExternalOutputs"};

// Only an unreadable property is an error. An empty text is returned as it is, so a caller for
// which empty has a meaning, as with the namespace, must test for it.
std::string requireText(const krObject& object, std::string_view property, resource_core::BaseMsgID whenUnreadable) {
  std::optional<std::string> text = object.readText(property);
  if (!text)
    vq::throwError(std::move(whenUnreadable));
  return *std::move(text);
}

/// Returns the name as registered, which the next name of a run refers to.
std::string reserveMemberName(const VQCompBD* cbd, std::string_view name, E_SFSTYPE kind, int maxLength,
                              std::string_view previous = "") {
  // The previous name travels inside the model info of the request, and an empty one starts a new
  // run.
  return registerId(cbd, {.isFixed = true,
                          .scopeKind = SFSScopeKind::Global,
                          .mdlInfo = createCPPClassMdlInfo(cbd->getRootBD(), previous, MDLINFO_GENERATED_ID),
                          .kind = kind,
                          .maxLength = maxLength,
                          .name = name});
}

// One matching model block in any system is enough. Validity is tested first, so the question
// about copying is put only to valid model blocks.
bool refersToClassThatNeedsCopying(const VQCompBD* cbd) {
  return std::ranges::any_of(vqCGSysList(cbd), [](const bdCompInfo* system) {
    return std::ranges::any_of(system->getModelRefBlocks(), [](const VQBlock* block) {
      return mdlref::isValidModelBlock(block) && mdlref::needsCopyConstructorAndAssignment(block);
    });
  });
}

} // namespace

// A referenced model built for code is refused if the last system in its list has continuous
// states. That test comes before any name is reserved or anything is written.
vqsvDiagnosticImpl* zvbCPPClass::WritePropsToZVBFile(vqs::writer::blockDiagram& writer) {
  if (fBd->getMdlRefTgtType() == MdlRefTgtType::Code && vqCGSysList(fCompBd).back()->getNumContStates() > 0)
    return vqsvCreateDiagnostic(Vequor::Engine::ZVBCGCPPClassMdlRefContStates(fBd->getName()));
  // The three helpers report failure by throwing, and this wrapper turns it into the returned
  // diagnostic. Writing comes last, so a name that cannot be read or reserved leaves no partial
  // record in the file.
  return vq::catchDiagnostic([&] {
    reserveClassNames(*fBd->getZVBCPPFcnClass());
    reserveArgumentNames(*fBd->getZVBCPPFcnClass());
    writeRecord(writer);
  });
}

// All texts are read before the first registration, so an unreadable property throws while no name
// of the class has been reserved yet.
void zvbCPPClass::reserveClassNames(const krObject& object) const {
  const bool hasStepMethod = !fCompBd->getCompIsExportFcnDiagram();
  // An export-function diagram has no step method, so its FunctionName is not even read and cannot
  // cause an error.
  const std::string stepName =
      hasStepMethod ? requireText(object, "FunctionName", Vequor::Engine::ZVBCGFcnProtoCtlFunctionNameForCPPClass())
                    : "";
  const std::string className =
      requireText(object, "ModelClassName", Vequor::Engine::ZVBCGFcnProtoCtlClassNameForCPPClass());
  const std::string classNamespace =
      requireText(object, "ClassNamespace", Vequor::Engine::ZVBCGFcnProtoCtlNamespaceForCPPClass());

  // A mapping names the entry points itself.
  const bool isMapped = VqCppMappingClient::getInstance()->isActive();
  std::string previous;
  // Each call passes on the registered form of the name before it. Without a mapping the run is
  // the step name, initialize, terminate, init and so on; with a mapping it begins at init with an
  // empty previous name.
  const auto reserveMethod = [&](std::string_view name) {
    previous = reserveMemberName(fCompBd, name, SFS_SYSTEM_METHOD, SFSConfig::kUnlimitedLength, previous);
  };

  if (!isMapped && hasStepMethod)
    reserveMethod(stepName);
  // The class name and the namespace are recorded under the model's name and stay outside the run
  // of method names, so previous is unchanged by them. An empty namespace means that the class has
  // none, and nothing is recorded.
  vq::throwIfError(vqAddInfoToMdlInfos(fBd, className, MDLINFO_CLASS, fBd->getName()));
  if (!classNamespace.empty())
    vq::throwIfError(vqAddInfoToMdlInfos(fBd, classNamespace, MDLINFO_NAMESPACE, fBd->getName()));
  if (!isMapped) {
    reserveMethod("initialize");
    reserveMethod("terminate");
  }
  // The algorithm takes the lambda by value, but previous is captured by reference, so the run
  // continues from the names reserved above.
  std::ranges::for_each(kFixedMethodNames, reserveMethod);
}

// A missing ArgSpecData property means there is nothing to reserve, while one that is present but
// cannot be read is an error.
void zvbCPPClass::reserveArgumentNames(const krObject& object) const {
  // A void step method takes no arguments, yet the names that its interface lists stay reserved.
  if (!object.getProperty("ArgSpecData"))
    return;
  const auto arguments = object.readObjects("ArgSpecData");
  if (!arguments)
    vq::throwError(Vequor::Engine::ZVBCGFcnProtoCtlArgDataForCPPClass());

  const IdentifierScope scope(fBd, ZVBCG_ENV_CODE);
  // Unlike the method names, which have no length limit, these are held to the model's maximum
  // identifier length.
  const auto reserve = [&](std::string_view name, std::string_view previous = "") {
    return reserveMemberName(fCompBd, name, SFS_GLOBAL_VAR, fBd->getZVBInfo()->maxIdLen, previous);
  };
  const auto readName = [](const krObject* argument, std::string_view property) {
    return requireText(*argument, property, Vequor::Engine::ZVBCGFcnProtoCtlArgNameForCPPClass());
  };

  // The name is read before the skip test, so an unreadable name is an error even for an argument
  // that would be skipped. An argument without a normalized port name reserves only its own name,
  // with no accessors.
  for (std::size_t index = 0; index < arguments->size(); ++index) {
    const std::string name = readName((*arguments)[index], "ArgName");
    if (shouldSkipArgSpec(index))
      continue;
    reserve(name);
    if (const std::string port = readName((*arguments)[index], "NormalizedPortName"); !port.empty()) {
      // The three letters of get or set bring the longest request to 255 characters: a port name
      // of 300 is cut to 252 before the prefix is added.
      const std::string accessed = vq::truncated(port, kMaxAccessedNameLength);
      // The getter is registered first, because its registered name is the previous name of the
      // setter.
      reserve("set" + accessed, /*previous=*/reserve("get" + accessed));
    }
  }
}

// Finds the input half of an in/out pair, whose name is already reserved through the output. With
// an output u at index 0 and an inport u at index 1, index 1 is skipped and index 0 is kept. Only
// direct neighbours are compared, and the index must mean the same argument here as in the
// caller's ArgSpecData list.
bool zvbCPPClass::shouldSkipArgSpec(std::size_t index) const {
  if (VQFEAT_ReuseReusableIOInFPC.value() != 1 || !UsesCPPClassForZVB(fBd) || !hasIOArguments())
    return false;

  const std::vector<ArgSpec>& specs = getArgSpecs();
  const auto isOutputOfSameName = [&](const ArgSpec& neighbour) {
    return neighbour.objectType != ArgObjectType::Inport && neighbour.argName == specs[index].argName;
  };
  // The checked access comes first, so the lambda's unchecked use of the same index is reached
  // only when it is in range.
  return specs.at(index).objectType == ArgObjectType::Inport &&
         ((index > 0 && isOutputOfSameName(specs[index - 1])) ||
          (index + 1 < specs.size() && isOutputOfSameName(specs[index + 1])));
}

// The copying parameter appears only when it is needed; no line is written for the negative case.
// It must be written between the start and the end of the element to belong to this record.
void zvbCPPClass::writeRecord(vqs::writer::blockDiagram& writer) const {
  writer.wrElementStart("ZVBFcnCPPClass");
  if (refersToClassThatNeedsCopying(fCompBd))
    writer.wrUnquotedParam("NeedCopyConstructorAndAssignmentOperator", "yes");

  const SkipStepFcn skipStepFcn;
  const SkipArgSpec skipArgSpec;
  // The pointer refers to one of the two locals above, so they must live until the object is
  // written. An export-function diagram takes precedence over the omission of argument
  // specifications, and a null controller is passed when neither applies.
  const vqs::writer::JXDSaveController* controller = nullptr;
  if (fCompBd->getCompIsExportFcnDiagram())
    controller = &skipStepFcn;
  else if (omitsArgSpecFromRecord())
    controller = &skipArgSpec;
  vqsWriteJXDObject(&writer, krCreateObjectArray(fBd->getZVBCPPFcnClass()).get(), controller);
  writer.wrElementEnd();
}
