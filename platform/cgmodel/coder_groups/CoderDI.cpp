/*
 * Answers what the access functions of a datum and their files are called, and what those
 * functions let generated code do with the datum. A naming rule is picked by context, then either
 * filled in with the datum's name or handed to the naming service. The queries on CoderDI read the
 * same access method and have a fixed answer for data without one.
 */
#include "cgmodel/coder_groups/CoderDI.h"

#include <boost/algorithm/string/replace.hpp>

namespace ZVB_CORE {
namespace {

/// Empty for a function that the allowed access rules out.
std::string_view namingRuleFor(const VQCG::AccessMethod& method, AccessFcnContext context) {
  switch (context) {
  case AccessFcnContext::Get:
    return method.allowedAccess == AccessFcnAllowedAccess::WriteOnly ? std::string_view()
                                                                     : method.getFunctionNamingRule;
  case AccessFcnContext::Set:
    return method.allowedAccess == AccessFcnAllowedAccess::ReadOnly ? std::string_view() : method.setFunctionNamingRule;
  case AccessFcnContext::Start:
  case AccessFcnContext::Initialize: return method.initializeFunctionNamingRule;
  case AccessFcnContext::Terminate: return method.terminateFunctionNamingRule;
  }
  return {};
}

// Replaces every "$N": "get_$N" with "speed" gives "get_speed". A rule without "$N" comes back
// unchanged, and an empty one stays empty.
std::string withName(std::string_view rule, const std::string& name) {
  return boost::replace_all_copy(std::string(rule), "$N", name);
}

} // namespace

// The owner is kept by reference, so it has to stay at its address for as long as the support
// exists.
CoderDIAccessFunctionSupport::CoderDIAccessFunctionSupport(const CoderDI& owner, VQCG::AccessMethod method)
    : fOwner(owner), fMethod(std::move(method)) {
  // A naming service remembers the names of one datum.
  if (fMethod.namingService)
    fMethod.namingService = fMethod.namingService->clone();
}

std::string CoderDIAccessFunctionSupport::getFunctionName(AccessFcnContext context,
                                                          AccessFcnGranularity granularity) const {
  // Only the functions of a legacy storage class take an array one element at a time.
  const bool isElementWise = !fMethod.namingService && fOwner.isArray() && fMethod.accessMode == IOAccessMode::Value;
  const std::string_view rule = namingRuleFor(fMethod, context);
  // The whole-datum name is given for arrays too; the element form needs an unserviced array that
  // is accessed by value.
  if (rule.empty() || (granularity == AccessFcnGranularity::Element && !isElementWise))
    return {};
  if (!fMethod.namingService)
    return withName(rule, fOwner.getDataName());
  return fMethod.namingService->createFunctionIdentifierName(context, granularity, fOwner.getDataName(), rule, &fOwner);
}

std::string CoderDIAccessFunctionSupport::getFileName(FileType type, const CG::Var* var) const {
  const std::string& rule = type == FileType::Header ? fMethod.headerFileNamingRule : fMethod.definitionFileNamingRule;
  if (!fMethod.namingService)
    return withName(rule, fOwner.getDataName());
  return fMethod.namingService->createFileIdentifierName(rule, fOwner.getDataName(), type, var);
}

bool CoderDI::isAddressable() const {
  // Without access functions the mode is None, not Value, so ordinary data pass this test.
  return fSpec.isAddressable && !fSpec.isMacro && getAccessMode() != IOAccessMode::Value;
}

AccessLatch CoderDI::getAccessLatch() const {
  // A latch that has no place for its buffer reads as None, although the access method still names
  // it.
  return fAccess && !fHasNoPlaceForLatch ? fAccess->getAccessMethod().accessLatch : AccessLatch::None;
}

bool CoderDI::allowsWriteAccess() const {
  return fAccess && fAccess->getAccessMethod().allowedAccess != AccessFcnAllowedAccess::ReadOnly;
}

bool isAccessFunctionCoderDI(const CoderDI* di) {
  return di && di->getAccessFunctionSupport();
}

bool isAccessSpecialCaseParamByMacro(const CoderDI* di) {
  return isAccessFunctionCoderDI(di) && di->isMacro();
}

} // namespace ZVB_CORE
