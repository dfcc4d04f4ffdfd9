#include "descriptor/DescriptorFile.h"

#include "descriptor/AttributeSink.h"
#include "numeric/DataObject.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <unordered_map>

namespace ZVB_CORE {
namespace {

using SavedJson = nlohmann::ordered_json;

class DescriptorJsonWriter {
public:
  SavedJson write(const Element& root) {
    const SavedValue value{&root};
    collect(value);
    return convert(value);
  }

private:
  struct Object {
    SavedValue attributes;
    int numMentions = 0;
    /// Set when a shared object has been written.
    std::string id;
  };

  void collect(const SavedValue& saved) {
    if (const auto* list = std::get_if<SavedValue::List>(&saved.value)) {
      for (const SavedValue& element : *list)
        collect(element);
    } else if (const auto* fields = std::get_if<SavedValue::Fields>(&saved.value)) {
      for (const auto& field : *fields)
        collect(field.second);
    } else if (const auto* element = std::get_if<const Element*>(&saved.value)) {
      Object& object = objects_[*element];
      if (++object.numMentions > 1)
        return;
      AttributeSink sink;
      (*element)->describe(sink);
      object.attributes = sink.take();
      collect(object.attributes);
    }
  }

  SavedJson convert(const SavedValue& saved) {
    return std::visit([&](const auto& value) { return toJson(value); }, saved.value);
  }

  static SavedJson toJson(std::monostate) { return nullptr; }
  static SavedJson toJson(const auto& scalar) { return scalar; }
  static SavedJson toJson(double number) {
    return std::isfinite(number) ? SavedJson(number) : SavedJson(vqsv_dtoa_codedescriptor(number));
  }

  SavedJson toJson(const SavedValue::List& list) {
    SavedJson json = SavedJson::array();
    for (const SavedValue& element : list)
      json.push_back(convert(element));
    return json;
  }

  SavedJson toJson(const SavedValue::Fields& fields, SavedJson json = SavedJson::object()) {
    // The keys are distinct already, so the linear search of an insertion would be wasted.
    for (const auto& [key, value] : fields)
      json.get_ref<SavedJson::object_t&>().emplace_back(key, convert(value));
    return json;
  }

  SavedJson toJson(const Element* element) {
    Object& object = objects_.at(element);
    if (!object.id.empty())
      return {{"ref", object.id}};

    SavedJson json{{"kind", element->getKindName()}};
    if (object.numMentions > 1)
      json["id"] = object.id = makeId(*element);
    return toJson(std::get<SavedValue::Fields>(object.attributes.value), std::move(json));
  }

  std::string makeId(const Element& element) {
    const std::string label = element.getLabel();
    const std::string name = std::string(element.getKindName()) + (label.empty() ? "" : " " + label);
    // A label that looks like a numbered one gets a number too, which keeps all ids apart.
    const int occurrence = ++idCounts_[name];
    return occurrence == 1 && name.find('#') == name.npos ? name : name + " #" + std::to_string(occurrence);
  }

  std::unordered_map<const Element*, Object> objects_;
  std::unordered_map<std::string, int> idCounts_;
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
  if (!std::visit(isUnset, saved.value))
    fields_.emplace_back(key, std::move(saved));
}

std::string formatDataFile(std::string_view variableName, const Element& root) {
  SavedJson file;
  file[std::string(variableName)] = DescriptorJsonWriter().write(root);
  return file.dump(/*indent=*/2, ' ', /*ensure_ascii=*/false, SavedJson::error_handler_t::replace) + "\n";
}

} // namespace ZVB_CORE
