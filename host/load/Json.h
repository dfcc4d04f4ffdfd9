// The tree of a parsed JSON text. Its values take their memory from an arena of its own, which goes at once.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace host {

/// Hands out memory in large blocks and frees it all together. A large model file has millions of values: freeing
/// them one by one would take longer than the later steps of a build need to fill the pages that it gives back.
class JsonArena {
public:
  JsonArena() = default;
  JsonArena(const JsonArena&) = delete;
  JsonArena& operator=(const JsonArena&) = delete;

  void* allocate(std::size_t bytes, std::size_t alignment);

  /// The arena of the innermost `Scope` on this thread, or null.
  static JsonArena* current();

  /// While it lives, values made on this thread take their memory from the arena, and freeing them does nothing.
  /// The JSON library makes its allocators itself, so this is the way to give them one.
  class Scope {
  public:
    explicit Scope(JsonArena& arena);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

  private:
    JsonArena* outer_;
  };

private:
  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::byte* next_ = nullptr;
  std::size_t left_ = 0;
};

/// The arena's memory within a `JsonArena::Scope`, the heap's outside one. A value is freed under the rule that made
/// it: temporaries made outside a scope die outside one, and a document's tree is never taken apart.
template <class T>
struct JsonAllocator {
  using value_type = T;

  JsonAllocator() = default;
  template <class U>
  JsonAllocator(const JsonAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) {
    JsonArena* arena = JsonArena::current();
    if (!arena)
      return std::allocator<T>().allocate(count);
    if (count > SIZE_MAX / sizeof(T))
      throw std::bad_array_new_length();
    return static_cast<T*>(arena->allocate(count * sizeof(T), alignof(T)));
  }
  void deallocate(T* values, std::size_t count) noexcept {
    if (!JsonArena::current())
      std::allocator<T>().deallocate(values, count);
  }

  template <class U>
  bool operator==(const JsonAllocator<U>&) const noexcept {
    return true;
  }
};

using JsonText = std::basic_string<char, std::char_traits<char>, JsonAllocator<char>>;
using Json =
    nlohmann::basic_json<std::map, std::vector, JsonText, bool, std::int64_t, std::uint64_t, double, JsonAllocator>;

/// A JSON tree and the arena that holds all of it. The tree is never destroyed value by value: it goes with the arena.
class JsonDocument {
public:
  /// `fill` makes the tree from a null root. It runs within the arena's scope, so it must not keep what it makes
  /// elsewhere, nor free there what it made before.
  explicit JsonDocument(const std::function<void(Json& root)>& fill);

  const Json& root() const { return *root_; }

private:
  std::unique_ptr<JsonArena> arena_;
  Json* root_;
};

} // namespace host
