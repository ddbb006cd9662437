// The site step against the whole takeoff: site-model-bench [--header] FILE...
// For each plan set: the takeoff's wall time and peak resident memory, then
// the site step's (the job's: the grading sheets' lines kept from the read,
// any other read again, the model built and written as JSON), the segments
// of the lines it was handed, and the size
// of the stored model (0 when the job would drop it). The site step's peak is
// what it adds to the memory held when it starts, read from the kernel's
// high-water mark after resetting it (Linux).
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/pipeline/job.h"
#include "engine/site/site_json.h"
#include "engine/takeoff/takeoff.h"

namespace {

long statusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
  return 0;
}

void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

double msSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

std::string readFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  if (argc > 1 && std::string(argv[1]) == "--header") {
    first = 2;
    std::printf("%-48s %9s %8s %9s %8s %6s %8s %7s %10s %10s\n", "file", "takeoff", "peak MB", "site ms", "share",
                "+MB", "share", "notes", "segments", "model B");
  }
  for (int i = first; i < argc; ++i) {
    const auto bytes = std::make_shared<const std::string>(readFile(argv[i]));
    std::string name = argv[i];
    name = name.substr(name.find_last_of('/') + 1);
    try {
      resetPeak();
      auto t0 = std::chrono::steady_clock::now();
      auto document = engine::openPdf(bytes);
      engine::TakeoffRun run =
          engine::runTakeoff(*document, {"", name, int64_t(bytes->size())}, engine::readerImageOps());
      const double takeoffMs = msSince(t0);
      const long takeoffPeak = statusKb("VmHWM"), before = statusKb("VmRSS");

      resetPeak();
      size_t segments = 0;
      auto t1 = std::chrono::steady_clock::now();
      engine::SiteModelInput input = engine::siteModelInput(*document, run);
      const engine::SheetPaths taken = input.paths;
      input.paths = engine::SheetPaths(taken.pages(), [&](int page) {
        engine::PagePaths p = taken.fetch(page);
        for (const auto& path : p.paths) segments += path.pts.size() / 2 - 1;
        return p;
      });
      const engine::SiteModel model = engine::buildSiteModel(input);
      const size_t stored = engine::siteModelUsable(model) ? engine::siteToJson(model).dump().size() : 0;
      const double siteMs = msSince(t1);
      const long sitePeak = statusKb("VmHWM") - before;
      std::printf("%-48s %7.0fms %8.1f %9.1f %7.1f%% %6.1f %7.1f%% %7zu %10zu %10zu\n", name.c_str(), takeoffMs,
                  takeoffPeak / 1024.0, siteMs, 100 * siteMs / takeoffMs, sitePeak / 1024.0,
                  100.0 * double(sitePeak) / double(takeoffPeak), model.notes.size(), segments, stored);
    } catch (const std::exception& e) { std::printf("%-48s not read: %s\n", name.c_str(), e.what()); }
    std::fflush(stdout);
  }
  return 0;
}
