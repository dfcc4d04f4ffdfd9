// The driver of the canonical argument variables, and the argument counts of each kind.
#include "VQCG/var_group_kinds/CanonicalArgDefs.h"

#include "VQCG/var_group_population/KindModules.h"
#include "VQCG/var_group_population/VarTagging.h"
#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderGroupManager.h"
#include "cgmodel/coder_groups/CoderGroupMappingInfo.h"
#include "clients/mappings/VqCoderMappingClient.h"
#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/vqPort.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/connectivity/VarDims.h"
#include "engine/diagram/BlockIO.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/CanonicalPrm.h"
#include "engine/rates/RateUtils.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/CanonicalIO.h"
#include "engine/systems/ForEach.h"
#include "engine/systems/ModelReferenceTarget.h"
#include "engine/systems/bdCompInfo.h"
#include "engine/systems/zvbCompInfo.h"
#include "ir/Type.h"
#include "ir/TypeFactory.h"
#include "ir/Var.h"
#include "ir_context/DynamicMatrixUtility.h"
#include "ir_context/TflCGInterface.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/var_groups/PopulateVarGroupsFcnIF.h"
#include "ir_context/variables/VarInfo.h"
#include "support/Assert.h"
#include "support/PlatformFeatures.h"
#include "symbolic/VCService.h"
#include "vqcg_impl/coder_groups/CoderGroupUtils.h"
#include "vqcg_impl/identifiers/NamingQueries.h"
#include "vqcg_impl/prototypes/zvbCPPClass.h"
#include "vqcg_impl/records/CanonicalArguments.h"
#include "vqcg_impl/rls/UsingLibraryContextCode.h"
#include "vqcg_impl/var_groups/PopulateVarGroups.h"
#include "vqcg_impl/zvbcg/ClassInterface.h"
#include "vqcg_impl/zvbcg/ZVBCGContextInitHelper.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"
#include "zvbgen/records/PortBlocks.h"

#include <boost/range/adaptor/reversed.hpp>

#include <algorithm>
#include <limits>
#include <optional>

namespace VQCG {

namespace {

using VqFcnCallMgr::VqCallGraphNode;

/// The width that stands for an unbounded one while it is kept as an `int`.
constexpr int kUnboundedWidthMarker = 0x7FFFFFFE;

// Narrows a width without losing its two special values: -1 stays -1, and the largest 64-bit
// value, which stands for unbounded, becomes the marker 2147483646. A width of 6 stays 6. Other
// widths have to fit into an int and must differ from the marker.
int widthAsInt(std::int64_t width) {
  if (width == -1)
    return -1;
  if (width == std::numeric_limits<std::int64_t>::max())
    return kUnboundedWidthMarker;
  return static_cast<int>(width);
}

// The inverse of widthAsInt: the marker turns back into the largest 64-bit value, while -1 and
// ordinary widths pass unchanged.
std::int64_t widthFromInt(int width) {
  return width == kUnboundedWidthMarker ? std::numeric_limits<std::int64_t>::max() : width;
}

/// Where an argument variable lives, and whether it joins the var group of its default coder data group.
struct Placement {
  // When set, createPlacedVar puts the variable into the global scope with the grouped var type.
  // When clear, the variable stays in the scope of the argument definitions.
  bool isGrouped = false;
  // Read only for a grouped placement. The variable is then a pointer to the flat type and not an
  // object of that type.
  bool pointsToFlatType = false;
};

/// What the placement of a canonical input or output depends on, besides the argument itself.
struct PlacementQuery {
  // Held by reference, so the string must outlive the query. Both creators pass the name that they
  // got as a reference from the group mapping.
  const std::string& defaultGroupName;
  bool isModelRefNode = false;
  // The caller's final decision, taken after the rule for encapsulated root I/O may have cleared
  // it.
  bool isPassedByPointer = false;
  bool isUsedInVequorFunction = false;
};

Placement placeArgument(const PopulateVarGroupsFcnIF& vgi, const PlacementQuery& query) {
  const VQRootBD* root = vgi.getRootBD();
  const ZVBCG::ZVBContext* context = vgi.getZvbCtx();
  // Without a default group, or for a system that is not the model reference node, the argument is
  // an ordinary one and both flags stay false.
  if (query.defaultGroupName.empty() || !query.isModelRefNode)
    return {};
  const bool usesPluggable = vgi.getCompBD()->usesPluggableInterface();
  const bool multiInstanceTarget = root->getMdlRefTgtType() == MdlRefTgtType::Simulation &&
                                   !ZVBCGContextInitHelper(root, context).isSingleInstanceModelReference();
  // Both creators clear the pointer flag for model reference nodes while the encapsulated root I/O
  // feature is non-zero. This branch can therefore be taken only with the feature at 0, and the
  // plain grouping below only with a value above 0.
  if (usesPluggable && (context->ModelUsesPluggableInterface() || multiInstanceTarget) && query.isPassedByPointer &&
      query.isUsedInVequorFunction)
    return {.isGrouped = true, .pointsToFlatType = true};
  if (VQFEAT_EncapsulatedRootIOForMdlRef.value() > 0)
    return {.isGrouped = true};
  return {};
}

/// Makes the variable where the placement says, and tags it as an ungrouped argument or a grouped one.
CG::Var* createPlacedVar(const CreateCanonicalArgDefVarsBase::Data& data, const Placement& placement,
                         CG::Type* flatType, const std::string& name, ZVBCG::ZvbCgVarTypeEnum varType,
                         const std::vector<std::string>& nameObjects) {
  ZVBCG::ZVBContext* context = data.fVGI.getZvbCtx();
  if (!placement.isGrouped) {
    CG::Var* var = cg_var_create(data.fArgDefScope, flatType, name);
    const VqCallGraphNode* node = data.fSysInfo->getChildCallGraph();
    // The list of name objects is read only for a function with a non-reused name, and then it
    // needs an entry at this argument's index. For other functions the index alone goes into the
    // tag.
    if (hasNonreusedName(node))
      ZVBCG::zvbCreateVarTag4(var, varType, data.fArgDefIdx, nameObjects.at(data.fArgDefIdx));
    else
      ZVBCG::zvbCreateVarTag(var, varType, data.fArgDefIdx);
    return var;
  }
  // The pointer type is made in the context and scope of the flat type that it points to.
  CG::Type* type =
      placement.pointsToFlatType ? CG::TypeFactory(flatType->ctx(), flatType->scope()).pointerType(flatType) : flatType;
  CG::Var* var = cg_var_create(context->getVequorGlobalVarScope(), type, name);
  // The tag's index is the position in this list, which inputs and outputs of all systems share,
  // and not the argument index. With three variables in the list the new one is added first and
  // gets 4 - 1 = 3. Removing or reordering entries would break the tags already set.
  std::vector<CG::Var*>& groupedVars = context->getVarGroupVars();
  groupedVars.push_back(var);
  ZVBCG::zvbCreateVarTag(var, ZVBCG::ZVB_CG_GROUPED_CAN_IO_VAR, vq::count(groupedVars) - 1);
  return var;
}

/// Hands a grouped argument variable to the var group of its default coder data group.
void addToDefaultGroupVarGroup(PopulateVarGroupsFcnIF& vgi, const std::string& groupName, VarGroupEnum kind, int argIdx,
                               CG::Var* var) {
  const VQRootBD* root = vgi.getRootBD();
  const CoderDataGroup* group = getCastedCGModel(root)->getCoderGroupManager()->getCoderDataGroup(groupName);
  const VqCallGraphNode* rootNode = gcg_SubsystemNode(vgi.getCompBD()->getRootSubsystem(), root);
  // The group is looked up for the node of the root subsystem, and the index leads into the
  // context's global var groups. The var group must therefore exist there before a grouped
  // argument is created.
  const unsigned index = vgi.getNestSubstructuresData()->getCallGraphNodeUserDefinedVarGroupIndex(rootNode, group);
  ZVBCG::ZVBCGVarGroup* varGroup = vgi.getZvbCtx()->getVequorGlobalVarGroups().at(index);
  vgi.addVarToVarGroup(kind, argIdx, varGroup, varGroup, var);
}

// A block without a call graph node counts as lying outside such a function.
bool isInVequorFunction(const VQBlock* block) {
  const VqCallGraphNode* node = gcg_BlockParentNode(block);
  return node && node->getVequorFunctionBlock();
}

/// The argument of a root port in the step method of a C++ class whose arguments are the root ports.
struct CppClassArgument {
  // Borrowed from the mapping client or from the class interface. The assert in cppClassArgument
  // keeps it from being null when the argument is handed out.
  const CodeSpecifications::ArgSpec* spec = nullptr;
  bool isConst = false;
};

CppClassArgument cppClassArgument(const VQCompBD* cbd, CodeSpecifications::ArgObjectType type, int port) {
  CppClassArgument argument;
  const VqCppMappingClient* mapping = VqCppMappingClient::getInstance();
  // An active mapping takes precedence. The class interface is asked only when there is no active
  // mapping, not when the mapping lacks a spec for the port; in that case the assert below fires.
  if (mapping && mapping->isActive()) {
    argument.spec = mapping->GetArgSpec(type, port);
    argument.isConst = argument.spec && argument.spec->isConst();
  } else if (const auto* cppClass = dynamic_cast<const zvbCPPClass*>(cbd->archSpec.get())) {
    argument.spec = cppClass->GetArgSpec(type, port);
    // The class interface knows constness for inputs only, so an output found this way is not
    // const.
    argument.isConst = type == CodeSpecifications::ArgObjectType::Inport && cppClass->isInputConst(port);
  }
  VQ_ASSERT_MSG(nullptr != argument.spec, "nullptr != argSpec");
  return argument;
}

// Both creators ask this before they call cppClassArgument, whose assert demands a spec for the
// port. Other systems take name and pointer form from the canonical argument itself.
bool usesCppClassRootPortArguments(const PopulateVarGroupsFcnIF& vgi, bool isModelRefNode) {
  const VQCompBD* cbd = vgi.getCompBD();
  return isModelRefNode && vgi.getRootBD()->getIsCPPClassGenMode() && !cbd->usesPluggableInterface() &&
         ZVBCG::usesCppClassIOArgumentInterface(cbd);
}

/// A For Each subsystem whose code serves different numbers of iterations cannot know the size of a wide argument.
bool hasUnknownSize(const bdCompInfo* system, std::int64_t width) {
  const SubsystemBlock* subsystem = system->getSubsystemBlock();
  // Widths of 2 and above count, while a scalar and the special width -1 do not. An unbounded
  // width counts as wide in either form, as the 64-bit maximum or as the marker.
  return width >= 2 && subsystem && VQImplicitIterSSUtil::IsForEachSS(subsystem) &&
         VQImplicitIterSSUtil::CodeReuseForDiffNumIters(system->getChildCallGraph());
}

} // namespace

bool getMappingFPC(const VqCoderMappingClient* client, const VQRootBD*) {
  // Both an existing C mapping and argument specs for the step function are required. A null
  // client gives false.
  return client && client->doesCMappingExist() && client->FPCStepFcnHasArgSpecs();
}

// Makes the variable of one canonical input. The type comes from the signal's source and the flags
// from the C++ class mapping or from the calling rules. The placement is settled only then,
// because it depends on the final pointer flag. Finally the variable is stored in the canonical
// I/O record and, if grouped, handed to its var group.
template <>
CG::Var* CreateCanonicalArgDefVarsImpl<CanonicalArgDefInput>::createArgDefVar() {
  PopulateVarGroupsFcnIF& vgi = fData->fVGI;
  const bdCompInfo* system = fData->fSysInfo;
  const int argIdx = fData->fArgDefIdx;
  const VQCompBD* cbd = vgi.getCompBD();
  const VQRootBD* root = vgi.getRootBD();
  ZVBCG::ZVBContext* context = vgi.getZvbCtx();
  const std::string& defaultGroup = cbd->getCoderGroupMappingInfo()->getDefaultRootInputsCoderGroupName();

  // Taken by reference, because the variable and its type are written back into the record below.
  compCanonicalIO::Input& input = system->getCanonicalIO()->inputs.at(argIdx);
  const VqeActSrc& source = input.source;
  const VQBlock* srcBlk = source.getBlock();
  const int srcPort = source.getPort();
  // The special widths survive the narrowing, and widthFromInt restores them where a type is built
  // from the width.
  const int width = widthAsInt(source.getSourceWidth());
  // A negative id such as -1 is replaced by 0, so a negative one never reaches the type creation.
  const DTypeId dataTypeId = std::max<DTypeId>(source.getDataTypeId(), 0);
  const bool isComplex = source.isComplexSignal();
  const bool isVarDims = source.hasVarDimsElements();
  std::string name = input.identifier;

  // One reader inside such a function is enough. Only placeArgument uses the answer.
  const bool isUsedInVequorFunction = std::ranges::any_of(vqeGetActDsts(srcBlk, srcPort), [](const VqeActDst& dst) {
    return isInVequorFunction(dst.getInputPort()->getBlock());
  });

  const bool ignoresBounds = context->getDynamicMatrixUtility()->shouldIgnoreBounds();
  CG::Type* flatType = nullptr;
  CG::Type* unflattenedType = nullptr;
  // The block's own output type fits only if the source covers the whole port. A source with
  // variable dimensions qualifies only while bounds are ignored. Otherwise the type is built from
  // the data type and the width: a source that takes 3 of 5 elements gets a type for 3.
  if (source.doesRegionMapFullyToPort() && !(isVarDims && !ignoresBounds)) {
    const auto blockOutputType = [&](ZVBCG::IS_FLAT flat) {
      return ZVBCG::ZVBCGTypeVQ::getBlockOutputType(srcBlk, srcPort, flat, /*busElement=*/-1, ZVBCG::KeepAllDims::No,
                                                    ZVBCG::CreateSymbolicDims::Yes, ZVBCG::UseDestinationDims::No,
                                                    ZVBCG::PreserveDimensions::No);
    };
    flatType = blockOutputType(ZVBCG::IS_FLAT::Yes);
    unflattenedType = blockOutputType(ZVBCG::IS_FLAT::No);
    // A matrix without an upper bound has no fixed element count to flatten to, so the variable
    // takes the unflattened type in this case.
    if (ignoresBounds && ZVBCG::DynamicMatrixUtility::containsDynamicMatrixType(unflattenedType) &&
        ZVBCG::DynamicMatrixUtility::dynamicMatricesAnyUnbounded(unflattenedType))
      flatType = unflattenedType;
  } else {
    flatType = createCGTypeFromVQTypeAndWidth(root, dataTypeId, widthFromInt(width), isComplex, ZVBCG::IS_FLAT::Yes);
    unflattenedType =
        createCGTypeFromVQTypeAndWidth(root, dataTypeId, widthFromInt(width), isComplex, ZVBCG::IS_FLAT::No);
  }

  const bool isModelRefNode = system->getChildCallGraph()->isModelRefNode();
  bool isPointer = false;
  bool isConst = false;
  bool isCppReference = false;
  bool isSliced = false;
  if (usesCppClassRootPortArguments(vgi, isModelRefNode)) {
    VQ_ASSERT_MSG(IS_ROOT_INPORT_BLOCK(srcBlk), "IS_ROOT_INPORT_BLOCK(srcBlk)");
    VQ_ASSERT_MSG(system->getChildCallGraph()->isModelRefNode(), "compInfo->getChildCallGraph()->isModelRefNode()");
    // Root port numbers start at 1 and the specs at 0, so port 1 asks for spec 0.
    const CppClassArgument argument =
        cppClassArgument(cbd, CodeSpecifications::ArgObjectType::Inport, GetInputPortNumber(srcBlk) - 1);
    name = argument.spec->argName;
    isCppReference = argument.spec->category == CodeSpecifications::ArgCategory::Reference;
    // Only a scalar is marked as a pointer here. A wider argument is not, even if its spec is of
    // the pointer category.
    isPointer = width == 1 && argument.spec->category == CodeSpecifications::ArgCategory::Pointer;
    isConst = argument.isConst;
  } else {
    const bool passByRef = CanInpScalarPassByRef(cbd, srcBlk, srcPort, dataTypeId, system);
    // For a wide input both flags stay false, whatever the pass-by-reference query says.
    if (width == 1) {
      isPointer = passByRef;
      isSliced = CanonicalSrcFeedImplictIterSSIterPort(system, srcBlk, srcPort, true);
    }
  }
  // This has to come before placeArgument, which reads the flag: with encapsulated root I/O the
  // argument no longer counts as passed by pointer.
  if (isModelRefNode && VQFEAT_EncapsulatedRootIOForMdlRef.value() != 0)
    isPointer = false;
  const bool unknownSize = hasUnknownSize(system, width);

  const Placement placement = placeArgument(vgi, {.defaultGroupName = defaultGroup,
                                                  .isModelRefNode = isModelRefNode,
                                                  .isPassedByPointer = isPointer,
                                                  .isUsedInVequorFunction = isUsedInVequorFunction});

  // The mapping of a library may rename the argument. That has to be settled before the variable
  // is created with this name. An input without a spec keeps the name found so far.
  if (const SubsystemBlock* subsystem = system->getSubsystemBlock();
      subsystem && VQFEAT_LibraryBasedCodeGen.value() > 0 && subsystem->getGrBlockDiagram()->hasLibraryMapping()) {
    const VqCoderMappingClient* mapping = VqCoderMappingClient::getInstance();
    if (mapping && getMappingFPC(mapping, root))
      if (const CodeSpecifications::ArgSpec* spec =
              mapping->GetArgSpec(CodeSpecifications::ArgObjectType::Inport, argIdx))
        name = spec->argName;
  }

  CG::Var* var = createPlacedVar(*fData, placement, flatType, name, ZVBCG::ZVB_CG_CAN_INPUT_VAR,
                                 system->getZvbCompInfo()->canonicalInputIds);
  input.var = var;
  // The unflattened type is recorded beside the variable, whose own type is normally the flat one.
  input.type = unflattenedType;

  // A sliced scalar is marked as a pointer even when it is not passed by reference. The placement
  // above saw only the plain pointer flag.
  ZVBCG::setIsPointer(var, isPointer || isSliced);
  ZVBCG::setIsCppReference(var, isCppReference);
  ZVBCG::setIsCustomConst(var, isConst);
  ZVBCG::setForEachSliced(var, isSliced);
  ZVBCG::setUnknownSize(var, unknownSize);
  // Inputs are read-only to the function. The creator of the outputs sets no such mark.
  var->setReadOnly(true);

  if (placement.isGrouped)
    addToDefaultGroupVarGroup(vgi, defaultGroup, tInput, argIdx, var);
  return var;
}

namespace {

/// Whether the subsystem's returned output is looked for at all.
bool analysesReturnValue(const VQRootBD* root, const SubsystemBlock* subsystem) {
  if (VQFEAT_ReusableFcnInIR.value() == 0)
    return false;
  const bool hasReturnArgument = subsystem->getReturnArgIdx() >= 0;
  // At 0 or below only an explicit return argument qualifies. Above 0 a subsystem with an
  // optimised interface does too, and with exactly 2 any subsystem does, both only if getVQCI is
  // false. With getVQCI true the return argument alone decides at every level.
  const int returnByValue = VQFEAT_ZVBCGSubsysReturnByValue.value();
  if (returnByValue <= 0)
    return hasReturnArgument;
  if (subsystem->getOptimizedInterface() && !root->getVQCI())
    return true;
  return hasReturnArgument || (returnByValue == 2 && !root->getVQCI());
}

// The blocks come in the order of the subsystem's graph. ReturnValueFacts picks one of them by the
// index of the return argument, so this order must not be changed.
std::vector<const VQBlock*> argumentOutBlocks(const SubsystemBlock* subsystem) {
  std::vector<const VQBlock*> blocks;
  for (const VQBlock* block : subsystem->get_subsystem_graph()->blocks())
    if (block->getBlockType() == VQ_ARG_OUT_BLOCK)
      blocks.push_back(block);
  return blocks;
}

/// A plain value of a scalar type, which a function can return.
bool isScalarType(const CG::Type* type) {
  // The kinds are compared by number, from Enum up to and including 23. Adding or moving members
  // of the enumeration would change which types count as scalar.
  const int kind = static_cast<int>(type->kind());
  return kind >= static_cast<int>(CG::TypeKind::Enum) && kind <= 23;
}

/// The output block that the return considers is conditional on a variant that its subsystem is not.
bool hasOwnVariantCondition(const VQBlock* output, const SubsystemBlock* subsystem) {
  VQ::VCService& service = VQ::VCService::getInstance();
  const VQ::VCSymbolicExprId own = service.getRelativeCondIdx(output);
  const VQ::VCSymbolicExprId around = service.getRelativeCondIdx(subsystem);
  // The conjunction equals the output's own condition when that condition implies the subsystem's.
  // With A around and A and B on the output, the conjunction is A and B, so the answer is true.
  // Equal conditions are ruled out by the first test, and an unrelated B gives A and B, which is
  // not B.
  return own != around && service.AND(own, around) == own;
}

/// Whether the subsystem is a plain function of one output on an embedded C target (candidate rule A), whose output
/// is returned unless its value may have to outlive a call.
bool isPlainFunctionWithOneOutput(const VQCompBD* cbd, const ZVBCG::ZVBContext* context, const bdCompInfo* system,
                                  const SubsystemBlock* subsystem, int numOutputs) {
  const VQRootBD* root = cbd->getRootBD();
  // A single term of this list is enough to disqualify the subsystem. The answer is a fork in
  // ReturnValueFacts: true leads to canReturnPlainOutput alone, false to the return argument and
  // the library code.
  return !(subsystem->IsCondExecSubsystem() || subsystem->IsReusableLibrarySS() || BlockIsLumetra(subsystem) ||
           subsystem->IsVariantSubsystem() || VQImplicitIterSSUtil::IsForEachSS(subsystem) ||
           !IsSingleRateSystem(system) || system->getChildCallGraph()->isModelRefNode() || numOutputs != 1 ||
           root->getIsCPPClassGenMode() || root->getGenerateKvtBFunction() || context->isTargetLangCPP() ||
           !cbd->isCompiledForCodeGen() || cbd->compileSupportsAcceleration() || cbd->getIsHrun() ||
           root->getMdlRefTgtType() == MdlRefTgtType::Simulation || !root->getIsKVTTarget() ||
           context->excludesReturnByValue());
}

/// Whether the single output of a plain function can be returned: neither a conditionally executed subsystem, which
/// may leave it as it was, nor the engine stands against it.
bool canReturnPlainOutput(const SubsystemBlock* subsystem) {
  VQ_ASSERT_MSG(subsystem->getGrNumOutputPorts() == 1, "ssBlk->getGrNumOutputPorts()==1");
  const VQBlock* outport = subsystem->getOutportBlock(0);
  // Looks at what writes the outport and, when the writer is a Merge block, at the sources of each
  // of its inputs. One conditionally executed subsystem among them is enough to refuse.
  for (const VqeActSrc& source : vqeGetBoundedSrcs(outport, 0)) {
    const VQBlock* writer = source.getBlock();
    const auto isCondExec = [](const VQBlock* block) {
      return block->getBlockType() == VQ_SUBSYSTEM_BLOCK && block->asSubsystem()->IsCondExecSubsystem();
    };
    if (isCondExec(writer))
      return false;
    if (writer->getBlockType() == VQ_MERGE_BLOCK)
      for (int input = 0; input < writer->getGrNumInputPorts(); ++input)
        for (const VqeActSrc& merged : vqeGetBoundedSrcs(writer, input))
          if (isCondExec(merged.getBlock()))
            return false;
  }
  // The second pass takes the active sources, and a single port that is excluded from return by
  // value refuses the output.
  for (const VqeActSrc& source : vqeGetActSrcs(outport, 0))
    if (source.getOutputPort()->isReturnByValueExcluded())
      return false;
  return true;
}

/// The prototype of the function that a library has generated for a subsystem linked to it, when the subsystem uses
/// that code; none for a subsystem that the model's mapping places in a library of its own.
std::optional<SCM::Prototype> findLibraryPrototype(const SubsystemBlock* subsystem) {
  if (subsystem->getGrBlockDiagram()->hasLibraryMapping() || !subsystem->IsReusableLibrarySS())
    return std::nullopt;
  const std::optional<SCM::SCMCodeGenerationContext> context =
      VQCG::rls::UsingLibraryContextCode(subsystem).evaluate().context;
  // The result holds its own copy of the prototype, so it does not depend on the local context,
  // which ends with this function. No context means no prototype.
  return context ? std::optional(context->getFPCInfoClass()) : std::nullopt;
}

/// The library's function returns an output: that of the given index, or any.
bool isReturnedByLibraryFunction(const SCM::Prototype& prototype, std::optional<int> index = std::nullopt) {
  // Without an index any returned output matches, which is how returnsThroughLibraryCode asks. The
  // creator of the outputs passes the argument's index to learn about that one output.
  return std::ranges::any_of(prototype.arguments, [&](const SCM::PrototypeArgument& argument) {
    return argument.kind == SCM::ArgumentKind::ReturnedOutput && (!index || argument.index == *index);
  });
}

/// Candidate rule B through library code: the function that the library's code or the library's mapping gives the
/// subsystem returns a value.
bool returnsThroughLibraryCode(const SubsystemBlock* subsystem, std::optional<SCM::Prototype>& prototype) {
  if (VQFEAT_LibraryCodeGenFPC.value() <= 0)
    return false;
  if (!subsystem->getGrBlockDiagram()->hasLibraryMapping()) {
    // The prototype is passed by reference and filled here if the constructor of ReturnValueFacts
    // has not found one yet, so the result stays in the facts. If the lookup finds nothing, the
    // answer is false.
    if (!prototype)
      prototype = findLibraryPrototype(subsystem);
    return prototype && isReturnedByLibraryFunction(*prototype);
  }
  const VqCoderMappingClient* mapping = VqCoderMappingClient::getInstance();
  if (!mapping || !getMappingFPC(mapping, subsystem->getGrBlockDiagram()))
    return false;
  // The whole mapping is searched, and a single outport argument of the value category is enough.
  return std::ranges::any_of(mapping->GetArgs(), [](const CodeSpecifications::ArgSpec& argument) {
    return argument.category == CodeSpecifications::ArgCategory::Value &&
           argument.objectType == CodeSpecifications::ArgObjectType::Outport;
  });
}

/// Whether the source of the returned output may be computed where the function returns it.
bool sourceCanBeReturned(const VQCompBD* cbd, const compCanonicalIO::Output& output) {
  const vqPort* port = output.port;
  const VQBlock* block = port->getBlock();
  // The port may have no block, and then there is nothing to judge and the output is refused.
  if (!block)
    return false;
  const Rate* rate = block->samplingInfo.getOutputPortRate(port->getIndex());
  // A missing rate does not stand against the return. Only the two rate kinds 8 and 18 do, and
  // they are compared by number, so the test depends on the order of the enumeration.
  if (rate && (static_cast<int>(rate->kind()) == 8 || static_cast<int>(rate->kind()) == 18))
    return false;
  if (block->getCompPGTBlockFuncCalledFromIR())
    return false;
  const VQRootBD* root = cbd->getRootBD();
  // One unsuitable reader is enough to refuse the output; an output without readers passes.
  for (const VqeActDst& destination : vqeGetActDsts(block, port->getIndex())) {
    const VQBlock* reader = destination.getInputPort()->getBlock();
    if (zvbgen::records::isControlPortBlock(reader))
      return false;
    // What the root system of a referenced model reads lies in its caller's memory.
    if (root->isModelReferenceTarget() && gcg_BlockParentNode(reader)->isRootNode())
      return false;
  }
  return true;
}

/// What decides about the returned value of a system's function, found once for all of its canonical outputs.
struct ReturnValueFacts {
  // Tells which system the facts belong to. It is null in a fresh object, so the first output
  // created for any system triggers the computation.
  const bdCompInfo* system = nullptr;
  /// The prototype of the library function that the subsystem uses, when it uses one.
  std::optional<SCM::Prototype> libraryPrototype;
  /// Some output may be marked as the returned value.
  bool mayReturn = false;
  // Stays at -1 when there is no return argument, and also when the analysis ends before looking
  // for one.
  int returnArgIdx = -1;

  ReturnValueFacts() = default;
  ReturnValueFacts(PopulateVarGroupsFcnIF& vgi, const bdCompInfo* forSystem);
};

// Each early exit leaves mayReturn false, so refusal is the default. The system is set in every
// case, which keeps the facts from being computed again for the system's next output.
ReturnValueFacts::ReturnValueFacts(PopulateVarGroupsFcnIF& vgi, const bdCompInfo* forSystem) : system(forSystem) {
  const SubsystemBlock* subsystem = system->getSubsystemBlock();
  if (!subsystem)
    return;
  // This precedes the exit for subsystems whose return value is not analysed, so the prototype is
  // at hand for them as well.
  if (VQFEAT_LibraryCodeGenFPC.value() > 0 && VQFEAT_LibraryBasedCodeGen.value() > 0)
    libraryPrototype = findLibraryPrototype(subsystem);
  const VQCompBD* cbd = vgi.getCompBD();
  const VQRootBD* root = vgi.getRootBD();
  if (!analysesReturnValue(root, subsystem))
    return;
  returnArgIdx = subsystem->getReturnArgIdx();
  const bool hasReturnArgument = returnArgIdx >= 0;
  // The argument-out blocks are gathered only where they are used: to count the outputs when there
  // is a return argument, and to pick the output block of a Vequor function. Without a return
  // argument the drawn output ports are counted.
  const std::vector<const VQBlock*> argumentOuts = hasReturnArgument || subsystem->GetIsVequorFunctionBlock()
                                                       ? argumentOutBlocks(subsystem)
                                                       : std::vector<const VQBlock*>();
  const int numOutputs = hasReturnArgument ? vq::count(argumentOuts) : subsystem->getGrNumOutputPorts();
  // The smaller count keeps the port index valid: with 3 argument-out blocks and 2 drawn ports,
  // ports 0 and 1 are checked. A single message port ends the analysis.
  for (int port = 0; port < std::min(numOutputs, subsystem->getGrNumOutputPorts()); ++port)
    if (subsystem->getOutputPort(port)->isMessage())
      return;
  const int considered = hasReturnArgument ? returnArgIdx : 0;
  // With several outputs and no return argument there is no one output to look at, so the variant
  // test is skipped.
  if (hasReturnArgument || numOutputs == 1) {
    const VQBlock* output = nullptr;
    if (subsystem->GetIsVequorFunctionBlock()) {
      output = argumentOuts.at(considered);
    } else {
      VQ_ASSERT_MSG(hasReturnArgument || considered == 0, "oPortIdx==0");
      output = subsystem->getOutportBlock(considered);
    }
    if (hasOwnVariantCondition(output, subsystem))
      return;
  }
  // A plain function's output that cannot be returned is not returned through a return argument either.
  if (isPlainFunctionWithOneOutput(cbd, vgi.getZvbCtx(), system, subsystem, numOutputs))
    mayReturn = canReturnPlainOutput(subsystem);
  else
    mayReturn = (hasReturnArgument && (root->getIsKVTTarget() || vgi.getZvbCtx()->hasReturnArgument())) ||
                returnsThroughLibraryCode(subsystem, libraryPrototype);
}

/// Marks canonical output `index` of the system as its function's returned value where nothing stands against it.
void markReturnValue(PopulateVarGroupsFcnIF& vgi, const ReturnValueFacts& facts, int index, CG::Var* var,
                     CG::Type* recordedType, bool isPointer, bool hasUnknownSize, bool isReturnedFromLibrary) {
  if (!facts.mayReturn)
    return;
  const bdCompInfo* system = facts.system;
  const SubsystemBlock* subsystem = system->getSubsystemBlock();
  const bool hasReturnArgument = facts.returnArgIdx >= 0;
  const compCanonicalIO* canonicalIO = system->getCanonicalIO();
  const bool isTheOnlyOutput = canonicalIO->getNumCanonicalOutputPorts() == 1 && !subsystem->IsReusableLibrarySS();
  // An output gets past this point as the only one of an ordinary subsystem, through an explicit
  // return argument, or because the library returns it. A return argument narrows the choice
  // further: with index 1, output 0 leaves here even if the library's function returns it.
  if (!(isTheOnlyOutput || hasReturnArgument || isReturnedFromLibrary) ||
      (hasReturnArgument && index != facts.returnArgIdx))
    return;
  // Only a scalar that would otherwise be written through a pointer can become the returned value.
  // A model reference output that is returned by value has lost its pointer flag by now, so it
  // leaves here and is marked by setIsReturnByVal instead.
  if (!isScalarType(var->type()) || !isScalarType(recordedType) || !isPointer || hasUnknownSize)
    return;
  // An explicit return argument is accepted without looking at its source.
  if (!hasReturnArgument && !sourceCanBeReturned(vgi.getCompBD(), canonicalIO->outputs.at(0)))
    return;
  putTagHandler(var, CG::TagVequor::VequorTagValue::ReturnValue);
}

} // namespace

// Makes the variable of one canonical output in the same steps as for an input, and decides in
// addition whether the function returns the value. fExtra must point to a ReturnValueFacts object,
// which carries the findings from one output to the next.
template <>
CG::Var* CreateCanonicalArgDefVarsImpl<CanonicalArgDefOutput>::createArgDefVar() {
  PopulateVarGroupsFcnIF& vgi = fData->fVGI;
  const bdCompInfo* system = fData->fSysInfo;
  const int argIdx = fData->fArgDefIdx;
  const VQCompBD* cbd = vgi.getCompBD();
  const VQRootBD* root = vgi.getRootBD();
  ZVBCG::ZVBContext* context = vgi.getZvbCtx();
  const std::string& defaultGroup = cbd->getCoderGroupMappingInfo()->getDefaultRootOutputsCoderGroupName();

  compCanonicalIO::Output& output = system->getCanonicalIO()->outputs.at(argIdx);
  const vqPort* port = output.port;
  const VQBlock* block = port->getBlock();
  const int portIdx = port->getIndex();
  const std::int64_t width = port->getCompDimsWidth();
  const bool isVarDims = block && VqVarDimsUtil::OutputIsVarDims(block, portIdx);
  // Only the hidden root system of a model reference target takes the dimensions of the
  // destination for its types. Other systems use those of the output itself.
  const bool isHiddenRoot = root->isModelReferenceTarget() && system == ModelrefGetHiddenSubsystemCompInfo(cbd);
  const bool isModelRefNode = system->getChildCallGraph()->isModelRefNode();
  const bool isUsedInVequorFunction = isModelRefNode && BlockOutputIsUsedInVequorFunction(block, portIdx);

  const bool keepsBounds = !context->getDynamicMatrixUtility()->shouldIgnoreBounds();
  const auto blockOutputType = [&](ZVBCG::IS_FLAT flat) {
    return ZVBCG::ZVBCGTypeVQ::getBlockOutputType(
        block, portIdx, flat, /*busElement=*/-1, ZVBCG::KeepAllDims::No, ZVBCG::CreateSymbolicDims::Yes,
        isHiddenRoot ? ZVBCG::UseDestinationDims::Yes : ZVBCG::UseDestinationDims::No, ZVBCG::PreserveDimensions::No);
  };
  CG::Type* flatType = blockOutputType(ZVBCG::IS_FLAT::Yes);
  // The variable is created with the flat type in each case. The recorded type keeps the
  // dimensions, unless the output has variable dimensions while bounds are kept; then it is flat
  // too.
  CG::Type* recordedType = blockOutputType(isVarDims && keepsBounds ? ZVBCG::IS_FLAT::Yes : ZVBCG::IS_FLAT::No);

  std::string name;
  bool isPointer = false;
  bool isSliced = false;
  if (usesCppClassRootPortArguments(vgi, isModelRefNode)) {
    const CppClassArgument argument = cppClassArgument(cbd, CodeSpecifications::ArgObjectType::Outport,
                                                       mdlref::getDrivenRootOutportIdx(block, portIdx));
    name = argument.spec->argName;
    // As for inputs, the pointer category counts only for a scalar.
    isPointer = argument.spec->category == CodeSpecifications::ArgCategory::Pointer && width == 1;
  } else {
    name = output.identifier;
    if (width == 1) {
      // A scalar output is written through a pointer, so there is no question of passing by
      // reference as there is for inputs. A wide output leaves both flags false.
      isPointer = true;
      const SubsystemBlock* subsystem = system->getSubsystemBlock();
      // The output's block must lie directly in this For Each subsystem. Even then the output is a
      // slice only if the loop bound query agrees.
      if (VQImplicitIterSSUtil::IsCanOutForImplicitIterSS(block) && subsystem && block->getParent() == subsystem &&
          VQImplicitIterSSUtil::IsForEachSS(subsystem))
        isSliced = VQImplicitIterSSUtil::GetCanReuseForLoopBound(subsystem);
    }
  }

  const bool isReturnedByValue = isModelRefNode && isMdlRefRootOutportPassByReturn(cbd, argIdx);
  // This and the next rule must run before placeArgument and markReturnValue, which both read the
  // pointer flag.
  if (isReturnedByValue)
    isPointer = false;
  if (isModelRefNode && VQFEAT_EncapsulatedRootIOForMdlRef.value() != 0)
    isPointer = false;
  const bool unknownSize = hasUnknownSize(system, width);

  const Placement placement = placeArgument(vgi, {.defaultGroupName = defaultGroup,
                                                  .isModelRefNode = isModelRefNode,
                                                  .isPassedByPointer = isPointer,
                                                  .isUsedInVequorFunction = isUsedInVequorFunction});
  CG::Var* var = createPlacedVar(*fData, placement, flatType, name, ZVBCG::ZVB_CG_CAN_OUTPUT_VAR,
                                 system->getZvbCompInfo()->canonicalOutputIds);

  if (!keepsBounds && (ZVBCG::DynamicMatrixUtility::containsDynamicMatrixType(var->type()) ||
                       var->type()->kind() == CG::TypeKind::Image || var->type()->kind() == CG::TypeKind::String)) {
    const int bufferIdx = port->getBufferIndex();
    // A negative index means that the port has no buffer, and the test for it comes first so that
    // the table is not read with it. Variables of outputs in the Local section are left out; the
    // buffer's own variable is listed by createBlockIOVar.
    if (bufferIdx < 0 || cbd->blockIO.buffers.at(bufferIdx).section != BufferSection::Local)
      context->getDynamicMatrixUtility()->addInitTermVar(var);
  }

  // The facts of the system serve all of its outputs, which come one after the other.
  ReturnValueFacts& facts = *static_cast<ReturnValueFacts*>(fData->fExtra);
  // Three outputs of one system cause one computation. The assignment overwrites the object that
  // createCanonicalArgDefVars owns, so the facts of the system before are gone.
  if (facts.system != system)
    facts = ReturnValueFacts(vgi, system);
  bool isReturnedFromLibrary = false;
  if (const SubsystemBlock* subsystem = system->getSubsystemBlock();
      subsystem && VQFEAT_LibraryCodeGenFPC.value() > 0 && VQFEAT_LibraryBasedCodeGen.value() > 0) {
    // A prototype and a library mapping exclude each other, because findLibraryPrototype returns
    // none for a subsystem with a mapping. The second branch is therefore the one for mapped
    // libraries.
    if (const std::optional<SCM::Prototype>& prototype = facts.libraryPrototype) {
      isReturnedFromLibrary = isReturnedByLibraryFunction(*prototype, argIdx);
    } else if (subsystem->getGrBlockDiagram()->hasLibraryMapping()) {
      // The name is changed on the finished variable, and only for an output that the mapping
      // returns by value. An output of another category, or without a spec, keeps the name found
      // above.
      const VqCoderMappingClient* mapping = VqCoderMappingClient::getInstance();
      if (mapping && getMappingFPC(mapping, subsystem->getGrBlockDiagram()))
        if (const CodeSpecifications::ArgSpec* spec =
                mapping->GetArgSpec(CodeSpecifications::ArgObjectType::Outport, argIdx);
            spec && spec->category == CodeSpecifications::ArgCategory::Value)
          var->setName(spec->argName);
    }
  }

  // Recorded for later steps such as registerFunctionInOutReuse, which reads the variable from
  // here.
  output.var = var;
  output.type = recordedType;
  markReturnValue(vgi, facts, argIdx, var, recordedType, isPointer, unknownSize, isReturnedFromLibrary);

  ZVBCG::setIsPointer(var, isPointer);
  ZVBCG::setIsReturnByVal(var, isReturnedByValue);
  ZVBCG::setForEachSliced(var, isSliced);
  ZVBCG::setUnknownSize(var, unknownSize);

  // The argument index goes along with the kind tOutput, so an input and an output of the same
  // index remain distinct elements.
  if (placement.isGrouped)
    addToDefaultGroupVarGroup(vgi, defaultGroup, tOutput, argIdx, var);
  return var;
}

// createArgDefVar takes no arguments and reads system, scope and index from the shared fData, so
// all three must be set before each call. The system has to be set first, since the count is taken
// from it.
void CreateCanonicalArgDefVarsBase::createForSystem(const VqFcnCallMgr::VqCallGraphNode* node) {
  setSysInfo(node->getCompInfo());
  const int count = getNumArgDefs(fData->fSysInfo);
  setArgDefScope(fData->fVGI.getZvbCtx()->getCanonicalArgDefVarScope());
  ZVBCG::TflCGInterface* replacement = fData->fVGI.getTflCGInterface();
  for (int idx = 0; idx < count; ++idx) {
    setArgDefIdx(idx);
    replacement->collectCanonicalArgDefVars(createArgDefVar());
  }
}

// Walks the systems in reverse list order, as registerFunctionInOutReuse does. The owner test
// keeps the instances of a shared function from defining its arguments again.
void CreateCanonicalArgDefVarsBase::createForAllSystems() {
  const VQCompBD* cbd = fData->fVGI.getCompBD();
  for (const bdCompInfo* system : boost::adaptors::reverse(vqCGSysList(cbd))) {
    const SubsystemBlock* subsystem = system->getSubsystemBlock();
    const VqFcnCallMgr::VqCallGraphNode* node = gcg_SubsystemNode(subsystem, cbd->getRootBD());
    if (isCanonicalArgDefOwner(node, subsystem))
      createForSystem(node);
  }
}

// A system without canonical I/O counts as having no inputs. The loop in createForSystem then does
// not run, and createArgDefVar, which dereferences the canonical I/O, is not reached.
template <>
int CreateCanonicalArgDefVarsImpl<CanonicalArgDefInput>::getNumArgDefs(const bdCompInfo* system) const {
  const compCanonicalIO* canonicalIO = system->getCanonicalIO();
  return canonicalIO ? canonicalIO->getNumCanonicalInputs() : 0;
}

// As for inputs, missing canonical I/O gives 0 and so keeps createArgDefVar from being called.
template <>
int CreateCanonicalArgDefVarsImpl<CanonicalArgDefOutput>::getNumArgDefs(const bdCompInfo* system) const {
  const compCanonicalIO* canonicalIO = system->getCanonicalIO();
  return canonicalIO ? canonicalIO->getNumCanonicalOutputPorts() : 0;
}

// This count comes from the system itself, so it does not depend on canonical I/O being present.
template <>
int CreateCanonicalArgDefVarsImpl<CanonicalArgDefDW>::getNumArgDefs(const bdCompInfo* system) const {
  return system->getNumDWorksCrossSysBound();
}

// A system without a canonical parameter record counts as having no parameter arguments.
template <>
int CreateCanonicalArgDefVarsImpl<CanonicalArgDefParameters>::getNumArgDefs(const bdCompInfo* system) const {
  return system->canonicalPrm ? system->canonicalPrm->getNumArgDefs() : 0;
}

// The inputs of all systems are created before the first output, so grouped inputs also come first
// in the shared list of grouped variables. The facts object lives here for the whole run over the
// outputs. The creator of the inputs gets null, because it does not read that pointer.
void createCanonicalArgDefVars(PopulateVarGroupsFcnIF& vgi) {
  CreateCanonicalArgDefVarsImpl<CanonicalArgDefInput>(vgi, nullptr).createForAllSystems();
  ReturnValueFacts returnValueFacts;
  CreateCanonicalArgDefVarsImpl<CanonicalArgDefOutput>(vgi, &returnValueFacts).createForAllSystems();
}

} // namespace VQCG
