/*
 * Ties the compile events of a component to the handlers that do the code generation work. One
 * registration function walks through a fixed list and puts a handler for each entry on the
 * signals manager of the component that it is given, so a component takes part once that function
 * has run for it. A small template lets the compiler check a handler against the signature of its
 * event. Two local adapters fit functions whose own form does not match what the event expects.
 */
#include "vqcg_impl/events/CompileListeners.h"

#include "VQCG/call_graph/VQCGCallGraphUtils.h"
#include "VQCG/coder_groups/GroupRegistration.h"
#include "engine/events/CompileEvents.h"
#include "engine/parameters/Identities.h"
#include "events/Handlers.h"
#include "events/ListenerRegistration.h"
#include "vqcg_impl/coder_groups/InternalDataGroups.h"
#include "vqcg_impl/coder_groups/ParameterGroups.h"
#include "vqcg_impl/message/MessageServiceListeners.h"
#include "vqcg_impl/records/CanonicalArguments.h"
#include "vqcg_impl/rls/RLSUtilities.h"
#include "vqcg_impl/signals/SourceSignal.h"
#include "vqcg_impl/vq_access_functions/SimulationAccessFunctions.h"
#include "vqcg_impl/zvbcg/BlockValidation.h"
#include "vqcg_impl/zvbcg/ZVBCGSignal.h"

namespace {

// The event is given explicitly and fixes the handler's type, which is not deduced from the
// argument. A handler with the wrong parameters therefore fails to compile instead of failing when
// the event is raised.
template <VQCGImplEvent Event>
void listen(const VQCompBD* cbd, typename vqes::meta::EventTraits<Event>::Signature* handler) {
  vqes::registerListener<Event>(cbd->getSignalsManager(), handler, "libvqcg_impl");
}

// The event takes its answer through a reference parameter, while CanInpScalarPassByRef returns
// it; this adapter copies one into the other.
void answerScalarPassByRef(const VQCompBD* cbd, const VQBlock* block, int port, int type, bdCompInfo* system,
                           bool& isByReference) {
  isByReference = VQCG::CanInpScalarPassByRef(cbd, block, port, type, system);
}

// Returns nothing, so a result of the call does not reach whoever raises the event.
void markBlockTransformable(const VQRootBD* root, VQBlock* block) {
  ZVBCGTest::isBlkTransformable(root, block);
}

} // namespace

// The event, not the handler's name, decides when a handler runs, and the two can differ. Adding a
// handler means adding a line here with a function that has the event's exact signature.
void RegisterVQCGImplCompileListeners(VQCompBD* bd) {
  using enum VQCGImplEvent;
  listen<PRECOMPILE_CODE_GEN_INIT>(bd, PrecompileCodeGenInitImpl);
  listen<CAN_INP_SCALAR_PASS_BY_REF>(bd, answerScalarPassByRef);
  listen<COMP_INP_SIG_SRC_FOR_CHKSUM>(bd, VQCG::getCompInputPortSignalSrcForChecksum);
  listen<COMP_INP_VAR_FOR_ACTSRC>(bd, ZVBCG::getBlockInputVarForActSrc);
  listen<COMP_OUTP_SIG_SRC_FOR_CHKSUM>(bd, VQCG::getCompOutputPortSignalSrcForChecksum);
  listen<VQCOMP_SETUP_FOR_CODEGEN>(bd, VQCompSetupForCodegenImpl);
  listen<VERIFY_RLS_CHKSUM>(bd, VQCG::rls::verifyRLSChecksum);
  listen<INSERT_BUF_INSIDE_SS_OUTPORTS>(bd, InsertBufInsideSSOutportsImpl);
  listen<INSERT_BUF_SS_FPC>(bd, InsertBufSSFPCImpl);
  listen<INSERT_BUF_FOR_REUSABLE_SUBSYSTEM>(bd, InsertBufForReusableSubsystemImpl);
  listen<POST_COMP_REUSE>(bd, PostCompReuseImpl);
  listen<DESTROY_VQCG_COMP_INFO>(bd, destroyZvbCompInfo);
  listen<POST_COMP_CONFIG_NONVIRTSS>(bd, PostCompConfigNonvirtSSImpl);
  // The handler's name speaks of checksums, but it runs on the canonical I/O event; it validates
  // the prototypes and prunes that I/O.
  listen<POST_CANIO>(bd, VQCGPostChecksumsImpl);
  listen<CODE_GEN_PRE_BLKIO_INDICES_SETUP>(bd, CodeGenPreBlkIOIndicesSetupImpl);
  listen<VALIDATE_DWORK_ATTRIB>(bd, ValidateDWorkAttribImpl);
  listen<ADD_CHECK_INSTP>(bd, VQCG::checkAndRegisterInstPForCanonicalParams);
  listen<SET_CHECK_PRM_PROPS>(bd, VQCG::setCheckParameterProperties);
  listen<GET_PRM_TUNABILITY>(bd, VQCG::isParameterTunableFromTop);
  listen<REG_TAVRENCAT_GROUPS>(bd, VQCG::registerModelAndDictionaryCoderGroups);
  listen<CODE_GEN_POST_EVAL_PARAMS_INIT>(bd, VQCGPostEvalParamsInitImpl);
  listen<ADD_INSTP_BLOCK_TP>(bd, AddInstPBlockTPImpl);
  listen<UPDATE_TEST_POINTED_STATUS>(bd, UpdateTestPointedStatusImpl);
  listen<VALIDATE_VQFCN>(bd, ValidateVQFcnImpl);
  listen<CODE_GEN_POST_PROPAGATION>(bd, CodeGenPostPropagationImpl);
  listen<CODE_GEN_PRE_EVAL_ALL_BLOCKS>(bd, CodeGenPreEvalAllBlocksImpl);
  listen<CODE_GEN_POST_EVAL_ALL_BLOCKS>(bd, CodeGenPostEvalAllBlocksImpl);
  listen<VALIDATE_ROOT_IO_FOR_FPC>(bd, ValidateRootIOForFPCImpl);
  listen<CODE_GEN_POST_SETUP_FOR_LINK>(bd, CodeGenPostSetupForLinkImpl);
  // A second handler for an event that VQCompSetupForCodegenImpl already listens to; both are
  // registered on the same manager, this one later.
  listen<VQCOMP_SETUP_FOR_CODEGEN>(bd, createCoderDataGroupsForMultiSolverContStates);
  listen<SET_COMP_SVC_FCN_NAME>(bd, vqmsg::onSetCompSvcFcnName);
  listen<SET_COMP_SVC_ARG_INFO_FROM_PORT>(bd, vqmsg::onSetCompSvcArgInfoFromPort);
  listen<SET_CODER_DI_ACCESS_METHODS>(bd, onSetCoderDIAccessMethods);
  listen<CODE_GEN_POST_INACTIVE_VARIANTS_REMOVAL>(bd, CodeGenPostInactiveVariantsRemovalImpl);
  // This handler lays out two kinds of work vectors in one call and reports through its reference
  // parameters.
  listen<SET_BLK_WRK_VEC_IDCS_OFFSETS>(bd, SetBlkWrkVecIdcsOffsetsImpl);
  listen<VALIDATE_RETURN_BY_VALUE_OUTPORTS>(bd, ValidateReturnByValueOutportsImpl);
  listen<IS_BLK_TRANSFORMABLE>(bd, markBlockTransformable);
  listen<CODE_GEN_POST_COMP_FULL_CANIO>(bd, computeCanonicalIOListener);
  listen<CODE_GEN_PRE_SETUP_FOR_LINK>(bd, CodeGenPreSetupForLinkImpl);
}
