// The steps of a build that follow the population of the var groups: the instances of the coder data groups, the
// self structure, the names of the groups, their conversion to types, and the constructor of the model's class.
#include "vqcg_impl/var_groups/SelfStructure.h"

#include "build/var_groups/Population.h"
#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderGroupManager.h"
#include "cgmodel/packaging/Emitters.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/bdCompInfo.h"
#include "ir/Type.h"
#include "ir/TypeFactory.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/modules/Module.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "support/Sizes.h"
#include "vqcg_impl/var_groups/CriticalSections.h"
#include "vqcg_impl/var_groups/DataGroupInstances.h"
#include "vqcg_impl/var_groups/ServiceTags.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

#include <algorithm>
#include <vector>

namespace host {
namespace {

/// What the code-generation model knows of each coder data group: the var group of the model's code that holds it.
void recordCoderGroupVarGroups(const VQRootBD* root) {
  const VQCompBD* cbd = root->getCompBd();
  const ZVBCG::ZVBContext* context = root->getZVBContext();
  const VqCallGraphNode* base =
      root->isModelReferenceTarget() ? mdlref::ModelrefGetBasesysCgNode(cbd) : cbd->getCallGraph()->getRootNode();
  VQCG::CGModel* model = root->getCGModel();
  for (const VQCG::CoderDataGroup* group : model->getCoderGroupManager()->getCoderDataGroups())
    model->setVarGroupForCoderGroup(group, context->getVarGroup(context->getCoderGroupVarGroupIdx(base, group)));
}

void initModuleDataGroups(const VQCompBD* cbd, const ZVBCG::ZVBContext* context) {
  const std::vector<ZVBCG::ZVBCGModule*>& modules = context->getModules();
  const ZVBCG::ZVBCGModule* base = context->getBaseSystemModule();
  if (!base)
    return;
  const auto& systems = cbd->getCallGraph()->getModuleSystems();
  std::vector<std::vector<const VQBlock*>> blockLists;
  for (int position = 0; position < vq::count(modules); ++position)
    blockLists.push_back({systems.at(position)->getSubsystemBlock()});
  ZVBCG::initDataGroupInstances(cbd, *base, vq::count(modules), modules, blockLists);
  ZVBCG::addChildDataGroupsToVarGroups(cbd, *base);
}

/// Names wait until the self structure is known: its members take the names it gives them.
void registerCoderGroupNames(const ZVBCG::ZVBContext* context) {
  for (ZVBCG::ZVBCGVarGroup* group : context->getVequorGlobalVarGroups()) {
    if (!group || group->getCategory() != VQCG::tCoderDataGroup)
      continue;
    if (group->getRegisterTypeName())
      group->registerAndSetTypeName();
    group->registerInstanceNameAndSetVarGroupName();
  }
}

/// The argument of the constructor that the code-generation model describes for a place, if any.
const ModelConstructorArgument* describedArgumentAt(const std::optional<ModelConstructorDescription>& described,
                                                    int position) {
  if (!described)
    return nullptr;
  const auto found = std::ranges::find(described->arguments, position, &ModelConstructorArgument::position);
  return found == described->arguments.end() ? nullptr : &*found;
}

/// What the code-generation model makes the constructor of the model's class take: a reference to each service that
/// the class requests and holds, bound when the object is made, and the arguments that the model describes at their
/// places among them; a place past the others comes after them. The constructor function of a referenced model takes
/// the block structure first. Each requester learns the position of its argument; with neither requesters nor a
/// description the class keeps its default constructor.
void describeModelConstructor(ZVBCG::ZVBContext& context, const VQRootBD& root) {
  const ZVBCG::ZVBCGVarGroup* self = context.getSelfVarGroup();
  VQCG::ModelClassTypeEmitter* emitter = context.getModelClassTypeEmitter();
  if (!self || !emitter)
    return;
  // A requester bound to no object, as one whose delegate has no port here, has nothing for the constructor to take.
  std::vector<VQCG::tag::FcnServiceConstructorTag*> requesters;
  for (const ZVBCG::VarGroupElement* element : self->getElements())
    if (auto* tag = element->var()->getTag<VQCG::tag::FcnServiceConstructorTag>();
        tag && !tag->isProvider && !tag->getter && tag->argumentVar)
      requesters.push_back(tag);
  const std::optional<ModelConstructorDescription>& described = root.getCGModel()->getModelConstructor();
  if (requesters.empty() && !described)
    return;

  VQCG::ModelClassTypeEmitter::FcnDescription constructor{
      .name = described && !described->name.empty() ? described->name : context.getRootMdlConstructorFcnName()};
  CG::TypeFactory types(context.GetCGIRContext());
  if (context.isModelReferenceTarget())
    constructor.args.push_back({.name = "%<tBlkStruct>", .type = types.pointerType(types.voidType())});
  const int firstPosition = vq::count(constructor.args);
  const auto addDescribed = [&](const ModelConstructorArgument& argument) {
    constructor.args.push_back(
        {.name = argument.name,
         .type = createCGTypeFromVQType(&root, argument.type, /*complex=*/false, ZVBCG::IS_FLAT::No, ZVBCG::Padd::No),
         .isConst = argument.isConst});
  };
  for (VQCG::tag::FcnServiceConstructorTag* tag : requesters) {
    while (const ModelConstructorArgument* argument =
               describedArgumentAt(described, vq::count(constructor.args) - firstPosition))
      addDescribed(*argument);
    tag->argumentIndex = vq::count(constructor.args);
    constructor.args.push_back({.name = tag->argumentVar->name(), .type = tag->argumentVar->type()});
  }
  if (described) {
    std::vector<ModelConstructorArgument> later;
    for (const ModelConstructorArgument& argument : described->arguments)
      if (argument.position >= vq::count(constructor.args) - firstPosition)
        later.push_back(argument);
    std::ranges::sort(later, {}, &ModelConstructorArgument::position);
    for (const ModelConstructorArgument& argument : later)
      addDescribed(argument);
  }
  emitter->setModelConstructor(std::move(constructor));
}

} // namespace

void finishVarGroups(VQRootBD* root) {
  const VQCompBD* cbd = root->getCompBd();
  ZVBCG::ZVBContext* context = root->getZVBContext();
  recordCoderGroupVarGroups(root);
  initModuleDataGroups(cbd, context);
  if (context->dworkAndBlockIOCombined())
    ZVBCG::CombineBlockIOAndDWork(cbd);

  ZVBCG::setupSelfVarGroup(cbd);
  registerCoderGroupNames(context);
  ZVBCG::PopulateLumetraMachineVargroup(cbd);
  VQCG::populateCriticalSectionInfo(root->getCompBd());
  // The members that hold what bus pointer fields point at join their groups before the groups become types.
  for (ZVBCG::ZVBCGVarGroup* group : context->getVequorGlobalVarGroups())
    if (group)
      group->addBusPointerFieldElements();
  ZVBCG::ConvertVarGroupsToTypes(context);
  ZVBCG::PerformVarGroupSanityCheck(context);
  describeModelConstructor(*context, *root);
}

} // namespace host
