/*
 * Looks up a block's parameters, adds them to its checksum, and manages the arguments that a
 * subsystem's function takes. The checksum describes a computed parameter by type, complexity,
 * dimensions and expression, and other parameters by their own checksum. Arguments are identified
 * by their position, which the checksum relies on, so entries are marked as not retained instead
 * of being erased. The mask workspace and the argument list come into being on the first call of
 * their non-const accessors.
 */
#include "engine/parameters/BlockParameters.h"

#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/CanonicalPrm.h"
#include "engine/parameters/Workspace.h"
#include "engine/parameters/vqParam.h"
#include "support/Diagnostics.h"
#include "support/messages/Messages.h"

namespace {

/// An argument counts by its position, so that instances which pass other values still have the same code.
void addExpressionToChecksum(const AST& node, vqChecksumRec& checksum) {
  checksum.add(node.op);
  checksum.add(node.linkType);
  // The number of children goes in before them, so that trees of different shape do not run
  // together into the same sequence.
  checksum.add(node.children.size());
  if (node.linkType == PrmLinkType::SysArg)
    checksum.add(node.argDef->getIndex());
  else
    checksum.addDelimited(node.text);
  // Collapsed values can share a name, as the copies made in `vqCollapseArgValuesIfNecessary` do,
  // so the name alone would not tell them apart.
  if (node.wsParam && gsp_isCollapsedSubExpr(node.wsParam))
    checksum.add(node.wsParam->getCheckSum());
  for (const AST& child : node.children)
    addExpressionToChecksum(child, checksum);
}

void addComputedParameterToChecksum(const vqParam& parameter, const AST& expression, vqChecksumRec& checksum) {
  checksum.add(gsp_DataTypeTableInternal(&parameter)->getDataType(gsp_dataTypeId(&parameter)).checksum);
  checksum.add(gsp_complexSignal(&parameter));
  for (const std::int64_t size : gsp_dims(&parameter).dims)
    checksum.add(size);
  addExpressionToChecksum(expression, checksum);
}

} // namespace

vqParam* BlockParameters::findDialog(int dialogIndex) const {
  // Searches by owner index, since the position in the vector need not match it. Entries are
  // dereferenced unchecked: unlike `runTime`, this list must have no empty position.
  for (const vq::Owned<vqParam>& parameter : dialog)
    if (parameter->getOwnerIdx() == dialogIndex)
      return parameter.get();
  return nullptr;
}

std::string BlockParameters::getLogicalParameterName(int dialogIndex) const {
  const vqParam* parameter = findDialog(dialogIndex);
  return parameter ? gsp_name(parameter) : "";
}

ModelParameters::ModelParameters() : workspace(std::make_unique<VqWorkspace>()) {}

vqParam& ModelParameters::addCollapsed(VQBlock& owner, const std::string& name, VqArray value) {
  vqParam& parameter = *wsParams.emplace_back(std::make_unique<vqParam>(WS_PARAM, owner.getGrBlockDiagram(), &owner));
  parameter.setWSPIsCollapsedSubExpr(true);
  parameter.getPrmDataAttribs()->name = name;
  parameter.getPrmDataAttribs()->value = std::move(value);
  return parameter;
}

void addParametersToChecksum(const VQBlock& block, vqChecksumRec& checksum) {
  for (const vq::Owned<vqParam>& parameter : block.parameters.runTime) {
    // An empty position adds an empty name, so the parameters after it still count by their place.
    checksum.addDelimited(parameter ? gsp_name(parameter.get()) : "");
    // Such a parameter counts by its expression, so a change of value alone leaves the checksum as
    // it is. Its evaluated dialog parameter and that parameter's expression must both exist here.
    if (parameter && parameter->getMapsToInterfacedVars() && !gsp_isCalculated(parameter.get()))
      addComputedParameterToChecksum(*parameter, *parameter->getEvaledDlgParam()->getEDPParamMap(), checksum);
    else if (parameter)
      checksum.add(parameter->getCheckSum());
  }
  // What a subsystem passes to its function is code of the system around it.
  for (const vq::Owned<vqParam>& mask : block.parameters.dialog)
    if (block.asSubsystem() && mask->getExpression())
      addComputedParameterToChecksum(*mask, *mask->getExpression(), checksum);
    else if (block.asSubsystem())
      checksum.add(mask->getCheckSum());
}

vqsvDiagnosticImpl* applyToNonVirtualBlocksForRTPHandling(const VQCompBD* cbd,
                                                          const std::function<vqsvDiagnosticImpl*(VQBlock*)>& visit) {
  for (VQBlock* block : cbd->allBlocks()) {
    // A virtual Outport still has the initial value of its subsystem's output.
    const bool hasCode = !block->isVirtualOrRemoved() || block->getBlockType() == VQ_OUTPORT_BLOCK;
    if (vqsvDiagnosticImpl* diagnostic = hasCode ? visit(block) : nullptr)
      return diagnostic;
  }
  return nullptr;
}

CanPrmArgDef* CanonicalPrm::getArgDef(std::string_view name) const {
  const auto found = std::ranges::find(argDefs_, name, &CanPrmArgDef::name);
  return found == argDefs_.end() ? nullptr : &*found;
}

CanPrmArgDef& CanonicalPrm::addArgDef(std::string name, const VQBlock* block) {
  CanPrmArgDef& argument = argDefs_.emplace_back();
  // The new entry is already counted, so the first argument gets 0. Growing a deque at its end
  // moves no element, so references handed out earlier stay valid.
  argument.index = getNumArgDefs() - 1;
  argument.name = std::move(name);
  argument.block = block;
  return argument;
}

void CanonicalPrm::removeArgDefWithInconsistentUsage() {
  const auto isCollapsed = [](const vqParam* user) { return user && user->getRTPCollapseForCodeGen(); };
  // An argument is dropped only when this pass removes its last user; one that had no users stays
  // as it was. A null user does not count as collapsed: of {p, null} with p collapsed, null
  // remains and the argument is retained.
  for (CanPrmArgDef& argument : argDefs_)
    if (std::erase_if(argument.users, isCollapsed) != 0 && argument.users.empty())
      argument.dataTypeId = VQ_NO_DTYPE_ID;
}

void vqCollapseArgValuesIfNecessary(SubsystemBlock* subsystem, CanonicalPrm* arguments) {
  ModelParameters& model = subsystem->getGrBlockDiagram()->parameters;
  for (CanPrmArgDef& argument : arguments->getArgDefs()) {
    for (AST& callSite : argument.callSites) {
      const auto isInconsistent = [](const vqParam* parameter) { return gsp_InconsistentWSPrmUsage(parameter); };
      if (!std::ranges::any_of(GetWSParams(&callSite), isInconsistent))
        continue;
      // The value comes from the variable with the argument's own name, not from evaluating the
      // caller's expression. That variable must exist in the workspace, because the result of the
      // search is dereferenced at once.
      const VqWorkspace* workspace = argument.workspace ? argument.workspace : model.workspace.get();
      vqParam& copy = model.addCollapsed(*subsystem, argument.name, workspace->findVariable(argument.name)->value);
      // The subsystem is recorded as the copy's user, at the position of the argument.
      copy.changeWSPbRefList().push_back({.block = subsystem, .paramIdx = argument.index});
      subsystem->parameters.addTunableCollapsed(&copy);
      // The whole expression gives way to a single reference to the copy. Each affected call site
      // gets a copy of its own.
      callSite = {.text = argument.name, .linkType = PrmLinkType::WSParam, .wsParam = &copy};
    }
  }
}

vqsvDiagnosticImpl* VQCG::checkSymbolicParamsStorageClass(const VQCompBD* cbd) {
  if (!cbd->useDimensionSymbolInCoder())
    return nullptr;
  for (const vq::Owned<vqParam>& parameter : cbd->getRootBD()->parameters.wsParams)
    if (parameter->getIsVariantControlParamInDimensionsExpr() && parameter->getStorageClass() == ssZVBStorageType::Auto)
      return vqsvCreateDiagnostic(Vequor::SymbolicDims::SymbolWithoutStorageClass(gsp_name(parameter.get())));
  return nullptr;
}

// Call this only to fill the workspace: from then on `getMaskWorkspace` returns non-null, even if
// nothing is added.
VqWorkspace& BlockParameters::maskWorkspace() {
  vq::Owned<VqWorkspace>& workspace = subsystem().maskWorkspace;
  if (!workspace)
    workspace = std::make_unique<VqWorkspace>();
  return *workspace;
}

const std::vector<vqParam*>& BlockParameters::getTunableCollapsed() const {
  // Lets a block without subsystem data return a valid reference without allocating that data.
  static const std::vector<vqParam*> none;
  return subsystem_ ? subsystem_->tunableCollapsed : none;
}

CanonicalPrm& BlockParameters::arguments() {
  vq::Owned<CanonicalPrm>& arguments = subsystem().arguments;
  if (!arguments)
    arguments = std::make_unique<CanonicalPrm>();
  return *arguments;
}
