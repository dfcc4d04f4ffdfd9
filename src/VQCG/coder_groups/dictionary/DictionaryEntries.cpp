#include "VQCG/coder_groups/dictionary/DictionaryEntries.h"

#include "support/Strings.h"

#include <fmt/format.h>

std::string VQCG::escapeDictionaryText(std::string_view text) {
  constexpr char16_t kLastAscii = 0x7f;
  std::string escaped;
  for (const char16_t unit : vq::toUtf16(text)) {
    if (unit <= kLastAscii)
      escaped += static_cast<char>(unit);
    else
      escaped += fmt::format("\\u{:04X}", static_cast<unsigned>(unit));
  }
  return escaped;
}
