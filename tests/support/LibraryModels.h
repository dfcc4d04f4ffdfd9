// Models of a library built as code of its own.
#pragma once

#include <string_view>

namespace test {

/// The blocks of the library "filters": its reusable subsystem `lowpass` scales what the model passes in.
inline constexpr std::string_view kLowpassLibraryBlocks = R"("blocks": [
      {"name": "u", "type": "Inport"},
      {"name": "lowpass", "type": "SubSystem", "code": "reusable", "reusableLibrary": true,
       "referenceBlock": "filters/lowpass", "inputs": ["u"],
       "blocks": [{"name": "raw", "type": "Inport"}, {"name": "take", "type": "Gain", "inputs": ["raw"]},
                  {"name": "smooth", "type": "Outport", "inputs": ["take"]}]},
      {"name": "y", "type": "Outport", "inputs": ["lowpass"]}])";

} // namespace test
