// The identifiers of blocks, of their output buffers and work vectors, and of the root ports' signals.

#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/ChildCoderGroups.h"
#include "cgmodel/coder_groups/CoderDI.h"
#include "clients/mappings/VqAutosarClient.h"
#include "clients/shared_code/CodeContexts.h"
#include "engine/blocks/data/DataPlacement.h"
#include "engine/blocks/families/ModelRefBlock.h"
#include "identifiers/ModelInfo.h"
#include "identifiers/NameSpace.h"
#include "ir_context/ZVBContext.h"
#include "support/Assert.h"
#include "vqcg_impl/identifiers/IdentifierMangleSrc.h"
#include "vqcg_impl/identifiers/IdentifierScopes.h"
#include "vqcg_impl/zvbcg/DimSizeDWorks.h"
#include "vqcg_impl/zvbcg/SubsysPluggableInterfaceManager.h"
#include "zvbgen/naming/NamingSteps.h"

#include <fmt/format.h>

namespace {

/// The generated code prefixes the fields of the constant block I/O structure.
constexpr int kConstBufferReserve = 4;

/// The request for a member of one of the model's structures.
SFSConfig fieldRequest(const VQBlock* block, std::string_view name, std::string mangleSource, DTypeId type) {
  // The length limit and the type token both come from the root diagram of the block. Callers
  // adjust the returned request before they register it.
  const VQRootBD* bd = block->getGrBlockDiagram();
  return {.kind = SFS_FIELD,
          .maxLength = bd->getZVBInfo()->maxIdLen,
          .name = name,
          .typeToken = pooledTypeToken(type, bd),
          .systemToken = systemTokenOf(block),
          .mangleSource = std::move(mangleSource)};
}

/// Nothing unless the referenced model has a self structure, whose rule then names the block's instance of it.
std::optional<SFSConfig> modelBlockRequest(const VQBlock* block) {
  const VQRootBD* bd = block->getGrBlockDiagram();
  const VQCG::ChildCoderGroupMgr* children = bd->getCGModel()->getChildCoderGroupManager();
  const std::string& model = mdlref::GetModelRefName(block);
  const std::string group = children->getChildSelfGroupName(model);
  // No self group means no special rule, and registerBlkId falls back to blockRequest.
  if (group.empty())
    return std::nullopt;
  const VQCG::ChildCoderDataGroup* childSelf = children->getChildCoderGroup(model, group);
  // Once a group name is known, the group itself must exist, as its naming rule is read below.
  VQ_ASSERT(childSelf);

  const VQCG::SubsysPluggableInterfaceManager* pluggable = bd->getZVBContext()->getSubsysPluggableInterfaceManager();
  // The request is final unless a pluggable interface is in use or the target is ZDX; either one
  // is enough to leave it open.
  return SFSConfig{.kind = SFS_CUSTOM_RULE,
                   .maxLength = bd->getZVBInfo()->maxIdLen,
                   .name = block->getName(),
                   .group = group,
                   .rule = childSelf->instanceNamingRule,
                   .mangleSource = IdentifierMangleSrc()(block),
                   .isFinal = !(pluggable && pluggable->SubsysUsesPluggableInterface()) && !bd->isZDXTarget()};
}

SFSConfig blockRequest(const VQBlock* block) {
  // Only an Outport block contributes a data type, that of its input. For other blocks the pointer
  // is null and the type token is asked for with VQ_NO_DTYPE_ID.
  const vqPort* outportInput = block->getBlockType() == VQ_OUTPORT_BLOCK ? block->getInputPort(0) : nullptr;
  SFSConfig request = fieldRequest(block, block->getName(), IdentifierMangleSrc()(block),
                                   outportInput ? outportInput->getDataType().id : VQ_NO_DTYPE_ID);
  request.block = block;
  // The cases exclude one another and their order matters: a Lumetra block that is also a reusable
  // library subsystem gets the lm_ prefix, for example lm_Ctl for Ctl, and not a checksum.
  if (const SubsystemBlock* subsystem = block->asSubsystem(); subsystem && BlockIsLumetra(block)) {
    request.name = "lm_" + block->getName();
  } else if (subsystem && subsystem->IsReusableLibrarySS() &&
             VQCG::rls::CodeContextServices::getBlockIsFromRLS(block)) {
    // Checksum and mangle source are taken from the first instance, so they do not depend on which
    // instance is being named.
    const SubsystemBlock* first = GetFirstInstanceForSSBlock(block);
    request.kind = SFS_CHECKSUMMED;
    request.checksum = first->getReusableLibraryChecksum();
    request.mangleSource = getVqSharedFcnMangleSrc(first);
  } else if (outportInput && !outportInput->getZVBSignalIdentifier().empty()) {
    // An Outport prefers the identifier already given to its input signal over its own block name.
    request.name = outportInput->getZVBSignalIdentifier();
  }
  return request;
}

bool isKeptAsNamed(const ZVB_CORE::CoderDI* storage, ssZVBStorageType storageClass) {
  // Both conditions are needed: a ModelDefault storage class does not keep its name if a custom
  // storage class is specified as well.
  return storageClass == ssZVBStorageType::ModelDefault && !storage->isCustomStorageClassSpecified();
}

// Puts a signal in exactly one pass, so running both passes handles it once. A blank name leads to
// Others whatever its storage.
NamingPass passOfSignal(const vqPort* output, std::string_view name) {
  const ZVB_CORE::CoderDI* storage = GetCoderDIForSignal(output->getBlock(), output->getIndex());
  return !vqsvIsWhitespaceString(name) && isKeptAsNamed(storage, storage->filteredStorageClass())
             ? NamingPass::UserNamed
             : NamingPass::Others;
}

const std::string& signalNameOf(const vqPort* output) {
  // The label wins over the signal identifier. The result can still be blank, so callers have to
  // provide a name of their own.
  return vqsvIsWhitespaceString(output->getLabel()) ? output->getZVBSignalIdentifier() : output->getLabel();
}

/// Inside a chart, an output that feeds one subsystem alone goes by the Inport block that it enters.
std::string nameOfUnnamedOutput(const vqPort* output) {
  const VQBlock* block = output->getBlock();
  // With one nonvirtual output at most, the block name alone is distinct enough and no output
  // number is added.
  if (block->getGrNumNonvirtualOutputPorts() <= 1)
    return block->getName();
  if (const auto& destinations = output->getGraphicalDestinations();
      BlockIsChildOfLumetraChart(block) && destinations.size() == 1) {
    const vqPort* input = destinations.front();
    const SubsystemBlock* subsystem = input->getBlock()->asSubsystem();
    // The index is used to pick an Inport block, which fits data ports only. Control ports and
    // blank Inport names fall through to the numbered form.
    if (subsystem && input->getKind() == PortKind::Data)
      if (const std::string& name = subsystem->getInportBlock(input->getIndex())->getName();
          !vqsvIsWhitespaceString(name))
        return name;
  }
  // Ports count from 0 but the name counts from 1: the first output of a block called Split
  // becomes Split_o1.
  return fmt::format("{}_o{}", block->getName(), output->getIndex() + 1);
}

RecordRange bufferRange(const zvbCompInfo& system, BufferSection section) {
  switch (section) {
  case BufferSection::Global: return system.blockIO;
  case BufferSection::Local: return system.localBlockIO;
  case BufferSection::Constant: return system.constBlockIO;
  case BufferSection::External: return system.externBlockIO;
  }
  VQ_UNREACHABLE("unknown buffer section");
}

const VqAutosarClient* autosarClientOf(const VQCompBD* cbd) {
  return cbd->UsesAutosar() ? VqAutosarClient::getInstance() : nullptr;
}

void registerBuffer(VQCompBD* cbd, vqBlockIOBuffer& buffer, NamingPass pass) {
  const VQBlock* b = buffer.getBlock();
  VQ_ASSERT(b != nullptr);
  // The pass depends on the label alone. A buffer named only by its signal identifier is therefore
  // handled with the Others.
  if (passOfSignal(buffer.port, buffer.port->getLabel()) != pass)
    return;

  std::string name = signalNameOf(buffer.port);
  if (vqsvIsWhitespaceString(name))
    name = nameOfUnnamedOutput(buffer.port);
  // The mangle source is formed from the name found so far and stays the same if the AUTOSAR
  // mapping replaces the name below.
  SFSConfig request =
      fieldRequest(b, name, getVqSignalMangleSrc(name, b, buffer.getPortIndex()), buffer.port->getDataType());
  request.isFixed = pass == NamingPass::UserNamed;
  if (const VqAutosarClient* autosar = autosarClientOf(cbd)) {
    // A mapped identifier replaces the name and fixes it, even in the pass for Others.
    if (const std::string& mapped = autosar->getSignalMapping(b, buffer.getPortIndex()).identifier; !mapped.empty()) {
      request.name = mapped;
      request.isFixed = true;
    }
  }

  if (buffer.section == BufferSection::Local) {
    request.kind = SFS_LOCAL_BLOCK_OUTPUT;
    request.isFinal = true;
  } else if (buffer.section == BufferSection::Constant) {
    // Leaves room for the prefix that is added later: with a limit of 31 the identifier may have
    // 27 characters.
    request.maxLength -= kConstBufferReserve;
  }
  buffer.name = registerId(cbd, request);
  // Records the requested name, before any change made by registerId, under the buffer's index in
  // its section. The other sections are not recorded.
  if (buffer.section == BufferSection::Global)
    ZVBCG::getNameSpace(cbd->getRootBD()).addBlockIODollarN(buffer.indexInSection, request.name.str());
}

// Tries the identifier first, then the name, joined to the block's. Failing both, a block called
// Delay gets Delay_DIMS2 if the work vector holds the size of its output 1, or else Delay_DWORK1
// for index 0.
std::string dworkBaseName(const VQBlock* b, int idw) {
  const vqDWorkRec& dwork = b->getCompDWork(idw);
  if (!dwork.identifier.empty())
    return dwork.identifier;
  if (!dwork.name.empty())
    return fmt::format("{}_{}", b->getName(), dwork.name);
  const int sizedOutput = GetVarDimsBlockOutputIdxOfDWork(b, idw);
  return sizedOutput >= 0 ? fmt::format("{}_DIMS{}", b->getName(), sizedOutput + 1)
                          : fmt::format("{}_DWORK{}", b->getName(), idw + 1);
}

/// Empty without AUTOSAR, and for a work vector that its mapping does not name.
std::string autosarDWorkName(const VQBlock* b, int idw) {
  const VqAutosarClient* autosar = autosarClientOf(b->getCompBd());
  if (!autosar)
    return {};
  if (b->getBlockType() != VQ_DATA_STORE_MEMORY_BLOCK)
    return autosar->getStateMapping(b, idw).identifier;
  if (!b->getGrSynthesizedBlock())
    return autosar->getDataStoreMapping(b).identifier;
  // A synthesized data store has no mapping of its own block, so it is found as a variable by the
  // block's name and looked up by uuid. An unknown variable gives an empty name.
  const vqid::Variable* variable = b->getGrBlockDiagram()->parameters.identity.findVariable(b->getName());
  return variable ? autosar->getSynthesizedDataStoreMapping(variable->uuid).identifier : "";
}

void registerDWork(const vqDWorkMap& entry, NamingPass pass) {
  VQBlock* b = entry.block;
  const int idw = entry.dworkIdx;
  VQ_ASSERT(b != nullptr && idw != -1);
  VQ_ASSERT(b->getCompNumDWork() > 0);
  const vqDWorkRec& dwork = entry.record();
  const VQCompBD* cbd = b->getCompBd();

  const ZVB_CORE::CoderDI* storage = GetCoderDIForDWork(b, idw);
  const ssZVBStorageType stated = vqGetCompiledDworkFilteredZvbStorageClass(b, idw);
  // A storage class stated for the work vector takes precedence, and Auto means that none is
  // stated. The storage of the data interface then decides, and may be Auto itself.
  const ssZVBStorageType sc = stated != ssZVBStorageType::Auto ? stated : storage->filteredStorageClass();
  // Under a compile that supports acceleration no name counts as the user's, so such work vectors
  // move to the pass for Others.
  const bool isUserNamed = isKeptAsNamed(storage, sc) && !cbd->compileSupportsAcceleration();
  // The comparison gives an entry to one of the two passes only. Global and shared local data
  // stores are left out of both.
  if (isUserNamed != (pass == NamingPass::UserNamed) || dwork.isGlobalDSM || dwork.isSharedLocalDSM)
    return;

  const bool isAuto = sc == ssZVBStorageType::Auto;
  const std::string mapped = autosarDWorkName(b, idw);
  // In the pass for Others, storage other than Auto gets no identifier here, unless a standalone
  // subsystem uses the work vector or AUTOSAR maps it.
  if (!isUserNamed && !isAuto && !dwork.isUsedByStandaloneSS && mapped.empty())
    return;

  const std::string name = vq::truncated(mapped.empty() ? dworkBaseName(b, idw) : mapped, SFSText::kMaxLength);
  // The data type enters the name only for Auto storage.
  SFSConfig request =
      fieldRequest(b, name, getVqDWorkMangleSrc(name, idw, b), isAuto ? dwork.dataType.id : VQ_NO_DTYPE_ID);
  request.isFixed = isUserNamed || !mapped.empty();
  // With storage other than Auto, an identifier of the work vector's own is used without the
  // system token.
  if (!isAuto && !dwork.identifier.empty())
    request.systemToken = {};

  std::string identifier = registerId(cbd, request);
  // The original identifier is saved before the registered one is set on the block.
  saveOriginalBlockDWorkIds(cbd->getRootBD(), b, idw, dwork.identifier);
  b->setCompDWorkZVBIdentifierAndMustNotResolve(idw, std::move(identifier));
  ZVBCG::getNameSpace(cbd->getRootBD()).addDWorkDollarN(dwork.recordIndex, name);
}

} // namespace

// The return values are dropped, as the calls serve only to occupy these names. They are fixed and
// in the global scope, so run this before registering names that could otherwise take them.
void reserveLocalNames(const ZVBInfo* info) {
  for (const char* name :
       {"localP", "localB", "localC", "localDWork", "localX", "localXdot", "localXdis", "localZCSV", "localZCE"})
    registerId(info->cbd, {.isFixed = true,
                           .scopeKind = SFSScopeKind::Global,
                           .mdlInfo = getDefaultNonExpMdlInfo(info->cbd),
                           .kind = SFS_GLOBAL_VAR,
                           .maxLength = info->bd->getMaxZVBIdLen(),
                           .name = name});
}

void registerBlkId(VQBlock* block, E_ZVBCG_ENV env) {
  // Only a model reference block can have a request from its instance rule. An empty result leads
  // to the general request on the next line.
  const std::optional<SFSConfig> ofInstance =
      block->getBlockType() == VQ_MODELREF_BLOCK ? modelBlockRequest(block) : std::nullopt;
  SFSConfig request = ofInstance ? *ofInstance : blockRequest(block);
  request.env = env;
  block->setCompZVBIdentifier(registerId(block->getCompBd(), request));
  // Root port names are recorded here for Outport blocks only; registerRootInportIdentifiers does
  // so for Inports. The requested name is stored, not the registered one.
  if (block->getBlockType() == VQ_OUTPORT_BLOCK)
    ZVBCG::getNameSpace(block->getGrBlockDiagram()).addRootIODollarN(block, request.name.str());
}

void registerBlockIOIdentifiers(const VqCallGraphNode* cg, BufferSection section, NamingPass pass) {
  VQCompBD* cbd = cg->getCompBD();
  const RecordRange range = bufferRange(*cg->getCompInfo()->getZvbCompInfo(), section);
  // An empty range passes whatever its start, while any other must end within the section, as the
  // loop indexes it directly.
  VQ_ASSERT_MSG(range.count == 0 || range.end() <= cbd->blockIO.size(section), "bufStart");
  for (int index = range.first; index < range.end(); ++index)
    registerBuffer(cbd, cbd->blockIO.section(section)[index], pass);
}

void registerDWorkIdentifiers(const VqCallGraphNode* cg, NamingPass pass) {
  const VQCompBD* cbd = cg->getCompBD();
  // A node that does not start a scope for work vectors is skipped.
  if (!StartOfNodeWithScopeForDWork(cg) || cbd->dworkMap.empty())
    return;
  const IdentifierScope scope(cg->getRootBD(), ZVBCG_ENV_CODE);
  const bdCompInfo* system = cg->getCompInfo();
  // The two loops cover the structure's records and then the local ones. Both ranges index the
  // same dworkMap, and their ends are exclusive.
  for (int index = system->getDWorkRecordHStructStartIndex(); index < system->getDWorkRecordHStructEndIndex(); ++index)
    registerDWork(cbd->dworkMap.at(index), pass);
  const RecordRange local = system->getZvbCompInfo()->localDWork;
  for (int index = local.first; index < local.end(); ++index)
    registerDWork(cbd->dworkMap.at(index), pass);
}

void registerRootInportIdentifiers(const ZVBInfo* info, NamingPass pass) {
  const IdentifierScope scope(info->bd, ZVBCG_ENV_CODE);
  for (VQBlock* inport : info->cbd->getCompRoot()->inportBlocks()) {
    const vqPort* output = inport->getOutputPort(0);
    const std::string& signal = signalNameOf(output);
    // The signal name includes the signal identifier here, so an Inport without a label can still
    // belong to the pass for user names.
    if (passOfSignal(output, signal) != pass)
      continue;
    // The block name is reached only in the pass for Others, because passOfSignal sends blank
    // names there.
    const std::string& name = vqsvIsWhitespaceString(signal) ? inport->getName() : signal;
    SFSConfig request = fieldRequest(inport, name, IdentifierMangleSrc()(inport), output->getDataType());
    request.isFixed = pass == NamingPass::UserNamed;

    inport->setCompZVBIdentifier(registerId(info->cbd, request));
    // Reads back the identifier set on the line above, so the two must stay in this order.
    info->bd->getCGModel()->getExternalInput(inport->getPortIndex())->setSignalIdRecord(inport->getCompZVBIdentifier());
    ZVBCG::getNameSpace(info->bd).addRootIODollarN(inport, name);
  }
}

void reserveRootOutportIdentifiers(const ZVBInfo* info) {
  const IdentifierScope scope(info->bd, ZVBCG_ENV_CODE);
  for (const VQBlock* outport : info->cbd->getCompRoot()->outportBlocks()) {
    const vqPort* input = outport->getInputPort(0);
    // Only an Outport with ModelDefault storage, whose input signal already has an identifier,
    // needs its name kept.
    if (GetCoderDIForSignal(outport, 0)->filteredStorageClass() != ssZVBStorageType::ModelDefault ||
        input->getZVBSignalIdentifier().empty())
      continue;
    SFSConfig request =
        fieldRequest(outport, input->getZVBSignalIdentifier(), IdentifierMangleSrc()(outport), input->getDataType());
    request.isFixed = true;
    // The result is not stored: the call registers the name as fixed, and the block's own
    // identifier is set by registerBlkId.
    registerId(info->cbd, request);
  }
}
