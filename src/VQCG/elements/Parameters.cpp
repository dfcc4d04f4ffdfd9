// Decides which parameters of a block are tunable, and which entries of the parameter table stand behind them.
#include "vqcg_impl/elements/Parameters.h"

#include "engine/blocks/BlockQueries.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/families/ModelRefBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/CanonicalPrm.h"
#include "engine/parameters/vqParam.h"
#include "engine/systems/bdCompInfo.h"
#include "support/Assert.h"
#include "symbolic/VariantCodegenMgr.h"

#include <boost/range/adaptor/reversed.hpp>

namespace {

/// The table holds the run-time value itself, and not the variables that it comes from.
bool isStoredAsComputed(const vqParam* rtp, PrmTuningMode mode) {
  // DialogOnly answers true for any parameter; AllTunable does so just for those that no
  // interfaced variable feeds. Any other mode answers false.
  return mode == PrmTuningMode::DialogOnly || (mode == PrmTuningMode::AllTunable && !rtp->getMapsToInterfacedVars());
}

/// The expression from which the generated code computes a run-time parameter, or null.
const AST* findTunableExpression(const vqParam* rtp) {
  const vqParam* dialog = vqGetEvaledDlgParamFromRTParam(rtp);
  // Null results for a calculated parameter, for one without interfaced variables and for one
  // without an evaluated dialog parameter, so callers must test the result.
  return !gsp_isCalculated(rtp) && rtp->getMapsToInterfacedVars() && dialog ? dialog->getEDPParamMap() : nullptr;
}

/// Calibration tools need the data of a lookup table even when they are constant.
bool describesConstantParameters(const VQRootBD* bd, const VQBlock* block) {
  return (bd->getZVBGenerateASAP2() || bd->getCompBd()->UsesAutosar() || bd->isZDXTarget()) &&
         (block->getBlockType() == VQ_PRELOOKUP_BLOCK || block->getBlockType() == VQ_LOOKUPND_BLOCK);
}

} // namespace

namespace VQCG {

ParameterVQImpl::ParameterVQImpl(const vqParam* parameter) : fParameter(parameter) {
  // Two kinds are accepted: run-time parameters, and workspace parameters that are both collapsed
  // and tunable.
  VQ_ASSERT(gsp_paramType(fParameter) == RUN_TIME_PARAM ||
            (gsp_paramType(fParameter) == WS_PARAM && gsp_isTunableCollapsedWSPrm(fParameter)));
  const VQBlock* owner = gsp_vqBlockOwner(parameter);
  // The graphical name is built once and owned here because getName returns a reference, which
  // must stay valid as long as this object does. Other parameters leave the pointer null and go by
  // their engine name.
  if (gsp_paramType(parameter) == RUN_TIME_PARAM && owner->getBlockType() == VQ_MODELREF_BLOCK)
    fGraphicalName = std::make_unique<const std::string>(
        mdlref::ModelRefGetParamGraphicalName(owner, gsp_logicalDlgParamIndex(parameter, 0)));
}

const std::string& ParameterVQImpl::getName() const {
  return fGraphicalName ? *fGraphicalName : gsp_name(fParameter);
}

ModelParameterPtr ParameterVQImpl::getModelParameter(std::size_t index) const {
  // An index past the end yields null instead of reading beyond the vector.
  return index < fModelParameters.size() ? fModelParameters[index] : nullptr;
}

// Follows an identifier to the workspace parameter behind it, or gives null. A system argument
// with exactly one call site is replaced by the expression passed there, as often as needed: an
// argument fed by another argument that is fed by a variable takes two steps to reach the
// variable. With two or more call sites there is no single answer, so the loop stops and the
// result is null.
const vqParam* ParameterVQImpl::getResolvedWSParamForZVB(const AST* expression) {
  // Captures the expression by reference, so each test looks at the one the loop has advanced to.
  const auto linksTo = [&](PrmLinkType type) {
    return gast_IsTerm(expression) && gast_TermIsID(expression) && gast_TermPrmLinkType(expression) == type;
  };
  while (linksTo(PrmLinkType::SysArg) && gast_TermSysArgDef(expression)->getNumCallSites() == 1)
    expression = &gast_TermSysArgDef(expression)->callSites.front();
  if (!linksTo(PrmLinkType::WSParam))
    return nullptr;

  const vqParam* parameter = gast_TermWSParamForZVB(expression);
  const bool isMadeByCodeGen = parameter->getWSPIsCollapsedSubExpr() || parameter->getBfcnSizesPrm();
  // A parameter made during code generation is let through just when it is a tunable collapsed
  // one; any other workspace parameter passes as it is.
  return !isMadeByCodeGen || gsp_isTunableCollapsedWSPrm(parameter) ? parameter : nullptr;
}

// Reports mask parameters first, then run-time parameters, through one callback with one running
// index, and returns the total. With two mask entries and three run-time entries the callback sees
// indices 0 to 4 and the result is 5.
int BlockParameterHandler::HandleBlockParameters(const VQRootBD* bd, const VQBlock* b, const Callback& callback) {
  const bool storesMaskValues = b->hasMask() && gbd_PrmTuningMode(bd) == PrmTuningMode::AllTunable;
  const int numMaskParameters = storesMaskValues ? HandleMaskParameters(bd, b, callback) : 0;
  // For a Lumetra block the run-time parameters are read from its inner function block, while the
  // mask parameters above come from the block itself. The mask count doubles as the first free
  // index.
  return numMaskParameters +
         HandleRuntimeParameters(bd, BlockIsLumetra(b) ? GetLumetraBFcnBlock(b) : b, numMaskParameters, callback);
}

int BlockParameterHandler::HandleMaskParameters(const VQRootBD* bd, const VQBlock* b, const Callback& callback) {
  VQ_ASSERT(bd != nullptr && b != nullptr);
  VQ_ASSERT_MSG(b->hasMask(), "b->getBPI()->getGrMask()");
  int index = 0;
  // A mask parameter stands for itself, so the same pointer serves as table entry and as parameter
  // of the block.
  for (const vqParam* parameter : b->parameters.getTunableCollapsed())
    callback({parameter, parameter, b, index++});
  return index;
}

int BlockParameterHandler::HandleRuntimeParameters(const VQRootBD* bd, const VQBlock* b, int firstIndex,
                                                   const Callback& callback) {
  int index = firstIndex;
  // Position counts the block's parameter slots and index the entries reported. They drift apart,
  // since a slot may be skipped and one expression may give several entries.
  for (int position = 0; position < b->getCompNumRTPs(); ++position) {
    const vqParam* rtp = b->getCompRTP(position);
    if (!rtp || rtp->getBfcnSizesPrm())
      continue;

    // The cases are tried in this order, and the first match wins. A parameter that matches none
    // is not reported and takes no index.
    if (isStoredAsComputed(rtp, gbd_PrmTuningMode(bd))) {
      // A view of another parameter's storage has no table entry of its own.
      const vqParam* stored = b->getCompRTP(rtp->getPrmDataAttribs()->aliasedIndex);
      // The parameter that owns the storage comes first and the block's own parameter second, so
      // the callback still learns which use the entry serves.
      callback({stored ? stored : rtp, rtp, b, index++});
    } else if (const AST* expression = findTunableExpression(rtp)) {
      // An expression over two resolvable variables gives two entries with the same run-time
      // parameter. An identifier that can't be resolved takes no index, so the numbering stays
      // without gaps.
      vqProcessElementReferences(expression, [&](const AST* identifier, const AST* reference) {
        const vqParam* variable = ParameterVQImpl::getResolvedWSParamForZVB(identifier);
        if (!variable)
          return false;
        callback({variable, rtp, b, index++, reference});
        if (const VariantCodegenMgr* variants = getVariantCodegenMgr(bd->getCompBd()); variants->isActive())
          variants->CheckVariantControlConflictWithOtherParams(gsp_name(variable), b);
        return false;
      });
    } else if (describesConstantParameters(bd, b)) {
      callback({rtp, rtp, b, index++});
    }
  }
  // Counts just the entries made here: starting at 2 and ending at 5 gives 3, which
  // HandleBlockParameters adds to its mask count.
  return index - firstIndex;
}

} // namespace VQCG

// Visits the variables behind the block's run-time parameters and then, for a subsystem with
// canonical parameters, those in the expressions passed at its call sites. A parameter with an
// aliased index is skipped, since it is a view of another slot of the same block.
void VqeRefWSVars::scanEachRTParameter() {
  for (int index = 0; index < fBlock->getCompNumRTPs(); ++index) {
    const vqParam* parameter = fBlock->getCompRTP(index);
    if (parameter && !parameter->getBfcnSizesPrm() && parameter->getPrmDataAttribs()->aliasedIndex < 0)
      scanRTParameter(parameter, index);
  }

  // The expressions at call sites belong to no run-time parameter of this block, which the index
  // -1 expresses.
  const bdCompInfo* system = fBlock->asSubsystem() ? fBlock->asSubsystem()->GetSubsystemCompInfo() : nullptr;
  if (system && system->canonicalPrm)
    for (const CanPrmArgDef& argument : system->canonicalPrm->getArgDefs())
      for (const AST& passed : argument.callSites)
        scanAST(&passed, -1);
}

// Chooses how the variables are found. A value stored as computed is handed over directly, as is a
// model block's parameter without interfaced variables, whatever the tuning mode. Otherwise the
// tunable expression is searched, and without one nothing is visited.
void VqeRefWSVars::scanRTParameter(const vqParam* parameter, int index) {
  const bool isModelBlock = fBlock->getBlockType() == VQ_MODELREF_BLOCK;
  if (isStoredAsComputed(parameter, gbd_PrmTuningMode(fBlock->getGrBlockDiagram())) ||
      (isModelBlock && !parameter->getMapsToInterfacedVars()))
    return forEachRefWSVar(parameter, index);

  const AST* tree = findTunableExpression(parameter);
  if (!tree)
    return;
  // For a model block just a lone identifier takes the ordinary scan; any larger expression goes
  // to parseAST together with the block.
  if (isModelBlock && !(gast_IsTerm(tree) && gast_TermIsID(tree)))
    parseAST(tree, fBlock, index);
  else
    scanAST(tree, index);
}

// Walks the tree with its own stack instead of recursion, so a deep expression does not deepen the
// call stack. Children are pushed in reverse, so the first is popped first: children a, b, c are
// visited in that order, each with its whole subtree before the next.
void VqeRefWSVars::scanAST(const AST* tree, int index) {
  for (std::vector<const AST*> stack{tree}; !stack.empty();) {
    const AST* ast = stack.back();
    stack.pop_back();
    VQ_ASSERT(ast != nullptr);
    if (gast_IsTerm(ast) && gast_TermIsID(ast))
      visitIdentifier(ast, index);
    for (const AST& child : boost::adaptors::reverse(ast->children))
      stack.push_back(&child);
  }
}

void VqeRefWSVars::visitIdentifier(const AST* ast, int index) {
  switch (gast_TermPrmLinkType(ast)) {
  case PrmLinkType::WSParam: {
    const vqParam* wsPrm = gast_TermWSParamForZVB(ast);
    VQ_ASSERT(nullptr != wsPrm);
    forEachRefWSVar(wsPrm, index);
    // These are reported again for each workspace identifier, so an expression with two
    // identifiers reports them twice.
    for (const vqParam* parameter : getParametersUsedWithoutBlock())
      forEachRefWSVar(parameter, -1);
    break;
  }
  case PrmLinkType::None:
    if (gast_TermIsVariable(ast))
      forEachTermVarPrm(ast, index);
    break;
  case PrmLinkType::SysArg: {
    const CanPrmArgDef* ad = gast_TermSysArgDef(ast);
    VQ_ASSERT(nullptr != ad);
    forEachCanPrm(ad);
  }
  }
}

// Searches the diagram on the first call and keeps the list, so parameters added later are not
// seen. The optional records that the search was made, which keeps an empty list from being
// searched for again.
const std::vector<const vqParam*>& VqeRefWSVars::getParametersUsedWithoutBlock() {
  if (!fParametersUsedWithoutBlock) {
    fParametersUsedWithoutBlock.emplace();
    for (const auto& parameter : fBlock->getGrBlockDiagram()->parameters.wsParams)
      if (gsp_paramType(parameter.get()) == WS_PARAM && IsWSPrmUsed(parameter.get()) &&
          std::ranges::count(parameter->getWSPbRefList(), vqParamRefNode::Kind::NoBlock, &vqParamRefNode::kind) != 0)
        fParametersUsedWithoutBlock->push_back(parameter.get());
  }
  return *fParametersUsedWithoutBlock;
}
