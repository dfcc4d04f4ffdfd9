// The prototypes of systems, and the maps from the canonical order of a function's arguments to its prototype's.

#include "clients/mappings/VqCoderMappingClient.h"
#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CanonicalIO.h"
#include "engine/systems/bdCompInfo.h"
#include "ir/Fcn.h"
#include "ir/Tags.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/modules/Module.h"
#include "ir_context/variables/VarInfo.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "vqcg_impl/rls/UsingLibraryContextCode.h"
#include "zvbgen/prototypes/InventedPrototypes.h"

#include <numeric>

namespace ZVBCG {
namespace {

/// The template language's token for the instance structure, which leads the arguments of library code.
constexpr const char* kInstanceArgument = "%<::tBlkStruct>";

// A null block gives false here. That lets callers pass a system's owner block unchecked, as long
// as this test runs before anything that dereferences the block.
bool controlsLibraryPrototype(const SubsystemBlock* block) {
  return block && block->IsReusableLibrarySS() && VQFEAT_LibraryBasedCodeGen.isOn() && VQFEAT_LibraryCodeGenFPC.isOn();
}

// Dereferences the block without a test, so a caller has to rule out null first.
bool isInLibrary(const SubsystemBlock* block) {
  return block->getGrBlockDiagram()->libraryCode.isLibrary;
}

/// A library subsystem in a model follows the prototype with which the library generated its code.
bool followsLibraryPrototype(const SubsystemBlock* block) {
  // The order of the two tests matters: the first rejects a null block before isInLibrary
  // dereferences it.
  return controlsLibraryPrototype(block) && !isInLibrary(block);
}

/// The library prototype of a block, through the facade of the build that the block belongs to.
const SCM::Prototype* libraryPrototypeOf(const SubsystemBlock* block) {
  // The block may belong to another diagram than the one being built, so the facade comes from the
  // block's own diagram. A diagram without a context, or one with another kind of facade, fails
  // the assertion.
  const ZVBContext* context = block->getGrBlockDiagram()->getZVBContext();
  const auto* facade = context ? dynamic_cast<const VqFcnFpcFacadeImpl*>(context->getVqFcnFpcFacade()) : nullptr;
  VQ_ASSERT(facade != nullptr);
  return facade->findLibraryPrototype(block);
}

// The two questions to the mapping client are asked only for a KVT target, because the first test
// ends the evaluation for any other.
bool hasMappedStepArguments(const VQRootBD* bd) {
  const VqCoderMappingClient* mapping = VqCoderMappingClient::getInstance();
  return bd->getIsKVTTarget() && mapping->doesCMappingExistForEntryPointFcns() && mapping->FPCStepFcnHasArgSpecs();
}

// The index counts inputs and outputs separately from zero, so input 0 and output 0 are different
// variables. An index outside the chosen list fails the assertion.
const std::string& argumentVarName(const VQCG::SystemFcns& system, bool isInput, int index) {
  const std::vector<CG::Var*> variables = isInput ? system.getInputArgVars() : system.getOutputArgVars();
  VQ_ASSERT(index >= 0 && index < vq::count(variables));
  return variables[index]->name();
}

// Builds the argument names from the prototype that the library recorded, translating each kind
// and index into the name of this system's variable. With the recorded arguments output 0 then
// input 1, the names are the instance token, the name of output 0 and the name of input 1. A
// prototype that is missing or has no arguments gives no spec at all, not one with just the
// instance.
std::optional<VqFcnFpcSpec> specFromLibraryContext(const VQCG::SystemFcns& system, bool allowsReturnValue) {
  const SCM::Prototype* prototype = libraryPrototypeOf(system.ownerBlock);
  if (!prototype || prototype->arguments.empty())
    return std::nullopt;

  VqFcnFpcSpec spec{.argNames = {kInstanceArgument}};
  for (const SCM::PrototypeArgument& argument : prototype->arguments) {
    spec.argNames.push_back(argumentVarName(system, argument.kind == SCM::ArgumentKind::Input, argument.index));
    // The return index counts among the outputs, not among the names in the spec. The returned
    // output also keeps its entry in the names.
    if (allowsReturnValue && argument.kind == SCM::ArgumentKind::ReturnedOutput)
      spec.returnArgIdx = argument.index;
  }
  return spec;
}

// The counterpart of specFromLibraryContext for code generated in the library itself: the
// arguments come from the mapping client. It expects that hasMappedStepArguments has already held,
// since it asks the client for arguments without checking that a mapping exists.
VqFcnFpcSpec specFromStepArguments(const VQCG::SystemFcns& system) {
  VqFcnFpcSpec spec{.argNames = {kInstanceArgument}};
  for (const CodeSpecifications::ArgSpec& argument : VqCoderMappingClient::getInstance()->GetArgs()) {
    const bool isInput = argument.objectType == CodeSpecifications::ArgObjectType::Inport;
    spec.argNames.push_back(argumentVarName(system, isInput, argument.portNum));
    // An output passed by value is taken as the return value. If several outputs had this
    // category, the last one listed would set the index.
    if (!isInput && argument.category == CodeSpecifications::ArgCategory::Value)
      spec.returnArgIdx = argument.portNum;
  }
  return spec;
}

std::optional<VqFcnFpcSpec> findLibrarySpec(const VQCG::SystemFcns& system, const VQRootBD* bd) {
  const SubsystemBlock* block = system.ownerBlock;
  // A model that uses the library takes the recorded prototype, while the library's own diagram
  // takes the mapped step arguments. The first case returns even when it finds no spec, so the
  // mapped arguments are not tried as a substitute for it.
  if (followsLibraryPrototype(block))
    return specFromLibraryContext(system, /*allowsReturnValue=*/false);
  // The block is tested again because followsLibraryPrototype is also false for a null block.
  if (block && isInLibrary(block) && VQFEAT_LibraryCodeGenFPC.isOn() && hasMappedStepArguments(bd))
    return specFromStepArguments(system);
  return std::nullopt;
}

// Looks at the first input only, and tests the number of inputs before asking for it, so a
// function without inputs gives false.
bool startsWithInstanceArgument(const CG::Fcn& fcn) {
  // A variable that the IR library made on its own has no kind, so it is no instance.
  const VarInfo* first = fcn.numInputs() == 0 ? nullptr : findVarInfo(fcn.inputVar(0));
  return first && (first->varType == ZVB_CG_BLKSTRUCT_VAR || first->varType == ZVB_CG_BLKSTRUCT_ARG_VAR);
}

/// The leading arguments stay, the named ones go where `names` has them, and those from `total` to `end` follow.
void fillIndexMap(std::vector<int>& ioMap, int numLeading, const std::map<std::string, int>& canonicalPositions,
                  const std::vector<std::string>& names, int total, int end) {
  // Index of the map is the canonical position, value is the prototype's position. Take a map of
  // four entries, all -1, with numLeading 1, canonical positions a=0 and b=1, names {b, a}, total
  // 3 and end 4. The leading entry becomes 0, b sets entry 2 to 1, a sets entry 1 to 2, and the
  // tail sets entry 3 to 3, giving 0, 2, 1, 3.
  VQ_ASSERT(numLeading <= vq::count(ioMap));
  std::iota(ioMap.begin(), ioMap.begin() + numLeading, 0);
  // A name that has no canonical position changes no entry but still uses up its place in the
  // prototype. A canonical argument that is not named keeps the value the caller put in the map,
  // which is -1 in this file. The checked access throws if a canonical position lies beyond the
  // map.
  for (int position = 0; position < vq::count(names); ++position)
    if (const auto found = canonicalPositions.find(names[position]); found != canonicalPositions.end())
      ioMap.at(numLeading + found->second) = numLeading + position;
  // The test keeps the range valid: with total above end, the first iterator would lie behind the
  // last. The trailing arguments are numbered from the first place after the leading and named
  // ones.
  if (total < end)
    std::iota(ioMap.begin() + total, ioMap.begin() + end, numLeading + vq::count(names));
}

// One entry for each input and output of the IR function. The value -1 means that the argument has
// no place in the prototype, and it remains wherever remap writes nothing.
FcnFpcInfo unmappedArgumentsOf(const CG::Fcn& fcn) {
  return {.ioMap = std::vector<int>(fcn.numInputs() + fcn.numOutputs(), -1)};
}

// No leading argument is passed to remap, because the overload for systems gives the instance its
// own canonical position and matches it by name like the others.
FcnFpcInfo applySystemSpec(const CG::Fcn& fcn, const VQCG::SystemFcns& system, const VqFcnFpcSpec& spec) {
  FcnFpcInfo info = unmappedArgumentsOf(fcn);
  VqFcnFpcFacadeImpl::remap(info.ioMap, /*numLeading=*/0, system, spec.argNames);
  info.returnArgIdx = spec.returnArgIdx;
  return info;
}

} // namespace

// Finds the spec of a system that is not handled as a callable function, or null if its arguments
// are not controlled. The library spec is worked out before the stored specs are searched, so a
// stored one is used only where the library gives none. Specs found here are kept in the context,
// where getModuleFcnFpcInfo later looks up those of called modules. Prototype control must be
// enabled for the diagram.
const VqFcnFpcSpec* VqFcnFpcFacadeImpl::getFpcInfo(const VQCG::SystemFcns* system, const VQRootBD* bd,
                                                   ZVBContext& context) {
  VQ_ASSERT(isFpcEnabled(bd));
  VqFcnFpcSpecs& specs = context.fpcSpecs;
  if (std::optional<VqFcnFpcSpec> spec = findLibrarySpec(*system, bd))
    return specs.store(system, *std::move(spec));
  if (const VqFcnFpcSpec* known = specs.find(system))
    return known;

  // A Vequor function gets no test spec. An empty result is not stored, so the next call for the
  // same system goes through these steps again.
  std::optional<VqFcnFpcSpec> spec =
      system->getSetup().isVequorFunction ? std::nullopt : createTestFpcSpecForSubsystem(system);
  return spec ? specs.store(system, *std::move(spec)) : nullptr;
}

// Describes the prototype of a system whose function has numArguments arguments. A system that
// stands for a valid callable function takes the function's spec, with names from its interface.
// Any other system falls back on the spec kept for the system itself, and then only the index map
// is filled here. No spec in either case gives an empty result.
std::optional<VqFcnFpcFacadeImpl::SystemFpcInfo> VqFcnFpcFacadeImpl::getFpcInfo(const VQCG::SystemFcns* system,
                                                                                std::size_t numArguments) {
  SystemFpcInfo info;
  info.ioMap.assign(numArguments, -1);

  Function* function = getVqFcnOrNull(system);
  if (!function) {
    const VqFcnFpcSpec* spec = getFpcInfo(system, fRootBD, fContext);
    if (!spec)
      return std::nullopt;
    remap(info.ioMap, /*numLeading=*/0, *system, spec->argNames);
    return info;
  }

  const auto [spec, diagnostic] = getFpcInfo(*function, fRootBD, fContext);
  // The diagnostic is checked before the spec, so that a failed lookup raises its error and is not
  // taken for a function without a prototype.
  vq::throwIfError(diagnostic);
  if (!spec)
    return std::nullopt;
  remap(info.ioMap, /*numLeading=*/0, *function, spec->argNames);
  info.passByType = isCgTPassByPtr(spec->argTypes);
  // The list of types can be shorter than the list of names. With three names and no types, the
  // resize gives three arguments passed by value.
  info.passByType.resize(spec->argNames.size(), ArgPassBy::Value);
  info.returnArgIdx = spec->returnArgIdx;
  info.fcnName = spec->fcnName;
  return info;
}

// The tag on the IR function decides the path: a function that resolves to a valid callable one is
// described by its interface, and anything else by the system of its module. The second path needs
// both a module and the subsystem feature.
std::optional<FcnFpcInfo> VqFcnFpcFacadeImpl::getNonSystemFcnFpcInfo(CG::Fcn& fcn, ZVBCGModule* module) {
  if (Function* function = getVqFcnOrNull(&fcn))
    return getCallableFcnFpcInfo(fcn, *function);
  return module && VQFEAT_SubsysFcnFPC.isOn() ? getModuleFcnFpcInfo(fcn, *module) : std::nullopt;
}

std::optional<FcnFpcInfo> VqFcnFpcFacadeImpl::getCallableFcnFpcInfo(const CG::Fcn& fcn, Function& function) {
  // The body of a function subsystem gets its prototype as a system.
  if (fcn.cfg() && function.isDefinedInThisModel() && function.getDefiningBlock()->asSubsystem())
    return std::nullopt;
  // Reached for calls, for functions without a body here, and for functions whose defining block
  // is not a subsystem.
  const auto [spec, diagnostic] = getFpcInfo(function, fRootBD, fContext);
  vq::throwIfError(diagnostic);
  if (!spec)
    return std::nullopt;

  FcnFpcInfo info = unmappedArgumentsOf(fcn);
  // The returned output is not among the spec's names, so it is counted separately. With two names
  // and a returned output the spec covers three arguments. If the IR function has four, one must
  // be an instance that the spec does not know, and it is kept in front even when its variable is
  // not marked as one.
  const std::size_t numInSpec = spec->argNames.size() + (spec->returnArgIdx >= 0 ? 1 : 0);
  const int numLeading = startsWithInstanceArgument(fcn) || numInSpec < info.ioMap.size() ? 1 : 0;
  remap(info.ioMap, numLeading, function, spec->argNames);

  // The types have to line up with positions in the final prototype. The list is first brought to
  // one entry for each name, with null for an unknown type, and then a null entry is put in front
  // for the leading argument, if there is one. Inserting before the resize would make the list one
  // too short.
  info.types = spec->argTypes;
  info.types.resize(spec->argNames.size());
  info.types.insert(info.types.begin(), numLeading, nullptr);
  info.returnArgIdx = spec->returnArgIdx;
  if (!fRootBD->getZVBAutosarCtrl())
    info.fcnName = spec->fcnName;
  return info;
}

// Tries three sources in turn: the stored spec of the module that a stub stands for, the library's
// prototype for the root system of this module, and the root's own spec. The last applies only to
// periodic output functions.
std::optional<FcnFpcInfo> VqFcnFpcFacadeImpl::getModuleFcnFpcInfo(const CG::Fcn& fcn, const ZVBCGModule& module) {
  const VQCG::SystemFcns* root = module.getRootFcnConst();
  if (root->getSetup().isVequorFunction)
    return std::nullopt;

  VqFcnFpcSpecs& specs = fContext.fpcSpecs;
  const auto& stubs = fContext.getSystemFcnsTable()->moduleIdxByStub;
  // No spec is worked out for the callee here, so it counts only if it was stored earlier. A stub
  // whose callee has none skips the library branch and goes on to the periodic output test.
  if (const auto stub = stubs.find(&fcn); stub != stubs.end()) {
    const VQCG::SystemFcns* callee = fContext.getModule(stub->second)->getRootFcnConst();
    if (const VqFcnFpcSpec* spec = specs.find(callee))
      return applySystemSpec(fcn, *callee, *spec);
  } else if (followsLibraryPrototype(root->ownerBlock)) {
    // Unlike findLibrarySpec, this allows a return value, so the stored spec can carry a return
    // index.
    if (std::optional<VqFcnFpcSpec> spec = specFromLibraryContext(*root, /*allowsReturnValue=*/true))
      return applySystemSpec(fcn, *root, *specs.store(root, *std::move(spec)));
  }

  // Other functions of the system, such as those for initialization, do not have the step
  // arguments and must not be rearranged by the system's spec.
  if (!isPeriodicOutputFunction(fcn, *root))
    return std::nullopt;
  return getFpcInfo(root, fcn.numInputs() + fcn.numOutputs());
}

// The entry is made before the library context is evaluated, so a block without a context is
// remembered as having no prototype. Later calls return null for it without evaluating the context
// again.
const SCM::Prototype* VqFcnFpcFacadeImpl::findLibraryPrototype(const SubsystemBlock* block) const {
  auto [known, isNew] = fLibraryPrototypes.try_emplace(block);
  if (isNew)
    if (std::optional<SCM::SCMCodeGenerationContext> context =
            VQCG::rls::UsingLibraryContextCode(block).evaluate().context)
      known->second = context->getFPCInfoClass();
  return known->second ? &*known->second : nullptr;
}

// The set for a system is collected on the first question and then reused, so output tasks added
// to the system later would not be seen. Tasks that initialize, reset or terminate are left out.
bool VqFcnFpcFacadeImpl::isPeriodicOutputFunction(const CG::Fcn& fcn, const VQCG::SystemFcns& system) const {
  auto [functions, isNew] = fPeriodicOutputFcns.try_emplace(&system);
  if (isNew)
    for (int task = 0; task < system.getNumTasks(VQCG::OUTPUT_FCN); ++task)
      if (!system.isInitResetTermTask(task))
        functions->second.insert(system.getFcnFromIdx(system.getFcnIdxFromTaskIdx(VQCG::OUTPUT_FCN, task)));
  return functions->second.contains(&fcn);
}

// Tells remap whether canonical position 0 belongs to the instance. A wrong answer would shift the
// position of each input and output by one.
bool VqFcnFpcFacadeImpl::takesInstanceArgument(const SubsystemBlock* block) {
  if (!controlsLibraryPrototype(block))
    return false;
  return isInLibrary(block) ? hasMappedStepArguments(block->getGrBlockDiagram()) : libraryPrototypeOf(block) != nullptr;
}

// Numbers the canonical order as instance, inputs, outputs. With an instance, inputs u1 and u2 and
// output y, the positions are 0 to 3 and total is 4. The names {instance, y, u2, u1} then give the
// map 0, 3, 2, 1. Matching is by name, so if two variables shared a name the later position would
// replace the earlier one, while total would still count both.
void VqFcnFpcFacadeImpl::remap(std::vector<int>& ioMap, int numLeading, const VQCG::SystemFcns& system,
                               const std::vector<std::string>& names) {
  std::map<std::string, int> positions;
  int total = 0;
  if (takesInstanceArgument(system.ownerBlock))
    positions[kInstanceArgument] = total++;
  for (const std::vector<CG::Var*>& variables : {system.getInputArgVars(), system.getOutputArgVars()})
    for (const CG::Var* variable : variables)
      positions[variable->name()] = total++;
  fillIndexMap(ioMap, numLeading, positions, names, total, /*end=*/vq::count(ioMap));
}

void VqFcnFpcFacadeImpl::remap(std::vector<int>& ioMap, int numLeading, const Function& function,
                               const std::vector<std::string>& names) {
  // The returned output comes last, and has no place among the arguments.
  const int end = vq::count(ioMap) - (function.getReturnArgIdx() >= 0 ? 1 : 0);
  // The interface counts its arguments without the leading one, hence the addition to total. With
  // four map entries, one leading, two arguments and a returned output, total and end are both 3,
  // so the last entry stays -1.
  fillIndexMap(ioMap, numLeading, function.getArgIndexMap(), names, function.getNumArgs() + numLeading, end);
}

// Moves the return-value tag to the variable of the output with this index. Nothing happens for an
// unknown function, a negative index, a function defined elsewhere, or a context in which the
// facade's constructor did not register the tag category.
void VqFcnFpcFacadeImpl::updateCanonicalIO(std::string_view name, int index) {
  const Function* function = getVqFcn(name, /*path=*/"");
  if (!function || index < 0 || !function->isDefinedInThisModel() ||
      !fContext.GetCGIRContext()->categoryIsRegistered<CG::TagVequor>())
    return;
  const SubsystemBlock* block = function->getDefiningBlock()->asSubsystem();
  const compCanonicalIO* arguments = block ? block->GetSubsystemCompInfo()->getCanonicalIO() : nullptr;
  // The IR makes the variables of the arguments when it builds the block; before that there is nothing to mark.
  const auto variableAt = [&](int output) {
    // Uses the canonical arguments without a null test, so it may be called only after they have
    // been checked. An index past the last output gives null.
    return output < vq::count(arguments->outputs) ? arguments->outputs[output].var : nullptr;
  };
  // The test for null comes first because variableAt dereferences the arguments.
  if (!arguments || !variableAt(index))
    return;

  constexpr auto kReturnValue = CG::TagVequor::VequorTagValue::ReturnValue;
  // The old tag goes before the new one is set. If both indices name the same output, its tag is
  // removed and made again; in the opposite order the output would end up without one.
  if (CG::Var* returned = function->getReturnArgIdx() >= 0 ? variableAt(function->getReturnArgIdx()) : nullptr)
    if (const auto* tag = returned->getTag<CG::TagVequor>(); tag && tag->value == kReturnValue)
      returned->removeTag<CG::TagVequor>();
  variableAt(index)->getOrCreateTag<CG::TagVequor>()->value = kReturnValue;
}

} // namespace ZVBCG
