// Prints persistent elements. What was never written is left out.
#include "cgmodel/persistent/Elements.h"

#include "support/Strings.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace CGModelMF0 {
namespace {

std::string valueText(const std::string& text) {
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string valueText(const Text& text) {
  return valueText(vq::toUtf8(text));
}

std::string valueText(Literal text) {
  return valueText(vq::toUtf8(text));
}

std::string valueText(EngineParameter) {
  return "<parameter>";
}

std::string valueText(AddressWord) {
  return "<address>";
}

template <class Number>
std::string valueText(Number number) {
  if constexpr (std::is_enum_v<Number>)
    return fmt::to_string(static_cast<int>(number));
  else
    return fmt::to_string(number);
}

} // namespace

class ElementPrinter {
public:
  static std::string print(const Element& element, int depth) {
    ElementPrinter printer(depth);
    element.print(printer);
    return fmt::format("{}{}\n{}", element.className(), printer.attributes_, printer.children_);
  }

  template <class T>
  void attribute(std::string_view name, bool isWritten, const T& value) {
    if (isWritten)
      attributes_ += fmt::format(" {}={}", name, valueText(value));
  }

  template <class T>
  void sequence(std::string_view name, const Sequence<T>& values) {
    std::vector<std::string> texts;
    for (const T& value : values)
      texts.push_back(valueText(value));
    if (!texts.empty())
      attributes_ += fmt::format(" {}=[{}]", name, fmt::join(texts, ", "));
  }

  void child(std::string_view name, const Element* element) {
    if (element)
      children_ += fmt::format("{:{}}{}: {}", "", 2 * (depth_ + 1), name, print(*element, depth_ + 1));
  }

private:
  explicit ElementPrinter(int depth) : depth_(depth) {}

  int depth_;
  std::string attributes_;
  std::string children_;
};

std::string validUtf8(std::string_view text) {
  const bool isAscii = std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  return isAscii ? std::string(text) : vq::toUtf8(vq::toUtf16(text));
}

std::string Element::toString() const {
  return ElementPrinter::print(*this, 0);
}

// clang-format off
#define VQ_ELEMENT(Class, Base) void Class::print(ElementPrinter& printer) const { Base::print(printer);
#define VQ_ATTRIBUTE(Type, Name, ...) printer.attribute(#Name, has##Name(), value##Name##_);
#define VQ_SPARSE_ATTRIBUTE(Type, Name) printer.attribute(#Name, has##Name(), get##Name());
#define VQ_NARROW_TEXT(Name) printer.attribute(#Name, has##Name(), value##Name##_);
#define VQ_SHARED_TEXT(Name) printer.attribute(#Name, has##Name(), get##Name());
#define VQ_SEQUENCE(Type, Name) printer.sequence<Type>(#Name, value##Name##_);
#define VQ_SPARSE_SEQUENCE(Type, Name) printer.sequence<Type>(#Name, get##Name());
#define VQ_CHILD(Class, Name) printer.child(#Name, value##Name##_.get());
#define VQ_SPARSE_CHILD(Class, Name) printer.child(#Name, get##Name());
#define VQ_PART(Class, Name) printer.child(#Name, get##Name());
#define VQ_CHILDREN(Class, Name) for (const auto& child : value##Name##_) printer.child(#Name, child.get());
#define VQ_CHILD_VALUES(Class, Name) for (const auto& child : value##Name##_) printer.child(#Name, &child);
#define VQ_END_ELEMENT }
// clang-format on

#include "cgmodel/persistent/Elements.def"

// clang-format off
#define VQ_ELEMENT(Class, Base) bool Class::isBlank() const { return Base::isBlank()
#define VQ_ATTRIBUTE(Type, Name, ...) && !has##Name()
#define VQ_SPARSE_ATTRIBUTE(Type, Name) && !has##Name()
#define VQ_NARROW_TEXT(Name) && !has##Name()
#define VQ_SHARED_TEXT(Name) && !has##Name()
#define VQ_SEQUENCE(Type, Name) && value##Name##_.empty()
#define VQ_SPARSE_SEQUENCE(Type, Name) && get##Name().empty()
#define VQ_CHILD(Class, Name) && !value##Name##_
#define VQ_SPARSE_CHILD(Class, Name) && !get##Name()
#define VQ_PART(Class, Name) && !get##Name()
#define VQ_CHILDREN(Class, Name) && value##Name##_.empty()
#define VQ_CHILD_VALUES(Class, Name) && value##Name##_.empty()
#define VQ_END_ELEMENT ; }
// clang-format on

#include "cgmodel/persistent/Elements.def"

} // namespace CGModelMF0
