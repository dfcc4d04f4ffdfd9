#include "vqcg_impl/zvbcg/CallSiteInfo.h"

#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/functions/FunctionCatalog.h"
#include "engine/parameters/CanonicalPrm.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/CanonicalIO.h"
#include "engine/systems/bdCompInfo.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "support/Assert.h"
#include "vqcg_impl/zvbcg/PLCModuleInfo.h"
#include "vqcg_impl/zvbcg/ZVBCGIndex.h"
#include "vqcg_impl/zvbcg/ZVBCGSignal.h"

namespace ZVBCG {
namespace {

using ArgumentVars = std::vector<CG::Var*>;

enum class VirtualCallMode { Direct = 0, Virtual = 1, Guarded = 2 };

struct CallFlags {
  bool crossesNoArgFcnBound;
  bool optimizedOrFcnInterface;
  bool useGlobalScope;
};

VirtualCallMode virtualCallModeOf(const VQBlock* aCaller, bool aIsVirtualFcnCall) {
  VQ_ASSERT(aCaller != nullptr || !aIsVirtualFcnCall);
  if (!aIsVirtualFcnCall)
    return VirtualCallMode::Direct;
  return aCaller->getBlockType() == VQ_B_FUNCTION_BLOCK && !aCaller->getBFunction().guardsItsCalls
             ? VirtualCallMode::Guarded
             : VirtualCallMode::Virtual;
}

/// `counts` are those of the inputs, outputs, parameters and work vectors that follow.
std::vector<CG_Obj*> callSiteHeader(const VQBlock* caller, const VqCallGraphNode* node, VQCG::SystemFcnEnum kind,
                                    bool isVirtualFcnCall, const CallFlags& flags, const std::array<int, 4>& counts) {
  ZVBContext* ctx = node->getRootBD()->getZVBContext();
  const VirtualCallMode mode = virtualCallModeOf(caller, isVirtualFcnCall);
  if (mode == VirtualCallMode::Guarded)
    ctx->setGuardVirtualFcnCalls(true);
  const ZVBCGIndex::ZVBCG_BlockIndex callerIndex =
      caller ? ZVBCGIndex::GetZVBBlockIndex(caller) : ZVBCGIndex::ZVBCG_BlockIndex();

  CG::ConstFactory constants(ctx->GetCGIRContext());
  std::vector<CG_Obj*> header{nullptr,
                              constants.pgtIntConst(node->getSystemIdx()),
                              constants.pgtIntConst(node->getInstanceIdx()),
                              CG::plc_CreateCallSiteInstanceNameConst(ctx->GetCGIRContext(), node),
                              constants.pgtIntConst(kind),
                              constants.pgtIntConst(callerIndex.systemIdx),
                              constants.pgtIntConst(callerIndex.blockIdx),
                              constants.pgtIntConst(flags.crossesNoArgFcnBound),
                              constants.pgtIntConst(flags.optimizedOrFcnInterface),
                              constants.pgtIntConst(static_cast<int>(mode)),
                              constants.pgtIntConst(flags.useGlobalScope)};
  for (const int count : counts)
    header.push_back(constants.sint32Const(count));
  return header;
}

template <class VarAt>
ArgumentVars collectArguments(int count, const VarAt& varAt) {
  ArgumentVars vars;
  for (int i = 0; i < count; ++i) {
    CG::Var* var = vars.emplace_back(varAt(i));
    VQ_VERIFY(var != nullptr);
  }
  return vars;
}

ArgumentVars inputArguments(const CallSiteInfoSupport& site, bool useGlobalScope) {
  const bdCompInfo* system = site.argNode->getCompInfo();
  const int numInputArgs = site.isModelRefIO() ? 0 : system->getNumCanonicalInputs();
  if (site.ioFromArgNode || numInputArgs == 0)
    return collectArguments(numInputArgs, [&](int i) { return system->getCanonicalIO()->inputs[i].var; });
  ArgumentVars canInputVars = getSubsystemCanonicalInputVars(system->getSubsystemBlock(), useGlobalScope);
  VQ_VERIFY(canInputVars.size() == size_t(numInputArgs));
  return canInputVars;
}

ArgumentVars outputArguments(const CallSiteInfoSupport& site, bool useGlobalScope) {
  const bdCompInfo* system = site.argNode->getCompInfo();
  return collectArguments(site.isModelRefIO() ? 0 : system->getNumCanonicalOutputPorts(), [&](int i) {
    return site.ioFromArgNode ? system->getCanonicalIO()->outputs[i].var
                              : getSubsystemCanonicalOutputVar(system->getSubsystemBlock(), i, useGlobalScope);
  });
}

ArgumentVars parameterArguments(const CallSiteInfoSupport& site, bool useGlobalScope) {
  const bdCompInfo* system = site.callSiteNode->getCompInfo();
  const CanonicalPrm* parameters = system->canonicalPrm;
  return collectArguments(site.isModelRefCall() || !parameters ? 0 : parameters->getNumArgDefs(), [&](int i) {
    return site.prmsFromCallSiteNode ? parameters->getArgDef(i)->flatVar
                                     : getSubsystemCanonicalPrmVar(system->getSubsystemBlock(), i, useGlobalScope);
  });
}

ArgumentVars dworkArguments(const CallSiteInfoSupport& site, bool useGlobalScope) {
  const bdCompInfo* system = site.callSiteNode->getCompInfo();
  const bool takesDWorks = !site.isModelRefCall() && site.callSiteNode->isReusedFcn();
  return collectArguments(takesDWorks ? system->getNumDWorksCrossSysBound() : 0, [&](int i) {
    return site.prmsFromCallSiteNode ? system->getDWorksCrossSysBound()[i].var
                                     : getSubsystemCanonicalDWorkVar(system->getSubsystemBlock(), i, useGlobalScope);
  });
}

} // namespace

CallSiteInfoSupport::CallSiteInfoSupport(const VqCallGraphNode* callee)
    : callSiteNode(callee->getNonInlinedNode()), argNode(callSiteNode), prmsFromCallSiteNode(callee->isInlined()),
      ioFromArgNode(callee->isInlined()) {
  if (callSiteNode->getZVBSystemCode() != ZVBSYS_NONREUSED_FCN ||
      !callSiteNode->getPathToReusedHstructCrossesNoArgFcnBound())
    return;

  const SubsystemBlock* ssBlk = callSiteNode->getSubsystemBlock();
  VQ_ASSERT(nullptr != ssBlk);
  prmsFromCallSiteNode = true;
  crossesNoArgFcnBound = true;
  optimizedOrFcnInterface = ssBlk->getOptimizedInterface() || BlockIsVequorFunction(ssBlk);
  callSiteNode = callSiteNode->getEnclosingReusedFcn();
  if (!optimizedOrFcnInterface) {
    argNode = callSiteNode;
    ioFromArgNode = true;
  }
}

bool CallSiteInfoSupport::isModelRefIO() const {
  return argNode->isModelRefNode() && !ioFromArgNode;
}

bool CallSiteInfoSupport::isModelRefCall() const {
  return callSiteNode->isModelRefNode() && !prmsFromCallSiteNode;
}

std::vector<CG_Obj*> getCallSiteInfo(const VQBlock* caller, const VqCallGraphNode* node, VQCG::SystemFcnEnum kind,
                                     bool isVirtualFcnCall, bool useGlobalScope) {
  const SubsystemBlock* subsystem = node->getSubsystemBlock();
  const CallFlags flags{node->getPathToReusedHstructCrossesNoArgFcnBound(),
                        subsystem && subsystem->getOptimizedInterface(), useGlobalScope};
  return callSiteHeader(caller, node, kind, isVirtualFcnCall, flags, {});
}

std::vector<CG_Obj*> getCallSiteInfoWithArgs(const VQBlock* aCaller, const VqCallGraphNode* node,
                                             VQCG::SystemFcnEnum kind, bool isVirtualFcnCall, bool useGlobalScope) {
  VQ_VERIFY(aCaller == nullptr || aCaller->getBlockType() != VQ_FUNCTION_CALLER_BLOCK);
  const CallSiteInfoSupport site(node);
  const ArgumentVars inputs = inputArguments(site, useGlobalScope);
  const ArgumentVars outputs = outputArguments(site, useGlobalScope);
  const ArgumentVars parameters = parameterArguments(site, useGlobalScope);
  const ArgumentVars dworks = dworkArguments(site, useGlobalScope);

  std::vector<CG_Obj*> list = callSiteHeader(
      aCaller, node, kind, isVirtualFcnCall, {site.crossesNoArgFcnBound, site.optimizedOrFcnInterface, false},
      {vq::count(inputs), vq::count(outputs), vq::count(parameters), vq::count(dworks)});
  const bool dworksFirst = VQFEAT_EarlyCanParamAndDWorkArgBinding.value() != 0;
  for (const ArgumentVars* vars :
       {&inputs, &outputs, dworksFirst ? &dworks : &parameters, dworksFirst ? &parameters : &dworks})
    list.insert(list.end(), vars->begin(), vars->end());
  return list;
}

} // namespace ZVBCG
