// vdrc: compiles a resource script into a C++ source that carries the module's resources.
//   vdrc SCRIPT -o OUTPUT.cpp [--depfile FILE] [--binary FILE]
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/resources/script_compiler.h"

namespace {

bool WriteFile(const std::string& path, const void* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  return static_cast<bool>(out);
}

std::string EscapeDepfilePath(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == ' ' || c == '#') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::string script, output, depfile, binary;
  std::vector<std::filesystem::path> fileFolders;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--files" && i + 1 < argc) {
      fileFolders.emplace_back(argv[++i]);
    } else if ((arg == "-o" || arg == "--depfile" || arg == "--binary") && i + 1 < argc) {
      (arg == "-o" ? output : arg == "--depfile" ? depfile : binary) = argv[++i];
    } else if (!arg.empty() && arg[0] != '-' && script.empty()) {
      script = arg;
    } else {
      std::fprintf(stderr, "usage: vdrc SCRIPT -o OUTPUT.cpp [--depfile FILE] [--binary FILE] [--files DIR ...]\n");
      return 2;
    }
  }
  if (script.empty() || (output.empty() && binary.empty())) {
    std::fprintf(stderr, "usage: vdrc SCRIPT -o OUTPUT.cpp [--depfile FILE] [--binary FILE] [--files DIR ...]\n");
    return 2;
  }
  std::ifstream in(script, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "vdrc: cannot read %s\n", script.c_str());
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  const std::filesystem::path scriptPath(script);
  const auto result = vdplatform::CompileResourceScript(text.str(), scriptPath.parent_path(), fileFolders);
  if (!result.container) {
    std::fprintf(stderr, "vdrc: %s: %s\n", script.c_str(), result.error.c_str());
    return 1;
  }
  if (!output.empty()) {
    const std::string source = vdplatform::ContainerAsCppSource(*result.container, scriptPath.filename().string());
    if (!WriteFile(output, source.data(), source.size())) {
      std::fprintf(stderr, "vdrc: cannot write %s\n", output.c_str());
      return 1;
    }
  }
  if (!binary.empty() && !WriteFile(binary, result.container->data(), result.container->size())) {
    std::fprintf(stderr, "vdrc: cannot write %s\n", binary.c_str());
    return 1;
  }
  if (!depfile.empty()) {
    std::string deps = EscapeDepfilePath(output.empty() ? binary : output) + ":";
    for (const auto& input : result.inputs) deps += " " + EscapeDepfilePath(input.string());
    deps += "\n";
    if (!WriteFile(depfile, deps.data(), deps.size())) {
      std::fprintf(stderr, "vdrc: cannot write %s\n", depfile.c_str());
      return 1;
    }
  }
  return 0;
}
