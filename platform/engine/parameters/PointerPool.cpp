/*
 * Stores each distinct pointee once and hands out its one-based position as the handle that
 * pointer storage carries. The second half keeps two maps in step, one from a structure to its
 * field initializers and one from a synthesized parameter back to its structure and field, so that
 * removal can start from the parameter alone.
 */
#include "engine/parameters/PointerPool.h"

#include "support/BuildEnvironment.h"

#include <cstring>

namespace vqpointerutil {

PointerPool& PointerPool::GetPool() {
  return vq::buildService<PointerPool>();
}

PointerPool::Handle PointerPool::add(VqArray pointee) {
  vqChecksumRec checksum;
  checksum.add(pointee.dataTypeId);
  pointee.addToChecksum(checksum);
  // The size is taken before the push, so the first pointee gets handle 1 and 0 stays free for
  // null. Data already pooled gets its old handle back.
  const auto [entry, isNew] = handles_.emplace(checksum.getValueAndReset(), pointees_.size() + 1);
  if (isNew)
    pointees_.push_back(std::move(pointee));
  return entry->second;
}

const VqArray* PointerPool::find(const void* storage) const {
  Handle handle = 0;
  std::memcpy(&handle, storage, sizeof handle);
  // Handle 3 selects element 2. The deque grows only at its end, so the returned address survives
  // later additions.
  return handle != 0 && handle <= pointees_.size() ? &pointees_[handle - 1] : nullptr;
}

std::vector<std::int64_t> PointerPool::getDims(const void* storage) const {
  const VqArray* pointee = find(storage);
  return pointee ? pointee->dims.sizes() : std::vector<std::int64_t>{};
}

} // namespace vqpointerutil

namespace VQCG {

void VequorPointerParameterMaps::addSynthRTPForPtrParam(const vqParam* structure, int field,
                                                        const vqParam* synthesized) {
  initInfos_[structure].synthesizedParameters[field] = synthesized;
  origins_[synthesized] = {structure, field};
}

void VequorPointerParameterMaps::addScalarFieldValueForPtrParam(const vqParam* structure, int field, std::string text) {
  initInfos_[structure].scalarFieldValues[field] = std::move(text);
}

void VequorPointerParameterMaps::removeSynthRTP(const vqParam* synthesized) {
  const auto origin = origins_.extract(synthesized);
  if (!origin)
    return;
  const auto [structure, field] = origin.mapped();
  auto& fields = initInfos_[structure].synthesizedParameters;
  fields.erase(field);
  // This also drops any scalar field values noted for the structure.
  if (fields.empty())
    initInfos_.erase(structure);
}

const VequorPointerParameterMaps::InitInfo* VequorPointerParameterMaps::findInitInfo(const vqParam* structure) const {
  const auto found = initInfos_.find(structure);
  return found == initInfos_.end() ? nullptr : &found->second;
}

} // namespace VQCG
