#include "ir_context/var_groups/ZVBCGVarGroup.h"

#include "cgmodel/coder_groups/CoderGroupKinds.h"
#include "ir/Var.h"
#include "ir_context/TflCGInterface.h"
#include "ir_context/ZVBContext.h"
#include "support/Sizes.h"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_set>

const char* VQCG::VarGroup::getStringforCategory(VarGroupEnum kind) {
  static constexpr std::array<const char*, NUM_PREDEFINED_VARGROUPS> kNames{"ExternalInput",
                                                                            "ExternalOutput",
                                                                            "ExternalInputSize",
                                                                            "BlockIO",
                                                                            "ConstBlockIO",
                                                                            "DWork",
                                                                            "ExternalOutputSize",
                                                                            "Parameter",
                                                                            "ConstParameter",
                                                                            "ConstParameterWithInit",
                                                                            "ContStates",
                                                                            "ContStatesDisabled",
                                                                            "ContStatesDerivative",
                                                                            "ContStatesAbsoluteTolerance",
                                                                            "ContStatesPerturbMin",
                                                                            "ContStatesPerturbMax",
                                                                            "ZCSV",
                                                                            "ZCEvent",
                                                                            "MachineLocalData"};
  switch (kind) {
  case tLumetraData: return "ChartData";
  case tCoderDataGroup: return "HierarchicalCoderDataGroup";
  case tSelf: return "Self";
  default: return kNames.at(kind);
  }
}

namespace ZVBCG {
namespace {

ZVBCGVarGroup* asVarGroup(CG::VarGroupBase* node) {
  return node->isGroup() ? static_cast<ZVBCGVarGroup*>(node) : nullptr;
}

VQCG::GroupContains contentsOf(const VarGroupElement& element) {
  if (element.getReferenceVarGroup())
    return VQCG::GroupContains::Nothing;
  switch (element.getVarGroupElementType()) {
  case VQCG::tParameters:
  case VQCG::tConstParamStruct:
  case VQCG::tConstParamWithInitStruct: return VQCG::GroupContains::Parameters;
  // Placeholders, and the data of referenced models, which their own builds have checked.
  case VQCG::tCoderDataGroup:
  case VQCG::tSelf: return VQCG::GroupContains::Nothing;
  default: return VQCG::GroupContains::Signals;
  }
}

std::vector<CG::VarGroupBase*> membersInCode(const ZVBCGVarGroup& group, const ZVBContext* context) {
  std::vector<CG::VarGroupBase*> members = group.children();
  std::erase_if(members, [&](CG::VarGroupBase* member) {
    return member->isEmpty() || (context && !member->isGroup() &&
                                 context->getRemovedVariables().contains(static_cast<VarGroupElement*>(member)->var()));
  });
  return members;
}

} // namespace

ZVBCGVarGroup* VarGroupElement::getParentVarGroup() const {
  return static_cast<ZVBCGVarGroup*>(parentGroup());
}

int64_t VarGroupElement::getBitSize() const {
  return type() ? (type()->sizeInBytes() * 8).value() : CG::Size64::UnknownSizeValue;
}

ZVBCGVarGroup::ZVBCGVarGroup(ZVBContext* context, int index, std::string name)
    : VarGroup(*context->getVarGroupContainer(), std::move(name)), context_(context), index_(index) {}

std::vector<VarGroupElement*> ZVBCGVarGroup::getElements() const {
  std::vector<VarGroupElement*> elements;
  for (CG::VarGroupBase* child : children())
    if (!child->isGroup())
      elements.push_back(static_cast<VarGroupElement*>(child));
  return elements;
}

void ZVBCGVarGroup::renameVarGroupElements() {
  if (!packageAsStruct())
    return;

  // The first holder of a name keeps it, so no replacement may take the name of a later member.
  std::unordered_set<std::string> taken;
  std::vector<CG::VarGroupBase*> repeated;
  for (CG::VarGroupBase* child : children())
    if (!child->isEmpty() && (child->name().empty() || !taken.insert(child->name()).second))
      repeated.push_back(child);

  std::unordered_map<std::string, int> lastSuffix;
  for (CG::VarGroupBase* child : repeated) {
    const std::string stem = child->name().empty() ? "data" : child->name();
    std::string name;
    do
      name = fmt::format("{}_{}", stem, ++lastSuffix[stem]);
    while (!taken.insert(name).second);
    child->setName(name);
  }
}

VQCG::GroupContains ZVBCGVarGroup::computeVarGroupContains() const {
  auto contents = VQCG::GroupContains::Nothing;
  for (CG::VarGroupBase* child : children()) {
    if (const ZVBCGVarGroup* nested = asVarGroup(child))
      contents = merge(contents, nested->computeVarGroupContains());
    else
      contents = merge(contents, contentsOf(*static_cast<VarGroupElement*>(child)));
  }
  return contents;
}

const ZVBCGVarGroup::Names ZVBCGVarGroup::kNoNames;

const ZVBCGVarGroup::Names& ZVBCGVarGroup::names() const {
  return names_.get(kNoNames);
}

int ZVBCGVarGroup::getPaddingBefore(const CG::VarGroupBase* member) const {
  static const std::unordered_map<const CG::VarGroupBase*, int> none;
  const auto& padding = padding_.get(none);
  const auto found = padding.find(member);
  return found == padding.end() ? 0 : found->second;
}

int ZVBCGVarGroup::getBitFieldWidth(const CG::VarGroupBase* member) const {
  const auto* element = member->isGroup() ? nullptr : static_cast<const VarGroupElement*>(member);
  return element && element->isBitField() ? static_cast<int>(element->getBitSize()) : -1;
}

std::int64_t ZVBCGVarGroup::layOut(int alignment) {
  padding_ = {};
  std::int64_t offset = 0;
  for (CG::VarGroupBase* child : children()) {
    int padding = 0;
    std::int64_t size = 0;
    if (ZVBCGVarGroup* nested = asVarGroup(child)) {
      padding = static_cast<int>((alignment - offset % alignment) % alignment);
      size = nested->layOut(alignment);
      if (nested->isMatrixOfStruct())
        size = (CG::Size64(size) * nested->getMatrixOfStruct()->dimension.size()).value();
    } else {
      const auto* element = static_cast<VarGroupElement*>(child);
      padding = element->isElemAlignNeeded() ? element->getPadBeforeElement(vq::narrowSize(offset)) : 0;
      size = (element->getBitSize() + 7) / 8;
    }
    if (padding > 0)
      padding_.own({})[child] = padding;
    offset += std::max(padding, 0) + std::max<std::int64_t>(size, 0);
  }
  return offset;
}

void FinalizeVarGroup(ZVBCGVarGroup* group, int alignment) {
  group->renameVarGroupElements();
  if (group->packageAsStruct() && group->enforceElementAlign())
    group->layOut(std::max(alignment, 1));
}

void MoveVarGroup(ZVBCGVarGroup* group, ZVBCGVarGroup* parent) {
  if (group->parentGroup() != parent)
    group->getZVBContext()->getVarGroupContainer()->addVarInfoBaseToGroup(group, parent);
}

void CombineVarGroups(ZVBCGVarGroup* from, ZVBCGVarGroup* into) {
  const std::vector<VarGroupElement*> elements = from->getElements();
  const std::vector<CG::VarGroupBase*> members(elements.begin(), elements.end());
  from->removeChildren(members);
  into->insertChildren(0, members);
}

bool DiffVarGroups(const ZVBCGVarGroup* first, const ZVBCGVarGroup* other, const ZVBContext* context) {
  return std::ranges::equal(membersInCode(*first, context), membersInCode(*other, context),
                            [&](CG::VarGroupBase* a, CG::VarGroupBase* b) {
                              if (a->isGroup() != b->isGroup())
                                return false;
                              return a->isGroup() ? DiffVarGroups(asVarGroup(a), asVarGroup(b), context)
                                                  : cg_type_equals_type(a->type(), b->type());
                            });
}

void RemoveVarsFromVarGroups(ZVBCGVarGroup* group, const VarSet& vars) {
  std::vector<CG::VarGroupBase*> leaving;
  for (VarGroupElement* element : group->getElements()) {
    if (vars.contains(element->var())) {
      element->removeReferences();
      leaving.push_back(element);
    }
  }
  group->removeChildren(leaving);
}

int GetVarGroupStructAlignment(const ZVBCGVarGroup* group) {
  const TflCGInterface* presets = group->getZVBContext()->getTflZVBCGInterface();
  int alignment = 1;
  for (CG::VarGroupBase* child : group->children()) {
    if (const ZVBCGVarGroup* nested = asVarGroup(child))
      alignment = std::max(alignment, GetVarGroupStructAlignment(nested));
    else if (const CG::Var* var = static_cast<VarGroupElement*>(child)->var())
      alignment = std::max({alignment, var->alignment(), presets->getPresetAlignment(var).value_or(1)});
  }
  return alignment;
}

} // namespace ZVBCG
