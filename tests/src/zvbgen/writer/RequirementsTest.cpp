/*
 * Runs ZVBGen_ReqMgr against test builds whose model supplies the answers of `tulvex`. cat() adds
 * a heading and the answered text under a handle, and find() and findInherited() read back what it
 * kept. The build comes first in each of these tests, because cat() takes its text from there.
 */
#include "vqcg_impl/writer/Requirements.h"

#include "records/ZVBInfo.h"
#include "support/Strings.h"
#include "support/TestBuild.h"

namespace test {
namespace {

std::string inherited(const ZVBGen_ReqMgr& manager, double handle) {
  return vq::toUtf8(manager.findInherited(handle));
}

TEST(Requirements, EachSourceAddsItsHeadingAndTextInCallOrder) {
  // The list holds a single answer, yet both cat() calls below receive it.
  TestBuild build(R"("environment": {"functions": {"tulvex": [{"outputs": ["R1 ends */ here"]}]}}, "blocks": [])",
                  Phase::Loaded);
  ZVBGen_ReqMgr manager;
  EXPECT_EQ(manager.find(1), -1);
  EXPECT_EQ(inherited(manager, 1), "");

  manager.cat(1, 2, "m/a");
  manager.cat(1, 3, "m/b*/c");
  EXPECT_EQ(manager.find(1), 0);
  // A comment end in a name or a text would close the comment that holds them.
  EXPECT_EQ(inherited(manager, 1), " *\n * Inherited requirements for 'm/a':\nR1 ends * / here\n"
                                   " *\n * Inherited requirements for 'm/b* /c':\nR1 ends * / here\n");
}

TEST(Requirements, NoTextOrAnEmptyListRecordsNothing) {
  for (const std::string_view answer : {R"({"outputs": [""]})", R"({"outputs": ["{}"]})", R"({"error": "no"})"}) {
    TestBuild build(R"("environment": {"functions": {"tulvex": [)" + std::string(answer) + "]}}, \"blocks\": []",
                    Phase::Loaded);
    ZVBGen_ReqMgr manager;
    manager.cat(1, 2, "m/a");
    EXPECT_EQ(manager.find(1), -1) << answer;
  }
  // The control case: the same call with real text does record, so the answers above made the
  // difference.
  TestBuild build(R"("environment": {"functions": {"tulvex": [{"outputs": ["x"]}]}}, "blocks": [])", Phase::Loaded);
  ZVBGen_ReqMgr manager;
  manager.cat(1, 2, "m/a");
  EXPECT_EQ(inherited(manager, 1), " *\n * Inherited requirements for 'm/a':\nx\n");
}

TEST(Requirements, DestroyingTheManagerTwiceIsHarmless) {
  ZVBInfo info;
  EXPECT_EQ(ZVBInfoCreateReqMgr(&info), nullptr);
  ZVBInfoDestroyReqMgr(&info);
  // The second destroy call starts from this empty pointer.
  EXPECT_FALSE(info.reqMgr);
  ZVBInfoDestroyReqMgr(&info);
}

} // namespace
} // namespace test
