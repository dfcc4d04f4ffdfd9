#include "ir/Ctx.h"
#include "ir/Fcn.h"
#include "ir/Type.h"
#include "ir/TypeFactory.h"
#include "ir_context/ZVBContext.h"
#include "support/TestBuild.h"
#include "vqcg_impl/services/CodeGenServices.h"
#include "vqcg_impl/services/ExternFcnUtils.h"

#include <fmt/format.h>

namespace test {
namespace {

TEST(ConfigSetFacetImpl, OnlyGenericAndEmbeddedTargetsHeedTheMultiInstanceSetting) {
  const struct {
    std::string_view settings;
    int code;
  } cases[] = {
      {R"("multiInstanceDiagnostic": "Warning")", 1},
      {R"("genericTarget": false, "embeddedTarget": true, "multiInstanceDiagnostic": "None")", 0},
      {R"("genericTarget": false, "multiInstanceDiagnostic": "None")", 2},
      {R"("genericTarget": false, "mallocTarget": true, "multiInstanceDiagnostic": "Error")", 0},
  };
  for (const auto& [settings, code] : cases) {
    const TestBuild build(example("gain", fmt::format(R"("settings": {{{}}})", settings)), Phase::Loaded);
    EXPECT_EQ(VQCG::ConfigSetFacetImpl(build.model()).getMultiInstanceErrorCode(), code) << settings;
  }
}

TEST(ConfigSetFacetImpl, PassesTheModelsKindOfBlockCommentsOn) {
  const TestBuild build(example("gain", R"("settings": {"blockCommentType": 2})"), Phase::Loaded);
  EXPECT_EQ(VQCG::ConfigSetFacetImpl(build.model()).getBlockCommentType(), 2);
}

TEST(CGModelServiceImpl, PassesNamesThroughTheStringMap) {
  const TestBuild build(example("gain"), Phase::Prepared);
  const std::unique_ptr<VQCG::CGModelService> service = VQCG::createCGModelServiceImpl();
  EXPECT_EQ(service->mangleName(build.model()->getCGModel(), "", false), "");
  // The map keeps a name from opening or closing a comment, and from spreading over lines.
  EXPECT_EQ(service->mangleName(build.model()->getCGModel(), "a/*b*/\nc", false), "a/+b+/ c");
  EXPECT_EQ(std::any_cast<std::string>(service->resolveName(build.model()->getZVBContext(), "gain", 0)), "gain");
}

TEST(ExternFcnUtils, DeclaresFunctionsAndMethodsWithoutBodies) {
  const TestBuild build(example("gain"), Phase::Prepared);
  CG::Ctx* ctx = build.model()->getZVBContext()->GetCGIRContext();
  CG::TypeFactory types(ctx);
  CG::Type* real = types.doubleType();
  CG::Fcn* function = VQCG::ExternFcnUtils::createExternFcn(ctx, "ext", {}, {});
  EXPECT_EQ(function->numInputs(), 0);
  EXPECT_EQ(function->numOutputs(), 0);
  EXPECT_TRUE(function->flags().isExternalPrototype);
  CG::Type* const inputs[] = {real, types.sint32Type()};
  CG::Type* const results[] = {real};
  CG::Fcn* withArguments = VQCG::ExternFcnUtils::createExternFcn(ctx, "io", inputs, results);
  ASSERT_EQ(withArguments->numInputs(), 2);
  EXPECT_EQ(withArguments->inputVar(1)->type(), inputs[1]);
  ASSERT_EQ(withArguments->numOutputs(), 1);
  EXPECT_EQ(withArguments->outputVar(0)->type(), real);

  CG::ClassType* owner = types.classType("Plant");
  CG::Type* const byClass[] = {owner, real};
  CG::Type* const outputs[] = {real};
  CG::Fcn* method = VQCG::ExternFcnUtils::createExternMethod(ctx, "step", byClass, outputs);
  EXPECT_EQ(method->numInputs(), 1);
  EXPECT_EQ(method->inputVar(0)->type(), real);
  EXPECT_EQ(method->numOutputs(), 1);
  EXPECT_EQ(method->cfg(), nullptr);
  CG::Type* const onlyThis[] = {types.pointerType(owner)};
  EXPECT_EQ(VQCG::ExternFcnUtils::createExternMethod(ctx, "reset", onlyThis, {})->numInputs(), 0);
}

} // namespace
} // namespace test
