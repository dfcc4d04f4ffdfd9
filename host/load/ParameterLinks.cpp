/*
 * Turns the names in parameter expressions into links, in two steps. Names are first resolved to
 * the nearest visible variable; linking then records how the value gets to the block, either
 * straight from the variable's parameter or through an argument of the function around the block.
 * linkExpression and argumentFor call each other, so one use deep in nested functions can add an
 * argument and a call-site expression at each function on the way out. Resolve before linking: the
 * link functions dereference the variable of a term without a test.
 */
#include "load/ParameterLinks.h"

#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/CanonicalPrm.h"
#include "engine/parameters/Workspace.h"

#include <fmt/format.h>

namespace host {
namespace {

/// Masks that name each other's parameters twice would otherwise double the tree at every level.
constexpr int kMaxIdentifiers = 1000;

bool takesParameterArguments(const SubsystemBlock& subsystem) {
  return subsystem.getUserZVBSystemCodeOpt() == USER_ZVBSYSCODE_REUSED_FCN && !subsystem.getGrVirtualBlock();
}

/// The subsystem whose mask has the variable; null for a variable of the model.
SubsystemBlock* maskOwnerOf(const VqVariable& variable) {
  VQBlock* owner = gsp_vqBlockOwner(variable.parameter);
  return owner ? owner->asSubsystem() : nullptr;
}

// Only for a variable of a mask: the owner is dereferenced untested, so a null maskOwnerOf must be
// ruled out first.
vqParam& maskParameterOf(const VqVariable& variable) {
  return *maskOwnerOf(variable)->parameters.findDialog(variable.parameter->getOwnerIdx());
}

/// The variable reaches the blocks that name it as the argument of a function.
bool isArgument(const VqVariable& variable) {
  if (const SubsystemBlock* owner = maskOwnerOf(variable))
    return takesParameterArguments(*owner) && !variable.isPartitionedMaskVariable();
  return variable.isModelArg() && variable.getRootBD()->isModelReferenceTarget();
}

AST identifierOf(VqVariable& variable) {
  return {.text = variable.getName(), .variable = &variable};
}

// The workspace records where the variable comes from, null meaning the model, so that argumentFor
// can tell apart arguments of the same name.
CanPrmArgDef& addArgument(SubsystemBlock& subsystem, const VqVariable& variable) {
  CanPrmArgDef& argument = subsystem.parameters.arguments().addArgDef(variable.getName(), &subsystem);
  const SubsystemBlock* owner = maskOwnerOf(variable);
  argument.workspace = owner ? owner->parameters.getMaskWorkspace() : nullptr;
  argument.dataTypeId = variable.value.dataTypeId;
  argument.vequorFunctionBlock = subsystem.GetIsVequorFunctionBlock() ? &subsystem : nullptr;
  return argument;
}

void addReference(VQBlock& block, vqParam* user, int index, AST& term) {
  vqParam& parameter = *term.variable->parameter;
  term.linkType = PrmLinkType::WSParam;
  term.wsParam = &parameter;
  const vqParamRefList& references = parameter.getWSPbRefList();
  // In `a + b + a` the second `a` finds its own entry last, since `b` has a list of its own, so
  // the use is recorded once. The term already has its link by then.
  if (!references.empty() && references.back().block == &block && references.back().paramIdx == index)
    return;

  // Must precede the push below: the empty list is what marks the first reference, and only that
  // one reports the parameter to its owner.
  if (references.empty() && gsp_isTunableCollapsedWSPrm(&parameter))
    gsp_vqBlockOwner(&parameter)->parameters.addTunableCollapsed(&parameter);
  parameter.changeWSPbRefList().push_back(
      {.block = &block, .param = user, .paramIdx = index, .alignment = user ? user->getAlignment() : 1});
  if (user)
    parameter.addRTPUser(user);
}

void linkExpression(VQBlock& block, vqParam* user, int index, AST& expression);

/// The argument through which `variable` reaches the blocks directly inside the function of `subsystem`.
CanPrmArgDef& argumentFor(SubsystemBlock& subsystem, VqVariable& variable) {
  // Name and origin must both agree, so variables of the same name from two masks get an argument
  // each.
  if (const CanonicalPrm* arguments = subsystem.parameters.getArguments())
    for (CanPrmArgDef& argument : arguments->getArgDefs())
      if (argument.name == variable.getName() &&
          (argument.workspace ? argument.workspace->findVariable(argument.name) == &variable : !maskOwnerOf(variable)))
        return argument;

  CanPrmArgDef& argument = addArgument(subsystem, variable);
  AST& passed = argument.callSites.emplace_back(identifierOf(variable));
  // Say the mask of function F has `p`, and F contains function G whose block uses `p`. G gets an
  // argument, and its call site is linked as a use by G, whose enclosing function is F, so F gets
  // an argument too. There the owner is the subsystem itself, and a branch below supplies the
  // value.
  if (maskOwnerOf(variable) != &subsystem) {
    linkExpression(subsystem, /*user=*/nullptr, argument.index, passed);
  } else if (const AST* expression = maskParameterOf(variable).getEDPInfo();
             expression && dependsOnInterfacedVariables(subsystem, *expression)) {
    linkExpression(subsystem, /*user=*/nullptr, argument.index, passed = *expression);
  } else {
    addReference(subsystem, /*user=*/nullptr, argument.index, passed);
  }
  return argument;
}

// Starts at the parent, so linking a function's call site moves outward. Without a function around
// the block the root subsystem answers, which is where addModelArgument puts its arguments.
SubsystemBlock& enclosingFunction(const VQBlock& block) {
  SubsystemBlock* subsystem = block.getParent();
  while (subsystem && !takesParameterArguments(*subsystem))
    subsystem = subsystem->getParent();
  return subsystem ? *subsystem : *block.getCompBd()->getRootSubsystem();
}

void linkExpression(VQBlock& block, vqParam* user, int index, AST& expression) {
  forEachIdentifier(expression, [&](AST& term) {
    if (term.variable->isPartitionedMaskVariable())
      return;
    if (!isArgument(*term.variable))
      return addReference(block, user, index, term);
    term.linkType = PrmLinkType::SysArg;
    term.argDef = &argumentFor(enclosingFunction(block), *term.variable);
    term.argDef->users.push_back(user);
    term.wsParam = term.argDef->modelArgument;
  });
}

// The nearest mask wins over outer ones, and the model's workspace comes last. The block's own
// mask is not searched.
VqVariable* findVisibleVariable(const VQBlock& block, std::string_view name) {
  for (const SubsystemBlock* scope = block.getParent(); scope; scope = scope->getParent())
    if (const VqWorkspace* mask = scope->parameters.getMaskWorkspace(); mask && mask->findVariable(name))
      return mask->findVariable(name);
  return block.getGrBlockDiagram()->parameters.workspace->findVariable(name);
}

} // namespace

void resolveNames(const Node& source, const VQBlock& block, AST& expression) {
  forEachIdentifier(expression, [&](AST& term) {
    VqVariable* variable = findVisibleVariable(block, term.text);
    if (!variable)
      source.fail(fmt::format("there is no variable or mask parameter {}", quote(term.text)));
    if (variable->users.empty() || variable->users.back() != &block)
      variable->users.push_back(&block);

    // If mask parameter `g` holds the expression `2*k`, a plain `g` is replaced by a copy of
    // `2*k`, while a `g` that is an argument stays a name. The test for an owner comes first
    // because maskParameterOf needs one.
    const bool standsForItself = !maskOwnerOf(*variable) || isArgument(*variable) ||
                                 variable->isPartitionedMaskVariable() || !maskParameterOf(*variable).getExpression();
    term = standsForItself ? identifierOf(*variable) : *maskParameterOf(*variable).getExpression();
  });

  int numIdentifiers = 0;
  forEachIdentifier(expression, [&](const AST&) { ++numIdentifiers; });
  if (numIdentifiers > kMaxIdentifiers)
    source.fail(fmt::format("with its mask parameters expanded, the expression has over {} names", kMaxIdentifiers));
}

bool dependsOnInterfacedVariables(const VQBlock& block, const AST& expression) {
  bool depends = false;
  forEachIdentifier(expression, [&](const AST& term) {
    const VqVariable& variable = *term.variable;
    depends |= !variable.isPartitionedMaskVariable() && (isArgument(variable) || gsp_isTunable(variable.parameter));
  });
  return depends && gbd_PrmTuningMode(block.getGrBlockDiagram()) != PrmTuningMode::DialogOnly;
}

// Sets only the links of the mask's terms: unlike linkExpression, it adds no entry to a
// parameter's reference list for them and no user to an argument.
void linkWorkspaceNames(const VqVariable& maskVariable) {
  AST* expression = maskParameterOf(maskVariable).getExpression();
  if (!expression)
    return;
  SubsystemBlock& owner = *maskOwnerOf(maskVariable);
  forEachIdentifier(*expression, [&](AST& term) {
    if (term.variable->isPartitionedMaskVariable())
      return;
    // The value reaches the mask through the arguments of the function around it.
    if (isArgument(*term.variable)) {
      term.linkType = PrmLinkType::SysArg;
      term.argDef = &argumentFor(enclosingFunction(owner), *term.variable);
      term.wsParam = term.argDef->modelArgument;
      return;
    }
    if (maskOwnerOf(*term.variable))
      return;
    term.linkType = PrmLinkType::WSParam;
    term.wsParam = term.variable->parameter;
  });
}

void linkUses(VQBlock& block, vqParam& user, AST& expression) {
  linkExpression(block, &user, user.getOwnerIdx(), expression);
}

// Call this before uses of the variable are linked: argumentFor then finds this argument and its
// modelArgument in the root subsystem, instead of adding one without.
void addModelArgument(VQRootBD& model, VqVariable& variable) {
  SubsystemBlock& root = *model.getCompBd()->getRootSubsystem();
  CanPrmArgDef& argument = addArgument(root, variable);
  argument.modelArgument = variable.parameter;
  // Replaces the list, dropping references recorded earlier. The term below is linked by hand, as
  // addReference would append to it.
  variable.parameter->changeWSPbRefList() = {
      {.kind = vqParamRefNode::Kind::ModelArgument, .block = &root, .paramIdx = argument.index}};

  AST passed = identifierOf(variable);
  passed.linkType = PrmLinkType::WSParam;
  passed.wsParam = variable.parameter;
  argument.callSites.push_back(passed);

  // The arguments are the parameters of the model's own mask.
  vqParam& mask = *root.parameters.dialog.emplace_back(std::make_unique<vqParam>(EVALED_DLG_PARAM, &model, &root));
  *mask.getPrmDataAttribs() = *variable.parameter->getPrmDataAttribs();
  mask.setOwnerIdx(argument.index);
  mask.setExpression(std::make_unique<AST>(std::move(passed)));
}

} // namespace host
