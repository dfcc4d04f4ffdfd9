#include "descriptor/DescriptorFile.h"

#include "descriptor/AttributeSink.h"
#include "numeric/DataObject.h"
#include "support/Assert.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <ostream>
#include <sstream>
#include <unordered_map>
#include <vector>

namespace ZVB_CORE {
namespace {

using SavedJson = nlohmann::ordered_json;

class DescriptorJsonWriter {
public:
  explicit DescriptorJsonWriter(std::ostream& sink) : sink_(sink) {}

  /// Writes `{"<variableName>": <root>}`, laid out as the JSON library lays out a tree with an indent of 2.
  void write(std::string_view variableName, const Element& root) {
    const SavedValue value{&root};
    collect(root);
    out_ += "{\n  ";
    writeString(variableName);
    out_ += ": ";
    writeValue(value, /*indent=*/2);
    out_ += "\n}\n";
    flush();
  }

private:
  struct Object {
    std::uint32_t numMentions = 0;
    /// Where `ids_` holds the id of a shared object that has been written.
    std::uint32_t id = kNoId;
  };
  static constexpr std::uint32_t kNoId = UINT32_MAX;

  /// Writes the attributes of one object as its describe() hands them over, each after the ones before.
  class MemberWriter final : public AttributeWriter {
  public:
    MemberWriter(DescriptorJsonWriter& writer, int indent) : writer_(writer), indent_(indent) {}

    void writeText(std::string_view key, std::string_view text) override {
      writer_.writeKey(key, /*isFirst=*/false, indent_ + 2);
      writer_.writeString(text);
    }
    void writeValue(std::string_view key, const SavedValue& value) override {
      writer_.writeKey(key, /*isFirst=*/false, indent_ + 2);
      writer_.writeValue(value, indent_ + 2);
    }
    void beginList(std::string_view key) override {
      writer_.writeKey(key, /*isFirst=*/false, indent_ + 2);
      writer_.out_ += '[';
      isFirstItem_ = true;
    }
    void writeListItem(const SavedValue& item) override {
      writer_.startItem(isFirstItem_, indent_ + 4);
      writer_.writeValue(item, indent_ + 4);
      isFirstItem_ = false;
    }
    void endList() override { writer_.endItems(/*isEmpty=*/isFirstItem_, indent_ + 2, ']'); }

  private:
    DescriptorJsonWriter& writer_;
    int indent_;
    bool isFirstItem_ = true;
  };

  /// Counts who mentions each object before anything is written. An object is described again when it is written,
  /// and written as it is described: the descriptions of a large model at once would take more memory than the rest
  /// of its build. The walk converts no attribute: it only looks for the objects that they refer to.
  void collect(const Element& root) {
    std::vector<const Element*> unvisited;
    const std::function<void(const Element*)> mention = [&](const Element* element) {
      if (++objects_[element].numMentions == 1)
        unvisited.push_back(element);
    };
    mention(&root);
    AttributeSink references(mention);
    while (!unvisited.empty()) {
      const Element* element = unvisited.back();
      unvisited.pop_back();
      element->describe(references);
    }
  }

  void writeValue(const SavedValue& saved, int indent) {
    std::visit([&](const auto& value) { write(value, indent); }, saved.value);
  }

  void write(std::monostate, int) { out_ += "null"; }
  void write(bool value, int) { out_ += value ? "true" : "false"; }
  void write(std::int64_t value, int) { fmt::format_to(std::back_inserter(out_), "{}", value); }
  void write(std::uint64_t value, int) { fmt::format_to(std::back_inserter(out_), "{}", value); }
  void write(double value, int) {
    if (!std::isfinite(value))
      return writeString(vqsv_dtoa_codedescriptor(value));
    out_ += SavedJson(value).dump();
  }
  void write(const std::string& text, int) { writeString(text); }

  void write(const SavedValue::List& list, int indent) {
    out_ += '[';
    for (const SavedValue& element : list) {
      startItem(/*isFirst=*/&element == &list.front(), indent + 2);
      writeValue(element, indent + 2);
    }
    endItems(/*isEmpty=*/list.empty(), indent, ']');
  }

  void write(const SavedValue::Fields& fields, int indent) {
    out_ += '{';
    writeMembers(fields, /*isFirst=*/true, indent);
    endItems(/*isEmpty=*/fields.empty(), indent, '}');
  }

  void write(const Element* element, int indent) {
    Object* const found = objects_.find(element);
    VQ_ASSERT_MSG(found, "every object written was counted");
    Object& object = *found;
    out_ += '{';
    if (object.id != kNoId) {
      writeKey("ref", /*isFirst=*/true, indent + 2);
      writeString(ids_[object.id]);
      return endItems(/*isEmpty=*/false, indent, '}');
    }

    writeKey("kind", /*isFirst=*/true, indent + 2);
    writeString(element->getKindName());
    if (object.numMentions > 1) {
      writeKey("id", /*isFirst=*/false, indent + 2);
      object.id = static_cast<std::uint32_t>(ids_.size());
      writeString(ids_.emplace_back(makeId(*element)));
    }
    MemberWriter members(*this, indent);
    AttributeSink sink(members);
    element->describe(sink);
    endItems(/*isEmpty=*/false, indent, '}');
  }

  void writeMembers(const SavedValue::Fields& fields, bool isFirst, int indent) {
    for (const auto& [key, value] : fields) {
      writeKey(key, isFirst, indent + 2);
      writeValue(value, indent + 2);
      isFirst = false;
    }
  }

  void startItem(bool isFirst, int indent) {
    if (out_.size() >= flushSize)
      flush();
    out_ += isFirst ? "\n" : ",\n";
    out_.append(static_cast<std::size_t>(indent), ' ');
  }

  void endItems(bool isEmpty, int indent, char close) {
    if (!isEmpty) {
      out_ += '\n';
      out_.append(static_cast<std::size_t>(indent), ' ');
    }
    out_ += close;
  }

  void writeKey(std::string_view key, bool isFirst, int indent) {
    startItem(isFirst, indent);
    writeString(key);
    out_ += ": ";
  }

  /// Most texts need no escape; the others are escaped, and broken UTF-8 replaced, by the JSON library.
  void writeString(std::string_view text) {
    const bool isPlain = std::ranges::all_of(
        text, [](char c) { return c >= 0x20 && c != '"' && c != '\\' && static_cast<unsigned char>(c) < 0x80; });
    if (!isPlain)
      return void(out_ += SavedJson(text).dump(-1, ' ', /*ensure_ascii=*/false, SavedJson::error_handler_t::replace));
    out_ += '"';
    out_ += text;
    out_ += '"';
  }

  void flush() {
    sink_.write(out_.data(), static_cast<std::streamsize>(out_.size()));
    out_.clear();
  }

  std::string makeId(const Element& element) {
    const std::string label = element.getLabel();
    const std::string name = std::string(element.getKindName()) + (label.empty() ? "" : " " + label);
    // A label that looks like a numbered one gets a number too, which keeps all ids apart.
    const int occurrence = ++idCounts_[name];
    return occurrence == 1 && name.find('#') == name.npos ? name : name + " #" + std::to_string(occurrence);
  }

  /// Every object of the descriptor: a flat table, since a large model has hundreds of thousands.
  vq::OrderedMap<const Element*, Object> objects_;
  std::vector<std::string> ids_;
  std::unordered_map<std::string, int> idCounts_;
  /// The text is passed on in pieces of about this size.
  static constexpr std::size_t flushSize = 1 << 20;
  std::ostream& sink_;
  std::string out_;
};

SavedValue savedArrayElement(const krArray& array, std::size_t index) {
  if (krIsCell(&array))
    return toSavedArray(array.getCell(index).get());
  if (krIsStruct(&array)) {
    SavedValue::Fields fields;
    for (const std::string& name : array.getFieldNames())
      fields.emplace_back(name, toSavedArray(array.getField(index, name).get()));
    return {std::move(fields)};
  }
  if (array.isComplex())
    return toSaved(std::pair(array.getReal(index), array.getImag(index)));

  // A double cannot hold every 64-bit integer.
  if (array.getClassID() == krINT64_CLASS)
    return {static_cast<const std::int64_t*>(krGetData(&array))[index]};
  if (array.getClassID() == krUINT64_CLASS)
    return {static_cast<const std::uint64_t*>(krGetData(&array))[index]};
  return {array.getReal(index)};
}

} // namespace

void forEachElement(const SavedValue& saved, const std::function<void(const Element*)>& visit) {
  if (const auto* list = std::get_if<SavedValue::List>(&saved.value)) {
    for (const SavedValue& element : *list)
      forEachElement(element, visit);
  } else if (const auto* fields = std::get_if<SavedValue::Fields>(&saved.value)) {
    for (const auto& field : *fields)
      forEachElement(field.second, visit);
  } else if (const auto* element = std::get_if<const Element*>(&saved.value)) {
    visit(*element);
  }
}

SavedValue toSavedArray(const krArray* array) {
  if (!array)
    return {};
  if (krIsChar(array))
    return {krArrayToStdString(array)};
  if (const krObject* object = krGetObject(array))
    return AttributeSink()("class", object->getClassName()).take();

  SavedValue::List values;
  for (std::size_t index = 0; index < array->getNumberOfElements(); ++index)
    values.push_back(savedArrayElement(*array, index));
  return AttributeSink()("class", krClassName(array->getClassID()))("dims", array->getDimensions())("values", values)
      .take();
}

void AttributeSink::add(std::string_view key, SavedValue saved) {
  const auto isUnset = []<class T>(const T& value) {
    if constexpr (requires { value.empty(); })
      return value.empty();
    else if constexpr (std::is_same_v<T, bool>)
      return !value;
    else
      return std::is_same_v<T, std::monostate>;
  };
  if (std::visit(isUnset, saved.value))
    return;
  if (writer_)
    writer_->writeValue(key, saved);
  else
    fields_.emplace_back(key, std::move(saved));
}

std::string formatDataFile(std::string_view variableName, const Element& root) {
  std::ostringstream out;
  writeDataFile(out, variableName, root);
  return std::move(out).str();
}

void writeDataFile(std::ostream& out, std::string_view variableName, const Element& root) {
  DescriptorJsonWriter(out).write(variableName, root);
}

} // namespace ZVB_CORE
