// The identifiers of the structures that coder data groups become: instance, type and pointer implementation.
#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "cgmodel/coder_groups/CoderGroupManager.h"
#include "cgmodel/coder_groups/CoderGroupMappingInfo.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "identifiers/IdentifierRegistry.h"
#include "support/Assert.h"
#include "support/PlatformFeatures.h"
#include "vqcg_impl/coder_groups/CoderGroupUtils.h"
#include "vqcg_impl/identifiers/GlobalVariableNames.h"
#include "vqcg_impl/identifiers/IdentifierScopes.h"
#include "vqcg_impl/identifiers/NamingService.h"

namespace {

/// The groups of the test hook have fixed names.
constexpr int kTestGroupsMask = 128;
/// A mangle source of a group holds at most this much of the model's and the group's name.
constexpr std::size_t kGroupMangleSourceLength = 767;

// One row of the tables below. The group column is compared with the whole userProvidedName, so it
// keeps the leading "_"; the other two columns are the results for the two identifier styles.
struct TestGroupName {
  std::string_view group;
  std::string_view shortened;
  std::string_view classic;
};

// Instance names. "_myZCE" gives "PrevZCX" in the shortened style and "PrevZCSigState" in any
// other.
constexpr TestGroupName kTestGroupInstances[] = {
    {"_myDW", "DW", "DWork"},
    {"_myBIO", "B", "B"},
    {"_myZCE", "PrevZCX", "PrevZCSigState"},
    {"_myP", "DefaultP", "DefaultParameters"},
};

// Type names, kept apart from the instance names because the two can differ: "_myP" has the
// instance "DefaultP" but the type "P".
constexpr TestGroupName kTestGroupTypes[] = {
    {"_myDW", "DW", "D_Work"},
    {"_myBIO", "B", "BlockIO"},
    {"_myZCE", "PrevZCX", "PrevZCSigStates"},
    {"_myP", "P", "Parameters"},
};

// Looks the group up by its full name. A group that the table doesn't list keeps its
// userProvidedName unchanged, including a leading "_".
std::string testGroupName(std::span<const TestGroupName> names, const VQCG::CoderDataGroup& group,
                          InternalIdentifierStyle style) {
  for (const TestGroupName& name : names)
    if (name.group == group.userProvidedName)
      return std::string(style == InternalIdentifierStyle::Shortened ? name.shortened : name.classic);
  return group.userProvidedName;
}

/// The group's own name, without the "_" that marks a synthesized group.
std::string groupToken(const VQCG::CoderDataGroup& group) {
  const std::string& name = group.userProvidedName;
  // The "_" and the synthesized flag must agree, which both asserts check. "_myDW" on a
  // synthesized group gives "myDW".
  if (name.starts_with('_')) {
    VQ_ASSERT_MSG(group.getSynthesized(), "group->getSynthesized()");
    return name.substr(1);
  }
  VQ_ASSERT_MSG(!group.getSynthesized(), "!group->getSynthesized()");
  return name;
}

} // namespace

// Works in three sweeps over the groups of one pass: fixed struct names first, then instances,
// then types. Results are stored under "tCoderDataGroup" plus the group's name, with "Type" added
// for the type, so readers must build the same keys.
void GlobalVariableNames::registerCoderDataGroupIdentifiers(CoderGroupPass pass) {
  const VQRootBD* root = cbd_->getRootBD();
  const VQCG::CGModel* model = VQCG::getCastedCGModel(root);
  if (!model)
    return;
  const VQCG::CoderGroupManager& groups = *model->getCoderGroupManager();
  std::vector<const VQCG::CoderDataGroup*> inPass;
  for (int i = 0; i < groups.getNumCoderDataGroups(); ++i)
    if (const VQCG::CoderDataGroup* group = groups.getCoderDataGroup(i);
        group->getSynthesized() == (pass == CoderGroupPass::Synthesized))
      inPass.push_back(group);
  if (inPass.empty())
    return;

  const bool namesTestGroups = (VQHOOK_CoderDataGroupTesting.value() & kTestGroupsMask) != 0;
  const InternalIdentifierStyle style = root->getInternalIdentifier();
  const std::string defaultName =
      cbd_->getCoderGroupMappingInfo() ? cbd_->getCoderGroupMappingInfo()->getDefaultModelDataCoderGroupName() : "";
  const std::string& modelName = root->getName();
  // Builds a new request for each group and sweep, so that no rule, name or token carries over
  // from the group before. The mangle source joins the model's and the group's names, which gives
  // groups of one model different mangling input.
  const auto freshRequest = [&](const VQCG::CoderDataGroup& group) {
    return SFSConfig{.maxLength = root->getMaxZVBIdLen(),
                     .mangleSource = vq::truncated(modelName + group.userProvidedName, kGroupMangleSourceLength)};
  };

  // A sweep of its own, so the fixed struct names are registered before any instance or type of
  // this pass, whatever the order of the groups.
  for (const VQCG::CoderDataGroup* group : inPass)
    if (group->getIsLegacyStorageClass() && group->getIsLegacyCSCGrouped())
      reserveGroupedStructNames(*group);

  for (const VQCG::CoderDataGroup* group : inPass) {
    SFSConfig request = freshRequest(*group);
    if (namesTestGroups && group->getSynthesized()) {
      request.name = testGroupName(kTestGroupInstances, *group, style);
      request.kind = SFS_GLOBAL_VAR;
      request.noMangle = true;
    } else {
      request.kind = SFS_CUSTOM_RULE;
      request.rule = group->structureInstanceNameRule;
      // The model's name becomes the base name when the rule has no "$R"; otherwise the name stays
      // unset here. A synthesized group replaces this choice just below.
      if (request.rule.str().find("$R") == std::string::npos)
        request.name = modelName;
      const std::string token = groupToken(*group);
      request.group = token;
      // A synthesized group ignores the instance rule. It is requested as a plain global variable
      // based on its token, such as "myDW".
      if (group->getSynthesized()) {
        request.kind = SFS_GLOBAL_VAR;
        request.name = token;
        request.rule = {};
      }
    }
    // An identifier that the naming service already has is reused; registration happens just when
    // it returns an empty one.
    std::string identifier = VQCG::NamingService::getIdentifier(root, request);
    if (identifier.empty())
      identifier = registerId(cbd_, request);
    append("tCoderDataGroup" + group->getName(), identifier);
    // The request is passed by value, so the pointer implementation starts from the instance's
    // settings and its change of rule doesn't come back here.
    registerPointerImplIdentifier(request, *group);
  }

  for (const VQCG::CoderDataGroup* group : inPass) {
    SFSConfig request = freshRequest(*group);
    bool exportBlocked = false;
    if (namesTestGroups && group->getSynthesized()) {
      request.name = testGroupName(kTestGroupTypes, *group, style);
      request.kind = SFS_GLOBAL_TYPE;
    } else {
      const std::string token = groupToken(*group);
      request.group = token;
      // Compares the raw name, with any "_", since the token has already lost it. The default
      // group takes its type name from the self-structure rule instead of the ordinary type rule.
      if (group->userProvidedName == defaultName) {
        request.rule = group->selfStructureTypeNameRule;
        request.kind = SFS_CUSTOM_RULE;
        if (group->getSynthesized()) {
          request.name = token;
          request.noMangle = true;
          // Keeps the type of a synthesized default group out of the exported model infos, even in
          // a model reference target.
          exportBlocked = true;
        }
      } else {
        request.rule = group->structureTypeNameRule;
        request.kind = group->getSynthesized() ? SFS_GLOBAL_TYPE : SFS_CUSTOM_RULE;
        if (group->getSynthesized())
          request.name = token;
      }
    }

    std::string identifier;
    // Types of legacy storage classes are looked up in the naming service and not registered here;
    // the answer is stored as it comes.
    if (!group->getIsLegacyStorageClass()) {
      request.scopeKind = SFSScopeKind::Global;
      request.mdlInfo = root->isModelReferenceTarget() && !namesTestGroups && !exportBlocked
                            ? getDefaultExpMdlInfo(cbd_)
                            : getDefaultNonExpMdlInfo(cbd_);
      identifier = registerId(cbd_, request);
    } else {
      identifier = VQCG::NamingService::getIdentifier(root, request);
    }
    append("tCoderDataGroup" + group->getName() + "Type", identifier);
  }
}

// Applies to non-legacy groups with "Exported" scope that are pointers; others get no entry under
// the "tCoderDataGroupPtrImpl" key.
void GlobalVariableNames::registerPointerImplIdentifier(SFSConfig request, const VQCG::CoderDataGroup& group) {
  if (group.getIsLegacyStorageClass() || group.dataScope != "Exported" || !group.isPointer)
    return;
  // Extends the instance rule, so "$R_data" becomes "$R_data_impl".
  request.rule = group.structureInstanceNameRule + "_impl";
  append("tCoderDataGroupPtrImpl" + group.getName(), registerId(cbd_, request));
}

void GlobalVariableNames::reserveGroupedStructNames(const VQCG::CoderDataGroup& group) const {
  const std::optional<MappingProperties> properties = group.getInstSpecificProperties();
  if (!properties)
    return;
  for (const MappingProperty& property : *properties) {
    if (property.name != "StructName")
      continue;
    // A StructName of "Foo" claims "Foo", "Foo_tag" and "Foo_type". The returned identifiers are
    // dropped, because the calls serve to reserve the names.
    for (const std::string& name : {property.value, property.value + "_tag", property.value + "_type"})
      registerId(cbd_, {.isFixed = true, .kind = SFS_VERBATIM, .name = name});
  }
}
