// Settles one reusable library subsystem: blocked, or shared under a name, with code of its own or from its library.
#pragma once

#include "clients/shared_code/SharedCodeStore.h"
#include "rls/ReuseBlockers.h"

namespace VqFcnCallMgr {
class VqCallGraphNode;
}

namespace VQCG::rls {

class RLSProcessor {
public:
  RLSProcessor(SubsystemBlock* block, const vqChecksumInfoValue& configSetChecksum, bool isLibraryCodeAllowed);
  virtual ~RLSProcessor() = default;

  void process();

protected:
  /// The function's first instance takes its code from elsewhere.
  virtual void handleAdditionalInstance(VqFcnCallMgr::VqCallGraphNode& node) = 0;
  virtual std::optional<BlockerInfo> findBlocker() = 0;
  virtual void reportBlocker(const BlockerInfo& blocker);
  virtual void decideLibraryCodeUse();
  virtual std::string computeName() = 0;
  virtual bool reusesExistingCode() const { return fUsingLibraryCode; }
  virtual void finalize();

  /// The name under which the library's code defines the function.
  std::string getLibraryFunctionName() const;
  /// Expands a naming rule. `maxLength` 0 stands for the naming service's limit.
  std::string nameFromRule(std::string_view rule, int maxLength = 0) const;
  SCM::SharedCodeStore& ownStore() const;

  static constexpr std::string_view kDefaultNamingRule = "$N$C$M";

  const VQRootBD* fRootBD;
  SubsystemBlock* fBlock;
  const vqChecksumInfoValue& fConfigSetChecksum;
  bool fLibraryCodeAllowed;
  bool fUsingLibraryCode = false;
  std::string fComputedRLSName;

private:
  void share();
  std::string getChecksumString() const;
  void createSharedSourceFile() const;
};

/// For an ordinary build, and in a code-context build for all but the component under test.
class ModelRLSProcessor final : public RLSProcessor {
public:
  using RLSProcessor::RLSProcessor;

private:
  void handleAdditionalInstance(VqFcnCallMgr::VqCallGraphNode& node) override;
  std::optional<BlockerInfo> findBlocker() override;
  void reportBlocker(const BlockerInfo& blocker) override;
  void decideLibraryCodeUse() override;
  std::string computeName() override;
  bool reusesExistingCode() const override { return fOnDiskName || fUsingLibraryCode; }
  void finalize() override;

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
  void handleAdditionalInstance(VqFcnCallMgr::VqCallGraphNode& node) override;
  std::optional<BlockerInfo> findBlocker() override;
  std::string computeName() override;
  void finalize() override;

  void checkReferencesInsideLibrary(const SubsystemBlock* subsystem) const;
  void checkUniqueAmongContexts() const;
  void registerCodeGenerationContext() const;
};

} // namespace VQCG::rls
