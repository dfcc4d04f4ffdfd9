// Names the constant parameters of one section of the aggregate parameter table, and decides which of them are
// shared between models or belong to the code of one reusable library subsystem.
#include "zvbgen/identifiers/VQCGModelParamIdentifiers.h"

#include "cgmodel/CGModel.h"
#include "cgmodel/RLSData.h"
#include "clients/shared_code/CodeContexts.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/AggParamTable.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/bdCompInfo.h"
#include "engine/types/DataTypeTable.h"
#include "identifiers/IdentifierRegistry.h"
#include "records/ZVBInfo.h"
#include "rls/SharedDataTypes.h"
#include "support/Assert.h"
#include "support/PlatformFeatures.h"
#include "vqcg_impl/identifiers/IdentifierMangleSrc.h"
#include "vqcg_impl/identifiers/IdentifierScopes.h"
#include "vqcg_impl/identifiers/NamingQueries.h"

#include <set>

namespace {

using VQCG::rls::CodeContextServices;

/// Pooled constants are told apart by this much of their checksum, whatever the model's setting.
constexpr int kPooledChecksumLength = 12;

/// The system index of the reusable library subsystem that holds the block; -1 for none.
int parentRLSIndex(const VQBlock* block) {
  // The index serves as the identity of the subsystem when users of a constant are grouped, so
  // several blocks inside one subsystem give the same number.
  const SubsystemBlock* rls = CodeContextServices::getEnclosingRLS(block);
  return rls ? gcg_SubsystemNode(rls)->getSystemIdx() : -1;
}

std::string getParentRLSChecksumString(const VQBlock* block) {
  // The block must lie inside a reusable library subsystem. `detectRLSConstParam` makes sure of
  // that by asking `parentRLSIndex` first.
  const SubsystemBlock* rls = CodeContextServices::getEnclosingRLS(block);
  VQ_ASSERT_MSG(rls && gcg_SubsystemNode(rls)->getSystemIdx() != -1, "parentSysIdx != -1");
  VQ_ASSERT_MSG(rls->getBlockType() == VQ_SUBSYSTEM_BLOCK, "parentRLS->getBlockType() == VQ_SUBSYSTEM_BLOCK");
  VQ_ASSERT_MSG(rls->getCompiledReusableLibrarySS(), "refSS->getCompiledReusableLibrarySS()");
  // A further instance keeps its checksum in the system of its first instance.
  const bdCompInfo* system = gcg_SubsystemNode(rls)->getFirstInstance()->getCompInfo();
  const std::optional<vqChecksumInfoValue>& checksum = system->getSharedFcnChecksum();
  VQ_ASSERT_MSG(checksum.has_value(), "the library subsystem has no checksum");
  // The length comes from the setting of the block's own diagram, unlike the fixed length used for
  // pooled constants.
  return generateChecksumString(*checksum, block->getGrBlockDiagram()->getSharedChecksumLength());
}

// The kind alone is not enough, since the pointer is dereferenced afterwards; both must agree that
// there is a block.
bool refersToBlock(const vqParamRefNode& reference) {
  return reference.kind != vqParamRefNode::Kind::NoBlock && reference.block;
}

// Negative type ids are mapped to 0, so the type table is asked with a valid sign in every case.
DTypeId typeIdOf(const vqParam* parameter) {
  const DTypeId id = gsp_dataTypeId(parameter);
  return id < 0 ? 0 : id;
}

} // namespace

/// What one naming of a section finds out on its way.
struct SharedConstParamState {
  // `pooled[i]` belongs to `section_[i]` and must have the same length. `model` may be null, and
  // the code that uses it has to test for that.
  std::vector<bool> pooled;
  VqSharedConstPInfoMap* sharedConstants = nullptr;
  VQCG::CGModel* model = nullptr;
};

// Works in three passes over the section: classify all elements, register an ordinary name for
// each, then register the pooled names that are still needed. An element with a pooled name thus
// has two names, held separately.
void VQCGModelParamIdentifiers::mangleSharedConstParams() const {
  if (section_.empty())
    return;
  const vqParam* first = section_.front().paramLink;
  VQ_ASSERT_MSG(first, "tblEl");
  // The owner of the first parameter supplies the shared constant table and the model for the
  // whole section.
  const VQRootBD* owner = gsp_blockDiagram(first);
  SharedConstParamState state{std::vector<bool>(section_.size()), &owner->getCompBd()->sharedConstantInfo,
                              owner->getCGModel()};

  // Must be complete before any registration, because `registerParamIdentifier` reads the flags
  // and the map entries that are set here.
  for (std::size_t i = 0; i < section_.size(); ++i)
    state.pooled[i] = classifyConstParam(section_[i], state);

  {
    // The surrounding braces end this scope before the one for the pooled names opens.
    const IdentifierScope scope(info_->bd, ZVBCG_ENV_CODE);
    for (vqAggParamTableEl& element : section_)
      registerParamIdentifier(element);
  }
  const IdentifierScope scope(info_->bd, ZVBCG_ENV_CODE);
  for (std::size_t i = 0; i < section_.size(); ++i)
    if (state.pooled[i])
      registerPooledSharedConstIdentifier(section_[i]);
}

// Returns true if the element still needs a pooled name from this run. It also sets the element's
// flags, so it has to run even where the answer is not needed.
bool VQCGModelParamIdentifiers::classifyConstParam(vqAggParamTableEl& element, SharedConstParamState& state) const {
  VQ_ASSERT_MSG(element.paramLink, "tblEl");
  const vqParam* parameter = element.paramLink;
  // Without generation of shared constants there is nothing to pool, and the constant may instead
  // belong to one library subsystem.
  if (!generatingSharedConstants_) {
    element.isSharedConstant = false;
    detectRLSConstParam(element, state);
    return false;
  }
  if (!isSharedConstantParam(parameter, state)) {
    element.isSharedConstant = false;
    return false;
  }

  element.isSharedConstant = true;
  // Recorded before the search on disk, so the users of a constant are noted even if its name
  // turns out to exist already.
  bool needsPooledName = updateSharedConstParam(element, state);
  const std::optional<vqChecksumValue> checksum = gsp_sharedParameterChecksum(parameter);
  VQ_ASSERT_MSG(checksum.has_value(), "gsp_sharedParameterChecksum(param) != nullptr");
  if (!state.sharedConstants->isEmpty()) {
    // A constant with the same checksum that is already on disk keeps its existing name. Clearing
    // the flag prevents a second registration, which would overwrite that name.
    if (const std::optional<std::string> onDisk = state.sharedConstants->foundConstantParameterOnDisk(*checksum)) {
      element.isSharedConstantOnDisk = true;
      element.setSharedConstantIdentifier(*onDisk);
      needsPooledName = false;
    }
  }
  return needsPooledName;
}

// Answers in steps: no checksum means not shared, and so does use by a B-function that is not
// inlined. After that the data type decides. A shared result also records the type in the model,
// so this is more than a query.
bool VQCGModelParamIdentifiers::isSharedConstantParam(const vqParam* parameter, SharedConstParamState& state) const {
  if (!gsp_sharedParameterChecksum(parameter))
    return false;
  if (const vqAggParamTableEl* element = parameter->getAggPrmTblEl(); element && element->refByNonInlinedBFcn)
    return false;

  const VQRootBD* root = info_->bd;
  const DataTypeTable* types = root->getDataTypeTable();
  const DTypeId typeId = typeIdOf(parameter);
  const VqDataTypeObject* object = DtGetDataTypeInterface(types, typeId);
  bool isShared = false;
  // A type with an object is shared if the object controls the implementation or its name is among
  // the replacement types. Without an object, the type must not be a non-shared alias or structure
  // and the parameter itself must qualify.
  if (object)
    isShared = object->controlsImplementation(info_->cbd->controlsImplementation()) ||
               root->getReplacementTypes().contains(object->getBoundObjectName());
  else
    isShared = !VQCG::rls::isNonSharedAliasOrStructType(object, types, typeId) && gsp_rtPrm_IsForConstShare(parameter);

  if (isShared && VQFEAT_TrackImportedSharedTypes.isOn() && state.model)
    state.model->typesUsedBySharedEntities.insert(typeId);
  return isShared;
}

bool VQCGModelParamIdentifiers::updateSharedConstParam(const vqAggParamTableEl& element,
                                                       SharedConstParamState& state) const {
  // A set, so repeated uses count once. Blocks outside any library subsystem enter as -1:
  // references from system 4, system 4 and the plain model give {-1, 4}.
  std::set<int> systems;
  for (const vqParamRefNode& reference : element.bRefList)
    if (refersToBlock(reference))
      systems.insert(parentRLSIndex(reference.block));
  // The checksum is dereferenced without a test, which relies on `isSharedConstantParam` having
  // accepted the parameter. The returned flag says whether a pooled name is needed, unless one is
  // found on disk.
  return state.sharedConstants->updateConstParameter(*gsp_sharedParameterChecksum(element.paramLink), systems,
                                                     element.index);
}

void VQCGModelParamIdentifiers::detectRLSConstParam(vqAggParamTableEl& element, SharedConstParamState& state) const {
  if (!VQHOOK_RemoveConstParamC.isOn())
    return;
  std::map<int, std::string> libraries;
  for (const vqParamRefNode& reference : element.bRefList) {
    if (!refersToBlock(reference))
      continue;
    const int index = parentRLSIndex(reference.block);
    // The checksum string is built once per subsystem, at its first reference, and only for blocks
    // that have such a parent.
    if (index != -1 && !libraries.contains(index))
      libraries.emplace(index, getParentRLSChecksumString(reference.block));
  }

  // A constant of exactly one library subsystem is named after that subsystem's checksum.
  element.isRLSConstant = libraries.size() == 1 && state.model;
  // Two references from system 4 leave one entry and the constant belongs to that subsystem;
  // references from systems 4 and 7 leave two, and it keeps an ordinary name. The map entry must
  // exist whenever the flag is set, because `registerParamIdentifier` asserts it.
  if (element.isRLSConstant) {
    const auto& [index, checksum] = *libraries.begin();
    state.model->getRLSData()->paramToRLSConstMap[element.paramLink] = {index, checksum};
  }
}

// Holds what both kinds of names have in common; the callers add name, mangle source and, where
// needed, checksum and rule.
SFSConfig VQCGModelParamIdentifiers::initParamIdentifierRequest(const vqAggParamTableEl& element) const {
  const vqParam* parameter = element.paramLink;
  const VQBlock* owner = gsp_vqBlockOwner(parameter);
  // A system id is used just for a run-time parameter with an owning block. In the other cases -1
  // is passed on to `mapSysHId`.
  const int systemId = gsp_paramType(parameter) == RUN_TIME_PARAM && owner ? GetSystemID(owner) : -1;
  const VQRootBD* root = info_->bd;
  return {.kind = SFS_CONST_PARAM,
          .maxLength = info_->maxIdLen,
          .typeToken = mapTypeAId(DtGetDataTypeIdForPooling(root->getDataTypeTable(), typeIdOf(parameter)), root),
          .systemToken = mapSysHId(systemId)};
}

void VQCGModelParamIdentifiers::registerParamIdentifier(vqAggParamTableEl& element) const {
  SFSConfig request = initParamIdentifierRequest(element);
  request.mangleSource = getVqParamMangleSrc(element.paramLink);
  request.name = getParamZVBNameForRefListNode(info_, &element);
  // The model is dereferenced without a test, since `detectRLSConstParam` sets the flag only if
  // there is one.
  if (element.isRLSConstant) {
    const VQCG::CGModel* model = gsp_blockDiagram(element.paramLink)->getCGModel();
    const auto& constants = model->getRLSData()->paramToRLSConstMap;
    const auto found = constants.find(element.paramLink);
    VQ_ASSERT_MSG(found != constants.end(), "parentRLSInfoItr != rlsData->getParamToRLSConstMap().end()");
    // Replaces the constant parameter kind from the common request, so that the library
    // subsystem's checksum can take part in the name.
    request.kind = SFS_CUSTOM_RULE;
    request.checksum = found->second.checksum;
    request.rule = "$N_$C$M";
  }
  element.identifier = registerId(info_->cbd, request);
}

// Runs for elements that `classifyConstParam` marked, so the parameter is known to have a
// checksum.
void VQCGModelParamIdentifiers::registerPooledSharedConstIdentifier(vqAggParamTableEl& element) const {
  SFSConfig request = initParamIdentifierRequest(element);
  request.mangleSource = getVqParamMangleSrc(element.paramLink);
  // Every pooled constant asks for the same base name, so the checksum is what tells two of them
  // apart.
  request.name = "pooled";
  request.checksum = generateChecksumString(*gsp_sharedParameterChecksum(element.paramLink), kPooledChecksumLength);
  request.noMangle = true;
  request.isShared = true;
  request.kind = SFS_CHECKSUMMED;
  // Fills the same place as a name found on disk. The ordinary name in `identifier` remains as it
  // was.
  element.setSharedConstantIdentifier(registerId(info_->cbd, request));
}
