// The requirement texts that an object inherits, collected for the comment above its generated function.

#include "vqcg_impl/writer/Requirements.h"

#include "numeric/Environment.h"
#include "records/ZVBInfo.h"
#include "support/Strings.h"

#include <boost/algorithm/string/replace.hpp>

namespace {

std::u16string commentSafe(const std::u16string& text) {
  return boost::replace_all_copy(text, std::u16string(u"*/"), std::u16string(u"* /"));
}

} // namespace

int ZVBGen_ReqMgr::find(double handle) const {
  const auto found = positions_.find(handle);
  return found == positions_.end() ? -1 : found->second;
}

// A handle without an entry yields an empty text.
std::u16string ZVBGen_ReqMgr::findInherited(double handle) const {
  const int position = find(handle);
  return position < 0 ? u"" : texts_[position];
}

// The handle must not be known yet. Positions stay valid because `texts_` only ever grows.
int ZVBGen_ReqMgr::create(double handle) {
  const int position = static_cast<int>(texts_.size());
  texts_.emplace_back();
  positions_.emplace(handle, position);
  return position;
}

void ZVBGen_ReqMgr::cat(double target, double source, std::string_view sourceName) {
  const std::u16string text = krGetObjReqsString(source);
  // "{}" is how the requirements function says that there are none.
  if (text.empty() || text[1] == u'}')
    return;
  const int known = find(target);
  const int position = known < 0 ? create(target) : known;
  // Repeated calls for one target add sections in call order, each headed by its source's name.
  texts_[position] += u" *\n * Inherited requirements for '" + commentSafe(vq::toUtf16(sourceName)) + u"':\n" +
                      commentSafe(text) + u"\n";
}

vqsvDiagnosticImpl* ZVBInfoCreateReqMgr(ZVBInfo* info) {
  info->reqMgr = std::make_unique<ZVBGen_ReqMgr>();
  return nullptr;
}

void ZVBInfoDestroyReqMgr(ZVBInfo* info) {
  info->reqMgr.reset();
}

std::u16string krGetObjReqsString(double handle) {
  const krCallResult result =
      vqsvCallByName_NoThrow("tulvex", {krCreateString("codecomment"), krCreateDoubleScalar(handle)}, 1);
  return KestrumStringUtils::getKestrumUString(result.outputs.front().get());
}
