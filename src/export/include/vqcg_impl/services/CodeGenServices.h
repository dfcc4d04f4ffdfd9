// The library's implementations of the services that the code-generation libraries call back.
#pragma once

#include "cgmodel/Services.h"

#include <memory>

class VQRootBD;

namespace VQCG {

namespace Emission {

class CodeEmissionServiceImpl : public CodeEmissionService {
public:
  /// `dataRef` is an entry of the record file's data-reference table. Data kept with its dimensions gives nested
  /// braces when `multiDimensional` asks for them.
  std::string getCStyleStringForDataRef(const void* dataRef, bool multiDimensional) const override;
};

} // namespace Emission

class CGModelServiceImpl : public CGModelService {
public:
  std::any resolveName(const ZVBCG::ZVBContext* context, const std::string& name, int option) const override;
  std::string mangleName(const CGModel* model, const std::string& name, bool option) const override;
};

std::unique_ptr<CGModelService> createCGModelServiceImpl();

class ConfigSetFacetImpl : public ZVBCG::ConfigSetFacet {
public:
  explicit ConfigSetFacetImpl(const VQRootBD* bd) : bd_(bd) {}

  int getMultiInstanceErrorCode() const override;
  int getBlockCommentType() const override;

private:
  const VQRootBD* bd_;
};

/// Shows the phase of a code-generation run as the diagram's status text.
class UIUpdateImpl : public UIUpdate {
public:
  /// The diagram's status text, which a test can keep without a diagram.
  class MockBD {
  public:
    virtual ~MockBD() = default;
    virtual void setStatusText(const std::u16string& text) = 0;
    virtual std::u16string getStatusText() const = 0;
    virtual void refreshOpenWindows() = 0;
  };

  explicit UIUpdateImpl(std::unique_ptr<MockBD> bd) : bd_(std::move(bd)) {}

  void update(CodeGeneration phase, LogPoint point) override;
  void update(const PGT& phase, LogPoint point) override;
  void update(std::string phase, LogPoint point) override;
  void clearBuffer() override;

  /// The log records of the updates, which are off until a build asks for them.
  void setLogsUpdates(bool value) { logsUpdates_ = value; }

private:
  void show(const std::u16string& phase, LogPoint point);
  void showStatusText(const std::u16string& text);

  std::unique_ptr<MockBD> bd_;
  bool logsUpdates_ = false;
};

/// The status text of an engine diagram.
std::unique_ptr<UIUpdateImpl::MockBD> makeMockBD(VQRootBD* bd);

} // namespace VQCG
