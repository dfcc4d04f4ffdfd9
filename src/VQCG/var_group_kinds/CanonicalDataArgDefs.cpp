// The argument variables of a system's function that stand for data rather than ports: the work vectors that
// cross its boundary and its canonical parameters.
#include "VQCG/var_group_kinds/CanonicalArgDefs.h"
#include "VQCG/var_group_population/KindModules.h"
#include "cgmodel/coder_groups/CoderDI.h"
#include "clients/services/ServicePorts.h"
#include "engine/blocks/BlockPaths.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/vqPort.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/connectivity/VarDims.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/CanonicalPrm.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/ForEach.h"
#include "engine/systems/bdCompInfo.h"
#include "engine/systems/zvbCompInfo.h"
#include "ir/Type.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/blocks/ZVBBlock.h"
#include "ir_context/var_groups/PopulateVarGroupsFcnIF.h"
#include "ir_context/variables/CoderDITag.h"
#include "ir_context/variables/DataConnector.h"
#include "ir_context/variables/VarInfo.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "vqcg_impl/identifiers/NamingQueries.h"
#include "vqcg_impl/records/CanonicalArguments.h"
#include "vqcg_impl/systems/SystemArguments.h"
#include "vqcg_impl/zvbcg/DimSizeDWorks.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

#include <unordered_map>

namespace VQCG {
namespace {

// Creates the variables that a system's function takes as arguments for its boundary-crossing work
// vectors and its canonical parameters. Two specialisations of createArgDefVar do the work, one
// argument per call, picked by the system and argument index held in fData. Both derive a type,
// create the variable in the argument scope, tag it with its kind and index, and store it in the
// system's own argument entry. The work vector path starts from the block's own work vector
// variable, so that variable has to exist first. A parameter can also get a second, non-flat
// variable connected to the flat one.
void tagArgument(CG::Var* var, ZVBCG::ZvbCgVarTypeEnum varType, const bdCompInfo* system, int argIdx,
                 const std::vector<std::string>& nameObjects) {
  if (hasNonreusedName(system->getChildCallGraph()))
    ZVBCG::zvbCreateVarTag4(var, varType, argIdx, nameObjects.at(argIdx));
  else
    ZVBCG::zvbCreateVarTag(var, varType, argIdx);
}

// A block without a parent node in the call graph counts as lying outside, so the answer is false
// rather than a failure.
bool liesInVequorFunction(const VQBlock* block) {
  const VqCallGraphNode* node = gcg_BlockParentNode(block);
  return node && node->getVequorFunctionBlock();
}

/// A Vequor function cannot take data of a variable size other than through its arguments.
void checkVarSizedSideIO(const VQBlock* block, int dwork) {
  // A negative index means that this work vector does not hold the sizes of a block output, so
  // there is nothing to check.
  const int output = GetVarDimsBlockOutputIdxOfDWork(block, dwork);
  if (output < 0)
    return;
  bool entersVequorFunction = false;
  if (IS_ROOT_INPORT_BLOCK(block)) {
    // A root inport is judged by the blocks that its signal reaches. One destination inside a
    // Vequor function is enough, and after the first hit the remaining destinations are no longer
    // looked up.
    for (const VqeActDst& destination : vqeGetActDsts(block, output))
      entersVequorFunction = entersVequorFunction || liesInVequorFunction(destination.getInputPort()->getBlock());
  } else {
    entersVequorFunction =
        VqVarDimsUtil::OutputIsVarDims(block, output) && BlockOutputIsUsedInVequorFunction(block, output);
  }
  if (entersVequorFunction)
    vq::throwIfError(vqsvCreateDiagnostic(
        Vequor::FcnCall::VqFcnCodeGenVarSizedSideIO(vq::toUtf16(getFormattedBlockPath(block, 0x20001)))));
}

/// A work vector that holds a service has the type of the service's variable.
CG::Type* UpdateImplTypeIfServiceDwork(const VQBlock* block, int dwork, CG::Type* type) {
  for (const auto& service : vq::VqServiceMgr::get().services()) {
    const vq::CompServicePort* port = service->getPort();
    // Both the block and the work vector index have to agree, since one block can own several work
    // vectors. A matching service without a variable type does not end the search, and with no
    // usable match the caller's type is returned unchanged.
    if (port && port->getKey().block == block && service->dwork == dwork)
      if (const CG::Type* serviceType = service->getServiceVarType())
        return const_cast<CG::Type*>(serviceType);
  }
  return type;
}

} // namespace

template <>
CG::Var* CreateCanonicalArgDefVarsImpl<CanonicalArgDefDW>::createArgDefVar() {
  const bdCompInfo* system = fData->fSysInfo;
  const int argIdx = fData->fArgDefIdx;
  DWorkCrossSysBound& crossing = const_cast<bdCompInfo*>(system)->getDWorksCrossSysBound().at(argIdx);
  const VQBlock* block = crossing.block;
  const int dwork = crossing.dworkIdx;
  const std::vector<std::string>& names = system->getZvbCompInfo()->canonicalDWorkIds;

  // The argument's type is derived from this variable, so the block's work vector variable must
  // already have been created.
  const CG::Var* dworkVar = ZVBUtil::GetBlockDWorkCGVar(block, dwork);
  VQ_ASSERT_MSG(dworkVar != nullptr, "dworkVar != nullptr");
  // Checked before anything is created, so a rejected variable-size input throws without leaving a
  // half-made argument behind.
  checkVarSizedSideIO(block, dwork);
  CG::Type* type = UpdateImplTypeIfServiceDwork(block, dwork, dworkVar->type());
  // Arguments are passed flat: a 2-by-3 work vector, for example, is passed as its 6 elements
  // without the two dimensions. Types that are not multi-dimensional keep the type found above.
  if (const CG::MatrixType* matrix = CG::MatrixType::cast(type); matrix && matrix->isMultiDimensional())
    type =
        ZVBCG::ZVBCGTypeVQ::getBlockDWorkTypeHelper(block, dwork, ZVBCG::IS_FLAT::Yes, ZVBCG::PreserveDimensions::No);

  // The argument's own identifier; the global names exist only for a function that keeps plain names.
  CG::Var* var = cg_var_create(fData->fArgDefScope, type, system->getDworkIdRec().at(argIdx));
  // The entry is a reference into the system's own list, so this assignment is what makes the
  // argument variable known to the system.
  crossing.var = var;
  tagArgument(var, ZVBCG::ZVB_CG_CAN_DWORK_VAR, system, argIdx, names);
  // Anything that is not a matrix, such as a single double, is passed by pointer so that the
  // function can update the caller's copy. A matrix argument gets no mark, because a C array
  // parameter is already an address.
  ZVBCG::setIsPointer(var, !CG::MatrixType::isa(type));
  return var;
}

template <>
CG::Var* CreateCanonicalArgDefVarsImpl<CanonicalArgDefParameters>::createArgDefVar() {
  PopulateVarGroupsFcnIF& vgi = fData->fVGI;
  const bdCompInfo* system = fData->fSysInfo;
  const int argIdx = fData->fArgDefIdx;
  const VQCompBD* cbd = vgi.getCompBD();
  const VQRootBD* root = vgi.getRootBD();
  ZVBCG::ZVBContext* context = vgi.getZvbCtx();
  // The extra data arrives untyped. The caller must pass exactly this kind of map, as the cast
  // cannot detect another type.
  auto& groupedArguments = *static_cast<std::unordered_map<std::string, CG::Var*>*>(fData->fExtra);

  // Out of range throws, as the list's own access does.
  CanPrmArgDef* argument = system->canonicalPrm->getArgDef(argIdx);
  // The position in the list and the index stored in the argument must agree, because the tag
  // below is made from the position.
  VQ_ASSERT_MSG(argument->getIndex() == argIdx, "static_cast<int>(ad->getIndex()) == fData->fArgDefIdx");

  CG::Var* reused = nullptr;
  if (argument->modelArgument) {
    reused = groupedArguments.try_emplace(argument->name, nullptr).first->second;
    if (reused) {
      const ZVBCG::VarInfo* info = ZVBCG::findVarInfo(reused);
      VQ_ASSERT_MSG(nullptr != info, "nullptr != varInfo");
      argument->dataIndex = info->index;
    }
  }

  const ParamArgDefInfo info = GetParamArgDefInfo(cbd, argument);
  bool isSliced = false;
  bool hasUnknownSize = false;
  const SubsystemBlock* subsystem = system->getSubsystemBlock();
  if (subsystem && VQImplicitIterSSUtil::IsForEachSS(subsystem) &&
      !VQImplicitIterSSUtil::getForEachInfo(subsystem).parameters.empty()) {
    VQ_ASSERT_MSG(subsystem->hasMask(), "mask != nullptr");
    // Slicing applies by name: a parameter is sliced only if the For Each subsystem lists it among
    // its own. Others are passed whole, even inside such a subsystem.
    if (VQImplicitIterSSUtil::getForEachInfo(subsystem).parameters.contains(argument->name)) {
      isSliced = true;
      // When callers with different iteration counts share one function, no single size fits them
      // all, so the size of a sliced argument is marked unknown.
      hasUnknownSize = VQImplicitIterSSUtil::CodeReuseForDiffNumIters(system->getChildCallGraph());
    }
  }

  const bool isPointer = vgi.isCanonicalParamByPointer(info.width, info.dataTypeId, *argument);
  // A parameter that is not retained is typed with id 0 instead of its own data type; its width,
  // dimensions and complexity still apply.
  const DTypeId dataType = isParamRetained(argument) ? info.dataTypeId : DTypeId(0);
  const bool slicesByLoopBound = subsystem && VQImplicitIterSSUtil::IsForEachSS(subsystem) &&
                                 VQImplicitIterSSUtil::getForEachInfo(subsystem).slicesByLoopBound;
  CG::Type* flatType = nullptr;
  CG::Type* nonFlatType = nullptr;
  using ZVBCG::ZVBCGTypeVQ;
  // Symbolic dimensions take precedence over the numeric ones, so the slicing cases below matter
  // only when the symbols are off or the parameter has none.
  if (context->useDimensionSymbols() && info.symbolicDimsId > 0) {
    flatType = ZVBCGTypeVQ::createCGTypeFromVQTypeAndSymbolicDims(root, dataType, info.symbolicDimsId, info.isComplex,
                                                                  ZVBCG::IsVarDims::No, ZVBCG::IS_FLAT::Yes);
    nonFlatType = ZVBCGTypeVQ::createCGTypeFromVQTypeAndSymbolicDims(
        root, dataType, info.symbolicDimsId, info.isComplex, ZVBCG::IsVarDims::No, ZVBCG::IS_FLAT::No);
  } else if (!isSliced || slicesByLoopBound) {
    // The flat type needs only the total width here, while the non-flat one keeps the dimensions.
    // For a 2-by-3 parameter that is a width of 6 against dimensions 2 and 3.
    flatType = createCGTypeFromVQTypeAndWidth(root, dataType, info.width, info.isComplex, ZVBCG::IS_FLAT::Yes);
    nonFlatType = ZVBCGTypeVQ::createCGTypeFromVQTypeAndDimsInfo(root, dataType, info.dims, info.isComplex,
                                                                 ZVBCG::IsVarDims::No, ZVBCG::IS_FLAT::No);
  } else {
    // For a sliced parameter without loop-bound slicing, both types come from the dimensions, and
    // the width is not used for either.
    flatType = ZVBCGTypeVQ::createCGTypeFromVQTypeAndDimsInfo(root, dataType, info.dims, info.isComplex,
                                                              ZVBCG::IsVarDims::No, ZVBCG::IS_FLAT::Yes);
    nonFlatType = ZVBCGTypeVQ::createCGTypeFromVQTypeAndDimsInfo(root, dataType, info.dims, info.isComplex,
                                                                 ZVBCG::IsVarDims::No, ZVBCG::IS_FLAT::No);
  }
  // A parameter passed by pointer has to be a non-matrix; a pointer mark on a matrix would add a
  // second level of indirection.
  VQ_ASSERT_MSG(!isPointer || !CG::MatrixType::isa(flatType), "!isPointer || !CG::MatrixType::isa(flatCgType)");

  CG::Var* var = reused;
  if (!var) {
    var = cg_var_create(fData->fArgDefScope, flatType, argument->identifier);
    var->setReadOnly(true);
    tagArgument(var, ZVBCG::ZVB_CG_CAN_PARAM_VAR, system, argIdx, system->getZvbCompInfo()->canonicalParamIds);
    ZVBCG::setIsPointer(var, isPointer);
    ZVBCG::setForEachSliced(var, isSliced);
    ZVBCG::setUnknownSize(var, hasUnknownSize);
  }

  argument->flatVar = var;
  argument->nonFlatVar = nullptr;
  // If both types are the same, one variable serves both views and nonFlatVar stays null. Readers
  // of nonFlatVar must allow for that.
  if (flatType != nonFlatType) {
    CG::Var* nonFlat = cg_var_create(context->getZVBCGGlobalDataScope(), nonFlatType, argument->identifier);
    ZVBCG::zvbCreateVarTag(nonFlat, ZVBCG::ZVB_CG_CONNECTOR_VAR, -1);
    // The connector ties the shaped variable to the argument with an empty range list. The shaped
    // variable is thus another view of the argument's data and is not itself an argument, hence
    // the index -1 in its tag.
    context->addDataConnector(nonFlat, std::make_unique<ZVBCG::DataConnector>(var, ZVBCG::RangeList()));
    argument->nonFlatVar = nonFlat;
  }

  if (ZVB_CORE::CoderDI* coderDI = argument->coderDI.get()) {
    Parameters::registerInstanceHandle(context, coderDI);
    ZVB_CORE::CoderDITag::setCoderDI(var, coderDI);
    // Parameters accessed through the special macro case stay addressable here even if their
    // interface says otherwise.
    if (!ZVB_CORE::isAccessSpecialCaseParamByMacro(coderDI) && !coderDI->isAddressable()) {
      ZVBCG::setIsAddressable(var, false);
      context->addVarToNonAddressableVarSet(var);
    }
  }
  return var;
}

} // namespace VQCG
