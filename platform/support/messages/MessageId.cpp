/*
 * Turns a message identifier into its printed id and its text, handing the arguments to fmt by
 * position.
 */
#include "support/messages/MessageId.h"

#include "support/Strings.h"

#include <fmt/args.h>
#include <fmt/format.h>

namespace resource_core {

std::string BaseMsgID::id() const {
  return fmt::format("{}:{}", catalog, key);
}

std::string BaseMsgID::text() const {
  fmt::dynamic_format_arg_store<fmt::format_context> values;
  for (const MessageArgument& argument : arguments) {
    if (const auto* number = std::get_if<std::int64_t>(&argument))
      values.push_back(*number);
    else if (const auto* narrow = std::get_if<std::string>(&argument))
      values.push_back(*narrow);
    else
      values.push_back(vq::toUtf8(std::get<std::u16string>(argument)));
  }
  // fmt throws for an `{N}` that has no argument; the count check in `MessageKey` rules this out
  // for a plain single-digit N.
  return fmt::vformat(format, values);
}

} // namespace resource_core
