// The steps that build the parameter table, and that set a record-file run up and tear it down.

#include "build/records/RecordRun.h"

#include "build/Build.h"
#include "build/Steps.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/layout/SharedCompLinkBDData.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/bdCompInfo.h"
#include "numeric/DataObject.h"
#include "support/Diagnostics.h"
#include "vqcg_impl/identifiers/IdentifierScopes.h"
#include "vqcg_impl/identifiers/NamingQueries.h"
#include "vqcg_impl/parameters/ExternalMode.h"
#include "vqcg_impl/parameters/ParameterTable.h"
#include "vqcg_impl/writer/DataReferences.h"
#include "vqcg_impl/writer/Requirements.h"
#include "vqcg_impl/writer/RunData.h"

#include <fmt/format.h>

#include <map>
#include <set>

namespace host {
namespace {

/// A subsystem with code of its own inherits the requirements of the virtual subsystems whose blocks it runs.
void collectInheritedRequirements(ZVBInfo& info) {
  // A subsystem counts only if it is virtual and has a non-virtual parent. Its requirements are
  // then added under the parent's handle, and without such a parent there is no handle to add them
  // under.
  for (const VQBlock* block : info.cbd->allBlocks())
    if (const VQBlock* heir = block->getNonVirtualParent(); heir && block->asSubsystem() && block->getGrVirtualBlock())
      info.reqMgr->cat(heir->getHandle(), block->getHandle(), block->getFullPath());
}

/// The parameters outside the model's structures are variables of their own, under the names that they claimed.
void nameSeparateParameters(ZVBInfo& info) {
  vqAggParamTable& table = *info.cbd->getParamRefTable();
  // The span runs from the start of the exported-global section to the end of the table, so
  // sections after it are named too. With a section start of 5 in a table of 8, elements 5, 6 and
  // 7 get identifiers and 0 to 4 keep what they have.
  for (vqAggParamTableEl& element : std::span(table.table).subspan(table.sectionStart(AGG_TBL_SEC_EXPORTED_GLOBAL))) {
    const vqParam* prm = element.paramLink;
    const VqDataObject* object = vqGetDataObjectFromKrArray(prm->getWSPParamObj());
    // The first case that fits wins: a run-time parameter takes its generated name even if its
    // object has an alias, then comes an alias that is more than white space, and last the
    // parameter's own name, which also serves parameters without a data object.
    if (gsp_paramType(prm) == RUN_TIME_PARAM)
      element.identifier = getParamZVBNameForRefListNode(&info, &element);
    else if (object && !vqsvIsWhitespaceString(object->getZVBInfo().getAlias()))
      element.identifier = object->getZVBInfo().getAlias();
    else
      element.identifier = gsp_name(prm);
  }
}

/// The engine keeps one list of template values for each system and one call site for each subsystem.
void checkRunTables(const Build& build, const ZVBInfo& info) {
  const std::optional<Node> section = build.file().root().find("recordFile");
  if (!section)
    return;
  // Both checks below look systems up by their call-graph index, and the second one also needs the
  // system's block count, so the map keeps the system itself.
  std::map<int, const bdCompInfo*> systems;
  for (const bdCompInfo* system : vqCGSysList(info.cbd))
    systems.emplace(system->getChildCallGraph()->getSystemIdx(), system);

  const std::vector<Node> lists = section->elementsOf("zvbDataLists");
  std::set<int> listed;
  for (std::size_t index = 0; index < lists.size(); ++index) {
    // The file's elements and the values read from them are walked by the same index. The value is
    // what gets tested, and the file's node is what reports the failure, so both must keep the
    // same order and length.
    const int system = info.zvbDataLists[index].system;
    if (!systems.contains(system))
      lists[index].at("system").fail("expected the index of a system of the model");
    // The insertion reports false when the index is in the set already, so the error falls on the
    // second list for a system and not on the first.
    if (!listed.insert(system).second)
      lists[index].at("system").fail("the system has its values listed already");
  }

  const std::vector<Node> sites = section->elementsOf("graphCallSites");
  std::set<const VQBlock*> called;
  for (std::size_t index = 0; index < sites.size(); ++index) {
    const VQBlock* subsystem = info.graphCallSites[index].subsystem;
    if (!subsystem->asSubsystem())
      sites[index].at("subsystem").fail("expected a subsystem");
    if (!called.insert(subsystem).second)
      sites[index].at("subsystem").fail("the subsystem has its call site listed already");
    // The call is made by a block of a system of the model.
    const GraphCallSite& site = info.graphCallSites[index];
    // The caller has to be found before its block count can be asked for, so an unknown system is
    // reported ahead of a bad block index.
    const auto caller = systems.find(site.system);
    if (caller == systems.end())
      sites[index].at("system").fail("expected the index of a system of the model");
    // Block indices start at zero: for a system of 4 sorted blocks, 0 to 3 pass, while -1 and 4
    // fail. A system without blocks accepts no index.
    if (const int numBlocks = caller->second->getNumSortedBlocks(); site.block < 0 || site.block >= numBlocks)
      sites[index].at("block").fail(
          fmt::format("expected the index of one of the {} blocks of system {}", numBlocks, site.system));
  }
}

} // namespace

RecordRun::RecordRun(const Build& build) {
  // The two diagram pointers come first because the settings below are asked of them. The
  // "recordFile" section is read after those settings, straight into the same object.
  info.bd = build.model();
  info.cbd = build.compiled();
  info.modelName = info.bd->getName();
  info.systemTargetFile = info.bd->getZVBSystemTargetFile();
  info.writeInfo = &writeInfo;
  info.useAcceleratorIds = info.cbd->compileSupportsAcceleration();
  info.requirementsInCode = info.bd->getReqsInCode();
  info.exportedIdFlag = info.cbd->getCompIsExportFcnDiagram();
  build.read("recordFile", info);
  checkRunTables(build, info);
  // The model is given the pointer last. If reading or checking throws, the constructor does not
  // complete and the destructor does not run, so nothing would take the pointer back.
  info.bd->setZVBInfo(&info);
}

RecordRun::~RecordRun() {
  // The info is a member and goes away with this object, so the model must let go of it first.
  info.bd->setZVBInfo(nullptr);
}

void buildParameterTable(Build& build) {
  VQCompBD* cbd = build.compiled();
  // The build keeps the scoped table object for later steps. Its diagnostic is checked at once,
  // before the table is fetched through the compiled model below.
  vq::throwIfError(build.make<VqAggParamTableScopedPtr>(cbd).getDiagnostic());
  if (gbd_simulation_mode(build.model()) == SimulationMode::External) {
    vqCreateExternalAggTblForUnityMapping(cbd->getParamRefTable());
    vq::throwIfError(vqAssignParamIdxsAndCreateDTTransitionsForUnityMap(cbd->getParamRefTable()));
  }
}

void alignParameters(Build& build) {
  vqUpdateAggParamTable(build.compiled());
}

void createRecordRun(Build& build) {
  // Later steps fetch this object with build.get, so this step has to come before the choice of
  // identifiers, the writing of the record files and the teardown.
  ZVBInfo& info = build.make<RecordRun>(build).info;
  vq::throwIfError(ZVBGenDataRefTableUtils::vqeCreateZVBDataRefTable(info.bd));
  vq::throwIfError(ZVBInfoCreateReqMgr(&info));
  // This needs the requirements manager from the call above, as it adds to info.reqMgr.
  if (info.requirementsInCode)
    collectInheritedRequirements(info);
  for (VQBlock* block : info.cbd->allBlocks())
    installOwnRecordWriter(*block);
}

void chooseIdentifiers(Build& build) {
  ZVBInfo& info = build.get<RecordRun>().info;
  vq::throwIfError(CheckDataTypesForMacrosAndCompilerFlags(info.bd));
  // The names of the separate parameters are set after this call, so they replace any identifiers
  // that those elements hold by then.
  vq::throwIfError(vqeCreateZVBData(&info));
  nameSeparateParameters(info);
}

void destroyRecordRun(Build& build) {
  // The teardown undoes what createRecordRun and chooseIdentifiers made, while the RecordRun
  // itself is still alive: the calls below work through its info and its diagram pointers.
  ZVBInfo& info = build.get<RecordRun>().info;
  restoreOriginalBlockDWorkIds(info.bd);
  vqeDestroyZVBData(&info);
  vqeDestroyZVBBhmHash(&info);
  ZVBInfoDestroyReqMgr(&info);
  ZVBGenDataRefTableUtils::vqeDestroyZVBDataRefTable(info.bd);
  // The shared link data drops its pointer to the parameter table here, so that it does not keep
  // one beyond this run.
  info.cbd->getSharedCompLinkBDData()->setParamRefTable(nullptr);
}

} // namespace host
