// Invariant checks, in two strengths. Both are on in every build type, and either makes the build an internal error.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vq {

/// What a stopping assertion throws. It is no `IException`, so code that turns those into diagnostics lets it pass.
class InternalError : public std::logic_error {
public:
  using std::logic_error::logic_error;
};

/// Every assertion that failed in the current build, as "file:line: condition".
const std::vector<std::string>& failedAssertions();

} // namespace vq

/// Reports a broken invariant and returns.
void zvbcg_assertion_failed(const char* file, int line, std::string_view condition);
/// Reports a broken invariant and stops the build.
[[noreturn]] void client_assertion_failed(const char* file, int line, std::string_view condition);

/// Stops the build unless the condition holds. The `_MSG` form reports `text` in place of the condition.
#define VQ_ASSERT(...) VQ_ASSERT_MSG((__VA_ARGS__), #__VA_ARGS__)
#define VQ_ASSERT_MSG(condition, text) ((condition) ? void() : ::client_assertion_failed(__FILE__, __LINE__, text))
#define VQ_UNREACHABLE(text) ::client_assertion_failed(__FILE__, __LINE__, text)

/// Reports a false condition and goes on; yields the condition. Only for places with a defined result afterwards.
#define VQ_VERIFY(...) VQ_VERIFY_MSG((__VA_ARGS__), #__VA_ARGS__)
#define VQ_VERIFY_MSG(condition, text) ::vq::verify(static_cast<bool>(condition), __FILE__, __LINE__, text)
#define VQ_REPORT(text) ::zvbcg_assertion_failed(__FILE__, __LINE__, text)

namespace vq {

inline bool verify(bool holds, const char* file, int line, std::string_view condition) {
  if (!holds)
    zvbcg_assertion_failed(file, line, condition);
  return holds;
}

} // namespace vq
