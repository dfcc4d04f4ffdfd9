/*
 * Keeps a process-wide table of switches by kind and key, which their constructors fill and their
 * destructors empty, while overriding values live in a service of the build. Reading a value looks
 * there first and falls back to the default.
 */
#include "support/Switch.h"

#include "support/Assert.h"
#include "support/BuildEnvironment.h"

#include <map>

namespace vq {
namespace {

struct SwitchOverrides {
  std::unordered_map<const Switch*, int> values;
};

auto& registeredSwitches() {
  // Built at the latest inside the first switch's constructor, so the map is complete before that
  // switch is and outlives static switches, whose destructors still erase from it.
  static std::map<std::pair<Switch::Kind, std::string_view>, const Switch*> switches;
  return switches;
}

} // namespace

Switch::Switch(Kind kind, std::string_view key, int defaultValue, Texts texts)
    : kind_(kind), key_(key), defaultValue_(defaultValue), description_(texts.description),
      sourceFile_(texts.sourceFile), group_(texts.group) {
  const bool isNew = registeredSwitches().emplace(std::pair(kind, key), this).second;
  VQ_ASSERT_MSG(isNew, std::string(key) + " is defined twice");
}

Switch::~Switch() {
  registeredSwitches().erase({kind_, key_});
}

const Switch* Switch::find(Kind kind, std::string_view key) {
  const auto found = registeredSwitches().find({kind, key});
  return found == registeredSwitches().end() ? nullptr : found->second;
}

int Switch::value() const {
  const auto& values = buildService<SwitchOverrides>().values;
  const auto found = values.find(this);
  return found == values.end() ? defaultValue_ : found->second;
}

void Switch::setValue(int value) const {
  buildService<SwitchOverrides>().values[this] = value;
}

} // namespace vq
