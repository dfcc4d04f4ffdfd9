// Sole ownership of an object whose type the owner knows only by a forward declaration.
#pragma once

#include <memory>
#include <utility>

namespace vq {

/// Like `std::unique_ptr`, from which it is assigned, but it can be destroyed where `T` is incomplete.
template <class T>
class Owned {
public:
  Owned() = default;
  Owned(std::nullptr_t) {}
  template <class Derived>
  Owned(std::unique_ptr<Derived> object) : object_(std::move(object)) {}
  Owned(Owned&&) noexcept = default;
  Owned& operator=(Owned&&) noexcept = default;

  T* get() const { return object_.get(); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { object_.reset(); }

private:
  // Never shared: this is the standard holder that remembers how to delete.
  std::shared_ptr<T> object_;
};

} // namespace vq
