// Reading a registry hive whose one key holds many values, timed against reading a hive with
// the same values spread over many keys of a hundred values each. The two hold the same bytes
// of names and data, so a parse that grows with the number of values alone keeps the ratio
// near 1; a check of each value against every earlier one in its key makes it grow with the
// count.
//
// Usage: registry_hive_bench [values] [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/kernel/registry_hive.h"

namespace {

using Clock = std::chrono::steady_clock;
using vdplatform::RegistryKey;
using vdplatform::RegistryValue;

constexpr int kValuesPerSmallKey = 100;

std::u16string ValueName(int i) {
  std::u16string name = u"value ";
  for (char c : std::to_string(i)) name.push_back(static_cast<char16_t>(c));
  return name;
}

RegistryValue MakeValue(int i) { return RegistryValue{ValueName(i), REG_DWORD, {static_cast<BYTE>(i), 0, 0, 0}}; }

// All values in the root key.
std::vector<BYTE> OneWideKey(int values) {
  RegistryKey root;
  for (int i = 0; i < values; ++i) root.values.push_back(MakeValue(i));
  return vdplatform::SerializeHive(root);
}

// The same values in subkeys of kValuesPerSmallKey each.
std::vector<BYTE> ManySmallKeys(int values) {
  RegistryKey root;
  RegistryKey* key = nullptr;
  for (int i = 0; i < values; ++i) {
    if (i % kValuesPerSmallKey == 0) {
      std::u16string name = u"k";
      std::string digits = std::to_string(i / kValuesPerSmallKey);
      digits.insert(0, 8 - std::min<size_t>(8, digits.size()), '0');  // sorted as written
      for (char c : digits) name.push_back(static_cast<char16_t>(c));
      key = root.AddSubkey(name);
    }
    key->values.push_back(MakeValue(i));
  }
  return vdplatform::SerializeHive(root);
}

// Milliseconds of the fastest of `runs` parses of `bytes`; 0 when the parse fails.
double FastestParse(const std::vector<BYTE>& bytes, int runs) {
  double best = 1e300;
  for (int r = 0; r < runs; ++r) {
    const auto start = Clock::now();
    const bool parsed = vdplatform::ParseHive(bytes) != nullptr;
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!parsed) return 0;
    best = std::min(best, ms);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const int values = argc > 1 ? std::max(kValuesPerSmallKey, std::atoi(argv[1])) : 40000;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const std::vector<BYTE> wide = OneWideKey(values);
  const std::vector<BYTE> spread = ManySmallKeys(values);
  const double wideMs = FastestParse(wide, runs);
  const double spreadMs = FastestParse(spread, runs);
  if (wideMs == 0 || spreadMs == 0) {
    std::fprintf(stderr, "registry_hive_bench: a hive did not read back\n");
    return 1;
  }
  std::printf("%d values in one key:            %8.2f ms\n", values, wideMs);
  std::printf("%d values in keys of %d (reference): %8.2f ms\n", values, kValuesPerSmallKey, spreadMs);
  std::printf("ratio one key / reference: %.2f\n", wideMs / spreadMs);
  return 0;
}
