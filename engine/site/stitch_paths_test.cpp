/*
 * Tests stitchPaths in three ways. A table of small cases checks which pieces join, the order and
 * direction of the joined points, the recomputed lengths and the closed flags. A shuffled line of
 * 20000 pieces checks reassembly at scale. A page built with the content builder and read back by
 * readPagePaths checks that strokes from a real page join.
 */
#include "engine/site/stitch_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "pdf/content/font_cache.h"
#include "pdf/document/test_pdf.h"
#include "pdf/write/content_builder.h"

namespace engine {
namespace {

// Sets len from the points, so the length check below also holds for closed paths, which
// stitchPaths passes through unchanged.
VectorPath path(std::vector<double> pts, double width = 0.5, bool closed = false) {
  VectorPath p;
  p.len = polylineLength(pts);
  p.pts = std::move(pts);
  p.width = width;
  p.closed = closed;
  return p;
}

TEST(StitchPaths, JoinsOnlyWhereOnePathContinuesTheChain) {
  struct Case {
    const char* name;
    std::vector<VectorPath> in;
    std::vector<std::vector<double>> out;
  };
  // With tolerance 0.05, the end (10.01, 0.01) snaps to cell (200, 0), like (10, 0), while 10.1
  // snaps to 202. Width 0.505 differs from 0.5 by 0.005, under sameWidth 0.01, while 0.52 differs
  // by 0.02.
  const std::vector<Case> cases = {
      {"closed paths come first, as they are",
       {path({0, 0, 10, 0}), path({50, 50, 60, 50, 60, 60}, 0.5, true), path({10, 0, 20, 0})},
       {{50, 50, 60, 50, 60, 60}, {0, 0, 10, 0, 20, 0}}},
      {"tail to head", {path({0, 0, 10, 0}), path({10, 0, 20, 5})}, {{0, 0, 10, 0, 20, 5}}},
      {"tail to tail runs the joined path backwards",
       {path({0, 0, 10, 0}), path({20, 5, 10, 0})},
       {{0, 0, 10, 0, 20, 5}}},
      {"head to head is put in front", {path({10, 0, 20, 0}), path({10, 0, 0, 3})}, {{0, 3, 10, 0, 20, 0}}},
      {"head to tail is put in front", {path({10, 0, 20, 0}), path({0, 3, 5, 1, 10, 0})}, {{0, 3, 5, 1, 10, 0, 20, 0}}},
      {"grows at both ends",
       {path({10, 0, 20, 0}), path({0, 0, 10, 0}), path({20, 0, 30, 0})},
       {{0, 0, 10, 0, 20, 0, 30, 0}}},
      // A is taken first and finds B and C at its end; B, taken next, has
      // only C there once A is used.
      {"three ends at one point",
       {path({0, 0, 10, 10}), path({10, 10, 20, 0}), path({10, 10, 10, 30})},
       {{0, 0, 10, 10}, {10, 30, 10, 10, 20, 0}}},
      {"widths 0.5 and 0.505 join", {path({0, 0, 10, 0}, 0.5), path({10, 0, 20, 0}, 0.505)}, {{0, 0, 10, 0, 20, 0}}},
      {"widths 0.5 and 0.52 do not",
       {path({0, 0, 10, 0}, 0.5), path({10, 0, 20, 0}, 0.52)},
       {{0, 0, 10, 0}, {10, 0, 20, 0}}},
      {"a wider path does not count as a second candidate",
       {path({0, 0, 10, 0}, 0.5), path({10, 0, 20, 0}, 2), path({10, 0, 10, 9}, 0.5)},
       {{0, 0, 10, 0, 10, 9}, {10, 0, 20, 0}}},
      {"ends within the tolerance meet", {path({0, 0, 10, 0}), path({10.01, 0.01, 20, 0})}, {{0, 0, 10, 0, 20, 0}}},
      {"ends a tenth apart do not", {path({0, 0, 10, 0}), path({10.1, 0, 20, 0})}, {{0, 0, 10, 0}, {10.1, 0, 20, 0}}},
      {"a chain back at its start stays open",
       {path({0, 0, 10, 0}), path({10, 0, 10, 10}), path({10, 10, 0, 0})},
       {{0, 0, 10, 0, 10, 10, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<VectorPath> got = stitchPaths(c.in);
    // Closed paths are output first, so exactly the first closedIn results must be closed. A chain
    // that returns to its start still counts as open.
    const auto closedIn = size_t(std::count_if(c.in.begin(), c.in.end(), [](const VectorPath& p) { return p.closed; }));
    ASSERT_EQ(got.size(), c.out.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].pts, c.out[i]) << "path " << i;
      EXPECT_DOUBLE_EQ(got[i].len, polylineLength(c.out[i]));
      EXPECT_EQ(got[i].closed, i < closedIn);
    }
  }
}

// A contour plotted as many short pieces, in no order and some drawn
// backwards, comes back as one line through every vertex.
TEST(StitchPaths, ReassemblesALongLineFromShuffledPieces) {
  // Enough pieces that a join cost growing with the page would show.
  const int pieces = 20000;
  std::vector<VectorPath> in;
  for (int i = 0; i < pieces; ++i) {
    // Piece i runs from (i, i%7) to (i+1, (i+1)%7). Each inner point is shared by just two pieces:
    // piece 6 ends at (7, 0), where piece 7 starts.
    std::vector<double> pts = {double(i), double(i % 7), double(i + 1), double((i + 1) % 7)};
    // Every third piece is reversed, so joins happen tail to tail and head to head as well.
    if (i % 3 == 0) pts = {pts[2], pts[3], pts[0], pts[1]};
    in.push_back(path(pts));
  }
  std::shuffle(in.begin(), in.end(), std::mt19937(7));
  const std::vector<VectorPath> got = stitchPaths(in);
  ASSERT_EQ(got.size(), 1u);
  // There are 20001 points, because each shared point is written once.
  ASSERT_EQ(got[0].pts.size(), 2u * (pieces + 1));
  const std::vector<double>& p = got[0].pts;
  // The line may come out running either way, depending on which piece the shuffle puts first, so
  // its first x tells which direction to check.
  const bool forward = p[0] == 0;
  for (int k = 0; k <= pieces; ++k) {
    const int i = forward ? k : pieces - k;
    EXPECT_EQ(p[2 * k], double(i));
    EXPECT_EQ(p[2 * k + 1], double(i % 7));
  }
}

// Read off a page: a line drawn in three strokes, one of them backwards, and
// a ring filled apart from it.
TEST(StitchPaths, JoinsTheStrokesOfAPage) {
  pdf::ContentBuilder c;
  c.lineWidth(0.5);
  c.polyline({{100, 100}, {150, 120}}).stroke();
  // This stroke meets the first at (150, 120) with its own tail, so it joins reversed.
  c.polyline({{200, 100}, {150, 120}}).stroke();
  // The filled rectangle reads back closed, so it comes first as got[0] and never joins.
  c.rect(10, 10, 20, 20).fill();
  c.polyline({{200, 100}, {250, 80}, {300, 90}}).stroke();
  pdf::test::PdfBuilder b;
  pdf::test::addSimplePages(b, "/Contents 4 0 R");
  b.stream(4, c.data());
  b.classicXref("/Size 5 /Root 1 0 R");
  auto doc = pdf::Document::open(b.str());
  pdf::FontCache fonts(*doc);
  const std::vector<VectorPath> got = stitchPaths(readPagePaths(*doc, 0, fonts).paths);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE(got[0].closed);
  EXPECT_EQ(got[1].pts, (std::vector<double>{100, 100, 150, 120, 200, 100, 250, 80, 300, 90}));
  // The chain keeps the width set before the strokes.
  EXPECT_DOUBLE_EQ(got[1].width, 0.5);
}

}  // namespace
}  // namespace engine
