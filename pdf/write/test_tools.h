// Helpers for the writer's tests: files, and the peer tools (qpdf, poppler)
// that check what the writer made.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace pdf::test {

inline std::string runTool(const std::string& cmd, int* status) {
  std::string out;
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) {
    *status = -1;
    return out;
  }
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  *status = pclose(p);
  return out;
}

// Output only (stderr dropped), for tools whose warnings are not the point.
inline std::string toolOutput(const std::string& cmd) {
  int status = 0;
  return runTool("{ " + cmd + " 2>/dev/null; }", &status);
}

inline bool haveTool(const std::string& versionCommand) {
  int status = 0;
  runTool(versionCommand, &status);
  return status == 0;
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Named after the process too: test runs of other builds share the folder.
inline std::string writeTemp(const std::string& name, const std::string& bytes) {
  std::string path = testing::TempDir() + "varnolt-" + std::to_string(::getpid()) + "-" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// qpdf --check without an error or a warning; the output when not. With
// `allowStreamData`, warnings about the data inside a stream (damage a file
// carried in already) pass; any other warning does not.
inline testing::AssertionResult qpdfClean(const std::string& path, bool allowStreamData = false) {
  int status = 0;
  std::string check = runTool("qpdf --check '" + path + "'", &status);
  bool clean = check.find("No syntax or stream encoding errors") != std::string::npos && status == 0;
  if (allowStreamData && WEXITSTATUS(status) == 3) {
    clean = true;
    std::istringstream lines(check);
    for (std::string line; std::getline(lines, line);) {
      if (line.find("WARNING") == std::string::npos) continue;
      const bool streamData = line.find("stream") != std::string::npos &&
                              line.find("file is damaged") == std::string::npos &&
                              line.find("xref") == std::string::npos;
      clean = clean && streamData;
    }
  } else if (check.find("WARNING") != std::string::npos) {
    clean = false;
  }
  if (!clean) return testing::AssertionFailure() << check;
  return testing::AssertionSuccess();
}

// A page rendered by pdftoppm (binary PPM), for probing pixels.
class Rendering {
 public:
  // Page `page` (1-based) of the file, by default at 72 dpi: one pixel a point.
  Rendering(const std::string& path, int page, int dpi = 72) {
    data_ = toolOutput("pdftoppm -r " + std::to_string(dpi) + " -f " + std::to_string(page) + " -l " +
                       std::to_string(page) + " '" + path + "'");
    std::istringstream in(data_);
    std::string magic;
    int max = 0;
    in >> magic >> width_ >> height_ >> max;
    start_ = size_t(in.tellg()) + 1;
    if (magic != "P6" || data_.size() < start_ + size_t(width_) * size_t(height_) * 3) width_ = height_ = 0;
  }
  int width() const { return width_; }
  int height() const { return height_; }
  // {r, g, b}; {-1, -1, -1} outside the page or when nothing rendered.
  std::array<int, 3> rgb(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {-1, -1, -1};
    size_t at = start_ + (size_t(y) * size_t(width_) + size_t(x)) * 3;
    return {uint8_t(data_[at]), uint8_t(data_[at + 1]), uint8_t(data_[at + 2])};
  }
  // The mean difference of the samples of two renderings of one size, in
  // levels of 255; 255 when the sizes differ or nothing rendered.
  double meanDifference(const Rendering& other) const {
    if (width_ != other.width_ || height_ != other.height_ || !width_) return 255;
    double sum = 0;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        auto a = rgb(x, y), b = other.rgb(x, y);
        for (int c = 0; c < 3; ++c) sum += std::abs(a[c] - b[c]);
      }
    return sum / (3.0 * width_ * height_);
  }
  // Pixels darker than mid grey in rows y0 .. y1 - 1.
  int inkInRows(int y0, int y1) const {
    int ink = 0;
    for (int y = std::max(0, y0); y < std::min(height_, y1); ++y)
      for (int x = 0; x < width_; ++x) ink += rgb(x, y)[0] < 128;
    return ink;
  }

 private:
  std::string data_;
  int width_ = 0, height_ = 0;
  size_t start_ = 0;
};

}  // namespace pdf::test
