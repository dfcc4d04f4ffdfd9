// Models whose root lays out outputs in the memory of a wider block.
#pragma once

#include <string_view>

namespace test {

/// A format string of the blocks of a model whose root lays out, in the memory-layout Concatenate `cat`, a Gain `h`
/// and then the output of subsystem `f` (a Gain `g` of its input); the members of `f`'s `"code"` take the place of
/// `{}`.
inline constexpr std::string_view kFunctionInCallersLayoutBlocks = R"("blocks": [
    {{"name": "u", "type": "Inport"}},
    {{"name": "f", "type": "SubSystem", "code": {}, "inputs": ["u"], "blocks": [
      {{"name": "in", "type": "Inport"}}, {{"name": "g", "type": "Gain", "inputs": ["in"]}},
      {{"name": "out", "type": "Outport", "inputs": ["g"]}}]}},
    {{"name": "h", "type": "Gain", "inputs": ["u"]}},
    {{"name": "cat", "type": "Concatenate", "memoryLayout": true, "inputs": ["h", "f"], "outputs": [{{"dims": [2]}}]}},
    {{"name": "y", "type": "Outport", "inputs": ["cat"]}}])";

} // namespace test
