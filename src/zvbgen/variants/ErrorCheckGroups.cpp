// The groups of variant points that generated code checks, and the test that spares a variant point the check.

#include "zvbgen/variants/ErrorCheckGroups.h"

#include "records/RecordWriter.h"
#include "support/Sizes.h"
#include "symbolic/VCService.h"

#include <algorithm>

namespace {

constexpr std::string_view kAlwaysTrue = "true";

/// The conditions that always hold come first.
std::vector<std::string> controlListItems(const std::vector<std::string>& conditions) {
  // Two passes keep the given order within each part: "A == 1", "true", "B == 2" come out as
  // "true", "A == 1", "B == 2".
  std::vector<std::string> items;
  for (const std::string& condition : conditions)
    if (condition == kAlwaysTrue)
      items.push_back(vqs::writer::quote(condition));
  for (const std::string& condition : conditions)
    if (condition != kAlwaysTrue)
      items.push_back(vqs::writer::quote(condition));
  return items;
}

} // namespace

void ErrorCheckGroupImpl::addBlkInfo(const std::string& name, BlkInfo info, const std::vector<std::string>& conds) {
  // The size of groups_ before the push is the position the new group will take. The stored
  // positions stay right as long as groups are appended and none is removed or moved.
  const auto [found, isNew] = groupIndex_.try_emplace(conds, vq::count(groups_));
  if (isNew)
    groups_.push_back({.conditions = conds});
  groups_[static_cast<std::size_t>(found->second)].entries.try_emplace(name, info);
}

void ErrorCheckGroupImpl::write(vqs::writer::blockDiagram* writer) const {
  for (const Group& group : groups_) {
    // The lists run in parallel, in the order of the names: item i of isDefaultList and of
    // isAZVCList belongs to item i of BlockNameList.
    std::vector<std::string> names;
    std::vector<std::string> defaults;
    std::vector<std::string> zeroAllowed;
    for (const auto& [name, info] : group.entries) {
      names.push_back(vqs::writer::quote(name));
      defaults.emplace_back(vqs::writer::BoolToString::OneZero(info.isDefault));
      zeroAllowed.emplace_back(vqs::writer::BoolToString::OneZero(info.isAZVC));
    }
    const int numEntries = vq::count(names);
    writer->wrElement("ErrorCheckVariantGroup", [&] {
      writer->wrVector("VariantControlList", vq::count(group.conditions),
                       vqs::writer::bracket(controlListItems(group.conditions)));
      writer->wrVector("BlockNameList", numEntries, vqs::writer::bracket(names));
      writer->wrVector("isDefaultList", numEntries, vqs::writer::bracket(defaults));
      writer->wrVector("isAZVCList", numEntries, vqs::writer::bracket(zeroAllowed));
    });
  }
}

void VariantPointConditions::addCondition(const std::string& condition) {
  orText += orText.empty() ? condition : " || " + condition;
  conds.push_back(condition);
}

bool areVariantConditionsMutuallyExclusive(std::vector<std::string> conds, const std::string& defaultCond) {
  if (!defaultCond.empty())
    conds.push_back(defaultCond);
  // A lone condition counts as not exclusive, so a variant point with one choice and no default
  // goes on to the check unless its caller exempts it.
  if (conds.size() < 2)
    return false;
  VQ::VCService& service = VQ::VCService::getInstance();
  // A pair that does not simplify to false counts as an overlap, undecided ones included. The
  // brackets keep a condition such as A || B whole within the conjunction.
  for (std::size_t i = 0; i < conds.size(); ++i)
    for (std::size_t j = i + 1; j < conds.size(); ++j)
      if (service.simplifyFromCCondition("(" + conds[i] + ") && (" + conds[j] + ")") != service.getIdFALSE())
        return false;
  return true;
}

// A default stands for the negation of the others: "A == 1" and "A == 2" give "!(A == 1 || A ==
// 2)". Joined by ||, the three cover every case, which leaves the pairwise test to decide. Without
// the default, A == 3 is uncovered and the result is false.
bool isCompleteAndExclusive(VariantPointConditions& point) {
  std::ranges::sort(point.conds);
  std::string negatedDefault;
  std::string orText = point.orText;
  if (point.hasDefault && !orText.empty()) {
    negatedDefault = "!(" + orText + ")";
    orText += " || " + negatedDefault;
  }
  VQ::VCService& service = VQ::VCService::getInstance();
  return service.simplifyFromCCondition(orText) == service.getIdTRUE() &&
         areVariantConditionsMutuallyExclusive(point.conds, negatedDefault);
}
