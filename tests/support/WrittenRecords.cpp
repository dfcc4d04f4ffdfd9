// Record files of single writers, for tests.

#include "support/WrittenRecords.h"

#include "build/records/RecordRun.h"

#include <sstream>

namespace test {

std::string writtenText(const TestBuild& build, const std::function<void(ZVBInfo&)>& write) {
  host::RecordRun run(build);
  std::ostringstream out;
  run.writeInfo.openZVBFile(build.model(), out);
  write(run.info);
  run.writeInfo.close();
  return out.str();
}

} // namespace test
