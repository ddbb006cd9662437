// "Overlay.pdf" of every corpus file the takeoff reads, with an item boxed on
// every sheet that has text: a clean file, the page contract, the input's
// text on every sheet, and on rotated sheets the box where its inches say.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

#include "engine/markup/fonts.h"
#include "engine/markup/index_pages.h"
#include "engine/markup/overlay.h"
#include "engine/markup/test_pdf_tools.h"
#include "engine/sheet/location.h"
#include "engine/takeoff/takeoff.h"
#include "engine/text/text.h"
#include "pdf/document/document.h"
#include "pdf/document/test_files.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> corpusFiles() {
  std::vector<fs::path> files;
  for (const char* dir : {"plansets", "robustness"})
    for (const auto& e : fs::directory_iterator(fs::path(VARNOLT_CORPUS_DIR) / dir))
      if (e.path().extension() == ".pdf") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

using pdf::testing::readAll;

// The characters of a text, counted, without white space and the direction
// marks pdftotext adds: how it groups mixed-direction words into lines
// depends on all the text of the page, which the band adds to.
std::map<char32_t, int> characterCounts(const std::string& text) {
  std::map<char32_t, int> counts;
  for (char32_t c : toUtf32(text)) {
    if (isSpace(c) || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || c == U'\f') continue;
    ++counts[c];
  }
  return counts;
}

// pdftotext's pages, split at its form feeds.
std::vector<std::string> pages(const std::string& text) {
  std::vector<std::string> out(1);
  for (char c : text) {
    if (c == '\f') {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

struct Marked {
  TakeoffResult result;
  std::string overlay;
  std::vector<std::pair<int, Location>> probes;  // page, the item's location
};

// The takeoff's result (with or without what it counted) and one item on the
// longest text line of every sheet nothing was counted on, as counting would
// place it.
std::optional<Marked> markUp(const std::string& bytes, const std::string& name, bool keepCounted = false) {
  std::unique_ptr<PageSource> doc;
  try {
    doc = openPdf(std::make_shared<const std::string>(bytes));
  } catch (const std::exception&) {
    return std::nullopt;  // the takeoff does not read it (a password, not a PDF)
  }
  TakeoffRun run;
  try {
    run = runTakeoff(*doc, TakeoffMeta{"", name, int64_t(bytes.size())}, readerImageOps());
  } catch (const std::exception&) { return std::nullopt; }
  Marked m;
  m.result = run.result;
  if (!keepCounted) m.result.items.clear();
  std::set<int> counted;
  for (const TakeoffItem& item : m.result.items)
    for (const Location& loc : item.locs) {
      counted.insert(loc.page);
      m.probes.push_back({loc.page, loc});
    }
  for (const PageText& page : run.pages) {
    if (page.lines.empty() || counted.count(page.page)) continue;
    const TextLine* longest = &page.lines[0];
    for (const TextLine& l : page.lines)
      if (l.w > longest->w) longest = &l;
    TakeoffItem item;
    item.category = CategoryKey::pipe;
    item.n = int(m.result.items.size()) + 1;
    item.locs = {makeLocation(page, &m.result.sheets[page.page], *longest)};
    m.result.items.push_back(item);
    m.probes.push_back({page.page, item.locs[0]});
  }
  m.overlay = writeOverlay(bytes, m.result, loadDeliverableFonts(), {});
  return m;
}

struct Probe {
  bool widthKept = false;
  int tinted = 0, pixels = 0;  // of the location's own box, as viewed
  bool farChanged = false;     // half an inch past the box
};

// Renders the input's sheet and the overlay's and compares them around a
// location: most pixels of its box are tinted (text on it may hide the tint,
// the background between does not), and past the box the input shows
// through unchanged.
Probe probeBox(const fs::path& input, const fs::path& overlay, int index, int page, const Location& loc, int rotate) {
  const int dpi = 30;
  testing::Raster a = testing::render(input, page + 1, dpi), b = testing::render(overlay, index + page + 1, dpi);
  Probe probe;
  probe.widthKept = a.width > 0 && b.width == a.width && b.height > a.height;
  auto differs = [&](int px, int py) {
    auto p = a.at(px, py), q = b.at(px, py);
    return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 12;
  };
  double w = std::abs(loc.x1 - loc.x0) / 72, h = std::abs(loc.y1 - loc.y0) / 72;
  if (rotate == 90 || rotate == 270) std::swap(w, h);
  int x0 = int(std::ceil((loc.inX - w / 2) * dpi)), x1 = int(std::floor((loc.inX + w / 2) * dpi));
  int y0 = int(std::ceil((loc.inY - h / 2) * dpi)), y1 = int(std::floor((loc.inY + h / 2) * dpi));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) probe.pixels += 1, probe.tinted += differs(x, y);
  double reach = std::max(w, h) / 2 + 0.5;
  int fx = int(std::lround((loc.inX + reach) * dpi)), fy = int(std::lround((loc.inY + reach) * dpi));
  probe.farChanged = fx < a.width && fy < a.height && differs(fx, fy);
  return probe;
}

TEST(OverlayCorpus, EveryReadableFileMarkedUpCleanlyWithItsText) {
  int marked = 0;
  for (const fs::path& file : corpusFiles()) {
    SCOPED_TRACE(file.filename().string());
    std::string bytes = readAll(file);
    std::optional<Marked> m = markUp(bytes, file.filename().string());
    if (!m) continue;
    ++marked;
    fs::path out = testing::scratchFile("corpus.pdf", m->overlay);
    testing::CommandResult check = testing::run("qpdf --check " + testing::quoted(out));
    // A stream the input holds damaged is copied as it is; qpdf warns about
    // its data, as it does on the input. Nothing else may be wrong.
    if (check.status != 0) {
      bool onlyStreamData = check.out.find("WARNING") == check.out.rfind("WARNING") &&
                            check.out.find("stream is complete but output may still be valid") != std::string::npos;
      bool damagedInput =
          testing::run("qpdf --check " + testing::quoted(file)).out.find("WARNING") != std::string::npos;
      EXPECT_TRUE(onlyStreamData && damagedInput) << check.out.substr(0, 2000);
    }

    const int n = m->result.planSet.pages, index = indexPageCount(m->result);
    auto doc = pdf::Document::open(m->overlay);
    ASSERT_EQ(doc->pageCount(), index + n);

    // Every character of every input sheet is on its overlay page.
    std::vector<std::string> before = pages(testing::run("pdftotext -q " + testing::quoted(file) + " -").out);
    std::vector<std::string> after = pages(testing::run("pdftotext -q " + testing::quoted(out) + " -").out);
    for (int p = 0; p < n && p < int(before.size()); ++p) {
      std::map<char32_t, int> have = characterCounts(index + p < int(after.size()) ? after[index + p] : "");
      int missing = 0;
      std::string example;
      for (const auto& [c, count] : characterCounts(before[p]))
        if (have[c] < count) missing += count - have[c], example = toUtf8(std::u32string(1, c));
      EXPECT_EQ(missing, 0) << "page " << p + 1 << ", e.g. " << example;
    }
  }
  EXPECT_GT(marked, 40);
}

// On sheets shown turned, the box lands where the item's inches point: the
// overlay's pixels there differ from the input's, and a little way off they
// are the input's own.
// The example plan set: a clean file of 1 + 14 pages with subset fonts that
// copy as written, every badge number and the footer as text, and every item
// boxed where its inches point on the sheets shown upright and turned.
TEST(OverlayExample, BramholtLotF) {
  fs::path file = fs::path(VARNOLT_SOURCE_DIR) / "web/public/example/Bramholt-LotF.pdf";
  std::optional<Marked> m = markUp(readAll(file), "Bramholt-LotF.pdf", true);
  ASSERT_TRUE(m);
  fs::path out = testing::scratchFile("Overlay.pdf", m->overlay);
  testing::CommandResult check = testing::run("qpdf --check " + testing::quoted(out));
  EXPECT_EQ(check.status, 0) << check.out;
  auto doc = pdf::Document::open(m->overlay);
  ASSERT_EQ(doc->pageCount(), 1 + 14);
  std::string fonts = testing::run("pdffonts " + testing::quoted(out)).out;
  std::regex subset("[A-Z]{6}\\+\\S+\\s+CID TrueType\\s+Identity-H\\s+yes\\s+yes\\s+yes");
  EXPECT_EQ(std::distance(std::sregex_iterator(fonts.begin(), fonts.end(), subset), std::sregex_iterator()), 4)
      << fonts;

  std::vector<std::string> text = pages(testing::run("pdftotext -q " + testing::quoted(out) + " -").out);
  ASSERT_GE(text.size(), 15u);
  for (int p = 0; p < 14; ++p) {
    const std::string& page = text[1 + p];
    for (std::string part : {std::string("Varnolt overlay"), std::string("On this sheet"), std::string("Badges"),
                             "Overlay page " + std::to_string(2 + p) + " of 15", std::string("Powered by Tovik OS")})
      EXPECT_NE(page.find(part), std::string::npos) << part << " on sheet " << p + 1;
  }
  // Each badge number stands at the top-left corner of its item's box.
  std::map<int, std::vector<testing::Word>> sheetWords;
  for (const TakeoffItem& item : m->result.items)
    for (const Location& loc : item.locs) {
      auto& ws = sheetWords.try_emplace(loc.page, testing::words(out, 2 + loc.page)).first->second;
      EXPECT_TRUE(testing::wordNear(ws, std::to_string(*item.n), loc.inX * 72, loc.inY * 72,
                                    std::max(std::abs(loc.x1 - loc.x0), std::abs(loc.y1 - loc.y0)) / 2 + 30))
          << "badge " << *item.n << " on sheet " << loc.page + 1;
    }

  auto input = pdf::Document::open(readAll(file));
  std::set<int> rotations;
  for (const auto& [page, loc] : m->probes) {
    int rotate = input->page(page).rotate;
    if (rotate != 0 && rotate != 90) continue;
    rotations.insert(rotate);
    Probe probe = probeBox(file, out, 1, page, loc, rotate);
    EXPECT_GT(probe.tinted * 2, probe.pixels) << "sheet " << page + 1 << " at " << loc.inX << "," << loc.inY << " in";
  }
  EXPECT_EQ(rotations, (std::set<int>{0, 90}));
}

TEST(OverlayCorpus, RotatedSheetsBoxTheirItems) {
  std::vector<int> rotationsSeen;
  for (const fs::path& file : corpusFiles()) {
    std::string name = file.filename().string();
    if (name.find("rot") == std::string::npos) continue;
    SCOPED_TRACE(name);
    std::optional<Marked> m = markUp(readAll(file), name);
    if (!m) continue;
    fs::path out = testing::scratchFile("overlay-" + name, m->overlay);
    auto input = pdf::Document::open(readAll(file));
    const int index = indexPageCount(m->result);
    for (const auto& [page, loc] : m->probes) {
      if (page > 2) break;  // a few sheets a file keep the test quick
      rotationsSeen.push_back(input->page(page).rotate);
      Probe probe = probeBox(file, out, index, page, loc, input->page(page).rotate);
      EXPECT_EQ(probe.widthKept, true) << "page " << page + 1;
      EXPECT_GT(probe.tinted * 2, probe.pixels) << "page " << page + 1 << " at " << loc.inX << "," << loc.inY << " in";
      EXPECT_FALSE(probe.farChanged) << "page " << page + 1;
    }
  }
  for (int r : {90, 180, 270})
    EXPECT_NE(std::find(rotationsSeen.begin(), rotationsSeen.end(), r), rotationsSeen.end()) << r;
}

}  // namespace
}  // namespace engine
