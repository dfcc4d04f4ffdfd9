// The diagnostic service. It owns every diagnostic of a build; a `vqsvDiagnosticImpl*` is borrowed, null for success.
#pragma once

#include "support/messages/Messages.h"

#include <exception>
#include <string>
#include <vector>

class VQBlock;

struct vqsvDiagnosticImpl {
  struct Item {
    resource_core::BaseMsgID message;
    /// The blocks that the message is about.
    std::vector<const VQBlock*> blocks;
    std::vector<Item> causes;
  };

  std::vector<Item> items;
};

namespace foundation::core::except {

/// A thrown diagnostic: how the platform and the library refuse a model.
class IException : public std::exception {
public:
  explicit IException(vqsvDiagnosticImpl diagnostic);

  const char* what() const noexcept override { return text_.c_str(); }
  const vqsvDiagnosticImpl& diagnostic() const { return diagnostic_; }
  /// The message of the first item.
  const resource_core::BaseMsgID& message() const { return diagnostic_.items.front().message; }

private:
  vqsvDiagnosticImpl diagnostic_;
  std::string text_;
};

} // namespace foundation::core::except

[[nodiscard]] vqsvDiagnosticImpl* vqsvCreateDiagnostic(resource_core::BaseMsgID message,
                                                       std::vector<const VQBlock*> blocks = {});
[[nodiscard]] vqsvDiagnosticImpl* vqsvCreateDiagnosticFromIException(const foundation::core::except::IException&);
/// A diagnostic for the exception being handled. An internal error is thrown on.
[[nodiscard]] vqsvDiagnosticImpl* vqsvCreateDiagnosticFromCatchClause();
[[nodiscard]] vqsvDiagnosticImpl* vqsvCreateOutOfMemoryDiagnostic();

[[noreturn]] void vqsvThrowIExceptionFromDiagnostic(vqsvDiagnosticImpl* diagnostic);
/// Reporting a null diagnostic does nothing. A reported error fails the build when it ends.
void vqsvReportAsWarning(vqsvDiagnosticImpl* diagnostic);
void vqsvReportAsError(vqsvDiagnosticImpl* diagnostic);

/// Appends the items of `second` to `first`. Either may be null.
void vqsvConcatenateDiagnosticsNoCheck(vqsvDiagnosticImpl*& first, vqsvDiagnosticImpl* second);
void vqsvAddCauseToDiagnosticItem(vqsvDiagnosticImpl* diagnostic, int item, vqsvDiagnosticImpl* cause);
int vqsvGetNumItemsInDiagnostic(const vqsvDiagnosticImpl* diagnostic);
std::u16string vqsvGetMessageFromMessageIDAsUString(const resource_core::BaseMsgID& message);

namespace vq {

using IException = foundation::core::except::IException;

[[noreturn]] void throwError(resource_core::BaseMsgID message);
void warn(resource_core::BaseMsgID message);

inline void throwIfError(vqsvDiagnosticImpl* diagnostic) {
  if (diagnostic)
    vqsvThrowIExceptionFromDiagnostic(diagnostic);
}

/// Runs `step`, and returns what it throws as a diagnostic.
template <class Step>
[[nodiscard]] vqsvDiagnosticImpl* catchDiagnostic(Step&& step) {
  try {
    step();
    return nullptr;
  } catch (const IException& exception) {
    return vqsvCreateDiagnosticFromIException(exception);
  }
}

/// What the current build has reported so far.
const std::vector<vqsvDiagnosticImpl::Item>& reportedWarnings();
const std::vector<vqsvDiagnosticImpl::Item>& reportedErrors();

/// "<severity>: <text> [<catalog>:<key>]" and a line break, with the causes indented below.
std::string formatDiagnostic(std::string_view severity, const vqsvDiagnosticImpl::Item& item);

/// The text that the current build has printed to the engine's console.
std::string& console();

} // namespace vq
