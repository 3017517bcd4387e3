// vdrx: the command a user runs to set up printers and print to them.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
    std::puts("usage: vdrx COMMAND ...");
    return argc < 2 ? 2 : 0;
  }
  std::fprintf(stderr, "vdrx: unknown command '%s' (see vdrx --help)\n", argv[1]);
  return 2;
}
