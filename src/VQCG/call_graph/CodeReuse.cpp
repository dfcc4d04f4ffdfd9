// Settles which systems share their code, and numbers the systems and their data structures.

#include "VQCG/call_graph/VQCGCallGraphUtils.h"
#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "ir_context/ZVBContext.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "vqcg_impl/rls/RLSUtilities.h"

#include <boost/range/adaptor/reversed.hpp>

namespace {

/// Where a subsystem runs. A function-call subsystem runs where it is called.
struct SystemPositionKey {
  int task;
  int position;
  int callPort = 0;
  int callElement = 0;
  int callerId = 0;

  // Compares members in declaration order, so reordering them changes the sort. Task decides
  // first, then position; the three call members only break ties and stay 0 for a system placed by
  // its own block.
  auto operator<=>(const SystemPositionKey&) const = default;
};

// Uses the calling block's place for a function-call subsystem with a trigger port, and the
// subsystem's own place otherwise.
SystemPositionKey getSystemPositionKey(const VqCallGraphNode* node) {
  const auto placeOf = [](const VQBlock* block) {
    // Only the first task counts, so getBlockTasks must return at least one.
    return SystemPositionKey{getBlockTasks(block).front(),
                             gcg_BlockParentNode(block)->getCompInfo()->positionOf(block)};
  };

  const SubsystemBlock* subsystem = node->getSubsystemBlock();
  if (!isFunctionCallSubsystem(subsystem) || !subsystem->getGrTriggerPort())
    return placeOf(subsystem);

  const VqeActSrcs calls = vqeGetActSrcs(subsystem, subsystem->getGrTriggerPort()->getIndex());
  // The search stops one short of the end, so the last source is the fallback when no caller sits
  // in the parent's subsystem: with sources A, B, C and no match, call points to C. This needs at
  // least one source.
  const auto call = std::find_if(calls.begin(), calls.end() - 1, [node](const VqeActSrc& source) {
    return source.getBlock()->getParent() == node->getParent()->getSubsystemBlock();
  });
  VQ_ASSERT_MSG(!call->hasBusSelection(), "!actSrcs->hasBusSelection()");

  SystemPositionKey key = placeOf(call->getBlock());
  // A negative position can't order the call among its neighbours, so the subsystem's own block
  // decides instead.
  if (key.position < 0)
    return placeOf(subsystem);
  key.callPort = call->getPort();
  key.callElement = vq::narrowSize(call->getStartEl());
  // Separates calls from different systems that agree in task, position, port and element.
  key.callerId = gcg_OwnerNode(call->getBlock())->getId();
  return key;
}

/// A copy of an inlined system, which sorts by its enclosing function and then by its place in there.
struct InlinedCopy {
  // The enclosing function must be the copy itself or one of its ancestors, since the walk upwards
  // ends only there. The function's own place is left out, which lets copies in different
  // instances of it compare by their place inside.
  explicit InlinedCopy(VqCallGraphNode* copy)
      : node(copy), function(copy->getEnclosingReusedFcn()), functionIdx(function->getSystemIdx()) {
    for (const VqCallGraphNode* level = copy; level != function; level = level->getParent())
      place.push_back(getSystemPositionKey(level));
  }

  // Sorting by function index first puts the instances of one reusable function side by side, and
  // the function's id then keeps the copies of each instance together. regroup relies on both. The
  // node id settles equal places, so the order is the same on each run.
  bool operator<(const InlinedCopy& other) const {
    if (function != other.function)
      return std::pair(functionIdx, function->getId()) < std::pair(other.functionIdx, other.function->getId());
    return place != other.place ? place < other.place : node->getId() < other.node->getId();
  }

  // The constructor initializes these in declaration order and reads function to get functionIdx,
  // so function must stay ahead of it.
  VqCallGraphNode* node;
  const VqCallGraphNode* function;
  // Read once at construction, so the setSystemIdx calls in regroup can't shift the groups while
  // it compares them.
  int functionIdx;
  /// From the copy itself upwards.
  std::vector<SystemPositionKey> place;
};

/// Only the copies in different instances of one reusable function stay instances of each other: the k-th copy in each
/// is an instance of the k-th copy in the first.
void regroup(VqCallGraphNode* first, int& numIndices) {
  // Held by value, so instance links that change further down don't disturb the loops over it.
  const std::vector<VqCallGraphNode*> instances = first->getAllInstances();
  std::vector<InlinedCopy> copies(instances.begin(), instances.end());
  std::sort(copies.begin(), copies.end());

  const int firstIndex = first->getSystemIdx();
  // The copy that sorts first keeps this index. Each of the others gets a new index or joins an
  // earlier copy below.
  for (VqCallGraphNode* instance : instances)
    instance->setSystemIdx(firstIndex);

  const InlinedCopy* group = &copies.front();
  std::size_t copiesPerFunction = 1;
  // Take functions F and G with one shared index and copies a, b in each, sorted Fa, Fb, Ga, Gb.
  // Fb gets a new index and copiesPerFunction becomes 2; Ga then joins copies[0], which is Fa, and
  // Gb joins copies[1], which is Fb.
  for (std::size_t i = 1; i < copies.size(); ++i) {
    const InlinedCopy& copy = copies[i];
    if (copy.function == group->function) {
      copy.node->setSystemIdx(numIndices++);
      ++copiesPerFunction;
    } else if (copy.functionIdx != group->functionIdx) {
      // A different function index means an unrelated function, so a new group starts and the
      // count of copies starts over.
      copy.node->setSystemIdx(numIndices++);
      group = &copy;
      copiesPerFunction = 1;
    } else {
      // Stepping back copiesPerFunction places reaches the matching copy in the previous instance,
      // and its first instance leads to the group's first function. This holds only if each
      // instance contains the same number of copies.
      copies[i - copiesPerFunction].node->getFirstInstance()->addInstance(copy.node);
    }
  }
}

// The root is answered before a subsystem block is asked for. In a model reference target, a
// subsystem set to reused function ends the chain only if it is also a model reference node.
bool endsChainOfNonreusedParents(const VqCallGraphNode* node) {
  const VQRootBD* root = node->getRootBD();
  if (node->isRootNode())
    return root->isLVTMallocTarget();
  return node->getSubsystemBlock()->getUserZVBSystemCodeOpt() == USER_ZVBSYSCODE_REUSED_FCN &&
         (!root->isModelReferenceTarget() || node->isModelRefNode());
}

} // namespace

// Marks the callers on the paths to the common parent, then climbs to the immediate dominator and
// repeats from there. Without linksAll it stops after one round and leaves the dominator unmarked.
// The root can be marked too, but the loop ends on reaching it.
void VQCG::propagateCannotBeReused(VqCallGraphNode* node) {
  const VQRootBD* root = node->getRootBD();
  const bool linksAll = root->linksNonreusedSystemsToCommonParents() || root->isModelReferenceTarget() ||
                        root->getGenNonReusedFcnAsCppMemFcn();
  while (!node->isRootNode()) {
    for (VqCallGraphNode* caller : node->getPathsToCommonParent())
      caller->setCannotBeReused(true);

    node = node->getImmediateDominator();
    if (!linksAll || endsChainOfNonreusedParents(node))
      return;
    node->setCannotBeReused(true);
  }
}

VQCGCallGraphUtils::VQCGCallGraphUtils(const VQCompBD* cbd)
    : fCBD(cbd), fCallGraph(cbd->getCallGraph()), fBD(cbd->getRootBD()) {}

void VQCGCallGraphUtils::computeCodeReuse() {
  VQ_ASSERT_MSG(fCBD->getCompileStage() >= CompileStage::Checksums,
                "fBD->getEngineCompileStageIsComplete(CPHASE_CHECK_SUM)");
  // Has to run before the grouping, which asserts that no system it matches by checksum carries
  // this mark.
  updateNextPointersToCommonParents();

  const bool sharesCode = !isGroupingSuppressed() && VQFEAT_ZVBCodeReuse.isOn();
  const int numIndices = sharesCode ? groupSystemsByChecksum() : 0;

  if (VQFEAT_ErrorWideGroundPassToReusedFcn.isOn())
    vq::throwIfError(checkWideGroundCanonicalInputs());
  // An error thrown here or above leaves the compile stage unadvanced, as CodeReuse is set only at
  // the very end.
  vq::throwIfError(chooseSystemCodeForms());
  numberHStructSystems();
  addChildSubsystemsInHStructOrder();

  // Regrouping hands out further indices, so its returned total, not numIndices, is what the
  // renumbering must arrive at.
  if (sharesCode)
    renumberSystems(regroupInlinedInstances(numIndices));

  VQCG::rls::RLSUtilities::propagateRLSSettings(fBD);
  if (fBD->getRapidAcceleratorIsActive())
    addSysIdxToRunDWorks();
  fBD->getCompBd()->setCompileStage(CompileStage::CodeReuse);
}

// The loop reads the same flag it sets: a system marked on behalf of an earlier one passes the
// mark on when its own turn comes.
void VQCGCallGraphUtils::updateNextPointersToCommonParents() const {
  for (const bdCompInfo* system : vqCGSysList(fCBD))
    if (system->getChildCallGraph()->getCannotBeReused())
      VQCG::propagateCannotBeReused(system->getChildCallGraph());
}

bool VQCGCallGraphUtils::isGroupingSuppressed() const {
  const ZVBCG::ZVBContext* context = fBD->getZVBContext();
  return (context->classSelf() && fCBD->hasDiscreteEventDomains()) ||
         (context->isComponentModel() && context->ModelUsesPluggableInterface() &&
          !VQFEAT_VQCGCodeReuseInCompoentModels.isOn());
}

// Returns how many indices were handed out. Checksums A, B, A give 0, 1 and an instance of the
// first A, so the result is 2. Removed systems get -1 and use up no index.
int VQCGCallGraphUtils::groupSystemsByChecksum() const {
  std::map<vqChecksumValue, VqCallGraphNode*> firstInstances;
  int numIndices = 0;
  for (const bdCompInfo* system : vqCGSysList(fCBD)) {
    const SubsystemBlock* subsystem = system->getSubsystemBlock();
    VqCallGraphNode* node = system->getChildCallGraph();
    if (SysRemovedByEngin(subsystem)) {
      node->setSystemIdx(-1);
    } else if (!subsystem || system->getChecksum().marker || isSimulationThroughJIT(subsystem) ||
               fBD->getZVBExternMdlXlate() == ExternMdlXlate::DesignVerification) {
      // These systems stay out of the map, so no later system with an equal checksum is attached
      // to them.
      node->setSystemIdx(numIndices++);
    } else {
      VQ_ASSERT_MSG(!node->getCannotBeReused(), "!cg->getCannotBeReused()");
      if (const auto [first, isNew] = firstInstances.try_emplace(system->getChecksum(), node); isNew)
        node->setSystemIdx(numIndices++);
      else
        first->second->addInstance(node);
    }
  }
  return numIndices;
}

int VQCGCallGraphUtils::regroupInlinedInstances(int numIndices) const {
  // Collected up front because regroup changes the instance links that this filter reads.
  std::vector<VqCallGraphNode*> inlinedGroups;
  for (const bdCompInfo* system : vqCGSysList(fCBD))
    if (VqCallGraphNode* node = system->getChildCallGraph(); node->isInlined() && !node->getFurtherInstances().empty())
      inlinedGroups.push_back(node);

  for (VqCallGraphNode* first : inlinedGroups)
    regroup(first, numIndices);
  return numIndices;
}

// Closes up the order after regrouping, which numbers split-off copies past the existing indices.
// First instances get 0, 1, 2 and so on in list order. The assertion holds only if each index
// handed out belongs to exactly one first instance.
void VQCGCallGraphUtils::renumberSystems(int reusedSystemIdx) const {
  int numReusedSys = 0;
  for (const bdCompInfo* system : vqCGSysList(fCBD))
    if (!SysRemovedByEngin(system->getSubsystemBlock()) && !system->getChildCallGraph()->isFurtherInstance())
      system->getChildCallGraph()->renumber(numReusedSys++);
  VQ_ASSERT(numReusedSys == reusedSystemIdx);
}

void VQCGCallGraphUtils::numberHStructSystems() const {
  int numStructures = 0;
  for (const bdCompInfo* system : vqCGSysList(fCBD))
    if (VqCallGraphNode* node = system->getChildCallGraph(); node->hasOwnDataScope() && !node->ignoredByEngine())
      node->setHStructIdx(numStructures++);
  // Needs a pass of its own, so that an owner has its number wherever it stands in the list
  // relative to its members.
  for (const bdCompInfo* system : vqCGSysList(fCBD))
    system->getChildCallGraph()->setHStructIdx(system->getChildCallGraph()->getHStructCGNode()->getHStructIdx());

  fCallGraph->setNumHStructSystems(numStructures);
  computeHStructOrder();
}

void VQCGCallGraphUtils::computeHStructOrder() const {
  // The model and each standalone subsystem start a run of their own.
  const auto runOf = [this](const bdCompInfo* system) {
    const VqCallGraphNode* standalone = system->getChildCallGraph()->getStandaloneParent();
    return (standalone ? standalone : fCallGraph->getRootNode())->getId();
  };

  std::vector<bdCompInfo*> order;
  for (bdCompInfo* system : boost::adaptors::reverse(vqCGSysList(fCBD)))
    if (system->getChildCallGraph()->hasOwnDataScope() && !system->getChildCallGraph()->ignoredByEngine())
      order.push_back(system);
  // Runs with higher ids come first, and stability keeps the reversed list order within a run. If
  // s0, s1 and s3 belong to a root with id 0 and s2 to a standalone node with id 2, the order is
  // s2, s3, s1, s0.
  std::ranges::stable_sort(order, std::greater(), runOf);
  fCallGraph->setHStructOrder(std::move(order));
}

// Lists are filled by node id but read by system number, so the two must agree and stay below the
// list size. Members of an owner absent from the structure order are not listed.
void VQCGCallGraphUtils::addChildSubsystemsInHStructOrder() const {
  std::vector<std::vector<bdCompInfo*>> membersByOwner(vqCGSysList(fCBD).size());
  for (bdCompInfo* system : boost::adaptors::reverse(vqCGSysList(fCBD)))
    membersByOwner[system->getChildCallGraph()->getHStructCGNode()->getId()].push_back(system);

  std::vector<bdCompInfo*> systems;
  for (const bdCompInfo* owner : vqHStructOrderSysList(fCBD))
    std::ranges::copy(membersByOwner[owner->getSystemNumber()], std::back_inserter(systems));
  fCallGraph->setSystemsByHStruct(std::move(systems));
}

void VQCGCallGraphUtils::addSysIdxToRunDWorks() const {
  for (const bdCompInfo* system : vqCGSysList(fCBD)) {
    SubsystemBlock* subsystem = system->getSubsystemBlock();
    if (!subsystem)
      continue;

    // Reset first, so systems skipped below don't keep an index from before.
    subsystem->setSysIdxToRunDWorkIdx(-1);
    if (system->getChildCallGraph()->getEnclosingReusedFcn()->isRootNode() ||
        std::ranges::count(system->getBlocks(), VQ_ASSERTION_BLOCK, &VQBlock::getBlockType) == 0)
      continue;

    // Taken before addDWork raises the count: with three entries present, the new one has index 3.
    subsystem->setSysIdxToRunDWorkIdx(subsystem->getCompNumDWork());
    vqDWorkRec& dwork = subsystem->addDWork();
    dwork.name = "sysIdxToRun";
    dwork.dataType = VQ_INT32;
  }
}
