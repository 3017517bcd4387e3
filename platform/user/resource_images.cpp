// Resource bitmaps and icons.
#include "platform/user/resource_images.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "platform/base/last_error.h"
#include "platform/resources/resources.h"

namespace vdplatform {
namespace {

// An icon group resource is a 6-byte header, whose bytes 4 and 5 hold the entry count in
// little-endian order, followed by one 14-byte entry per image.
constexpr size_t kGroupHeaderBytes = 6;
constexpr size_t kGroupEntryBytes = 14;

// A single process-wide table maps each handle value to its own copy of the image bytes, and the
// mutex guards both the map and the counter.
struct ImageTable {
  std::mutex lock;
  std::map<uintptr_t, std::vector<BYTE>> images;
  // Store hands out this value and then advances it by 4, so successive handles differ from each
  // other.
  uintptr_t next = 0x30000;
};

// A function-local static is built on first use, and C++ makes that first construction
// thread-safe.
ImageTable& Table() {
  static ImageTable table;
  return table;
}

// The bytes are copied, so the handle keeps its data independently of the module's resource
// memory.
uintptr_t Store(std::span<const BYTE> data) {
  auto& table = Table();
  std::lock_guard guard(table.lock);
  const uintptr_t handle = table.next;
  table.next += 4;
  table.images.emplace(handle, std::vector<BYTE>(data.begin(), data.end()));
  return handle;
}

// The span points into the stored vector and stays valid only until that handle is erased. An
// unknown handle gives an empty span.
std::span<const BYTE> Lookup(uintptr_t handle) {
  auto& table = Table();
  std::lock_guard guard(table.lock);
  auto found = table.images.find(handle);
  return found == table.images.end() ? std::span<const BYTE>() : std::span<const BYTE>(found->second);
}

// Returns true only when the handle was present, so a second DestroyIcon on the same handle
// returns false.
bool Erase(uintptr_t handle) {
  auto& table = Table();
  std::lock_guard guard(table.lock);
  return table.images.erase(handle) > 0;
}

// Gives an empty span when the resource is missing or cannot be locked. Otherwise the span points
// into the module's resource memory, sized by SizeofResource.
std::span<const BYTE> ResourceBytes(HINSTANCE module, LPCWSTR name, LPCWSTR type) {
  HRSRC resource = FindResourceW(module, name, type);
  if (!resource) return {};
  const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(module, resource)));
  return data ? std::span<const BYTE>(data, SizeofResource(module, resource)) : std::span<const BYTE>();
}

}  // namespace

// Bitmaps and icons share one table, so either accessor finds a handle of either kind.
std::span<const BYTE> ResourceBitmapData(HBITMAP bitmap) { return Lookup(reinterpret_cast<uintptr_t>(bitmap)); }
std::span<const BYTE> ResourceIconData(HICON icon) { return Lookup(reinterpret_cast<uintptr_t>(icon)); }
bool FreeResourceBitmap(HBITMAP bitmap) { return Erase(reinterpret_cast<uintptr_t>(bitmap)); }

}  // namespace vdplatform

using namespace vdplatform;

HBITMAP LoadBitmapW(HINSTANCE module, LPCWSTR name) {
  const auto data = ResourceBytes(module, name, RT_BITMAP);
  // 40 bytes is the size of a BITMAPINFOHEADER. A shorter resource that is not empty fails with
  // ERROR_INVALID_DATA, while a missing one returns null without setting an error here.
  if (data.size() < 40) {
    if (!data.empty()) SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  return reinterpret_cast<HBITMAP>(Store(data));
}

HICON LoadIconW(HINSTANCE module, LPCWSTR name) {
  const auto group = ResourceBytes(module, name, RT_GROUP_ICON);
  if (group.size() < kGroupHeaderBytes) return nullptr;
  // For example, bytes 4 and 5 equal to 02 00 give a count of 2, which needs at least 6 + 2 * 14 =
  // 34 bytes.
  const size_t count = group[4] | (group[5] << 8);
  if (group.size() < kGroupHeaderBytes + count * kGroupEntryBytes) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  int bestId = -1;
  long bestScore = 0;
  // Worked example: 16 pixels at 32 bits scores -15968, 32 pixels at 8 bits scores 8, and 48
  // pixels at 32 bits scores -15968, so the 32-pixel image wins. The first entry is always taken,
  // and on equal scores the earlier entry is kept.
  for (size_t i = 0; i < count; ++i) {
    const auto entry = group.subspan(kGroupHeaderBytes + i * kGroupEntryBytes, kGroupEntryBytes);
    const int width = entry[0] ? entry[0] : 256;
    const int bits = entry[6] | (entry[7] << 8);
    // Closest to 32 pixels first, then the most colours.
    const long score = -1000L * std::abs(width - 32) + bits;
    if (bestId < 0 || score > bestScore) {
      // Bytes 12 and 13 of the entry hold the RT_ICON resource id of that image.
      bestId = entry[12] | (entry[13] << 8);
      bestScore = score;
    }
  }
  // This happens only when the group lists no entries.
  if (bestId < 0) return nullptr;
  const auto image = ResourceBytes(module, MAKEINTRESOURCEW(bestId), RT_ICON);
  if (image.empty()) return nullptr;
  return reinterpret_cast<HICON>(Store(image));
}

BOOL DestroyIcon(HICON icon) { return Erase(reinterpret_cast<uintptr_t>(icon)) ? TRUE : FALSE; }
