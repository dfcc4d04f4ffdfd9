/*
 * Checks that an error reaches stderr only while a scoped logger lives, and that the logger's own
 * level holds back lesser messages.
 */
#include "ir/Logger.h"

#include <gmock/gmock.h>

namespace test {
namespace {

using Quenbrook::System::Level;
using Quenbrook::System::TerminalHandler;

TEST(IRLogger, ShowsWhatALivingLoggerLetsThroughOnceOnTheTerminal) {
  CG::TheLogger::Instance& instance = CG::TheLogger::instance();
  instance.addHandler(std::make_unique<TerminalHandler>(Level::Info));
  // A second terminal handler must not print the message a second time.
  instance.addHandler(std::make_unique<TerminalHandler>(Level::Info));

  testing::internal::CaptureStderr();
  instance.log(Level::Error, "before any logger");
  {
    const CG::TheLogger logger({"CGEL", "Parser", "", 5}, Level::Warning);
    instance.log(Level::Info, "below the logger's level");
    instance.log(Level::Error, "bad type");
  }
  instance.log(Level::Error, "after the logger");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "CGEL:Parser: bad type\n");
}

} // namespace
} // namespace test
