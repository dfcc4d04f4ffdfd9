// The collection in which the descriptor model keeps a record of each inlined parameter.
#pragma once

#include "descriptor/DescriptorModel.h"

namespace coder::descriptor {

bool containsInlinedParameterInfo(const InlinedParameterCollection& collection, const InlinedParameterInfo* record);
/// Ignores a null record and one that is there already. The record must not belong to another model.
void addInlinedParameterInfo(InlinedParameterCollection& collection, std::shared_ptr<InlinedParameterInfo> record);

} // namespace coder::descriptor
