// Reads values of the numeric environment.
//
//   2.5, true, "text", null              a double, a logical, a character array, no value
//   [1, 2, 3]                            a row of doubles; any other list is a cell array
//   {"class": "int32", "value": [1, 2]}  a numeric array, with optional "dims" and "imag"
//   {"class": "pkg.Signal", "min": 0}    a signal or parameter object; "name" is the variable that holds it, and
//                                        "identifier" the name of a variable's datum in the generated code
//   {"class": "Vequor.LookupTable", …}   an object of numeric/LookupObjects.h, as for "Vequor.Breakpoint"
//   {"class": "pkg.Other", "Name": 1}    an object with those properties
//   {"field": 1}                         a structure

#include "engine/blocks/vqGraph.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "load/LoadSteps.h"
#include "load/Reader.h"
#include "numeric/Environment.h"
#include "numeric/LookupObjects.h"
#include "support/Sizes.h"

namespace host {
namespace {

std::vector<double> readNumberList(const Node& node) {
  std::vector<double> numbers;
  for (const Node& element : node.isArray() ? node.elements() : std::vector{node})
    numbers.push_back(element.isBool() ? element.asBool() : element.asDouble());
  return numbers;
}

krArray::Dims readArrayShape(const Node& node, std::size_t numElements) {
  krArray::Dims dims;
  std::optional<std::int64_t> product = 1;
  for (const Node& size : node.elements()) {
    dims.push_back(size.asInteger(0, vq::kUnboundedSize32));
    product = product ? vq::checkedMultiply(*product, static_cast<std::int64_t>(dims.back())) : product;
  }
  if (product != static_cast<std::int64_t>(numElements))
    node.fail("the dimensions do not match the number of values");
  return dims;
}

krArrayPtr readTypedArray(Reader& reader, const Node& node, krClassID classId) {
  readFacts(reader, node, {"class", "value", "imag", "dims"});
  const std::vector<double> real = readNumberList(node.at("value"));
  const std::optional<Node> imagNode = node.find("imag");
  const std::vector<double> imag = imagNode ? readNumberList(*imagNode) : std::vector<double>(real.size());
  if (imag.size() != real.size())
    imagNode->fail("expected as many imaginary parts as values");

  const std::optional<Node> dims = node.find("dims");
  krArrayPtr array = krCreateNumericArray(
      classId, dims ? readArrayShape(*dims, real.size()) : krArray::Dims{1, real.size()}, imagNode.has_value());
  for (std::size_t index = 0; index < real.size(); ++index)
    array->setElement(index, real[index], imag[index]);
  return array;
}

krArrayPtr readArrayValue(Reader& reader, const Node& node) {
  krArrayPtr value;
  read(reader, node, value);
  return value;
}

void readObjectProperties(Reader& reader, const Node& node, krObject& object) {
  for (const Node& member : node.members())
    if (member.key() != "class" && member.key() != "validate")
      object.setProperty(member.key(), readArrayValue(reader, member));
}

template <class DataObject>
std::shared_ptr<DataObject> readDataObject(Reader& reader, const Node& node, std::string_view classSuffix) {
  std::string package = "Vequor";
  if (const std::optional<Node> className = node.find("class")) {
    if (!className->asString().ends_with(classSuffix))
      className->fail("expected a class name that ends in " + quote(classSuffix));
    package = className->asString().substr(0, className->asString().size() - classSuffix.size());
  }

  auto object = std::make_shared<DataObject>(package);
  readFacts(reader, node,
            {"class", "name", "storageClass", "customStorageClass", "customAttributes", "alignment", "identifier"},
            *object);
  checkRange(node);
  if (const std::optional<Node> name = node.find("name"))
    object->setBoundObjectName(std::string(name->asString()));

  VqBaseZVBInfo& coderInfo = object->getZVBInfo();
  if (const std::optional<Node> customClass = node.find("customStorageClass")) {
    coderInfo.setProperty("StorageClass", krCreateString("Custom"));
    coderInfo.setProperty("CustomStorageClass", krCreateString(customClass->asString()));
  }
  if (const std::optional<Node> storageClass = node.find("storageClass")) {
    findEnumKey(*storageClass, enumKeys(ssZVBStorageType()).first);
    coderInfo.setProperty("StorageClass", krCreateString(storageClass->asString()));
  }
  if (const std::optional<Node> attributes = node.find("customAttributes"))
    readObjectProperties(reader, *attributes, *coderInfo.getCustomAttributes());
  checkIdentifier(node, "identifier");
  if (const std::optional<Node> identifier = node.find("identifier"))
    coderInfo.setProperty("Identifier", krCreateString(identifier->asString()));
  if (const std::optional<Node> alignment = node.find("alignment"))
    coderInfo.setProperty("Alignment", krCreateDoubleScalar(alignment->asInteger(-1, vq::kUnboundedSize32)));
  return object;
}

template <class Object>
krArrayPtr readLookupObject(Reader& reader, const Node& node) {
  auto object = std::make_shared<Object>();
  readFacts(reader, node, {"class"}, *object);
  return krCreateObjectArray(object);
}

krArrayPtr readClassValue(Reader& reader, const Node& node, const std::string& className) {
  if (const krClassID classId = krClassFromName(className); krClassElementSize(classId) != 0)
    return readTypedArray(reader, node, classId);
  if (className.ends_with(".Signal"))
    return krCreateObjectArray(readDataObject<VqSignal>(reader, node, ".Signal"));
  if (className.ends_with(".Parameter"))
    return krCreateObjectArray(readDataObject<VqParam>(reader, node, ".Parameter"));
  if (className == VqLookupTable::kClassName)
    return readLookupObject<VqLookupTable>(reader, node);
  if (className == VqBreakpoint::kClassName)
    return readLookupObject<VqBreakpoint>(reader, node);
  std::shared_ptr<JXInterface> object;
  read(reader, node, object);
  return krCreateObjectArray(object);
}

krArrayPtr readStructValue(Reader& reader, const Node& node) {
  std::vector<std::string> fieldNames;
  for (const Node& member : node.members())
    fieldNames.emplace_back(member.key());
  krArrayPtr structure = krCreateStructMatrix(1, 1, fieldNames);
  for (const Node& member : node.members())
    structure->setField(0, member.key(), readArrayValue(reader, member));
  return structure;
}

krArrayPtr readListValue(Reader& reader, const Node& node) {
  const std::vector<Node> elements = node.elements();
  if (!elements.empty() && std::ranges::all_of(elements, &Node::isNumber))
    return krCreateDoubleVector(readNumberList(node));
  std::vector<krArrayPtr> cells;
  for (const Node& element : elements)
    cells.push_back(readArrayValue(reader, element));
  return krCreateCellArray(std::move(cells));
}

/// Each argument of a class interface stands for a root port of the model, so its port number must be one of them:
/// the step method of a class that takes its ports as arguments, and the per-port access methods of any class that
/// reads its arguments, reach the port by that number. Arguments that are not of this form are left to the class
/// interface's own checks.
void checkClassArgumentPorts(Reader& reader, const Node& classInterface) {
  const std::optional<Node> arguments = classInterface.find("ArgSpecData");
  if (!arguments || !arguments->isArray())
    return;
  reader.afterBlocks([&reader, arguments = *arguments] {
    const vqGraph& root = *reader.model().getCompBd()->getCompRoot();
    for (const Node& argument : arguments.elements()) {
      const std::optional<Node> objectType = argument.isObject() ? argument.find("VQObjectType") : std::nullopt;
      const std::optional<Node> port = argument.isObject() ? argument.find("PortNum") : std::nullopt;
      if (!objectType || !objectType->isString() || !port || !port->isNumber())
        continue;
      const auto& ports = objectType->asString() == "Inport" ? root.inportBlocks() : root.outportBlocks();
      const double portNum = port->asDouble();
      if (portNum < 0 || portNum >= static_cast<double>(ports.size()))
        port->fail("the model has no such root port");
    }
  });
}

} // namespace

void read(Reader& reader, const Node& node, krArrayPtr& value) {
  if (node.isNull())
    value = nullptr;
  else if (node.isBool())
    value = krCreateLogicalScalar(node.asBool());
  else if (node.isNumber())
    value = krCreateDoubleScalar(node.asDouble());
  else if (node.isString())
    value = krCreateString(node.asString());
  else if (node.isArray())
    value = readListValue(reader, node);
  else if (const std::optional<Node> className = node.find("class"))
    value = readClassValue(reader, node, std::string(className->asString()));
  else
    value = readStructValue(reader, node);
}

void read(Reader& reader, const Node& node, std::shared_ptr<VqSignal>& object) {
  object = readDataObject<VqSignal>(reader, node, ".Signal");
}

void read(Reader& reader, const Node& node, std::shared_ptr<VqParam>& object) {
  object = readDataObject<VqParam>(reader, node, ".Parameter");
}

void read(Reader& reader, const Node& node, std::shared_ptr<JXInterface>& object) {
  const std::string className(node.at("class").asString());
  std::vector<std::string> baseClassNames;
  if (className.starts_with("ZVB.ModelCPP")) {
    // The family of class interfaces has these three members and no object of its own.
    constexpr std::string_view kClassInterfaces[] = {"ZVB.ModelCPPArgsClass", "ZVB.ModelCPPVoidClass",
                                                     "ZVB.ModelCPPDefaultClass"};
    if (std::ranges::find(kClassInterfaces, className) == std::end(kClassInterfaces))
      node.at("class").fail("expected ZVB.ModelCPPArgsClass, ZVB.ModelCPPVoidClass or ZVB.ModelCPPDefaultClass");
    baseClassNames.emplace_back("ZVB.ModelCPPClass");
  }

  object = std::make_shared<JXInterface>(className, std::move(baseClassNames));
  readObjectProperties(reader, node, *object);
  // A void class reads no arguments.
  if (className == "ZVB.ModelCPPArgsClass" || className == "ZVB.ModelCPPDefaultClass")
    checkClassArgumentPorts(reader, node);
  for (const Node& phase : node.membersOf("validate"))
    object->setValidationError(std::string(phase.key()), std::string(phase.asString()));
}

/// The environment always gives a block's QID: an answer that the model scripts for it has a value, which may be other
/// than a text, and never fails.
void checkQIDAnswers(const Node& section) {
  const std::optional<Node> functions = section.find("functions");
  if (!functions)
    return;
  for (const Node& answer : functions->elementsOf("Vequor.ID.getQID")) {
    if (const std::optional<Node> error = answer.find("error"); error && !error->asString().empty())
      error->fail("the numeric environment always gives a block's QID; it cannot fail to");
    const std::optional<Node> outputs = answer.find("outputs");
    if (!outputs || outputs->elements().empty())
      outputs.value_or(answer).fail("expected the QID as its first output");
  }
}

void loadEnvironment(Reader& reader, const Node& section) {
  checkQIDAnswers(section);
  read(reader, section, numericEnvironment());
}

} // namespace host
