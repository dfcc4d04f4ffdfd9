// The services that the code-generation libraries call back: C initialisers of data references, names through the
// model's string map, two configuration answers, and the status text of a run.
#include "vqcg_impl/services/CodeGenServices.h"

#include "cgmodel/CGModel.h"
#include "common/Features.h"
#include "engine/diagram/VQContext.h"
#include "engine/diagram/VQRootBD.h"
#include "records/DataRefTable.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/Strings.h"
#include "vqcg_impl/records/CommonFields.h"

#include <boost/log/core.hpp>
#include <boost/log/sources/record_ostream.hpp>
#include <boost/log/sources/severity_channel_logger.hpp>

#include <sstream>

namespace {

/// The text of one element of a data reference; a missing part is an internal error, not a shorter initialiser.
std::string elementText(const ZVBGenDataRef* ref, std::int64_t index) {
  const std::string real = zvbgenDataRefWriteRealPart(ref, index);
  VQ_ASSERT_MSG(!real.empty(), "a data reference has no text for the real part of an element");
  if (!zvbgenGetComplexity(ref))
    return real;
  const std::string imag = zvbgenDataRefWriteImagPart(ref, index);
  VQ_ASSERT_MSG(!imag.empty(), "a data reference has no text for the imaginary part of an element");
  return "{ " + real + ", " + imag + " }";
}

std::string flatText(const ZVBGenDataRef* ref) {
  const ZVBGenDataRefAttribs attributes = zvbgenDataRefGetAttribs(ref);
  const std::int64_t count = attributes.numRows * attributes.numCols;
  if (count < 1)
    return {};
  if (count == 1)
    return elementText(ref, 0);
  std::ostringstream text;
  text << "{ ";
  for (std::int64_t i = 0; i < count; ++i)
    text << (i > 0 ? ", " : "") << elementText(ref, i);
  text << " }";
  return text.str();
}

/// The first dimension is the outermost brace level, while the elements run column by column; a dimension of one adds
/// no level.
void writeLevel(std::ostringstream& text, const ZVBGenDataRef* ref, const std::vector<std::int64_t>& dims,
                std::size_t level, std::int64_t offset, std::int64_t stride) {
  const std::int64_t count = dims[level];
  if (count >= 2)
    text << "{ ";
  for (std::int64_t i = 0; i < count; ++i) {
    if (i > 0)
      text << ", ";
    if (level + 1 == dims.size())
      text << elementText(ref, offset + stride * i);
    else
      writeLevel(text, ref, dims, level + 1, offset + stride * i, stride * count);
  }
  if (count >= 2)
    text << " }";
}

std::string nestedText(const ZVBGenDataRef* ref) {
  const std::vector<std::int64_t>& dims = zvbgenGetDims(ref);
  // An empty dimension anywhere leaves no element, and braces around nothing are no C.
  if (dims.empty() || std::ranges::any_of(dims, [](std::int64_t size) { return size == 0; }))
    return {};
  std::ostringstream text;
  writeLevel(text, ref, dims, 0, 0, 1);
  return text.str();
}

class MockBDImpl final : public VQCG::UIUpdateImpl::MockBD {
public:
  explicit MockBDImpl(VQRootBD* bd) : bd_(bd) {}

  void setStatusText(const std::u16string& text) override { bd_->setStatusText(text); }
  std::u16string getStatusText() const override { return bd_->getStatusText(); }
  void refreshOpenWindows() override { VqGrClasses::GetVQContext()->ctxUpdateSimulationStatusToOpenWindows(bd_); }

private:
  VQRootBD* bd_;
};

using StatusLogger = boost::log::sources::severity_channel_logger<int, std::string>;

constexpr int kStatusSeverity = 4;

void logStatusText(const std::u16string& text) {
  if (!boost::log::core::get()->get_logging_enabled())
    return;
  StatusLogger logger(boost::log::keywords::channel = "VQCG::UIUpdate");
  BOOST_LOG_SEV(logger, kStatusSeverity) << "Update message: \"" << vq::toUtf8(text) << "\"";
}

constexpr std::pair<std::string_view, resource_core::MessageKey<0>> kPgtPhases[] = {
    {"PGT::CacheTerminate", ZVB::uiupdate::CacheTerminate}, {"PGT::CAPI", ZVB::uiupdate::CAPI},
    {"PGT::DumpModelCode", ZVB::uiupdate::DumpModelCode},   {"PGT::TFLCallbacks", ZVB::uiupdate::TFLCallbacks},
    {"PGT::CodeTemplates", ZVB::uiupdate::CodeTemplates},   {"PGT::Beautifier", ZVB::uiupdate::Beautifier},
};

} // namespace

namespace VQCG {

namespace Emission {

std::string CodeEmissionServiceImpl::getCStyleStringForDataRef(const void* dataRef, bool multiDimensional) const {
  VQ_ASSERT_MSG(dataRef != nullptr, "aZVBGenDataRef != nullptr");
  const auto* ref = static_cast<const ZVBGenDataRef*>(dataRef);
  return multiDimensional && zvbgenIsDataND(ref) ? nestedText(ref) : flatText(ref);
}

} // namespace Emission

std::any CGModelServiceImpl::resolveName(const ZVBCG::ZVBContext* context, const std::string& name,
                                         int /*option*/) const {
  VQ_ASSERT_MSG(context != nullptr, "zvbCtx != nullptr");
  // The IR context of this platform keeps no naming object of its own, so a name resolves to itself.
  return name;
}

std::string CGModelServiceImpl::mangleName(const CGModel* model, const std::string& name, bool option) const {
  VQ_ASSERT_MSG(model != nullptr, "aCGModel != nullptr");
  if (name.empty())
    return name;
  std::string mangled = name;
  MangleName(CGModel::getStringMap(), mangled, option);
  return mangled;
}

std::unique_ptr<CGModelService> createCGModelServiceImpl() {
  return std::make_unique<CGModelServiceImpl>();
}

int ConfigSetFacetImpl::getMultiInstanceErrorCode() const {
  VQ_ASSERT_MSG(bd_ != nullptr, "bd != nullptr");
  if (bd_->isLVTTarget() || bd_->getIsKVTTarget())
    return static_cast<int>(bd_->getMultiInstanceErrorCode());
  return bd_->isLVTMallocTarget() ? 0 : 2;
}

int ConfigSetFacetImpl::getBlockCommentType() const {
  return bd_->getZVBBlockCommentType();
}

void UIUpdateImpl::update(CodeGeneration phase, LogPoint point) {
  if (!VQFEAT_EnableCodeGenStatusBarUpdates.value())
    return;
  switch (phase) {
  case CodeGeneration::ConstructFromVequor:
    return show(vqsvGetMessageFromMessageIDAsUString(ZVB::uiupdate::ConstructFromVequor()), point);
  case CodeGeneration::OptimizeAndEmit:
    return show(vqsvGetMessageFromMessageIDAsUString(ZVB::uiupdate::OptimizeAndEmit()), point);
  }
  VQ_REPORT("Unknown Code Generation Phase");
  show(u"", point);
}

void UIUpdateImpl::update(const PGT& phase, LogPoint point) {
  if (VQFEAT_EnableCodeGenStatusBarUpdates.value())
    show(phase.text, point);
}

void UIUpdateImpl::update(std::string phase, LogPoint point) {
  if (!VQFEAT_EnableCodeGenStatusBarUpdates.value())
    return;
  for (const auto& [name, message] : kPgtPhases)
    if (name == phase)
      return show(vqsvGetMessageFromMessageIDAsUString(message()), point);
  VQ_REPORT("Unknown Message");
  show(u"", point);
}

void UIUpdateImpl::clearBuffer() {
  if (VQFEAT_EnableCodeGenStatusBarUpdates.value())
    showStatusText(u"");
}

void UIUpdateImpl::show(const std::u16string& phase, LogPoint point) {
  const std::u16string suffix = vqsvGetMessageFromMessageIDAsUString(
      isStart(point) ? Vequor::Engine::CompilePhaseStatusBarStart() : Vequor::Engine::CompilePhaseStatusBarEnd());
  const std::u16string text =
      vqsvGetMessageFromMessageIDAsUString(ZVB::uiupdate::CodeGeneration()) + u" " + phase + u" " + suffix;
  if (logsUpdates_)
    logStatusText(text);
  showStatusText(text);
}

void UIUpdateImpl::showStatusText(const std::u16string& text) {
  if (!VQ_VERIFY_MSG(bd_ != nullptr, "aBD != nullptr"))
    return;
  if (bd_->getStatusText() == text)
    return;
  bd_->setStatusText(text);
  bd_->refreshOpenWindows();
}

std::unique_ptr<UIUpdateImpl::MockBD> makeMockBD(VQRootBD* bd) {
  return std::make_unique<MockBDImpl>(bd);
}

} // namespace VQCG
