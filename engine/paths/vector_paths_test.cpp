#include "engine/paths/vector_paths.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pdf/content/font_cache.h"
#include "pdf/document/test_pdf.h"
#include "pdf/write/content_builder.h"

namespace engine {
namespace {

using pdf::test::PdfBuilder;

// A one-page document (page box 0 0 600 800) drawing `content` with the
// given resources; `more` adds objects numbered 10 and up.
std::unique_ptr<pdf::Document> onePage(const std::string& content, const std::string& resources = "",
                                       const std::function<void(PdfBuilder&)>& more = {},
                                       const std::string& pageExtra = "") {
  PdfBuilder b;
  b.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  b.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Resources << " + resources +
                  " >> /Contents 4 0 R " + pageExtra + " >>");
  b.stream(4, content);
  if (more) more(b);
  b.classicXref("/Size 40 /Root 1 0 R");
  return pdf::Document::open(b.str());
}

PagePaths pagePaths(const pdf::Document& doc, const pdf::ContentLimits& limits = {}) {
  pdf::FontCache fonts(doc);
  return readPagePaths(doc, 0, fonts, limits);
}

PagePaths pagePaths(const std::string& content) { return pagePaths(*onePage(content)); }

void expectPoints(const VectorPath& p, const std::vector<double>& want) {
  ASSERT_EQ(p.pts.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(p.pts[i], want[i], 1e-6) << "coordinate " << i;
}

TEST(VectorPaths, RectanglesCurvesAndSubpaths) {
  struct Case {
    const char* name;
    std::string content;
    std::vector<std::vector<double>> pts;
    std::vector<bool> closed;
  };
  pdf::ContentBuilder circle;
  circle.circle(100, 100, 50).stroke();
  const std::vector<Case> cases = {
      {"a filled rectangle is closed", "10 10 100 50 re f", {{10, 10, 110, 10, 110, 60, 10, 60}}, {true}},
      // The close adds no point; the ends lie 50 apart, far over twice the width.
      {"a stroked rectangle is open", "10 10 100 50 re S", {{10, 10, 110, 10, 110, 60, 10, 60}}, {false}},
      {"a thin stroked rectangle closes by its ends",
       "10 10 100 1.5 re S",
       {{10, 10, 110, 10, 110, 11.5, 10, 11.5}},
       {true}},
      {"a flat rectangle is a line", "10 10 100 0 re S", {{10, 10, 110, 10}}, {false}},
      {"close-and-stroke closes", "0 0 m 10 0 l 10 10 l s", {{0, 0, 10, 0, 10, 10}}, {true}},
      // Three points with meeting ends are not enough to be closed.
      {"three points stay open", "0 0 m 10 0 l 0 0.5 l S", {{0, 0, 10, 0, 0, 0.5}}, {false}},
      {"a curve adds its end point", circle.data(), {{150, 100, 100, 150, 50, 100, 100, 50, 150, 100}}, {true}},
      {"a repeated point adds nothing", "0 0 m 10 0 l 10 0.00000001 l 20 0 l S", {{0, 0, 10, 0, 20, 0}}, {false}},
      // A close ends the subpath; drawing on starts a new one from the
      // next point.
      {"a close does not lead back",
       "0 0 m 10 0 l h 20 20 l 30 30 l S",
       {{0, 0, 10, 0}, {20, 20, 30, 30}},
       {false, false}},
      {"a lone move is dropped", "0 0 m 5 5 m 10 10 l S", {{5, 5, 10, 10}}, {false}},
      {"each subpath is a path", "0 0 m 10 0 l 0 10 m 10 10 l S", {{0, 0, 10, 0}, {0, 10, 10, 10}}, {false, false}},
      {"no segment, no path", "0 0 m S", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PagePaths got = pagePaths(c.content);
    EXPECT_FALSE(got.cutShort);
    ASSERT_EQ(got.paths.size(), c.pts.size());
    for (size_t i = 0; i < c.pts.size(); ++i) {
      expectPoints(got.paths[i], c.pts[i]);
      EXPECT_EQ(got.paths[i].closed, c.closed[i]) << "path " << i;
      EXPECT_NEAR(got.paths[i].len, polylineLength(c.pts[i]), 1e-6);
    }
  }
}

// A clipping path is drawn with the next painted path, at its width and in
// paint order; a path left unpainted at the end of the page is emitted open.
TEST(VectorPaths, ClipPathsGoWithTheNextPaintedPath) {
  pdf::ContentBuilder c;
  c.rect(0, 0, 50, 50).clip().lineWidth(2).moveTo(100, 100).lineTo(200, 100).stroke();
  PagePaths got = pagePaths(c.data());
  ASSERT_EQ(got.paths.size(), 2u);
  expectPoints(got.paths[0], {0, 0, 50, 0, 50, 50, 0, 50});
  expectPoints(got.paths[1], {100, 100, 200, 100});
  for (const VectorPath& p : got.paths) {
    EXPECT_DOUBLE_EQ(p.width, 2);
    EXPECT_FALSE(p.closed);
  }

  // Filled with the next path, the clip closes with it.
  got = pagePaths("0 0 m 10 0 l W n 20 0 m 30 0 l 30 10 l f");
  ASSERT_EQ(got.paths.size(), 2u);
  EXPECT_TRUE(got.paths[0].closed && got.paths[1].closed);

  got = pagePaths("0 0 m 10 0 l 10 10 l 0 10 l h W n");
  ASSERT_EQ(got.paths.size(), 1u);
  EXPECT_FALSE(got.paths[0].closed);
}

// The width belongs to the graphics state: a restore brings back the one
// saved, and the transform in force when the path is painted scales it.
TEST(VectorPaths, LineWidthFollowsTheStateAndTheTransformAtPainting) {
  struct Case {
    const char* name;
    std::string content;
    double width;
    std::vector<double> pts;
  };
  const std::vector<Case> cases = {
      {"the default", "0 0 m 10 0 l S", 1, {0, 0, 10, 0}},
      {"set under a transform", "2 0 0 2 0 0 cm 1.5 w 0 0 m 10 0 l S", 3, {0, 0, 20, 0}},
      {"set before the transform", "1.5 w 2 0 0 2 0 0 cm 0 0 m 10 0 l S", 3, {0, 0, 20, 0}},
      {"restored with the state", "q 3 w Q 0 0 m 10 0 l S", 1, {0, 0, 10, 0}},
      {"set under a transform that is restored", "q 4 0 0 4 0 0 cm 1 w Q 0 0 m 1 0 l S", 1, {0, 0, 1, 0}},
      {"painted inside the saved state", "2 w q 4 0 0 4 0 0 cm 0 0 m 1 0 l S Q", 8, {0, 0, 4, 0}},
      {"a turn does not scale it", "0 1 -1 0 0 0 cm 0.5 w 0 0 m 10 0 l S", 0.5, {0, 0, 0, 10}},
      {"an unequal scale takes the mean", "4 0 0 1 0 0 cm 1 w 0 0 m 1 0 l S", 2, {0, 0, 4, 0}},
      {"a flat transform leaves it", "1 0 0 0 0 0 cm 0.7 w 0 0 m 10 0 l S", 0.7, {0, 0, 10, 0}},
      {"zero is the thinnest line", "0 w 0 0 m 10 0 l S", 0, {0, 0, 10, 0}},
      {"set by a graphics state", "2 0 0 2 0 0 cm /G1 gs 0 0 m 10 0 l S", 0.5, {0, 0, 20, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = onePage(c.content, "/ExtGState << /G1 << /LW 0.25 >> >>");
    const PagePaths got = pagePaths(*doc);
    ASSERT_EQ(got.paths.size(), 1u);
    EXPECT_NEAR(got.paths[0].width, c.width, 1e-9);
    expectPoints(got.paths[0], c.pts);
  }
}

// Forms and annotation appearances draw through their matrices, as their
// text is placed; their state ends with them.
TEST(VectorPaths, FormsAndAppearancesArePlacedWithTheirMatrices) {
  const std::string form = "/Type /XObject /Subtype /Form /BBox [0 0 50 25] ";
  auto doc = onePage(
      "q 1 0 0 1 10 0 cm /X1 Do Q 0 0 m 5 0 l S 3 0 0 3 0 0 cm", "/XObject << /X1 10 0 R >>",
      [&](PdfBuilder& b) {
        // The form draws at half width, then an inner form shifted again.
        b.stream(10, "0.5 w 0 0 m 10 0 l S 1 0 0 1 0 5 cm /X2 Do",
                 form + "/Matrix [2 0 0 2 100 100] /Resources << /XObject << /X2 11 0 R >> >>");
        b.stream(11, "0 0 m 0 10 l S", form + "/Matrix [1 0 0 1 1 0]");
        // The appearance's box fits its rect at twice its size; the
        // transform the page leaves in force does not reach it.
        b.object(12, "<< /Type /Annot /Subtype /Square /Rect [100 100 200 150] /AP << /N 13 0 R >> >>");
        b.stream(13, "0 0 m 50 0 l S", form);
      },
      "/Annots [12 0 R]");
  const PagePaths got = pagePaths(*doc);
  ASSERT_EQ(got.paths.size(), 4u);
  expectPoints(got.paths[0], {110, 100, 130, 100});
  EXPECT_NEAR(got.paths[0].width, 1, 1e-9);  // 0.5 at twice the size
  expectPoints(got.paths[1], {112, 110, 112, 130});
  EXPECT_NEAR(got.paths[1].width, 1, 1e-9);
  expectPoints(got.paths[2], {0, 0, 5, 0});  // back on the page, at the page's width
  EXPECT_NEAR(got.paths[2].width, 1, 1e-9);
  expectPoints(got.paths[3], {100, 100, 200, 100});
  EXPECT_NEAR(got.paths[3].width, 2, 1e-9);
}

std::vector<pdf::Op> strokedLines(int count) {
  std::vector<pdf::Op> ops;
  for (int i = 0; i < count; ++i) {
    auto path = std::make_shared<pdf::PathObject>();
    path->paint = pdf::PaintOp::Stroke;
    path->segments = {{pdf::SegKind::MoveTo, {double(i), 0}}, {pdf::SegKind::LineTo, {double(i), 10}}};
    ops.push_back(pdf::Op{pdf::OpCode::Path, {}, path});
  }
  return ops;
}

// A page's paths are bounded by what the page may hold and by the work of
// reading it, not by their number; a page cut short says so and keeps the
// whole paths painted before the bound.
TEST(VectorPaths, DensePagesAreBoundedByThePageLimitsAndSaySo) {
  PagePaths all = readVectorPaths(strokedLines(70000));
  EXPECT_EQ(all.paths.size(), 70000u);
  EXPECT_FALSE(all.cutShort);
  EXPECT_EQ(all.droppedPaths, 0u);

  PagePaths cut = readVectorPaths(strokedLines(1000), PathOps{}, 20000);
  EXPECT_TRUE(cut.cutShort);
  EXPECT_EQ(cut.reason, pdf::reasonFor(pdf::PageLimit::Memory));
  ASSERT_GT(cut.paths.size(), 10u);
  ASSERT_LT(cut.paths.size(), 1000u);
  EXPECT_EQ(cut.paths.size() + cut.droppedPaths, 1000u);
  for (size_t i = 0; i < cut.paths.size(); ++i) expectPoints(cut.paths[i], {double(i), 0, double(i), 10});

  // The lists of an earlier page, written into again, change nothing: the
  // bound is counted as for fresh ones.
  DrawnPaths earlier;
  earlier.pts.assign(1 << 16, 5.0);
  earlier.spans.resize(1 << 12);
  VectorPathReader again(PathOps{}, 20000, std::move(earlier));
  for (const pdf::Op& op : strokedLines(1000)) again.add(op);
  const PagePaths reused = again.finish();
  EXPECT_EQ(reused.paths.size(), cut.paths.size());
  EXPECT_EQ(reused.droppedPaths, cut.droppedPaths);
  for (size_t i = 0; i < reused.paths.size(); ++i) expectPoints(reused.paths[i], {double(i), 0, double(i), 10});

  // Ten lines of three operators each; the sixth line passes the bound.
  pdf::ContentBuilder c;
  for (int i = 0; i < 10; ++i) c.moveTo(i, 0).lineTo(i, 10).stroke();
  pdf::ContentLimits limits;
  limits.maxOperators = 15;
  cut = pagePaths(*onePage(c.data()), limits);
  EXPECT_TRUE(cut.cutShort);
  EXPECT_EQ(cut.reason, pdf::reasonFor(pdf::PageLimit::Operators));
  EXPECT_EQ(cut.paths.size(), 5u);
}

}  // namespace
}  // namespace engine
