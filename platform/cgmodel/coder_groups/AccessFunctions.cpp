/*
 * Checks whether the latch and the macro flag of an access specification fit its access mode, and
 * gives the text forms of modes and contexts. Each check returns null for a specification it
 * accepts and a diagnostic otherwise; the diagnostic is handed back rather than reported, so the
 * caller has to act on it. Where a mode restricts both facts, the latch is tested first, and a
 * specification that breaks both rules yields the latch diagnostic alone.
 */
#include "cgmodel/coder_groups/AccessFunctions.h"

#include "support/Diagnostics.h"
#include "support/EnumNames.h"

namespace ZVB_CORE {
namespace {

using Specs = AccessFunctionSpecsCoreValidator::Specs;

/// A macro expands to a value; it cannot hand out or take the address of a buffer.
vqsvDiagnosticImpl* refuseMacro(const Specs& specs) {
  if (!specs.isMacro)
    return nullptr;
  return vqsvCreateDiagnostic(
      tavrencat::coder_data_interface::MacroNeedsValueAccess(specs.elementName, accessMode2String(specs.mode)));
}

vqsvDiagnosticImpl* refuseLatch(const Specs& specs) {
  return vqsvCreateDiagnostic(tavrencat::coder_data_interface::IncorrectLatch(
      specs.elementName, accessMode2String(specs.mode), vq::enumName(specs.latch)));
}

} // namespace

std::string_view accessMode2String(IOAccessMode mode) {
  return vq::enumName(mode);
}

std::string_view accessContext2String(AccessFcnContext context) {
  // The names stand in the order of the enumerator values: Start is 2 and gives "Start". A value
  // outside 0 to 4 makes at() throw.
  constexpr std::array<std::string_view, 5> kNames{"Get", "Set", "Start", "Initialize", "Terminate"};
  return kNames.at(static_cast<std::size_t>(context));
}

vqsvDiagnosticImpl* AccessFunctionSpecsCoreValidator::checkValueAccess(const Specs& specs) {
  return specs.isMacro && specs.latch != AccessLatch::None ? refuseLatch(specs) : nullptr;
}

vqsvDiagnosticImpl* AccessFunctionSpecsCoreValidator::checkRootIOPointerAccess(const Specs& specs) {
  return refuseMacro(specs);
}

vqsvDiagnosticImpl* AccessFunctionSpecsCoreValidator::checkInternalPointerAccess(const Specs& specs) {
  return specs.latch != AccessLatch::None ? refuseLatch(specs) : refuseMacro(specs);
}

vqsvDiagnosticImpl* AccessFunctionSpecsCoreValidator::checkPointerPassAccess(const Specs& specs) {
  // The caller passes the address of a buffer, so there has to be one.
  return specs.latch == AccessLatch::None ? refuseLatch(specs) : refuseMacro(specs);
}

vqsvDiagnosticImpl* AccessFunctionSpecsCoreValidator::checkDataTransferPointerAccess(const Specs& specs) {
  return refuseMacro(specs);
}

} // namespace ZVB_CORE
