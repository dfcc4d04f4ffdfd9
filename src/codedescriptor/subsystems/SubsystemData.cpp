// Hands the model's work vectors, signals, data stores and parameters to the subsystem interfaces that they belong in,
// and links each to the functions that access it.

#include "cgmodel/CGModel.h"
#include "cgmodel/SubsystemInterfaceMaps.h"
#include "cgmodel/coder_groups/CoderDI.h"
#include "codedescriptor/subsystems/PortImplementations.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/data/DataStores.h"
#include "engine/diagram/VQCompBD.h"
#include "ir_context/ZVBContext.h"
#include "support/Assert.h"
#include "vqcg_impl/codedescriptor/ZVBSubsystemInterfaceBuilder.h"
#include "vqcg_impl/data_records/DataHandlers.h"
#include "vqcg_impl/records/CanonicalArguments.h"

namespace {

// Pairs a record table with the getter of the interface list that its entries go to, so that one
// loop can serve all the tables.
struct ModelDataList {
  VQCG::RecordTable table;
  ZVB_CORE::DataInterfaces& (ZVB_CORE::SubsystemInterface::*getList)();
};

constexpr ModelDataList kModelDataLists[] = {
    {VQCG::RecordTable::DWork, &ZVB_CORE::SubsystemInterface::getDWorks},
    {VQCG::RecordTable::ContinuousState, &ZVB_CORE::SubsystemInterface::getContinuousStates},
    {VQCG::RecordTable::ZeroCrossingEvent, &ZVB_CORE::SubsystemInterface::getZeroCrossingEvents},
    {VQCG::RecordTable::ExternalBlockOutput, &ZVB_CORE::SubsystemInterface::getExternalBlockOutputs},
    {VQCG::RecordTable::ConstantBlockOutput, &ZVB_CORE::SubsystemInterface::getConstantBlockOutputs},
    {VQCG::RecordTable::GlobalBlockOutput, &ZVB_CORE::SubsystemInterface::getGlobalBlockOutputs},
    {VQCG::RecordTable::NonSampledZeroCrossing, &ZVB_CORE::SubsystemInterface::getNonSampledZeroCrossings},
};

// The storage class is adjusted for the descriptor before the question is asked, so the answer can
// differ from what the work vector's own filtered class would give.
bool hasOwnDataInterface(const vqDWorkMap& dataStore, const ZVBCG::ZVBContext* context) {
  const ssZVBStorageType storageClass = VQCG::DataInterfaceHelperFcns::artificiallyUpdateStorageClassForCodeDescriptor(
      GetCoderDIForDWork(dataStore.block, dataStore.dworkIdx)->filteredStorageClass(), context, dataStore.cgVar);
  return VQCG::DWorkDataHandler::shouldCreateDataInterfaceForDSM(dataStore.block, dataStore.dworkIdx, storageClass);
}

} // namespace

// Needs the function interfaces to exist already: the steps below look them up by prototype and
// assert that they are found.
void ZVBSubsystemInterfaceBuilder::finalizeSubsystemInterfaces() {
  if (m_subsystemInterfaces.empty())
    return;
  collectSubsystemData();
  addDataStoresWithoutOwnInterface();
  collectSubsystemParameters();
}

// One record can belong to several subsystems. Its entry is shared, not copied, so a later change
// to it shows in all of their lists.
void ZVBSubsystemInterfaceBuilder::collectSubsystemData() {
  for (const ModelDataList& list : kModelDataLists) {
    for (const auto& record : m_context->getCGModel()->getRecords(list.table)) {
      if (!record || !record->getDataInterface())
        continue;
      // The map is keyed by block, so a record whose block is not registered there reaches no
      // subsystem through this function.
      const auto holders = m_dataStoreSubsystems.find(record->getBlock());
      if (holders == m_dataStoreSubsystems.end())
        continue;
      const ZVB_CORE::DataInterfacePtr entry = ZVB_CORE::share(record->getDataInterface());
      // The replaced variable is the key for both the argument lookup and the function lookup
      // below; the record's own variable could miss entries filed under its replacement.
      const CG::Var* var = applyReusableIOReplacer(record->getFlatVar());
      // Only work vectors are passed to functions as arguments of their own.
      const auto dworkArguments =
          list.table == VQCG::RecordTable::DWork ? m_dworkArguments.find(var) : m_dworkArguments.end();

      for (const VQBlock* subsystem : holders->second) {
        ZVB_CORE::SubsystemInterface* interface = findInterface(subsystem);
        if (!interface)
          continue;
        (interface->*list.getList)().push_back(entry);
        // Linking covers direct reads and writes, while the step after it fills argument slots; a
        // work vector can need both.
        linkDataInterfaceToFunctions(var, subsystem, entry);
        if (dworkArguments != m_dworkArguments.end())
          setActualArguments(dworkArguments->second, entry, "protoIt != aPrototypeToFcnInterfaceMap.end()");
      }
    }
  }
}

// Covers the Data Store Memory blocks that collectSubsystemData has no interface for. Their
// entries come from the block index of the model instead of from a record table.
void ZVBSubsystemInterfaceBuilder::addDataStoresWithoutOwnInterface() {
  // The walks from a store and from its accessors meet in common ancestors. Remembering each pair
  // of interface and entry keeps a store from being listed, and its accesses linked, twice for one
  // subsystem.
  std::set<std::pair<const ZVB_CORE::SubsystemInterface*, const ZVB_CORE::DataInterface*>> added;
  const auto addDataStoreToEnclosingSubsystems = [&](const VQBlock* block, const ZVB_CORE::DataInterfaces& entries,
                                                     const CG::Var* var) {
    // The walk starts at the parent and goes on to the top, passing over levels without an
    // interface instead of stopping there. For a store at the root that is read in A/B, the
    // accessor's walk adds it to B and then to A.
    for (const VQBlock* subsystem = block->getParent(); subsystem; subsystem = subsystem->getParent()) {
      ZVB_CORE::SubsystemInterface* interface = findInterface(subsystem);
      for (const ZVB_CORE::DataInterfacePtr& entry : entries) {
        if (!interface || !added.emplace(interface, entry.get()).second)
          continue;
        interface->getDataStores().push_back(entry);
        linkDataInterfaceToFunctions(applyReusableIOReplacer(var), subsystem, entry);
      }
    }
  };

  for (const vqDWorkMap& dwork : m_compBD->dworkMap) {
    if (dwork.block->getBlockType() != VQ_DATA_STORE_MEMORY_BLOCK || hasOwnDataInterface(dwork, m_context))
      continue;
    const ZVB_CORE::DataInterfaces& entries =
        m_context->getCGModel()->getBlockToCGModelIndexMap().find(dwork.block).builderDataStores;
    addDataStoreToEnclosingSubsystems(dwork.block, entries, dwork.cgVar);
    // The walk from the store itself reaches only the subsystems around it, so those that merely
    // contain a reader or writer are found from the accessors.
    for (const VQBlock* accessor : vqcomp::dsm::GetDataStoreMemoryBlockInfo(dwork.block).allAccessors())
      addDataStoreToEnclosingSubsystems(accessor, entries, dwork.cgVar);
  }
}

void ZVBSubsystemInterfaceBuilder::collectSubsystemParameters() {
  for (const auto& [subsystem, parameters] : m_parametersBySubsystem) {
    ZVB_CORE::SubsystemInterface* interface = findInterface(subsystem);
    if (!interface)
      continue;

    for (const SubsystemParameter& used : parameters) {
      // A parameter that the descriptor left out has no entry to show.
      ZVB_CORE::DataInterfacePtr entry = ZVB_CORE::share(used.parameter->getDataInterface());
      if (!entry)
        continue;
      const CG::Var* var = used.var;
      // A replaced parameter is reached through another variable in this subsystem only. The entry
      // is cloned before it is altered, because the original is shared with the parameter and must
      // keep its own implementation and identifier for other users.
      if (const auto replacement = m_replacementVars.find(var); replacement != m_replacementVars.end()) {
        var = replacement->second;
        entry = entry->clone();
        entry->setImplementation(
            m_implementations->getPortVariable({*interface, subsystem}, var, /*isPortVariable=*/true));
        entry->setQID(interface->getQID());
      }
      // Uses the replacement variable if there is one, so that the accesses found are those of the
      // variable that the functions really use.
      linkDataInterfaceToFunctions(var, subsystem, entry);
      interface->getParameters().insert(entry);

      // Argument slots are filed under the run-time parameter and not under the variable, so a
      // replacement does not affect this lookup. The slots receive the clone when one was made.
      const vqParam* rtp = used.parameter->getParameter();
      VQ_ASSERT(rtp);
      if (const auto arguments = m_parameterArguments.find(rtp); arguments != m_parameterArguments.end())
        setActualArguments(arguments->second, entry, "protoIt != fPrototypeToFunctionInterfaceMap.end()");
    }
  }
}

// Overwrites existing places in the argument lists and never extends them, so each list must
// already have its full length. With 3 arguments, index 2 sets the last one and index 3 fails the
// assertion. A negative index becomes a huge unsigned number and fails it too.
void ZVBSubsystemInterfaceBuilder::setActualArguments(const std::vector<ArgumentSlot>& slots,
                                                      const ZVB_CORE::DataInterfacePtr& entry,
                                                      std::string_view missingFunctionText) {
  for (const ArgumentSlot& slot : slots) {
    const auto function = m_functionInterfaces.find(slot.prototype);
    VQ_ASSERT_MSG(function != m_functionInterfaces.end(), missingFunctionText);
    ZVB_CORE::DataInterfaces& actArgs = function->second->getActualArgs();
    const auto idx = static_cast<std::size_t>(slot.index);
    VQ_ASSERT(idx < actArgs.size());
    actArgs[idx] = entry;
  }
}

/// Notes the accesses to a port's data until the function interfaces exist.
void ZVBSubsystemInterfaceBuilder::recordFunctionDataAccess(const CG::Var* var, const VQBlock* subsystem,
                                                            const ZVB_CORE::DataInterfacePtr& entry) {
  // The regions of a collection were noted one by one.
  if (dynamic_cast<const ZVB_CORE::TypedCollection*>(entry->getImplementation().get()))
    return;
  // Accesses are stored under the function's key, from which buildFunctionInterfaces later replays
  // them. Functions without a key are skipped, as are those that reach the variable through a
  // local variable group.
  for (const auto& [function, isWritten, isRead] : getInterfaceMaps().getFcnsForModelVar(var, subsystem)) {
    const auto key = m_functionKeys.find(function);
    if (key != m_functionKeys.end() && !getInterfaceMaps().isBoundToLocalVarGroup(function, var))
      m_functionDataAccesses[key->second].insert({entry, isWritten, isRead});
  }
}

// Unlike recordFunctionDataAccess, this writes straight into the finished function interfaces. The
// entry's timing is added to the subsystem even if no function accesses the variable.
void ZVBSubsystemInterfaceBuilder::linkDataInterfaceToFunctions(const CG::Var* var, const VQBlock* subsystem,
                                                                const ZVB_CORE::DataInterfacePtr& entry) {
  ZVB_CORE::SubsystemInterface* interface = findInterface(subsystem);
  if (!interface)
    return;
  for (const auto& [function, isWritten, isRead] : getInterfaceMaps().getFcnsForModelVar(var, subsystem))
    if (!getInterfaceMaps().isBoundToLocalVarGroup(function, var))
      addDirectAccessForFunction(subsystem, function, {entry, isWritten, isRead});
  if (entry->getTiming())
    interface->getTimingInterfaces().insert(entry->getTiming());
}

// The caller must have checked that the subsystem has an interface, because it is dereferenced
// here without a test. Functions with no key, no prototype or no list in the interface are passed
// over silently.
void ZVBSubsystemInterfaceBuilder::addDirectAccessForFunction(const VQBlock* subsystem, const CG::Fcn* function,
                                                              const DataAccess& access) {
  const auto found = m_functionKeys.find(function);
  if (found == m_functionKeys.end())
    return;
  const FunctionKey& key = found->second;
  const auto prototypes = m_prototypesByFunction.find(VQCG::GetSubsystemZVBFcnConstForSSBlock(subsystem));
  if (prototypes == m_prototypesByFunction.end() || prototypes->second.empty())
    return;
  // The key's index is a position in the subsystem's prototype list, where null entries keep their
  // place, so the list must not be compacted.
  const coder::types::FunctionPrototype* prototype = prototypes->second.at(key.functionIndex).get();
  // An access that was recorded earlier has already been replayed into the function by
  // buildFunctionInterfaces; adding it again would list the data twice.
  if (!prototype || m_functionDataAccesses[key].contains(access) ||
      !findFunctionList(*findInterface(subsystem), key.kind))
    return;

  const auto described = m_functionInterfaces.find(prototype);
  VQ_ASSERT_MSG(described != m_functionInterfaces.end(), "static_cast<int>(fcnInterfaceVec.size()) > IterIdx");
  addDirectAccess(*described->second, access);
}

// Data that are both read and written go into both lists. Nothing is filtered here, so callers
// must rule out duplicates.
void ZVBSubsystemInterfaceBuilder::addDirectAccess(ZVB_CORE::FunctionInterface& function, const DataAccess& access) {
  if (access.isRead)
    function.getDirectReads().push_back(access.entry);
  if (access.isWritten)
    function.getDirectWrites().push_back(access.entry);
}
