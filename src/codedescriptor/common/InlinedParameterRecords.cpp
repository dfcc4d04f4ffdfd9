#include "codedescriptor/common/InlinedParameterRecords.h"

#include "support/Assert.h"

namespace coder::descriptor {

bool containsInlinedParameterInfo(const InlinedParameterCollection& collection, const InlinedParameterInfo* record) {
  return collection.index.contains(record);
}

void addInlinedParameterInfo(InlinedParameterCollection& collection, std::shared_ptr<InlinedParameterInfo> record) {
  if (!record)
    return;
  VQ_ASSERT(record->getContainer() == nullptr || record->getContainer() == collection.owner);
  if (containsInlinedParameterInfo(collection, record.get()))
    return;

  record->setContainer(collection.owner);
  collection.index.insert(record.get());
  collection.members.push_back(std::move(record));
}

} // namespace coder::descriptor
