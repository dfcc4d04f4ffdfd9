// Rewrites identifiers by regular expressions, given directly, as one line, or by a variable of the model's workspace.
#include "vqcg_impl/identifiers/IdentifierRegexprepServerImpl.h"

#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/Workspace.h"
#include "numeric/Array.h"
#include "numeric/Object.h"
#include "support/Strings.h"

#include <boost/regex.hpp>

#include <array>

namespace {

/// The text of a character array; nothing for any other value.
std::optional<std::string> textOf(const krArray* value) {
  if (!krIsChar(value))
    return std::nullopt;
  return vq::toUtf8(KestrumStringUtils::getKestrumUString(value));
}

/// The named members of a rule held in a structure, those of its first element, or in an object, its properties;
/// in their order.
std::vector<std::pair<std::string_view, const krArray*>> membersOf(const krArray& value) {
  std::vector<std::pair<std::string_view, const krArray*>> members;
  if (const krObject* object = krGetObject(&value)) {
    for (const krObject::Property& property : object->getProperties())
      members.emplace_back(property.info.name, property.value.get());
    return members;
  }
  for (const std::string& field : value.getFieldNames())
    members.emplace_back(field, value.getField(0, field).get());
  return members;
}

/// The three texts of a rule in a structure or object: all three members must be character arrays.
std::optional<vqcg_identifiers::RegexprepSpec> specFromMembers(const krArray& value) {
  constexpr std::array<std::string_view, 3> kFields = {"expression", "replace", "options"};
  std::array<std::optional<std::string>, 3> texts;
  for (const auto& [name, member] : membersOf(value)) {
    const auto slot = std::ranges::find(kFields, name);
    if (slot == kFields.end() || texts[static_cast<std::size_t>(slot - kFields.begin())])
      continue;
    texts[static_cast<std::size_t>(slot - kFields.begin())] = textOf(member);
    if (std::ranges::all_of(texts, [](const auto& text) { return text.has_value(); }))
      break;
  }
  if (!std::ranges::all_of(texts, [](const auto& text) { return text.has_value(); }))
    return std::nullopt;
  return vqcg_identifiers::RegexprepSpec{*texts[0], *texts[1], *texts[2]};
}

} // namespace

namespace VQCG {

bool IdentifierRegexprepServerImpl::applyRegexprep(std::string& identifier, const std::string& expression,
                                                   const std::string& replacement,
                                                   const std::string& /*options*/) const {
  // A rule cannot delete what it matches.
  if (identifier.empty() || expression.empty() || replacement.empty())
    return false;
  // The rule comes from the model's workspace: one that does not compile, or whose matching exceeds the regular
  // expression library's bounds, is as unusable as a missing one. Its error must not reach the caller, which is the
  // identifier service of a sibling library and may be unwinding.
  try {
    identifier = boost::regex_replace(identifier, boost::regex(expression), replacement);
  } catch (const std::runtime_error&) {
    return false;
  }
  return true;
}

bool IdentifierRegexprepServerImpl::applyRegexprep(std::string& identifier, const std::string& oneLiner) const {
  const std::optional<Spec> spec = parseOneliner(oneLiner);
  return spec && applyRegexprep(identifier, spec->expression, spec->replacement, spec->options);
}

bool IdentifierRegexprepServerImpl::applyRegexprepById(std::string& identifier, const std::string& ruleId) const {
  const std::optional<Spec>& spec = queryRegexprepSpecById(ruleId);
  return spec && applyRegexprep(identifier, spec->expression, spec->replacement, spec->options);
}

const std::optional<IdentifierRegexprepServerImpl::Spec>&
IdentifierRegexprepServerImpl::queryRegexprepSpecById(const std::string& ruleId) const {
  // The first answer for a rule id stands for the life of the service.
  if (const auto found = rules_.find(ruleId); found != rules_.end())
    return found->second;
  const VqWorkspace* workspace = bd_ ? bd_->parameters.workspace.get() : nullptr;
  return rules_.emplace(ruleId, getRegexSpecFromModelWorkspaceVariable(workspace, ruleId)).first->second;
}

std::optional<IdentifierRegexprepServerImpl::Spec>
IdentifierRegexprepServerImpl::parseOneliner(const std::string& text) {
  return vqcg_identifiers::NamingRuleParsing::parseRegexprepOneliner(text);
}

std::optional<IdentifierRegexprepServerImpl::Spec>
IdentifierRegexprepServerImpl::getRegexSpecFromModelWorkspaceVariable(const VqWorkspace* workspace,
                                                                      const std::string& name) {
  const VqVariable* variable = workspace ? workspace->findVariable(name) : nullptr;
  if (!variable)
    return std::nullopt;
  const std::shared_ptr<krArray> value = variable->getSharedCopyOfDataAsKrArray();
  if (krIsStruct(value.get()) || krGetClassID(value.get()) == krOBJECT_CLASS)
    return value->getNumberOfElements() > 0 ? specFromMembers(*value) : std::nullopt;
  if (const std::optional<std::string> text = textOf(value.get()))
    return parseOneliner(*text);
  return std::nullopt;
}

} // namespace VQCG
