// The text syntax of the record file: nested records whose fields are tokens, strings or vectors.
#pragma once

#include <charconv>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class krArray;
class krObject;
struct JXPropInfoTemplate;

/// Decides for the writer which arrays are stored beside the file instead of in it.
class vqsZVBDataRefWriter {
public:
  virtual ~vqsZVBDataRefWriter() = default;
  virtual bool shouldWriteAsDataRef(const krArray* value) const = 0;
  /// Stores the value and returns its index.
  virtual int addDataRef(const krArray* value) = 0;
};

namespace vqs::writer {

namespace parameter {
/// How the items of a string vector are given. Either way they are written between quotes. An escaped item keeps the
/// quotes that its backslashes escape; whatever else it holds is escaped as in a plain one.
enum class Type { Escaped = 0, Plain = 1 };
} // namespace parameter

namespace BoolToString {
/// The two words of one style of Boolean field; calling it picks one.
struct Style {
  std::string_view trueUStr;
  std::string_view falseUStr;
  constexpr std::string_view operator()(bool value) const { return value ? trueUStr : falseUStr; }
};
inline constexpr Style YesNo{"yes", "no"};
inline constexpr Style OneZero{"1", "0"};
inline constexpr Style TrueFalse{"true", "false"};
} // namespace BoolToString

/// Chooses the properties of an object that are written.
class JXDSaveController {
public:
  virtual ~JXDSaveController() = default;
  virtual bool shouldSave(const JXPropInfoTemplate& property) const = 0;
};

/// Field names may repeat. A record or field name that is no identifier is refused with an `IException`.
class blockDiagram {
public:
  static std::unique_ptr<blockDiagram> createZVB(std::ostream& out, std::unique_ptr<vqsZVBDataRefWriter> dataRefs);

  explicit blockDiagram(std::ostream& out) : out_(out) {}

  /// Whether this writer makes a record file, and so can write values by reference.
  bool getIsZVB() const { return dataRefs_ != nullptr; }
  vqsZVBDataRefWriter* getDataRefWriter() const { return dataRefs_.get(); }

  void wrElementStart(std::string_view name);
  void wrElementEnd();
  /// A record around what `writeContent` writes. An exception leaves it open.
  void wrElement(std::string_view name, std::invocable auto&& writeContent) {
    wrElementStart(name);
    writeContent();
    wrElementEnd();
  }

  void wrStringParam(std::string_view name, std::string_view text);
  void wrStringParam(std::string_view name, std::u16string_view text);
  /// The text as it is, unless it is empty or would not stay on its line: then it is quoted after all.
  void wrUnquotedParam(std::string_view name, std::string_view text);
  void wrUnquotedParam(std::string_view name, std::u16string_view text);
  void wrIntegerParam(std::string_view name, std::integral auto value) {
    char text[24];
    writeField(name, {text, std::to_chars(std::begin(text), std::end(text), +value).ptr});
  }

  template <std::integral Integer>
  void wrIntegerVector(std::string_view name, const std::vector<Integer>& values) {
    std::vector<std::string> items;
    for (const Integer value : values)
      items.push_back(std::to_string(+value));
    writeItems(name, items);
  }
  void wrIntegerVector(std::string_view name, std::integral auto... values) {
    writeItems(name, {std::to_string(values)...});
  }
  /// A vector that the caller has formatted. `count` is the number of elements that the text stands for, which a range
  /// such as "[0:3]" makes more than its items; the file has no place for it.
  void wrVector(std::string_view name, std::int64_t count, std::string_view text);
  void wrEmptyVector(std::string_view name) { writeField(name, "[]"); }
  void wrStringVector(std::string_view name, const std::vector<std::string>& texts,
                      parameter::Type type = parameter::Type::Plain);
  /// An array of any class: a structure or object as a record, anything else as a field.
  void wrListParam(std::string_view name, const krArray* value);

  /// A vector of items that are formatted already.
  void writeItems(std::string_view name, const std::vector<std::string>& items);
  void writeRaw(std::string_view text);

private:
  /// Each line is put together here and handed to the stream whole.
  void startLine(std::string_view name);
  void endLine();
  void writeField(std::string_view name, std::string_view value);

  std::ostream& out_;
  std::unique_ptr<vqsZVBDataRefWriter> dataRefs_;
  int depth_ = 0;
  std::string line_;
};

/// Inserts the text unchanged, and ends the line if the text does not.
inline void wrString(blockDiagram* writer, std::string_view text) {
  writer->writeRaw(text);
}

/// False only for a text that reads back as one token.
bool NeedsQuotes(std::string_view text);
/// The text with the escapes of a string, and the same between double quotes.
std::string escape(std::string_view text);
std::string quote(std::string_view text);
/// The same for a text whose quotes are escaped already.
std::string quoteEscaped(std::string_view text);
/// "[a, b]".
std::string bracket(const std::vector<std::string>& items, std::string_view separator = ", ");

} // namespace vqs::writer

class vqsWriterVectorBuilder {
public:
  explicit vqsWriterVectorBuilder(std::string_view name) : name_(name) {}

  void addElement(std::string text) { items_.push_back(std::move(text)); }
  void write(vqs::writer::blockDiagram* writer) const { writer->writeItems(name_, items_); }

private:
  std::string name_;
  std::vector<std::string> items_;
};

/// A matrix is written as the vector of its rows.
class vqsWriterMatrixBuilder {
public:
  explicit vqsWriterMatrixBuilder(std::string_view name) : name_(name) {}

  void setNumColumns(std::size_t numColumns) { numColumns_ = numColumns; }
  void startRow() { rows_.emplace_back().reserve(numColumns_); }
  void addElement(std::string text) { rows_.back().push_back(std::move(text)); }
  void write(vqs::writer::blockDiagram* writer) const;

private:
  std::string name_;
  std::size_t numColumns_ = 0;
  std::vector<std::vector<std::string>> rows_;
};

/// The record "Object" with the class and the properties of an object.
void vqsWriteObject(vqs::writer::blockDiagram* writer, const krArray* object);

/// The properties of an object that `controller` lets through, as fields of the open record. A property that holds a
/// list of objects gives "Num<property>" and a record for each.
void vqsWriteJXDObject(vqs::writer::blockDiagram* writer, const krArray* object,
                       const vqs::writer::JXDSaveController* controller = nullptr);
void vqsWriteJXDObject(vqs::writer::blockDiagram* writer, const krObject& object,
                       const vqs::writer::JXDSaveController* controller = nullptr);
