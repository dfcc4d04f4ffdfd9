// The model class of C++ class code in the descriptor: its type and methods, the model object, and the function
// interfaces of its entry points.

#include "load/Node.h"
#include "support/PrototypeObjects.h"

namespace test {
namespace {

using nlohmann::json;

// Returns a copy of the first type of kind "Class", or a JSON null if there is none. Where a model
// has service classes, these come before the model class, so the tests with service ports search
// by identifier instead. The copy lets a caller pass a temporary descriptor.
json classTypeOf(const json& descriptor) {
  for (const json& type : descriptor["types"])
    if (type["kind"] == "Class")
      return type;
  return nullptr;
}

// An entry without a name yields an empty string and keeps its place, so the result shows the
// order and the number of the entries. A JSON null has nothing to iterate and gives an empty list.
std::vector<std::string> memberNamesOf(const json& entries) {
  std::vector<std::string> names;
  for (const json& entry : entries)
    names.push_back(entry.value("name", ""));
  return names;
}

// The patch is a list of JSON members without the enclosing braces, as the callers below write it.
std::string cppClass(std::string_view patch) {
  return example("cppclass", patch);
}

// The outport comes first in ArgSpecData, so the test also shows that taking out the result does
// not disturb the order of the other arguments.
TEST(ModelClass, AnArgumentsClassGivesTheStepMethodItsArgumentsAndBindsThemToThePorts) {
  // Braces that belong to the JSON are doubled for fmt::format; the single pairs take the argument
  // specifications. Each of these names a way of passing, a kind of port, the port's index from 0
  // and the argument's name.
  const std::string arguments = fmt::format(
      R"("settings": {{"classInterface": {{"class": "ZVB.ModelCPPArgsClass", "FunctionName": "step",
          "ModelClassName": "Controller", "ClassNamespace": "control", "ArgSpecData": [{}, {}, {}]}}}})",
      argument("Value", "Outport", 0, "command"), argument("Pointer", "Inport", 0, "setpoint"),
      argument("Reference", "Inport", 1, "measured", "const &"));
  TestBuild build(cppClass(arguments));
  const json descriptor = build.descriptor();

  const json type = classTypeOf(descriptor);
  EXPECT_EQ(type["identifier"], "control::Controller");
  // The constructor comes last and bears the class name with its namespace, while the other
  // methods have plain names.
  EXPECT_THAT(memberNamesOf(type["methods"]),
              testing::ElementsAre("step", "initialize", "terminate", "control::Controller"));

  // The outport passed by value is the result; the other two are the arguments, in their order.
  ASSERT_EQ(descriptor["outputFunctions"].size(), 1u);
  const json& step = descriptor["outputFunctions"][0];
  EXPECT_THAT(memberNamesOf(step["prototype"]["arguments"]), testing::ElementsAre("setpoint", "measured"));
  EXPECT_EQ(step["prototype"]["return"]["name"], "command");
  EXPECT_EQ(step["prototype"]["declarationFile"], "cppclass.h");
  EXPECT_EQ(step["prototype"]["definitionFile"], "cppclass.cpp");
  // The actual arguments refer to the data of the ports and must stand in the same order as the
  // arguments of the prototype, since nothing else pairs the two lists.
  EXPECT_EQ(step["actualArgs"],
            json::parse(R"([{"ref": "DataInterface setpoint"}, {"ref": "DataInterface measured"}])"));
  EXPECT_EQ(step["actualReturn"]["ref"], "DataInterface command");
  // The owner is the object on which the step method is called: the reference must lead to the
  // implementation of the model data.
  EXPECT_EQ(step["owner"]["ref"], descriptor["modelData"]["implementation"]["id"]);
  EXPECT_EQ(descriptor["modelData"]["graphicalName"], "cppclass_Object");

  // The constructor belongs to no object, and runs outside every task.
  EXPECT_EQ(descriptor["constructor"]["prototype"]["name"], "control::Controller");
  EXPECT_FALSE(descriptor["constructor"].contains("owner"));
  EXPECT_EQ(descriptor["constructor"]["timing"]["ref"], "Timing OneShot");
}

// The outport returned by value may come anywhere among the arguments: each name stays with its port. An array passed
// by pointer is the array itself.
TEST(ModelClass, EachArgumentOfTheStepMethodKeepsTheNameOfItsPortWhereverTheResultComes) {
  // The result, "echo", is the second outport and the last of four specifications. In the test
  // above, the result was the first one.
  const std::string arguments = fmt::format(
      R"("settings": {{"classInterface": {{"class": "ZVB.ModelCPPArgsClass", "FunctionName": "step",
          "ModelClassName": "Controller", "ClassNamespace": "control", "ArgSpecData": [{}, {}, {}, {}]}}}},
        "blocks": [
          {{"name": "setpoint", "type": "Inport", "outputs": [{{"dims": [4]}}]}},
          {{"name": "measured", "type": "Inport"}},
          {{"name": "g", "type": "Gain", "inputs": ["setpoint"], "outputs": [{{"dims": [4]}}],
           "parameters": {{"Gain": {{"value": 2}}}}}},
          {{"name": "command", "type": "Outport", "inputs": ["g"]}},
          {{"name": "echo", "type": "Outport", "inputs": ["measured"]}}])",
      argument("Pointer", "Inport", 0, "setpoint"), argument("Pointer", "Inport", 1, "measured", "const * const"),
      argument("Pointer", "Outport", 0, "command"), argument("Value", "Outport", 1, "echo"));
  const json descriptor = TestBuild(cppClass(arguments)).descriptor();
  const json& step = descriptor["outputFunctions"][0];
  // Taking "echo" out of the four leaves three arguments, with "command" still last although it is
  // an outport.
  EXPECT_THAT(memberNamesOf(step["prototype"]["arguments"]), testing::ElementsAre("setpoint", "measured", "command"));
  EXPECT_EQ(step["prototype"]["return"]["name"], "echo");
  // A name bound to the wrong port would show here: these references name the data of the ports,
  // while the list above names the arguments.
  EXPECT_EQ(step["actualArgs"], json::parse(R"([{"ref": "DataInterface setpoint"}, {"ref": "DataInterface measured"},
                                                {"ref": "DataInterface command"}])"));
  EXPECT_EQ(step["actualReturn"]["ref"], "DataInterface echo");

  // The argument is specified as "Pointer", yet its type is the matrix of four elements and not a
  // pointer type.
  EXPECT_EQ(step["prototype"]["arguments"][0]["type"]["ref"], "Matrix real_T[4]");
}

// Where the code holds arrays in standard containers, an array port is still passed as the plain array of its elements.
TEST(ModelClass, AnArrayPortHeldInAStandardContainerIsPassedAsThePlainArray) {
  // Both ports are vectors of four elements, so the check covers an array passed in as well as one
  // passed out.
  const std::string arguments = fmt::format(
      R"("settings": {{"classInterface": {{"class": "ZVB.ModelCPPArgsClass", "FunctionName": "step",
          "ModelClassName": "Controller", "ClassNamespace": "control", "ArgSpecData": [{}, {}]}}}},
        "irContext": {{"staticMatrixContainerType": 2}},
        "blocks": [
          {{"name": "setpoint", "type": "Inport", "outputs": [{{"dims": [4]}}]}},
          {{"name": "g", "type": "Gain", "inputs": ["setpoint"], "outputs": [{{"dims": [4]}}],
           "parameters": {{"Gain": {{"value": 2}}}}}},
          {{"name": "command", "type": "Outport", "inputs": ["g"]}}])",
      argument("Pointer", "Inport", 0, "setpoint"), argument("Pointer", "Outport", 0, "command"));
  const json descriptor = TestBuild(cppClass(arguments)).descriptor();
  const json& prototype = descriptor["outputFunctions"][0]["prototype"];
  // The names are checked first, so that the loop below is known to visit both arguments.
  EXPECT_THAT(memberNamesOf(prototype["arguments"]), testing::ElementsAre("setpoint", "command"));
  // Arguments refer to their types by id, so the types are indexed by it. A reference to an
  // unknown id would insert a null here, and reading a key of it in the loop would throw.
  std::map<std::string, json> types;
  for (const json& type : descriptor["types"])
    types[type.value("id", "")] = type;
  for (const json& argument : prototype["arguments"]) {
    const json& type = types[argument["type"]["ref"].get<std::string>()];
    EXPECT_EQ(type["kind"], "Matrix") << argument["name"];
    EXPECT_EQ(type["dims"], json::array({4})) << argument["name"];
    // The base type is the plain element type, which shows that no container type remains between
    // the matrix and its elements.
    EXPECT_EQ(type["baseType"]["ref"], "Double real_T") << argument["name"];
  }
}

// A port of one structure that keeps its dimensions, [1x1], is a matrix; where its element holds a standard container
// the step method takes the structure itself, and otherwise the matrix.
TEST(ModelClass, AOneElementArrayOfAStructureHoldingAContainerIsPassedAsTheStructure) {
  // The two runs differ in the container setting alone, so the difference between "Pointer B" and
  // "Pointer B[1x1]" comes from it. The element x, a 2 by 3 matrix, is what the container would
  // hold.
  for (const auto& [container, type] : {std::pair<int, std::string_view>{2, "Pointer B"}, {0, "Pointer B[1x1]"}}) {
    // The placeholders are filled in the order in which they appear: the two argument
    // specifications, then the container type further down.
    const std::string model = fmt::format(
        R"("settings": {{"classInterface": {{"class": "ZVB.ModelCPPArgsClass", "FunctionName": "step",
            "ModelClassName": "Controller", "ClassNamespace": "control", "ArgSpecData": [{}, {}]}}}},
          "features": {{"NdIndexingRootIoSupport": 3}}, "irContext": {{"rowMajor": true, "staticMatrixContainerType": {}}},
          "types": [{{"name": "B", "kind": "Bus", "elements": [{{"name": "x", "type": "double", "dims": [2, 3]}}]}}],
          "blocks": [{{"name": "setpoint", "type": "Inport", "outputs": [{{"type": "B", "dims": [1, 1]}}]}},
            {{"name": "command", "type": "Outport", "inputs": ["setpoint"]}}])",
        argument("Pointer", "Inport", 0, "setpoint"), argument("Pointer", "Outport", 0, "command"), container);
    const json descriptor = TestBuild(cppClass(model)).descriptor();
    const json& arguments = descriptor["outputFunctions"][0]["prototype"]["arguments"];
    // The count is asserted because a loop over an empty list would pass without checking
    // anything.
    ASSERT_EQ(arguments.size(), 2u);
    // The outport passes the inport straight through, so both arguments have the same structure
    // and must have the same type.
    for (const json& argument : arguments)
      EXPECT_EQ(argument["type"]["ref"], type) << argument["name"] << " " << container;
  }
}

// Of two outports passed by value the later is returned and neither is an argument.
TEST(ModelClass, TheStepMethodReturnsTheLastOutportPassedByValueAndTakesNoneOfThemAsArguments) {
  // The outports passed by value are the first and third of the four specifications, with an
  // inport after each, so neither the result nor the dropped outport is found by a fixed place in
  // the list.
  const std::string arguments = fmt::format(
      R"("settings": {{"classInterface": {{"class": "ZVB.ModelCPPArgsClass", "FunctionName": "step",
          "ModelClassName": "Controller", "ClassNamespace": "control", "ArgSpecData": [{}, {}, {}, {}]}}}},
        "blocks": [
          {{"name": "setpoint", "type": "Inport"}},
          {{"name": "measured", "type": "Inport"}},
          {{"name": "command", "type": "Outport", "inputs": ["setpoint"]}},
          {{"name": "echo", "type": "Outport", "inputs": ["measured"]}}])",
      argument("Value", "Outport", 0, "command"), argument("Pointer", "Inport", 0, "setpoint"),
      argument("Value", "Outport", 1, "echo"), argument("Pointer", "Inport", 1, "measured"));
  const json descriptor = TestBuild(cppClass(arguments)).descriptor();
  const json& step = descriptor["outputFunctions"][0];
  // Of the four specifications, the two inports remain. "command" appears neither here nor as the
  // result.
  EXPECT_THAT(memberNamesOf(step["prototype"]["arguments"]), testing::ElementsAre("setpoint", "measured"));
  EXPECT_EQ(step["prototype"]["return"]["name"], "echo");
  // The bound data must shrink along with the prototype: an entry left for "command" would shift
  // "measured" away from its argument.
  EXPECT_EQ(step["actualArgs"],
            json::parse(R"([{"ref": "DataInterface setpoint"}, {"ref": "DataInterface measured"}])"));
  EXPECT_EQ(step["actualReturn"]["ref"], "DataInterface echo");
}

// A getter cannot return an array: that of the vector outport "trace" returns a pointer to its read-only elements.
TEST(ModelClass, AMappingWithMethodsPerPortGivesEachPortItsSetterOrGetter) {
  // The port "samples" is declared after the outport "command" but is still the third inport, so
  // its setter is expected with those of the other inports and before the getters.
  TestBuild build(cppClass(R"("cppMapping": {"className": "Ctl", "classNamespace": "ns",
      "inports": {"method": "Method", "visibility": "public"},
      "outports": {"method": "Method", "visibility": "public"}},
      "blocks": [
        {"name": "setpoint", "type": "Inport"}, {"name": "measured", "type": "Inport"},
        {"name": "error", "type": "Sum", "inputs": ["setpoint", "measured"]},
        {"name": "command", "type": "Outport", "inputs": ["error"]},
        {"name": "samples", "type": "Inport", "outputs": [{"dims": [3]}]},
        {"name": "trace", "type": "Outport", "inputs": ["samples"]}])"));
  const json descriptor = build.descriptor();
  // Held by value, because classTypeOf returns a temporary that ends with this statement.
  const json methods = classTypeOf(descriptor)["methods"];
  // The order matters for the indexes below: step is 0, the three setters are 1 to 3, the getters
  // of "command" and "trace" are 4 and 5.
  EXPECT_THAT(memberNamesOf(methods),
              testing::ElementsAre("step", "setsetpoint", "setmeasured", "setsamples", "getcommand", "gettrace",
                                   "initialize", "terminate", "ns::Ctl"));
  // Index 1 is "measured", so a setter bound to the wrong port would show in the name.
  EXPECT_EQ(descriptor["inports"][1]["implementation"]["kind"], "ClassMethodExpression");
  EXPECT_EQ(descriptor["inports"][1]["implementation"]["setMethod"], "setmeasured");
  EXPECT_EQ(descriptor["outports"][0]["implementation"]["getMethod"], "getcommand");
  // "command" is a scalar, so its getter returns the value itself.
  EXPECT_EQ(methods[4]["returnType"]["ref"], "Double real_T");

  // Method 5 is the getter of "trace", whose data has three elements.
  EXPECT_EQ(methods[5]["returnType"]["ref"], "Pointer const real_T");
  const json& trace = descriptor["outports"][1];
  // The outport keeps its own type, the matrix of three elements. Only the implementation, which
  // describes the access through the getter, has the pointer type.
  EXPECT_EQ(trace["type"]["ref"], "Matrix real_T[3]");
  EXPECT_EQ(trace["implementation"]["getMethod"], "gettrace");
  EXPECT_EQ(trace["implementation"]["type"]["ref"], "Pointer const real_T");
  const json& types = descriptor["types"];
  // The type is searched by id, so the test does not depend on where it stands among the types.
  // The search is checked before its result is dereferenced.
  const auto pointer =
      std::ranges::find_if(types, [](const json& type) { return type.value("id", "") == "Pointer const real_T"; });
  ASSERT_NE(pointer, types.end());
  // The const lies on the element that is pointed to, which is what makes the elements read-only
  // for the caller.
  EXPECT_EQ((*pointer)["baseType"]["ref"], "Double const real_T");
}

// Without a C++ mapping the class interface names the ports that get methods, and each takes the slot of its port.
TEST(ModelClass, AClassInterfaceWithoutMappingGivesThePortsItNamesTheirSettersAndGetters) {
  // Returns the whole descriptor, from which the callers take the methods. The specifications name
  // inport 1 and outport 0 and leave out inport 0. The last text of each, "Measured" or "Command",
  // is the one that goes into the method name, not "m" or "c".
  const auto methodsOf = [](std::string_view access) {
    TestBuild build(cppClass(fmt::format(
        R"("settings": {{"classPortAccess": "{}", "classInterface": {{"class": "ZVB.ModelCPPDefaultClass",
            "FunctionName": "step", "ModelClassName": "Ctl", "ClassNamespace": "", "ArgSpecData": [{}, {}]}}}})",
        access, argument("Value", "Inport", 1, "m", "none", "Measured"),
        argument("Value", "Outport", 0, "c", "none", "Command"))));
    return build.descriptor();
  };
  const json descriptor = methodsOf("Method");
  const json methods = classTypeOf(descriptor)["methods"];
  EXPECT_THAT(memberNamesOf(methods),
              testing::ElementsAre("step", "setMeasured", "getCommand", "initialize", "terminate", "Ctl"));
  // The setter is the first in the class, but its argument ends in 2: the number follows the port,
  // which is inport 1 counted from 0.
  EXPECT_THAT(memberNamesOf(methods[1]["arguments"]), testing::ElementsAre("localArgInput2"));
  EXPECT_EQ(descriptor["inports"][1]["implementation"]["setMethod"], "setMeasured");
  // Inport 0 is in no specification and so has no setter. Reading with a default accepts both a
  // missing name and an empty one.
  EXPECT_EQ(descriptor["inports"][0]["implementation"].value("setMethod", ""), "");
  EXPECT_EQ(descriptor["outports"][0]["implementation"]["getMethod"], "getCommand");

  // The same two specifications give no methods once the access is "None", so naming a port is not
  // enough by itself.
  EXPECT_THAT(memberNamesOf(classTypeOf(methodsOf("None"))["methods"]),
              testing::ElementsAre("step", "initialize", "terminate", "Ctl"));
  // "Auto" is an access by individual methods too, not by structure.
  EXPECT_THAT(memberNamesOf(classTypeOf(methodsOf("Auto"))["methods"]),
              testing::ElementsAre("step", "setMeasured", "getCommand", "initialize", "terminate", "Ctl"));
}

// The mapping still asks for a public method for the inports and outports, so the test shows that
// portAccessMethods set to false outweighs those requests.
TEST(ModelClass, AMappingWithoutPortAccessGivesNoSettersOrGettersAndThePortsNoMethodNames) {
  TestBuild build(cppClass(R"("cppMapping": {"className": "Ctl", "portAccessMethods": false,
      "inports": {"method": "Method", "visibility": "public"},
      "outports": {"method": "Method", "visibility": "public"}})"));
  const json descriptor = build.descriptor();
  EXPECT_THAT(memberNamesOf(classTypeOf(descriptor)["methods"]),
              testing::ElementsAre("step", "initialize", "terminate", "Ctl"));
  // Still described by a method of the class, whose name nobody gave.
  for (const json& port : {descriptor["inports"][0], descriptor["inports"][1], descriptor["outports"][0]}) {
    // The kind is the same as for ports that have methods, so it does not tell whether a method
    // exists; the names have to be looked at.
    EXPECT_EQ(port["implementation"]["kind"], "ClassMethodExpression");
    EXPECT_EQ(port["implementation"].value("setMethod", ""), "");
    EXPECT_EQ(port["implementation"].value("getMethod", ""), "");
  }
}

// Structure-based access gives the class one method for all its inputs and one for all its outputs; a shared store
// is reached through the methods of the shared stores, or as a member of the class with the visibility it asks for.
TEST(ModelClass, StructureBasedAccessGivesOneMethodPerStructure) {
  // The mapping text is placed after className, inside cppMapping. The model has two inports, one
  // outport and a shared store that is written from "setpoint", so each kind of data in the
  // mapping has something to apply to.
  const auto withMapping = [](std::string_view mapping) {
    return TestBuild(cppClass(fmt::format(R"("cppMapping": {{"className": "Ctl", {}}},
      "blocks": [
        {{"name": "setpoint", "type": "Inport"}}, {{"name": "measured", "type": "Inport"}},
        {{"name": "store", "type": "DataStoreMemory",
         "dworks": [{{"name": "DSM", "width": 1, "sharedLocalDataStore": true}}]}},
        {{"name": "w", "type": "DataStoreWrite", "inputs": ["setpoint"], "outputs": [], "dataStore": {{"memory": "store"}}}},
        {{"name": "error", "type": "Sum", "inputs": ["setpoint", "measured"]}},
        {{"name": "command", "type": "Outport", "inputs": ["error"]}}])",
                                          mapping)))
        .descriptor();
  };
  const json descriptor = withMapping(R"(
      "inports": {"method": "Inlined structure-based method", "visibility": "public"},
      "outports": {"method": "Inlined structure-based method", "visibility": "public"},
      "dataStores": {"method": "Inlined structure-based method", "visibility": "public"})");
  // The two inports share one setter. The store adds no method to this list, although its access
  // is asked for in the same words.
  EXPECT_THAT(
      memberNamesOf(classTypeOf(descriptor)["methods"]),
      testing::ElementsAre("step", "setExternalInputs", "getExternalOutputs", "initialize", "terminate", "Ctl"));
  // The method is found on baseRegion and not on the implementation itself: the port is a part of
  // the structure, and the method reaches the structure as a whole.
  EXPECT_EQ(descriptor["inports"][0]["implementation"]["baseRegion"]["setMethod"], "setExternalInputs");
  EXPECT_EQ(descriptor["outports"][0]["implementation"]["baseRegion"]["getMethod"], "getExternalOutputs");
  const json& store = descriptor["dataStores"][0]["implementation"]["baseRegion"];
  // The store is described by methods as the ports are, but their names are not among the methods
  // of the class listed above.
  EXPECT_EQ(store["kind"], "ClassMethodExpression");
  EXPECT_EQ(store["setMethod"], "set_SharedDSM");
  EXPECT_EQ(store["getMethod"], "get_SharedDSM");

  // This mapping speaks of the data stores alone, and with the method "None" the store is reached
  // as a member.
  const json member = withMapping(R"("dataStores": {"method": "None", "visibility": "private"})");
  EXPECT_EQ(member["dataStores"][0]["implementation"]["baseRegion"]["kind"], "ClassMemberExpression");
  // The descriptor holds the visibility as a number, and "private" is 3.
  EXPECT_EQ(member["dataStores"][0]["implementation"]["baseRegion"]["visibility"], 3);
}

// A service that the class requests through a root port is handed to its constructor, which binds the member that
// holds it; a service that the class provides is made with the object and takes no argument.
TEST(ModelClass, TheConstructorTakesEachServiceThatTheClassRequests) {
  // "clock" and "log" sit on the output side of the inport, at index 0 and 1, and are the
  // requested services. "served" sits on the input side of the outport and is the provided one.
  const auto constructorOf = [](std::string_view settings) {
    return TestBuild(cppClass(fmt::format(R"("settings": {}, "hooks": {{"IgnoreICMConstraints": 1}},
      "blocks": [
        {{"name": "setpoint", "type": "Inport", "allowServiceAccess": true}},
        {{"name": "command", "type": "Outport", "inputs": ["setpoint"], "allowServiceAccess": true}}],
      "servicePorts": [
        {{"key": {{"block": "setpoint", "side": "Output"}}, "name": "clock", "interfaceType": "Clock",
         "isFunctionPort": true}},
        {{"key": {{"block": "setpoint", "side": "Output", "index": 1}}, "name": "log", "interfaceType": "Log",
         "isFunctionPort": true}},
        {{"key": {{"block": "command", "side": "Input"}}, "name": "served", "interfaceType": "Serve",
         "isFunctionPort": true}}])",
                                          settings)))
        .descriptor();
  };
  // A class built on its own and one built as a referenced model must have the same constructor.
  // The trace names the settings in the message of a failure.
  for (const std::string_view settings : {R"({"cppClass": true})", R"({"modelReferenceTarget": "Code"})"}) {
    SCOPED_TRACE(settings);
    const json descriptor = constructorOf(settings);
    // The classes of the services come first.
    const auto modelClass = std::ranges::find_if(
        descriptor["types"], [](const json& type) { return type.value("identifier", "") == "cppclass"; });
    // classTypeOf would return a service class here, hence the search by identifier. The result
    // must be checked before it is dereferenced.
    ASSERT_NE(modelClass, descriptor["types"].end());
    const json methods = (*modelClass)["methods"];
    // The constructor is expected last of four methods, and the assertion makes index 3 valid.
    ASSERT_EQ(methods.size(), 4u);
    const json& method = methods[3];
    EXPECT_EQ(method["name"], "cppclass");
    // Each name is that of the service port with "_arg" added, in the order of the port indexes.
    // "served" must not appear.
    EXPECT_THAT(memberNamesOf(method["arguments"]), testing::ElementsAre("clock_arg", "log_arg"));
    // The class is named after the interface type and not the port: "clock" with the type "Clock"
    // takes a reference to Clock_Requester.
    EXPECT_EQ(method["arguments"][0]["type"]["ref"], "Reference Clock_Requester");
    EXPECT_EQ(method["arguments"][1]["type"]["ref"], "Reference Log_Requester");

    // Each argument carries the variable to which its requester is bound, in the order of the arguments.
    const json& constructor = descriptor["constructor"];
    // The constructor is described twice, as a method of the class and as an entry point, and both
    // must list the same arguments.
    EXPECT_THAT(memberNamesOf(constructor["prototype"]["arguments"]), testing::ElementsAre("clock_arg", "log_arg"));
    ASSERT_EQ(constructor["actualArgs"].size(), 2u);
    EXPECT_EQ(constructor["actualArgs"][0]["implementation"]["identifier"], "clock_arg");
    EXPECT_EQ(constructor["actualArgs"][1]["implementation"]["identifier"], "log_arg");
    EXPECT_EQ(constructor["actualArgs"][1]["type"]["ref"], "Reference Log_Requester");
  }
}

// An argument of the constructor that stands for no service is carried by a placeholder of its type. A constructor
// function under a name other than the class's is an ordinary method, and the class keeps a default constructor.
TEST(ModelClass, TheConstructorFunctionIsWhatTheCodeGenerationModelDescribes) {
  // Returns the methods of the model class together with the constructor entry point. The class is
  // found by its identifier, since classTypeOf would stop at a service class.
  const auto classOf = [](std::string_view constructor) {
    const json descriptor = TestBuild(cppClass(fmt::format(R"("hooks": {{"IgnoreICMConstraints": 1}},
      "codeGenModel": {{"modelConstructor": {}}},
      "blocks": [
        {{"name": "setpoint", "type": "Inport", "allowServiceAccess": true}},
        {{"name": "command", "type": "Outport", "inputs": ["setpoint"]}}],
      "servicePorts": [
        {{"key": {{"block": "setpoint", "side": "Output"}}, "name": "clock", "interfaceType": "Clock",
         "isFunctionPort": true}},
        {{"key": {{"block": "setpoint", "side": "Output", "index": 1}}, "name": "log", "interfaceType": "Log",
         "isFunctionPort": true}}])",
                                                           constructor)))
                                .descriptor();
    // The classes of the services come first.
    for (const json& type : descriptor["types"])
      if (type.value("identifier", "") == "cppclass")
        return std::pair{type["methods"], descriptor["constructor"]};
    // Two nulls stand for a class that was not found: their size is 0, so the assertion on the
    // number of methods stops the test before any index is used.
    return std::pair{json(), json()};
  };

  // "cfg" asks for place 1 and "late" for place 7. The two services fill the free places 0 and 2,
  // and "late", beyond the end, closes up to place 3.
  const auto [methods, constructor] =
      classOf(R"({"arguments": [{"name": "cfg", "type": "int32", "isConst": true, "position": 1},
                                {"name": "late", "type": "double", "position": 7}]})");
  ASSERT_EQ(methods.size(), 4u);
  EXPECT_EQ(methods[3]["name"], "cppclass");
  EXPECT_THAT(memberNamesOf(methods[3]["arguments"]), testing::ElementsAre("clock_arg", "cfg", "log_arg", "late"));
  // The type named "int32" in the description appears as int32_T, and the const asked for "cfg" is
  // not part of it.
  EXPECT_EQ(methods[3]["arguments"][1]["type"]["ref"], "Int int32_T");
  const json& actualArgs = constructor["actualArgs"];
  ASSERT_EQ(actualArgs.size(), 4u);
  EXPECT_EQ(actualArgs[0]["implementation"]["identifier"], "clock_arg");
  EXPECT_EQ(actualArgs[2]["implementation"]["identifier"], "log_arg");
  // Places 1 and 3 are "cfg" and "late", which no service port stands behind. They have no
  // variable to refer to and hence no implementation.
  for (const int position : {1, 3}) {
    EXPECT_EQ(actualArgs[position]["graphicalName"], "DummyActualArg") << position;
    EXPECT_FALSE(actualArgs[position].contains("implementation")) << position;
  }
  // The placeholder still has to carry the type of its argument, here "int32" and "double" under
  // their names in the code.
  EXPECT_EQ(actualArgs[1]["type"]["ref"], "Int int32_T");
  EXPECT_EQ(actualArgs[3]["type"]["ref"], "Double real_T");

  // The description gives a name but no arguments, so those of "setup" come from the services
  // alone.
  const auto [renamedMethods, defaultConstructor] = classOf(R"({"name": "setup"})");
  EXPECT_THAT(memberNamesOf(renamedMethods),
              testing::ElementsAre("step", "initialize", "terminate", "setup", "cppclass"));
  // The requesters go to "setup" at index 3, while the default constructor after it takes nothing.
  EXPECT_THAT(memberNamesOf(renamedMethods[3]["arguments"]), testing::ElementsAre("clock_arg", "log_arg"));
  EXPECT_FALSE(renamedMethods[4].contains("arguments"));
  // The entry point is the default constructor and not "setup", so it has no actual arguments
  // either.
  EXPECT_FALSE(defaultConstructor.contains("actualArgs"));
}

TEST(ModelClass, TheCodeGenerationModelDescribesEachArgumentOfTheConstructorOnceAndAtAPlaceOfItsOwn) {
  // Returns the message of the model error, or an empty text if the model is accepted. The return
  // type is spelled out so that the message is copied into a string before the exception, which
  // owns its characters, is gone. An exception of another type is not caught and fails the test.
  const auto errorOf = [](std::string_view constructor) -> std::string {
    try {
      const TestBuild build(cppClass(fmt::format(R"("codeGenModel": {{"modelConstructor": {}}})", constructor)));
      return "";
    } catch (const host::ModelError& error) {
      return error.what();
    }
  };
  // Each message starts with the path of the offending member. In the third case both arguments
  // omit the position and so claim place 0; the second is blamed. For the unknown type only the
  // path is given, as the rest of the message is not checked.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {R"({"name": "make it"})",
       "$.codeGenModel.modelConstructor.name: the name of the constructor function must be a C identifier"},
      {R"({"arguments": [{"name": "a"}, {"name": "a", "position": 1}]})",
       "$.codeGenModel.modelConstructor.arguments[1]: the argument name \"a\" is repeated"},
      {R"({"arguments": [{"name": "a"}, {"name": "b"}]})",
       "$.codeGenModel.modelConstructor.arguments[1]: the place of an argument is 0 or more, and no other"},
      {R"({"arguments": [{"name": "a", "position": -1}]})",
       "$.codeGenModel.modelConstructor.arguments[0].position: the place of an argument is 0 or more"},
      {R"({"arguments": [{"name": "a", "type": "real"}]})", "$.codeGenModel.modelConstructor.arguments[0].type: "},
  };
  for (const auto& [constructor, error] : cases)
    EXPECT_THAT(errorOf(constructor), testing::HasSubstr(std::string(error))) << constructor;
  // The accepted counterpart: "a" without a position takes place 0 and "b" takes 1, so the places
  // are distinct.
  EXPECT_EQ(errorOf(R"({"arguments": [{"name": "a"}, {"name": "b", "position": 1}]})"), "");
}

// An entry point that a build does not have must be missing from the descriptor, not present and
// empty, because the test looks at the keys alone.
TEST(ModelClass, EntryPointsDependOnTheKindOfBuild) {
  const struct {
    std::string_view settings;
    std::vector<std::string> entryPoints;
    std::string_view modelObject;
  } cases[] = {
      {R"({})", {"constructor", "initializeFunctions", "terminateFunctions", "outputFunctions"}, "cppclass_Object"},
      {R"({"exportFunctions": true})", {"constructor", "initializeFunctions", "terminateFunctions"}, "cppclass_Object"},
      {R"({"modelReferenceTarget": "Code"})", {"constructor"}, "ModelMDLOBJ"},
  };
  // With exported functions the step function drops out and the object keeps its name. As a
  // referenced model, the class keeps just the constructor among these keys, and the object is
  // called ModelMDLOBJ.
  for (const auto& [settings, entryPoints, modelObject] : cases) {
    const json descriptor = TestBuild(cppClass(fmt::format(R"("settings": {})", settings))).descriptor();
    std::vector<std::string> present;
    // The keys are tried in the order in which the expected lists are written, since comparing
    // vectors depends on the order.
    for (const char* key : {"constructor", "initializeFunctions", "terminateFunctions", "outputFunctions"})
      if (descriptor.contains(key))
        present.push_back(key);
    EXPECT_EQ(present, entryPoints) << settings;
    EXPECT_EQ(descriptor["modelData"]["graphicalName"], modelObject) << settings;
  }
}

TEST(ModelClass, CCodeHasNoModelClass) {
  const json descriptor = TestBuild(example("gain")).descriptor();
  // The null that classTypeOf returns when it finds no class is compared here, so this relies on
  // that return value staying a JSON null.
  EXPECT_EQ(classTypeOf(descriptor), nullptr);
  // Besides the class type itself, the entries that describe its object and entry points must be
  // absent altogether.
  for (const char* key : {"constructor", "initializeFunctions", "outputFunctions", "modelData"})
    EXPECT_FALSE(descriptor.contains(key)) << key;
}

} // namespace
} // namespace test
