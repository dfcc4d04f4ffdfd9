/*
 * Builds small models from text, runs a writer of signal-source fields on one block port and
 * compares the text that comes out. The helper `written` joins the two halves: it finds the block
 * by name in the build and hands it to the writer along with an open record. Most tests compare
 * that text whole or parse it back into a record, while the one on symbolic sizes reads records
 * that the build itself has written. The phase given to a build decides how far the model is
 * processed before a writer looks at it, so it must be late enough for the data which that writer
 * reads.
 */
#include "engine/blocks/vqPort.h"
#include "engine/diagram/BlockIO.h"
#include "ir/Printer.h"
#include "ir/Var.h"
#include "ir_context/types/ZVBTypeContext.h"
#include "ir_context/variables/VarTags.h"
#include "support/TestBuild.h"
#include "support/WrittenRecords.h"
#include "vqcg_impl/records/SignalSources.h"
#include "vqcg_impl/writer/BdWriteInfo.h"

#include <fmt/format.h>

namespace test {
namespace {

using Writer = void (*)(BdWriteInfo*, const VQBlock*, int);

/// What one signal-source writer adds to an open record.
std::string written(const TestBuild& build, Writer writer, std::string_view block, int port) {
  // The port number counts from 0 and is an input or an output depending on the writer: for "y",
  // an Outport, port 0 is its input, while WriteSignalSrcForSignal takes it as an output.
  return writtenText(build, [&](ZVBInfo& info) { writer(info.writeInfo, build.block(block), port); });
}

TEST(ModelReferenceSignalSources, NameTheHiddenSystemsArgumentsAtTheRootPorts) {
  // The chain is u -> k -> d -> y, three elements wide throughout, hence the offset [0:2] in every
  // case. The output of k touches neither root port, so it is the one signal here that keeps a
  // block output, L0@3, as its source.
  const TestBuild build(R"("settings": {"modelReferenceTarget": "Code"},
    "blocks": [{"name": "u", "type": "Inport", "outputs": [{"dims": [3]}]},
      {"name": "k", "type": "Gain", "inputs": ["u"], "outputs": [{"dims": [3]}]},
      {"name": "d", "type": "UnitDelay", "inputs": ["k"], "outputs": [{"dims": [3]}]},
      {"name": "y", "type": "Outport", "inputs": ["d"]}])",
                        Phase::Compiled);
  const struct {
    // Both writers share this signature, so one table can ask about the same signal from either
    // end: the input of "y" and the output of "d" must both give y0.
    Writer writer;
    std::string_view block;
    std::string_view text;
  } kCases[] = {
      // A root inport is the hidden system's input argument, the output that drives a root outport its output one.
      {VQCG::WriteMdlRefInputPortSignalSrc, "k", "SignalSrc [u0]\nSignalOffset [0:2]\n"},
      {VQCG::WriteMdlRefInputPortSignalSrc, "y", "SignalSrc [y0]\nSignalOffset [0:2]\n"},
      {VQCG::WriteMdlRefOutputPortSignalSrc, "d", "SignalSrc [y0]\nSignalOffset [0:2]\n"},
      // Anything else is the block output itself.
      {VQCG::WriteMdlRefInputPortSignalSrc, "d", "SignalSrc [L0@3]\nSignalOffset [0:2]\n"},
      {VQCG::WriteMdlRefOutputPortSignalSrc, "k", "SignalSrc [L0@3]\nSignalOffset [0:2]\n"},
  };
  for (const auto& [writer, block, text] : kCases)
    EXPECT_EQ(written(build, writer, block, 0), text) << block;
}

TEST(SignalSourceRecords, TraceAVirtualOutputToTheRegionsThatItGathers) {
  // Only the two gains own buffers here: ka is L0 with two elements and kb is L1 with one. "mux"
  // and "unread" gather the same two in opposite orders, which shows that the regions follow the
  // order of the inputs.
  const TestBuild build(R"("blocks": [{"name": "a", "type": "Inport", "outputs": [{"dims": [2]}]},
      {"name": "b", "type": "Inport"},
      {"name": "ka", "type": "Gain", "inputs": ["a"], "outputs": [{"dims": [2]}]},
      {"name": "kb", "type": "Gain", "inputs": ["b"]},
      {"name": "mux", "type": "Mux", "virtual": true, "inputs": ["ka", "kb"], "outputs": [{"dims": [3]}]},
      {"name": "v", "type": "SubSystem", "inputs": ["mux"], "outputs": [{"dims": [3]}], "blocks": [
        {"name": "in", "type": "Inport", "outputs": [{"dims": [3]}]},
        {"name": "out", "type": "Outport", "inputs": ["in"]}]},
      {"name": "unread", "type": "Mux", "virtual": true, "inputs": ["kb", "ka"], "outputs": [{"dims": [3]}]},
      {"name": "y", "type": "Outport", "inputs": ["v"]}])",
                        Phase::Compiled);
  const struct {
    std::string_view block;
    std::string_view text;
  } kCases[] = {
      {"ka", "SignalSrc [L0@2]\nSignalOffset [0:1]\n"},
      {"mux", "SignalSrc [L0@2, L1]\nSignalOffset [0:1, 0]\n"},
      // Through a virtual subsystem, and from an output that feeds nothing.
      {"v", "SignalSrc [L0@2, L1]\nSignalOffset [0:1, 0]\n"},
      {"unread", "SignalSrc [L1, L0@2]\nSignalOffset [0, 0:1]\n"},
  };
  // The lists of sources and offsets run in parallel. The scalar kb therefore gets an explicit 0
  // beside ka's 0:1 in a gathered signal, though it has no offset when it stands alone.
  for (const auto& [block, text] : kCases)
    EXPECT_EQ(written(build, VQCG::WriteSignalSrcForSignal, block, 0), text) << block;
  // A single whole output has no offset to give.
  EXPECT_EQ(written(build, VQCG::WriteSignalSrcForSignal, "kb", 0), "SignalSrc [L1]\n");
}

TEST(SignalSourceRecords, AnOutputWrittenAfterARegionOfSymbolicSizeStartsAtThatSize) {
  // ka and kb write straight into the buffer of cat: kb starts after A elements.
  TestBuild build(R"("settings": {"symbolicDimensions": true}, "dimensionSymbols": {"A": 2, "B": 3}, "blocks": [
    {"name": "u", "type": "Inport", "outputs": [{"dims": [2], "symbolicDims": ["A"]}]},
    {"name": "v", "type": "Inport", "outputs": [{"dims": [3], "symbolicDims": ["B"]}]},
    {"name": "ka", "type": "Gain", "inputs": ["u"], "outputs": [{"dims": [2], "symbolicDims": ["A"]}]},
    {"name": "kb", "type": "Gain", "inputs": ["v"], "outputs": [{"dims": [3], "symbolicDims": ["B"]}]},
    {"name": "cat", "type": "Concatenate", "memoryLayout": true, "inputs": ["ka", "kb"],
     "outputs": [{"dims": [5], "symbolicDims": ["A+B"]}]},
    {"name": "y", "type": "Outport", "inputs": ["cat"]}])",
                  Phase::RecordsWritten);
  // The return type is spelled out because a deduced one would copy the record. The reference
  // points into the records of `build`, which must outlive it.
  const auto outputOf = [&](std::string_view block) -> const Record& {
    return build.records().find("Block", "Name", block).child("DataOutputPort");
  };
  const Record& second = outputOf("<Root>/kb");
  // With A = 2 and B = 3, ka fills elements 0 and 1 of the buffer, so kb covers 2 to 4. This
  // numeric range is written along with the symbolic offset.
  EXPECT_EQ(second["SignalOffset"], "[2:4]");
  // The field holds the index of a type, not a count of elements, so it has to be resolved through
  // the model's type context. The dimension of that type, A, is the start of the region.
  const CG::Type* offset =
      build.model()->getZVBTypeContext()->getCGTypeForIndex(second.integer("SymbolicSignalOffset"));
  EXPECT_EQ(CG::toString(offset), "real_T[A]");
  // ka starts at element 0, which depends on no symbol, so the field is left out.
  EXPECT_FALSE(outputOf("<Root>/ka").has("SymbolicSignalOffset"));
}

TEST(SignalSourceRecords, AnOutportOfAForEachSubsystemWritesItsIterationIntoTheWholeOutput) {
  // Inside the subsystem the signals are scalars, while the output of "each" has three elements.
  // The expected text therefore carries a SignalRegion in place of a SignalOffset.
  const TestBuild build(R"("blocks": [{"name": "u", "type": "Inport", "outputs": [{"dims": [3]}]},
      {"name": "each", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "outputs": [{"dims": [3]}],
       "forEach": {"iterations": 3, "partitionedInputs": [0]},
       "blocks": [{"name": "s", "type": "Inport"},
         {"name": "k", "type": "Gain", "inputs": ["s"], "parameters": {"Gain": {"value": 2}}},
         {"name": "y", "type": "Outport", "inputs": ["k"]}]},
      {"name": "y", "type": "Outport", "inputs": ["each"]}])",
                        Phase::VarGroupsMade);
  // Each iteration writes its one element into the function's output argument, which holds all three.
  EXPECT_EQ(written(build, VQCG::WriteInputPortSignalSrc, "each/y", 0), "SignalSrc [y0]\nSignalRegion [0@1]\n");
}

/// Reads elements of the bus that a work vector holds: "k" the array inside the inner bus, "m" the last element.
std::string busReaders(std::string_view feature) {
  // Braces of the model text are doubled for fmt, and the single {} takes the feature value. Bus
  // elements are numbered depth first, nested ones included: p is 1, p.a is 2, p.b is 3 and c is
  // 4, so "k" selects .p.a and "m" selects .c.
  return fmt::format(R"("features": {{"VQCGDDSStructTypes": {}}},
    "types": [{{"name": "Pair", "kind": "Bus",
                "elements": [{{"name": "a", "type": "double", "dims": [2]}}, {{"name": "b", "type": "int8"}}]}},
              {{"name": "Outer", "kind": "Bus", "elements": [{{"name": "p", "type": "Pair"}}, {{"name": "c", "type": "double"}}]}}],
    "blocks": [{{"name": "u", "type": "Inport", "outputs": [{{"type": "Outer"}}]}},
      {{"name": "d", "type": "UnitDelay", "inputs": ["u"], "outputs": [{{"type": "Outer"}}]}},
      {{"name": "k", "type": "Gain", "inputs": [{{"block": "d", "busElement": 2, "start": 1, "width": 1}}]}},
      {{"name": "m", "type": "Gain", "inputs": [{{"block": "d", "busElement": 4}}]}},
      {{"name": "y", "type": "Outport", "inputs": ["k"]}}])",
                     feature);
}

TEST(SignalSourceRecords, NameTheSelectedBusElementAndWhetherAServiceReachesItThroughAccessors) {
  const TestBuild build(busReaders("1"), Phase::VarGroupsMade);
  const Record k = Record::parse(written(build, VQCG::WriteInputPortSignalSrc, "k", 0));
  EXPECT_EQ(k["SignalSrc"], "[L0]");
  EXPECT_EQ(k["BusSelElIdx"], R"([".p.a"])");
  // The index depends on which types the build has registered, so only its form is checked.
  EXPECT_THAT(k["BusSelElCGTypeId"], testing::MatchesRegex(R"(\[[0-9]+\])"));
  EXPECT_EQ(k["UseStructFieldAccessors"], "0");
  // "k" reads one element from position 1 of the array a, and the offset counts within the
  // selected element, not within the whole bus.
  EXPECT_EQ(k["SignalOffset"], "[1]");
  EXPECT_EQ(Record::parse(written(build, VQCG::WriteInputPortSignalSrc, "m", 0))["BusSelElIdx"], R"([".c"])");

  // The delay's variable becomes that of a service.
  const vqPort* output = build.block("d")->getOutputPort(0);
  // The buffer index of the delay's output leads to the variable that holds the bus, the same one
  // that the writer consults for "k".
  CG::Var* var = build.compiled()->blockIO.buffers.at(static_cast<std::size_t>(output->getBufferIndex())).cgVar;
  ASSERT_NE(var, nullptr);
  // The tag changes the variable inside `build` itself, so the check for "0" has to come before
  // this step; the same call then gives "1".
  var->getOrCreateTag<VQCG::ServiceVarTag>();
  EXPECT_EQ(Record::parse(written(build, VQCG::WriteInputPortSignalSrc, "k", 0))["UseStructFieldAccessors"], "1");

  // Only the flag's value 1 asks for the field.
  const TestBuild other(busReaders("2"), Phase::VarGroupsMade);
  // The field is absent here, which differs from the "0" written for an untagged variable when the
  // feature is 1. A fresh build keeps the tag added above out of this check.
  EXPECT_FALSE(Record::parse(written(other, VQCG::WriteInputPortSignalSrc, "k", 0)).has("UseStructFieldAccessors"));
}

} // namespace
} // namespace test
