// Tests' view of written PDFs through the peer tools (qpdf, pdftotext,
// pdffonts, pdftoppm): files in a scratch folder, commands run, pages
// rendered to pixels.
#pragma once

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace engine::testing {

struct CommandResult {
  int status = -1;
  std::string out;
};

inline CommandResult run(const std::string& command) {
  CommandResult r;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) r.out.append(buf.data(), n);
  r.status = pclose(pipe);
  return r;
}

// A folder of this test process, removed when it ends.
struct ScratchDir {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("varnolt-markup-" + std::to_string(::getpid()));
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

inline std::filesystem::path scratchFile(const std::string& name, const std::string& bytes) {
  static ScratchDir dir;
  std::filesystem::create_directories(dir.path);
  auto path = dir.path / name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

inline std::string quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

// pdftotext of one page (1-based), or of the whole file when page is 0.
inline std::string pdftotext(const std::filesystem::path& pdf, int page = 0) {
  std::string range = page ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
  return run("pdftotext -q" + range + " " + quoted(pdf) + " -").out;
}

// One page rendered (1-based), RGB rows top to bottom.
struct Raster {
  int width = 0, height = 0;
  std::string rgb;
  std::array<int, 3> at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {-1, -1, -1};
    size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return {static_cast<unsigned char>(rgb[i]), static_cast<unsigned char>(rgb[i + 1]),
            static_cast<unsigned char>(rgb[i + 2])};
  }
  bool white(int x, int y) const {
    auto p = at(x, y);
    return p[0] >= 250 && p[1] >= 250 && p[2] >= 250;
  }
};

inline Raster render(const std::filesystem::path& pdf, int page, int dpi) {
  std::string ppm = run("pdftoppm -q -r " + std::to_string(dpi) + " -f " + std::to_string(page) + " -l " +
                        std::to_string(page) + " " + quoted(pdf))
                        .out;
  Raster r;
  std::istringstream in(ppm);
  std::string magic;
  int maxval = 0;
  if (!(in >> magic >> r.width >> r.height >> maxval) || magic != "P6") return {};
  in.get();
  r.rgb.resize(static_cast<size_t>(r.width) * r.height * 3);
  in.read(r.rgb.data(), static_cast<std::streamsize>(r.rgb.size()));
  return r;
}

// Words as pdftotext -bbox places them: points from the viewed top-left.
struct Word {
  std::string text;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

inline std::vector<Word> words(const std::filesystem::path& pdf, int page) {
  std::string html =
      run("pdftotext -q -bbox -f " + std::to_string(page) + " -l " + std::to_string(page) + " " + quoted(pdf) + " -")
          .out;
  std::vector<Word> out;
  static const std::regex word(
      "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it)
    out.push_back({(*it)[5], std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
  return out;
}

// A word reading exactly `text` within `reach` points of (x, y).
inline bool wordNear(const std::vector<Word>& ws, const std::string& text, double x, double y, double reach) {
  for (const Word& w : ws)
    if (w.text == text && w.xMin - reach <= x && x <= w.xMax + reach && w.yMin - reach <= y && y <= w.yMax + reach)
      return true;
  return false;
}

}  // namespace engine::testing
