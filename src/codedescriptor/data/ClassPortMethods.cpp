// The methods through which the model's class takes and delivers its root ports: the step method with its arguments,
// and the setters and getters.

#include "clients/mappings/VqCoderMappingClient.h"
#include "codedescriptor/common/ModelElementTypes.h"
#include "codedescriptor/data/ZVBClassBuilder.h"
#include "engine/blocks/VQBlock.h"
#include "ir/TypeTools.h"
#include "ir_context/types/TypeQueries.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "numeric/Object.h"
#include "support/Assert.h"
#include "vqcg_impl/prototypes/zvbCPPClass.h"
#include "vqcg_impl/zvbcg/ClassInterface.h"
#include "vqcg_impl/zvbcg/NdIndexingBlockUtils.h"

#include <fmt/format.h>

using CodeSpecifications::ArgCategory;
using CodeSpecifications::ArgObjectType;
using CodeSpecifications::ArgSpec;

// `portNum` counts from zero within the inports or within the outports, and must be in range.
const vqPort* ZVBClassBuilder::getRootPortSignal(bool isInport, int portNum) const {
  const std::vector<const VQBlock*>& blocks = isInport ? inports_ : outports_;
  VQ_ASSERT(portNum >= 0 && portNum < vq::count(blocks));
  return ZVBCG::getPortBlockSignal(blocks[portNum]);
}

// Without the I/O argument interface the step method has neither arguments nor result, and an
// empty name means that no method is added. With it, the argument specs are split into parameters
// and one return value.
void ZVBClassBuilder::addStepMethod(const zvbCPPClass* classSpec) {
  const std::string name = ZVBCG::getBaseStepFcnName(&compBD_);
  if (!settings_.config.ioArgumentInterface) {
    if (!name.empty())
      addMethod(CG::MethodKind::Ordinary, name, {}, {});
    return;
  }

  std::vector<Argument> inputs;
  Argument result;
  // The specs of the class come first; the mapping client is asked only when `classSpec` is null.
  for (const ArgSpec& spec : classSpec ? classSpec->getArgSpecs() : VqCppMappingClient::getInstance()->GetArgs()) {
    VQ_VERIFY_MSG(spec.objectType == ArgObjectType::Inport || spec.objectType == ArgObjectType::Outport,
                  "ioType == CPPFPC_OutputVqObjectType");
    // An outport passed by value can only be the return value, and its argument name is dropped.
    // Inport u by value, outport y by pointer and another outport by value give a method that
    // takes u and y and returns the type of the third.
    if (spec.category == ArgCategory::Value && spec.objectType != ArgObjectType::Inport)
      result.type = getStepArgumentType(spec);
    else
      inputs.push_back({getStepArgumentType(spec), spec.argName});
  }
  addMethod(CG::MethodKind::Ordinary, name, inputs, result);
}

/// The port's type, with a plain array in place of any standard container.
CG::Type* ZVBClassBuilder::getStepArgumentBaseType(const ArgSpec& spec) const {
  using CG::StdContainerTypeTools::containsPreLoweringStdContainer;
  // `probe` only serves to find out whether a standard container is involved. If not, the unflat
  // port type is returned instead of it.
  const vqPort* signal = getRootPortSignal(spec.objectType == ArgObjectType::Inport, spec.portNum);
  CG::Type* probe = ZVBCG::getFlatPortType(signal, ZVBCG::CreateSymbolicDims::Yes,
                                           VQCG::NdIndexingBlockUtils::isRootIoND(signal->getBlock()));
  // A matrix of one element is reduced to that element, so a 1-by-1 port is handled by its element
  // type.
  if (const CG::MatrixType* matrix = CG::MatrixType::cast(probe); matrix && matrix->numElements() == 1)
    probe = matrix->base();
  if (!containsPreLoweringStdContainer(probe))
    return ZVBCG::getUnflatPortType(signal);
  // The container has to be replaced by an array before the lowering.
  return ZVBCG::StdContainerTypeLowering::lowerType(CG::StdContainerTypeTools::replaceContainerType(probe));
}

// Constness is applied first and the pointer or reference is put around it after, so that the data
// becomes read-only and not merely the pointer.
CG::Type* ZVBClassBuilder::getStepArgumentType(const ArgSpec& spec) const {
  CG::Type* type = getStepArgumentBaseType(spec);
  // For a pointer, an array is replaced by its element type here. A const double[3] thus becomes
  // const double, and the switch below makes it a pointer to const double.
  if (spec.isConst())
    type = types().makeReadOnly(spec.category == ArgCategory::Pointer ? CG::TypeTools::baseType(type) : type);

  switch (spec.category) {
  case ArgCategory::Pointer:
    // An array of several elements gets here only if it is not const. It is left as it is, since
    // an array parameter is already passed as a pointer; adding one would give a pointer to an
    // array.
    if (const CG::MatrixType* array = CG::MatrixType::cast(type); array && array->numElements() != 1)
      return type;
    // Only the exact qualifier "const * const" makes the pointer itself read-only as well.
    return types().pointerType(type, /*name=*/"", /*isReadOnly=*/spec.qualifier == "const * const");
  case ArgCategory::Reference:
    return types().referenceType(type, /*name=*/"", /*isReadOnly=*/spec.qualifier == "const &");
  default: return type;
  }
}

// No value means that the mapping does not define port methods at all; an empty list means that it
// does, but has no ports.
std::optional<std::vector<ZVBClassBuilder::PortMethod>> ZVBClassBuilder::getPortMethodsFromMapping() const {
  const VqCppMappingClient& client = *VqCppMappingClient::getInstance();
  if (!client.isActive() || !client.hasPortAccessMethods(rootBD_))
    return std::nullopt;

  std::vector<PortMethod> ports;
  int numInports = 0;
  int numOutports = 0;
  for (const ArgSpec& spec : client.getPortSpecs(rootBD_)) {
    const bool isInport = spec.objectType == ArgObjectType::Inport;
    // The slot counts inports and outports apart, in the order of the specs. Inport 2, outport 0,
    // inport 0 get the slots 0, 0 and 1, so the setters' arguments are localArgInput1 for inport 2
    // and localArgInput2 for inport 0.
    ports.push_back({isInport, spec.portNum, isInport ? numInports++ : numOutports++, spec.normalizedPortName});
  }
  return ports;
}

// Here too, no value differs from an empty list: it means that the class has no "ArgSpecData"
// property.
std::optional<std::vector<ZVBClassBuilder::PortMethod>> ZVBClassBuilder::getPortMethodsFromClassSpec() const {
  const JXInterface& classInterface = *rootBD_->getZVBCPPFcnClass();
  if (!classInterface.getProperty("ArgSpecData"))
    return std::nullopt;

  std::vector<PortMethod> ports;
  for (const krObject* spec : classInterface.readObjects("ArgSpecData").value_or(std::vector<const krObject*>())) {
    const int portNum = spec->readInt("PortNum").value_or(0);
    const std::optional<std::string> normalizedPortName = spec->readText("NormalizedPortName");
    VQ_ASSERT_MSG(normalizedPortName, "normalizedPortName != nullptr");
    // Unlike with the mapping, the slot is the port number itself, not a running count. A spec
    // without "PortNum" counts as port 0, but one without a normalized name is an error.
    ports.push_back({spec->readText("VQObjectType") == "Inport", portNum, /*slot=*/portNum, *normalizedPortName});
  }
  return ports;
}

// One method serves all ports of a direction, so its name is stored only in entry 0 of the name
// list. That entry must already exist.
void ZVBClassBuilder::addStructureAccessMethods(ZVBCG::PortAccessNames& inportAccessNames,
                                                ZVBCG::PortAccessNames& outportAccessNames) {
  const auto hasStructureMethod = [](const VQCG::CppEncapConfig::DataAccess& access) {
    return access.isStructureAccessed && access.hasAccessMethod;
  };
  for (const ZVBCG::ZVBCGVarGroup* group : context_.getVequorGlobalVarGroups()) {
    // A group without members has no structure to hand over.
    if (!group || group->getParentVarGroup() || !group->type() || group->isEmpty())
      continue;
    // Read-only for both directions: the setter must not change the caller's structure, and the
    // caller must not change the outputs through the getter.
    CG::Type* structure = types().makeReadOnly(group->type());
    if (group->getCategory() == VQCG::tInput && hasStructureMethod(settings_.config.inports)) {
      inportAccessNames.at(0) = "setExternalInputs";
      addMethod(CG::MethodKind::Ordinary, inportAccessNames[0], {{structure, group->name()}}, {});
    } else if (group->getCategory() == VQCG::tOutput && hasStructureMethod(settings_.config.outports)) {
      outportAccessNames.at(0) = "getExternalOutputs";
      addMethod(CG::MethodKind::Ordinary, outportAccessNames[0], {}, {structure});
    }
  }
}

/// Returns the method's name.
std::string ZVBClassBuilder::addPortAccessMethod(const PortMethod& port) {
  // The setter takes this type unchanged; only the getter adapts it below.
  CG::Type* type = ZVBCG::getUnflatPortType(getRootPortSignal(port.isInport, port.portNum));
  const std::string name = (port.isInport ? "set" : "get") + port.name;
  if (port.isInport) {
    addMethod(CG::MethodKind::Ordinary, name, {{type, fmt::format("localArgInput{}", port.slot + 1)}}, {});
    return name;
  }

  // A getter hands out an array as a pointer through which it cannot be changed.
  if (CG::Type* element = CG::TypeTools::baseType(type); element != type && !element->isReadOnly())
    type = types().pointerType(types().makeReadOnly(element), type->name(), type->isReadOnly(), type->isVolatile());
  addMethod(CG::MethodKind::Ordinary, name, {}, {type});
  return name;
}
