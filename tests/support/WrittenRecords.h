// Runs record writers of the library on a loaded model into a record file in memory.
#pragma once

#include "records/ZVBInfo.h"
#include "support/Record.h"
#include "support/TestBuild.h"

#include <functional>

namespace test {

/// What `write` put into the record file of a run of `build`. It may leave records open, as a writer that fails does.
std::string writtenText(const TestBuild& build, const std::function<void(ZVBInfo&)>& write);
inline Record writtenRecords(const TestBuild& build, const std::function<void(ZVBInfo&)>& write) {
  return Record::parse(writtenText(build, write));
}

} // namespace test
