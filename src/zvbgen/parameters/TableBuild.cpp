// Builds the aggregate parameter table, and lays out its parameter structures.

#include "zvbgen/parameters/TableBuild.h"

#include "engine/blocks/families/ModelRefBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/layout/SharedCompLinkBDData.h"
#include "engine/layout/StructPadder.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/bdCompInfo.h"
#include "ir/Var.h"
#include "support/Assert.h"
#include "support/CompileStats.h"
#include "support/Diagnostics.h"
#include "support/Sizes.h"
#include "vqcg_impl/parameters/ParameterTable.h"

#include <algorithm>

namespace {

/// Times the build, and tells the engine that it is under way.
class TableBuildScope {
public:
  // The members are set in the order of their declaration: isBuilding_ is bound to the shared flag
  // first, and then the exchange sets that flag and keeps its former value in wasBuilding_.
  // Declaring wasBuilding_ before the reference would make the exchange write through an unbound
  // reference.
  explicit TableBuildScope(const VQCompBD* cbd)
      : bd_(cbd->getRootBD()), isBuilding_(cbd->getSharedCompLinkBDData()->isBuildingParamTable),
        wasBuilding_(std::exchange(isBuilding_, true)) {
    CollectCompileStats(kOuterGroup, bd_, kStage, /*start=*/true);
    CollectCompileStats(kInnerGroup, bd_, kStage, /*start=*/true);
  }
  // Closes the groups inside out, the reverse of how they were opened. The flag goes back to its
  // former value rather than to false, so a scope inside another one leaves the flag set for the
  // outer one.
  ~TableBuildScope() {
    CollectCompileStats(kInnerGroup, bd_, kStage, /*start=*/false);
    CollectCompileStats(kOuterGroup, bd_, kStage, /*start=*/false);
    isBuilding_ = wasBuilding_;
  }

private:
  static constexpr std::string_view kOuterGroup = "Pacewell Stats";
  static constexpr std::string_view kInnerGroup = "Vequor Compile";
  static constexpr std::string_view kStage = "vqBuildAndInitAggParamTable";

  const VQRootBD* bd_;
  bool& isBuilding_;
  bool wasBuilding_;
};

// The storage class picks the section, and the tuning mode matters only for ModelDefault. A
// parameter with Auto storage, for example, goes to AGG_TBL_SEC_CONST if ParamIsConstOrStruct
// holds, and otherwise to AGG_TBL_SEC_CONST_WITH_INIT.
AggTableSection sectionOf(const VQRootBD* bd, const vqParam* prm) {
  const bool isDialogOnly = gbd_PrmTuningMode(bd) == PrmTuningMode::DialogOnly;
  const auto isModelRefGlobal = [&] {
    return mdlref::IsParamModelRefGlobal(gsp_vqBlockOwner(prm), prm->getOwnerIdx());
  };
  const ssZVBStorageType storage = gsp_filteredStorageClass(prm);
  VQ_ASSERT(gsp_paramType(prm) != EVALED_DLG_PARAM);
  // With DialogOnly tuning, a parameter must have default storage, be a constant run-time
  // parameter with Auto storage, or be a global of a referenced model.
  VQ_ASSERT(!isDialogOnly || storage == ssZVBStorageType::ModelDefault ||
            (gsp_isConstRTP(prm) && storage == ssZVBStorageType::Auto) || isModelRefGlobal());

  switch (storage) {
  case ssZVBStorageType::Auto: return ParamIsConstOrStruct(prm) ? AGG_TBL_SEC_CONST : AGG_TBL_SEC_CONST_WITH_INIT;
  case ssZVBStorageType::ExportedGlobal: return AGG_TBL_SEC_EXPORTED_GLOBAL;
  case ssZVBStorageType::ImportedExtern: return AGG_TBL_SEC_IMPORTED_EXTERN;
  case ssZVBStorageType::ImportedExternPointer: return AGG_TBL_SEC_IMPORTED_EXTERN_POINTER;
  case ssZVBStorageType::Custom: return AGG_TBL_SEC_CUSTOM;
  case ssZVBStorageType::ModelDefault:
    // All five conditions must hold for the model reference section; a parameter that fails one of
    // them is tunable like the rest.
    return isDialogOnly && gsp_paramType(prm) == RUN_TIME_PARAM && !prm->getFieldInInstP() &&
                   bd->isModelReferenceTarget() && isModelRefGlobal()
               ? AGG_TBL_SEC_MDLREF_GLOBAL
               : AGG_TBL_SEC_TUNABLE;
  }
  VQ_UNREACHABLE("Unexpected storage class");
}

// Runs once the elements are in their final places, because the parameters keep pointers into the
// vector and the indices are positions in it. Moving or inserting elements afterwards would leave
// both wrong.
void linkAndNumber(vqAggParamTable& table) {
  int index = 0;
  for (vqAggParamTableEl& element : table.table) {
    VQ_ASSERT(element.paramLink->getAggPrmTblEl() == nullptr);
    VQ_ASSERT_MSG(element.section != AGG_TBL_SEC_INVALID, "Invalid section for aggregated prm table element");
    element.paramLink->setAggPrmTblEl(&element);
    element.index = index++;
    ++table.sectionNumEls[element.section];
  }
  // A second pass, so that each element's own parameter is linked before references are. A
  // referenced parameter without an element then gets the first element that refers to it. In a
  // single pass, a reference could claim a parameter whose own element comes later, and the
  // assertion above would fail.
  for (vqAggParamTableEl& element : table.table)
    for (const vqParamRefNode& reference : element.bRefList)
      if (reference.kind != vqParamRefNode::Kind::ModelArgument && reference.param &&
          !reference.param->getAggPrmTblEl())
        reference.param->setAggPrmTblEl(&element);
}

/// Tells each system which run of the tunable section its parameter structure holds.
void assignParameterRanges(const VQCompBD* cbd, vqAggParamTable& table) {
  // Clears the ranges first, so that a system without tunable elements ends with a count of zero.
  for (const bdCompInfo* system : vqCGSysList(cbd))
    system->getZvbCompInfo()->parameters = {};
  for (const vqAggParamTableEl& element : table.section(AGG_TBL_SEC_TUNABLE)) {
    RecordRange& range = element.ownerCGNode->getCompInfo()->getZvbCompInfo()->parameters;
    // Only the first element of a system sets the start. Elements at 4, 5 and 6 give first 4 and
    // count 3, which describes them only because the sort has put the elements of one system side
    // by side.
    if (range.count++ == 0)
      range.first = element.index;
  }
}

void padStructures(vqAggParamTable& table, const VqGenCodeStructPadder& padder) {
  for (const AggTableSection section : {AGG_TBL_SEC_TUNABLE, AGG_TBL_SEC_CONST_WITH_INIT, AGG_TBL_SEC_CONST})
    padSection(table.section(section), padder);
}

// The order of the steps matters: owners depend on the section, sorting on both section and owner,
// and the numbering on the final places after the dimensions have been inserted. Padding comes
// last, as it walks the sections that linkAndNumber has counted.
void arrangeTable(const VQCompBD* cbd, vqAggParamTable& table) {
  for (vqAggParamTableEl& element : table.table) {
    assignCommonParent(element);
    element.refByNonInlinedBFcn = std::ranges::any_of(
        element.bRefList, [&](const vqParamRefNode& reference) { return isNonReusableBFunctionRef(cbd, reference); });
    element.section = sectionOf(cbd->getRootBD(), element.paramLink);
  }
  checkBfcnParameterStorage(cbd, table);

  assignOwnerNodes(cbd, table);
  sortAggTblEls(table.table);
  insertBfcnSizesParams(cbd, table);
  linkAndNumber(table);
  assignParameterRanges(cbd, table);
  warnOfIgnoredTunability(cbd);

  const VqGenCodeStructPadder& padder = *cbd->getSharedCompLinkBDData()->getPadder();
  if (!padder.isPaddingEnabled())
    return;
  for (vqAggParamTableEl& element : table.table) {
    // One is the neutral start for a common multiple: references aligned to 4 and 8 give 8, and an
    // element without references stays at 1.
    element.alignment = 1;
    for (const vqParamRefNode& reference : element.bRefList)
      element.alignment = vqePaddingLCM(element.alignment, reference.alignment);
  }
  padStructures(table, padder);
}

} // namespace

int narrowWidth(const vqParam* prm) {
  return vq::narrowSize(gsp_width(prm));
}

// A complex value counts twice, so 3 complex values of an 8-byte type take 3 * 8 * 2 = 48 bytes.
// The 64-bit count comes first, which keeps the whole product in 64 bits.
std::int64_t bytesOfValues(const vqParam* prm, DTypeId type, std::int64_t count) {
  return count * DtGetDataTypeSize(gsp_DataTypeTableInternal(prm), type) * (gsp_complexSignal(prm) ? 2 : 1);
}

// Walks the section with a running byte offset that starts at zero. Padding found before an
// element is stored as padAfter on the last element that took up space.
void padSection(std::span<vqAggParamTableEl> section, const VqGenCodeStructPadder& padder) {
  if (section.empty())
    return;
  std::int64_t offset = 0;
  vqAggParamTableEl* previous = nullptr;
  const auto addPad = [&](int pad) {
    offset += pad;
    if (previous)
      previous->padAfter += pad;
  };

  const VqCallGraphNode* owner = section.front().ownerCGNode;
  for (vqAggParamTableEl& element : section) {
    VQ_ASSERT(!element.isSharedConstant);
    if (!element.firstBlock())
      continue;
    const DTypeId type = DtIdOrDouble(gsp_dataTypeId(element.paramLink));
    // The exchange updates the owner at each element that has a block, whether or not a pad
    // follows. At a change of owner the transition pad replaces the element's own pad.
    if (std::exchange(owner, element.ownerCGNode) != element.ownerCGNode && padder.isStructTransitionPadNeeded())
      addPad(padder.getPadAtStructTransition(offset));
    else if (padder.isElemPadNeeded(element.alignment, type, element.isSynthesized))
      addPad(padder.getPadBeforeElem(element.alignment, type, offset, element.isSynthesized));

    // An element of zero width takes no space and cannot carry padding, so its pad stays with the
    // element before it. Setting padAfter to zero here lets the section be padded again without
    // adding to earlier results.
    if (const int width = narrowWidth(element.paramLink); width != 0) {
      offset += bytesOfValues(element.paramLink, type, width);
      element.padAfter = 0;
      previous = &element;
    }
  }
  if (padder.isStructTransitionPadNeeded())
    addPad(padder.getPadAtStructTransition(offset));
}

// Needs a diagram that has no table yet. The first stage installs the table, which is why the
// later stages may dereference it. A diagnostic thrown by a stage becomes the return value, and
// the scope ends either way.
vqsvDiagnosticImpl* vqBuildAndInitAggParamTable(VQCompBD* cbd) {
  const TableBuildScope scope(cbd);
  VQ_ASSERT(cbd->getParamRefTable() == nullptr);
  return vq::catchDiagnostic([&] {
    vqBuildAggParamTable(cbd);
    synthesizePointerParameters(cbd, *cbd->getParamRefTable());
    arrangeTable(cbd, *cbd->getParamRefTable());
  });
}

// Raises the alignments to those of the generated variables and lays out the structures again.
// Returns the largest alignment found, or 0 if the target does not align structures, aligns fields
// itself, or no variable asks for an alignment.
int vqUpdateAggParamTable(VQCompBD* cbd) {
  const ZVB_CORE::TflControl* target = cbd->getRootBD()->getTargetFcnLibHandle();
  if (!target->supportsStructAlignment || target->supportsFieldAlignment)
    return 0;

  vqAggParamTable& table = *cbd->getParamRefTable();
  int maxAlignment = 0;
  for (vqAggParamTableEl& element : table.table) {
    if (const CG::Var* var = gsp_cgVar(element.paramLink); var && var->alignment() >= 1) {
      // Combines both demands rather than replacing one: a variable aligned to 16 and an element
      // aligned to 8 give 16.
      element.alignment = vqePaddingLCM(var->alignment(), element.alignment);
      maxAlignment = std::max(maxAlignment, element.alignment);
    }
  }

  SharedCompLinkBDData& shared = *cbd->getSharedCompLinkBDData();
  std::unique_ptr<VqGenCodeStructPadder> modelPadder;
  if (maxAlignment != 0) {
    shared.structAlignment = maxAlignment;
    modelPadder = shared.releasePadder();
    shared.setPadder(vqeGetStructPadder(cbd->getRootBD()));
  }
  if (shared.getPadder()->isPaddingEnabled()) {
    padStructures(table, *shared.getPadder());
    if (modelPadder)
      shared.setPadder(std::move(modelPadder));
  }
  return maxAlignment;
}

// Builds the table only if there is none, so a nested holder borrows the outer one's table and
// neither rebuilds nor drops it.
VqAggParamTableScopedPtr::VqAggParamTableScopedPtr(VQCompBD* cbd) : _cbd(cbd) {
  VQ_ASSERT(_cbd != nullptr);
  _ownsTable = cbd->getParamRefTable() == nullptr;
  if (_ownsTable)
    _diagnostic = vqBuildAndInitAggParamTable(cbd);
}

// Also drops a table whose build ended in a diagnostic, since ownership was settled before the
// build began.
VqAggParamTableScopedPtr::~VqAggParamTableScopedPtr() {
  if (_ownsTable)
    _cbd->getSharedCompLinkBDData()->setParamRefTable(nullptr);
}
