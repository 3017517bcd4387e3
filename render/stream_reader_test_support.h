// A small reader of printer streams for the renderer's tests, written from the command tables
// and sharing nothing with the writer: the PJL wrapper's text, then per page the plane starts, the
// plane data and the end code. JBIG planes are decoded with jbigkit's own decoder.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

extern "C" {
#include <jbig85.h>
}

namespace vdrender::streamtest {

inline uint32_t Be32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

struct PlaneRecord {
  uint32_t descriptor = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint8_t planeCode = 0;
  uint8_t side = 0;
  std::vector<uint8_t> data;  // every plane data command's bytes, in order
  size_t commands = 0;
};

struct PageRecord {
  std::string setup;  // PJL lines sent before this page, if any
  std::string mediaName;
  std::vector<PlaneRecord> planes;
  uint32_t endCode = 0;
};

struct JobRecord {
  std::string header;
  std::vector<PageRecord> pages;
  std::string trailer;
  std::string error;  // first framing fault, with its offset
};

inline const std::string kUel = "\x1B%-12345X";
inline const std::string kEnter = "@PJL ENTER LANGUAGE=RASTIX\n";

// Reads PJL text up to the language switch, then Rastix commands up to the next UEL.
inline JobRecord ReadJob(const std::vector<uint8_t>& bytes) {
  JobRecord job;
  size_t at = 0;
  const std::string text(bytes.begin(), bytes.end());
  bool first = true;
  while (at < bytes.size()) {
    const size_t enter = text.find(kEnter, at);
    if (enter == std::string::npos) {
      job.trailer = text.substr(at);
      return job;
    }
    std::string pjl = text.substr(at, enter + kEnter.size() - at);
    at = enter + kEnter.size();
    if (first) {
      const size_t setupStart = pjl.find("@PJL SET ");
      job.header = pjl.substr(0, setupStart);
      pjl = pjl.substr(setupStart);
      first = false;
    }
    bool pendingSetup = true;
    PageRecord page;
    page.setup = pjl;
    while (at < bytes.size() && bytes[at] != 0x1B) {
      if (bytes.size() - at < 8) {
        job.error = "truncated command at " + std::to_string(at);
        return job;
      }
      const uint32_t length = Be32(&bytes[at]), code = Be32(&bytes[at + 4]);
      if (length < 8 || length > bytes.size() - at) {
        job.error = "bad length at " + std::to_string(at);
        return job;
      }
      const uint8_t* c = &bytes[at];
      if (code == 0 && length == 52) {
        PlaneRecord plane;
        plane.descriptor = Be32(c + 12);
        plane.width = Be32(c + 16);
        plane.planeCode = c[24];
        plane.side = c[26];
        plane.height = Be32(c + 40);
        page.planes.push_back(plane);
      } else if (code == 1 && length >= 20 && Be32(c + 16) == length - 20) {
        const uint8_t number = c[12];
        PlaneRecord* target = nullptr;
        for (PlaneRecord& plane : page.planes) {
          if (((plane.descriptor >> 16) & 0xFF) == number) target = &plane;
        }
        if (target == nullptr) {
          job.error = "data for a plane never started at " + std::to_string(at);
          return job;
        }
        target->data.insert(target->data.end(), c + 20, c + length);
        target->commands += 1;
      } else if (code == 2 && length >= 16 && Be32(c + 12) == length - 16) {
        page.mediaName.assign(reinterpret_cast<const char*>(c + 16), length - 16);
      } else if (code == 3 && length == 16) {
      } else if ((code == 0xFF || code == 0x7F) && length == 8) {
        page.endCode = code;
        job.pages.push_back(page);
        page = PageRecord{};
        pendingSetup = false;
      } else {
        job.error = "unknown command " + std::to_string(code) + " at " + std::to_string(at);
        return job;
      }
      at += length;
    }
    (void)pendingSetup;
  }
  return job;
}

// The plane's bits: raw blocks as they are, JBIG data decoded with the plane start's header.
inline std::optional<std::vector<uint8_t>> PlaneBits(const PlaneRecord& plane) {
  const size_t lineBytes = plane.width / 8;
  if ((plane.descriptor & 0x8000) == 0) return plane.data;
  std::vector<uint8_t> header = {0, 0, 1, 0};
  for (uint32_t v : {plane.width, plane.height, 256u}) {
    header.insert(header.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
  }
  header.insert(header.end(), {16, 0, 0, 0x48});
  std::vector<uint8_t> stream = header;
  stream.insert(stream.end(), plane.data.begin(), plane.data.end());
  struct Sink {
    std::vector<uint8_t> bits;
  } sink;
  std::vector<uint8_t> lineBuffer(lineBytes * 3);
  jbg85_dec_state state;
  jbg85_dec_init(
      &state, lineBuffer.data(), lineBuffer.size(),
      [](const struct jbg85_dec_state*, unsigned char* line, size_t len, unsigned long, void* file) {
        auto* s = static_cast<Sink*>(file);
        s->bits.insert(s->bits.end(), line, line + len);
        return 0;
      },
      &sink);
  size_t used = 0;
  int result = jbg85_dec_in(&state, stream.data(), stream.size(), &used);
  if (result == JBG_EAGAIN) result = jbg85_dec_end(&state);
  if (result != JBG_EOK) return std::nullopt;
  return sink.bits;
}

}  // namespace vdrender::streamtest
