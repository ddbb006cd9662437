#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/paths/vector_paths.h"
#include "engine/sheet/lines.h"
#include "engine/sheet/location.h"
#include "engine/sheet/read_page.h"
#include "engine/sheet/ruled_lines.h"
#include "engine/sheet/viewed.h"
#include "engine/testing/drawn_paths.h"
#include "engine/testing/pages.h"

namespace engine {
namespace {

// A run `width` points long, as most of these tests give it.
pdf::TextRun run(std::string text, double x, double y, double size, double width, double angle = 0) {
  return testing::textRun(std::move(text), x, y, size, angle, width);
}

PageText pageOf(double w, double h, int rotate, double ox = 0, double oy = 0) {
  PageText p;
  p.page = 4;
  p.width = w;
  p.height = h;
  p.ox = ox;
  p.oy = oy;
  p.rotate = rotate;
  return p;
}

TEST(View, RotationTurnsThePageClockwise) {
  struct Case {
    int rotate;
    double x, y;
    ViewPoint want;
  } cases[] = {
      {0, 110, 220, {100, 800, 600, 1000}},   {90, 110, 220, {200, 100, 1000, 600}},
      {90, 10, 20, {0, 0, 1000, 600}},  // the box's lower-left corner is viewed at the top-left
      {180, 110, 220, {500, 200, 600, 1000}}, {270, 110, 220, {800, 500, 1000, 600}},
      {450, 110, 220, {200, 100, 1000, 600}},  // 450 is 90
      {-90, 110, 220, {800, 500, 1000, 600}},  // -90 is 270
      {45, 110, 220, {100, 800, 600, 1000}},   // not a right angle: unturned
  };
  for (const auto& c : cases) {
    ViewPoint v = toView(pageOf(600, 1000, c.rotate, 10, 20), c.x, c.y);
    EXPECT_DOUBLE_EQ(v.vx, c.want.vx) << c.rotate;
    EXPECT_DOUBLE_EQ(v.vy, c.want.vy) << c.rotate;
    EXPECT_DOUBLE_EQ(v.vw, c.want.vw) << c.rotate;
    EXPECT_DOUBLE_EQ(v.vh, c.want.vh) << c.rotate;
  }
}

TEST(View, LocationInchesAndText) {
  PageText p = pageOf(1000, 720, 0);
  struct Case {
    double cx;
    double inX;
  } cases[] = {{36.9, 0.5}, {18, 0.3}, {-18, -0.2}, {864, 12}};
  for (const auto& c : cases) {
    Location l = makeLocation(p, nullptr, Box{c.cx - 5, 396, c.cx + 5, 400}, "T");
    EXPECT_DOUBLE_EQ(l.inX, c.inX) << c.cx;
    EXPECT_DOUBLE_EQ(l.inY, 4.5);
    EXPECT_EQ(l.sheet, "Page 5");
  }
  Sheet s;
  s.label = "C-3";
  TextLine line;
  line.text = "MH-1";
  line.x0 = 859;
  line.x1 = 869;
  line.y0 = 394;
  line.y1 = 402;
  Location l = makeLocation(p, &s, line);
  EXPECT_EQ(l.text, "MH-1");
  EXPECT_DOUBLE_EQ(l.x, 864);
  EXPECT_DOUBLE_EQ(l.y0, 394);
  EXPECT_EQ(formatLocation(l), "C-3 @ 12.0 in right, 4.5 in down");
}

TEST(Lines, JoiningRunsOnOneBaseline) {
  // First run "AB" at x 100, 20 long, size 10: it ends at 120.
  struct Case {
    const char* name;
    double x2, size2;
    std::vector<std::string> want;
  } cases[] = {
      {"gap 0.2 x size adds a space", 122, 10, {"AB CD"}},     {"gap 0.1 x size adds none", 121, 10, {"ABCD"}},
      {"gap 0.6 x size splits", 126, 10, {"AB", "CD"}},        {"sizes 20% apart split", 121, 12, {"AB", "CD"}},
      {"sizes 17.5% apart join", 121, 11.75, {"ABCD"}},        {"overlap under 0.3 x size joins", 117.5, 10, {"ABCD"}},
      {"overlap of 0.3 x size splits", 117, 10, {"AB", "CD"}},
  };
  for (const auto& c : cases) {
    auto lines = assembleLines({run("AB", 100, 500, 10, 20), run("CD", c.x2, 500, c.size2, 20)}, 0);
    std::vector<std::string> got;
    for (const auto& l : lines) got.push_back(l.text);
    EXPECT_EQ(got, c.want) << c.name;
  }
}

TEST(Lines, SpacesAtTheJunctionAndLongLines) {
  struct Case {
    const char* first;
    const char* second;
    double x2;
    const char* want;
  } cases[] = {
      {"AB ", " CD", 121, "AB CD"},  // two spaces meet: one stays
      {"AB ", "CD", 122, "AB CD"},   // a space already there: none added
      {"AB", "\t\tCD", 122, "AB CD"},
      {"AB", "C  D", 120, "ABC D"},
  };
  for (const auto& c : cases) {
    auto lines = assembleLines({run(c.first, 100, 500, 10, 20), run(c.second, c.x2, 500, 10, 20)}, 0);
    ASSERT_EQ(lines.size(), 1u) << c.want;
    EXPECT_EQ(lines[0].text, c.want);
  }
  // One line of 300,000 runs, as a hostile page draws it: joined run by run
  // without copying the line each time.
  std::vector<pdf::TextRun> runs;
  for (int i = 0; i < 300000; ++i) runs.push_back(run(i % 2 ? "B" : "A", 100 + 5.0 * i, 500, 10, 5));
  auto lines = assembleLines(runs, 0);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text.size(), 300000u);
  EXPECT_EQ(lines[0].text.substr(0, 4), "ABAB");
}

TEST(Lines, OrderBoxesAndDroppedRuns) {
  auto lines =
      assembleLines({run("WORLD", 160, 500, 10, 50), run("   ", 300, 500, 10, 10), run("HELLO", 100, 501, 10, 55),
                     run("  LOW  ", 100, 480, 10, 0), run("UP", 300, 300, 10, 10, 90)},
                    2);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].text, "HELLO WORLD");  // one row, ordered along the baseline
  EXPECT_DOUBLE_EQ(lines[0].x, 100);
  EXPECT_DOUBLE_EQ(lines[0].y, 501);
  EXPECT_DOUBLE_EQ(lines[0].w, 110);
  EXPECT_DOUBLE_EQ(lines[0].y0, 501 - 2.2);
  EXPECT_DOUBLE_EQ(lines[0].y1, 501 + 8.5);
  EXPECT_EQ(lines[0].page, 2);
  EXPECT_EQ(lines[1].text, "LOW");
  EXPECT_DOUBLE_EQ(lines[1].w, 5 * 10 * 0.55);  // no advance: characters (" LOW ") x size x 0.55
  EXPECT_EQ(lines[2].text, "UP");               // its own angle group, after the level text
  EXPECT_DOUBLE_EQ(lines[2].angle, 90);
  EXPECT_NEAR(lines[2].x0, 300 - 8.5, 1e-9);
  EXPECT_NEAR(lines[2].x1, 300 + 2.2, 1e-9);
  EXPECT_NEAR(lines[2].y1, 310, 1e-9);
  auto tenChars = assembleLines({run("ABCDEFGHIJ", 0, 0, 10, 0)}, 0);
  EXPECT_DOUBLE_EQ(tenChars.at(0).w, 55);
  auto unplaceable =
      assembleLines({run("NAN", NAN, 0, 10, 10), run("INF", 0, 0, 10, INFINITY), run("OK", 0, 0, 10, 10)}, 0);
  ASSERT_EQ(unplaceable.size(), 1u);
  EXPECT_EQ(unplaceable[0].text, "OK");
}

TEST(Lines, DashesFoldToHyphens) {
  // U+2010 hyphen, U+2013 en dash, U+2212 minus: drawings print all of them.
  auto lines = assembleLines({run("201\u201000", 10, 100, 10, 40), run("A\u20131 \u22122.5", 10, 50, 10, 40)}, 0);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "201-00");
  EXPECT_EQ(lines[1].text, "A-1 -2.5");
}

using testing::drawn;

TEST(RuledLines, PiecesMergeAndRectanglesClose) {
  // A line drawn cell by cell, a rectangle stroked as three sides and its
  // closing, a slanted stroke and a tick too short to count.
  RuledLines r = ruledLinesOf(drawn({{0, 100, 50, 100},
                                     {50.5, 100.3, 120, 100.3},
                                     {200, 0, 300, 0, 300, 40, 200, 40},
                                     {0, 0, 40, 30},
                                     {500, 500, 501, 500}}));
  ASSERT_EQ(r.across.size(), 3u);
  EXPECT_DOUBLE_EQ(r.across[1].from, 200);  // by level: y 0, then 40, then 100
  EXPECT_DOUBLE_EQ(r.across[2].from, 0);
  EXPECT_DOUBLE_EQ(r.across[2].to, 120);
  ASSERT_EQ(r.down.size(), 2u);  // the rectangle's sides, its closing among them
  EXPECT_DOUBLE_EQ(r.down[0].at, 200);
}

TEST(RuledLines, CellAroundAPoint) {
  // Two cells side by side, x 0-100 and 100-200, y 0-50, with an underline
  // under a label in the first and a tick beside it.
  RuledLines r = ruledLinesOf(drawn({{0, 0, 200, 0},
                                     {0, 50, 200, 50},
                                     {0, 0, 0, 50},
                                     {100, 0, 100, 50},
                                     {200, 0, 200, 50},
                                     {10, 38, 60, 38},
                                     {30, 35, 30, 45}}));
  auto c = cellAround(r, 20, 40);
  ASSERT_TRUE(c);
  EXPECT_DOUBLE_EQ(c->x0, 0);
  EXPECT_DOUBLE_EQ(c->x1, 100);
  EXPECT_DOUBLE_EQ(c->y0, 0);
  EXPECT_DOUBLE_EQ(c->y1, 50);
  c = cellAround(r, 150, 25);
  ASSERT_TRUE(c);
  EXPECT_DOUBLE_EQ(c->x0, 100);
  // Outside every cell, or where a side has no wall, there is none.
  EXPECT_FALSE(cellAround(r, 250, 25));
  EXPECT_FALSE(cellAround(ruledLinesOf(drawn({{0, 0, 200, 0}, {0, 50, 200, 50}, {0, 0, 0, 50}})), 50, 25));
}

TEST(Blocks, DenseSheetStaysFastAndStacksColumns) {
  // 200 columns of 150 lines each: every column is one block.
  std::vector<pdf::TextRun> runs;
  for (int c = 0; c < 200; ++c)
    for (int r = 0; r < 150; ++r)
      runs.push_back(run("NOTE " + std::to_string(r), 100.0 + 120 * c, 5000 - 12.0 * r, 10, 40));
  auto lines = assembleLines(runs, 0);
  ASSERT_EQ(lines.size(), 30000u);
  auto blocks = assembleBlocks(lines, 0);
  ASSERT_EQ(blocks.size(), 200u);
  EXPECT_EQ(blocks[0].lines.size(), 150u);
}

TEST(Blocks, StackingByLineStep) {
  struct Case {
    double step;
    size_t blocks;
  } cases[] = {{1.2, 1}, {1.42, 1}, {1.5, 2}, {0.3, 2}, {0.2, 2}};
  for (const auto& c : cases) {
    auto lines = assembleLines({run("FIRST LINE", 100, 500, 10, 60), run("SECOND", 100, 500 - 10 * c.step, 10, 40)}, 0);
    ASSERT_EQ(lines.size(), 2u);
    auto blocks = assembleBlocks(lines, 0);
    EXPECT_EQ(blocks.size(), c.blocks) << c.step;
    if (c.blocks == 1) {
      EXPECT_EQ(blocks[0].text, "FIRST LINE SECOND");
      EXPECT_EQ(blocks[0].lines.at(0).text, "FIRST LINE");
      EXPECT_DOUBLE_EQ(blocks[0].x1, 160);
      EXPECT_DOUBLE_EQ(blocks[0].y0, lines[1].y0);
    }
  }
}

TEST(Blocks, AlignmentOverlapAndNearestStep) {
  // Right-aligned lines stack; lines side by side do not.
  auto right = assembleLines({run("A LONG FIRST LINE", 100, 500, 10, 100), run("SHORT", 160, 488, 10, 40)}, 0);
  EXPECT_EQ(assembleBlocks(right, 0).size(), 1u);
  auto apart = assembleLines({run("LEFT", 100, 500, 10, 40), run("FAR", 400, 488, 10, 40)}, 0);
  EXPECT_EQ(assembleBlocks(apart, 0).size(), 2u);
  // Two blocks could take the third line; the nearer one wins.
  auto lines =
      assembleLines({run("ONE", 100, 500, 10, 40), run("TWO", 110, 490, 10, 40), run("THREE", 105, 478, 10, 40)}, 0);
  auto blocks = assembleBlocks(lines, 0);
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].text, "ONE TWO THREE");
}

// `lineCount` lines of "aaaaaa", the last one `last` instead.
SourcePage pageWithLines(int lineCount, std::string last, std::vector<pdf::Op> ops, int* fetches = nullptr) {
  SourcePage p;
  p.box = {0, 0, 1000, 1000};
  for (int i = 0; i < lineCount; ++i) {
    std::string text = i + 1 == lineCount ? last : "aaaaaa";
    p.runs.push_back(run(text, 10, 990 - 15 * i, 10, 30));
  }
  p.operators = [ops, fetches] {
    if (fetches) ++*fetches;
    return ops;
  };
  return p;
}

pdf::Op op(pdf::OpCode code, std::vector<double> args = {}) { return pdf::Op{code, std::move(args), nullptr}; }

TEST(ReadPage, CoverageAndKind) {
  using C = pdf::OpCode;
  const std::vector<double> full = {1000, 0, 0, 1000, 0, 0};
  struct Case {
    const char* name;
    int lines;
    std::string last;
    std::vector<pdf::Op> ops;
    double coverage;
    const char* kind;
  } cases[] = {
      {"a scan: no text at all",
       0,
       "",
       {op(C::Save), op(C::Transform, full), op(C::PaintImage), op(C::Restore)},
       1,
       "raster"},
      {"a scan whose only text reads as nothing",
       1,
       "\uFFFD \uFFFD",
       {op(C::Transform, full), op(C::PaintImage)},
       1,
       "raster"},
      {"a scan with a stamp", 1, "APPROVED 03/14", {op(C::Transform, full), op(C::PaintImage)}, 1, "raster"},
      {"a scan with 399 characters",
       59,
       std::string(51, 'x'),
       {op(C::Transform, full), op(C::PaintImage)},
       1,
       "raster"},
      {"a scan with 400 characters", 59, std::string(52, 'x'), {op(C::Transform, full), op(C::PaintImage)}, 1, "mixed"},
      {"exactly half", 0, "", {op(C::Transform, {500, 0, 0, 1000, 0, 0}), op(C::PaintInlineImage)}, 0.5, "vector"},
      {"two images of 60%",
       0,
       "",
       {op(C::Save), op(C::Transform, {600, 0, 0, 1000, 0, 0}), op(C::PaintImage), op(C::Restore), op(C::Save),
        op(C::Transform, {0, 600, -1000, 0, 1000, 0}), op(C::PaintImage), op(C::Restore)},
       1,
       "raster"},
      {"every placement counts",
       0,
       "",
       {op(C::Transform, {400, 0, 0, 1000, 0, 0}), op(C::PaintImage), op(C::PaintImage)},
       0.8,
       "raster"},
      {"form matrix scales the image",
       0,
       "",
       {op(C::BeginForm, {2, 0, 0, 2, 0, 0}), op(C::Transform, {300, 0, 0, 500, 0, 0}), op(C::PaintImage),
        op(C::EndForm), op(C::PaintImage)},
       0.6 + 1e-6,
       "raster"},
      {"annotation appearance matrix applies",
       0,
       "",
       {op(C::BeginAnnotation, {1000, 0, 0, 1000, 0, 0}), op(C::PaintImage), op(C::EndAnnotation)},
       1,
       "raster"},
      {"restore on an empty stack is the identity",
       0,
       "",
       {op(C::Transform, full), op(C::Restore), op(C::PaintImage)},
       1e-6,
       "vector"},
      {"a solid one-pixel mask is a fill",
       0,
       "",
       {op(C::Transform, full), op(C::PaintImageMask, {1}), op(C::PaintImageMask, {0})},
       1,
       "raster"},
  };
  for (const auto& c : cases) {
    PageText pt = readPage(pageWithLines(c.lines, c.last, c.ops), 3, readerImageOps());
    EXPECT_NEAR(pt.imageCoverage, c.coverage, 1e-9) << c.name;
    EXPECT_EQ(pt.kind, c.kind) << c.name;
    EXPECT_EQ(pt.page, 3);
    EXPECT_EQ(pt.lines.size(), static_cast<size_t>(c.lines));
    // Measured on the way, as the reader's one pass does: the same figure,
    // and the operator list is never fetched.
    CoverageMeter meter(readerImageOps(), 1000 * 1000);
    for (const auto& o : c.ops) meter.add(o);
    int fetches = 0;
    SourcePage measured = pageWithLines(c.lines, c.last, c.ops, &fetches);
    measured.coverage = meter.sum();
    PageText again = readPage(measured, 3, readerImageOps());
    EXPECT_NEAR(again.imageCoverage, c.coverage, 1e-9) << c.name;
    EXPECT_EQ(again.kind, c.kind) << c.name;
    EXPECT_EQ(fetches, 0) << c.name;
  }
}

// A vector drawing over an image underlay (a site plan over an aerial photo)
// draws far more line work than a scan's border and title block.
TEST(ReadPage, LineWorkOverAnImageIsADrawingNotAScan) {
  const double perimeter = 4000;  // of the 1000 x 1000 test page
  struct Case {
    const char* name;
    std::optional<double> drawn;
    const char* kind;
  } cases[] = {
      {"no paths collected", std::nullopt, "raster"},
      {"a border and title block over a scan", 2.5 * perimeter, "raster"},
      {"just short of a drawing", 4.99 * perimeter, "raster"},
      {"a site plan over an aerial photo", 5 * perimeter, "mixed"},
  };
  for (const auto& c : cases) {
    SourcePage p = pageWithLines(3, "PARKING",
                                 {op(pdf::OpCode::Transform, {1000, 0, 0, 1000, 0, 0}), op(pdf::OpCode::PaintImage)});
    p.drawnLength = c.drawn;
    EXPECT_EQ(readPage(p, 0, readerImageOps()).kind, c.kind) << c.name;
  }
  // Without a large image line work changes nothing.
  EXPECT_EQ(pageKind(0.4, 10, 0), "vector");
  EXPECT_EQ(pageKind(0.4, 10, 50), "vector");
}

TEST(ReadPage, DenseSheetsSkipTheOperatorList) {
  int fetches = 0;
  PageText pt = readPage(
      pageWithLines(60, "x", {op(pdf::OpCode::Transform, {1000, 0, 0, 1000, 0, 0}), op(pdf::OpCode::PaintImage)},
                    &fetches),
      0, readerImageOps());
  EXPECT_EQ(fetches, 0);
  EXPECT_EQ(pt.imageCoverage, 0);
  EXPECT_EQ(pt.kind, "vector");
}

TEST(ReadPage, FailingOperatorListAndEmptyPage) {
  SourcePage p;
  p.box = {10, 20, 610, 1020};
  p.rotate = 270;
  p.operators = []() -> std::vector<pdf::Op> { throw std::runtime_error("bad stream"); };
  PageText pt = readPage(p, 0, readerImageOps());
  EXPECT_EQ(pt.imageCoverage, 0);
  EXPECT_EQ(pt.kind, "vector");
  EXPECT_TRUE(pt.lines.empty());
  EXPECT_TRUE(pt.blocks.empty());
  EXPECT_DOUBLE_EQ(pt.ox, 10);
  EXPECT_DOUBLE_EQ(pt.height, 1000);
  EXPECT_EQ(pt.rotate, 270);
  p.operators = nullptr;  // a reader that offers no operator list
  EXPECT_EQ(readPage(p, 0, readerImageOps()).imageCoverage, 0);
  SourcePage zero;  // a page of no area never divides by zero
  zero.operators = [] { return std::vector<pdf::Op>{op(pdf::OpCode::PaintImage)}; };
  EXPECT_EQ(readPage(zero, 0, readerImageOps()).imageCoverage, 0);
}

}  // namespace
}  // namespace engine
