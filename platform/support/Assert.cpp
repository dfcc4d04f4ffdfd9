/*
 * Logs failed assertions in a service of the current build, so the list lasts as long as that
 * build's environment. The stopping form logs through the continuing one, then throws.
 */
#include "support/Assert.h"

#include "support/BuildEnvironment.h"

#include <fmt/format.h>

namespace {

struct AssertionLog {
  std::vector<std::string> reports;
};

} // namespace

const std::vector<std::string>& vq::failedAssertions() {
  return buildService<AssertionLog>().reports;
}

void zvbcg_assertion_failed(const char* file, int line, std::string_view condition) {
  vq::buildService<AssertionLog>().reports.push_back(fmt::format("{}:{}: {}", file, line, condition));
}

void client_assertion_failed(const char* file, int line, std::string_view condition) {
  zvbcg_assertion_failed(file, line, condition);
  // The last entry is the report just added, so exception and log agree.
  throw vq::InternalError(vq::failedAssertions().back());
}
