// The predefined kinds of var groups: their names, the range of model records that their elements stand for, and how
// the code declares and reaches them.
#include "VQCG/var_groups/VarGroupKinds.h"

#include "engine/diagram/BlockIO.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/bdCompInfo.h"
#include "ir/Ctx.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/var_groups/VarContainer.h"
#include "ir_context/variables/VarInfo.h"
#include "support/Assert.h"
#include "vqcg_impl/parameters/ParameterTable.h"

#include <fmt/format.h>

#include <array>
#include <optional>
#include <type_traits>

namespace VQCG {
namespace {

// Implements the predefined kinds as instantiations of one class template, PredefinedVarGroup,
// whose answers are chosen by the kind N at compile time. makePredefinedVarGroup turns a run-time
// kind into the matching instantiation. Names come from kKindNames and from the system's compile
// information, while VarHStructStartIdx and VarHStructEndIdx give the range of model records that
// the group covers. getVarGroupElementIdx then maps a record in that range to an element number,
// for many kinds with the help of getGlobalOffset. Nothing is cached in the template, so the
// compile information must be in place before the groups are asked.
struct KindNames {
  const char* typeNameKey;
  /// What a reusable function calls its pointer to the group; null for a flat kind.
  const char* localName;
  /// Where a system's compile information keeps the kind's names.
  std::optional<SystemData> systemData;
};

// Rows are looked up by the enum's value, so their order must follow VarGroupEnum exactly. A new
// kind needs its row at the same position: a row too few still compiles, since std::array fills
// the rest with null keys, and getTypeNameKey would then build a string from null. A hierarchical
// kind also needs its systemData, which is dereferenced without a test.
constexpr std::array<KindNames, NUM_PREDEFINED_VARGROUPS> kKindNames{{
    {"tInputType", nullptr, std::nullopt},
    {"tOutputType", nullptr, std::nullopt},
    {"tInputSizeType", nullptr, std::nullopt},
    {"tBlockIOType", "localB", SystemData::BlockIO},
    {"tConstBlockIOType", "localC", SystemData::ConstBlockIO},
    {"tDWorkType", "localDW", SystemData::DWork},
    {"tOutputSizeType", nullptr, std::nullopt},
    {"tParametersType", "localP", SystemData::Parameters},
    {"tConstParamType", nullptr, std::nullopt},
    {"tConstParamWithInitType", nullptr, std::nullopt},
    {"tContStateType", "localX", SystemData::ContStates},
    {"tXdisType", "localXdis", SystemData::ContStatesDisabled},
    {"tXdotType", "localXdot", SystemData::Derivatives},
    {"tXAbsTolType", "localXAbsTol", SystemData::AbsoluteTolerances},
    {"tXPerturbMinType", "localXPerturbMin", SystemData::PerturbMin},
    {"tXPerturbMaxType", "localXPerturbMax", SystemData::PerturbMax},
    {"tZCSignalValueType", "localZCSV", SystemData::ZCSignalValues},
    {"tPrevZCStateType", "localZCE", SystemData::ZCEvent},
    {"tMachineLocalDataType", nullptr, std::nullopt},
}};

struct ContainerVarType {
  ZVBCG::ZvbCgVarTypeEnum type;
  /// The invariant that a container of another type fails.
  const char* check;
};

// Stringizing the argument keeps the type and its message in step: ZVB_CG_NSZC_VAR yields both the
// enumerator and a text ending in ZVBCG::ZVB_CG_NSZC_VAR.
#define VQ_CONTAINER_VAR_TYPE(type)                                                                                    \
  { ZVBCG::type, "cgVars->getCGVarType() == ZVBCG::" #type }

/// The var type of the records behind each kind that a var container holds.
constexpr ContainerVarType containerVarType(VarGroupEnum kind) {
  switch (kind) {
  case tContState: return VQ_CONTAINER_VAR_TYPE(ZVB_CG_CSTATE_CGVAR);
  case tXdis: return VQ_CONTAINER_VAR_TYPE(ZVB_CG_CSTATE_DISABLED_CGVAR);
  case tXdot: return VQ_CONTAINER_VAR_TYPE(ZVB_CG_DERIVATIVE_CGVAR);
  case tXAbsTol: return VQ_CONTAINER_VAR_TYPE(ZVB_CG_CSTATE_ABSOLUTE_TOLERANCE_CGVAR);
  case tXPerturbMin: return VQ_CONTAINER_VAR_TYPE(ZVB_CG_CSTATE_PERTURB_MIN_CGVAR);
  case tXPerturbMax: return VQ_CONTAINER_VAR_TYPE(ZVB_CG_CSTATE_PERTURB_MAX_CGVAR);
  case tZCSignalValue: return VQ_CONTAINER_VAR_TYPE(ZVB_CG_NSZC_VAR);
  // Stands for tPrevZCState, but would also accept a kind that has no container. The static_assert
  // in VarHStructStartIdx keeps such kinds out.
  default: return VQ_CONTAINER_VAR_TYPE(ZVB_CG_ZCE_VAR);
  }
}

#undef VQ_CONTAINER_VAR_TYPE

constexpr bool isContainerKind(VarGroupEnum kind) {
  // Relies on the enum listing the container kinds without a gap from tContState to tPrevZCState.
  // A kind inserted between them counts as a container kind and needs its own case in
  // containerVarType.
  return kind >= tContState && kind <= tPrevZCState;
}

AggTableSectionInfo parameterSection(const VQCompBD* cbd, AggTableSection section) {
  return GetRunTimeParamTblSectionInfo(cbd, section);
}

// The base fixes isHierarchical for the kind, so it always agrees with the isHierarchicalVarGroup
// tests that select branches in the template.
template <VarGroupEnum N>
using KindBase = std::conditional_t<ZVBCG::isHierarchicalVarGroup(N), HierarchicalVarGroup, FlatVarGroup>;

// Branches under if constexpr are dropped for the other kinds, so each instantiation holds only
// its own rule. The base class depends on N, which is why inherited members are reached through
// this-> or a qualified name; a bare name would not be looked up in the base.
template <VarGroupEnum N>
class PredefinedVarGroup final : public KindBase<N> {
public:
  using KindBase<N>::KindBase;

  VarGroupEnum getCategory() const override { return N; }
  std::string getTypeNameKey() const override { return kKindNames[N].typeNameKey; }
  std::string getLocalName() const override {
    // The std::string in the other arm gives the whole conditional that type, so a flat kind's
    // null name becomes an empty string and is never converted itself.
    return kKindNames[N].localName ? kKindNames[N].localName : std::string();
  }

  std::string getSubsystemType() const override {
    // The test must be made at compile time and guard the dereference, because flat kinds have no
    // systemData. Flat kinds answer with an empty name.
    if constexpr (ZVBCG::isHierarchicalVarGroup(N))
      return this->getFirstInstanceCompInfo().namesOf(*kKindNames[N].systemData).typeName;
    return {};
  }

  std::string getNonreusedName() const override;
  void computeTypeName() override;

  bool isPerInstanceData() const override {
    // The kinds listed hold data that is not separate for each instance. The answer also feeds the
    // pointer rules, where it keeps these kinds from being pointer-accessed merely because
    // automatic data lies outside the model file.
    return !(N == tConstBlockIOStruct || N == tParameters || N == tConstParamStruct || N == tConstParamWithInitStruct ||
             N == tMachineLocalData);
  }
  bool isAccessedThroughPointer() const override;
  bool trackAsFcnArgument() const override {
    if constexpr (N == tDWork)
      return !this->getZVBContext()->machineDataInGlobalGroups();
    return N != tConstParamStruct && N != tConstParamWithInitStruct;
  }
  bool enforceElementAlign() const override {
    return N == tInput || N == tOutput || N == tBlockIO || N == tConstBlockIOStruct || N == tDWork ||
           N == tParameters || N == tConstParamStruct || N == tConstParamWithInitStruct;
  }
  // Read by VarGroupImpl::computeTypeName: in C++ class mode, a model-reference node's group of
  // these two kinds is named from the root's identifier table, not from the system's compile
  // information.
  bool useRootNameForCPPMdlRefNode() const override { return N == tBlockIO || N == tDWork; }
  bool isSharedByAllInstances() const override;

  int getGlobalOffset() const override;
  int VarHStructStartIdx() const override;
  int VarHStructEndIdx() const override;
  unsigned getVarGroupElementIdx(int index, const CG::Var* var) const override;

private:
  const VQCompBD* cbd() const { return this->getCompBD(); }
  void assertRootNode() const { VQ_ASSERT_MSG(this->cg().isRootNode(), "fCg->isRootNode()"); }
  void assertRootSystem() const {
    // Checks the system's child call graph, not the node that assertRootNode looks at, so the two
    // asserts are not interchangeable.
    VQ_ASSERT_MSG(this->cg().getCompInfo()->getChildCallGraph()->isRootNode(),
                  "(fCg->getCompInfo())->getChildCallGraph()->isRootNode()");
  }
  /// The node's own compile information, or its first instance's.
  const zvbCompInfo& ownCompInfo() const {
    const zvbCompInfo* own = this->cg().getCompInfo()->getZvbCompInfo();
    // The fallback brings its own preconditions: the node must have its own data scope, and the
    // kind must be hierarchical or the node the root.
    return own ? *own : this->getFirstInstanceCompInfo();
  }
  /// The continuous-state or zero-crossing records of the system; null when the build has none of the kind.
  const ZVBCG::ZVBCGVarContainer* container() const {
    constexpr ContainerVarType expected = containerVarType(N);
    const ZVBCG::ZVBCGVarContainer* vars = this->getZVBContext()->getVarContainer(expected.type);
    if (vars)
      VQ_VERIFY_MSG(vars->getCGVarType() == expected.type, expected.check);
    return vars;
  }
  /// The extra way of reaching disabled states and non-sampled zero crossings that some simulations take.
  bool reachesDisabledStatesByPointer() const {
    const ZVBCG::ZVBContext* context = this->getZVBContext();
    // The feature flag and the diagram's setting are both needed, together with at least one of
    // the two context flags; none of them is enough alone.
    return context->disabledStatesFlag() && cbd()->getDisabledStatesSetting() != 0 &&
           (context->rootInParentGroupsFlag() || context->disabledStatesExtraFlag());
  }
  bool perInstanceOutsideModelFile() const {
    const ZVBCG::ZVBContext* context = this->getZVBContext();
    // The same condition as the last step of VarGroupImpl::isAccessedThroughPointer, but without
    // its limit to the root, so kinds that use it can be pointer-accessed in any system.
    return context->autoDataOutsideModelFile() && !context->classSelf() && isPerInstanceData();
  }
};

template <VarGroupEnum N>
std::string PredefinedVarGroup<N>::getNonreusedName() const {
  if constexpr (!ZVBCG::isHierarchicalVarGroup(N)) {
    return {};
  } else {
    const VarGroupHelper::CallGraphInterface& node = this->cg();
    // This case has to precede the general test below, which would answer with an empty name for a
    // model-reference node without a non-reused hierarchy.
    if constexpr (N == tParameters) {
      if (!node.hasNonreusedHierarchy() && node.isModelRefNode())
        return this->lookupGlobalName("tParametersNonReused");
    }
    if (!node.hasNonreusedHierarchy())
      return {};
    if constexpr (N == tBlockIO || N == tDWork || N == tPrevZCState) {
      // A referenced model of one instance keeps its data in one structure of the parent's.
      const VQRootBD* root = cbd()->getRootBD();
      // Applies only to a referenced model that can't be instantiated more than once and isn't
      // packaged as a C++ class. Other nodes go on to their own variable name at the end.
      if (node.isModelRefNode() && !root->getOKToMultiInstanceModelReference() &&
          root->getCodeInterfacePackaging() != CodeInterfacePackaging::CppClass) {
        if (this->getZVBContext()->instanceNamedDataFlag()) {
          constexpr const char* kMember = N == tBlockIO ? "rtb" : N == tDWork ? "rtdw" : "rtzce";
          // The group becomes a member of the referenced model's work structure: if that variable
          // is called mdl_DW, block I/O is named mdl_DW.rtb and work data mdl_DW.rtdw.
          return fmt::format("{}.{}", ownCompInfo().namesOf(SystemData::ModelRefDWork).variableName, kMember);
        }
        const ZVBCG::ZVBCGVarGroup* parent = this->getParentVarGroup();
        // A parent that is the self structure does not lend its name; the group then falls through
        // to its own variable name, as it does with no parent.
        if (parent && !parent->getIsSelf())
          return parent->name();
      }
    }
    return ownCompInfo().namesOf(*kKindNames[N].systemData).variableName;
  }
}

template <VarGroupEnum N>
void PredefinedVarGroup<N>::computeTypeName() {
  // The common rule sets the type name first; only constant block I/O adds a tag, and only when
  // the target language is C++.
  VarGroupImpl::computeTypeName();
  if constexpr (N == tConstBlockIOStruct) {
    const zvbCompInfo& first = this->getFirstInstanceCompInfo();
    if (cbd()->getRootBD()->getTargetLang() == TargetLang::Cpp) {
      // The tag follows the same split as the type name: the identifier table at the root, the
      // first instance's compile information below it, cut to 256 characters.
      const std::string tag = this->cg().isRootNode() ? this->lookupGlobalName("tConstBlockIOTypeTag")
                                                      : first.constBlockIOTypeTag.substr(0, kStructureNameLimit);
      this->setTypeTag(tag);
    }
  }
}

template <VarGroupEnum N>
bool PredefinedVarGroup<N>::isAccessedThroughPointer() const {
  const ZVBCG::ZVBContext* context = this->getZVBContext();
  if constexpr (N == tParameters) {
    // Narrower than the common rule: rootDataByPointerFlag and the placement of automatic data
    // have no effect on parameters.
    return this->cg().isRootNode() && (context->machineDataInGlobalGroups() || context->rootGroupsByPointerFlag());
  } else if constexpr (N == tConstParamStruct || N == tConstParamWithInitStruct) {
    return false;
  } else if constexpr (N == tContState || N == tXdot) {
    // Here a non-reused hierarchy is enough by itself, and no clause asks for the root, so states
    // of a nested system can be pointer-accessed too.
    return context->contStatesByPointerFlag() || this->cg().hasNonreusedHierarchy() || perInstanceOutsideModelFile();
  } else if constexpr (N == tXdis) {
    return context->contStatesByPointerFlag() || reachesDisabledStatesByPointer() ||
           this->cg().hasNonreusedHierarchy() || perInstanceOutsideModelFile();
  } else if constexpr (N == tXAbsTol || N == tXPerturbMin || N == tXPerturbMax) {
    return true;
  } else if constexpr (N == tZCSignalValue) {
    // This test comes before the root test because it holds for nodes below the root as well. The
    // reasons in the last return count only at the root.
    if (this->cg().hasNonreusedHierarchy())
      return true;
    if (!this->cg().isRootNode())
      return false;
    return context->contStatesByPointerFlag() || reachesDisabledStatesByPointer() || perInstanceOutsideModelFile();
  } else {
    return VarGroupImpl::isAccessedThroughPointer();
  }
}

template <VarGroupEnum N>
bool PredefinedVarGroup<N>::isSharedByAllInstances() const {
  if constexpr (N == tParameters) {
    switch (gbd_PrmTuningMode(cbd()->getRootBD())) {
    case PrmTuningMode::Inlined: return true;
    case PrmTuningMode::AllTunable: {
      const int rootIdx = cbd()->getCallGraph()->getRootNode()->getSystemIdx();
      // With all parameters tunable, a single system's group is shared. If the root's system index
      // is 5, that is system 4 in a model reference target and system 5 in other builds.
      return this->getSystemIdx() == (this->getZVBContext()->isModelReferenceTarget() ? rootIdx - 1 : rootIdx);
    }
    default: return false;
    }
  }
  return false;
}

template <VarGroupEnum N>
int PredefinedVarGroup<N>::getGlobalOffset() const {
  switch (N) {
  case tInput:
  case tOutput: assertRootNode(); return 0;
  case tInputSize:
  case tOutputSize:
  case tMachineLocalData: assertRootNode(); return -1;
  case tBlockIO: return this->cg().getBlockIOStartIdx();
  case tConstBlockIOStruct:
  // Offset and start are the same for these kinds, but their element numbers come from their own
  // branches in getVarGroupElementIdx, not from the common formula.
  case tDWork: return VarHStructStartIdx();
  // Leaves out the system's own first parameter, unlike VarHStructStartIdx, so parameter elements
  // are numbered through the whole tunable section and not afresh in each system.
  case tParameters: return parameterSection(cbd(), AGG_TBL_SEC_TUNABLE).start;
  case tConstParamStruct: assertRootNode(); return parameterSection(cbd(), AGG_TBL_SEC_CONST).start;
  case tConstParamWithInitStruct: assertRootNode(); return parameterSection(cbd(), AGG_TBL_SEC_CONST_WITH_INIT).start;
  case tContState:
  case tZCSignalValue:
  // With an offset of 0, the common formula numbers continuous states and zero-crossing signals
  // from the start of the system's own range.
  case tPrevZCState: return 0;
  default: return -1;
  }
}

template <VarGroupEnum N>
int PredefinedVarGroup<N>::VarHStructStartIdx() const {
  if constexpr (N == tInput || N == tOutput || N == tInputSize || N == tOutputSize || N == tMachineLocalData) {
    return 0;
  } else if constexpr (N == tBlockIO) {
    return this->cg().getBlockIOStartIdx();
  } else if constexpr (N == tConstBlockIOStruct) {
    // The compile information counts from the start of the constant section, so the section's
    // start is added. With a section at 40 and a first record of 3, the range starts at 43; a
    // count of 5 ends it at 48, one past the last record.
    return cbd()->blockIO.start(BufferSection::Constant) + ownCompInfo().constBlockIO.first;
  } else if constexpr (N == tDWork) {
    return this->cg().getCompInfo()->getDWorkRecordHStructStartIndex();
  } else if constexpr (N == tParameters) {
    return parameterSection(cbd(), AGG_TBL_SEC_TUNABLE).start + ownCompInfo().parameters.first;
  } else if constexpr (N == tConstParamStruct) {
    // Constant parameters are not divided among systems: the range is the whole section, which
    // makes sense only for the root system.
    assertRootSystem();
    return parameterSection(cbd(), AGG_TBL_SEC_CONST).start;
  } else if constexpr (N == tConstParamWithInitStruct) {
    assertRootSystem();
    return parameterSection(cbd(), AGG_TBL_SEC_CONST_WITH_INIT).start;
  } else {
    // Stops the build if a new kind reaches this branch without being a container kind, before
    // containerVarType could give it the default type.
    static_assert(isContainerKind(N));
    const ZVBCG::ZVBCGVarContainer* vars = container();
    // Without a container, both start and end are -1, so a loop from start to end visits nothing.
    return vars ? static_cast<int>(vars->getStartIdx(this->cg().getCompInfo())) : -1;
  }
}

template <VarGroupEnum N>
int PredefinedVarGroup<N>::VarHStructEndIdx() const {
  if constexpr (N == tInput || N == tInputSize) {
    // Input sizes share the inputs' range, one record per external inport: 3 inports give 0 to 3,
    // with the end not included.
    return cbd()->getNumExternalInports();
  } else if constexpr (N == tOutput || N == tOutputSize) {
    return cbd()->getNumExternalOutports();
  } else if constexpr (N == tMachineLocalData) {
    // The start is 0 as well, so this group covers no model records.
    return 0;
  } else if constexpr (N == tBlockIO) {
    // Start and count must come from the same record. getBlockIOStartIdx and ownCompInfo both
    // prefer the node's own information and turn to the first instance when it has none.
    return VarHStructStartIdx() + ownCompInfo().blockIO.count;
  } else if constexpr (N == tConstBlockIOStruct) {
    return VarHStructStartIdx() + ownCompInfo().constBlockIO.count;
  } else if constexpr (N == tDWork) {
    return this->cg().getCompInfo()->getDWorkRecordHStructEndIndex();
  } else if constexpr (N == tParameters) {
    return VarHStructStartIdx() + ownCompInfo().parameters.count;
  } else if constexpr (N == tConstParamStruct) {
    const AggTableSectionInfo section = parameterSection(cbd(), AGG_TBL_SEC_CONST);
    return section.start + section.count;
  } else if constexpr (N == tConstParamWithInitStruct) {
    const AggTableSectionInfo section = parameterSection(cbd(), AGG_TBL_SEC_CONST_WITH_INIT);
    return section.start + section.count;
  } else {
    const ZVBCG::ZVBCGVarContainer* vars = container();
    return vars ? static_cast<int>(vars->getEndIdx(this->cg().getCompInfo())) : -1;
  }
}

template <VarGroupEnum N>
unsigned PredefinedVarGroup<N>::getVarGroupElementIdx(int index, const CG::Var* var) const {
  if constexpr (N == tConstBlockIOStruct) {
    // Comes to the index less the constant section's start. With a section at 40 and a first
    // record of 3, record 45 becomes 45 - 43 + 3 = 5, so numbering runs on across systems.
    return static_cast<unsigned>(index - VarHStructStartIdx() + ownCompInfo().constBlockIO.first);
  } else if constexpr (N == tDWork) {
    // Work records don't map to elements by a fixed distance, so the element number is read from
    // the diagram's map, keyed by the index.
    return static_cast<unsigned>(cbd()->dworkMap.at(index).record().recordIndex);
  } else if constexpr (N == tParameters) {
    // With the tunable section at 100 and the system's first parameter at 20, index 125 gives
    // element 25, not 5.
    return static_cast<unsigned>(index - getGlobalOffset());
  } else if constexpr (N == tPrevZCState) {
    // The number comes from the variable's two indices and the index argument is ignored, so
    // callers must pass a real variable for this kind; the others never read it.
    const ZVBCG::VarInfo& info = ZVBCG::getVarInfo(var);
    return static_cast<unsigned>(ZVBCG::ZVBContext::getOverallZCIdx(info.index, info.index2));
  } else {
    return VarGroupImpl::getVarGroupElementIdx(index, var);
  }
}

template <VarGroupEnum... Kinds>
std::unique_ptr<VarGroupImpl> makeOfKind(VarGroupEnum kind, std::integer_sequence<VarGroupEnum, Kinds...>,
                                         std::unique_ptr<VarGroupHelper::CallGraphInterface>& cg,
                                         ZVBCG::ZVBContext* context, int index, std::string& name) {
  // The fold compares the run-time kind with each listed kind and constructs the one that matches.
  // cg and name come by reference so that they are moved from only in that branch; with each kind
  // listed once, that happens at most once. If nothing matches, the result is null.
  std::unique_ptr<VarGroupImpl> group;
  ((kind == Kinds
        ? void(group = std::make_unique<PredefinedVarGroup<Kinds>>(std::move(cg), context, index, std::move(name)))
        : void()),
   ...);
  return group;
}

} // namespace

using ExternInportVarGroup = PredefinedVarGroup<tInput>;
using ExternOutportVarGroup = PredefinedVarGroup<tOutput>;
using BlockIOVarGroup = PredefinedVarGroup<tBlockIO>;
using DWorkVarGroup = PredefinedVarGroup<tDWork>;
using ParamVarGroup = PredefinedVarGroup<tParameters>;

std::unique_ptr<VarGroupImpl> makePredefinedVarGroup(VarGroupEnum kind,
                                                     std::unique_ptr<VarGroupHelper::CallGraphInterface> cg,
                                                     ZVBCG::ZVBContext* context, int index, std::string name) {
  // The assert checks only the upper bound. A kind below it that is missing from AllKinds would
  // pass and come back as null, so a new kind must be added to this list as well as to kKindNames.
  // The order matters there, but not here.
  VQ_ASSERT_MSG(kind < NUM_PREDEFINED_VARGROUPS, "varGroupType < VQCG::NUM_PREDEFINED_VARGROUPS");
  using AllKinds = std::integer_sequence<VarGroupEnum, tInput, tOutput, tInputSize, tBlockIO, tConstBlockIOStruct,
                                         tDWork, tOutputSize, tParameters, tConstParamStruct, tConstParamWithInitStruct,
                                         tContState, tXdis, tXdot, tXAbsTol, tXPerturbMin, tXPerturbMax, tZCSignalValue,
                                         tPrevZCState, tMachineLocalData>;
  return makeOfKind(kind, AllKinds{}, cg, context, index, name);
}

} // namespace VQCG
