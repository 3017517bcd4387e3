// Global and local heap blocks. A fixed block's handle is its data address; a moveable
// block's handle is a separate record whose data is reached through GlobalLock and may move
// on GlobalReAlloc. Growing a moveable block always moves it, so a pointer kept across a
// reallocation is caught by the sanitizers instead of working by luck.
#include "platform/kernel/memory.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/base/last_error.h"
#include "platform/base/machine.h"

namespace {

struct Block {
  UINT flags = 0;  // allocation flags, GMEM_MODIFY stripped
  SIZE_T size = 0;
  UINT lockCount = 0;
  void* data = nullptr;  // fixed blocks: the handle itself
  bool fixed = true;
};

struct Heap {
  std::mutex mutex;
  std::unordered_map<void*, Block> blocks;        // by handle
  std::unordered_map<void*, void*> handleOfData;  // moveable blocks: data -> handle
  vdplatform::MemoryCounts counts;
};

Heap& TheHeap() {
  static Heap* heap = new Heap;  // lives to process end: modules free blocks in their detach
  return *heap;
}

bool AllocationFaults() {
  auto& faults = vdplatform::Machine().faults;
  if (faults.failAllAllocations) return true;
  return vdplatform::TakeFault(faults.failAllocationAt);
}

void* RawAllocate(SIZE_T bytes, bool zero) {
  // One byte at least, so every block has a distinct address.
  void* data = zero ? std::calloc(bytes ? bytes : 1, 1) : std::malloc(bytes ? bytes : 1);
  return data;
}

HGLOBAL Allocate(UINT flags, SIZE_T bytes) {
  Heap& heap = TheHeap();
  std::lock_guard lock(heap.mutex);
  if (AllocationFaults()) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  void* data = RawAllocate(bytes, (flags & GMEM_ZEROINIT) != 0);
  if (!data) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  Block block;
  block.flags = flags & ~static_cast<UINT>(GMEM_MODIFY);
  block.size = bytes;
  block.data = data;
  block.fixed = (flags & GMEM_MOVEABLE) == 0;
  void* handle = data;
  if (!block.fixed) {
    handle = new char;  // a distinct address that is never the data
    heap.handleOfData[data] = handle;
  }
  heap.blocks[handle] = block;
  heap.counts.liveBlocks++;
  heap.counts.liveBytes += bytes;
  heap.counts.allocations++;
  return handle;
}

Block* Find(Heap& heap, HGLOBAL handle) {
  auto it = heap.blocks.find(handle);
  return it == heap.blocks.end() ? nullptr : &it->second;
}

HGLOBAL Reallocate(HGLOBAL handle, SIZE_T bytes, UINT flags) {
  Heap& heap = TheHeap();
  std::lock_guard lock(heap.mutex);
  Block* block = Find(heap, handle);
  if (!block) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (flags & GMEM_MODIFY) {
    // Only the discardable attribute changes; a fixed block made moveable stays where it is.
    block->flags = (block->flags & ~static_cast<UINT>(GMEM_DISCARDABLE)) | (flags & GMEM_DISCARDABLE);
    return handle;
  }
  const bool grows = bytes > block->size;
  // A block that may not move can shrink in place but not grow: fixed blocks without
  // GMEM_MOVEABLE, and locked moveable blocks without it.
  const bool mayMove = (flags & GMEM_MOVEABLE) || (!block->fixed && block->lockCount == 0);
  if (grows && !mayMove) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (grows && AllocationFaults()) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  void* newData = block->data;
  if (grows) {
    newData = RawAllocate(bytes, false);
    if (!newData) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    std::memcpy(newData, block->data, block->size);
    if (flags & GMEM_ZEROINIT) std::memset(static_cast<char*>(newData) + block->size, 0, bytes - block->size);
    std::free(block->data);
  }
  heap.counts.liveBytes = heap.counts.liveBytes - block->size + bytes;
  block->size = bytes;
  if (block->fixed) {
    if (newData == handle) return handle;
    Block moved = *block;
    moved.data = newData;
    heap.blocks.erase(handle);
    heap.blocks[newData] = moved;
    return newData;
  }
  if (newData != block->data) {
    heap.handleOfData.erase(block->data);
    heap.handleOfData[newData] = handle;
    block->data = newData;
  }
  return handle;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) { return Allocate(flags, bytes); }

HGLOBAL GlobalReAlloc(HGLOBAL memory, SIZE_T bytes, UINT flags) { return Reallocate(memory, bytes, flags); }

LPVOID GlobalLock(HGLOBAL memory) {
  Heap& heap = TheHeap();
  std::lock_guard lock(heap.mutex);
  Block* block = Find(heap, memory);
  if (!block) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (!block->fixed && block->lockCount < GMEM_LOCKCOUNT) block->lockCount++;
  return block->data;
}

BOOL GlobalUnlock(HGLOBAL memory) {
  Heap& heap = TheHeap();
  std::lock_guard lock(heap.mutex);
  Block* block = Find(heap, memory);
  if (!block) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (block->fixed) return TRUE;  // fixed blocks carry no lock count
  if (block->lockCount == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  if (--block->lockCount == 0) {
    SetLastError(NO_ERROR);
    return FALSE;
  }
  return TRUE;
}

HGLOBAL GlobalFree(HGLOBAL memory) {
  if (!memory) return nullptr;
  Heap& heap = TheHeap();
  std::lock_guard lock(heap.mutex);
  auto it = heap.blocks.find(memory);
  if (it == heap.blocks.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return memory;
  }
  heap.counts.liveBlocks--;
  heap.counts.liveBytes -= it->second.size;
  if (!it->second.fixed) {
    heap.handleOfData.erase(it->second.data);
    delete static_cast<char*>(memory);
  }
  std::free(it->second.data);
  heap.blocks.erase(it);
  return nullptr;
}

SIZE_T GlobalSize(HGLOBAL memory) {
  Heap& heap = TheHeap();
  std::lock_guard lock(heap.mutex);
  Block* block = Find(heap, memory);
  if (!block) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return block->size;
}

UINT GlobalFlags(HGLOBAL memory) {
  Heap& heap = TheHeap();
  std::lock_guard lock(heap.mutex);
  Block* block = Find(heap, memory);
  if (!block) {
    SetLastError(ERROR_INVALID_HANDLE);
    return GMEM_INVALID_HANDLE;
  }
  return (block->flags & (GMEM_DDESHARE | GMEM_DISCARDABLE)) | block->lockCount;
}

HGLOBAL GlobalHandle(LPCVOID pointer) {
  Heap& heap = TheHeap();
  std::lock_guard lock(heap.mutex);
  void* data = const_cast<void*>(pointer);
  if (heap.blocks.count(data) && heap.blocks[data].fixed) return data;
  auto it = heap.handleOfData.find(data);
  if (it != heap.handleOfData.end()) return it->second;
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

HLOCAL LocalAlloc(UINT flags, SIZE_T bytes) { return Allocate(flags, bytes); }
HLOCAL LocalReAlloc(HLOCAL memory, SIZE_T bytes, UINT flags) { return Reallocate(memory, bytes, flags); }
LPVOID LocalLock(HLOCAL memory) { return GlobalLock(memory); }
BOOL LocalUnlock(HLOCAL memory) { return GlobalUnlock(memory); }
HLOCAL LocalFree(HLOCAL memory) { return GlobalFree(memory); }
SIZE_T LocalSize(HLOCAL memory) { return GlobalSize(memory); }

void GlobalMemoryStatus(LPMEMORYSTATUS status) {
  if (!status) return;
  const auto& machine = vdplatform::Machine();
  status->dwLength = sizeof(MEMORYSTATUS);
  const ULONGLONG total = machine.totalPhysicalMemory;
  const ULONGLONG available = machine.availablePhysicalMemory;
  status->dwMemoryLoad = total ? static_cast<DWORD>(100 - (available * 100) / total) : 0;
  status->dwTotalPhys = total;
  status->dwAvailPhys = available;
  status->dwTotalPageFile = total * 2;
  status->dwAvailPageFile = available * 2;
  status->dwTotalVirtual = 2ull << 30;
  status->dwAvailVirtual = (2ull << 30) - (64ull << 20);
}

namespace vdplatform {

MemoryCounts CurrentMemoryCounts() {
  Heap& heap = TheHeap();
  std::lock_guard lock(heap.mutex);
  return heap.counts;
}

}  // namespace vdplatform
