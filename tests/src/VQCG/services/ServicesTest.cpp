#include "common/Features.h"
#include "engine/diagram/VQContext.h"
#include "engine/diagram/VQRootBD.h"
#include "records/DataRefTable.h"
#include "support/PlatformFeatures.h"
#include "support/Switch.h"
#include "support/TestBuild.h"
#include "vqcg_impl/identifiers/IdentifierRegexprepServerImpl.h"
#include "vqcg_impl/services/CodeGenServices.h"

#include <boost/log/core.hpp>
#include <boost/log/expressions.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/log/sinks/text_ostream_backend.hpp>
#include <boost/smart_ptr/make_shared.hpp>

#include <sstream>

namespace test {
namespace {

TEST(IdentifierRegexprepServerImpl, RewritesOnlyWithAUsableRule) {
  const VQCG::IdentifierRegexprepServerImpl server(nullptr);
  const struct {
    std::string identifier, expression, replacement;
    bool rewritten;
    std::string result;
  } cases[] = {
      {"rtb_gain", "^rtb_", "B_", true, "B_gain"},
      {"rtb_gain", "(\\w+)_(\\w+)", "$2_$1", true, "gain_rtb"},
      {"gain", "xyz", "abc", true, "gain"},
      {"rtb_gain", "rtb_", "", false, "rtb_gain"},
      {"", "a", "b", false, ""},
      {"rtb_gain", "", "b", false, "rtb_gain"},
      // A rule that cannot be compiled, or whose matching runs away, is unusable too.
      {"rtb_gain", "(", "x", false, "rtb_gain"},
      {"rtb_gain", "[[:nosuchclass:]]", "x", false, "rtb_gain"},
      {std::string(64, 'a') + "b", "(a*)*(a*)*(a*)*c", "x", false, std::string(64, 'a') + "b"},
  };
  for (auto [identifier, expression, replacement, rewritten, result] : cases) {
    EXPECT_EQ(server.applyRegexprep(identifier, expression, replacement, "ignored"), rewritten) << expression;
    EXPECT_EQ(identifier, result) << expression;
  }

  // A rule of one line is parsed first; one that does not parse rewrites nothing.
  std::string identifier = "rtb_gain";
  EXPECT_FALSE(server.applyRegexprep(identifier, std::string("/x/")));
  EXPECT_EQ(identifier, "rtb_gain");
  EXPECT_TRUE(server.applyRegexprep(identifier, std::string("/^rtb_/B_/")));
  EXPECT_EQ(identifier, "B_gain");
}

TEST(IdentifierRegexprepServerImpl, ReadsARuleFromTheModelWorkspaceOnce) {
  TestBuild build(R"("types": [{"name": "text", "kind": "String"},
      {"name": "Rule", "kind": "Struct", "elements": [{"name": "expression", "type": "text"},
        {"name": "replace", "type": "text"}, {"name": "options", "type": "text"}]},
      {"name": "Half", "kind": "Struct", "elements": [{"name": "expression", "type": "text"},
        {"name": "replace", "type": "text"}, {"name": "options", "type": "double"}]},
      {"name": "Noted", "kind": "Struct", "elements": [{"name": "note", "type": "text"},
        {"name": "expression", "type": "text"}, {"name": "replace", "type": "text"}, {"name": "options", "type": "text"}]}],
    "workspace": {"count": {"value": 3}, "line": {"value": "/^rtb_/B_/"}, "short": {"value": "/x/"},
      "fields": {"type": "Rule", "value": {"expression": "^B_", "replace": "S_", "options": "once"}},
      "half": {"type": "Half", "value": {"expression": "^S_", "replace": "H_", "options": 1}},
      "noted": {"type": "Noted", "value": {"note": "why", "expression": "^S_", "replace": "N_", "options": ""}},
      "none": {"type": "Rule", "value": [], "dims": [0]},
      "renamer": {"value": 0, "object": {"class": "Rules.Rename", "options": "", "replace": "O_", "expression": "^N_"}},
      "partial": {"value": 0, "object": {"class": "Rules.Rename", "expression": "^N_", "replace": "P_"}}},
    "blocks": [{"name": "u", "type": "Inport"}])",
                  Phase::Loaded);
  const VQCG::IdentifierRegexprepServerImpl server(build.model());
  std::string identifier = "rtb_gain";
  EXPECT_FALSE(server.applyRegexprepById(identifier, "count"));
  EXPECT_FALSE(server.applyRegexprepById(identifier, "missing"));
  EXPECT_FALSE(server.applyRegexprepById(identifier, "short"));
  EXPECT_FALSE(server.queryRegexprepSpecById("count").has_value());
  // Nor does a structure without elements.
  EXPECT_FALSE(server.queryRegexprepSpecById("none").has_value());
  EXPECT_EQ(identifier, "rtb_gain");
  // A text is a rule of one line.
  EXPECT_TRUE(server.applyRegexprepById(identifier, "line"));
  EXPECT_EQ(identifier, "B_gain");
  // A structure gives the three texts by field; one whose field is no text gives no rule.
  EXPECT_TRUE(server.applyRegexprepById(identifier, "fields"));
  EXPECT_EQ(identifier, "S_gain");
  EXPECT_EQ(server.queryRegexprepSpecById("fields")->options, "once");
  EXPECT_FALSE(server.applyRegexprepById(identifier, "half"));
  EXPECT_EQ(identifier, "S_gain");
  // Other fields are passed over.
  EXPECT_TRUE(server.applyRegexprepById(identifier, "noted"));
  EXPECT_EQ(identifier, "N_gain");
  // An object gives them by property, in whatever order; all three are needed.
  EXPECT_FALSE(server.applyRegexprepById(identifier, "partial"));
  EXPECT_TRUE(server.applyRegexprepById(identifier, "renamer"));
  EXPECT_EQ(identifier, "O_gain");

  // Without a model there is no workspace to find a rule in.
  EXPECT_FALSE(VQCG::IdentifierRegexprepServerImpl(nullptr).applyRegexprepById(identifier, "line"));
  EXPECT_EQ(identifier, "O_gain");
}

/// A data reference of doubles whose text is the index of each element.
struct DataRef {
  DataRef(const VQRootBD* root, std::vector<std::int64_t> dims, bool isComplex = false, bool isND = false)
      : values(2 * std::max<std::int64_t>(1, count(dims))) {
    ref.root = root;
    for (std::size_t i = 0; i < values.size(); ++i)
      values[i] = static_cast<double>(i);
    ref.dims = dims;
    ref.numRows = dims.empty() ? 0 : dims[0];
    ref.numCols = count(dims) / std::max<std::int64_t>(1, ref.numRows);
    ref.isComplex = isComplex;
    ref.data = values.data();
    if (isND)
      ref.preserveDimensions = vqprmeng::PreserveDimensions::Yes;
  }
  static std::int64_t count(const std::vector<std::int64_t>& dims) {
    std::int64_t n = 1;
    for (const std::int64_t size : dims)
      n *= size;
    return n;
  }

  std::vector<double> values;
  ZVBGenDataRef ref;
};

std::string initialiserOf(const VQRootBD* root, std::vector<std::int64_t> dims, bool multiDimensional,
                          bool isND = false) {
  const DataRef data(root, std::move(dims), /*isComplex=*/false, isND);
  return VQCG::Emission::CodeEmissionServiceImpl().getCStyleStringForDataRef(&data.ref, multiDimensional);
}

TEST(CodeEmissionServiceImpl, ArrangesElementsAsCInitialisers) {
  const TestBuild build(example("gain"), Phase::Loaded);
  const VQRootBD* root = build.model();
  const std::string scalar = initialiserOf(root, {1, 1}, false);
  EXPECT_EQ(scalar.find('{'), std::string::npos) << scalar;
  const std::string vector = initialiserOf(root, {1, 3}, true);
  EXPECT_TRUE(vector.starts_with("{ ") && vector.ends_with(" }")) << vector;
  EXPECT_EQ(std::ranges::count(vector, ','), 2) << vector;
  EXPECT_EQ(initialiserOf(root, {0, 3}, false), "");
}

TEST(CodeEmissionServiceImpl, NestsDataThatKeepsItsDimensions) {
  const TestBuild build(example("gain"), Phase::Loaded);
  const VQRootBD* root = build.model();
  const VQCG::Emission::CodeEmissionServiceImpl service;
  const DataRef matrix(root, {2, 3}, /*isComplex=*/false, /*isND=*/true);
  const std::string nested = service.getCStyleStringForDataRef(&matrix.ref, true);
  const std::string e0 = zvbgenDataRefWriteRealPart(&matrix.ref, 0), e1 = zvbgenDataRefWriteRealPart(&matrix.ref, 1),
                    e2 = zvbgenDataRefWriteRealPart(&matrix.ref, 2), e3 = zvbgenDataRefWriteRealPart(&matrix.ref, 3),
                    e4 = zvbgenDataRefWriteRealPart(&matrix.ref, 4), e5 = zvbgenDataRefWriteRealPart(&matrix.ref, 5);
  EXPECT_EQ(nested, "{ { " + e0 + ", " + e2 + ", " + e4 + " }, { " + e1 + ", " + e3 + ", " + e5 + " } }");
  // An empty dimension below the first leaves nothing to initialise.
  EXPECT_EQ(initialiserOf(root, {2, 0}, true, true), "");
  const DataRef row(root, {1, 3}, false, true);
  EXPECT_EQ(service.getCStyleStringForDataRef(&row.ref, true), "{ " + zvbgenDataRefWriteRealPart(&row.ref, 0) + ", " +
                                                                   zvbgenDataRefWriteRealPart(&row.ref, 1) + ", " +
                                                                   zvbgenDataRefWriteRealPart(&row.ref, 2) + " }");
}

TEST(CodeEmissionServiceImpl, AnElementWithoutTextIsAnInternalError) {
  TestBuild build(example("gain"), Phase::Loaded);
  // The dimensions promise six elements, the data holds four.
  DataRef matrix(build.model(), {2, 3}, /*isComplex=*/false, /*isND=*/true);
  matrix.ref.numCols = 2;
  EXPECT_THROW(VQCG::Emission::CodeEmissionServiceImpl().getCStyleStringForDataRef(&matrix.ref, true),
               vq::InternalError);
  EXPECT_EQ(build.expectAssertions().size(), 1u);
}

class StatusText : public VQCG::UIUpdateImpl::MockBD {
public:
  void setStatusText(const std::u16string& value) override { text = value; }
  std::u16string getStatusText() const override { return text; }
  void refreshOpenWindows() override { ++refreshes; }

  std::u16string text;
  int refreshes = 0;
};

TEST(UIUpdateImpl, ShowsEachNewStatusTextOnce) {
  auto owned = std::make_unique<StatusText>();
  StatusText& status = *owned;
  VQCG::UIUpdateImpl updates(std::move(owned));
  using Point = VQCG::UIUpdate::LogPoint;
  updates.update(VQCG::UIUpdate::CodeGeneration::OptimizeAndEmit, Point::Start);
  updates.update(VQCG::UIUpdate::CodeGeneration::OptimizeAndEmit, Point::Start);
  EXPECT_EQ(status.text, u"Generating code: optimizing and emitting (started)");
  EXPECT_EQ(status.refreshes, 1);
  updates.update(std::string("PGT::CAPI"), Point::End);
  EXPECT_EQ(status.text, u"Generating code: writing the C API (finished)");
  updates.update(VQCG::UIUpdate::PGT{u"custom"}, Point::End);
  EXPECT_EQ(status.text, u"Generating code: custom (finished)");
  updates.clearBuffer();
  updates.clearBuffer();
  EXPECT_EQ(status.text, u"");
  EXPECT_EQ(status.refreshes, 4);

  const vq::ScopedSwitch off(VQFEAT_EnableCodeGenStatusBarUpdates, 0);
  updates.update(VQCG::UIUpdate::CodeGeneration::ConstructFromVequor, Point::Start);
  EXPECT_EQ(status.text, u"");
}

TEST(UIUpdateImpl, ABuildShowsEachPhaseOfCodeGenerationUntilItEnds) {
  TestBuild build(example("gain"), Phase::Populated);
  EXPECT_EQ(build.model()->getStatusText(), u"Generating code: reading the model (finished)");
  build.runThrough(Phase::Finished);
  EXPECT_EQ(build.model()->getStatusText(), u"");
}

/// The records of one channel of the log, as "severity: message" lines, while it lives.
class ChannelLog {
public:
  explicit ChannelLog(const std::string& channel) {
    namespace expr = boost::log::expressions;
    auto backend = boost::make_shared<boost::log::sinks::text_ostream_backend>();
    backend->add_stream(boost::shared_ptr<std::ostream>(&text_, [](std::ostream*) {}));
    sink_ = boost::make_shared<Sink>(backend);
    sink_->set_filter(expr::attr<std::string>("Channel") == channel);
    sink_->set_formatter(expr::stream << expr::attr<int>("Severity") << ": " << expr::smessage);
    boost::log::core::get()->add_sink(sink_);
  }
  ~ChannelLog() { boost::log::core::get()->remove_sink(sink_); }

  std::string text() const { return text_.str(); }

private:
  using Sink = boost::log::sinks::synchronous_sink<boost::log::sinks::text_ostream_backend>;
  std::ostringstream text_;
  boost::shared_ptr<Sink> sink_;
};

TEST(UIUpdateImpl, LogsTheStatusTextsOnlyWhenAskedToAndWhileLoggingIsOn) {
  const ChannelLog log("VQCG::UIUpdate");
  VQCG::UIUpdateImpl updates(std::make_unique<StatusText>());
  using Point = VQCG::UIUpdate::LogPoint;
  updates.update(std::string("PGT::CAPI"), Point::Start);
  EXPECT_EQ(log.text(), "");

  updates.setLogsUpdates(true);
  updates.update(std::string("PGT::CAPI"), Point::End);
  EXPECT_EQ(log.text(), "4: Update message: \"Generating code: writing the C API (finished)\"\n");
  boost::log::core::get()->set_logging_enabled(false);
  updates.update(std::string("PGT::CAPI"), Point::Start);
  boost::log::core::get()->set_logging_enabled(true);
  EXPECT_EQ(log.text(), "4: Update message: \"Generating code: writing the C API (finished)\"\n");
}

/// An engine context that counts the refreshes of open windows.
class WindowsContext : public VqGrClasses::VQContext {
public:
  explicit WindowsContext(int& refreshes) : refreshes_(refreshes) {}
  void ctxUpdateSimulationStatusToOpenWindows(VQRootBD*) override { ++refreshes_; }

private:
  int& refreshes_;
};

TEST(UIUpdateImpl, ShowsTheTextOnTheDiagramAndAsksTheEngineToRefreshItsWindows) {
  TestBuild build(example("gain"), Phase::Loaded);
  using Point = VQCG::UIUpdate::LogPoint;
  {
    // An engine that keeps the default hook still gets the text.
    VQCG::UIUpdateImpl updates(VQCG::makeMockBD(build.model()));
    updates.update(std::string("PGT::CAPI"), Point::Start);
    EXPECT_EQ(build.model()->getStatusText(), u"Generating code: writing the C API (started)");
  }
  int refreshes = 0;
  VqGrClasses::SetVQContext(std::make_unique<WindowsContext>(refreshes));
  VQCG::UIUpdateImpl updates(VQCG::makeMockBD(build.model()));
  updates.update(std::string("PGT::CAPI"), Point::Start);
  EXPECT_EQ(refreshes, 0);
  // A name outside the six, even one that differs only in case, leaves the middle of the text empty.
  updates.update(std::string("PGT::capi"), Point::End);
  EXPECT_EQ(build.model()->getStatusText(), u"Generating code:  (finished)");
  EXPECT_EQ(refreshes, 1);
  updates.update(static_cast<VQCG::UIUpdate::CodeGeneration>(2), Point::Start);
  EXPECT_EQ(build.model()->getStatusText(), u"Generating code:  (started)");
  EXPECT_EQ(build.expectAssertions().size(), 2u);
  VqGrClasses::SetVQContext(std::make_unique<VqGrClasses::VQContext>());
}

} // namespace
} // namespace test
