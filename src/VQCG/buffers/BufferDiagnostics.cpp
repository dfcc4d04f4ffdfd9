/*
 * Builds the message that tells a user why a subsystem's buffer or function prototype was refused.
 * Both factories work alike: they clean the block paths, then switch on the kind to choose a
 * message and the number of paths it takes. They keep no state, and a null result means that there
 * is nothing to report.
 */
#include "VQCG/buffers/BufferDiagnostics.h"

#include "support/Diagnostics.h"
#include "support/Strings.h"

#include <algorithm>

namespace {

// Block names may contain line breaks, which would split a message. The string is taken by value
// so that it can be changed in place.
std::u16string replaceNewlinesWithSpaces(std::string path) {
  std::ranges::replace(path, '\n', ' ');
  return vq::toUtf16(path);
}

} // namespace

// One key names both the enumerator and the message, so the two must be spelled alike. Each case
// returns, so none falls through to the next.
#define VQ_MESSAGE_CASE(key, ...)                                                                                      \
  case NonReSSFPCErrorKind::key: return vqsvCreateDiagnostic(Vequor::nonreusesubsystemfpc::key(__VA_ARGS__));

vqsvDiagnosticImpl* SubsysBufInsertDiagFactory::createDiagnostic(NonReSSFPCErrorKind kind, std::string subsystemPath,
                                                                 std::string blockPath,
                                                                 bool matchesGraphicalInterface) const {
  // Tested before the paths are converted, so a subsystem that need not match its interface costs
  // no string work.
  if (!matchesGraphicalInterface)
    return nullptr;

  const std::u16string subsystem = replaceNewlinesWithSpaces(std::move(subsystemPath));
  const std::u16string block = replaceNewlinesWithSpaces(std::move(blockPath));
  // Messages about the subsystem as a whole take only its path; the others also name the block at
  // fault.
  switch (kind) {
    VQ_MESSAGE_CASE(AlgebraicLoopInBufInsertion, subsystem, block)
    VQ_MESSAGE_CASE(AsyncRateTransSig, subsystem, block)
    VQ_MESSAGE_CASE(DisconnectedSignalNotSupported, subsystem, block)
    VQ_MESSAGE_CASE(InputSigFeededToMergeBlock, subsystem, block)
    VQ_MESSAGE_CASE(NestedLumetraChartFPC, subsystem)
    VQ_MESSAGE_CASE(VirtualBusDuringBufferInsertion, subsystem, block)
    VQ_MESSAGE_CASE(PortHasFunctionCall, subsystem, block)
    VQ_MESSAGE_CASE(EnsureVirtualPortEnabled, subsystem, block)
    VQ_MESSAGE_CASE(VariantChoiceWithDefaultCondition, subsystem)
    VQ_MESSAGE_CASE(MultiRateInput, subsystem, block)
    VQ_MESSAGE_CASE(MultiRateOutput, subsystem, block)
  default: return nullptr;
  }
}

// Callers pass all three paths whatever the kind is, and those that the chosen message does not
// take are ignored.
vqsvDiagnosticImpl* SubsystemFPCDiagFactory::createDiagnostic(NonReSSFPCErrorKind kind, std::string subsystemPath,
                                                              std::string secondPath, std::string thirdPath) const {
  const std::u16string subsystem = replaceNewlinesWithSpaces(std::move(subsystemPath));
  const std::u16string second = replaceNewlinesWithSpaces(std::move(secondPath));
  const std::u16string third = replaceNewlinesWithSpaces(std::move(thirdPath));
  // DisconnectedSignalNotSupported is served by both factories, each with two paths; the kinds on
  // the input and output buffers alone are absent here.
  switch (kind) {
    VQ_MESSAGE_CASE(DisconnectedSignalNotSupported, subsystem, second)
    VQ_MESSAGE_CASE(OutputUpdateNotCombined, subsystem)
    VQ_MESSAGE_CASE(SubsysWithConstSampleTime, subsystem)
    VQ_MESSAGE_CASE(SubsysWithResetEvent, subsystem)
    VQ_MESSAGE_CASE(MultiTaskSystem, subsystem)
    VQ_MESSAGE_CASE(ConstantSampleTimeSignalNotSupported, subsystem, second)
    VQ_MESSAGE_CASE(InputsConnectedToNoArgumentFunction, subsystem, second, third)
    VQ_MESSAGE_CASE(VirtualBusSignalNotSupported, subsystem, second)
    VQ_MESSAGE_CASE(VariableSizeSignalNotSupported, subsystem, second)
    VQ_MESSAGE_CASE(MessageModeOnPort, subsystem, second)
    VQ_MESSAGE_CASE(OutputsConnectedToNoArgumentFunction, subsystem, second, third)
    VQ_MESSAGE_CASE(FPCChangedToBeReusableForMultiInstanceCode, subsystem)
    VQ_MESSAGE_CASE(FPCChangedToBeReusableInsideServer, subsystem)
    VQ_MESSAGE_CASE(FPCChangedToBeReusable, subsystem)
  default: return nullptr;
  }
}

#undef VQ_MESSAGE_CASE
