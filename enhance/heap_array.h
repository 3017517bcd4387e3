// Working memory of the enhancement module: arrays from the C heap that report a failed or
// oversized allocation instead of throwing, and free themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace vdenhance {

template <typename T>
class HeapArray {
 public:
  HeapArray() = default;
  ~HeapArray() { std::free(data_); }
  HeapArray(const HeapArray&) = delete;
  HeapArray& operator=(const HeapArray&) = delete;

  // Room for `count` elements (contents undefined). False when the size overflows or the heap
  // has no room; the array is then empty.
  [[nodiscard]] bool Allocate(size_t count) {
    std::free(data_);
    data_ = nullptr;
    size_ = 0;
    if (count > SIZE_MAX / sizeof(T)) return false;
    data_ = static_cast<T*>(std::malloc(count == 0 ? 1 : count * sizeof(T)));
    if (data_ == nullptr) return false;
    size_ = count;
    return true;
  }
  T* data() { return data_; }
  const T* data() const { return data_; }
  size_t size() const { return size_; }
  T& operator[](size_t i) { return data_[i]; }
  const T& operator[](size_t i) const { return data_[i]; }

 private:
  T* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace vdenhance
