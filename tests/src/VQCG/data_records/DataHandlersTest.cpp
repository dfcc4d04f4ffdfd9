/*
 * Checks which data of a built model gets a data interface and what that interface says: its name,
 * dimensions, storage class, timing, owner, files and the expression that reaches the data. Some
 * tests stop the build at VarGroupsMade and make a handler by hand over the engine's records;
 * others let the build run on with its default phase and look up finished records in the code
 * model. Both ways start from model text in JSON, whose blocks are then found by path. Where data
 * sits inside a structure, the tests first step down to the region that holds the structure.
 */
#include "vqcg_impl/data_records/DataHandlers.h"

#include "cgmodel/CGModel.h"
#include "cgmodel/DataInterfaceRecord.h"
#include "descriptor/CoderTypes.h"
#include "descriptor/Interfaces.h"
#include "descriptor/Regions.h"
#include "engine/diagram/VQCompBD.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/var_groups/VarContainer.h"
#include "ir_context/variables/VarInfo.h"
#include "support/TestBuild.h"
#include "symbolic/SymbolicDims.h"
#include "vqcg_impl/data_records/DataInterfaceRecords.h"

#include <fmt/format.h>

namespace test {
namespace {

// Makes the handler of one work vector. Two indices are in play: dwork counts within the block,
// while recordIndex is the place in the compiled map of the whole model, and the handler takes the
// latter. The map is made over the build's own records, so the build has to stay alive as long as
// the handler is used.
VQCG::DWorkDataHandler dworkHandlerOf(const TestBuild& build, std::string_view path, int dwork) {
  const VQBlock* block = build.block(path);
  return VQCG::DWorkDataHandler(build.model()->getZVBContext(), std::make_unique<VQCG::BlockImpl>(block),
                                std::make_shared<VQCG::DWorkMapImpl>(&build.compiled()->dworkMap),
                                block->getCompDWork(dwork).recordIndex, /*noInterface=*/false);
}

/// The record of the block at `path` in `table`; null when it has none.
const VQCG::DataInterfaceRecord* recordOf(const TestBuild& build, VQCG::RecordTable table, std::string_view path) {
  const VQCG::CGModel& model = *build.model()->getCGModel();
  // The first null from getRecord counts as the end of the table, so the search relies on there
  // being no gap before the wanted record. Where a block has several records in one table, the one
  // of the lowest index is returned.
  for (int index = 0; const VQCG::DataInterfaceRecord* record = model.getRecord(table, index); ++index)
    if (record->getBlock() == build.block(path))
      return record;
  return nullptr;
}

// The region under the structure members through which a record's data interface reaches its data.
std::shared_ptr<const ZVB_CORE::TypedRegion> baseRegionOf(const VQCG::DataInterfaceRecord& record) {
  // The cast gives null for an implementation of another kind or for none. The loop below then
  // does not run and the caller gets null, but a record without a data interface must be ruled out
  // before the call.
  auto region = std::dynamic_pointer_cast<const ZVB_CORE::TypedRegion>(record.getDataInterface()->getImplementation());
  // Peels one member at a time, so data in a structure within a structure takes two rounds. The
  // base is fetched before region is overwritten, which keeps the member alive while it is read.
  while (const auto* member = dynamic_cast<const ZVB_CORE::StructExpr*>(region.get()))
    region = member->getBaseRegion();
  return region;
}

// Asks handlers directly, without waiting for records. A handler gives the name of a work vector
// even where it wants no data interface, as for r and i, so the name must not be taken as a sign
// that the vector is described. Likewise isState holds for each row here, also for data stores and
// for vectors that do not set the state flag.
TEST(DWorkDataHandler, LeavesOutOtherWorkVectorsThanStatesAndTheStoresThatTheModelDoesNotOwn) {
  constexpr std::string_view kModel = R"({"name": "m", "blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "d", "type": "UnitDelay", "inputs": ["u"], "dworks": [
      {"name": "state", "state": true}, {"name": "   ", "state": true}, {"name": "r", "origin": "RWork"},
      {"name": "i", "origin": "IWork"}, {"name": "p", "origin": "PWork"}]},
    {"name": "own", "type": "DataStoreMemory", "dworks": [{"name": "own"}]},
    {"name": "shared", "type": "DataStoreMemory", "dworks": [{"name": "shared", "globalDataStore": true}]},
    {"name": "signal", "type": "DataStoreMemory", "dworks": [{"name": "signal",
      "signalObject": {"class": "Vequor.Signal"}}]},
    {"name": "pim", "type": "DataStoreMemory", "dworks": [{"name": "pim", "storageClass": "Custom",
      "signalObject": {"class": "AUTOSAR.Signal", "customStorageClass": "PerInstanceMemory"}}]},
    {"name": "y", "type": "Outport", "inputs": ["d"]}]})";
  // Vector 1 of d has a name of three blanks: it keeps its interface, but the name comes out
  // empty. Among the vectors of other origins, the pointer vector p is described by default while
  // r and i are not. A signal object alone does not exclude a store, as the row of signal shows;
  // being global does, and so does per-instance memory.
  const struct {
    std::string_view block;
    int dwork;
    bool hasInterface;
    std::string_view name;
  } kCases[] = {{"d", 0, true, "state"},
                {"d", 1, true, ""},
                {"d", 2, false, "r"},
                {"d", 3, false, "i"},
                {"d", 4, true, "p"},
                {"own", 0, true, "own"},
                {"shared", 0, false, "shared"},
                // The descriptor knows a store of AUTOSAR per-instance memory from the component's description.
                {"signal", 0, true, "signal"},
                {"pim", 0, false, "pim"}};

  const TestBuild build(kModel, Phase::VarGroupsMade);
  for (const auto& expected : kCases) {
    SCOPED_TRACE(std::string(expected.block) + " " + std::to_string(expected.dwork));
    const VQCG::DWorkDataHandler handler = dworkHandlerOf(build, expected.block, expected.dwork);
    EXPECT_EQ(handler.shouldCreateDataInterface(), expected.hasInterface);
    EXPECT_EQ(handler.getDataInterfaceName(), expected.name);
    EXPECT_TRUE(handler.isState());

    // The map of work vectors knows each by its record.
    const VQBlock* block = build.block(expected.block);
    const VQCG::DWorkMapImpl map(&build.compiled()->dworkMap);
    // This is a round trip: the record index taken from a block and a local index must lead back
    // to the same pair, so vector 3 of d has to come back as d and 3, whatever its place in the
    // map.
    const int entry = block->getCompDWork(expected.dwork).recordIndex;
    EXPECT_EQ(map.getBlock(entry), block);
    EXPECT_EQ(map.getIDW(entry), expected.dwork);
  }

  // Pointer work vectors can be left out of the descriptor.
  const TestBuild noPointers(patched(kModel, R"("features": {"PWorkInCodeDescriptor": 0})"), Phase::VarGroupsMade);
  // The table above expects an interface for this same vector p, so the feature set to 0 is what
  // takes it away.
  EXPECT_FALSE(dworkHandlerOf(noPointers, "d", 4).shouldCreateDataInterface());
  // The state in slot 0 is checked in the same build to show that the switch does not silence the
  // block's other work vectors.
  EXPECT_TRUE(dworkHandlerOf(noPointers, "d", 0).shouldCreateDataInterface());
}

// The vector matrix has dimensions of its own and keeps both of them. The vector flat has an empty
// list, so its width of 4 becomes a single dimension and the result is {4}, not an empty list.
TEST(DWorkDataHandler, GivesTheDimensionsOfAWorkVectorOrElseItsWidth) {
  const TestBuild build(R"("dimensionSymbols": {"A": 2, "B": 3}, "blocks": [{"name": "u", "type": "Inport"},
    {"name": "d", "type": "UnitDelay", "inputs": ["u"], "dworks": [
      {"name": "matrix", "state": true, "dims": [2, 3], "symbolicDims": ["A", "B"]},
      {"name": "flat", "state": true, "dims": [], "width": 4}]},
    {"name": "y", "type": "Outport", "inputs": ["d"]}])",
                        Phase::VarGroupsMade);
  const VQCG::DWorkDataHandler matrix = dworkHandlerOf(build, "d", 0);
  EXPECT_EQ(matrix.getDims(), (std::vector<std::int64_t>{2, 3}));
  // The handler gives just an id, and the model's table turns it into symbols. They are compared
  // as a set, so this check does not cover their order.
  EXPECT_EQ(build.model()->getSymbolicDimsTable()->getSymbolicDimsSymbols(matrix.getSymbolicDimsID()),
            (std::set<std::string>{"A", "B"}));
  const VQCG::DWorkDataHandler flat = dworkHandlerOf(build, "d", 1);
  EXPECT_EQ(flat.getDims(), (std::vector<std::int64_t>{4}));
  // An id of -1 means that there are no symbolic dimensions; it is not an entry to look up in the
  // table.
  EXPECT_EQ(flat.getSymbolicDimsID(), -1);
}

TEST(DWorkDataHandler, DescribesAStateOfClassCodeWhetherOrNotTheClassIsEmittedDirectly) {
  // Only direct emission tells which work vectors hold instances of referenced models (the Model block's work vector
  // of the referenced class's instance data); without it none does.
  for (const std::string_view feature : {"0", "1"}) {
    SCOPED_TRACE(feature);
    // Doubled braces are the escape of the format library for single ones, so with feature 1 the
    // text reads "features": {"DirectEmitCPPClass": 1}. The result is parsed so that blocks can be
    // appended to it as JSON.
    nlohmann::json model =
        nlohmann::json::parse(example("cppclass", fmt::format(R"("features": {{"DirectEmitCPPClass": {}}})", feature)));
    // The added Model block refers to a class and has two work vectors, so that the one named
    // InstanceData can be told from an ordinary one beside it. Its input setpoint is a block of
    // the example model, and the Terminator added next reads its output.
    model["blocks"].push_back(nlohmann::json::parse(R"({"name": "ref", "type": "ModelReference", "inputs": ["setpoint"],
      "referencedModel": {"name": "child", "isCppClass": true, "constructorName": "Child"},
      "dworks": [{"name": "InstanceData"}, {"name": "Other"}]})"));
    model["blocks"].push_back(nlohmann::json::parse(R"({"name": "t", "type": "Terminator", "inputs": ["ref"]})"));
    const TestBuild build(model.dump());
    // The table of work vector records has the same order as the compiled map, so the record index
    // of the state fetches its record directly and no search by block is needed.
    const int entry = build.block("integral")->getCompDWork(0).recordIndex;
    const VQCG::DataInterfaceRecord* record = build.model()->getCGModel()->getRecord(VQCG::RecordTable::DWork, entry);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->getDataInterface(), nullptr);
    EXPECT_EQ(record->getDataInterface()->getGraphicalName(), "DSTATE");
    EXPECT_NE(record->getDataInterface()->getImplementation(), nullptr);

    // Vector 0 is InstanceData and answers true with the feature at 1 alone. Vector 1 belongs to
    // the same Model block but must answer false in both runs, so the block's type by itself does
    // not decide.
    EXPECT_EQ(dworkHandlerOf(build, "ref", 0).isModelRefClassCodegenInstanceDWork(), feature == "1");
    EXPECT_FALSE(dworkHandlerOf(build, "ref", 1).isModelRefClassCodegenInstanceDWork());
  }
}

TEST(ZeroCrossingDataHandler, DescribesAnEventOnlyOfABlockThatKeepsEvents) {
  // The two Abs blocks differ in needsEvent: s switches it off, while t leaves it out and so shows
  // the default, which is to keep an event.
  const TestBuild build(R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "s", "type": "Abs", "inputs": ["u"], "zeroCrossings": [{"name": "hit", "needsEvent": false}]},
    {"name": "t", "type": "Abs", "inputs": ["s"], "zeroCrossings": [{"name": "hit"}]},
    {"name": "y", "type": "Outport", "inputs": ["t"]}])",
                        Phase::VarGroupsMade);
  const ZVBCG::ZVBContext* context = build.model()->getZVBContext();
  const ZVBCG::ZVBCGVarContainer* events = context->getVarContainer(ZVBCG::ZVB_CG_ZCE_VAR);
  ASSERT_NE(events, nullptr);
  // The position of the data in the container is looked up by block, and isEvent tells the handler
  // whether it stands for the event itself. The same block can therefore be asked both ways.
  const auto handlerOf = [&](std::string_view path, bool isEvent) {
    const VQBlock* block = build.block(path);
    return VQCG::ZeroCrossingDataHandler(context, std::make_unique<VQCG::BlockImpl>(block), events,
                                         events->getIndex(block), isEvent);
  };
  // Refusal takes both conditions together: a block that keeps no event and a handler that asks
  // for the event. With isEvent false the same block s is accepted two lines below.
  EXPECT_FALSE(handlerOf("s", /*isEvent=*/true).shouldCreateDataInterface());
  EXPECT_TRUE(handlerOf("t", /*isEvent=*/true).shouldCreateDataInterface());
  EXPECT_TRUE(handlerOf("s", /*isEvent=*/false).shouldCreateDataInterface());
  // The name joins the block, the crossing and a fixed ending: t, hit and ZCE give t_hit_ZCE.
  EXPECT_EQ(handlerOf("t", /*isEvent=*/true).getDataInterfaceName(), "t_hit_ZCE");
  // This model maps no default for internal data, so the storage stays Auto; the next test shows
  // how a mapped default changes it.
  EXPECT_EQ(handlerOf("t", /*isEvent=*/true).getStorageClass(), ssZVBStorageType::Auto);
}

// Zero crossings take the storage of the model's default group of internal data: a legacy class keeps its own, but not
// in a rapid-accelerator build, whose data nothing outside the model sees.
TEST(ZeroCrossingDataHandler, TakesTheStorageOfTheDefaultGroupOfInternalData) {
  // The default of the category Internal names the class Grouped, which is marked as legacy, and
  // the zero crossing itself names no class. Custom storage can therefore reach it through the
  // default alone.
  constexpr std::string_view kModel = R"({"name": "m", "settings": {"embeddedTarget": true},
    "dictionary": {"storageClasses": [{"name": "Grouped", "isLegacy": true, "className": "Struct", "isGrouped": true}]},
    "codeMapping": {"defaults": {"Internal": {"storageClass": "Grouped"}}},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "t", "type": "Abs", "inputs": ["u"], "zeroCrossings": [{"name": "hit"}]},
      {"name": "y", "type": "Outport", "inputs": ["t"]}]})";
  const struct {
    std::string model;
    ssZVBStorageType storage;
  } kCases[] = {
      {std::string(kModel), ssZVBStorageType::Custom},
      {patched(kModel, R"("settings": {"embeddedTarget": true, "rapidAccelerator": true})"), ssZVBStorageType::Auto}};
  // The patched settings repeat embeddedTarget, so the two models differ in rapidAccelerator only
  // and the change from Custom to Auto can be put down to it.
  for (const auto& [model, storage] : kCases) {
    const TestBuild build(model, Phase::VarGroupsMade);
    const ZVBCG::ZVBContext* context = build.model()->getZVBContext();
    const ZVBCG::ZVBCGVarContainer* events = context->getVarContainer(ZVBCG::ZVB_CG_ZCE_VAR);
    ASSERT_NE(events, nullptr);
    const VQBlock* block = build.block("t");
    const VQCG::ZeroCrossingDataHandler handler(context, std::make_unique<VQCG::BlockImpl>(block), events,
                                                events->getIndex(block), /*isEvent=*/true);
    EXPECT_EQ(handler.getStorageClass(), storage);
  }
}

// A zero crossing in an exported default group of internal data is a variable that the model's files define.
TEST(ZeroCrossingDataHandler, InAnExportedGlobalDefaultIsAVariableOfTheModel) {
  // No phase is given here, unlike in the handler tests above, because the record and its
  // implementation are wanted and not just the handler's answers.
  const TestBuild build(R"("settings": {"embeddedTarget": true},
    "codeMapping": {"defaults": {"Internal": {"storageClass": "ExportedGlobal"}}},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "t", "type": "Abs", "inputs": ["u"], "zeroCrossings": [{"name": "hit"}]},
      {"name": "y", "type": "Outport", "inputs": ["t"]}])");
  const VQCG::DataInterfaceRecord* record = recordOf(build, VQCG::RecordTable::ZeroCrossingEvent, "t");
  ASSERT_NE(record, nullptr);
  ASSERT_NE(record->getDataInterface(), nullptr);
  // The cast is made on the implementation itself, without stepping down through structure
  // members: an exported zero crossing has to be a variable in its own right. A member of a
  // structure would give null and fail the check below.
  const auto* variable = dynamic_cast<const ZVB_CORE::Variable*>(record->getDataInterface()->getImplementation().get());
  ASSERT_NE(variable, nullptr);
  // The model text names no model, so m is the name that the build gives it, and the file m.c
  // follows from that name.
  EXPECT_EQ(variable->getOwner(), "m");
  EXPECT_EQ(variable->getDefinitionFile(), "m.c");
}

TEST(DataInterfaceRecord, NamesTheOwnerAndFilesOfAnExportedGlobalButNotOfAnImportedOne) {
  const TestBuild build(R"("blocks": [{"name": "u", "type": "Inport"},
    {"name": "g", "type": "Gain", "inputs": ["u"], "outputs": [{"storageClass": "ExportedGlobal", "label": "sigE"}]},
    {"name": "h", "type": "Gain", "inputs": ["g"], "outputs": [{"storageClass": "ImportedExtern", "label": "sigI"}]},
    {"name": "y", "type": "Outport", "inputs": ["h"]}])");
  const auto variableOf = [&](std::string_view path) -> const ZVB_CORE::Variable* {
    const VQCG::CGModel& model = *build.model()->getCGModel();
    // The search is bounded by the number of external outputs in the compiled model rather than by
    // the first null, so an entry without a record or a data interface is passed over and does not
    // end it.
    const int count = vq::count(build.compiled()->blockIO.section(BufferSection::External));
    for (int index = 0; index < count; ++index) {
      const VQCG::DataInterfaceRecord* record = model.getRecord(VQCG::RecordTable::ExternalBlockOutput, index);
      if (record && record->getBlock() == build.block(path) && record->getDataInterface())
        return dynamic_cast<const ZVB_CORE::Variable*>(record->getDataInterface()->getImplementation().get());
    }
    return nullptr;
  };
  const ZVB_CORE::Variable* exported = variableOf("g");
  ASSERT_NE(exported, nullptr);
  // The identifier is the label of the signal, sigE, and not the name of the block, g.
  EXPECT_EQ(exported->getIdentifier(), "sigE");
  EXPECT_EQ(exported->getOwner(), "m");
  EXPECT_EQ(exported->getDeclarationFile(), "m.h");
  EXPECT_EQ(exported->getDefinitionFile(), "m.c");

  const ZVB_CORE::Variable* imported = variableOf("h");
  ASSERT_NE(imported, nullptr);
  // An imported variable is defined outside the model, so the owner and the definition file must
  // both be empty rather than name m or m.c.
  EXPECT_EQ(imported->getOwner(), "");
  EXPECT_EQ(imported->getDefinitionFile(), "");
}

TEST(DataInterfaceRecord, TellsCustomStorageApartAndAsksItsHandlerWhetherItLivesOutsideTheVarGroups) {
  const TestBuild build(R"("blocks": [{"name": "u", "type": "Inport"},
    {"name": "plain", "type": "Gain", "inputs": ["u"], "outputs": [{"testPoint": true}]},
    {"name": "g", "type": "Gain", "inputs": ["plain"], "outputs": [{"storageClass": "ExportedGlobal", "label": "sigE"}]},
    {"name": "c", "type": "Gain", "inputs": ["g"], "outputs": [{"storageClass": "Custom", "label": "sigC"}]},
    {"name": "d", "type": "UnitDelay", "inputs": ["c"], "dworks": [{"name": "DSTATE", "state": true}]},
    {"name": "e", "type": "UnitDelay", "inputs": ["d"],
     "dworks": [{"name": "DSTATE", "state": true, "storageClass": "ExportedGlobal", "identifier": "stateE"}]},
    {"name": "y", "type": "Outport", "inputs": ["e"]}])");
  // The two answers are independent. Custom storage makes c both custom and outside the groups,
  // whereas the exported output of g and the exported state of e are outside without being custom.
  // The blocks plain and d name no storage class and stay inside the groups, so the pairs show
  // that the table a record is in does not decide.
  const struct {
    VQCG::RecordTable table;
    std::string_view block;
    bool isCustom, isOutsideVarGroups;
  } kCases[] = {{VQCG::RecordTable::GlobalBlockOutput, "plain", false, false},
                {VQCG::RecordTable::ExternalBlockOutput, "g", false, true},
                {VQCG::RecordTable::ExternalBlockOutput, "c", true, true},
                {VQCG::RecordTable::DWork, "d", false, false},
                {VQCG::RecordTable::DWork, "e", false, true}};
  for (const auto& [table, block, isCustom, isOutsideVarGroups] : kCases) {
    const VQCG::DataInterfaceRecord* record = recordOf(build, table, block);
    ASSERT_NE(record, nullptr) << block;
    EXPECT_EQ(record->isCustom(), isCustom) << block;
    EXPECT_EQ(record->initializeOutsideOfVarGroups(), isOutsideVarGroups) << block;
  }

  // A record of an entry made earlier answers with that entry, and with nothing else.
  const VQCG::DataInterfaceRecord* exported = recordOf(build, VQCG::RecordTable::ExternalBlockOutput, "g");
  ASSERT_NE(exported->getDataInterface(), nullptr);
  // Going through shared_from_this makes the cached record join the existing ownership of the
  // interface. A new shared pointer made from the raw one would be a second owner and would delete
  // the interface twice.
  const VQCG::CachedDataInterfaceRecordVQImpl cached(
      std::static_pointer_cast<ZVB_CORE::DataInterface>(exported->getDataInterface()->shared_from_this()));
  EXPECT_EQ(cached.getDataInterface(), exported->getDataInterface());
  // The record of g itself lives outside the variable groups, as the table above expects, yet the
  // cached record over its entry says no. Code that needs this answer must ask the original
  // record.
  EXPECT_FALSE(cached.isCustom() || cached.initializeOutsideOfVarGroups());
  EXPECT_EQ(cached.getZVBFileIndex(), -1);
  EXPECT_EQ(cached.getBlock(), nullptr);
  EXPECT_EQ(cached.getFlatVar(), nullptr);
  // A null entry is allowed and comes back as null, so users of a cached record still have to
  // check its interface.
  EXPECT_EQ(VQCG::CachedDataInterfaceRecordVQImpl(nullptr).getDataInterface(), nullptr);
}

TEST(DataInterfaceRecord, ReachesTheDataOfAClassWithAccessMethodsThroughTheGetterOfItsCategory) {
  // With the signal and state structures combined, the block outputs are members of the work-vector group.
  for (const bool combined : {false, true}) {
    SCOPED_TRACE(combined);
    // The format library writes a bool as true or false, which is also how JSON spells it, so the
    // flag can go into the settings as it is.
    const std::string settings = fmt::format(
        R"("settings": {{"cppClass": true, "embeddedTarget": true, "combineSignalStateStructs": {}}})", combined);
    // The second piece of text starts with a comma because it continues the settings made above;
    // together they form the members of one model.
    const TestBuild build(settings + R"(,
      "cppMapping": {"internalData": {"method": "Method"}},
      "blocks": [{"name": "u", "type": "Inport"},
        {"name": "g", "type": "Gain", "inputs": ["u"], "outputs": [{"testPoint": true}]},
        {"name": "d", "type": "UnitDelay", "inputs": ["g"], "dworks": [{"name": "DSTATE", "state": true}]},
        {"name": "x", "type": "Integrator", "inputs": ["d"], "continuousStates": 1},
        {"name": "t", "type": "Abs", "inputs": ["x"], "zeroCrossings": [{"name": "hit"}]},
        {"name": "y", "type": "Outport", "inputs": ["t"]}])");
    // Only the row of the block output depends on combined: g is reached through getBlockSignals
    // while the structures are apart and through getDWork, like the state of d, once they are one.
    // The continuous state and the zero crossing keep getters of their own in both runs.
    const struct {
      VQCG::RecordTable table;
      std::string_view block;
      std::string_view getter;
    } kCases[] = {{VQCG::RecordTable::GlobalBlockOutput, "g", combined ? "getDWork" : "getBlockSignals"},
                  {VQCG::RecordTable::DWork, "d", "getDWork"},
                  {VQCG::RecordTable::ContinuousState, "x", "getContinuousStates"},
                  {VQCG::RecordTable::ZeroCrossingEvent, "t", "getZCEventData"}};
    for (const auto& [table, block, getter] : kCases) {
      SCOPED_TRACE(block);
      const VQCG::DataInterfaceRecord* record = recordOf(build, table, block);
      ASSERT_NE(record, nullptr);
      ASSERT_NE(record->getDataInterface(), nullptr);
      // The member is reached through the structure that the getter of its category gives.
      const auto region = baseRegionOf(*record);
      // What is left under the members has to be a call of a class method. A plain variable, or no
      // region at all, gives null here and stops the test before the getter is read.
      const auto* method = dynamic_cast<const ZVB_CORE::ClassMethodExpr*>(region.get());
      ASSERT_NE(method, nullptr);
      EXPECT_EQ(method->getGetMethod(), getter);
    }
  }
}

// The data of a referenced model that one parent alone can hold is defined in the model's own file, whose name has the
// suffix of a referenced model; where any number of parents may hold it, each parent allocates it, so no file owns it.
TEST(DataInterfaceRecord, NamesTheModelsFileAsOwnerOfTheDataOfASingleInstanceReferencedModel) {
  // One allowed instance gives the owner m_mrr and the file m_mrr.c; two give empty text for both.
  // The rest of the model is the same in the two runs.
  for (const auto& [instances, owner] : {std::pair{1, "m_mrr"}, std::pair{2, ""}}) {
    SCOPED_TRACE(instances);
    const std::string settings = fmt::format(
        R"("settings": {{"modelReferenceTarget": "Code", "embeddedTarget": true, "instancesAllowed": {}}})", instances);
    const TestBuild build(settings + R"(, "blocks": [{"name": "u", "type": "Inport"},
        {"name": "g", "type": "Gain", "inputs": ["u"], "outputs": [{"testPoint": true}]},
        {"name": "y", "type": "Outport", "inputs": ["g"]}])");
    const VQCG::DataInterfaceRecord* record = recordOf(build, VQCG::RecordTable::GlobalBlockOutput, "g");
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->getDataInterface(), nullptr);
    // The test point g is reached as a member of a structure, so the owner to check is that of the
    // variable holding the structure, not of the member.
    const auto region = baseRegionOf(*record);
    const auto* variable = dynamic_cast<const ZVB_CORE::Variable*>(region.get());
    ASSERT_NE(variable, nullptr);
    EXPECT_EQ(variable->getOwner(), owner);
    // The owner is a C string here, so *owner is its first character and is zero for empty text.
    // Without this test the second case would expect a file called .c instead of none.
    EXPECT_EQ(variable->getDefinitionFile(), *owner ? std::string(owner) + ".c" : "");
  }
}

// In a referenced model, an output of a dictionary class is defined in the model's file where the output's own mapping
// names the class; where the output takes the class from the default of internal data, only while the engine keeps
// its buffer.
TEST(BlockOutputDataHandler, DefinesADictionaryClassOutputOfAReferencedModelInItsFileUnlessItsBufferMayGo) {
  for (const bool removable : {false, true}) {
    SCOPED_TRACE(removable);
    // The signal own names the class Own directly, while dflt is mapped to the model default and
    // so gets Flat from the defaults of internal data. The flag removableBuffer is written for
    // dflt alone, which leaves own as the fixed point of comparison between the two runs.
    const TestBuild build(fmt::format(R"("settings": {{"modelReferenceTarget": "Code", "embeddedTarget": true,
                                                       "instancesAllowed": 1}},
      "dictionary": {{"storageClasses": [
        {{"name": "Flat", "implementations": {{"Any": {{"type": "Unstructured", "headerFile": "$R_flat.h"}}}}}},
        {{"name": "Own", "implementations": {{"Any": {{"type": "Unstructured", "headerFile": "$R_own.h"}}}}}}]}},
      "codeMapping": {{"defaults": {{"Internal": {{"storageClass": "Flat"}}}},
        "signals": [{{"block": "own", "storageClass": "Own"}}, {{"block": "dflt", "storageClass": "Model default"}}]}},
      "blocks": [{{"name": "u", "type": "Inport"}},
        {{"name": "dflt", "type": "Gain", "inputs": ["u"], "outputs": [{{"testPoint": true, "removableBuffer": {}}}]}},
        {{"name": "own", "type": "Gain", "inputs": ["dflt"], "outputs": [{{"testPoint": true}}]}},
        {{"name": "y", "type": "Outport", "inputs": ["own"]}}])",
                                      removable));
    // The owner expected of own is m_mrr in both runs. That of dflt is m_mrr while its buffer
    // stays and empty once the buffer may be removed.
    for (const auto& [block, owner] : {std::pair{"own", "m_mrr"}, std::pair{"dflt", removable ? "" : "m_mrr"}}) {
      SCOPED_TRACE(block);
      const VQCG::DataInterfaceRecord* record = recordOf(build, VQCG::RecordTable::GlobalBlockOutput, block);
      ASSERT_NE(record, nullptr);
      ASSERT_NE(record->getDataInterface(), nullptr);
      const auto* variable = dynamic_cast<const ZVB_CORE::Variable*>(baseRegionOf(*record).get());
      ASSERT_NE(variable, nullptr);
      EXPECT_EQ(variable->getOwner(), owner);
      EXPECT_EQ(variable->getDefinitionFile(), *owner ? std::string(owner) + ".c" : "");
    }
  }
}

TEST(BlockOutputDataHandler, DescribesAPortOfSymbolicSizeByItsSizesWhereTheCodeHasNoSymbols) {
  const TestBuild build(R"("dimensionSymbols": {"A": 2, "B": 3},
    "blocks": [{"name": "u", "type": "Inport", "outputs": [{"dims": [2, 3]}]},
      {"name": "g", "type": "Gain", "inputs": ["u"], "outputs": [{"dims": [2, 3], "symbolicDims": ["A", "B"],
       "testPoint": true}]},
      {"name": "y", "type": "Outport", "inputs": ["g"]}])");
  const VQCG::DataInterfaceRecord* record = recordOf(build, VQCG::RecordTable::GlobalBlockOutput, "g");
  ASSERT_NE(record, nullptr);
  ASSERT_NE(record->getDataInterface(), nullptr);
  const auto* matrix = dynamic_cast<const coder::types::Matrix*>(record->getDataInterface()->getType().get());
  ASSERT_NE(matrix, nullptr);
  // The symbols A and B must come out as their values 2 and 3, in the order of the port's
  // dimensions. The matrix type keeps its sizes as double, unlike the handlers above, which give
  // 64-bit integers.
  EXPECT_EQ(matrix->getDims(), (std::vector<double>{2, 3}));
}

// The clean-up of the code writes g's removable output into the root output y that reads it whole: g's own variable is
// gone, so nothing describes it, while k's output keeps its variable and its description.
TEST(BlockOutputDataHandler, DescribesNoOutputWrittenIntoTheRootOutputThatReadsIt) {
  // With localBlockOutputs off, g and k are looked up among the global outputs although neither is
  // a test point. Only g is marked as removable.
  const TestBuild build(R"("settings": {"localBlockOutputs": false}, "blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "g", "type": "Gain", "inputs": ["u"], "outputs": [{"removableBuffer": true}]},
    {"name": "k", "type": "Gain", "inputs": ["g"]},
    {"name": "y", "type": "Outport", "inputs": ["g"]},
    {"name": "z", "type": "Outport", "inputs": ["k"]}])");
  const VQCG::DataInterfaceRecord* removed = recordOf(build, VQCG::RecordTable::GlobalBlockOutput, "g");
  // The record of g is still in its table and just its data interface is null. Finding a record is
  // thus no proof that the data is described, and both pointers need a check before use.
  ASSERT_NE(removed, nullptr);
  EXPECT_EQ(removed->getDataInterface(), nullptr);
  const VQCG::DataInterfaceRecord* kept = recordOf(build, VQCG::RecordTable::GlobalBlockOutput, "k");
  ASSERT_NE(kept, nullptr);
  // The output of k is read by a root output too, namely z, but its buffer is not marked as
  // removable, so it is the counterpart that must stay described.
  EXPECT_NE(kept->getDataInterface(), nullptr);
}

// A global buffer that a later block writes too is described where its owner lies in a system with code of its own:
// a reusable function, and the root system, in a top model and in a referenced model's code alike (only the last
// system of a referenced model's code, which wraps the model's code, owns nothing).
TEST(BlockOutputDataHandler, DescribesABufferWrittenByALaterBlockInASystemWithCode) {
  // The last writer of g's buffer is k in the root system, and that of h's buffer is j within the
  // reusable subsystem s. A writer is named by its path from the root, hence s/j and not j.
  constexpr std::string_view kModel = R"({"name": "m", "blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "g", "type": "Gain", "inputs": ["u"], "outputs": [{"testPoint": true, "lastBufferWriter": "k"}]},
    {"name": "k", "type": "Gain", "inputs": ["g"], "outputs": [{"testPoint": true}]},
    {"name": "s", "type": "SubSystem", "code": "reusable", "inputs": ["k"], "blocks": [
      {"name": "in", "type": "Inport"},
      {"name": "h", "type": "Gain", "inputs": ["in"], "outputs": [{"testPoint": true, "lastBufferWriter": "s/j"}]},
      {"name": "j", "type": "Gain", "inputs": ["h"], "outputs": [{"testPoint": true}]},
      {"name": "out", "type": "Outport", "inputs": ["j"]}]},
    {"name": "y", "type": "Outport", "inputs": ["s"]}]})";
  // The same blocks are built once as a top model and once as the code of a referenced model, and
  // both owners are checked in each, which makes four cases in all.
  for (const std::string& model :
       {std::string(kModel), patched(kModel, R"("settings": {"modelReferenceTarget": "Code"})")}) {
    const TestBuild build(model);
    for (const std::string_view path : {"g", "s/h"}) {
      const VQCG::DataInterfaceRecord* record = recordOf(build, VQCG::RecordTable::GlobalBlockOutput, path);
      ASSERT_NE(record, nullptr) << path;
      EXPECT_NE(record->getDataInterface(), nullptr) << path;
    }
  }
}

// A pluggable Model block's own data lives in the referenced model: its instance work vector has no variable here and
// so no data interface, while the sizes of its variable-size output do.
TEST(DataInterfaceRecord, DescribesNoWorkVectorThatHasNoVariable) {
  const TestBuild build(R"("features": {"PluggableInterface": 1},
    "settings": {"embeddedTarget": true, "pluggableInterface": true},
    "coderGroups": {"referencedModels": {"child": [{"name": "_self", "selfCategory": 4}]}},
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "ref", "type": "ModelReference", "inputs": ["u"], "referencedModel": {"name": "child"},
       "outputs": [{"dims": [4], "variableSize": true}], "dworks": [{"name": "instance"}]},
      {"name": "y", "type": "Outport", "inputs": ["ref"]}])");
  const VQBlock* ref = build.block("ref");
  // The model text lists a single work vector, so the second one, which holds the sizes of the
  // variable-size output, is added by the build. The loop below relies on exactly these two.
  ASSERT_EQ(ref->getCompNumDWork(), 2);
  const VQCG::CGModel& model = *build.model()->getCGModel();
  for (int dwork = 0; dwork < 2; ++dwork) {
    SCOPED_TRACE(dwork);
    const int entry = ref->getCompDWorkRecordIndex(dwork);
    // A null cgVar in the compiled map means that the work vector has no variable. Pinning the
    // result to index 1 first matters: otherwise the comparison with the data interface below
    // could also pass if both vectors had a variable or neither did.
    const bool hasVariable = build.compiled()->dworkMap.at(entry).cgVar != nullptr;
    EXPECT_EQ(hasVariable, dwork == 1);
    const VQCG::DataInterfaceRecord* record = model.getRecord(VQCG::RecordTable::DWork, entry);
    // A record is demanded for both vectors. The missing variable takes away the data interface
    // alone, not the entry in the table.
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->getDataInterface() != nullptr, hasVariable);
  }
}

TEST(DataInterfaceRecord, GivesNoTimingToDataOfAnUnspecifiedRate) {
  // Blocks refer to rates by their place in this list: 0 is periodic, 1 is unspecified, and 2 and
  // 3 are asynchronous. So loose runs at the unspecified rate, and ported reads its input at rate
  // 0 but writes its output at rate 1.
  const TestBuild build(R"("rates": [{"period": 1}, {"kind": "Unspecified"}, {"kind": "Async"}, {"kind": "Async"}],
    "blocks": [{"name": "u", "type": "Inport"},
      {"name": "plain", "type": "Gain", "inputs": ["u"], "outputs": [{"testPoint": true}]},
      {"name": "loose", "type": "Gain", "inputs": ["plain"], "rate": 1, "outputs": [{"testPoint": true}]},
      {"name": "events", "type": "Gain", "inputs": ["loose"], "rate": [2, 3], "outputs": [{"testPoint": true}]},
      {"name": "ported", "type": "Gain", "inputs": ["events"], "rates": {"inputs": [0], "outputs": [1]},
       "outputs": [{"testPoint": true}]},
      {"name": "y", "type": "Outport", "inputs": ["ported"]}])");
  // A null result could mean missing timing or a missing record, so the latter is reported as a
  // failure of its own and cannot pass for the former. EXPECT is used because the ASSERT macros
  // return without a value, which a lambda that returns one does not allow.
  const auto timingOf = [&](std::string_view block) {
    const VQCG::DataInterfaceRecord* record = recordOf(build, VQCG::RecordTable::GlobalBlockOutput, block);
    EXPECT_TRUE(record && record->getDataInterface()) << block;
    return record && record->getDataInterface() ? record->getDataInterface()->getTiming() : nullptr;
  };
  // The periodic rate 0 is the control case: without it, the null results expected below would
  // also fit a build that gives no timing to anything.
  EXPECT_NE(timingOf("plain"), nullptr);
  EXPECT_EQ(timingOf("loose"), nullptr);
  // Data written at several events is described at one of them.
  EXPECT_NE(timingOf("events"), nullptr);
  // A block with rates of its own ports gives its output the rate of that port, not the rate of the whole block.
  EXPECT_EQ(timingOf("ported"), nullptr);
}

} // namespace
} // namespace test
