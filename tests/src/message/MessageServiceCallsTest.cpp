#include "clients/services/MessageIR.h"
#include "clients/services/MessageServices.h"
#include "engine/systems/CallGraph.h"
#include "ir/Facade.h"
#include "ir/Printer.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "support/TestBuild.h"
#include "vqcg_impl/message/CompMsgServiceCG.h"

namespace test {
namespace {

/// A Send block whose messages go to `destination`; `members` adds to the model.
std::string senderModel(std::string_view destination, std::string_view members) {
  return fmt::format(R"({{
    "name": "m" {},
    "types": [{{"name": "Service", "kind": "Bus",
                "elements": [{{"name": "host", "type": "pointer"}}, {{"name": "fcn", "type": "pointer"}}]}}],
    "blocks": [
      {{"name": "level", "type": "Inport"}},
      {{"name": "send", "type": "Send", "inputs": ["level"], "outputs": [{{"message": true}}]}},
      {}
    ]}})",
                     members, destination);
}

/// The outbox is a root Outport, so the messages leave the model through the service in its work vector.
std::string acrossModels(std::string_view kind, std::string_view settings = "", std::string_view more = "") {
  return senderModel(
      fmt::format(R"({{"name": "outbox", "type": "Outport", "inputs": ["send"],
                      "dworks": [{{"name": "Service", "type": "Service"}}]}}],
      "services": [{{"name": "{}", "provider": {{"block": "outbox", "side": "Input", "index": 0}},
                    "requester": {{"block": "send", "side": "Output", "index": 0}}, "dwork": 0}})",
                  kind),
      fmt::format(R"(, "features": {{"ServiceFunctions": 1}}, "settings": {{"embeddedTarget": true {}}} {})", settings,
                  more));
}

/// The lines of the model's step function in the printed IR.
std::vector<std::string> stepFunction(std::string_view model) {
  TestBuild build(model, Phase::Finished, {.writeDump = true});
  std::istringstream dump(build.output(".dump.txt"));
  const std::string opening = build.model()->getName() + "() {";
  std::vector<std::string> lines;
  int depth = 0;
  for (std::string line; std::getline(dump, line);) {
    const std::string text = line.substr(std::min(line.find_first_not_of(' '), line.size()));
    if (depth == 0 && text == opening) {
      depth = 1;
      continue;
    }
    if (depth == 0)
      continue;
    depth += text.ends_with('{') ? 1 : text == "}" ? -1 : 0;
    if (depth == 0)
      break;
    lines.push_back(text);
  }
  return lines;
}

const vqmsg::CompMsgService& onlyService() {
  return dynamic_cast<const vqmsg::CompMsgService&>(*vq::VqServiceMgr::get().services().front());
}

TEST(MessageServices, InsideTheModelCallTheFunctionThatServesThePort) {
  const std::vector<std::string> lines = stepFunction(example("messages"));
  EXPECT_THAT(lines, testing::IsSupersetOf({"send_out0_status = messages_queue_in0_SendData(&send_out0_data);",
                                            "receive_in0_status = messages_queue_out0_RecvData(&receive_in0_data);"}));
}

TEST(MessageServices, HaveArgumentsInTheFormOfTheModelsLanguage) {
  const struct {
    std::string members;
    std::map<std::string, int> names;
    int numOutputs;
  } cases[] = {
      // Across models the data goes with its length.
      {"", {{"host", 0}, {"data", 1}, {"length", 2}, {"status", 3}}, 0},
      // A class takes no host, and returns the status.
      {R"(, "cppClass": true)", {{"data", 0}, {"length", 1}, {"status", 2}}, 1},
      // AUTOSAR knows the length by itself.
      {R"(, "autosar": true)", {{"host", 0}, {"data", 1}, {"status", 2}}, 0},
  };
  for (const auto& [members, names, numOutputs] : cases) {
    TestBuild build(acrossModels("SendData", members), Phase::VarGroupsMade);
    const VqFcnCallCompArgs& args = onlyService().getCompArgs();
    EXPECT_EQ(args.names, names) << members;
    EXPECT_EQ(static_cast<int>(args.outputs.size()), numOutputs) << members;
    EXPECT_EQ(args.inputs.at(names.at("data")).passBy, ArgPassBy::ReadPointer) << members;
  }
  // A message kind passes its message itself, in neither form.
  for (const std::string_view members : {"", R"(, "cppClass": true)"}) {
    TestBuild build(acrossModels("SendMsg", members), Phase::VarGroupsMade);
    EXPECT_THAT(onlyService().getCompArgs().names, testing::IsEmpty()) << members;
  }
}

TEST(MessageServices, AcrossModelsCallTheProviderThroughItsFunctionPointer) {
  EXPECT_EQ(
      stepFunction(acrossModels("SendData")),
      (std::vector<std::string>{"real_T send_out0_data;", "int32_T send_out0_status;", "real_T* payload;",
                                "int_T length;", "written(send_out0_status);", "if (outbox_Service.fcn != null) {",
                                "SendData(outbox_Service, outbox_Service.host, &send_out0_data, sizeof(real_T) * 1, "
                                "&send_out0_status); {StructMemberFcnCallExprTag}",
                                "}"}));
}

TEST(MessageServices, OfAnUnboundedPayloadPassTheLargestLength) {
  nlohmann::json model = nlohmann::json::parse(acrossModels("SendData"));
  model["blocks"][0]["outputs"] = {{{"dims", {"Inf"}}}};
  model["blocks"][1]["outputs"][0]["dims"] = {"Inf"};
  EXPECT_THAT(stepFunction(model.dump()), testing::Contains(testing::HasSubstr("sizeof(real_T) * 2147483646")));
}

// Without service functions a message that leaves the model is served by a function in the model. The length that the
// call adds is no pointer, and is passed as it is.
TEST(MessageServices, AcrossModelsWithoutServiceFunctionsCallTheFunctionInTheModel) {
  nlohmann::json model = nlohmann::json::parse(acrossModels("SendData"));
  model["features"]["ServiceFunctions"] = 0;
  const TestBuild build(model.dump(), Phase::Finished, {.writeDump = true});
  const std::string dump = build.output(".dump.txt");
  EXPECT_THAT(dump, testing::HasSubstr("m_outbox_in0_SendData(real_T* data, int_T length) -> int_T status {"));
  EXPECT_THAT(dump,
              testing::HasSubstr("send_out0_status = m_outbox_in0_SendData(&send_out0_data, sizeof(real_T) * 1);"));
  EXPECT_THAT(dump, testing::Not(testing::HasSubstr("outbox_Service.fcn != null")));
}

TEST(MessageServices, ThatOnlyNotifyPassNeitherDataNorStatus) {
  EXPECT_THAT(stepFunction(acrossModels("NotifyAvail")),
              testing::Contains("NotifyAvail(outbox_Service, outbox_Service.host); {StructMemberFcnCallExprTag}"));
  // A class has no arguments to pass, and so no call.
  EXPECT_THAT(stepFunction(acrossModels("NotifyAvail", R"(, "cppClass": true)")), testing::IsEmpty());
}

TEST(MessageServices, WriteTheirStatusToAVariableOfAnotherTypeAfterTheCall) {
  TestBuild build(acrossModels("SendData"), Phase::Finished);
  auto& service = const_cast<vqmsg::CompMsgService&>(onlyService());
  CG::Ctx* ctx = build.model()->getZVBContext()->GetCGIRContext();
  CG::Fcn* fcn = CG::FcnBuilder(ctx->globalScope(), "probe").create();
  CG::CoreConstructionFacade facade(fcn);
  CG::Var* data = facade.localV(facade.types().doubleType(), "data");
  CG::Var* status = facade.localV(facade.types().doubleType(), "outcome");

  const CG::Region* region =
      vqmsg::getCoder(&service)->callCGFcn(&facade, *service.requester, {facade.varExpr(data)}, status);
  ASSERT_NE(region, nullptr);
  // The provider writes a 32-bit status into a variable that is set before the call, even when the guard skips it.
  const std::string text = CG::toString(region);
  const std::size_t set = text.find("status_int32 = 1;");
  const std::size_t call = text.find("SendData(");
  const std::size_t copy = text.find("outcome = status_int32;");
  EXPECT_NE(set, std::string::npos) << text;
  EXPECT_LT(set, call) << text;
  EXPECT_LT(call, copy) << text;
  EXPECT_NE(copy, std::string::npos) << text;
}

/// The dump's lines from the first that holds `first`, as many as `count`.
std::vector<std::string> dumpLinesFrom(std::string_view model, std::string_view first, std::size_t count) {
  TestBuild build(model, Phase::Finished, {.writeDump = true});
  std::istringstream dump(build.output(".dump.txt"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(dump, line) && lines.size() < count;) {
    const std::string text = line.substr(std::min(line.find_first_not_of(' '), line.size()));
    if (!lines.empty() || text.find(first) != std::string::npos)
      lines.push_back(text);
  }
  return lines;
}

TEST(MessageServices, OfAnAcceleratedModelReferenceAskAtRunTimeWhetherTheProviderRunsAsGeneratedCode) {
  const std::string accelerated = R"(, "modelReferenceTarget": "Simulation", "modelReferenceSimTarget": "Accelerator")";
  EXPECT_EQ(dumpLinesFrom(acrossModels("SendData", accelerated), "if (outbox_Service.fcn != null) {", 15),
            (std::vector<std::string>{
                "if (outbox_Service.fcn != null) {",
                "fcnPtrTmp = (void**)outbox_Service.fcn;",
                "if (vqIsRapidAcceleratorSimulating()) {",
                "isUsingLVT = 1;",
                "} else {",
                "ssUsingLVTCodeForSimulation(S, outbox_Service.host, (void*)fcnPtrTmp, &isUsingLVT);",
                "}",
                "if (isUsingLVT == 1) {",
                "written(send_out0_status);",
                "if (outbox_Service.fcn != null) {",
                "SendData(outbox_Service, outbox_Service.host, &send_out0_data, sizeof(real_T) * 1, "
                "&send_out0_status); {StructMemberFcnCallExprTag}",
                "}",
                "} else {",
                "vqmsg_invokeSendData(S, outbox_Service.host, (void*)fcnPtrTmp, &send_out0_data, &send_out0_status);",
                "}",
            }));
  // Only the data kinds have a bridge; a notification takes the embedded form, and so does a normal simulation.
  EXPECT_THAT(stepFunction(acrossModels("NotifyAvail", accelerated)),
              testing::Not(testing::Contains(testing::HasSubstr("isUsingLVT"))));
  const std::string normal = R"(, "modelReferenceTarget": "Simulation")";
  EXPECT_THAT(dumpLinesFrom(acrossModels("SendData", normal), "if (outbox_Service.fcn != null) {", 2),
              testing::ElementsAre("if (outbox_Service.fcn != null) {",
                                   testing::StartsWith("SendData(outbox_Service, outbox_Service.host")));

  // Without a status variable the bridge writes a status of its own.
  TestBuild build(acrossModels("SendData", accelerated), Phase::Finished);
  auto& service = const_cast<vqmsg::CompMsgService&>(onlyService());
  CG::Fcn* fcn = CG::FcnBuilder(build.model()->getZVBContext()->GetCGIRContext()->globalScope(), "probe").create();
  CG::CoreConstructionFacade facade(fcn);
  CG::Var* data = facade.localV(facade.types().doubleType(), "data");
  const CG::Region* region =
      vqmsg::getCoder(&service)->callCGFcn(&facade, *service.requester, {facade.varExpr(data)}, nullptr);
  ASSERT_NE(region, nullptr);
  EXPECT_THAT(CG::toString(region),
              testing::HasSubstr("vqmsg_invokeSendData(S, outbox_Service.host, (void*)fcnPtrTmp, &data, &status);"));
}

/// The messages go to a referenced model, whose template code knows how to reach its service.
std::string toReferencedModel(std::string_view settings) {
  return senderModel(
      R"({"name": "ref", "type": "ModelReference", "inputs": ["send"],
                         "referencedModel": {"name": "child"}, "dworks": [{"name": "Service", "type": "Service"}]},
                        {"name": "y", "type": "Outport", "inputs": ["ref"]}],
      "services": [{"name": "SendData", "provider": {"block": "ref", "side": "Input", "index": 0},
                    "requester": {"block": "send", "side": "Output", "index": 0}, "dwork": 0})",
      fmt::format(R"(, "features": {{"ServiceFunctions": 1}}, "settings": {{"embeddedTarget": true {}}})", settings));
}

TEST(MessageServices, ToAReferencedModelCallTheTemplateFunctionWithoutTheHost) {
  // Provider, kind, port, side, work vector; then data, length and status.
  EXPECT_THAT(stepFunction(toReferencedModel("")),
              testing::Contains("VQibCallServiceFunction(\"m:3\", \"SendData\", 0, 1, 0, &send_out0_data, "
                                "sizeof(real_T) * 1, &send_out0_status);"));
  // An accelerated simulation asks nothing at run time of a referenced model's service: it calls the template function.
  TestBuild accelerated(
      toReferencedModel(R"(, "modelReferenceTarget": "Simulation", "modelReferenceSimTarget": "Accelerator")"),
      Phase::Finished, {.writeDump = true});
  EXPECT_THAT(accelerated.output(".dump.txt"),
              testing::HasSubstr("VQibCallServiceFunction(\"m:3\", \"SendData\", 0, 1, 0, &send_out0_data, "
                                 "sizeof(real_T) * 1, &send_out0_status);"));
  EXPECT_THAT(accelerated.output(".dump.txt"), testing::Not(testing::HasSubstr("isUsingLVT")));
  // A message kind of a class has no arguments at all: the call names only where it is made.
  std::string message = toReferencedModel(R"(, "cppClass": true)");
  message.replace(message.find(R"("name": "SendData")"), 18, R"("name": "SendMsg")");
  TestBuild messageBuild(message, Phase::Finished, {.writeDump = true});
  EXPECT_THAT(messageBuild.output(".dump.txt"),
              testing::HasSubstr(R"(VQibCallServiceFunction("m:3", "SendMsg", 0, 1, 0, "", "", "");)"));
  // A class passes its status among the outputs, after the data and the length.
  EXPECT_THAT(stepFunction(toReferencedModel(R"(, "cppClass": true)")),
              testing::Contains(testing::HasSubstr("VQibCallServiceFunction(\"m:3\", \"SendData\", 0, 1, 0, "
                                                   "&send_out0_data, sizeof(real_T) * 1, &send_out0_status);")));
}

// The root Outport hands the messages sent to it on to a referenced model: the call is that of the delegate's service.
TEST(MessageServices, ThroughAPortThatDelegatesCallTheServiceOfItsDelegate) {
  EXPECT_THAT(stepFunction(senderModel(
                  R"({"name": "outbox", "type": "Outport", "inputs": ["send"],
                      "dworks": [{"name": "Service", "type": "Service"}]},
                     {"name": "u", "type": "Inport"},
                     {"name": "ref", "type": "ModelReference", "inputs": ["u"], "referencedModel": {"name": "child"},
                      "dworks": [{"name": "Service", "type": "Service"}]},
                     {"name": "y", "type": "Outport", "inputs": ["ref"]}],
      "services": [{"name": "SendData", "provider": {"block": "ref", "side": "Input", "index": 0}, "dwork": 0},
                   {"name": "SendData", "provider": {"block": "outbox", "side": "Input", "index": 0},
                    "requester": {"block": "send", "side": "Output", "index": 0}, "dwork": 0,
                    "providedDelegate": 0})",
                  R"(, "features": {"ServiceFunctions": 1}, "settings": {"embeddedTarget": true})")),
              testing::Contains("VQibCallServiceFunction(\"m:5\", \"SendData\", 0, 1, 0, &send_out0_data, "
                                "sizeof(real_T) * 1, &send_out0_status);"));
}

// Only a message service can carry the code of messages, so one handed on to a function service is refused, rather
// than sending nothing.
TEST(MessageServices, HandTheirMessagesOnOnlyToMessageServices) {
  EXPECT_THAT(loadErrorOf(senderModel(R"({"name": "outbox", "type": "Outport", "inputs": ["send"]}],
      "services": [{"name": "lend", "provider": {"block": "outbox"}},
                   {"name": "SendData", "provider": {"block": "outbox", "side": "Input", "index": 0},
                    "requester": {"block": "send", "side": "Output", "index": 0}, "providedDelegate": 0})",
                                      R"(, "features": {"ServiceFunctions": 1})")),
              testing::HasSubstr(
                  "$.services[1].providedDelegate: a message service hands its messages on only to a message service"));
}

TEST(MessageServices, OfQueuedAutosarRootPortsAreSetUpByAnInitializationCall) {
  const auto initializationOf = [](std::string_view mode) {
    TestBuild build(acrossModels("SendData", R"(, "autosar": true)",
                                 fmt::format(R"(, "autosarMapping": {{"ports": [
                                   {{"block": "outbox", "accessMode": "{}", "port": "Alarms", "element": "Level"}}]}})",
                                             mode)),
                    Phase::Finished);
    auto& service = const_cast<vqmsg::CompMsgService&>(onlyService());
    CG::Fcn* fcn = CG::FcnBuilder(build.model()->getZVBContext()->GetCGIRContext()->globalScope(), "probe").create();
    CG::CoreConstructionFacade facade(fcn);
    const CG::Region* region = vqmsg::getCoder(&service)->callCGInitFcn(&facade, *service.requester);
    return region ? CG::toString(region) : "";
  };
  EXPECT_THAT(initializationOf("QueuedSend"),
              testing::HasSubstr("MsgSendInitAlarms(); {TagMsgClassicAccessFcn ID: MsgInitFcn; }"));
  EXPECT_EQ(initializationOf("ExplicitSend"), "");
}

TEST(MessageServices, OfAdaptiveAutosarRootPortsCarryTheirEventOnce) {
  const std::string model = acrossModels("SendData", R"(, "adaptiveAutosar": true)", R"(, "autosarMapping": {"ports": [
      {"block": "outbox", "accessMode": "QueuedSend", "port": "Alarms", "element": "Level",
       "interfaceName": "AlarmService", "interfaceNamespace": "plant::alarms", "allocatesMemory": true}]})");
  EXPECT_THAT(stepFunction(model), testing::Contains(testing::HasSubstr("{TagAdaptiveAraComAccessFcn ID: MsgFcn; }")));

  TestBuild build(model, Phase::Finished);
  auto& service = const_cast<vqmsg::CompMsgService&>(onlyService());
  CG::Fcn* fcn = CG::FcnBuilder(build.model()->getZVBContext()->GetCGIRContext()->globalScope(), "probe").create();
  CG::CoreConstructionFacade facade(fcn);
  CG::Expr* call = facade.varExpr(facade.localV(facade.types().doubleType(), "call"));
  vqmsg::getCoder(&service)->addAutosarTagToServiceCallExpr(build.model(), call);

  const auto* tag = call->getTag<ZVBCG::TagAdaptiveAraComAccessFcn>();
  ASSERT_NE(tag, nullptr);
  const auto* event = dynamic_cast<const ZVBCG::AraComEventCodeSpec*>(tag->codeSpec.get());
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(tag->identifier, "MsgFcn");
  EXPECT_EQ(event->portName, "Alarms");
  EXPECT_EQ(event->interfaceName, "AlarmService");
  EXPECT_EQ(event->interfaceNamespace, "plant::alarms");
  EXPECT_EQ(event->elementName, "Level");
  EXPECT_EQ(event->direction, ZVBCG::MessageDirection::Outport);
  EXPECT_TRUE(event->allocatesMemory);
  EXPECT_EQ(call->getTag<ZVBCG::TagMsgClassicAccessFcn>(), nullptr);
  // A second event on one call is a fault of the generator.
  vqmsg::getCoder(&service)->addAutosarTagToServiceCallExpr(build.model(), call);
  EXPECT_THAT(build.expectAssertions(), testing::ElementsAre(testing::HasSubstr("Adaptive Event tag already exists")));
}

TEST(MessageServices, CannotBeCalledFromAReusableFunctionOfAMultiInstanceModel) {
  // The sender lies inside a reusable subsystem, whose instances would share the one queue.
  nlohmann::json model = nlohmann::json::parse(example("messages"));
  model["settings"]["multiInstance"] = true;
  model.erase("dictionary");
  model.erase("codeMapping");
  nlohmann::json& blocks = model["blocks"];
  const auto send = std::ranges::find(blocks, "send", [](const nlohmann::json& block) { return block["name"]; });
  *send = {
      {"name", "send"},
      {"type", "SubSystem"},
      {"code", "reusable"},
      {"inputs", {"alarm"}},
      {"outputs", {{{"message", true}}}},
      {"blocks",
       {{{"name", "a"}, {"type", "Inport"}},
        {{"name", "post"}, {"type", "Send"}, {"inputs", {"a"}}, {"outputs", {{{"message", true}, {"messageId", 1}}}}},
        {{"name", "b"}, {"type", "Outport"}, {"inputs", {"post"}}}}}};
  model["services"][0]["requester"] = {{"block", "send/post"}, {"side", "Output"}, {"index", 0}};

  const Refusal refusal = refusalOf(model.dump());
  EXPECT_EQ(refusal.id, "Vequor:Message:UnsupportedBuildReusableSubsytem");
  EXPECT_THAT(refusal.arguments, testing::ElementsAre("double", "[1]", "messages/send", "messages"));
}

// The root of a referenced model is no reusable subsystem of its own: under ServiceFunctions its instances keep the
// queue that the Send at its root fills.
TEST(MessageServices, AtTheRootOfAReferencedModelOfManyInstancesUseTheirQueue) {
  nlohmann::json model = nlohmann::json::parse(example("messages"));
  model["settings"]["modelReferenceTarget"] = "Code";
  model["features"] = {{"ServiceFunctions", 1}};
  model.erase("dictionary");
  model.erase("codeMapping");
  for (nlohmann::json& block : model["blocks"])
    if (block["name"] == "send")
      block["outputs"][0]["messageId"] = 1;
  TestBuild build(model.dump(), Phase::Finished, {.writeDump = true});
  EXPECT_THAT(build.output(".dump.txt"), testing::HasSubstr("send_out0_status = messages_queue_in0_SendData("));
}

// The ids of a queue that a data store holds reach the reusable function that reads the store as its argument, and
// the Send inside passes that argument on.
TEST(MessageServices, ReachTheQueueThroughTheArgumentThatHoldsIt) {
  TestBuild build(R"({"name": "m", "settings": {"embeddedTarget": true},
 "blocks": [
  {"name": "alarm", "type": "Inport"},
  {"name": "store", "type": "DataStoreMemory", "inputs": [], "outputs": [], "dworks": [{"name": "DSM", "type": "int32"}],
   "messages": {"queues": [{"messageId": 1, "type": "double", "dwork": 0}]}},
  {"name": "s", "type": "SubSystem", "code": "reusable", "inputs": ["alarm"], "outputs": [{"message": true}, {}],
   "blocks": [{"name": "in", "type": "Inport"},
              {"name": "send", "type": "Send", "inputs": ["in"], "outputs": [{"message": true}]},
              {"name": "read", "type": "DataStoreRead", "outputs": [{"type": "int32"}], "dataStore": {"memory": "store"}},
              {"name": "out", "type": "Outport", "inputs": ["send"]},
              {"name": "out2", "type": "Outport", "inputs": ["read"]}]},
  {"name": "queue", "type": "Queue", "inputs": ["s"], "outputs": [{"message": true}],
   "dworks": [{"name": "QueueId", "type": "int32"}],
   "messages": {"queues": [{"messageId": 1, "type": "double", "dwork": 0}]}},
  {"name": "receive", "type": "Receive", "inputs": ["queue"]},
  {"name": "last", "type": "Outport", "inputs": ["receive"]},
  {"name": "y2", "type": "Outport", "inputs": [{"block": "s", "port": 1}]}],
 "services": [
  {"name": "SendData", "provider": {"block": "queue", "side": "Input", "index": 0},
   "requester": {"block": "s/send", "side": "Output", "index": 0}, "storageBlocks": ["store"]}]})",
                  Phase::Finished, {.writeDump = true});
  EXPECT_THAT(build.output(".dump.txt"), testing::HasSubstr("m_queue_in0_SendData(&send_out0_data, &rtd_store);"));
}

// A queue outside the reusable subsystems that send to it and receive from it: the functions that serve its ports
// take the queue's element of its shared id, and the receiver's buffer, from their callers.
TEST(MessageServices, OfStorageOutsideAReusableFunctionTakeTheQueueFromTheCall) {
  TestBuild build(R"({"name": "m", "settings": {"embeddedTarget": true},
    "blocks": [
      {"name": "alarm", "type": "Inport"},
      {"name": "s", "type": "SubSystem", "code": "reusable", "inputs": ["alarm"], "outputs": [{"message": true}],
       "blocks": [{"name": "in", "type": "Inport"},
                  {"name": "send", "type": "Send", "inputs": ["in"], "outputs": [{"message": true}]},
                  {"name": "out", "type": "Outport", "inputs": ["send"]}]},
      {"name": "queue", "type": "Queue", "inputs": ["s"], "outputs": [{"message": true}],
       "dworks": [{"name": "QueueId", "type": "int32", "width": 2}, {"name": "RecvBuf", "type": "double"}],
       "messages": {"queues": [{"messageId": 1, "type": "double", "dwork": 0, "element": 1}]}},
      {"name": "r", "type": "SubSystem", "code": "reusable", "inputs": ["queue"],
       "blocks": [{"name": "in", "type": "Inport", "outputs": [{"message": true}]},
                  {"name": "recv", "type": "Receive", "inputs": ["in"]},
                  {"name": "out", "type": "Outport", "inputs": ["recv"]}]},
      {"name": "last", "type": "Outport", "inputs": ["r"]}],
    "services": [
      {"name": "SendData", "provider": {"block": "queue", "side": "Input", "index": 0},
       "requester": {"block": "s/send", "side": "Output", "index": 0}, "storageBlocks": ["queue"]},
      {"name": "RecvMsg", "provider": {"block": "queue", "side": "Output", "index": 0},
       "requester": {"block": "r/recv", "side": "Input", "index": 0}, "storageBlocks": ["queue"],
       "receiveBufferDWork": 1}]})",
                  Phase::Finished, {.writeDump = true});
  const std::string& dump = build.output(".dump.txt");
  // The functions: a pointer to the queue's data, and for a received message a pointer to the buffer, which has no
  // message type here.
  EXPECT_THAT(dump, testing::HasSubstr("m_queue_in0_SendData(real_T* data, real_T* queue) -> int_T status {"));
  EXPECT_THAT(dump, testing::HasSubstr("m_queue_out0_RecvMsg(real_T* queue, void* recvBuffer) -> void* msg {"));
  // The calls: the queue's element of the shared id, and the buffer cast to the function's input.
  EXPECT_THAT(dump, testing::HasSubstr("send_out0_status = m_queue_in0_SendData(&send_out0_data, &queue_QueueId[1]);"));
  EXPECT_THAT(dump, testing::HasSubstr("m_queue_out0_RecvMsg(&queue_QueueId[1], (void*)&queue_RecvBuf);"));
}

// Messages merged into a queue are served under the queue's name, provided that only senders feed the queue;
// anything else keeps the name of the merge's own port.
TEST(MessageServices, MergedIntoAQueueOfSendersAreServedUnderTheQueuesName) {
  const struct {
    std::string_view second;
    std::string_view call;
  } kCases[] = {
      {R"({"name": "second", "type": "Send", "inputs": ["b"], "outputs": [{"message": true}]})",
       "sendA_out0_status = m_queue_in0_SendData(&sendA_out0_data);"},
      {R"({"name": "second", "type": "Inport", "outputs": [{"message": true}]})",
       "sendA_out0_status = m_merge_in0_SendData(&sendA_out0_data);"},
  };
  for (const auto& [second, call] : kCases) {
    SCOPED_TRACE(second);
    TestBuild build(fmt::format(R"({{"name": "m", "settings": {{"embeddedTarget": true}},
      "blocks": [
        {{"name": "a", "type": "Inport"}}, {{"name": "b", "type": "Inport"}},
        {{"name": "sendA", "type": "Send", "inputs": ["a"], "outputs": [{{"message": true}}]}}, {},
        {{"name": "merge", "type": "MessageMerge", "inputs": ["sendA", "second"], "outputs": [{{"message": true}}]}},
        {{"name": "queue", "type": "Queue", "inputs": ["merge"], "outputs": [{{"message": true}}],
         "dworks": [{{"name": "QueueId", "type": "int32"}}],
         "messages": {{"queues": [{{"messageId": 1, "type": "double", "dwork": 0}}]}}}},
        {{"name": "receive", "type": "Receive", "inputs": ["queue"]}},
        {{"name": "last", "type": "Outport", "inputs": ["receive"]}}],
      "services": [
        {{"name": "SendData", "provider": {{"block": "merge", "side": "Input", "index": 0}},
         "requester": {{"block": "sendA", "side": "Output", "index": 0}}, "storageBlocks": ["queue"]}},
        {{"name": "RecvData", "provider": {{"block": "queue", "side": "Output", "index": 0}},
         "requester": {{"block": "receive", "side": "Input", "index": 0}}, "storageBlocks": ["queue"]}}]}})",
                                second),
                    Phase::Finished, {.writeDump = true});
    EXPECT_THAT(build.output(".dump.txt"), testing::HasSubstr(call));
  }
  // A merge that holds the messages itself, with no queue behind it, serves under its own name.
  TestBuild own(R"({"name": "m", "settings": {"embeddedTarget": true},
      "blocks": [
        {"name": "a", "type": "Inport"}, {"name": "b", "type": "Inport"},
        {"name": "sendA", "type": "Send", "inputs": ["a"], "outputs": [{"message": true}]},
        {"name": "second", "type": "Send", "inputs": ["b"], "outputs": [{"message": true}]},
        {"name": "merge", "type": "MessageMerge", "inputs": ["sendA", "second"], "outputs": [{"message": true}],
         "dworks": [{"name": "QueueId", "type": "int32"}],
         "messages": {"queues": [{"messageId": 1, "type": "double", "dwork": 0}]}},
        {"name": "receive", "type": "Receive", "inputs": ["merge"]},
        {"name": "last", "type": "Outport", "inputs": ["receive"]}],
      "services": [
        {"name": "SendData", "provider": {"block": "merge", "side": "Input", "index": 0},
         "requester": {"block": "sendA", "side": "Output", "index": 0}, "storageBlocks": ["merge"]}]})",
                Phase::Finished, {.writeDump = true});
  EXPECT_THAT(own.output(".dump.txt"),
              testing::HasSubstr("sendA_out0_status = m_merge_in0_SendData(&sendA_out0_data);"));
}

// A listener inside the model is told of a message through the service's function, with no host to hand it; without
// service functions there is nothing to call.
TEST(MessageServices, NotifyAListenerInTheModelThroughTheServicesFunction) {
  const auto model = [](std::string_view features) {
    return senderModel(R"({"name": "queue", "type": "Queue", "inputs": ["send"], "outputs": [{"message": true}],
       "dworks": [{"name": "QueueId", "type": "int32"}],
       "messages": {"queues": [{"messageId": 1, "type": "double", "dwork": 0}]}},
      {"name": "last", "type": "Outport", "inputs": ["queue"]}],
      "services": [{"name": "NotifyAvail", "provider": {"block": "queue", "side": "Input", "index": 0},
                    "requester": {"block": "send", "side": "Output", "index": 0}, "storageBlocks": ["queue"]})",
                       features);
  };
  EXPECT_THAT(stepFunction(model(R"(, "features": {"ServiceFunctions": 1}, "settings": {"embeddedTarget": true})")),
              testing::Contains("m_queue_in0_NotifyAvail(null);"));
  EXPECT_THAT(stepFunction(model(R"(, "features": {"ServiceFunctions": 0}, "settings": {"embeddedTarget": true})")),
              testing::Not(testing::Contains(testing::HasSubstr("NotifyAvail"))));
}

// A listener is told through the service's own function, which instances need not share: two reusable subsystems whose
// queues notify a Send outside each stay instances of one function, and each Send tells its listener.
TEST(MessageServices, NotifyingAListenerOutsideKeepsReusedSubsystemsInstances) {
  const std::string instance = R"("type": "SubSystem", "code": "reusable",
     "blocks": [{"name": "in", "type": "Inport", "outputs": [{"message": true}]},
                {"name": "queue", "type": "Queue", "inputs": ["in"], "outputs": [{"message": true}],
                 "dworks": [{"name": "QueueId", "type": "int32"}],
                 "messages": {"queues": [{"messageId": 1, "type": "double", "dwork": 0}]}},
                {"name": "receive", "type": "Receive", "inputs": ["queue"]},
                {"name": "out", "type": "Outport", "inputs": ["receive"]}]})";
  const auto service = [](int n) {
    return fmt::format(R"({{"name": "NotifyAvail", "provider": {{"block": "R{0}/queue", "side": "Input", "index": 0}},
       "requester": {{"block": "s{0}", "side": "Output", "index": 0}}, "storageBlocks": ["R{0}/queue"]}})",
                       n);
  };
  TestBuild build(fmt::format(R"({{"name": "m", "features": {{"ServiceFunctions": 1}},
    "settings": {{"embeddedTarget": true}},
    "blocks": [
      {{"name": "a", "type": "Inport"}}, {{"name": "b", "type": "Inport"}},
      {{"name": "s1", "type": "Send", "inputs": ["a"], "outputs": [{{"message": true}}]}},
      {{"name": "s2", "type": "Send", "inputs": ["b"], "outputs": [{{"message": true}}]}},
      {{"name": "R1", "inputs": ["s1"], {0}, {{"name": "R2", "inputs": ["s2"], {0},
      {{"name": "y1", "type": "Outport", "inputs": ["R1"]}}, {{"name": "y2", "type": "Outport", "inputs": ["R2"]}}],
    "services": [{1}, {2}]}})",
                              instance, service(1), service(2)),
                  Phase::Finished, {.writeDump = true});
  EXPECT_TRUE(IsFirstInstanceSys(build.subsystem("R1")));
  EXPECT_FALSE(IsFirstInstanceSys(build.subsystem("R2")));
  std::istringstream dump(build.output(".dump.txt"));
  int calls = 0;
  for (std::string line; std::getline(dump, line);)
    calls += line.ends_with("_NotifyAvail(null);");
  EXPECT_EQ(calls, 2);
}

// The merges of two reusable subsystems hand the messages that a Send outside asks them to take to the queue of the
// model's own system: that queue's function serves both Sends, so the subsystems stay instances of one function.
TEST(MessageServices, HandedToTheModelsOwnQueueKeepReusedSubsystemsInstances) {
  const std::string instance = R"("type": "SubSystem", "code": "reusable", "outputs": [{"message": true}],
     "blocks": [{"name": "in", "type": "Inport", "outputs": [{"message": true}]},
                {"name": "merge", "type": "MessageMerge", "inputs": ["in"], "outputs": [{"message": true}]},
                {"name": "out", "type": "Outport", "inputs": ["merge"]}]})";
  const auto service = [](int n) {
    return fmt::format(R"({{"name": "SendData", "provider": {{"block": "R{0}/merge", "side": "Input", "index": 0}},
       "requester": {{"block": "s{0}", "side": "Output", "index": 0}}, "providerDelegates": true,
       "providedDelegate": 0, "storageBlocks": ["queue"]}})",
                       n);
  };
  TestBuild build(fmt::format(R"({{"name": "m", "settings": {{"embeddedTarget": true}},
    "blocks": [
      {{"name": "a", "type": "Inport"}},
      {{"name": "s1", "type": "Send", "inputs": ["a"], "outputs": [{{"message": true}}]}},
      {{"name": "s2", "type": "Send", "inputs": ["a"], "outputs": [{{"message": true}}]}},
      {{"name": "R1", "inputs": ["s1"], {0}, {{"name": "R2", "inputs": ["s2"], {0},
      {{"name": "both", "type": "MessageMerge", "inputs": ["R1", "R2"], "outputs": [{{"message": true}}]}},
      {{"name": "queue", "type": "Queue", "inputs": ["both"], "outputs": [{{"message": true}}],
       "dworks": [{{"name": "QueueId", "type": "int32"}}],
       "messages": {{"queues": [{{"messageId": 1, "type": "double", "dwork": 0}}]}}}},
      {{"name": "receive", "type": "Receive", "inputs": ["queue"]}},
      {{"name": "last", "type": "Outport", "inputs": ["receive"]}}],
    "services": [{{"name": "SendData", "provider": {{"block": "queue", "side": "Input", "index": 0}},
                   "storageBlocks": ["queue"]}}, {1}, {2}]}})",
                              instance, service(1), service(2)),
                  Phase::Finished, {.writeDump = true});
  EXPECT_FALSE(IsFirstInstanceSys(build.subsystem("R2")));
  for (const std::string_view call : {"s1_out0_status = m_queue_in0_SendData(&s1_out0_data);",
                                      "s2_out0_status = m_queue_in0_SendData(&s2_out0_data);"})
    EXPECT_THAT(build.output(".dump.txt"), testing::HasSubstr(call));
}

/// The coder of the model's service at `position`.
vqmsg::CompMsgServiceCG* coderOf(std::size_t position) {
  return vqmsg::getCoder(&dynamic_cast<vqmsg::CompMsgService&>(*vq::VqServiceMgr::get().services().at(position)));
}

/// The services at `first` and `later` are served by one function, which takes the data, then the queue it works on.
void expectSharedFunctionTakingTheQueue(std::size_t first, std::size_t later) {
  CG::Fcn* function = coderOf(first)->getValidCGFcn();
  ASSERT_NE(function, nullptr);
  EXPECT_EQ(coderOf(later)->getValidCGFcn(), function);
  ASSERT_EQ(function->numInputs(), 2);
  EXPECT_EQ(function->inputVar(1)->name(), "queue");
}

// Two instances of one reusable subsystem pass messages to a receiver of their own and out to a queue: what leaves
// through the later instance's outport is received through the function of the first, which takes the queue from its
// caller.
TEST(MessageServices, OfALaterInstanceOfAReusedSubsystemShareTheFunctionOfTheFirst) {
  // The tap receives what the Send sends, or else only shows the data that comes in.
  const auto instance = [](bool tapsTheSend) {
    return fmt::format(R"("type": "SubSystem", "code": "reusable", "outputs": [{{"message": true}}, {{}}],
     "blocks": [{{"name": "in", "type": "Inport"}},
                {{"name": "send", "type": "Send", "inputs": ["in"], "outputs": [{{"message": true}}]}},
                {{"name": "tap", "type": "{}", "inputs": ["{}"]}},
                {{"name": "out", "type": "Outport", "inputs": ["send"]}},
                {{"name": "seen", "type": "Outport", "inputs": ["tap"]}}]}})",
                       tapsTheSend ? "Receive" : "Gain", tapsTheSend ? "send" : "in");
  };
  // The service of the subsystem's Send, asked for at `requester`, by default the subsystem's outport.
  const auto service = [](std::string_view subsystem, std::string_view requester = "") {
    return fmt::format(R"({{"name": "RecvData", "provider": {{"block": "{0}/send", "side": "Output", "index": 0}},
       "requester": {{"block": "{1}", "side": "Input", "index": 0}}, "storageBlocks": ["queue"]}})",
                       subsystem, requester.empty() ? fmt::format("{}/out", subsystem) : std::string(requester));
  };
  const auto model = [&](std::string_view services, bool tapsTheSend = true) {
    return fmt::format(R"({{"name": "m", "settings": {{"embeddedTarget": true}},
    "blocks": [
      {{"name": "a", "type": "Inport"}}, {{"name": "b", "type": "Inport"}},
      {{"name": "R1", "inputs": ["a"], {0}, {{"name": "R2", "inputs": ["b"], {0},
      {{"name": "merge", "type": "MessageMerge", "inputs": ["R1", "R2"], "outputs": [{{"message": true}}]}},
      {{"name": "queue", "type": "Queue", "inputs": ["merge"], "outputs": [{{"message": true}}],
       "dworks": [{{"name": "QueueId", "type": "int32"}}],
       "messages": {{"queues": [{{"messageId": 1, "type": "double", "dwork": 0}}]}}}},
      {{"name": "receive", "type": "Receive", "inputs": ["queue"]}},
      {{"name": "last", "type": "Outport", "inputs": ["receive"]}},
      {{"name": "seen1", "type": "Outport", "inputs": [{{"block": "R1", "port": 1}}]}},
      {{"name": "seen2", "type": "Outport", "inputs": [{{"block": "R2", "port": 1}}]}}],
    "services": [{1}]}})",
                       instance(tapsTheSend), services);
  };
  const std::string throughOutports = service("R1") + ", " + service("R2");
  {
    TestBuild build(model(throughOutports), Phase::Finished);
    expectSharedFunctionTakingTheQueue(/*first=*/0, /*later=*/1);
  }
  // Blocks outside that ask each Send directly are served by the same function.
  const std::string fromOutside = service("R1", "seen1") + ", " + service("R2", "seen2");
  {
    TestBuild build(model(throughOutports + ", " + fromOutside), Phase::Finished);
    EXPECT_FALSE(IsFirstInstanceSys(build.subsystem("R2")));
    expectSharedFunctionTakingTheQueue(/*first=*/0, /*later=*/3);
  }
  // Without the tap every receiver lies in the model's own system, outside any reusable function, so the function of
  // the first instance's outport would take no queue that a later instance could hand it: there are no instances, and
  // the receiver outside that asks the second Send has a function of its own, which takes the data alone.
  {
    TestBuild build(model(throughOutports + ", " + fromOutside, /*tapsTheSend=*/false), Phase::Finished);
    EXPECT_TRUE(IsFirstInstanceSys(build.subsystem("R2")));
    CG::Fcn* own = coderOf(3)->getValidCGFcn();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, coderOf(0)->getValidCGFcn());
    ASSERT_EQ(own->numInputs(), 1);
    EXPECT_EQ(own->inputVar(0)->name(), "data");
  }
  // Where only blocks outside ask for the Sends, the outports ask for nothing to share, and there are no instances.
  TestBuild unshared(model(fromOutside), Phase::Finished);
  EXPECT_TRUE(IsFirstInstanceSys(unshared.subsystem("R2")));
  EXPECT_NE(coderOf(1)->getValidCGFcn(), coderOf(0)->getValidCGFcn());
}

/// Two instances R1 and R2 of a reusable subsystem inside P, each fed by a Send of P's and handing what its merge takes
/// to a queue outside P; `services` lists the model's services. P is reusable unless `code` says otherwise.
std::string mergingInstancesModel(std::string_view services, std::string_view code = "reusable") {
  const auto instance = [](int n) {
    return fmt::format(R"({{"name": "R{0}", "type": "SubSystem", "code": "reusable", "inputs": ["send{0}"],
       "outputs": [{{"message": true}}], "blocks": [{{"name": "in", "type": "Inport", "outputs": [{{"message": true}}]}},
         {{"name": "merge", "type": "MessageMerge", "inputs": ["in"], "outputs": [{{"message": true}}]}},
         {{"name": "out", "type": "Outport", "inputs": ["merge"]}}]}},
       {{"name": "send{0}", "type": "Send", "inputs": ["x"], "outputs": [{{"message": true}}]}})",
                       n);
  };
  return fmt::format(R"({{"name": "m", "settings": {{"embeddedTarget": true}},
    "blocks": [
      {{"name": "a", "type": "Inport"}},
      {{"name": "P", "type": "SubSystem", "code": "{}", "inputs": ["a"],
        "outputs": [{{"message": true}}, {{"message": true}}], "blocks": [{{"name": "x", "type": "Inport"}}, {}, {},
        {{"name": "o1", "type": "Outport", "inputs": ["R1"]}}, {{"name": "o2", "type": "Outport", "inputs": ["R2"]}}]}},
      {{"name": "both", "type": "MessageMerge", "inputs": [{{"block": "P", "port": 0}}, {{"block": "P", "port": 1}}],
        "outputs": [{{"message": true}}]}},
      {{"name": "queue", "type": "Queue", "inputs": ["both"], "outputs": [{{"message": true}}],
       "dworks": [{{"name": "QueueId", "type": "int32"}}],
       "messages": {{"queues": [{{"messageId": 1, "type": "double", "dwork": 0}}]}}}},
      {{"name": "receive", "type": "Receive", "inputs": ["queue"]}},
      {{"name": "last", "type": "Outport", "inputs": ["receive"]}}],
    "services": [{}]}})",
                     code, instance(1), instance(2), services);
}

/// The service of the merge of P's n-th instance, asked for at `requester` and storing in `storage`.
std::string mergeService(int n, std::string_view requester, std::string_view storage = R"(["queue"])") {
  return fmt::format(R"({{"name": "SendData", "provider": {{"block": "P/R{}/merge", "side": "Input", "index": 0}},
     "requester": {{"block": "{}", "side": "Output", "index": 0}}, "storageBlocks": {}}})",
                     n, requester, storage);
}

// The same for what enters a later instance through its inport from a reusable function around it: the merge that
// takes it serves it through the function of the first instance's merge, which takes the queue outside.
TEST(MessageServices, EnteringALaterInstanceOfAReusedSubsystemShareTheFunctionOfTheFirst) {
  const std::string throughInports = mergeService(1, "P/R1/in") + ", " + mergeService(2, "P/R2/in");
  {
    TestBuild build(mergingInstancesModel(throughInports), Phase::Finished);
    expectSharedFunctionTakingTheQueue(/*first=*/0, /*later=*/1);
  }

  // A Send outside that asks the later instance's merge directly is served by that function too, with the later
  // instance's queue.
  TestBuild direct(
      mergingInstancesModel(throughInports + ", " + mergeService(1, "P/send1") + ", " + mergeService(2, "P/send2")),
      Phase::Finished, {.writeDump = true});
  EXPECT_FALSE(IsFirstInstanceSys(direct.subsystem("P/R2")));
  expectSharedFunctionTakingTheQueue(/*first=*/0, /*later=*/3);
  EXPECT_THAT(direct.output(".dump.txt"),
              testing::HasSubstr("send2_out0_status = m_merge_in0_SendData(&send2_out0_data, &queue_QueueId);"));
}

// Subsystems that differ in what is asked of their blocks, or whose first one's port asks for no service that a later
// one could share, are no instances of one function: each serves its own messages.
TEST(MessageServices, OfSubsystemsThatCannotShareAFunctionMakeThemNoInstances) {
  // The n-th subsystem's outport, fed by its merge, serves its Send outside.
  const auto outportService = [](int n) {
    return fmt::format(R"({{"name": "SendData", "provider": {{"block": "P/R{0}/out", "side": "Input", "index": 0}},
       "requester": {{"block": "P/send{0}", "side": "Output", "index": 0}}, "storageBlocks": ["queue"]}})",
                       n);
  };
  const std::string throughInportsAndDirectly = mergeService(1, "P/R1/in") + ", " + mergeService(2, "P/R2/in") + ", " +
                                                mergeService(1, "P/send1") + ", " + mergeService(2, "P/send2");
  const struct {
    std::string_view why;
    std::string services;
    // The position of the second subsystem's service that a Send asks for, or would.
    std::size_t asked;
    // The code form of P, around the subsystems and their Sends.
    std::string_view code = "reusable";
  } cases[] = {
      {"each merge is asked for by a Send outside", mergeService(1, "P/send1") + ", " + mergeService(2, "P/send2"), 1},
      {"only the second subsystem's inport asks for its merge",
       mergeService(1, "P/send1") + ", " + mergeService(2, "P/R2/in"), 1},
      {"the first subsystem's merge takes no queues",
       mergeService(1, "P/R1/in", "[]") + ", " + mergeService(2, "P/R2/in") + ", " + mergeService(2, "P/send2"), 2},
      {"the asked block takes its messages from inside, through no port", outportService(1) + ", " + outportService(2),
       1},
      {"the Sends and the queue lie in the model's own system, so no merge's function takes the queue",
       throughInportsAndDirectly, 3, "virtual"},
  };
  for (const auto& [why, services, asked, code] : cases) {
    SCOPED_TRACE(why);
    TestBuild build(mergingInstancesModel(services, code), Phase::Finished, {.writeDump = true});
    EXPECT_TRUE(IsFirstInstanceSys(build.subsystem("P/R1")));
    EXPECT_TRUE(IsFirstInstanceSys(build.subsystem("P/R2")));
    // The second merge has a function of its own, which takes the data, and the queue where one lies outside a
    // reusable function around the Sends.
    CG::Fcn* own = coderOf(asked)->getValidCGFcn();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, coderOf(0)->getValidCGFcn());
    const bool takesQueue = code == "reusable";
    ASSERT_EQ(own->numInputs(), takesQueue ? 2 : 1);
    EXPECT_EQ(own->inputVar(0)->name(), "data");
    if (takesQueue)
      EXPECT_EQ(own->inputVar(1)->name(), "queue");
    else
      EXPECT_THAT(build.output(".dump.txt"),
                  testing::HasSubstr(fmt::format("send2_out0_status = {}(&send2_out0_data);", own->name())));
  }
}

} // namespace
// A queue that the engine made for one receiver has its functions named after that receiver.
TEST(MessageServices, OfAQueueMadeForAReceiverAreNamedAfterTheReceiver) {
  TestBuild build(R"({"name": "m", "settings": {"embeddedTarget": true},
    "blocks": [
      {"name": "a", "type": "Inport"},
      {"name": "sendA", "type": "Send", "inputs": ["a"], "outputs": [{"message": true}]},
      {"name": "queue", "type": "Queue", "synthesizedReason": 42, "inputs": ["sendA"], "outputs": [{"message": true}],
       "dworks": [{"name": "QueueId", "type": "int32"}],
       "messages": {"queues": [{"messageId": 1, "type": "double", "dwork": 0,
                                "receiver": {"block": "receive", "port": 0}}]}},
      {"name": "receive", "type": "Receive", "inputs": ["queue"]},
      {"name": "last", "type": "Outport", "inputs": ["receive"]}],
    "services": [
      {"name": "SendData", "provider": {"block": "queue", "side": "Input", "index": 0},
       "requester": {"block": "sendA", "side": "Output", "index": 0}, "storageBlocks": ["queue"]},
      {"name": "RecvData", "provider": {"block": "queue", "side": "Output", "index": 0},
       "requester": {"block": "receive", "side": "Input", "index": 0}, "storageBlocks": ["queue"]}]})",
                  Phase::Finished, {.writeDump = true});
  const std::string& dump = build.output(".dump.txt");
  EXPECT_THAT(dump, testing::HasSubstr("sendA_out0_status = m_receive_out0_SendData(&sendA_out0_data);"));
  EXPECT_THAT(dump, testing::HasSubstr("receive_in0_status = m_receive_out0_RecvData(&receive_in0_data);"));
}

TEST(MessageServices, OfAutosarRootPortsAreTagged) {
  EXPECT_THAT(stepFunction(acrossModels("SendData", R"(, "autosar": true)")),
              testing::Contains(testing::HasSubstr("{TagMsgClassicAccessFcn ID: MsgFcn; }")));
}

// A string message that stays inside the model keeps its string type where the IR context keeps string payloads;
// otherwise it is the lowered characters of the type context.
TEST(MessageServices, OfAStringInsideTheModelPassItAsAStringWhereTheContextKeepsStrings) {
  const struct {
    bool keeps;
    std::string_view function;
  } kCases[] = {{false, "m_queue_in0_SendData(char_T[9]* data) -> int_T status {"},
                {true, "m_queue_in0_SendData(string<8>* data) -> int_T status {"}};
  for (const auto& [keeps, function] : kCases) {
    SCOPED_TRACE(keeps);
    TestBuild build(fmt::format(R"({{"name": "m", "settings": {{"embeddedTarget": true}},
      "irContext": {{"stringPayloads": {}}}, "types": [{{"name": "Str", "kind": "String", "maxLength": 8}}],
      "blocks": [
        {{"name": "a", "type": "Inport", "outputs": [{{"type": "Str"}}]}},
        {{"name": "sendA", "type": "Send", "inputs": ["a"], "outputs": [{{"message": true, "type": "Str"}}]}},
        {{"name": "queue", "type": "Queue", "inputs": ["sendA"], "outputs": [{{"message": true, "type": "Str"}}],
         "dworks": [{{"name": "QueueId", "type": "int32"}}],
         "messages": {{"queues": [{{"messageId": 1, "type": "Str", "dwork": 0}}]}}}},
        {{"name": "receive", "type": "Receive", "inputs": ["queue"], "outputs": [{{"type": "Str"}}]}},
        {{"name": "last", "type": "Outport", "inputs": ["receive"]}}],
      "services": [
        {{"name": "SendData", "provider": {{"block": "queue", "side": "Input", "index": 0}},
         "requester": {{"block": "sendA", "side": "Output", "index": 0}}, "storageBlocks": ["queue"]}}]}})",
                                keeps),
                    Phase::Finished, {.writeDump = true});
    EXPECT_THAT(build.output(".dump.txt"), testing::HasSubstr(function));
  }
}

} // namespace test
