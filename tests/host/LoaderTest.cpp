/*
 * Feeds model texts in JSON to the loader and checks both what it refuses and what it makes of the
 * models it takes. The refusal tests go through loadErrorOf, which gives back the complaint as
 * text, empty when the model loads, and compare it with tables of a model and its expected
 * complaint. The remaining tests construct a TestBuild, which takes the model as far as a named
 * phase, and then ask its blocks, ports and parameters for what the text gave them or left out.
 * The tests use no common fixture, so one can change its model without touching another's. Rules
 * of the format are held from both sides: a table refuses the contradiction, and a test further
 * down loads the neighbouring case that is allowed.
 */
#include "engine/parameters/Identities.h"
#include "support/TestBuild.h"
#include "symbolic/SymbolicDims.h"

#include <fmt/format.h>

namespace test {
namespace {

// Holds the loader to naming the place of a fault as well as its nature: a complaint begins with
// the JSON path of the offending key or element. A text that starts with a bracket or brace is a
// whole document, such as `[1, 2`. The others are bare members of the root object, so that
// `"colour": 1` is complained of at `$.colour`, and they can leave out the model's name.
TEST(Loader, NamesThePathOfWhatIsWrong) {
  // The first text is the model, the second a piece that its complaint must contain. Indices count
  // from zero, so `$.blocks[1].blocks[0]` is the first block inside the second one. Some rows turn
  // on arithmetic: `dims` of [65536, 65536] ask for 4294967296 elements, a product that wraps to 0
  // in 32 bits; `storedDims` of [-2, 4] leave 4 known elements, which do not divide a width of 6.
  // Apart from its one fault a row's model must be sound, since an earlier complaint would come
  // back in place of the expected one.
  const std::pair<const char*, const char*> cases[] = {
      {"[1, 2", "$[2]: not JSON"},
      {"{}", "$: the key \"name\" is missing"},
      {R"({"name": "m", "name": "n", "blocks": []})", "$.name: the key is repeated"},
      {R"("name": "../m")", "$.name: a model's name must be a C identifier"},
      {R"("colour": 1)", "$.colour: unknown key"},
      {R"("settings": {"embeddedTarget": 1})", "$.settings.embeddedTarget: expected true or false"},
      {R"("blocks": [{"name": "r", "type": "ModelReference", "referencedModel": {"usesFunctionPrototype": 1}}])",
       "$.blocks[0].referencedModel.usesFunctionPrototype: expected true or false"},
      {R"("settings": {"modelReferenceTarget": "Both"})", "$.settings.modelReferenceTarget: \"Both\" is not one of"},
      {R"("features": {"No such\nflag": 1})", "$.features[\"No such\\nflag\"]: unknown feature flag"},
      {R"("blocks": [{"name": "", "type": "Gain"}])", "$.blocks[0].name: the text cannot be empty"},
      {R"("blocks": [{"name": "a", "type": "Gain"}, {"name": "a", "type": "Sum"}])", "$.blocks[1].name: another block"},
      {R"("blocks": [{"name": "a", "type": "Gain", "code": "inline"}])", "$.blocks[0].code: only a SubSystem"},
      {R"("blocks": [{"name": "a", "type": "Gain", "inputs": ["b"]}])",
       "$.blocks[0].inputs[0]: this system has no block"},
      {R"("blocks": [{"name": "a", "type": "Gain", "inputs": [{"block": "a", "port": 1}]}])",
       "$.blocks[0].inputs[0].port: 1 is not between 0 and 0"},
      {R"("blocks": [{"name": "a", "type": "Gain", "inputs": [{"block": "a", "width": 2}]}])",
       "$.blocks[0].inputs[0].width: 2 is not between"},
      {R"("blocks": [{"name": "a", "type": "Gain", "rate": 1}])", "$.blocks[0].rate: "},
      {R"("blocks": [{"name": "a", "type": "Gain", "outputs": [{"type": "real"}]}])", "$.blocks[0].outputs[0].type: "},
      {R"("blocks": [{"name": "a", "type": "Gain", "outputs": [{"dims": [65536, 65536]}]}])",
       "$.blocks[0].outputs[0].dims: more than"},
      {R"("dimensionSymbols": {"A": 3}, "blocks": [{"name": "a", "type": "Gain", "outputs": [{"symbolicDims": ["B"]}]}])",
       "$.blocks[0].outputs[0].symbolicDims: expected expressions of the model's dimension symbols"},
      {R"("dimensionSymbols": {"A": 3}, "blocks": [{"name": "a", "type": "Gain",
                     "outputs": [{"dims": [3, 2], "symbolicDims": ["A"]}]}])",
       "$.blocks[0].outputs[0].symbolicDims: expected one expression for each dimension"},
      {R"("dimensionSymbols": {"A": 3}, "blocks": [{"name": "a", "type": "UnitDelay",
                     "dworks": [{"dims": [3, 2], "symbolicDims": ["A"]}]}])",
       "$.blocks[0].dworks[0].symbolicDims: expected one expression for each dimension of the work vector"},
      {R"("dimensionSymbols": {"A": 3}, "blocks": [{"name": "a", "type": "UnitDelay",
                     "dworks": [{"dims": [], "symbolicDims": ["A"]}]}])",
       "$.blocks[0].dworks[0].symbolicDims: expected one expression for each dimension of the work vector"},
      {R"("dimensionSymbols": {"N": 2}, "blocks": [{"name": "s", "type": "SubSystem",
                     "forEach": {"iterations": 2, "symbolicIterations": "M"}}])",
       "$.blocks[0].forEach.symbolicIterations: expected an expression of the model's dimension symbols"},
      // Expressions of the dimension symbols have the sizes that they spell, where those are known.
      {R"("dimensionSymbols": {"A": 3}, "blocks": [{"name": "u", "type": "Inport",
                     "outputs": [{"dims": [2], "symbolicDims": ["A"]}]}])",
       "$.blocks[0].outputs[0].symbolicDims[0]: \"A\" is 3 under the model's dimension symbols, but `dims` gives 2"},
      {R"("dimensionSymbols": {"A": 3}, "types": [{"name": "B", "kind": "Bus",
                     "elements": [{"name": "a", "dims": [3, 2], "symbolicDims": ["A", "A - 2"]}]}])",
       "$.types[0].elements[0].symbolicDims[1]: \"A - 2\" is 1 under the model's dimension symbols, but `dims` gives "
       "2"},
      {R"("dimensionSymbols": {"A": 3}, "blocks": [{"name": "a", "type": "UnitDelay",
                     "dworks": [{"dims": [3, 2], "symbolicDims": ["A", "A"]}]}])",
       "$.blocks[0].dworks[0].symbolicDims[1]: \"A\" is 3 under the model's dimension symbols, but `dims` gives 2"},
      {R"("dimensionSymbols": {"A": 3}, "workspace": {"K": {"value": [1, 2], "symbolicDims": ["1", "A"]}})",
       "$.workspace.K.symbolicDims: the expressions give [1, 3] under the model's dimension symbols, but the value has "
       "the dimensions [2]"},
      {R"("dimensionSymbols": {"N": 3}, "blocks": [{"name": "s", "type": "SubSystem",
                     "forEach": {"iterations": 4, "symbolicIterations": "N"}}])",
       "$.blocks[0].forEach.symbolicIterations: \"N\" is 3 under the model's dimension symbols, but `iterations` gives "
       "4"},
      {R"("blocks": [{"name": "a", "type": "UnitDelay", "dworks": [{"dims": [], "width": 0}]}])",
       "$.blocks[0].dworks[0].width: 0 is not between 1 and"},
      {R"("blocks": [{"name": "a", "type": "UnitDelay", "dworks": [{"dims": [2, 3], "width": 5}]}])",
       "$.blocks[0].dworks[0].width: the width does not match `dims`"},
      {R"("blocks": [{"name": "a", "type": "UnitDelay", "dworks": [{"dims": [], "width": 6, "storedDims": [-3, 2]}]}])",
       "$.blocks[0].dworks[0].storedDims[0]: -3 is not between -2 and"},
      {R"("blocks": [{"name": "a", "type": "UnitDelay", "dworks": [{"dims": [], "width": 6,
                     "storedDims": [65536, -1, 65536]}]}])",
       "$.blocks[0].dworks[0].storedDims: more than"},
      // The sizes that a work vector is stored with hold its elements, or, beside one not known, a part of them.
      {R"("blocks": [{"name": "a", "type": "UnitDelay", "dworks": [{"dims": [], "width": 3, "storedDims": [7, 7]}]}])",
       "$.blocks[0].dworks[0].storedDims: the sizes hold 49 elements, but the work vector's `width` is 3"},
      {R"("blocks": [{"name": "a", "type": "UnitDelay", "dworks": [{"dims": [], "width": 6, "storedDims": [-2, 4]}]}])",
       "$.blocks[0].dworks[0].storedDims: the known sizes hold 4 elements, which do not divide the work vector's "
       "`width` of 6"},
      {R"("blocks": [{"name": "a", "type": "UnitDelay", "dworks": [{"dims": [], "width": 6, "storedDims": [0, -1]}]}])",
       "$.blocks[0].dworks[0].storedDims: the known sizes hold 0 elements"},
      // The work vector whose variable stands for an output is of its type and width.
      {R"("blocks": [{"name": "u", "type": "Inport"}, {"name": "d", "type": "UnitDelay", "inputs": ["u"],
                     "outputs": [{"heldByDWork": 0}], "dworks": [{"name": "DSTATE", "type": "int8"}]}])",
       "$.blocks[1].outputs[0].heldByDWork: the work vector 0 holds 1 element of int8, but the output has 1 element of "
       "double"},
      {R"("blocks": [{"name": "u", "type": "Inport", "outputs": [{"dims": [2]}]}, {"name": "d", "type": "UnitDelay",
                     "inputs": ["u"], "outputs": [{"dims": [2], "heldByDWork": 0}],
                     "dworks": [{"name": "DSTATE", "width": 4, "complex": true}]}])",
       "$.blocks[1].outputs[0].heldByDWork: the work vector 0 holds 4 elements of complex double, but the output has 2 "
       "elements of double"},
      // An output kept in its system's block I/O is read outside the system.
      {R"("blocks": [{"name": "u", "type": "Inport"}, {"name": "s", "type": "SubSystem", "code": "function",
                     "inputs": ["u"], "blocks": [{"name": "x", "type": "Inport"},
                       {"name": "g", "type": "Gain", "inputs": ["x"], "outputs": [{"keptInSystem": true}]},
                       {"name": "h", "type": "Gain", "inputs": ["g"]}, {"name": "z", "type": "Outport", "inputs": ["h"]}]},
                     {"name": "y", "type": "Outport", "inputs": ["s"]}])",
       "$.blocks[1].blocks[1].outputs[0].keptInSystem: no block outside the output's system reads it"},
      {R"("blocks": [{"name": "u", "type": "Inport"}, {"name": "s", "type": "SubSystem", "inputs": ["u"],
                     "blocks": [{"name": "x", "type": "Inport"},
                       {"name": "g", "type": "Gain", "inputs": ["x"], "outputs": [{"keptInSystem": true}]},
                       {"name": "z", "type": "Outport", "inputs": ["g"]}]},
                     {"name": "y", "type": "Outport", "inputs": ["s"]}])",
       "$.blocks[1].blocks[1].outputs[0].keptInSystem: only a block inside a subsystem that is not virtual keeps an "
       "output in its system"},
      // What hands on a signal has the signal's type and complexity.
      {R"("blocks": [{"name": "u", "type": "Inport"}, {"name": "s", "type": "SubSystem", "code": "function",
                     "inputs": ["u"], "outputs": [{"type": "int8"}], "blocks": [{"name": "x", "type": "Inport"},
                       {"name": "z", "type": "Outport", "inputs": ["x"]}]}])",
       "$.blocks[1].outputs[0].type: the output hands on what the Outport \"z\" reads, which is of the type double"},
      {R"("blocks": [{"name": "u", "type": "Inport"}, {"name": "s", "type": "SubSystem", "inputs": ["u"],
                     "blocks": [{"name": "x", "type": "Inport", "outputs": [{"complex": true}]}]}])",
       "$.blocks[1].blocks[0].outputs[0].complex: the Inport hands on what its subsystem reads at input 0, which is "
       "real"},
      // A subsystem's type may stand for control ports that the file leaves out, but not deny those it gives.
      {R"("blocks": [{"name": "u", "type": "Inport"}, {"name": "s", "type": "SubSystem", "subsystemType": "Action",
                     "inputs": ["u", "u"], "blocks": [{"name": "x", "type": "Inport"},
                       {"name": "t", "type": "TriggerPort", "outputs": []}, {"name": "z", "type": "Outport", "inputs": ["x"]}]}])",
       "$.blocks[1].subsystemType: a subsystem of this type has no Trigger port"},
      {R"("blocks": [{"name": "s", "type": "SubSystem", "subsystemType": "Enabled", "callableFunction": true,
                     "blocks": []}])",
       "$.blocks[0].subsystemType: `callableFunction` makes the subsystem FunctionCall"},
      {R"("blocks": [{"name": "s", "type": "SubSystem", "subsystemType": "Iterator", "callableFunction": true,
                     "blocks": []}])",
       "$.blocks[0].subsystemType: `callableFunction` makes the subsystem FunctionCall"},
      {R"("blocks": [{"name": "u", "type": "Inport"}, {"name": "s", "type": "SubSystem", "subsystemType": "Triggered",
                     "inputs": ["u", "u"], "blocks": [{"name": "x", "type": "Inport"},
                       {"name": "t", "type": "TriggerPort", "functionCall": true, "outputs": []}]}])",
       "$.blocks[1].subsystemType: a TriggerPort with `functionCall` makes the subsystem FunctionCall"},
      // No value lies above the largest or below the smallest.
      {R"("types": [{"name": "B", "kind": "Bus", "elements": [{"name": "a", "min": 5, "max": 1}]}])",
       "$.types[0].elements[0].max: the largest value lies below the smallest, 5"},
      {R"("blocks": [{"name": "u", "type": "Inport", "outputs": [{"min": 0.5, "max": -2}]}])",
       "$.blocks[0].outputs[0].max: the largest value lies below the smallest, 0.5"},
      {R"("blocks": [{"name": "d", "type": "UnitDelay", "dworks": [{"name": "DSTATE", "min": 4, "max": 3}]}])",
       "$.blocks[0].dworks[0].max: the largest value lies below the smallest, 4"},
      {R"("workspace": {"K": {"value": 2, "object": {"class": "Vequor.Parameter", "min": 1, "max": "-Inf"}}})",
       "$.workspace.K.object.max: the largest value lies below the smallest, 1"},
      {R"("workspace": {"K": {"value": 2, "min": 3, "max": 1}})",
       "$.workspace.K.max: the largest value lies below the smallest, 3"},
      {R"("blocks": [{"name": "g", "type": "Gain", "parameters": {"Gain": {"value": 2, "min": "Inf", "max": 1}}}])",
       "$.blocks[0].parameters.Gain.max: the largest value lies below the smallest, inf"},
      // A subsystem that runs as a system of its own is not virtual.
      {R"("blocks": [{"name": "s", "type": "SubSystem", "code": "virtual", "subsystemType": "Atomic", "blocks": []}])",
       "$.blocks[0].code: the subsystem is Atomic, which is never virtual"},
      {R"("blocks": [{"name": "u", "type": "Inport"}, {"name": "s", "type": "SubSystem", "code": "virtual",
                     "inputs": ["u", "u"], "blocks": [{"name": "x", "type": "Inport"},
                       {"name": "e", "type": "EnablePort", "outputs": []}, {"name": "z", "type": "Outport", "inputs": ["x"]}]}])",
       "$.blocks[1].code: the subsystem is Enabled, which is never virtual"},
      {R"("blocks": [{"name": "u", "type": "Inport"}, {"name": "s", "type": "SubSystem", "code": "virtual",
                     "inputs": ["u", "u"], "blocks": [{"name": "x", "type": "Inport"},
                       {"name": "r", "type": "ResetPort", "outputs": []}, {"name": "z", "type": "Outport", "inputs": ["x"]}]}])",
       "$.blocks[1].code: the subsystem is Atomic, which is never virtual"},
      // A system that the engine ignores has no function, module or data of its own, nor is the model's one.
      {R"("blocks": [{"name": "s", "type": "SubSystem", "code": "reusable", "system": {"ignored": true}, "blocks": []}])",
       "$.blocks[0].system.ignored: a system that the engine ignores has no code or data of its own, but `code` "
       "\"reusable\" gives the system a function of its own"},
      {R"("blocks": [{"name": "s", "type": "SubSystem", "code": "function", "system": {"ignored": true}, "blocks": []}])",
       "$.blocks[0].system.ignored: a system that the engine ignores has no code or data of its own, but `code` "
       "\"function\""},
      {R"("blocks": [{"name": "u", "type": "Inport"}, {"name": "s", "type": "SubSystem", "inputs": ["u"],
                     "system": {"ignored": true}, "blocks": [{"name": "e", "type": "EnablePort", "outputs": []}]}])",
       "$.blocks[1].system.ignored: a system that the engine ignores has no code or data of its own, but `code`, "
       "\"auto\" by default, lets the library give the system a function of its own"},
      {R"("blocks": [{"name": "f", "type": "SubSystem", "code": "inline", "callableFunction": true,
                     "callableFunctionName": "f", "system": {"ignored": true}, "blocks": []}])",
       "$.blocks[0].system.ignored: a system that the engine ignores has no code or data of its own, but "
       "`callableFunction`"},
      {R"("blocks": [{"name": "s", "type": "SubSystem", "code": "inline", "resetFunction": true,
                     "system": {"ignored": true}, "blocks": []}])",
       "$.blocks[0].system.ignored: a system that the engine ignores has no code or data of its own, but "
       "`resetFunction`"},
      {R"("blocks": [{"name": "s", "type": "SubSystem", "code": "inline", "system": {"ignored": true}, "blocks": [
                     {"name": "c", "type": "SubSystem", "code": "inline", "blocks": [
                       {"name": "f", "type": "B-Function", "chartFunction": {}}]}]}])",
       "$.blocks[0].system.ignored: a system that the engine ignores has no code or data of its own, but the chart "
       "that it holds"},
      // Its rates and callers, known only after the other facts, may make it a function too.
      {R"("rates": [{"period": 1}, {"period": 2}], "blocks": [{"name": "u", "type": "Inport"},
          {"name": "ch", "type": "SubSystem", "code": "function", "maskType": "Lumetra", "inputs": ["u"], "blocks": [
            {"name": "in", "type": "Inport"}, {"name": "f", "type": "B-Function", "inputs": ["in"],
             "outputs": [{"type": "fcn_call"}], "chartFunction": {}}, {"name": "out", "type": "Outport", "inputs": ["f"]}]},
          {"name": "s", "type": "SubSystem", "code": "inline", "subsystemType": "FunctionCall", "inputs": ["u", "ch"],
           "system": {"ignored": true}, "blocks": [{"name": "in", "type": "Inport"},
            {"name": "trigger", "type": "TriggerPort", "outputs": []}, {"name": "a", "type": "Gain", "inputs": ["in"], "rate": 0},
            {"name": "b", "type": "Gain", "inputs": ["a"], "rate": 1}, {"name": "out", "type": "Outport", "inputs": ["b"]}]}])",
       "$.blocks[2].system.ignored: a system that the engine ignores has no code or data of its own, but its several "
       "rates, called from a chart, make the system a function of its own"},
      {R"("blocks": [{"name": "s", "type": "SubSystem", "code": "inline", "system": {"ignored": true, "scoped": true},
                     "blocks": []}])",
       "$.blocks[0].system.ignored: a system that the engine ignores has no code or data of its own, but `scoped`"},
      {R"("blocks": [{"name": "s", "type": "SubSystem", "code": "inline", "standalone": true,
                     "system": {"ignored": true}, "blocks": []}])",
       "$.blocks[0].system.ignored: a system that the engine ignores has no code or data of its own, but `standalone`"},
      {R"("system": {"ignored": true})",
       "$.system.ignored: a system that the engine ignores has no code or data of its own, but the model's own"},
      // A parameter's `busType` is the bus that the compile made of its structure.
      {R"("types": [{"name": "S", "kind": "Struct", "elements": [{"name": "a", "type": "double"}]},
                    {"name": "B", "kind": "Bus", "elements": [{"name": "a", "type": "double"}, {"name": "b"}]}],
          "workspace": {"P": {"value": {"a": 1}, "type": "S", "busType": "B"}})",
       "$.workspace.P.busType: the bus \"B\" has other elements than the value's structure \"S\""},
      // So are the buses of the structures that it holds.
      {R"("types": [{"name": "T", "kind": "Struct", "elements": [{"name": "x", "type": "double"}]},
                    {"name": "C", "kind": "Bus", "elements": [{"name": "x", "type": "double"}, {"name": "z"}]},
                    {"name": "S", "kind": "Struct", "elements": [{"name": "a", "type": "double"}, {"name": "in", "type": "T"}]},
                    {"name": "B", "kind": "Bus", "elements": [{"name": "a", "type": "double"}, {"name": "in", "type": "C"}]}],
          "workspace": {"P": {"value": {"a": 1, "in": {"x": 2}}, "type": "S", "busType": "B"}})",
       "$.workspace.P.busType: the bus \"C\" has other elements than the structure \"T\""},
      {R"("types": [{"name": "S", "kind": "Struct", "elements": [{"name": "a", "type": "double"}, {"name": "in", "type": "double"}]},
                    {"name": "C", "kind": "Bus", "elements": [{"name": "x", "type": "double"}]},
                    {"name": "B", "kind": "Bus", "elements": [{"name": "a", "type": "double"}, {"name": "in", "type": "C"}]}],
          "workspace": {"P": {"value": {"a": 1, "in": 2}, "type": "S", "busType": "B"}})",
       "$.workspace.P.busType: the element \"in\" of the bus \"B\" is a bus, but that of the value's structure \"S\" "
       "is no structure"},
      {R"("types": [{"name": "B", "kind": "Bus", "elements": [{"name": "a", "type": "double"}]}],
          "blocks": [{"name": "g", "type": "Gain", "parameters": {"Gain": {"value": 2, "busType": "B"}}}])",
       "$.blocks[0].parameters.Gain.busType: the value is of the type \"double\", which is no structure that the "
       "compile could make a bus of"},
      {R"("types": [{"name": "S", "kind": "Struct", "elements": [{"name": "a", "type": "double"}]}],
          "workspace": {"P": {"value": {"a": 1}, "type": "S", "busType": "S"}})",
       "$.workspace.P.busType: expected the name of a bus"},
      // A value given by dimension symbols names only the model's.
      {R"("dimensionSymbols": {"N": 3}, "blocks": [{"name": "g", "type": "Gain",
                     "parameters": {"Gain": {"value": [3, 4], "symbolicValue": ["N", "M + 1"]}}}])",
       "$.blocks[0].parameters.Gain.symbolicValue[1]: \"M + 1\" is no expression of the model's dimension symbols"},
      {R"("dimensionSymbols": {"N": 3}, "workspace": {"K": {"value": 3, "symbolicValue": ["N +"]}})",
       "$.workspace.K.symbolicValue[0]: \"N +\" is no expression of the model's dimension symbols"},
      // Under the symbols' values, the expressions are the value's elements.
      {R"("dimensionSymbols": {"N": 3}, "workspace": {"K": {"value": 3, "symbolicValue": ["N", "N + 1"]}})",
       "$.workspace.K.symbolicValue: the expressions give 2 elements, but the value has 1"},
      {R"("dimensionSymbols": {"N": 3}, "blocks": [{"name": "g", "type": "Gain",
                     "parameters": {"Gain": {"value": [3, 5], "symbolicValue": ["N", "N + 1"]}}}])",
       "$.blocks[0].parameters.Gain.symbolicValue[1]: \"N + 1\" is 4 under the model's dimension symbols, but element "
       "1 "
       "of the value is 5"},
      // The output that shares an input's buffer, and the one that a function returns, are outputs of the block.
      {R"("blocks": [{"name": "u", "type": "Inport"},
                     {"name": "g", "type": "Gain", "inputs": [{"block": "u", "bufferDestination": 1}]}])",
       "$.blocks[1].inputs[0].bufferDestination: the block has no output 1: it has 1"},
      {R"("blocks": [{"name": "f", "type": "SubSystem", "code": "reusable", "returnArgument": 1,
                     "blocks": [{"name": "g", "type": "Gain"}, {"name": "o", "type": "Outport", "inputs": ["g"]}]}])",
       "$.blocks[0].returnArgument: the subsystem has no output 1: it has 1"},
      {R"("blocks": [{"name": "f", "type": "SubSystem", "code": "function", "callableFunction": true,
                     "returnArgument": 0, "blocks": [{"name": "o", "type": "Outport"}]}])",
       "$.blocks[0].returnArgument: the subsystem has no argument output 0: it has 0"},
      // Only the AUTOSAR tools make a model argument a per-instance parameter.
      {R"("settings": {"modelReferenceTarget": "Code"},
          "workspace": {"K": {"value": 2, "modelArgument": true, "autosarPerInstanceGroup": "Calib"}})",
       "$.workspace.K.autosarPerInstanceGroup: only an AUTOSAR component (\"autosar\") has per-instance parameters"},
      // A root port put in place of a composite port stands for the composite port's block and a drawn port in it.
      {R"("blocks": [{"name": "b", "type": "Inport", "synthesizedReason": 11}])",
       "$.blocks[0].synthesizedReason: a root port put in place of a composite port names the block behind it"},
      {R"("blocks": [{"name": "u", "type": "Inport"}, {"name": "y", "type": "Outport", "inputs": ["u"],
                     "synthesizedReason": 7}])",
       "$.blocks[1].synthesizedReason: a root port that the compile synthesized is put in place of a composite port "
       "(synthesizedReason 11), not synthesized for reason 7"},
      {R"("blocks": [{"name": "g", "type": "Gain", "synthesizedReason": 7},
                     {"name": "b", "type": "Inport", "synthesizedReason": 11, "originalBlock": "g"}])",
       "$.blocks[1].originalBlock: the block behind a root port put in place of a composite port is drawn, or the "
       "composite port's own block (synthesizedReason 50), not one synthesized for reason 7"},
      {R"("blocks": [{"name": "holder", "type": "SubSystem", "blocks": [{"name": "speed", "type": "Inport"},
                       {"name": "bus", "type": "Inport", "synthesizedReason": 50}]},
                     {"name": "b", "type": "Inport", "synthesizedReason": 11, "originalBlock": "holder/bus"}])",
       "$.blocks[1].originalBlock: the composite port has no \"associatedPortBlocks\""},
      // A synthesized block stands for another, back to a drawn one.
      {R"("blocks": [{"name": "u", "type": "Inport"}, {"name": "g", "type": "Gain", "inputs": ["u"], "originalBlock": "u"}])",
       "$.blocks[1].originalBlock: only a block that the compile synthesized stands for another block"},
      {R"("blocks": [{"name": "a", "type": "Gain", "synthesizedReason": 46, "originalBlock": "b"},
                     {"name": "b", "type": "Gain", "synthesizedReason": 5, "originalBlock": "a"}])",
       "$.blocks[0].originalBlock: the blocks that stand for one another form a cycle"},
      {R"("blocks": [{"name": "a", "type": "Gain", "synthesizedReason": 46, "originalBlock": "a"}])",
       "$.blocks[0].originalBlock: the blocks that stand for one another form a cycle"},
      {R"("blocks": [{"name": "a", "type": "Gain", "synthesizedReason": -1}])",
       "$.blocks[0].synthesizedReason: the engine's reasons for a block are not negative"},
      // A lookup table follows a synthesized block's signal to the drawn output that it stands for.
      {R"("blocks": [{"name": "u", "type": "Inport"}, {"name": "axisIn", "type": "Inport", "outputs": [{"dims": [3]}]},
                     {"name": "copy", "type": "SignalConversion", "inputs": ["axisIn"], "outputs": [{"dims": [3]}],
                      "synthesizedReason": 2, "originalBlock": "axisIn", "originalPorts": [0]},
                     {"name": "Q", "type": "LookupND", "inputs": ["u", "copy"], "lookup": {"breakpointPorts": [1]},
                      "parameters": {"Table": {"value": [4, 5, 6], "dims": [3]}}}])",
       "$.blocks[2].originalPorts[0]: a lookup table follows this signal to the output of the drawn block that it "
       "stands for, numbered from 1, not 0"},
      // A function-call signal calls a conditionally executed system of the model, and a subsystem's first system
      // below it is one below it.
      {R"("blocks": [{"name": "g", "type": "Gain", "outputs": [{"systemToCall": [3, 0]}]}])",
       "$.blocks[0].outputs[0].systemToCall: the model has no conditionally executed system 3"},
      {R"("blocks": [{"name": "f", "type": "SubSystem", "code": "function", "blocks": []},
                     {"name": "g", "type": "Gain", "outputs": [{"systemToCall": [0, 0]}]}])",
       "$.blocks[1].outputs[0].systemToCall: the model has no conditionally executed system 0"},
      {R"("blocks": [{"name": "f", "type": "SubSystem", "subsystemType": "FunctionCall", "blocks": []},
                     {"name": "g", "type": "Gain", "outputs": [{"systemToCall": [0, -7]}]}])",
       "$.blocks[1].outputs[0].systemToCall: the port of the call is no port: -7"},
      {R"("blocks": [{"name": "g", "type": "Gain", "outputs": [{"systemToCall": [0]}]}])",
       "$.blocks[0].outputs[0].systemToCall: expected the index of the system that the signal calls and the port"},
      {R"("blocks": [{"name": "u", "type": "Inport"}, {"name": "g", "type": "Gain",
                     "inputs": [{"block": "u", "systemToCall": [-1, 0]}]}])",
       "$.blocks[1].inputs[0].systemToCall: the model has no conditionally executed system -1"},
      {R"("blocks": [{"name": "f", "type": "SubSystem", "code": "function", "descendantSystem": 0, "blocks": []}])",
       "$.blocks[0].descendantSystem: the model has no system 0 below the subsystem"},
      {R"("blocks": [{"name": "f", "type": "SubSystem", "code": "function", "blocks": []},
                     {"name": "s", "type": "SubSystem", "code": "function", "descendantSystem": 0, "blocks": []}])",
       "$.blocks[1].descendantSystem: the model has no system 0 below the subsystem"},
      // What a referenced model tells its parent of each root output names the model's root outputs.
      {R"("settings": {"outputNonContinuities": [0]}, "blocks": [{"name": "u", "type": "Inport"},
                     {"name": "y", "type": "Outport", "inputs": ["u"]}, {"name": "z", "type": "Outport", "inputs": ["u"]}])",
       "$.settings.outputNonContinuities: the model has 2 root ports of this direction, not 1"},
      {R"("settings": {"outputsFedByModesWithoutZeroCrossings": [2]}, "blocks": [{"name": "u", "type": "Inport"},
                     {"name": "y", "type": "Outport", "inputs": ["u"]}, {"name": "z", "type": "Outport", "inputs": ["u"]}])",
       "$.settings.outputsFedByModesWithoutZeroCrossings[0]: 2 is not between 0 and 1"},
      // Where the settings allow units, the compile settles the unit of every port.
      {R"("blocks": [{"name": "u", "type": "Inport", "outputs": [{"unit": null}]}])",
       "$.blocks[0].outputs[0].unit: a port's unit is left unsettled only where the settings allow no `units`"},
      {R"("blocks": [{"name": "u", "type": "Inport"}, {"name": "y", "type": "Outport",
                     "inputs": [{"block": "u", "unit": null}]}])",
       "$.blocks[1].inputs[0].unit: a port's unit is left unsettled only where the settings allow no `units`"},
      // A name in the code is a C identifier, or blank for none.
      {R"("workspace": {"K": {"value": 2, "object": {"class": "Vequor.Parameter", "identifier": "1 bad"}}})",
       "$.workspace.K.object.identifier: expected a C identifier, or a blank text for none"},
      {R"("blocks": [{"name": "u", "type": "Inport",
                     "outputs": [{"signalObject": {"class": "Vequor.Signal", "identifier": "x-y"}}]}])",
       "$.blocks[0].outputs[0].signalObject.identifier: expected a C identifier"},
      {R"("blocks": [{"name": "u", "type": "Inport", "outputs": [{"identifier": "1 bad"}]}])",
       "$.blocks[0].outputs[0].identifier: expected a C identifier"},
      {R"("blocks": [{"name": "a", "type": "UnitDelay", "dworks": [{"identifier": "a", "originalIdentifier": "a b"}]}])",
       "$.blocks[0].dworks[0].originalIdentifier: expected a C identifier"},
      {R"("blocks": [{"name": "g", "type": "Gain",
                     "parameters": {"Gain": {"value": 2, "identity": {"explicitIdentifier": "g.K"}}}}])",
       "$.blocks[0].parameters.Gain.identity.explicitIdentifier: expected a C identifier"},
      // A signal starts from a value of its type: a bus from a structure, any other signal from numbers.
      {R"("types": [{"name": "P", "kind": "Bus", "elements": [{"name": "a", "type": "double"}]}],
          "blocks": [{"name": "u", "type": "Inport", "outputs": [{"type": "P", "dims": [3],
                     "signalObject": {"class": "Vequor.Signal", "initialValue": 0}}]}])",
       "$.blocks[0].outputs[0].signalObject.initialValue: a signal of the bus \"P\" starts from a structure of its "
       "elements' values, not from numbers"},
      {R"("types": [{"name": "P", "kind": "Bus", "elements": [{"name": "a", "type": "double"}]}],
          "blocks": [{"name": "u", "type": "Inport", "outputs": [{"type": "P"}]}, {"name": "y", "type": "Outport",
                     "inputs": [{"block": "u", "signalObject": {"class": "Vequor.Signal", "initialValue": [0, 0]}}]}])",
       "$.blocks[1].inputs[0].signalObject.initialValue: a signal of the bus \"P\" starts from a structure"},
      {R"("types": [{"name": "P", "kind": "Bus", "elements": [{"name": "a", "type": "double"}]}],
          "blocks": [{"name": "d", "type": "UnitDelay", "dworks": [{"type": "P",
                     "signalObject": {"class": "Vequor.Signal", "initialValue": {"class": "double", "value": [0]}}}]}])",
       "$.blocks[0].dworks[0].signalObject.initialValue: a signal of the bus \"P\" starts from a structure"},
      {R"("types": [{"name": "Q", "kind": "Bus", "elements": [{"name": "b", "type": "int8"}]},
                    {"name": "P", "kind": "Bus", "elements": [{"name": "a", "type": "double"}, {"name": "q", "type": "Q"}]}],
          "blocks": [{"name": "u", "type": "Inport", "outputs": [{"type": "P",
                     "signalObject": {"class": "Vequor.Signal", "initialValue": {"a": 1, "q": {"c": 2}}}}]}])",
       "$.blocks[0].outputs[0].signalObject.initialValue.q.c: the bus \"Q\" has no such element"},
      {R"("types": [{"name": "Q", "kind": "Bus", "elements": [{"name": "b", "type": "int8"}]},
                    {"name": "P", "kind": "Bus", "elements": [{"name": "a", "type": "double"}, {"name": "q", "type": "Q"}]}],
          "blocks": [{"name": "u", "type": "Inport", "outputs": [{"type": "P",
                     "signalObject": {"class": "Vequor.Signal", "initialValue": {"q": 0}}}]}])",
       "$.blocks[0].outputs[0].signalObject.initialValue.q: a signal of the bus \"Q\" starts from a structure"},
      {R"("blocks": [{"name": "u", "type": "Inport",
                     "outputs": [{"signalObject": {"class": "Vequor.Signal", "initialValue": {"a": 1}}}]}])",
       "$.blocks[0].outputs[0].signalObject.initialValue: a signal of the type \"double\" starts from numbers, not "
       "from a structure"},
      {R"("blocks": [{"name": "u", "type": "Inport",
                     "outputs": [{"signalObject": {"class": "Vequor.Signal", "initialValue": "one"}}]}])",
       "$.blocks[0].outputs[0].signalObject.initialValue: a signal of the type \"double\" starts from numbers"},
      {R"("blocks": [{"name": "y", "type": "Outport", "outputs": [{}]}])",
       "$.blocks[0]: this type of block has one input"},
      {R"("blocks": [{"name": "s", "type": "SubSystem", "inputs": [null]}])",
       "$.blocks[0].inputs: the subsystem has 0 input ports"},
      {R"("blocks": [{"name": "u", "type": "Inport"}, {"name": "s", "type": "SubSystem",
                     "inputs": ["u", {"block": "u", "kind": "State"}],
                     "blocks": [{"name": "i", "type": "Inport"}, {"name": "r", "type": "ResetPort", "outputs": []}]}])",
       "$.blocks[1].inputs[1].kind: a subsystem's port has the kind of the port block inside that stands for it"},
      {R"("blocks": [{"name": "u", "type": "Inport"}, {"name": "g", "type": "Gain",
                     "inputs": ["u", {"block": "u", "kind": "State"}]}])",
       "$.blocks[1].inputs[1].kind: a state port is an output of its block"},
      {R"("blocks": [{"name": "u", "type": "Inport"}, {"name": "t", "type": "LookupND", "inputs": ["u", "u"],
                     "lookup": {"dimensions": 2, "breakpointPorts": [-1, 2]}}])",
       "$.blocks[1].lookup.breakpointPorts[1]: the block has no input 2"},
      {R"("blocks": [{"name": "t", "type": "LookupND", "lookup": {"breakpointPorts": [-2]}}])",
       "$.blocks[0].lookup.breakpointPorts[0]: the block has no input -2"},
      {R"("blocks": [{"name": "a", "type": "Mux", "virtual": true, "inputs": ["a"]}])",
       "$.blocks[0]: a signal is fed by nothing but itself"},
      {R"("blocks": [{"name": "s", "type": "SubSystem", "inputs": ["s"], "blocks": [{"name": "u", "type": "Inport"},
                     {"name": "y", "type": "Outport", "inputs": ["u"]}]}])",
       "the signal is fed by nothing but itself"},
      {R"("codeMapping": {"functions": [{"block": "call", "prototype": {"name": "g",
                     "arguments": [{"name": "u1"}, {"name": "y"}]}}]},
          "blocks": [{"name": "u", "type": "Inport"}, {"name": "call", "type": "FunctionCaller", "calls": "g",
                     "inputs": ["u"]}])",
       "$.codeMapping.functions[0].prototype.arguments[1].name: the function g has no argument \"y\""},
      {R"("cppMapping": {"functions": [{"block": "call", "prototype": {"name": "g",
                     "arguments": [{"name": "y1"}, {"name": "y1"}]}}]},
          "blocks": [{"name": "call", "type": "FunctionCaller", "calls": "g"}])",
       "$.cppMapping.functions[0].prototype.arguments[1].name: the prototype names the argument \"y1\" twice"},
      {R"("settings": {"cppClass": true, "classInterface": {"class": "ZVB.ModelCPPArgsClass", "FunctionName": "step",
                     "ModelClassName": "C", "ClassNamespace": "", "ArgSpecData": [{"class": "ZVB.ArgSpec",
                     "ArgName": "y", "Qualifier": "none", "Category": "Value", "VQObjectType": "Outport",
                     "PortNum": 1, "Position": 0}]}},
          "blocks": [{"name": "y", "type": "Outport", "inputs": ["u"]}, {"name": "u", "type": "Inport"}])",
       "$.settings.classInterface.ArgSpecData[0].PortNum: the model has no such root port"},
      {R"("settings": {"cppClass": true, "classInterface": {"class": "ZVB.ModelCPPDefaultClass",
                     "FunctionName": "step", "ModelClassName": "C", "ClassNamespace": "", "ArgSpecData": [
                       {"class": "ZVB.ArgSpec", "ArgName": "u", "Qualifier": "none", "Category": "Value",
                        "VQObjectType": "Inport", "PortNum": 0, "Position": 0, "NormalizedPortName": "U"},
                       {"class": "ZVB.ArgSpec", "ArgName": "v", "Qualifier": "none", "Category": "Value",
                        "VQObjectType": "Inport", "PortNum": 1, "Position": 1, "NormalizedPortName": "V"}]}},
          "blocks": [{"name": "u", "type": "Inport"}, {"name": "y", "type": "Outport", "inputs": ["u"]}])",
       "$.settings.classInterface.ArgSpecData[1].PortNum: the model has no such root port"},
      {R"("settings": {"inputsFeedDerivatives": [0, 1]}, "blocks": [{"name": "u", "type": "Inport"}])",
       "$.settings.inputsFeedDerivatives: the model has 1 root ports of this direction, not 2"},
      {R"("settings": {"acceleration": true, "codeGenCompile": false}, "blocks": [{"name": "u", "type": "Inport"}])",
       "$.settings.acceleration: an accelerated compile is one for code generation: \"codeGenCompile\" is false"},
      // Settings that the library takes never to come together.
      {R"("settings": {"rootIOPassing": "IndividualArguments"})",
       "$.settings.rootIOPassing: only code of several instances passes its root ports as arguments of their own: "
       "\"multiInstance\" is false"},
      {R"("settings": {"cppClass": true, "allocationFunction": true})",
       "$.settings.allocationFunction: a model's class is never made by an allocation function: \"cppClass\" is true"},
      {R"("settings": {"cppClass": true, "autosar": true})",
       "$.settings.cppClass: an AUTOSAR component's class is named by its \"cppMapping\", which the model has not: "
       "\"autosar\" is true"},
      {R"("settings": {"cppClass": true, "defaultArchitecture": true})",
       "$.settings.cppClass: a class without a class interface is named by its \"cppMapping\", which the model has "
       "not: \"defaultArchitecture\" is true"},
      // A class's step method takes the arguments of the class, not those of a C function.
      {R"("settings": {"cppClass": true, "embeddedTarget": true}, "cppMapping": {"className": "C"},
          "codeMapping": {"stepArguments": [{"category": "Value", "objectType": "Inport", "portNum": 0, "argName": "u"},
                                            {"category": "Value", "objectType": "Outport", "portNum": 0, "argName": "y"}]},
          "blocks": [{"name": "u", "type": "Inport"}, {"name": "y", "type": "Outport", "inputs": ["u"]}])",
       "$.codeMapping.stepArguments: the step method of a class takes the arguments that its \"cppMapping\" or its "
       "class interface gives: \"cppClass\" is true"},
      // The IR context says of the model what its settings say.
      {R"("settings": {"autosar": true}, "irContext": {"autosar": false})",
       "$.irContext.autosar: the IR context is the model's, whose settings give \"autosar\" true"},
      {R"("irContext": {"autosar": true})",
       "$.irContext.autosar: the IR context is the model's, whose settings give \"autosar\" false"},
      {R"("settings": {"autosar": true}, "irContext": {"autosar": true, "adaptiveAutosar": true})",
       "$.irContext.adaptiveAutosar: the IR context is the model's, whose settings give \"adaptiveAutosar\" false"},
      // Root ports that code of several instances takes one by one are passed by reference, and only those.
      {R"("settings": {"multiInstance": true, "rootIOPassing": "IndividualArguments"},
          "irContext": {"rootIOPassedByReference": false})",
       "$.irContext.rootIOPassedByReference: the IR context is the model's, whose settings give "
       "\"rootIOPassedByReference\" true"},
      {R"("irContext": {"rootIOPassedByReference": true})",
       "$.irContext.rootIOPassedByReference: the IR context is the model's, whose settings give "
       "\"rootIOPassedByReference\" false"},
      // Its code is a class only where the settings ask for one, and not in a referenced model's Simulation target.
      {R"("irContext": {"classSelf": true})",
       "$.irContext.classSelf: the IR context is the model's, whose settings make its code no class"},
      {R"("settings": {"cppClass": true, "modelReferenceTarget": "Simulation"}, "irContext": {"classSelf": true})",
       "$.irContext.classSelf: the IR context is the model's, whose settings make its code no class"},
      {R"("settings": {"cppClass": true}, "irContext": {"classSelf": false})",
       "$.irContext.classSelf: the IR context is the model's, whose settings make its code a class"},
      // Only the code of a class has a constructor for the code-generation model to describe.
      {R"("codeGenModel": {"modelConstructor": {"name": "make"}})",
       "$.codeGenModel.modelConstructor: only the code of a class has a constructor, and the settings make this "
       "model's "
       "code no class"},
      {R"("settings": {"cppClass": true, "modelReferenceTarget": "Simulation"},
          "codeGenModel": {"modelConstructor": {"arguments": [{"name": "cfg", "type": "double", "position": 0}]}})",
       "$.codeGenModel.modelConstructor: only the code of a class has a constructor"},
      {R"("blocks": [{"name": "u", "type": "Inport", "outputs": [{"dims": [-1, 2]}]}, {"name": "v", "type": "Inport"},
          {"name": "s", "type": "Sum", "inputs": [{"sources": ["v", "u"]}]}])",
       "$.blocks[2].inputs[0].sources[1]: a signal whose size is not known is read alone"},
      {R"("blocks": [{"name": "u", "type": "Inport"}, {"name": "g", "type": "Gain", "inputs": [{"block": "u", "complex": null}]}])",
       "$.blocks[1].inputs[0].complex: only an input that a Ground block feeds first may leave its complexity "
       "unsettled"},
      // A Ground may leave unsettled what it feeds, but not what a system hands out.
      {R"("blocks": [{"name": "g", "type": "Ground"}, {"name": "y", "type": "Outport", "inputs": [{"block": "g", "complex": null}]}])",
       "$.blocks[1].inputs[0].complex: an output of the model has a settled complexity"},
      {R"("blocks": [{"name": "g", "type": "Ground", "outputs": [{"type": null}]},
          {"name": "y", "type": "Outport", "inputs": [{"block": "g", "type": null}]}])",
       "$.blocks[1].inputs[0].type: the output of a system has a settled type"},
      {R"("blocks": [{"name": "s", "type": "SubSystem", "code": "reusable", "blocks": [
            {"name": "g", "type": "Ground", "outputs": [{"type": null}]},
            {"name": "o", "type": "Outport", "inputs": [{"block": "g", "type": null}]}]},
          {"name": "y", "type": "Outport", "inputs": ["s"]}])",
       "$.blocks[0].blocks[1].inputs[0].type: the output of a system has a settled type"},
      {R"("blocks": [{"name": "u", "type": "Inport", "outputs": [{"dims": [-1]}]},
          {"name": "g", "type": "Gain", "inputs": [{"block": "u", "start": 0}]}])",
       "$.blocks[1].inputs[0].start: a signal whose size is not known is read whole"},
      {R"("blocks": [{"name": "u", "type": "Inport", "outputs": [{"dims": [-1]}]},
          {"name": "g", "type": "Gain", "inputs": [{"block": "u", "width": 1}]}])",
       "$.blocks[1].inputs[0].width: a signal whose size is not known is read whole"},
      {R"("types": [{"name": "B", "kind": "Bus", "elements": [{"name": "a", "type": "double"}]}],
          "blocks": [{"name": "u", "type": "Inport", "outputs": [{"type": "B", "dims": [-1]}]},
          {"name": "g", "type": "Gain", "inputs": [{"block": "u", "busElement": 1}]}])",
       "$.blocks[1].inputs[0].busElement: a signal whose size is not known is read whole"},
      {R"("blocks": [{"name": "u", "type": "Inport"},
          {"name": "g", "type": "Gain", "inputs": ["u"], "outputs": [{"inLayoutMemory": true}]},
          {"name": "cat", "type": "Concatenate", "inputs": ["u", "g"], "outputs": [{"dims": [2]}]}])",
       "$.blocks[1].outputs[0].inLayoutMemory: no memory-layout block of the output's system lays it out"},
      // A layout block of the caller lays out what the function hands out, but none of the function's own does.
      {R"("blocks": [{"name": "u", "type": "Inport"},
          {"name": "f", "type": "SubSystem", "code": "reusable", "inputs": ["u"], "blocks": [
            {"name": "in", "type": "Inport"},
            {"name": "g", "type": "Gain", "inputs": ["in"], "outputs": [{"inLayoutMemory": true}]},
            {"name": "out", "type": "Outport", "inputs": ["g"]}]},
          {"name": "cat", "type": "Concatenate", "memoryLayout": true, "inputs": ["u", "f"], "outputs": [{"dims": [2]}]}])",
       "$.blocks[1].blocks[1].outputs[0].inLayoutMemory: no memory-layout block of the output's system lays it out"},
      // A layout block's buffer holds elements of one type: an array of buses holds one bus type, through aliases.
      {R"("types": [{"name": "P", "kind": "Bus", "elements": [{"name": "x", "type": "double"}]},
                    {"name": "Q", "kind": "Alias", "base": "P"},
                    {"name": "O", "kind": "Bus", "elements": [{"name": "p", "type": "P"}]}],
          "blocks": [{"name": "o", "type": "Inport", "outputs": [{"type": "O"}]},
                     {"name": "q", "type": "Inport", "outputs": [{"type": "Q"}]},
                     {"name": "cat", "type": "Concatenate", "memoryLayout": true, "inputs": ["o", "q"],
                      "outputs": [{"type": "O", "dims": [2]}]}])",
       "$.blocks[2].outputs[0].type: a memory-layout block holds its inputs in its output, of the type O, but input 1 "
       "is "
       "of the type P"},
      {R"("blocks": [{"name": "u", "type": "Inport", "outputs": [{"dims": [4]}]},
          {"name": "g", "type": "Gain", "inputs": [{"block": "u", "start": -1}]}])",
       "$.blocks[1].inputs[0].start: a part whose start is not known needs its width"},
      {R"("types": [{"name": "Pair", "kind": "Bus", "elements": [{"name": "a", "type": "double"}, {"name": "b", "type": "double"}]}],
          "blocks": [{"name": "u", "type": "Inport", "outputs": [{"type": "Pair", "dims": [2]}]},
          {"name": "g", "type": "SignalConversion", "inputs": [{"block": "u", "start": -1, "width": 1}]}])",
       "$.blocks[1].inputs[0].start: the elements of a bus lie where the bus says"},
      {R"("blocks": [{"name": "u", "type": "Inport", "outputs": [{"dims": [4]}]},
          {"name": "m", "type": "Mux", "virtual": true, "inputs": ["u"], "outputs": [{"dims": [4]}]},
          {"name": "g", "type": "Gain", "inputs": [{"block": "m", "start": -1, "width": 2}]}])",
       "$.blocks[2].inputs[0].start: a part whose start is not known is read from a block that computes it"},
      {R"("blocks": [{"name": "u", "type": "Inport", "outputs": [{"dims": [4]}]},
          {"name": "s", "type": "SubSystem", "code": "function", "inputs": ["u"], "outputs": [], "blocks": [
            {"name": "in", "type": "Inport", "outputs": [{"dims": [4]}]},
            {"name": "g", "type": "Gain", "inputs": [{"block": "in", "start": -1, "width": 2}]}]}])",
       "$.blocks[1].blocks[1].inputs[0].start: a part whose start is not known is read from a block that computes it"},
      {R"("blocks": [{"name": "u", "type": "Inport", "outputs": [{"dims": [4]}]},
          {"name": "g", "type": "Gain", "inputs": [{"block": "u", "start": -1, "width": 5}]}])",
       "$.blocks[1].inputs[0].width: 5 is not between 1 and 4"},
      // From the bus of the first entry a part reads at most all entries; from any other element at most that element.
      {R"("types": [{"name": "Pair", "kind": "Bus", "elements": [{"name": "a", "type": "double"}, {"name": "b", "type": "double"}]}],
          "blocks": [{"name": "u", "type": "Inport", "outputs": [{"type": "Pair", "dims": [2]}]},
          {"name": "g", "type": "SignalConversion", "inputs": [{"block": "u", "busElement": 0, "width": 3}]}])",
       "$.blocks[1].inputs[0].width: 3 is not between 1 and 2"},
      {R"("types": [{"name": "Pair", "kind": "Bus", "elements": [{"name": "a", "type": "double"}, {"name": "b", "type": "double"}]}],
          "blocks": [{"name": "u", "type": "Inport", "outputs": [{"type": "Pair", "dims": [2]}]},
          {"name": "g", "type": "SignalConversion", "inputs": [{"block": "u", "busElement": 3, "width": 2}]}])",
       "$.blocks[1].inputs[0].width: 2 is not between 1 and 1"},
      {R"("blocks": [{"name": "u", "type": "Inport", "outputs": [{"dims": [-1]}]}, {"name": "v", "type": "Inport"},
          {"name": "m", "type": "Mux", "virtual": true, "inputs": ["v", "u"], "outputs": [{"dims": [2]}]}])",
       "$.blocks[2]: a virtual block hands on no signal whose size is not known"},
      // No element lies after an unbounded signal's, in a split of one or in a join of several.
      {R"("blocks": [{"name": "u", "type": "Inport", "outputs": [{"dims": ["Inf"]}]},
          {"name": "d", "type": "Demux", "virtual": true, "inputs": ["u"], "outputs": [{"dims": [2]}, {"dims": ["Inf"]}]},
          {"name": "g", "type": "Gain", "inputs": [{"block": "d", "port": 1}], "outputs": [{"dims": ["Inf"]}]}])",
       "$.blocks[1].inputs[0]: an unbounded signal passes a virtual block only whole, from its one input to its one "
       "output, but this block has 1 input and 2 outputs"},
      {R"("blocks": [{"name": "u", "type": "Inport", "outputs": [{"dims": ["Inf"]}]}, {"name": "v", "type": "Inport"},
          {"name": "m", "type": "Mux", "virtual": true, "inputs": ["v", "u"], "outputs": [{"dims": ["Inf"]}]}])",
       "$.blocks[2].inputs[1]: an unbounded signal passes a virtual block only whole, from its one input to its one "
       "output, but this block has 2 inputs and 1 output"},
      // A bounded input split into an unbounded output is refused there.
      {R"("blocks": [{"name": "u", "type": "Inport", "outputs": [{"dims": [3]}]},
          {"name": "d", "type": "Demux", "virtual": true, "inputs": ["u"], "outputs": [{"dims": [2]}, {"dims": ["Inf"]}]}])",
       "$.blocks[1].outputs[1].dims: an unbounded signal passes a virtual block only whole"},
      // A virtual block of one input and one output hands the input on as it is, bounded or not.
      {R"("blocks": [{"name": "u", "type": "Inport", "outputs": [{"dims": [2]}]},
          {"name": "s", "type": "SignalSpecification", "virtual": true, "inputs": ["u"], "outputs": [{"dims": [3]}]}])",
       "$.blocks[1].outputs[0].dims: a virtual block with one input and one output hands on its input as it is, but "
       "the output holds 3 elements where the input holds 2 elements"},
      {R"("blocks": [{"name": "u", "type": "Inport", "outputs": [{"dims": ["Inf"]}]},
          {"name": "s", "type": "SignalSpecification", "virtual": true, "inputs": ["u"], "outputs": [{"dims": [2]}]}])",
       "$.blocks[1].outputs[0].dims: a virtual block with one input and one output hands on its input as it is, but "
       "the output holds 2 elements where the input holds an unbounded number of elements"},
      // Also where the output makes a bus of it: an unbounded signal is no bus of a bound.
      {R"("types": [{"name": "B", "kind": "Bus", "elements": [{"name": "a", "type": "double"}]}],
          "blocks": [{"name": "u", "type": "Inport", "outputs": [{"dims": ["Inf"]}]},
          {"name": "s", "type": "SignalSpecification", "virtual": true, "inputs": ["u"], "outputs": [{"type": "B"}]}])",
       "$.blocks[1]: a virtual block with one input and one output hands on its input as it is, but "
       "the output holds 1 element where the input holds an unbounded number of elements"},
      {R"("blocks": [{"name": "g", "type": "Gain", "parameters": {"Gain": {"value": 2, "dialogParameters": [0, 0]}}}])",
       "$.blocks[0].parameters.Gain.dialogParameters[1]: the dialog parameter is listed already"},
      {R"("blocks": [{"name": "a", "type": "Abs", "zeroCrossings": [{"name": "lo"}, {"name": "hi", "width": -1}]}])",
       "$.blocks[0].zeroCrossings[1].width: a zero-crossing signal has at least one element"},
      {R"("types": [{"name": "Wide", "kind": "Enum", "base": "int64", "literals": [{"name": "Off", "value": 0}]}])",
       "$.types[0].base: expected an integer type of at most 32 bits"},
      {R"("types": [{"name": "Handle", "kind": "Opaque", "size": -3}])",
       "$.types[0].size: expected a size of 0 or more bytes"},
      // The object of a bus describes a structure that it holds through the object that defines that structure.
      {R"("types": [{"name": "T", "kind": "Struct", "elements": [{"name": "x", "type": "double"}]},
                    {"name": "B", "kind": "Bus", "elements": [{"name": "a", "type": "double"}, {"name": "in", "type": "T", "dims": [3]}]}])",
       "$.types[1].elements[1].type: the bus \"B\" holds the structure \"T\", which no workspace object defines: it "
       "must be a bus, or a structure with \"hasObject\""},
      {R"("types": [{"name": "C", "kind": "Bus", "elements": [{"name": "x", "type": "double"}]},
                    {"name": "CA", "kind": "Alias", "base": "C", "hasObject": false},
                    {"name": "B", "kind": "Bus", "elements": [{"name": "in", "type": "CA"}]}])",
       "$.types[2].elements[0].type: the bus \"B\" holds the structure \"CA\""},
      // C packs a bit field only of a real integer or boolean scalar, in at most the bits of its type.
      {R"("blocks": [{"name": "g", "type": "Gain", "outputs": [{"type": "uint8", "bitFieldWidth": 9}]}])",
       "$.blocks[0].outputs[0].bitFieldWidth: expected at most 8, the bits of its type"},
      {R"("blocks": [{"name": "g", "type": "Gain", "outputs": [{"type": "boolean", "dims": [2], "bitFieldWidth": 1}]}])",
       "$.blocks[0].outputs[0].bitFieldWidth: only a real scalar of an integer or boolean type is a bit field"},
      {R"("blocks": [{"name": "g", "type": "Gain", "outputs": [{"bitFieldWidth": -1}]}])",
       "$.blocks[0].outputs[0].bitFieldWidth: expected a number of bits, or 0 for no bit field"},
      {R"("blocks": [{"name": "u", "type": "Inport"}, {"name": "g", "type": "Gain", "inputs": [{"block": "u", "bitFieldWidth": 1}]}])",
       "$.blocks[1].inputs[0].bitFieldWidth: only an output has a buffer that can be a bit field"},
      {R"("types": [{"name": "Mode", "kind": "Enum", "literals": [{"name": "Off", "value": 0}]}],
          "blocks": [{"name": "c", "type": "Constant", "outputs": [{"type": "Mode"}],
            "parameters": {"Value": {"value": 0, "type": "Mode", "dialogParameters": [0, 1]}}}])",
       "$.blocks[0].parameters.Value.dialogParameters: an enumerated value comes from at most one dialog parameter"},
      {R"("blocks": [{"name": "g", "type": "Gain",
            "parameters": {"Gain": {"value": 2, "dialogOnly": true, "dialogParameters": []}}}])",
       "$.blocks[0].parameters.Gain.dialogParameters: only a run-time value is computed from dialog parameters"},
      {R"("workspace": {"K": {"value": 2, "autosarPerInstanceGroup": "Calib"}})",
       "$.workspace.K.autosarPerInstanceGroup: only a model argument becomes a per-instance parameter"},
      {R"("workspace": {"K": {"value": 2, "modelArgument": true, "autosarPerInstanceGroup": ""}})",
       "$.workspace.K.autosarPerInstanceGroup: expected the name of a coder data group"},
      {R"("blocks": [{"name": "u", "type": "Inport"}, {"name": "g", "type": "Gain",
            "inputs": [{"block": "u", "feedsDerivative": true}]}])",
       "$.blocks[1].inputs[0].feedsDerivative: only a block with continuous states has a derivative"},
      {R"("blocks": [{"name": "x", "type": "Integrator", "continuousStates": 1, "outputs": [{"feedsDerivative": true}]}])",
       "$.blocks[0].outputs[0].feedsDerivative: only an input feeds the derivative of its block"},
      // An interpolation reads an index and a fraction for each dimension that it interpolates.
      {R"("blocks": [{"name": "u", "type": "Inport"}, {"name": "z", "type": "InterpolationND", "inputs": ["u"]}])",
       "$.blocks[1].inputs: an interpolation of 1 dimensions, 0 of them selecting a sub-table, reads 2 inputs, not 1"},
      {R"("blocks": [{"name": "z", "type": "InterpolationND", "lookup": {"dimensions": 2, "selectionDimensions": 1,
          "tableFromPort": true}, "inputs": [null, null, null]}])",
       "$.blocks[0].inputs: an interpolation of 2 dimensions, 1 of them selecting a sub-table, with its table from a "
       "port, reads 4 inputs, not 3"},
      // A table that an object holds comes through no port.
      {R"("blocks": [{"name": "z", "type": "InterpolationND", "lookup": {"object": "T", "tableFromPort": true},
          "inputs": [null, null, null]}])",
       "$.blocks[0].inputs: an interpolation of 1 dimensions, 0 of them selecting a sub-table, reads 2 inputs, not 3"},
      {R"("blocks": [{"name": "z", "type": "InterpolationND", "lookup": {"dimensions": 0}, "inputs": []}])",
       "$.blocks[0].lookup.dimensions: a table has at least one dimension"},
      {R"("blocks": [{"name": "z", "type": "InterpolationND", "lookup": {"selectionDimensions": 2}}])",
       "$.blocks[0].lookup.selectionDimensions: the dimensions that select a sub-table are some of the table's"},
      // The map shows an interpolation or prelookup block as the subsystem that its bus expansion inserted.
      {R"("blocks": [{"name": "lut", "type": "InterpolationND", "inputs": [null, null], "substitute": {"block": "x/g"}},
          {"name": "x", "type": "SubSystem", "blocks": [{"name": "g", "type": "Gain", "synthesizedReason": 1}]}])",
       "$.blocks[0].substitute.block: an interpolation or prelookup block is shown as the subsystem of its bus"},
      {R"("blocks": [{"name": "p", "type": "PreLookup", "substitute": {"block": "x"}},
          {"name": "x", "type": "SubSystem", "code": "auto", "synthesizedReason": 1,
           "blocks": [{"name": "g", "type": "Gain"}]}])",
       "$.blocks[0].substitute.block: an interpolation or prelookup block is shown as the subsystem of its bus"},
      {R"("blocks": [{"name": "p", "type": "PreLookup", "substitute": {"block": "x"}},
          {"name": "x", "type": "SubSystem", "code": "auto", "blocks": [{"name": "p", "type": "PreLookup"}]}])",
       "$.blocks[0].substitute.block: an interpolation or prelookup block is shown as the subsystem of its bus"},
      {R"("settings": {"autosar": true}, "autosarMapping": {"ports": [{"block": "s/u", "port": "In"}]},
          "blocks": [{"name": "s", "type": "SubSystem", "blocks": [{"name": "u", "type": "Inport"}]}])",
       "$.autosarMapping.ports[0].block: an AUTOSAR port stands behind a root Inport or Outport block"},
      {R"("settings": {"autosar": true}, "autosarMapping": {"ports": [{"block": "g", "port": "In"}]},
          "blocks": [{"name": "g", "type": "Gain"}])",
       "$.autosarMapping.ports[0].block: an AUTOSAR port stands behind a root Inport or Outport block"},
      // Whether the source of an output may merge with the parent's is a fact of a root output alone.
      {R"("blocks": [{"name": "u", "type": "Inport"}, {"name": "g", "type": "Gain", "inputs": ["u"], "okToMerge": 1}])",
       "$.blocks[1].okToMerge: only a root Outport tells whether its source may merge"},
      {R"("blocks": [{"name": "s", "type": "SubSystem", "blocks": [{"name": "o", "type": "Outport", "okToMerge": 3}]}])",
       "$.blocks[0].blocks[0].okToMerge: only a root Outport tells whether its source may merge"},
      {R"("workspace": {"L": {"value": 4, "codeVariantCondition": "", "codeVariantConditionActive": false}})",
       "$.workspace.L.codeVariantConditionActive: a variable without a `codeVariantCondition` has no condition"},
      {R"("types": [{"name": "Mode", "kind": "Enum", "literals": [{"name": "Off", "value": 0}, {"name": "On", "value": 1}]}],
          "workspace": {"K": {"value": 1, "type": "Mode", "asArray": false}})",
       "$.workspace.K.asArray: an enumerated value that is no run-time parameter is always held as an array"},
      {R"("types": [{"name": "Mode", "kind": "Enum", "literals": [{"name": "Off", "value": 0}, {"name": "On", "value": 1}]}],
          "blocks": [{"name": "c", "type": "Constant", "parameters": {"Value": {"value": 1, "type": "Mode", "asArray": true}}}])",
       "$.blocks[0].parameters.Value.asArray: an enumerated run-time parameter is held as raw data; its dialog "
       "parameter "
       "holds the array"},
      {R"("blocks": [{"name": "g", "type": "Gain", "parameters": {"Gain": {"value": [1, 2], "dims": [2], "asArray": true}}}])",
       "$.blocks[0].parameters.Gain.asArray: the run-time parameters of a block of the type \"Gain\" are held as raw "
       "data; only an Opaque, B-Function, FromWorkspace or Constant block holds one as an array"},
      // A C++ mapping says how the class reaches its root ports, where the settings say it without one.
      {R"("settings": {"cppClass": true, "classPortAccess": "InlinedMethod"},
          "cppMapping": {"inports": {"method": "Method", "visibility": "public"}})",
       "$.cppMapping.inports.method: the inports are reached by \"Method\", but the settings' `classPortAccess` gives "
       "\"Inlined method\""},
      {R"("settings": {"cppClass": true, "classPortAccess": "Method"},
          "cppMapping": {"inports": {"method": "Method", "visibility": "public"}})",
       "$.cppMapping: the outports are reached by \"None\", but the settings' `classPortAccess` gives \"Method\""},
      {R"("blocks": [{"name": "r", "type": "ModelReference", "dworks": [{"name": "a"}, {"name": "b"}],
                     "referencedModel": {"initStatusDWorks": [0, 2]}}])",
       "$.blocks[0].referencedModel.initStatusDWorks[1]: the block has no work vector 2"},
      {R"("blocks": [{"name": "r", "type": "ModelReference", "referencedModel": {"parentTids": [0, 1]}}])",
       "$.blocks[0].referencedModel.parentTids[1]: the model has 1 tasks, one for each rate: 1 is none of them"},
      {R"("blocks": [{"name": "u", "type": "Inport"}, {"name": "r", "type": "ModelReference", "inputs": ["u"],
                     "referencedModel": {"inputs": [{}, {"isPassedByReference": true}]}}])",
       "$.blocks[1].referencedModel.inputs: the block has 1 inputs, but 2 are described"},
      {R"("blocks": [{"name": "r", "type": "ModelReference", "referencedModel": {"outputs": [{}, {"isState": true}]}}])",
       "$.blocks[0].referencedModel.outputs: the block has 1 outputs, but 2 are described"},
  };
  // A piece of the complaint is enough, so a row chooses how much it fixes: `$.blocks[0].rate: `
  // holds the path and leaves the wording free, while a full sentence holds both. No expected
  // piece is empty, so a model that loads, with its empty complaint, fails its row. EXPECT lets
  // the loop go on after a failing row, and the model's text is printed because the rows have no
  // names to be told apart by.
  for (const auto& [model, complaint] : cases)
    EXPECT_THAT(loadErrorOf(model), testing::HasSubstr(complaint)) << model;
}

// Code of one instance takes no root port as an argument of its own, unless an AUTOSAR component, a referenced model's
// function or a step prototype makes the ports arguments, whatever the setting says.
TEST(Loader, RefusesRootPortsPassedOneByOneOnlyWhereNothingElsePassesThem) {
  // Expected whole in the three refused rows below. The same wording stands in the table of the
  // test above, and its beginning, as far as "arguments of their own", in kRefusals of
  // SettingsSweepTest.cpp; a change to the loader's sentence has to reach these places together.
  constexpr std::string_view kRefusal = "$.settings.rootIOPassing: only code of several instances passes its root "
                                        "ports as arguments of their own: \"multiInstance\" is false";
  // Three rows are refused: no other setting, an embedded target alone, and a step prototype
  // without an embedded target. Four load: several instances, an AUTOSAR component, a referenced
  // model's code, and a step prototype on an embedded target. The last row differs from the one
  // before it in `embeddedTarget` alone, which shows that a prototype by itself does not lift the
  // refusal.
  const struct {
    // Further members of the `settings` object, put directly after `rootIOPassing`. A text that is
    // not empty therefore starts with a comma; without it the JSON would be broken and the row
    // would meet a syntax complaint. Its braces stand single, because it is an argument of the
    // format and not part of the format string.
    std::string_view settings;
    // Empty where the model must load, else the text that the complaint must contain.
    std::string_view complaint;
  } cases[] = {
      {"", kRefusal},
      {R"(, "embeddedTarget": true)", kRefusal},
      {R"(, "multiInstance": true, "embeddedTarget": true)", ""},
      {R"(, "autosar": true, "embeddedTarget": true)", ""},
      {R"(, "modelReferenceTarget": "Code", "embeddedTarget": true)", ""},
      {R"(, "embeddedTarget": true, "stepPrototype": {"class": "ZVB.ModelSpecificCPrototype", "FunctionName": "step",
          "InitFunctionName": "init", "ArgSpecData": []})",
       ""},
      // The prototype holds only on an embedded target.
      {R"(, "stepPrototype": {"class": "ZVB.ModelSpecificCPrototype", "FunctionName": "step",
          "InitFunctionName": "init", "ArgSpecData": []})",
       kRefusal},
  };
  // Both members are views of string literals, which outlive the loop, so binding them by
  // reference copies no text.
  for (const auto& [settings, complaint] : cases) {
    // The settings go in where the single `{}` stands, behind "IndividualArguments"; the other
    // braces are doubled because fmt would take single ones for placeholders. The model has one
    // root input wired straight to one root output, so there are ports in both directions for the
    // setting to speak of. With the first row the object is just `{"rootIOPassing":
    // "IndividualArguments"}`, and `multiInstance` is left at the false that the complaint quotes.
    const std::string error = loadErrorOf(fmt::format(R"("settings": {{"rootIOPassing": "IndividualArguments"{}}},
        "blocks": [{{"name": "u", "type": "Inport"}}, {{"name": "y", "type": "Outport", "inputs": ["u"]}}])",
                                                      settings));
    // The two outcomes need different checks. An empty text is contained in every text, so a
    // substring match with an empty complaint would pass even for a model that was refused;
    // comparing for equality makes sure that nothing was complained of.
    if (complaint.empty())
      EXPECT_EQ(error, "") << settings;
    else
      EXPECT_THAT(error, testing::HasSubstr(std::string(complaint))) << settings;
  }
}

// A value without a run-time parameter may be held as an array by any block, a run-time one by only a few.
TEST(Loader, TakesAValueHeldAsAnArrayWhereNoRunTimeParameterOfAnotherBlockHoldsIt) {
  // Three ways to be allowed `asArray`. The Gain has it because `dialogOnly` leaves the value
  // without a run-time parameter; the same block without that key is refused in the first table of
  // the file. The SubSystem needs no such key for its K. The FromWorkspace block is one of the
  // four types that the refusal names as holding a run-time parameter as an array: Opaque,
  // B-Function, FromWorkspace and Constant.
  constexpr std::string_view kBlocks[] = {
      R"({"name": "g", "type": "Gain", "parameters": {"Gain": {"value": 2, "asArray": true, "dialogOnly": true}}})",
      R"({"name": "s", "type": "SubSystem", "parameters": {"K": {"value": 2, "asArray": true}}, "blocks": []})",
      R"({"name": "w", "type": "FromWorkspace", "parameters": {"Data": {"value": 2, "asArray": true}}})",
  };
  // Each block is the whole model by itself, with no inputs or outputs wired. The inner `{}` of
  // the format is the place of the block, whose own braces come in with the argument and need no
  // doubling. An empty complaint means that the model loaded; otherwise the failure shows the
  // complaint beside the block.
  for (const std::string_view block : kBlocks)
    EXPECT_EQ(loadErrorOf(fmt::format(R"("blocks": [{}])", block)), "") << block;
}

// A bus counts as one element, so a virtual block that makes a bus of its one input, or a vector of a bus, hands on
// the same data in another number of elements: three doubles are one bus of an element of three, an array of two
// buses is one bus again, and a bus of two doubles is a vector of two.
TEST(Loader, TakesAVirtualBlockThatHandsOnItsInputAsABusOrAsTheVectorOfOne) {
  // Three buses for the rows below. V has a single element of three doubles, B has two elements of
  // one double, and W has a single element that is an array of two B. Counted in doubles they hold
  // 3, 2 and 4. The text ends without a comma, since the format that joins it to the blocks
  // supplies one.
  constexpr std::string_view kTypes = R"("types": [
      {"name": "V", "kind": "Bus", "elements": [{"name": "a", "type": "double", "dims": [3]}]},
      {"name": "B", "kind": "Bus", "elements": [{"name": "a", "type": "double"}, {"name": "b", "type": "double"}]},
      {"name": "W", "kind": "Bus", "elements": [{"name": "e", "type": "B", "dims": [2]}]}])";
  // Counted in elements the two sides differ, but counted in doubles they agree. Three doubles
  // become one V: 3 elements to 1, and 3 doubles on both sides. Two B become one W: 2 elements to
  // 1, and 4 doubles on both sides. One B becomes a vector of two: 1 element to 2, and 2 doubles
  // on both sides. Where no bus is involved the element counts do have to match: the first table
  // refuses a virtual block that turns 2 elements into 3.
  constexpr std::string_view kBlocks[] = {
      R"({"name": "u", "type": "Inport", "outputs": [{"dims": [3]}]},
         {"name": "c", "type": "BusCreator", "virtual": true, "inputs": ["u"], "outputs": [{"type": "V"}]})",
      R"({"name": "u", "type": "Inport", "outputs": [{"type": "B", "dims": [2]}]},
         {"name": "c", "type": "BusCreator", "virtual": true, "inputs": ["u"], "outputs": [{"type": "W"}]})",
      R"({"name": "u", "type": "Inport", "outputs": [{"type": "B"}]},
         {"name": "v", "type": "BusToVector", "virtual": true, "inputs": ["u"], "outputs": [{"dims": [2]}]})",
  };
  // The same types go in front of every row, though a row uses only some of them, so a bus that no
  // signal has must not stop a model from loading. In the first row, for instance, B and W are
  // defined and only V is used by a signal.
  for (const std::string_view blocks : kBlocks)
    EXPECT_EQ(loadErrorOf(fmt::format(R"({}, "blocks": [{}])", kTypes, blocks)), "") << blocks;
}

// A reader that calls itself for each level of nesting uses up stack with each bracket, so a text
// of brackets alone could end the process instead of giving a complaint. The limit of 256 levels
// turns that into an ordinary refusal.
TEST(Loader, RefusesEndlessNesting) {
  // The text is 100,000 opening brackets and nothing else, far past the limit and never closed. An
  // unclosed array is a fault of its own, as `[1, 2` in the first table shows, so the complaint
  // about nesting also tells that the reader stopped at the limit and did not go on to the end.
  // Only the end of the message is compared, which leaves the path in front of it free.
  EXPECT_THAT(loadErrorOf(std::string(100'000, '[')), testing::EndsWith("nest more than 256 deep"));
}

/// A variant condition that is no expression was refused only where the build came to read it, without its path, and
/// one that start-up code cannot evaluate ended in an internal error.
TEST(Loader, RefusesAVariantConditionThatIsNoExpressionOrThatStartUpCodeCannotEvaluate) {
  // Writes a workspace with an int32 variable MODE of value 1 and a variant parameter K of two
  // choices, worth 2 under the first condition and 3 under the second. The arguments go into JSON
  // strings as they are, without escaping, so a condition passed here must hold no quotation mark
  // or backslash.
  const auto variable = [](std::string_view activation, std::string_view first, std::string_view second) {
    return fmt::format(R"("workspace": {{"MODE": {{"value": 1, "type": "int32"}},
        "K": {{"activation": "{}", "choices": [{{"condition": "{}", "value": 2}}, {{"condition": "{}", "value": 3}}]}}}})",
                       activation, first, second);
  };
  // The model is a std::string here, not a pointer as in the first table, because most rows are
  // built at run time and the table has to own them. A variant object is followed to where the
  // fault is written: K's choice names V, V's condition names W, and the complaint stands at W,
  // which has the '>'. Rows that contain `(default)"` need the raw-string delimiter `json`, since
  // the characters `)"` would end a plain raw string early.
  const std::pair<std::string, const char*> cases[] = {
      // Whether or not the model has variant parameters.
      {R"("workspace": {"K": {"value": 2, "codeVariantCondition": "V == (1"}})",
       "$.workspace.K.codeVariantCondition: expected a condition in the syntax of C"},
      {variable("CodeCompile", "MODE == 1 &&", "MODE == 2"),
       "$.workspace.K.choices[0].condition: expected a condition in the syntax of C"},
      {variable("Startup", "", "MODE == 2"),
       "$.workspace.K.choices[0].condition: start-up code takes the default choice, with an empty condition, last"},
      {variable("CodeCompile", "", ""),
       "$.workspace.K.choices[1].condition: choice 0 is the default already: a variable has one choice with an empty "
       "condition"},
      {variable("Startup", "MODE == 1", "MODE < 3"),
       "$.workspace.K.choices[1].condition: start-up code cannot evaluate '<' in a condition"},
      {variable("Startup", "MODE == 1.5", "MODE == 2"),
       "$.workspace.K.choices[0].condition: start-up code cannot evaluate 'double value' in a condition"},
      // A variant object stands for its own condition, which start-up code evaluates in its place.
      {R"("settings": {"variantControls": {"V": {"condition": "MODE ~= 1 & W"}, "W": {"condition": "MODE > 0"}}}, )" +
           variable("Startup", "V", ""),
       "$.settings.variantControls.W.condition: start-up code cannot evaluate '>' in a condition"},
      {R"json("settings": {"variantControls": {"V": {"condition": "(default)"}}}, )json" +
           variable("Startup", "MODE == 1", "V"),
       "$.settings.variantControls.V.condition: start-up code cannot evaluate '(default)' in a condition"},
      {R"("settings": {"variantControls": {"V": {"condition": "MODE = 1"}}})",
       "$.settings.variantControls.V.condition: expected a condition in the syntax of the numeric environment"},
      // The keyword is a condition alone; joined to another, it would read a variable named "default".
      {R"json("settings": {"variantControls": {"V": {"condition": "(default) || MODE == 1"}}})json",
       "$.settings.variantControls.V.condition: '(default)' is a condition on its own: it joins no other"},
      {R"json("blocks": [{"name": "a", "type": "SubSystem", "variant": {"condition": "~(default)"}}])json",
       "$.blocks[0].variant.condition: '(default)' is a condition on its own: it joins no other"},
      {R"("blocks": [{"name": "a", "type": "SubSystem", "variant": {"condition": "default == 1"}}])",
       "$.blocks[0].variant.condition: no variable can be named 'default', a keyword of C; the default choice is "
       "'(default)', a condition on its own"},
      // The code names a condition's variables as it does, so none is a keyword.
      {variable("Startup", "MODE == 1 || int == 1", ""),
       "$.workspace.K.choices[0].condition: no variable can be named 'int', a keyword of C or C++"},
      {R"("workspace": {"K": {"value": 2, "codeVariantCondition": "default == 1"}})",
       "$.workspace.K.codeVariantCondition: no variable can be named 'default', a keyword of C or C++"},
      {R"("settings": {"variantControls": {"V": {"condition": "MODE == 1 || return == 2"}}})",
       "$.settings.variantControls.V.condition: no variable can be named 'return', a keyword of C or C++"},
      {R"("blocks": [{"name": "s", "type": "SubSystem", "blocks": [
           {"name": "a", "type": "SubSystem", "variant": {"condition": "(MODE == 1"}}]}])",
       "$.blocks[0].blocks[0].variant.condition: expected a condition in the syntax of the numeric environment"},
      {R"("blocks": [{"name": "u", "type": "Inport"}, {"name": "v", "type": "VariantSource", "inputs": ["u", "u"],
           "variantPorts": {"controls": ["MODE == 1", "MODE =="]}}])",
       "$.blocks[1].variantPorts.controls[1]: expected a condition in the syntax of the numeric environment"},
  };
  // Paths tell the two syntaxes apart. Conditions of the workspace are read as C, so `MODE == 1
  // &&` is faulted in the syntax of C; those of variant objects, of blocks and of variant ports
  // are read in the numeric environment's syntax, where `~=` and `~` are operators and a single
  // `=`, as in `MODE = 1`, is refused. The checks after the loop are the accepted counterparts,
  // compared for an empty complaint.
  for (const auto& [model, complaint] : cases)
    EXPECT_THAT(loadErrorOf(model), testing::HasSubstr(complaint)) << model;
  // The default keyword and blank text are conditions too.
  EXPECT_EQ(
      loadErrorOf(
          R"json("settings": {"variantControls": {"V": {"condition": "(default)"}, "W": {"condition": " "}}})json"),
      "");
  // The preprocessor takes the default wherever it stands.
  EXPECT_EQ(loadErrorOf(variable("CodeCompile", "", "MODE == 2")), "");
}

// A trigger port of the function-call kind runs its subsystem when called, also beside an enable port.
TEST(Loader, MakesASubsystemWithAFunctionCallTriggerPortAFunctionCallSubsystem) {
  // The first pass has the trigger port alone, the second puts an enable port before it. The
  // block's text ends with a comma, so that it can be dropped in front of the trigger port or left
  // out without breaking the list.
  for (const std::string_view enable : {"", R"({"name": "e", "type": "EnablePort", "outputs": []},)"}) {
    // Two places of the text depend on `enable` and must change together. Without it the subsystem
    // reads `u` twice, for the Inport x and for the trigger; with it there is a third `u`, since a
    // subsystem has one input for each port block inside, and the first table refuses an input too
    // many. The model gives no `subsystemType`, so the type has to come from the ports. This build
    // goes on to Phase::Compiled, where those of the tests below stop at Phase::Loaded.
    const TestBuild build(fmt::format(R"("blocks": [{{"name": "u", "type": "Inport"}},
        {{"name": "s", "type": "SubSystem", "code": "function", "inputs": ["u", "u"{}], "blocks": [
          {{"name": "x", "type": "Inport"}}, {}{{"name": "t", "type": "TriggerPort", "functionCall": true, "outputs": []}},
          {{"name": "z", "type": "Outport", "inputs": ["x"]}}]}},
        {{"name": "y", "type": "Outport", "inputs": ["s"]}}])",
                                      enable.empty() ? "" : R"(, "u")", enable),
                          Phase::Compiled);
    // A subsystem with both ports could be taken for an enabled or a triggered one; the call
    // decides. The first table has the reverse case, where a model that names the type "Triggered"
    // beside a `functionCall` trigger is refused. The enable port's text is printed on failure,
    // empty for the first pass.
    EXPECT_EQ(build.subsystem("s")->getSubsystemType(), SubsystemType::FunctionCall) << enable;
  }
}

// Only the root Inport u says what its signal is. Type and size have to reach y by way of the
// subsystem's input 0, the Inport `in`, the Outport `out` and the subsystem's output, none of
// which gives either in the text.
TEST(Loader, CarriesTypesAndSizesThroughSubsystemPorts) {
  // The blocks are listed against the flow of the signal: y reads s before s is defined, and s
  // reads u, which comes last. Loading must therefore not depend on a source standing before its
  // reader. The subsystem holds two Inports but is given one input, which leaves the one named
  // `spare` without a source.
  const TestBuild build(R"("blocks": [
    {"name": "y", "type": "Outport", "inputs": ["s"]},
    {"name": "s", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [
      {"name": "in", "type": "Inport"}, {"name": "spare", "type": "Inport"},
      {"name": "out", "type": "Outport", "inputs": ["in"]}]},
    {"name": "u", "type": "Inport", "outputs": [{"type": "int16", "dims": [2, 3]}]}])",
                        Phase::Loaded);

  // The far end of the chain, so a port on the way that lost the type or the size would show here.
  const vqPort* result = build.block("y")->getInputPort(0);
  // A port that was not reached would have the default type instead; the complaints of the first
  // table show that a port which names no type is a double.
  EXPECT_EQ(result->getDataType(), VQ_INT16);
  // The matrix keeps its shape: [2, 3] and not a vector of its 6 elements.
  EXPECT_THAT(result->getDims().dims, testing::ElementsAre(2, 3));
  // Port 1 belongs to `spare`, which the text leaves unconnected. It still has a source, a Ground
  // block that the text does not contain, so the chain from the port to its source's block can be
  // followed here as for a connected port.
  EXPECT_EQ(build.block("s")->getInputPort(1)->getGraphicalSource()->getBlock()->getBlockType(), VQ_GROUND_BLOCK);
}

// Symbolic dimensions are kept once in a table of the model, and a port holds an id into it. The
// test follows an id from the output where the expressions are given to the input that reads the
// signal.
TEST(Loader, GivesAPortTheSymbolicDimensionsOfItsSignalAndCarriesThemOn) {
  // The expressions have to agree with `dims`, or the model is refused: with A = 3 and B = 2, "A"
  // is 3 and "2*B" is 4, which are the sizes [3, 4]. The Outport gives no expressions of its own,
  // so what it has must come from its source.
  const TestBuild build(R"("dimensionSymbols": {"A": 3, "B": 2}, "blocks": [
    {"name": "u", "type": "Inport", "outputs": [{"dims": [3, 4], "symbolicDims": ["A", "2*B"]}]},
    {"name": "y", "type": "Outport", "inputs": ["u"]}])",
                        Phase::Loaded);
  // The port on which the text gives the expressions, and thus the reference for the comparison
  // with the reader below.
  const vqPort* output = build.block("u")->getOutputPort(0);
  // An id says nothing by itself; it is read through the table of the model that it belongs to.
  // The table is therefore taken from the same build as the port.
  const VQTypeSys::SymbolicDims dims(build.model()->getSymbolicDimsTable(), output->getSymbolicDimsId());
  // The expressions come back as they were spelled, "2*B" and not its value 4, so code that is
  // written with the symbols can still follow a change of B.
  EXPECT_EQ(dims.toString(), "[A, 2*B]");
  // Comparing ids asks for more than equal text: the reader has the very entry of its source, not
  // a second one that happens to read the same.
  EXPECT_EQ(build.block("y")->getInputPort(0)->getSymbolicDimsId(), output->getSymbolicDimsId());
}

// Blocks and ports keep their larger and rarer facts only once these are given, and read as the defaults until then:
// so do the facts kept with one that is given.
TEST(Loader, KeepsTheFactsOfEachBlockAndPortApart) {
  // Each block is given what the other lacks: u a description and y its original port numbers, and
  // of the ports only the output of u has a label. Every fact is thus read once where it was given
  // and once where it was not, and a value that leaked from one block to the other would show.
  const TestBuild build(R"("blocks": [
    {"name": "u", "type": "Inport", "description": "d", "outputs": [{"label": "l", "dims": [4]}]},
    {"name": "y", "type": "Outport", "inputs": ["u"], "originalPorts": [2]}])",
                        Phase::Loaded);

  // Not const, unlike the Outport below, because the argument's name is set on it at the end of
  // the test.
  VQBlock* inport = build.block("u");
  // Read only through a const pointer, so nothing in the test can give the block a fact that the
  // model did not.
  const VQBlock* outport = build.block("y");
  // The given side of the description; the line after it is the other side.
  EXPECT_EQ(inport->getDescription(), "d");
  // This block was given another fact, its original ports, but no description. Having some rarer
  // facts must not change how the missing ones read.
  EXPECT_EQ(outport->getDescription(), "");
  // The number is kept as the text gives it, 2, with no shift between counting from zero and
  // counting from one.
  EXPECT_THAT(outport->getOriginalPortNumbers(), testing::ElementsAre(2));
  // A block that names no original ports has an empty list, so a caller can go through it without
  // asking first whether there is one.
  EXPECT_THAT(inport->getOriginalPortNumbers(), testing::IsEmpty());
  // The label belongs to the port and not to its block, and it stands in the text beside `dims`,
  // which the port keeps as well.
  EXPECT_EQ(inport->getOutputPort(0)->getLabel(), "l");
  // The input reads the very signal that is labelled, yet its own label is empty: unlike type,
  // size and symbolic dimensions, a label is not carried from the output to its reader.
  EXPECT_EQ(outport->getInputPort(0)->getLabel(), "");
  // The list's type is written out because its two pointers differ, one to a VQBlock and one to a
  // const VQBlock, and no common type could be deduced from the braces alone. Both blocks hold
  // some given facts, and neither was given the two that are read here.
  for (const VQBlock* block : std::initializer_list<const VQBlock*>{inport, outport}) {
    // The default is 128 and not 0, so it has to be set wherever the facts around it are first
    // stored; memory that was merely zeroed would read as 0 bits.
    EXPECT_EQ(block->getCompMaxNumBitsSupportForCodeGen(), 128);
    // Here -1 stands for no index, since 0 would be a valid one. A zeroed value would make each
    // block appear to belong to the variable at index 0.
    EXPECT_EQ(block->getAutosarPortVariableIndex(), -1);
  }
  // One port with a given label and one with none, so the defaults are read both from a port that
  // was told something and from one that was not.
  for (const vqPort* port : {inport->getOutputPort(0), outport->getInputPort(0)}) {
    // True is the default, so a port about which the model is silent counts as feeding through
    // directly. A flag left at zero would say the opposite.
    EXPECT_TRUE(port->isDirectFeedThrough());
    // Again -1 and not 0 for a fact that was not given.
    EXPECT_EQ(port->getCompAlignment(), -1);
    // Neither port's text has a `min`, so the result must test false in a condition. A port that
    // does give one, as in the rows of the first table with `min` and `max`, has a bound to be
    // checked against.
    EXPECT_FALSE(port->getDesignMin());
  }

  // The model gave no argument name, so this call is the first to store one. The call after it
  // meets a block that has one already, which makes the pair cover both storing and replacing.
  inport->setArgumentName("a");
  // The second value has to take the place of the first, not join it or be dropped because a name
  // is there.
  inport->setArgumentName("b");
  // The last name set is the one that is read.
  EXPECT_EQ(inport->getArgumentName(), "b");
  // What was set on one block after loading stays with it. If blocks without a fact of their own
  // shared one record of defaults that a setter could write to, the name "b" would turn up here.
  EXPECT_EQ(outport->getArgumentName(), "");
}

// The parsed file hands out its memory in large pieces; a text larger than one of them has a piece of its own, and
// what follows goes on in the piece before it.
TEST(Loader, KeepsTextsOfAnySizeWhole) {
  // Three million characters, chosen against the size of a piece: if the pieces are made larger,
  // this must stay above them, or the text would fit in an ordinary piece and the test would no
  // longer reach the case. The round brackets matter, since braces would make a string of the
  // listed characters instead of a repetition.
  const std::string longText(3'000'000, 'x');
  // The order in the text is the point. The long description comes first, then a label of 33
  // characters, then a short description in the next block, so that two texts of ordinary length
  // are stored after the one that had a piece to itself. The long text is an argument of the
  // format, hence its single placeholder among the doubled braces.
  const TestBuild build(fmt::format(R"("blocks": [
    {{"name": "u", "type": "Inport", "description": "{}", "outputs": [{{"label": "a label longer than its own value"}}]}},
    {{"name": "y", "type": "Outport", "inputs": ["u"], "description": "after"}}])",
                                    longText),
                        Phase::Loaded);

  // Compares the whole text, so a description cut short at the end of a piece fails as surely as
  // one with wrong characters. On failure the output is long, as both sides are printed.
  EXPECT_EQ(build.block("u")->getDescription(), longText);
  // The first text stored after the long one. Were it written into the long text's piece or over
  // its end, either this comparison or the one above would fail.
  EXPECT_EQ(build.block("u")->getOutputPort(0)->getLabel(), "a label longer than its own value");
  // Five characters in another block, still later in the file: storing goes on normally after the
  // exception was made for the long text.
  EXPECT_EQ(build.block("y")->getDescription(), "after");
}

// A parameter's identity keeps what the model gives it; what it leaves out reads as the default, and the mappings'
// key is the qualified identifier unless another is given. A variable's storage class is its storage setting.
TEST(Loader, KeepsWhatTheModelSaysOfEachParameterByName) {
  // Each variable stands for one way to a storage setting. K gives an identity without one and L
  // gives nothing; M names a storage class, N the model's default, C a custom class whose name is
  // in its object, and P both a class and a setting in its identity. The Gain's parameter takes
  // its value from K but has an identity of its own. The text gives no model name, yet the
  // identifiers below begin with "m", the name that the model gets.
  const TestBuild build(R"("workspace": {"K": {"value": 1, "identity": {"uuid": "u-K", "coderGroup": "G"}},
                                        "L": {"value": 2}, "M": {"value": 3, "storageClass": "ExportedGlobal"},
                                        "N": {"value": 4, "storageClass": "ModelDefault"},
                                        "C": {"value": 6, "storageClass": "Custom",
                                              "object": {"class": "Vequor.Parameter", "customStorageClass": "Cal"}},
                                        "P": {"value": 5, "storageClass": "ExportedGlobal",
                                              "identity": {"storageSetting": {"name": "Fast"}}}},
    "blocks": [{"name": "u", "type": "Inport"},
               {"name": "g", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"variable": "K",
                "identity": {"explicitIdentifier": "gainK", "storageSetting": {"name": "Model default"}}}}},
               {"name": "y", "type": "Outport", "inputs": ["g"]}])",
                        Phase::Loaded);

  // The identities of the model's own parameters, which are the workspace variables. Parameters of
  // a block are found through the block, as for the Gain below.
  const vqid::System& model = build.model()->parameters.identity;
  // Has an identity in the text, with the identifier and the coder group filled in.
  const vqid::AbstractParameter* k = model.findParameter("K");
  // Has a value and nothing more, so whatever is read from it is a default.
  const vqid::AbstractParameter* l = model.findParameter("L");
  // Looked up in the block by the name of the dialog parameter, "Gain", not by that of the
  // variable K which gives its value.
  const vqid::AbstractParameter* gain = build.block("g")->parameters.identity.findParameter("Gain");
  // The checks below go through these pointers, so a parameter that was not found must end the
  // test here. ASSERT returns from the test; EXPECT would report the null pointer and then go on
  // to use it.
  ASSERT_TRUE(k && l && gain);
  // The given identifier replaces the one that would be made up from the names: it is "u-K" and
  // not "m#var:K".
  EXPECT_EQ(k->getUuid(), "u-K");
  // The group is read as an optional text, which compares equal to a plain one when it has a
  // value.
  EXPECT_EQ(k->getCoderGroup(), "G");
  // The default is put together from the model's name, "#var:" and the variable's name: "m",
  // "#var:" and "L" give "m#var:L". Renaming the variable or the model therefore changes this key,
  // which a given `uuid` avoids.
  EXPECT_EQ(l->getUuid(), "m#var:L");
  // No group is nullopt, which differs from a group with an empty name. A comparison with an empty
  // text would fail here.
  EXPECT_EQ(l->getCoderGroup(), std::nullopt);
  // Without a storage class and without a setting in the identity, the setting is the one named
  // "Auto".
  EXPECT_EQ(l->getStorageSetting().name, "Auto");
  // Unlike the group above, an identifier that was not given is an empty text, not a missing
  // value.
  EXPECT_EQ(l->getExplicitIdentifier(), "");
  // M keeps the name of its class unchanged. N is written "ModelDefault" in the file but the
  // setting is called "Model default", with a space. C does not read "Custom": the object's
  // `customStorageClass` gives the name "Cal". P shows which source wins, as the identity's "Fast"
  // overrides the storage class ExportedGlobal. The first pair is spelled out so that the list's
  // type can be deduced from it; the braced ones after it are converted to that type.
  for (const auto& [name, setting] :
       {std::pair{"M", "ExportedGlobal"}, {"N", "Model default"}, {"C", "Cal"}, {"P", "Fast"}})
    EXPECT_EQ(model.findParameter(name)->getStorageSetting().name, setting) << name;

  // For a block's parameter the default is made from the block's path, "#" and the parameter's
  // name: "m/g" and "Gain" give "m/g#Gain". The identifier "u-K" that was given to the variable
  // does not pass to the parameter that reads it.
  EXPECT_EQ(gain->getUuid(), "m/g#Gain");
  // The parameter counts as a dialog parameter of its block even though a workspace variable
  // supplies its value.
  EXPECT_EQ(gain->kind, vqid::ParameterKind::Dialog);
  // The parameter's own identity gives this name; it does not fall back on the variable's name, K.
  EXPECT_EQ(gain->getExplicitIdentifier(), "gainK");
  // Here the setting is given directly in the identity, so it is already spelled as the setting's
  // name. The variable N above reaches the same name from its storage class "ModelDefault".
  EXPECT_EQ(gain->getStorageSetting().name, "Model default");
}

} // namespace
} // namespace test
