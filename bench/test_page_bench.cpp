// The built-in test page printed by `vdrx print --test-page` in direct rendering (the driver
// draws every call into the page planes) against GDI banding (the engine draws bands that the
// driver converts), on the same printer in a fresh root. Prints the time of each and the ratio
// direct / banding; whole runs of the command are timed, so both include the same start-up.
//
// Usage: test_page_bench [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

// The best of `runs` timings of one command, in milliseconds; negative when it fails.
double BestOf(int runs, const std::string& command) {
  double best = -1;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    if (Run(command) != 0) return -1;
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    best = best < 0 ? ms : std::min(best, ms);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const fs::path work = fs::temp_directory_path() / ("test-page-bench-" + std::to_string(getpid()));
  fs::create_directories(work);
  const std::string vdrx = std::string(VD_VDRX_BINARY) + " --root " + (work / "root").string();
  if (Run(vdrx + " root init --driver " + VD_DRIVER_DIR) != 0 || Run(vdrx + " printer add B --model default") != 0) {
    std::fprintf(stderr, "test_page_bench: cannot set up a printer root in %s\n", work.c_str());
    return 1;
  }
  const std::string print = vdrx + " print --printer B --quiet --test-page --out " + (work / "page.prn").string();
  const double direct = BestOf(runs, print + " --direct");
  const double banding = BestOf(runs, print + " --banding");
  std::error_code ignored;
  fs::remove_all(work, ignored);
  if (direct < 0 || banding < 0) {
    std::fprintf(stderr, "test_page_bench: vdrx print failed\n");
    return 1;
  }
  std::printf("test page, best of %d: direct rendering %.1f ms, GDI banding %.1f ms, ratio direct/banding %.2f\n", runs,
              direct, banding, direct / banding);
  return 0;
}
