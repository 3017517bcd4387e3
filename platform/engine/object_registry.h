// The engine's record of which objects it handed out, so that a handle or object pointer coming
// back from a driver is checked before it is used: a stale or foreign pointer is refused
// instead of being dereferenced.
#pragma once

#include <mutex>
#include <unordered_set>

namespace vdplatform::engine {

template <typename T>
class ObjectRegistry {
 public:
  void Add(T* object) {
    std::lock_guard<std::mutex> lock(mutex_);
    objects_.insert(object);
  }
  bool Remove(T* object) {
    std::lock_guard<std::mutex> lock(mutex_);
    return objects_.erase(object) != 0;
  }
  // The object when it is one of ours, else nullptr.
  T* Find(const void* pointer) const {
    if (pointer == nullptr) return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = objects_.find(static_cast<T*>(const_cast<void*>(pointer)));
    return it == objects_.end() ? nullptr : *it;
  }

 private:
  mutable std::mutex mutex_;
  std::unordered_set<T*> objects_;
};

}  // namespace vdplatform::engine
