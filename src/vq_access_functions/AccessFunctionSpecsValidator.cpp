/*
 * Checks whether the access-function settings of a block or variable suit its kind, and returns
 * the findings as one diagnostic, or null if there are none. The factory chooses the validator
 * from the block type. Its validate method stores the CoderDI, then runs an invariant step and a
 * limitations step and merges what they find. Validators differ mainly in the checks that they
 * hand to checkAccessMode, one for each access mode. The file name and naming rule validators at
 * the end test the macros in a rule.
 */
#include "vqcg_impl/vq_access_functions/AccessFunctionSpecsValidator.h"

#include "cgmodel/coder_groups/CoderDI.h"
#include "common/Features.h"
#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQRootBD.h"
#include "ir/Var.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"

namespace {

using CoreValidator = ZVB_CORE::AccessFunctionSpecsCoreValidator;

// The arguments are evaluated before the call, so a finding in one check does not keep the others
// from running. Null and empty diagnostics are dropped, and the comparison with the result keeps a
// diagnostic from being added to itself.
vqsvDiagnosticImpl* gather(std::initializer_list<vqsvDiagnosticImpl*> findings) {
  vqsvDiagnosticImpl* result = nullptr;
  for (vqsvDiagnosticImpl* finding : findings)
    if (finding && finding != result && vqsvGetNumItemsInDiagnostic(finding) > 0)
      vqsvConcatenateDiagnosticsNoCheck(result, finding);
  return result;
}

} // namespace

AccessFunctionSpecsValidator::AccessFunctionSpecsValidator(const VQRootBD* bd, const VQBlock* block)
    : fRootBD(bd), fElementName(block->getName()) {}

AccessFunctionSpecsValidator::AccessFunctionSpecsValidator(const VQRootBD* bd, const CG::Var* var)
    : fRootBD(bd), fElementName(var->name()) {}

vqsvDiagnosticImpl* AccessFunctionSpecsValidator::validate(const ZVB_CORE::CoderDI* di) {
  if (VQFEAT_AccessFunctionMode.isOn() || VQFEAT_EnableAccessFunctionValidator.value() == 0 || !di)
    return nullptr;
  // This must be set before the two steps run, because checkAccessMode reads the mode, latch and
  // macro flag from it.
  fCoderDI = di;
  if (di->getAccessMode() == ZVB_CORE::IOAccessMode::None)
    return nullptr;
  return gather({validateAFInvariant(), validateAFLimitations()});
}

vqsvDiagnosticImpl* AccessFunctionSpecsValidator::validateAFInvariant() const {
  // The header file is named by the element's group, whose registration has checked the rule.
  return FileNameValidator(/*rule=*/"", "Header File", fRootBD->getMaxZVBIdLen(), fRootBD->getMangleLength())
      .validate();
}

// A null check means that the element may not use that mode, which gives an IncorrectAccessMode
// diagnostic. A mode outside the three ends the same way.
vqsvDiagnosticImpl* AccessFunctionSpecsValidator::checkAccessMode(CoreCheck ofValue, CoreCheck ofPointer,
                                                                  CoreCheck ofPointerPass) const {
  using enum ZVB_CORE::IOAccessMode;
  const ZVB_CORE::IOAccessMode mode = fCoderDI->getAccessMode();
  const CoreCheck check = mode == Value         ? ofValue
                          : mode == Pointer     ? ofPointer
                          : mode == PointerPass ? ofPointerPass
                                                : nullptr;
  if (!check)
    return vqsvCreateDiagnostic(
        tavrencat::coder_data_interface::IncorrectAccessMode(fElementName, accessMode2String(mode)));
  // The latch as the hidden buffers see it: a port that has no place for a buffer has none.
  return check({fElementName, mode, fCoderDI->getAccessLatch(), fCoderDI->isMacro()});
}

// Root ports and internal data share the checks for value and pointer-pass access; they differ in
// the one for pointer access.
vqsvDiagnosticImpl* AccessFunctionSpecsValidatorForRootIO::validateAFLimitations() const {
  return checkAccessMode(CoreValidator::checkValueAccess, CoreValidator::checkRootIOPointerAccess,
                         CoreValidator::checkPointerPassAccess);
}

vqsvDiagnosticImpl* AccessFunctionSpecsValidatorForInternal::validateAFLimitations() const {
  return checkAccessMode(CoreValidator::checkValueAccess, CoreValidator::checkInternalPointerAccess,
                         CoreValidator::checkPointerPassAccess);
}

vqsvDiagnosticImpl* AccessFunctionSpecsValidatorForDataTransfer::validateAFInvariant() const {
  return gather(
      {AccessFunctionSpecsValidator::validateAFInvariant(),
       checkAccessMode(/*ofValue=*/nullptr, CoreValidator::checkDataTransferPointerAccess, /*ofPointerPass=*/nullptr)});
}

// This validator checks nothing. It is valid just for elements that were marked to be ignored; for
// others the assertion reports that a validator is lacking.
vqsvDiagnosticImpl* DefaultAccessFunctionSpecsValidator::validate(const ZVB_CORE::CoderDI*) {
  VQ_ASSERT_MSG(fIgnore, "a new element type; needs a validator to be implemented");
  return nullptr;
}

std::unique_ptr<AccessFunctionSpecsValidator>
AFSpecsValidatorFactory::CreateValidator(const VQRootBD* bd, const VQBlock* block, bool distinguishDataTransfers) {
  // The port types are tested first, so a port never gets the data transfer validator. The type
  // alone decides: an Inport or Outport is taken for a root port, and its depth in the model is
  // not looked at.
  const InternalBlockTypeEnum type = block->getBlockType();
  if (type == VQ_INPORT_BLOCK)
    return std::make_unique<AccessFunctionSpecsValidatorForRootInput>(bd, block);
  if (type == VQ_OUTPORT_BLOCK)
    return std::make_unique<AccessFunctionSpecsValidatorForRootOutput>(bd, block);
  // Without the flag, rate transitions and data transfers are validated as internal data.
  if (distinguishDataTransfers &&
      (type == VQ_RATETRANS_BLOCK || type == VQ_DATA_TRANSFER_BLOCK || block->getGrBehavesAsRateTrans()))
    return std::make_unique<AccessFunctionSpecsValidatorForDataTransfer>(bd, block);
  return std::make_unique<AccessFunctionSpecsValidatorForInternal>(bd, block);
}

std::unique_ptr<AccessFunctionSpecsValidator> AFSpecsValidatorFactory::CreateValidator(const VQRootBD* bd,
                                                                                       const CG::Var* var) {
  return std::make_unique<AccessFunctionSpecsValidatorForInternal>(bd, var);
}

vqsvDiagnosticImpl* FileNameValidator::validate() const {
  // A file rule may be empty, unlike a function's naming rule below, where that is an error.
  if (getSFS().empty())
    return nullptr;
  // A rule that breaks several of these yields a message for each.
  return gather({runCommonRules(), rule_NoSysIDMacro(), rule_NoTypeMacro(), rule_NoMethodMacro(),
                 rule_NoArgumentMacro(), rule_NoChecksumMacro(), rule_NoMangleMacro()});
}

vqsvDiagnosticImpl* NamingRuleValidator::validate() const {
  if (getSFS().empty())
    return vqsvCreateDiagnostic(
        tavrencat::coder_data_interface::EmptyNamingRule(fElementName, accessContext2String(fContext)));
  // The method and mangle macros are not ruled out here, although a file name may not use them.
  return gather(
      {runCommonRules(), rule_NoSysIDMacro(), rule_NoTypeMacro(), rule_NoArgumentMacro(), rule_NoChecksumMacro()});
}
