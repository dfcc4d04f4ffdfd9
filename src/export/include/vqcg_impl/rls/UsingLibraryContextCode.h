// Whether a subsystem can use the code that its library has generated earlier.
#pragma once

#include "clients/shared_code/SharedCodeStore.h"
#include "engine/Fwd.h"
#include "support/messages/MessageId.h"

namespace VQCG::rls {

class GetCachedCode;

/// Why library code cannot be used.
struct LibraryCodeReuseDiagnostic {
  enum class Kind {
    ClientNotRLS,
    NoLibraryCodeFolder,
    ModelUsingModelSpecificCGFolderStructure,
    ModelLibraryCodeFolderMismatch,
    SharedUtilsChecksumMismatch,
    NoMatchingContext,
    CodeOutofDate,
  };

  [[nodiscard]] vqsvDiagnosticImpl* createDiagnostic() const;

  Kind kind;
  resource_core::BaseMsgID message;
};

class UsingLibraryContextCode {
public:
  /// It holds a reason or a context, never both.
  struct Result {
    std::optional<LibraryCodeReuseDiagnostic> reason = {};
    std::optional<SCM::SCMCodeGenerationContext> context = {};
  };

  /// Asks the default query of the block.
  explicit UsingLibraryContextCode(const SubsystemBlock* block);
  /// Asks `query`, or the default one when it is null.
  UsingLibraryContextCode(const SubsystemBlock* block, std::unique_ptr<GetCachedCode> query);
  ~UsingLibraryContextCode();

  /// With the default query the answer is kept for the build: the folders and stores it reads do not change while the
  /// build runs.
  Result evaluate() const;
  bool isUsingLibraryCode() const { return evaluate().context.has_value(); }
  /// Forgets the kept answers, after a store has been given a new context.
  static void forgetEvaluations();

private:
  Result evaluateAnew() const;
  std::optional<LibraryCodeReuseDiagnostic> checkFolders(const GetCachedCode& code) const;
  bool sharedUtilitiesMatch(const GetCachedCode& code) const;
  bool isContextCodeUpToDate(const GetCachedCode& code, const SCM::SCMCodeGenerationContext& context) const;

  const SubsystemBlock* fBlock;
  std::unique_ptr<GetCachedCode> fQuery;
};

} // namespace VQCG::rls
