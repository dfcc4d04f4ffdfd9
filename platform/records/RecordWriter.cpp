/*
 * Puts a line together in one buffer and hands it to the stream once it is complete. startLine
 * overwrites that buffer, so a value is appended after it and before endLine. Opening a record
 * raises the depth that indents the lines inside it and closing lowers it again, so the two have
 * to pair up. Raw text goes around the buffer, the name check and the indentation.
 */
#include "records/RecordWriter.h"

#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/Strings.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <ostream>

namespace vqs::writer {
namespace {

bool isControlCharacter(char c) {
  // Where char is signed, the bytes of a multi-byte UTF-8 character would be negative without the
  // cast, count as below 0x20 and be escaped.
  return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
}

/// Letters, digits and underscores only. Every line starts with a name, so this looks each character up in a table.
bool isRecordName(std::string_view name) {
  static constexpr auto kAllowed = [] {
    std::array<bool, 256> allowed{};
    for (std::size_t c = 0; c < allowed.size(); ++c)
      allowed[c] = vq::isIdentifierChar(static_cast<char32_t>(c));
    return allowed;
  }();
  // The parameter is unsigned so that bytes from 0x80 up index the table at 128 to 255. An empty
  // name needs its own test, as all_of holds for no characters.
  return !name.empty() && std::ranges::all_of(name, [](unsigned char c) { return kAllowed[c]; });
}

void appendEscaped(std::string& out, std::string_view text) {
  constexpr std::string_view kSpecial = "\"\\\n\r\t";
  constexpr std::string_view kLetters = "\"\\nrt";
  out.reserve(out.size() + text.size());
  for (const char c : text) {
    if (const std::size_t position = kSpecial.find(c); position != kSpecial.npos)
      out += {'\\', kLetters[position]};
    else if (isControlCharacter(c))
      fmt::format_to(std::back_inserter(out), "\\u{:04x}", static_cast<int>(c));
    else
      out += c;
  }
}

void appendQuoted(std::string& out, std::string_view text) {
  out += '"';
  appendEscaped(out, text);
  out += '"';
}

void appendBracketed(std::string& out, const std::vector<std::string>& items, std::string_view separator) {
  out += '[';
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0)
      out += separator;
    out += items[i];
  }
  out += ']';
}

} // namespace

std::unique_ptr<blockDiagram> blockDiagram::createZVB(std::ostream& out,
                                                      std::unique_ptr<vqsZVBDataRefWriter> dataRefs) {
  auto writer = std::make_unique<blockDiagram>(out);
  writer->dataRefs_ = std::move(dataRefs);
  return writer;
}

void blockDiagram::startLine(std::string_view name) {
  if (!isRecordName(name))
    vq::throwError(Vequor::Platform::InvalidRecordName(name));
  line_.assign(static_cast<std::size_t>(2 * depth_), ' ');
  line_ += name;
  line_ += ' ';
}

void blockDiagram::endLine() {
  line_ += '\n';
  // Straight into the stream's buffer: the checks of a formatted write cost more than a line of a record.
  const auto size = static_cast<std::streamsize>(line_.size());
  // sputn leaves the stream's state alone, so a short count is passed on as badbit.
  if (out_.rdbuf()->sputn(line_.data(), size) != size)
    out_.setstate(std::ios::badbit);
}

void blockDiagram::writeField(std::string_view name, std::string_view value) {
  startLine(name);
  line_ += value;
  endLine();
}

void blockDiagram::wrElementStart(std::string_view name) {
  writeField(name, "{");
  // Raised after the line is out, so the name stays at the outer indentation and its fields go two
  // spaces further in.
  ++depth_;
}

void blockDiagram::wrElementEnd() {
  // A negative depth would become a huge count of spaces in the cast to size_t.
  VQ_ASSERT_MSG(depth_ > 0, "a record is open");
  --depth_;
  line_.assign(static_cast<std::size_t>(2 * depth_), ' ');
  line_ += '}';
  endLine();
}

void blockDiagram::wrStringParam(std::string_view name, std::string_view text) {
  startLine(name);
  appendQuoted(line_, text);
  endLine();
}

void blockDiagram::wrStringParam(std::string_view name, std::u16string_view text) {
  wrStringParam(name, vq::toUtf8(text));
}

void blockDiagram::wrUnquotedParam(std::string_view name, std::string_view text) {
  // A lone brace after a name is how wrElementStart opens a record, so as a value it gets quotes.
  if (text.empty() || text == "{" || std::ranges::any_of(text, isControlCharacter))
    wrStringParam(name, text);
  else
    writeField(name, text);
}

void blockDiagram::wrUnquotedParam(std::string_view name, std::u16string_view text) {
  wrUnquotedParam(name, vq::toUtf8(text));
}

void blockDiagram::wrVector(std::string_view name, std::int64_t /*count*/, std::string_view text) {
  wrUnquotedParam(name, text);
}

void blockDiagram::wrStringVector(std::string_view name, const std::vector<std::string>& texts, parameter::Type type) {
  std::vector<std::string> items;
  for (const std::string& text : texts)
    items.push_back(type == parameter::Type::Escaped ? quoteEscaped(text) : quote(text));
  writeItems(name, items);
}

void blockDiagram::writeItems(std::string_view name, const std::vector<std::string>& items) {
  startLine(name);
  appendBracketed(line_, items, ", ");
  endLine();
}

void blockDiagram::writeRaw(std::string_view text) {
  out_ << text;
  if (!text.empty() && !text.ends_with('\n'))
    out_ << '\n';
}

bool NeedsQuotes(std::string_view text) {
  const auto isTokenCharacter = [](char c) { return vq::isIdentifierChar(c) || c == '.' || c == '+' || c == '-'; };
  return text.empty() || !std::ranges::all_of(text, isTokenCharacter);
}

std::string escape(std::string_view text) {
  std::string escaped;
  appendEscaped(escaped, text);
  return escaped;
}

std::string quote(std::string_view text) {
  std::string quoted;
  appendQuoted(quoted, text);
  return quoted;
}

std::string quoteEscaped(std::string_view text) {
  // A quote that the caller escaped stays as it is; every other character that a string cannot hold as it is gets
  // its escape, so that the item ends where it should.
  std::string quoted = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    // From a\"b the pair is copied whole, where quote would give a\\\"b. A backslash at the very
    // end fails the length test and is doubled, so it cannot escape the closing quote.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '"') {
      quoted += "\\\"";
      ++i;
    } else {
      quoted += escape(text.substr(i, 1));
    }
  }
  return quoted + '"';
}

std::string bracket(const std::vector<std::string>& items, std::string_view separator) {
  std::string text;
  appendBracketed(text, items, separator);
  return text;
}

} // namespace vqs::writer

void vqsWriterMatrixBuilder::write(vqs::writer::blockDiagram* writer) const {
  std::vector<std::string> rows;
  for (const std::vector<std::string>& row : rows_) {
    // Rows are checked before the writer is touched, so one of the wrong length stops the build
    // with none of the matrix written. Rows 1, 2 and 3, 4 give [[1, 2], [3, 4]].
    VQ_ASSERT(row.size() == numColumns_);
    rows.push_back(vqs::writer::bracket(row));
  }
  writer->writeItems(name_, rows);
}
