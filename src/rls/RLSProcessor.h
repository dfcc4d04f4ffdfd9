// Settles one reusable library subsystem: blocked, or shared under a name, with code of its own or from its library.
#pragma once

#include "clients/shared_code/SharedCodeStore.h"
#include "rls/ReuseBlockers.h"

namespace VqFcnCallMgr {
class VqCallGraphNode;
}

namespace VQCG::rls {

/// Adds the library's code to the build when the subsystem can use it, and reports why otherwise.
class LibraryCodeReuser {
public:
  explicit LibraryCodeReuser(const SubsystemBlock* block) : fBlock(block) {}

  void reuseLibraryCode() const;

private:
  void addPreGeneratedLibrary(const std::filesystem::path& folder) const;
  void recordSystemUsingLibraryCode(const std::filesystem::path& folder) const;

  const SubsystemBlock* fBlock;
};

class RLSProcessor {
public:
  RLSProcessor(SubsystemBlock* block, const vqChecksumInfoValue& configSetChecksum, bool isLibraryCodeAllowed);
  virtual ~RLSProcessor() = default;

  void process();

protected:
  virtual void finalize();
  virtual void reportBlocker(const BlockerInfo& blocker);
  /// May replace or clear what the search found.
  virtual void afterBlockerSearch(std::optional<BlockerInfo>& blocker) = 0;
  virtual bool reusesExistingCode() const = 0;
  virtual void createBlockerCalculator() = 0;
  /// The function's first instance takes its code from elsewhere.
  virtual void handleAdditionalInstance(VqFcnCallMgr::VqCallGraphNode& node) = 0;
  virtual void computeName() = 0;
  virtual bool decideLibraryCodeUse() = 0;

  /// Whether the library's code can be used, when this build allows it.
  bool evaluateLibraryCodeUse() const;
  std::string getChecksumString() const;
  /// The name under which the library's code defines the function.
  std::string getLibraryFunctionName() const;
  /// Expands a naming rule. `maxLength` 0 stands for the naming service's limit.
  std::string nameFromRule(std::string_view rule, int maxLength = 0) const;
  SCM::SharedCodeStore& ownStore() const;
  void makeBlockerCalculator(BlockerSearchOptions options);

  static constexpr std::string_view kDefaultNamingRule = "$N$C$M";

  std::unique_ptr<RLSFindBlockerInSubsystem> fBlockerCalculator;
  const VQRootBD* fRootBD;
  SubsystemBlock* fBlock;
  std::string fComputedRLSName;
  const vqChecksumInfoValue& fConfigSetChecksum;
  bool fUsingLibraryCode = false;
  bool fLibraryCodeAllowed;
  LibraryCodeReuser fLibraryCodeReuser;

private:
  void recordLibraryInfo() const;
  void publishName() const;
  void createSharedSourceFile() const;
};

/// For an ordinary build, and in a code-context build for all but the component under test.
class ModelRLSProcessor final : public RLSProcessor {
public:
  using RLSProcessor::RLSProcessor;

private:
  void finalize() override;
  void reportBlocker(const BlockerInfo& blocker) override;
  void afterBlockerSearch(std::optional<BlockerInfo>& blocker) override;
  bool reusesExistingCode() const override { return fOnDiskName || fUsingLibraryCode; }
  void createBlockerCalculator() override { makeBlockerCalculator({.isCodeContextBuild = false}); }
  void handleAdditionalInstance(VqFcnCallMgr::VqCallGraphNode& node) override;
  void computeName() override;
  bool decideLibraryCodeUse() override;

  std::optional<std::string> lookupSharedFunctionOnDisk() const;
  void checkSubsystemChangedForSIL(const vqChecksumValue& checksum) const;
  void checkReusedFunctionNameClash(const vqChecksumValue& checksum) const;
  void checkActiveCodeContext() const;

  std::optional<std::string> fOnDiskName;
};

/// For the component under test of a code-context build, whose function is stored with its library.
class CGContextRLSProcessor final : public RLSProcessor {
public:
  using RLSProcessor::RLSProcessor;

private:
  void finalize() override;
  void afterBlockerSearch(std::optional<BlockerInfo>&) override {}
  bool reusesExistingCode() const override { return fUsingLibraryCode; }
  void createBlockerCalculator() override { makeBlockerCalculator({.isCodeContextBuild = true}); }
  void handleAdditionalInstance(VqFcnCallMgr::VqCallGraphNode& node) override;
  void computeName() override;
  bool decideLibraryCodeUse() override { return fUsingLibraryCode = evaluateLibraryCodeUse(); }

  void checkReferencesInsideLibrary(const SubsystemBlock* subsystem) const;
  void checkUniqueFunctionName(const std::string& name) const;
  void checkUniqueChecksum() const;
  void registerCodeGenerationContext() const;
};

} // namespace VQCG::rls
