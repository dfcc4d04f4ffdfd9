#include "load/Json.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace host {
namespace {

/// Below the heap's threshold for mapping memory of its own, so that the blocks go back to the heap when freed, and
/// later steps of the build reuse their pages.
constexpr std::size_t kBlockSize = std::size_t{1} << 20;

thread_local JsonArena* currentArena = nullptr;

} // namespace

void* JsonArena::allocate(std::size_t bytes, std::size_t alignment) {
  const auto padding = [alignment](const std::byte* at) {
    return (alignment - reinterpret_cast<std::uintptr_t>(at) % alignment) % alignment;
  };
  if (padding(next_) + bytes > left_) {
    const std::size_t size = std::max(bytes + alignment, kBlockSize);
    std::byte* block = blocks_.emplace_back(std::make_unique_for_overwrite<std::byte[]>(size)).get();
    // A large request has a block to itself, and the rest of the current one stays in use.
    if (size != kBlockSize)
      return block + padding(block);
    next_ = block;
    left_ = size;
  }
  std::byte* start = next_ + padding(next_);
  left_ -= static_cast<std::size_t>(start - next_) + bytes;
  next_ = start + bytes;
  return start;
}

JsonArena* JsonArena::current() {
  return currentArena;
}

JsonArena::Scope::Scope(JsonArena& arena) : outer_(currentArena) {
  currentArena = &arena;
}

JsonArena::Scope::~Scope() {
  currentArena = outer_;
}

JsonDocument::JsonDocument(const std::function<void(Json& root)>& fill) : arena_(std::make_unique<JsonArena>()) {
  const JsonArena::Scope scope(*arena_);
  root_ = new (arena_->allocate(sizeof(Json), alignof(Json))) Json();
  fill(*root_);
}

} // namespace host
