// The var containers of the continuous states and zero crossings: their records, identifiers and IR variables.
#include "VQCG/var_group_population/KindCreators.h"
#include "VQCG/var_group_population/VarContainerImpl.h"
#include "cgmodel/CGModel.h"
#include "cgmodel/RLSData.h"
#include "cgmodel/coder_groups/AccessFunctions.h"
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "cgmodel/coder_groups/CoderGroupManager.h"
#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/families/ModelRefBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/rates/CompileService.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/bdCompInfo.h"
#include "engine/types/DimsInfo.h"
#include "identifiers/IdentifierRegistry.h"
#include "identifiers/SFSConfig.h"
#include "ir/Ctx.h"
#include "ir/Type.h"
#include "ir/TypeTools.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/types/ZVBTypeContext.h"
#include "ir_context/var_groups/PopulateVarGroupsFcnIF.h"
#include "ir_context/variables/CoderDIServer.h"
#include "ir_context/variables/DataConnector.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/Strings.h"
#include "vqcg_impl/identifiers/IdentifierMangleSrc.h"
#include "vqcg_impl/identifiers/IdentifierScopes.h"
#include "vqcg_impl/rls/RLSUtilities.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

#include <array>
#include <limits>
#include <optional>

namespace ZVBCG {

namespace {

// Lays out the records of the continuous-state and zero-crossing var types, names them and makes
// their IR variables. createVarContainers fills one container per type in code-generation order
// and, if it has records, pairs it with an adapter that shows them in hierarchical-structure
// order. Block, identifier and variable tables run parallel, so one record index addresses all of
// them. createVarContainerRecordVar then takes a registered container, reads a record's block and
// identifier, and stores the new variable back. Names and variables live only in the first
// container; the adapter adds an index map and a block table of its own.
constexpr std::size_t kMaxMangleLength = 4352;
// Both limits apply to base and suffix joined together, so a long suffix uses up part of the
// allowance.
constexpr std::size_t kMaxBaseLength = 255;

// Being constexpr, it selects branches at compile time in the container template and at run time
// in createVarContainerRecordVar. A state type left out here would fall into the zero-crossing
// branches, where the static_assert in getNumVars stops the build.
constexpr bool isContStateType(ZvbCgVarTypeEnum type) {
  switch (type) {
  case ZVB_CG_CSTATE_CGVAR:
  case ZVB_CG_CSTATE_DISABLED_CGVAR:
  case ZVB_CG_DERIVATIVE_CGVAR:
  case ZVB_CG_CSTATE_ABSOLUTE_TOLERANCE_CGVAR:
  case ZVB_CG_CSTATE_PERTURB_MIN_CGVAR:
  case ZVB_CG_CSTATE_PERTURB_MAX_CGVAR: return true;
  default: return false;
  }
}

// These types must also be listed in isContStateType, because getNumVars asks this question only
// inside its state branch.
constexpr bool isVariableStepType(ZvbCgVarTypeEnum type) {
  return type == ZVB_CG_CSTATE_ABSOLUTE_TOLERANCE_CGVAR || type == ZVB_CG_CSTATE_PERTURB_MIN_CGVAR ||
         type == ZVB_CG_CSTATE_PERTURB_MAX_CGVAR;
}

/// One var type in one order. `fRecordFlag` is the keep flag or the variable-step flag, where the type has one.
template <ZvbCgVarTypeEnum V, VarContainerOrder Order>
class ZVBCGVarContainerImplTmpl final : public ZVBCGVarContainerImpl {
public:
  ZVBCGVarContainerImplTmpl(const VQRootBD* root, const VQCompBD* cbd, bool recordFlag)
      : ZVBCGVarContainerImpl(root, cbd), fRecordFlag(recordFlag) {}

  ZvbCgVarTypeEnum getCGVarType() const override { return V; }

  bool sanityCheck(unsigned recIdx) const override {
    ZVBCGVarContainerImpl::sanityCheck(recIdx);
    return true;
  }

  std::vector<bdCompInfo*> makeSystemIterator() const override {
    if constexpr (Order == VarContainerOrder::CodeGeneration) {
      // The list holds inner systems before outer ones, so walking from the back yields the outer
      // one first: {inner, outer} becomes {outer, inner}. populateVqBlkTbl needs the owner of a
      // structure to come before the systems that share it.
      const std::vector<bdCompInfo*>& systems = vqCGSysList(getCompBD());
      return {systems.rbegin(), systems.rend()};
    } else {
      return vqHStructCGSysList(getCompBD());
    }
  }

  int getNumVars(const VQBlock* block) const override {
    if constexpr (isContStateType(V)) {
      // States are recorded per block, not per state: a block with 3 states gives one record, and
      // the 3 becomes the width of its type later. The variable-step types give that one record
      // only when the flag is set.
      if (block->getCompNumContStates() <= 0)
        return 0;
      return isVariableStepType(V) ? static_cast<int>(fRecordFlag) : 1;
    } else if constexpr (V == ZVB_CG_NSZC_VAR) {
      // With the keep flag off this type has no records at all, while the ZCE type below has one
      // per signal regardless of the flag.
      return fRecordFlag ? static_cast<int>(block->getZeroCrossingSignals().size()) : 0;
    } else {
      static_assert(V == ZVB_CG_ZCE_VAR);
      return static_cast<int>(block->getZeroCrossingSignals().size());
    }
  }

  void getVarNameSuffix(std::string& out, bool& isFullName, const VQBlock* block, int localIdx) const override {
    if constexpr (isContStateType(V)) {
      // A block names its states as a whole; there is one record of each of these types per block.
      out = localIdx == 0 ? block->getStateName() : std::string();
      // The fallback leaves `isFullName` untouched, so the caller must pass it in as false, as
      // populateIdentifierTbl does.
      if (!out.empty())
        isFullName = true;
      else
        out = "_CSTATE";
    } else {
      const std::vector<ZeroCrossingSignal>& signals = block->getZeroCrossingSignals();
      VQ_ASSERT(localIdx >= 0 && localIdx < static_cast<int>(signals.size()));
      // The signal name separates the records of one block: signal "Up" gives "_Up_ZCE" or
      // "_Up_ZC", which is later appended to the block's name.
      out = "_" + signals[localIdx].name + (V == ZVB_CG_ZCE_VAR ? "_ZCE" : "_ZC");
      isFullName = false;
    }
  }

private:
  bool fRecordFlag;
};

// Turns the run-time order into a template argument, so that each combination of type and order is
// a class of its own.
template <ZvbCgVarTypeEnum V>
std::unique_ptr<ZVBCGVarContainerImpl> makeInOrder(VarContainerOrder order, const VQRootBD* root, const VQCompBD* cbd,
                                                   bool recordFlag) {
  if (order == VarContainerOrder::CodeGeneration)
    return std::make_unique<ZVBCGVarContainerImplTmpl<V, VarContainerOrder::CodeGeneration>>(root, cbd, recordFlag);
  return std::make_unique<ZVBCGVarContainerImplTmpl<V, VarContainerOrder::HStruct>>(root, cbd, recordFlag);
}

// Subsystems and other blocks find their first instance through different lookups. Blocks that
// yield the same instance end up sharing identifiers.
const VQBlock* firstInstanceOf(const VQBlock* block) {
  if (block->asSubsystem())
    return GetFirstInstanceForSSBlock(block);
  return gcg_FirstInstanceBlock(block);
}

/// The name that a block's records start with: a reusable library subsystem whose system the build has settled to
/// use the library's code is named after the library block.
std::string blockBaseName(const VQBlock* block) {
  // The order of the tests matters: `subsystem` is null for other blocks, and the system index is
  // looked up only for a reusable library subsystem. Whatever fails a test keeps its own block
  // name.
  const SubsystemBlock* subsystem = block->asSubsystem();
  if (subsystem && subsystem->IsReusableLibrarySS() &&
      subsystem->getGrBlockDiagram()->getCGModel()->getRLSData()->systemUsesLibraryCode(
          gcg_SubsystemNode(subsystem)->getSystemIdx())) {
    std::string name = VQCG::rls::RLSUtilities::getSourceComponentInfo(subsystem).referenceBlockName;
    VQ_ASSERT(!name.empty());
    return name;
  }
  return block->getName();
}

} // namespace

// Returns an unfilled container. The caller still has to run populate, or populateVqBlkTbl when
// only the order is of interest.
std::unique_ptr<ZVBCGVarContainerImpl> makeVarContainer(ZvbCgVarTypeEnum varType, VarContainerOrder order,
                                                        const VQRootBD* root, const VQCompBD* cbd, bool recordFlag) {
  switch (varType) {
  case ZVB_CG_CSTATE_CGVAR: return makeInOrder<ZVB_CG_CSTATE_CGVAR>(order, root, cbd, recordFlag);
  case ZVB_CG_CSTATE_DISABLED_CGVAR: return makeInOrder<ZVB_CG_CSTATE_DISABLED_CGVAR>(order, root, cbd, recordFlag);
  case ZVB_CG_DERIVATIVE_CGVAR: return makeInOrder<ZVB_CG_DERIVATIVE_CGVAR>(order, root, cbd, recordFlag);
  case ZVB_CG_CSTATE_ABSOLUTE_TOLERANCE_CGVAR:
    return makeInOrder<ZVB_CG_CSTATE_ABSOLUTE_TOLERANCE_CGVAR>(order, root, cbd, recordFlag);
  case ZVB_CG_CSTATE_PERTURB_MIN_CGVAR:
    return makeInOrder<ZVB_CG_CSTATE_PERTURB_MIN_CGVAR>(order, root, cbd, recordFlag);
  case ZVB_CG_CSTATE_PERTURB_MAX_CGVAR:
    return makeInOrder<ZVB_CG_CSTATE_PERTURB_MAX_CGVAR>(order, root, cbd, recordFlag);
  case ZVB_CG_NSZC_VAR: return makeInOrder<ZVB_CG_NSZC_VAR>(order, root, cbd, recordFlag);
  case ZVB_CG_ZCE_VAR: return makeInOrder<ZVB_CG_ZCE_VAR>(order, root, cbd, recordFlag);
  default: VQ_UNREACHABLE("varType has a var container");
  }
}

std::vector<VQBlock*> ZVBCGVarContainerImpl::makeBlockIterator(const bdCompInfo* system) const {
  return blocksWithOwnerLast(system);
}

// The order is fixed: identifiers are derived from the block table, and the variable tables take
// their size from the identifiers. Without records it stops early, leaving those tables empty and
// the size 0.
void ZVBCGVarContainerImpl::populate() {
  populateVqBlkTbl();
  if (fVqBlockTbl.empty())
    return;
  populateIdentifierTbl();
  fCGVarTbl.assign(fIdentifierTbl.size(), nullptr);
  // Row-major twins are kept for every record; the IR context decides whether any is made.
  fRowMajorCGVarTbl.assign(fIdentifierTbl.size(), nullptr);
}

// Walks the systems once, appending a block as often as it has records and noting for each system
// the half-open range [start, end) of its records. The tables must be empty on entry, so it can
// run only once per container.
void ZVBCGVarContainerImpl::populateVqBlkTbl() {
  VQ_ASSERT(fVqBlockTbl.empty() && fStartIdxTbl.empty() && fEndIdxTbl.empty());
  const int numSystems = static_cast<int>(vqCGSysList(fCompBD).size());
  // Indexed by system number, not by position in the walk, so both orders can be asked with the
  // same system.
  fStartIdxTbl.assign(numSystems, 0);
  fEndIdxTbl.assign(numSystems, 0);

  unsigned recIdx = 0;
  int prevSystemNum = -1;
  for (const bdCompInfo* system : makeSystemIterator()) {
    const int sysNum = system->getSystemNumber();
    VQ_ASSERT(sysNum >= 0 && sysNum < numSystems);
    fStartIdxTbl[sysNum] = recIdx;
    const VqFcnCallMgr::VqCallGraphNode* node = system->getChildCallGraph();
    // A system whose structure node is its own node opens a structure; other systems add their
    // records to the one currently open. Say A opens one with 2 records, B inside it has 1, and C
    // opens the next with 3. A first ends at 2, then is moved to 3 when C begins, so the ranges
    // are A [0,3), B [2,3), C [3,6).
    if (node->getHStructCGNode() == node) {
      // A new structure: the one before ends where it begins.
      if (prevSystemNum != -1)
        fEndIdxTbl[prevSystemNum] = recIdx;
      prevSystemNum = sysNum;
    }
    for (const VQBlock* block : makeBlockIterator(system)) {
      // Pushes the block once per record, which keeps a block's records adjacent. The offset
      // arithmetic in zeroCrossingWidth and the index map of the adapter depend on that.
      for (int k = getNumVars(block); k > 0; --k) {
        fVqBlockTbl.push_back(block);
        ++recIdx;
        VQ_ASSERT(fVqBlockTbl.size() == recIdx);
      }
    }
    // Final for a system inside another's structure, but provisional for one that opens a
    // structure, whose end moves on when the next structure begins or the walk finishes.
    fEndIdxTbl[sysNum] = recIdx;
    VQ_ASSERT(fStartIdxTbl[sysNum] <= fEndIdxTbl[sysNum]);
  }
  // The last structure has no successor to close it, so it is closed here.
  if (prevSystemNum != -1)
    fEndIdxTbl[prevSystemNum] = recIdx;

  if (fVqBlockTbl.empty())
    return;
  fIndexHashTbl = std::make_unique<std::unordered_map<const VQBlock*, int>>();
  // try_emplace keeps the first index seen: for blocks {A, A, B} the map holds A at 0 and B at 2.
  for (int i = 0; i < static_cast<int>(fVqBlockTbl.size()); ++i)
    fIndexHashTbl->try_emplace(fVqBlockTbl[i], i);
}

// Gives each record an identifier, either registered anew or copied from an earlier block with the
// same first instance. The result is parallel to the block table.
void ZVBCGVarContainerImpl::populateIdentifierTbl() {
  VQ_ASSERT(fIdentifierTbl.empty());
  const IdentifierScope scope(fRootBD, ZVBCG_ENV_MEMBERS, false);
  // These names enter the same environment that the records use below, and do so before the first
  // record is registered.
  addReusableSubsystemNamesToScope(fCompBD, ZVBCG_ENV_MEMBERS);

  // Instances of one reused system share the names of the first.
  std::unordered_map<const VQBlock*, int> firstIdentifierOf;
  int localIdx = 0;
  int first = -1;
  for (std::size_t r = 0; r < fVqBlockTbl.size(); ++r) {
    const VQBlock* block = fVqBlockTbl[r];
    const VQBlock* instance = firstInstanceOf(block);
    // The instance must have records of this type too, since its names stand for those of the
    // block.
    VQ_ASSERT(instance != nullptr && getNumVars(instance) > 0);
    // Comparing with the previous record is enough to find a new block because the records of a
    // block are adjacent.
    const bool isNewBlock = r == 0 || fVqBlockTbl[r - 1] != block;
    if (isNewBlock) {
      localIdx = 0;
      // Gives -1 for an instance met for the first time, otherwise the index of its first
      // identifier. The value then holds for all records of the current block.
      first = firstIdentifierOf.try_emplace(instance, -1).first->second;
    } else {
      ++localIdx;
    }

    // Copies by position within the block. If the names of the instance start at 0 and a second
    // block begins at record 4, records 4 and 5 take the names of records 0 and 1. Nothing is
    // registered again, as that could yield a different name.
    if (first != -1) {
      VQ_ASSERT(static_cast<std::size_t>(first + localIdx) < fIdentifierTbl.size());
      fIdentifierTbl.push_back(fIdentifierTbl[first + localIdx]);
      continue;
    }
    // Read before the push below, the table size is the index that this record's identifier is
    // about to get.
    if (isNewBlock)
      firstIdentifierOf[instance] = static_cast<int>(fIdentifierTbl.size());

    std::string suffix;
    bool isFullName = false;
    getVarNameSuffix(suffix, isFullName, block, localIdx);
    SFSConfig request;
    // Base and mangle source come from the first instance, not from the block at hand, so the name
    // does not depend on which instance the walk meets first.
    request.mangleSource = vq::truncated(IdentifierMangleSrc()(instance, true, false) + suffix, kMaxMangleLength);
    // A block "Integ" without a state name becomes "Integ_CSTATE"; with the state name "speed" the
    // request is just "speed".
    request.name = vq::truncated(isFullName ? suffix : blockBaseName(instance) + suffix, kMaxBaseLength);
    request.kind = SFS_FIELD;
    request.env = ZVBCG_ENV_MEMBERS;
    std::string identifier = registerId(fCompBD, request);
    VQ_ASSERT(!identifier.empty());
    fIdentifierTbl.push_back(std::move(identifier));
  }
}

const std::string& ZVBCGVarContainerImpl::getIdentifier(unsigned recIdx) const {
  VQ_ASSERT(recIdx < fIdentifierTbl.size());
  return fIdentifierTbl[recIdx];
}

// Gives the identifier of the block's first record only; further zero-crossing records need the
// overload that takes an index.
const std::string& ZVBCGVarContainerImpl::getIdentifier(const VQBlock* block) const {
  const int index = getIndex(block);
  VQ_ASSERT(index >= 0 && static_cast<std::size_t>(index) < fIdentifierTbl.size());
  return fIdentifierTbl[index];
}

// Yields the first record of the block. A block without records fails the assertion, as does any
// block when the container is empty, because the map is then never made.
int ZVBCGVarContainerImpl::getIndex(const VQBlock* block) const {
  VQ_ASSERT(fIndexHashTbl != nullptr);
  const auto found = fIndexHashTbl->find(block);
  VQ_ASSERT(found != fIndexHashTbl->end());
  return found->second;
}

const VQBlock* ZVBCGVarContainerImpl::getVqBlock(unsigned recIdx) const {
  VQ_ASSERT(recIdx < fVqBlockTbl.size() && fVqBlockTbl[recIdx] != nullptr);
  return fVqBlockTbl[recIdx];
}

// A record accepts a variable once; a second call for the same record fails the assertion.
void ZVBCGVarContainerImpl::setCGVar(unsigned recIdx, CG::Var* var) {
  VQ_ASSERT(recIdx < fIdentifierTbl.size() && recIdx < fCGVarTbl.size());
  VQ_ASSERT(fCGVarTbl[recIdx] == nullptr);
  fCGVarTbl[recIdx] = var;
}

// Valid only after setCGVar for this record, since a null entry is treated as an error and not
// returned.
CG::Var* ZVBCGVarContainerImpl::getCGVar(unsigned recIdx) const {
  VQ_ASSERT(recIdx < fCGVarTbl.size() && fVqBlockTbl[recIdx] != nullptr && fCGVarTbl[recIdx] != nullptr);
  return fCGVarTbl[recIdx];
}

// Gives 0 before the tables are filled, and getEndIdx does the same, so a caller looping over the
// range sees it as empty.
unsigned ZVBCGVarContainerImpl::getStartIdx(const bdCompInfo* system) const {
  if (fStartIdxTbl.empty())
    return 0;
  const int sysNum = system->getSystemNumber();
  VQ_ASSERT(sysNum >= 0 && static_cast<std::size_t>(sysNum) < fStartIdxTbl.size());
  return fStartIdxTbl[sysNum];
}

// One past the last record. For a system that opens a structure, the range also takes in the
// systems that share the structure.
unsigned ZVBCGVarContainerImpl::getEndIdx(const bdCompInfo* system) const {
  if (fEndIdxTbl.empty())
    return 0;
  const int sysNum = system->getSystemNumber();
  VQ_ASSERT(sysNum >= 0 && static_cast<std::size_t>(sysNum) < fEndIdxTbl.size());
  return fEndIdxTbl[sysNum];
}

// Failure shows through the assertions, not the result, which is always true. It is meant for the
// time after a variable has been stored, because a null variable fails it.
bool ZVBCGVarContainerImpl::sanityCheck(unsigned recIdx) const {
  VQ_ASSERT(recIdx < fIdentifierTbl.size() && !fIdentifierTbl[recIdx].empty());
  VQ_ASSERT(fVqBlockTbl[recIdx] != nullptr && fCGVarTbl[recIdx] != nullptr);
  return true;
}

void ZVBCGVarContainerImpl::setRowMajorCGVar(unsigned recIdx, CG::Var* var) {
  VQ_ASSERT(recIdx < fIdentifierTbl.size() && recIdx < fRowMajorCGVarTbl.size());
  VQ_ASSERT(fRowMajorCGVarTbl[recIdx] == nullptr);
  fRowMajorCGVarTbl[recIdx] = var;
}

// Entries are filled only when the context is row-major, so asking for one in a column-major build
// fails the assertion.
CG::Var* ZVBCGVarContainerImpl::getRowMajorCGVar(unsigned recIdx) const {
  VQ_ASSERT(recIdx < fRowMajorCGVarTbl.size() && fVqBlockTbl[recIdx] != nullptr);
  VQ_ASSERT(fRowMajorCGVarTbl[recIdx] != nullptr);
  return fRowMajorCGVarTbl[recIdx];
}

// Builds the map from this view's record index to the adaptee's. Both must hold the same blocks
// with equal record counts, and neither may be empty. With adaptee blocks {A, A, B} and view {B,
// A, A}, the first indices are A 0 and B 2, and the map becomes {2, 0, 1}.
ZVBCGVarContainerAdapter::ZVBCGVarContainerAdapter(ZVBCGVarContainerImpl* adapter, ZVBCGVarContainerImpl* adaptee)
    : fAdapter(adapter), fAdaptee(adaptee) {
  const unsigned size = fAdaptee->getSize();
  VQ_ASSERT(size > 0 && fAdapter->getSize() == size);
  std::unordered_map<const VQBlock*, int> adapteeFirst;
  for (unsigned r = 0; r < size; ++r)
    adapteeFirst.try_emplace(fAdaptee->getVqBlock(r), static_cast<int>(r));

  fIdxTbl = std::make_unique<std::vector<int>>(size, -1);
  int mapped = -1;
  for (unsigned i = 0; i < size; ++i) {
    const VQBlock* block = fAdapter->getVqBlock(i);
    // Later records of a block follow its first in both orders, so stepping by one replaces a
    // lookup, which would return the first record again.
    if (i > 0 && block == fAdapter->getVqBlock(i - 1)) {
      ++mapped;
    } else {
      const auto found = adapteeFirst.find(block);
      VQ_ASSERT(found != adapteeFirst.end());
      mapped = found->second;
    }
    VQ_ASSERT(mapped >= 0 && static_cast<unsigned>(mapped) < size && (*fIdxTbl)[i] == -1);
    (*fIdxTbl)[i] = mapped;
  }
}

// The stored-data methods taking a record index pass through here. Calls that use a block or
// system to find a position go straight to the view, whose numbering the callers expect.
unsigned ZVBCGVarContainerAdapter::getAdapteeIndex(unsigned recIdx) const {
  VQ_ASSERT(recIdx < fIdxTbl->size());
  const int index = (*fIdxTbl)[recIdx];
  VQ_ASSERT(index >= 0 && static_cast<unsigned>(index) < fAdaptee->getSize());
  return static_cast<unsigned>(index);
}

const std::string& ZVBCGVarContainerAdapter::getIdentifier(unsigned recIdx) const {
  return fAdaptee->getIdentifier(getAdapteeIndex(recIdx));
}

const VQBlock* ZVBCGVarContainerAdapter::getVqBlock(unsigned recIdx) const {
  return fAdaptee->getVqBlock(getAdapteeIndex(recIdx));
}

// Writes through to the adaptee, so a variable set in one order is visible in both, and the
// set-once rule covers the two together.
void ZVBCGVarContainerAdapter::setCGVar(unsigned recIdx, CG::Var* var) {
  fAdaptee->setCGVar(getAdapteeIndex(recIdx), var);
}

CG::Var* ZVBCGVarContainerAdapter::getCGVar(unsigned recIdx) const {
  return fAdaptee->getCGVar(getAdapteeIndex(recIdx));
}

bool ZVBCGVarContainerAdapter::sanityCheck(unsigned recIdx) const {
  const unsigned mapped = getAdapteeIndex(recIdx);
  // Confirms that the map leads to the same block in both orders before the stored record itself
  // is checked.
  VQ_ASSERT(fAdaptee->getVqBlock(mapped) == fAdapter->getVqBlock(recIdx));
  fAdaptee->sanityCheck(mapped);
  return true;
}

void ZVBCGVarContainerAdapter::setRowMajorCGVar(unsigned recIdx, CG::Var* var) {
  fAdaptee->setRowMajorCGVar(getAdapteeIndex(recIdx), var);
}

CG::Var* ZVBCGVarContainerAdapter::getRowMajorCGVar(unsigned recIdx) const {
  return fAdaptee->getRowMajorCGVar(getAdapteeIndex(recIdx));
}

} // namespace ZVBCG

namespace VQCG {

namespace {

using namespace ZVBCG;

// A type added here also needs a case in makeVarContainer and a branch in the container template.
constexpr std::array<ZvbCgVarTypeEnum, 8> kContainerVarTypes = {
    ZVB_CG_CSTATE_CGVAR,
    ZVB_CG_CSTATE_DISABLED_CGVAR,
    ZVB_CG_DERIVATIVE_CGVAR,
    ZVB_CG_CSTATE_ABSOLUTE_TOLERANCE_CGVAR,
    ZVB_CG_CSTATE_PERTURB_MIN_CGVAR,
    ZVB_CG_CSTATE_PERTURB_MAX_CGVAR,
    ZVB_CG_NSZC_VAR,
    ZVB_CG_ZCE_VAR,
};

/// The keep flag of the non-sampled zero-crossing values, or the variable-step flag; false for other types.
bool recordFlagOf(ZvbCgVarTypeEnum varType, const VQRootBD* root, const VQCompBD* cbd) {
  // Tolerances and perturbation bounds get records only for a variable-step solver, since the flag
  // becomes their record count in getNumVars.
  if (isVariableStepType(varType))
    return cbd->stoService().isVariableStep();
  if (varType != ZVB_CG_NSZC_VAR)
    return false;
  // Non-sampled zero crossings counted on the last system of the list are reason enough to keep
  // the values, whatever the target.
  if (vqCGSysList(cbd).back()->getNumNonsampledZCs() >= 1)
    return true;
  // Without such a count, a simulation target keeps the values anyway, a code target keeps them
  // only if the model detects zero crossings, and other targets drop them.
  switch (root->getMdlRefTgtType()) {
  case MdlRefTgtType::Simulation: return true;
  case MdlRefTgtType::Code: return root->getCompBd()->detectsZeroCrossings();
  default: return false;
  }
}

/// The width of a zero-crossing record: that of the block's signal at the record's place among the block's.
int zeroCrossingWidth(const ZVBCGVarContainer& container, unsigned recIdx, const VQBlock* block, int& localIdx) {
  // The offset from the block's first record selects the signal: with the block starting at record
  // 5, record 6 belongs to signal 1. The offset is also handed back, for the variable's tag.
  localIdx = static_cast<int>(recIdx) - container.getIndex(block);
  const std::vector<ZeroCrossingSignal>& signals = block->getZeroCrossingSignals();
  VQ_ASSERT(localIdx >= 0 && localIdx < static_cast<int>(signals.size()));
  const std::int64_t width = signals[localIdx].width;
  // A width of -1 is rejected here, before narrowing, and zero fails the later check.
  VQ_ASSERT(width != -1);
  const int narrowed =
      width >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() - 1 : static_cast<int>(width);
  VQ_ASSERT(narrowed > 0);
  return narrowed;
}

// Only the disabled flags have an element type of their own; derivatives, tolerances and bounds
// share that of the states.
DTypeId contStateElementType(ZvbCgVarTypeEnum varType) {
  return varType == ZVB_CG_CSTATE_DISABLED_CGVAR ? DTypeId(8) : DTypeId(0);
}

/// The group made at set-up for a var type of the states that a referenced model integrates itself. The
/// zero-crossing types have none: their records stay where the var group puts them.
std::optional<SynthesizedReason> localSolverGroupOf(ZvbCgVarTypeEnum varType) {
  switch (varType) {
  case ZVB_CG_CSTATE_CGVAR: return SynthesizedReason::LocalStates;
  case ZVB_CG_CSTATE_DISABLED_CGVAR: return SynthesizedReason::LocalStatesDisabled;
  case ZVB_CG_DERIVATIVE_CGVAR: return SynthesizedReason::LocalDerivatives;
  case ZVB_CG_CSTATE_ABSOLUTE_TOLERANCE_CGVAR: return SynthesizedReason::LocalAbsoluteTolerances;
  case ZVB_CG_CSTATE_PERTURB_MIN_CGVAR: return SynthesizedReason::LocalPerturbMin;
  case ZVB_CG_CSTATE_PERTURB_MAX_CGVAR: return SynthesizedReason::LocalPerturbMax;
  default: return std::nullopt;
  }
}

/// A Model block whose referenced model has a solver of its own keeps its states in the groups of local solvers.
void placeInLocalSolverGroup(const ZVBCGVarContainer& container, ZvbCgVarTypeEnum varType, const VQBlock* block,
                             CG::Var* var, ZVBContext* context) {
  const std::optional<SynthesizedReason> reason = localSolverGroupOf(varType);
  // The missing reason is tested first because it is dereferenced below. The block type is tested
  // before the solver query, so that query is made for Model blocks only.
  if (!reason || VQFEAT_MultiSolverSimulationSupport.value() < 2 || block->getBlockType() != VQ_MODELREF_BLOCK ||
      !mdlref_getUseLocalSolver(block))
    return;
  // The group is looked up by its synthesized name and must already exist; it is not created here.
  const std::string groupName = CoderDataGroup::getSynthesizedNamePrefix(*reason);
  const CGModel* cgModel = container.getCompBD()->getRootBD()->getCGModel();
  VQ_ASSERT(cgModel != nullptr && cgModel->getCoderGroupManager()->getCoderDataGroup(groupName) != nullptr);
  bool placed = false;
  context->getCoderDIServer()->setCGVarCoderDataGroup(var, groupName, placed);
}

} // namespace

// Fills and registers the containers. Types without records register nothing, so a caller cannot
// count on a container being set by this function for every type.
void createVarContainers(PopulateVarGroupsFcnIF& vgi) {
  const VQRootBD* root = vgi.getRootBD();
  const VQCompBD* cbd = vgi.getCompBD();
  for (const ZvbCgVarTypeEnum varType : kContainerVarTypes) {
    // Destroyed here when population throws, or when there is nothing to register.
    std::unique_ptr<ZVBCGVarContainerImpl> container =
        makeVarContainer(varType, VarContainerOrder::CodeGeneration, root, cbd, recordFlagOf(varType, root, cbd));
    // Must precede the size test, because a fresh container has size 0.
    container->populate();
    VQ_ASSERT(container->getCGVarType() == varType);
    if (container->getSize() == 0)
      continue;

    const VQCompBD* populatedBD = container->getCompBD();
    const VQRootBD* populatedRoot = populatedBD->getRootBD();
    // The view needs the same record flag as the container. A different flag could change the
    // number of records, and the adapter insists on equal sizes.
    std::unique_ptr<ZVBCGVarContainerImpl> view =
        makeVarContainer(varType, VarContainerOrder::HStruct, populatedRoot, populatedBD,
                         recordFlagOf(varType, populatedRoot, populatedBD));
    // Fills the order only. A full populate would register the identifiers a second time, and the
    // adapter takes names from the container anyway.
    view->populateVqBlkTbl();
    // The adapter takes over the view but only points at the container. That pointer stays valid
    // when the unique_ptr is moved on the next line, because the object itself does not move; the
    // container must outlive the adapter.
    auto adapter = std::make_unique<ZVBCGVarContainerAdapter>(view.release(), container.get());
    vgi.setVarContainer(varType, std::move(container), std::move(adapter));
  }
}

// Makes the variable of one record: chooses the type from the block, creates and tags the
// variable, adds a column-major twin where needed, and stores the result in the container. It may
// run once per record, as the container refuses a second variable.
CG::Var* createVarContainerRecordVar(PopulateVarGroupsFcnIF& vgi, ZvbCgVarTypeEnum varType, int recIdx,
                                     CG::Scope* scope) {
  ZVBCGVarContainer* container = vgi.getVarContainer(varType);
  VQ_ASSERT(container != nullptr && container->getCGVarType() == varType);
  VQ_ASSERT(recIdx >= 0);
  const auto record = static_cast<unsigned>(recIdx);
  const VQBlock* block = container->getVqBlock(record);
  const VQRootBD* root = vgi.getRootBD();
  ZVBContext* ctx = vgi.getZvbCtx();

  CG::Type* type = nullptr;
  int localIdx = 0;
  if (isContStateType(varType)) {
    // The one record of a block covers all its states, so 3 states give a type of width 3.
    const std::int64_t width = block->getCompNumContStates();
    VQ_ASSERT(width > 0);
    type = createCGTypeFromVQTypeAndWidth(root, contStateElementType(varType), width, false, IS_FLAT::No,
                                          UseContainer::Yes);
  } else if (varType == ZVB_CG_NSZC_VAR) {
    const int width = zeroCrossingWidth(*container, record, block, localIdx);
    type = createCGTypeFromVQTypeAndWidth(root, DTypeId(0), width, false, IS_FLAT::No, UseContainer::Yes);
  } else {
    VQ_ASSERT(varType == ZVB_CG_ZCE_VAR);
    const int width = zeroCrossingWidth(*container, record, block, localIdx);
    type = ctx->getZCStateType();
    // The state type is used as it is for a width of 1 and wrapped into a vector only above that.
    if (width > 1)
      type = createCGTypeFromCGTypeAndDimsInfo(root, type, VqDims::vector(width), IsVarDims::No, IS_FLAT::No,
                                               KeepAllDims::No, PreserveDimensions::No);
    ctx->getTypeContext()->addCGType(type);
  }
  VQ_ASSERT(type != nullptr);

  const std::string& name = container->getIdentifier(record);
  // The type was requested with containers allowed; the variable is created with the type that
  // replaces them.
  CG::Type* stripped = CG::StdContainerTypeTools::replaceContainerType(type);
  CG::Var* var = cg_var_create(ctx->getZVBCGGlobalDataScope(), stripped, name);
  VQ_ASSERT(var != nullptr);

  // Shared by the variable and its twin, so both carry the same tag. It captures by reference and
  // must run after `localIdx` has been set.
  const auto tag = [&](CG::Var* tagged) {
    if (isContStateType(varType)) {
      const int stateIdx = block->getCompContStateIdx();
      VQ_ASSERT(stateIdx >= 0);
      zvbCreateVarTag4(tagged, varType, stateIdx, block);
    } else {
      // The index found here belongs to the block, so the offset is stored as well to tell its
      // signals apart.
      zvbCreateVarTag4(tagged, varType, ctx->getZCIdxForBlock(block), block);
      setCGVarObjIdx3(tagged, localIdx);
    }
  };
  tag(var);

  CG::Var* recordVar = var;
  // In a row-major build the variable just made is the row-major one. For a matrix type a
  // column-major twin with the same name is added in the caller's scope and becomes the record's
  // variable; for other types one variable fills both roles.
  if (ctx->isRowMajor()) {
    container->setRowMajorCGVar(record, var);
    VQ_ASSERT(container->getRowMajorCGVar(record) == var);
    if (stripped->kind() == CG::TypeKind::StaticMatrix || stripped->kind() == CG::TypeKind::DynamicMatrix) {
      CG::Type* raised = CG::transform::MajorityLoweringTools::raiseMajorityType(stripped);
      CG::Var* columnVar = cg_var_create(scope, raised, name);
      VQ_ASSERT(columnVar != nullptr);
      ctx->getTypeContext()->addCGType(raised);
      // Ties the twin to the row-major variable, which otherwise share only name and tag.
      ctx->addDataConnector(var, std::make_unique<DataConnector>(columnVar));
      tag(columnVar);
      recordVar = columnVar;
    }
  }

  // Stores the twin if one was made, so getCGVar and getRowMajorCGVar differ for matrices in a
  // row-major build.
  container->setCGVar(record, recordVar);
  VQ_ASSERT(container->getCGVar(record) == recordVar);
  // Applies to the variable stored for the record, not to its row-major counterpart.
  placeInLocalSolverGroup(*container, varType, block, recordVar, ctx);
  return recordVar;
}

void checkPrevZCStateCoderGroup(VarGroupElementData& data, PopulateVarGroupsFcnIF& vgi,
                                CoderGroupImplementation /*implementation*/) {
  if (!data.group)
    return;
  // A group without an access method passes. One that has access functions must allow both reading
  // and writing; otherwise an error naming the model is thrown.
  const AccessMethod* method = data.group->getAccessMethod();
  if (method && method->allowedAccess != ZVB_CORE::AccessFcnAllowedAccess::ReadWrite)
    vq::throwError(Vequor::Data::UseAccessFunctionOnZeroCrossingData(vgi.getRootBD()->getName()));
}

} // namespace VQCG
