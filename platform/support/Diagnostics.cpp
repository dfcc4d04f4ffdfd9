/*
 * Creates, combines and reports diagnostics, all held in one service per build. Creating a
 * diagnostic only stores it; reporting copies its items to the warnings or errors, and throwing
 * sends a copy along in the exception. A catch clause can turn that exception back into a stored
 * diagnostic, so a failure can pass between code that returns pointers and code that throws.
 */
#include "support/Diagnostics.h"

#include "support/Assert.h"
#include "support/BuildEnvironment.h"
#include "support/Sizes.h"
#include "support/Strings.h"

#include <fmt/format.h>

#include <deque>

namespace {

using DiagnosticItems = std::vector<vqsvDiagnosticImpl::Item>;

struct DiagnosticService {
  // A deque keeps its elements in place while it grows at the end, so the pointers handed out stay
  // valid.
  std::deque<vqsvDiagnosticImpl> diagnostics;
  DiagnosticItems warnings;
  DiagnosticItems errors;
  std::string console;
};

DiagnosticService& diagnosticService() {
  return vq::buildService<DiagnosticService>();
}

// Copies the items, so later changes to `diagnostic` do not show in `items`. The two lists must
// differ, as a vector cannot insert a range of itself.
void appendItems(DiagnosticItems& items, const vqsvDiagnosticImpl* diagnostic) {
  if (diagnostic)
    items.insert(items.end(), diagnostic->items.begin(), diagnostic->items.end());
}

std::string formatItem(std::string_view label, const vqsvDiagnosticImpl::Item& item, int indent) {
  // The empty string padded to `indent` makes the indentation: 0 for the item, 2 for its causes, 4
  // for theirs.
  std::string text = fmt::format("{:{}}{}: {} [{}]\n", "", indent, label, item.message.text(), item.message.id());
  for (const auto& cause : item.causes)
    text += formatItem("cause", cause, indent + 2);
  return text;
}

} // namespace

foundation::core::except::IException::IException(vqsvDiagnosticImpl diagnostic) : diagnostic_(std::move(diagnostic)) {
  VQ_ASSERT(!diagnostic_.items.empty());
  text_ = message().text();
}

vqsvDiagnosticImpl* vqsvCreateDiagnostic(resource_core::BaseMsgID message, std::vector<const VQBlock*> blocks) {
  vqsvDiagnosticImpl& diagnostic = diagnosticService().diagnostics.emplace_back();
  diagnostic.items.push_back({std::move(message), std::move(blocks), /*causes=*/{}});
  return &diagnostic;
}

vqsvDiagnosticImpl* vqsvCreateDiagnosticFromIException(const vq::IException& exception) {
  return &diagnosticService().diagnostics.emplace_back(exception.diagnostic());
}

// Must run inside a handler: rethrowing with no current exception ends the program. Exceptions of
// types not caught here leave the function.
vqsvDiagnosticImpl* vqsvCreateDiagnosticFromCatchClause() {
  try {
    throw;
  } catch (const vq::InternalError&) {
    // Caught first, so that no broader handler below can turn it into an ordinary diagnostic.
    throw;
  } catch (const vq::IException& exception) {
    return vqsvCreateDiagnosticFromIException(exception);
  } catch (const std::bad_alloc&) {
    return vqsvCreateOutOfMemoryDiagnostic();
  } catch (const std::exception& exception) {
    return vqsvCreateDiagnostic(Vequor::Platform::UnexpectedException(exception.what()));
  }
}

vqsvDiagnosticImpl* vqsvCreateOutOfMemoryDiagnostic() {
  return vqsvCreateDiagnostic(Vequor::Platform::OutOfMemory());
}

void vqsvThrowIExceptionFromDiagnostic(vqsvDiagnosticImpl* diagnostic) {
  VQ_ASSERT(diagnostic != nullptr);
  throw vq::IException(*diagnostic);
}

void vqsvReportAsWarning(vqsvDiagnosticImpl* diagnostic) {
  appendItems(diagnosticService().warnings, diagnostic);
}

void vqsvReportAsError(vqsvDiagnosticImpl* diagnostic) {
  appendItems(diagnosticService().errors, diagnostic);
}

// A null `first` takes over the pointer itself, so both names then share one diagnostic and later
// additions show through either.
void vqsvConcatenateDiagnosticsNoCheck(vqsvDiagnosticImpl*& first, vqsvDiagnosticImpl* second) {
  if (!first)
    first = second;
  else if (first != second)
    appendItems(first->items, second);
}

void vqsvAddCauseToDiagnosticItem(vqsvDiagnosticImpl* diagnostic, int item, vqsvDiagnosticImpl* cause) {
  // A null diagnostic counts as zero items, so the range check refuses it too.
  VQ_ASSERT(item >= 0 && item < vqsvGetNumItemsInDiagnostic(diagnostic) && cause != diagnostic);
  appendItems(diagnostic->items[item].causes, cause);
}

int vqsvGetNumItemsInDiagnostic(const vqsvDiagnosticImpl* diagnostic) {
  return diagnostic ? vq::count(diagnostic->items) : 0;
}

std::u16string vqsvGetMessageFromMessageIDAsUString(const resource_core::BaseMsgID& message) {
  return vq::toUtf16(message.text());
}

namespace vq {

void throwError(resource_core::BaseMsgID message) {
  vqsvThrowIExceptionFromDiagnostic(vqsvCreateDiagnostic(std::move(message)));
}

void warn(resource_core::BaseMsgID message) {
  vqsvReportAsWarning(vqsvCreateDiagnostic(std::move(message)));
}

const DiagnosticItems& reportedWarnings() {
  return diagnosticService().warnings;
}

const DiagnosticItems& reportedErrors() {
  return diagnosticService().errors;
}

std::string formatDiagnostic(std::string_view severity, const vqsvDiagnosticImpl::Item& item) {
  return formatItem(severity, item, /*indent=*/0);
}

std::string& console() {
  return diagnosticService().console;
}

} // namespace vq
