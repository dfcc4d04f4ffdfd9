// A list of owned objects that keeps its first one in place: most lists of a model's parts hold one object or none.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>

namespace vq {

/// Takes the room of two pointers. One object is held in place, more in an array on the heap that grows by doubling.
/// Its iterators are pointers to `std::unique_ptr<T>`, which stay valid until the list grows.
template <class T>
class OwnedList {
public:
  using value_type = std::unique_ptr<T>;
  using reference = value_type&;
  using const_reference = const value_type&;
  using iterator = value_type*;
  using const_iterator = const value_type*;
  using size_type = std::size_t;

  OwnedList() noexcept : one_() {}
  OwnedList(OwnedList&& other) noexcept : size_(other.size_), capacity_(other.capacity_) {
    if (other.isInPlace()) {
      new (&one_) value_type(std::move(other.one_));
    } else {
      many_ = other.many_;
      other.becomeEmpty();
    }
    other.size_ = 0;
  }
  OwnedList& operator=(OwnedList&& other) noexcept {
    if (this != &other) {
      this->~OwnedList();
      new (this) OwnedList(std::move(other));
    }
    return *this;
  }
  OwnedList(const OwnedList&) = delete;
  OwnedList& operator=(const OwnedList&) = delete;
  ~OwnedList() {
    if (isInPlace()) {
      one_.~value_type();
    } else {
      std::destroy_n(many_, size_);
      ::operator delete(many_);
    }
  }

  size_type size() const { return size_; }
  bool empty() const { return size_ == 0; }

  iterator begin() { return data(); }
  iterator end() { return data() + size_; }
  const_iterator begin() const { return data(); }
  const_iterator end() const { return data() + size_; }

  reference operator[](size_type index) { return data()[index]; }
  const_reference operator[](size_type index) const { return data()[index]; }
  const_reference at(size_type index) const {
    if (index >= size_)
      throw std::out_of_range("vq::OwnedList::at");
    return data()[index];
  }
  reference front() { return data()[0]; }
  const_reference front() const { return data()[0]; }
  reference back() { return data()[size_ - 1]; }
  const_reference back() const { return data()[size_ - 1]; }

  reference emplace_back(value_type object) {
    if (size_ == 0 && isInPlace()) {
      one_ = std::move(object);
    } else {
      if (size_ == capacity())
        grow();
      new (many_ + size_) value_type(std::move(object));
    }
    return data()[size_++];
  }
  void push_back(value_type object) { emplace_back(std::move(object)); }

private:
  bool isInPlace() const { return capacity_ == 0; }
  size_type capacity() const { return isInPlace() ? 1 : capacity_; }
  value_type* data() { return isInPlace() ? &one_ : many_; }
  const value_type* data() const { return isInPlace() ? &one_ : many_; }

  void becomeEmpty() {
    capacity_ = 0;
    new (&one_) value_type();
  }

  void grow() {
    const std::uint32_t capacity = isInPlace() ? 4 : 2 * capacity_;
    auto* array = static_cast<value_type*>(::operator new(sizeof(value_type) * capacity));
    std::uninitialized_move_n(data(), size_, array);
    if (isInPlace()) {
      one_.~value_type();
    } else {
      std::destroy_n(many_, size_);
      ::operator delete(many_);
    }
    many_ = array;
    capacity_ = capacity;
  }

  union {
    value_type one_;
    value_type* many_;
  };
  std::uint32_t size_ = 0;
  /// 0 while the list is in place.
  std::uint32_t capacity_ = 0;
};

} // namespace vq
