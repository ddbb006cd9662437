#include "pdf/document/page_tree.h"

#include <gtest/gtest.h>

#include "pdf/document/test_pdf.h"

namespace pdf {
namespace {

using test::PdfBuilder;

// A catalog (1) whose /Pages is 2, the given objects, and a classic table.
std::unique_ptr<Document> openTree(const std::vector<std::pair<uint32_t, std::string>>& objects) {
  PdfBuilder b;
  b.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  for (const auto& [num, body] : objects) b.object(num, body);
  b.classicXref("/Size 40 /Root 1 0 R");
  return Document::open(b.str());
}

TEST(PageTree, InheritedAttributes) {
  auto doc = openTree({
      {2, "<< /Type /Pages /Kids [3 0 R 5 0 R] /MediaBox [0 0 1000 800] /Rotate 90 /Resources 9 0 R >>"},
      {3, "<< /Type /Pages /Kids [4 0 R] /CropBox [10 10 500 400] >>"},
      {4, "<< /Type /Page >>"},
      {5, "<< /Type /Page /MediaBox [0 0 300 200] /Rotate 0 /Resources << /Font << >> >> >>"},
      {9, "<< /ProcSet [/PDF] >>"},
  });
  ASSERT_EQ(doc->pageCount(), 2);
  const PageInfo& a = doc->page(0);
  EXPECT_EQ(a.index, 0);
  EXPECT_EQ(a.ref, (Ref{4, 0}));
  EXPECT_EQ(a.mediaBox, (Rect{0, 0, 1000, 800}));
  EXPECT_EQ(a.box, (Rect{10, 10, 500, 400}));
  EXPECT_EQ(a.rotate, 90);
  EXPECT_TRUE(a.resources.asDict().has("ProcSet"));
  const PageInfo& b = doc->page(1);
  EXPECT_EQ(b.index, 1);
  EXPECT_EQ(b.box, (Rect{0, 0, 300, 200}));
  EXPECT_EQ(b.rotate, 0);
  EXPECT_TRUE(b.resources.asDict().has("Font"));
  EXPECT_THROW(doc->page(2), std::out_of_range);
  EXPECT_THROW(doc->page(-1), std::out_of_range);
}

TEST(PageTree, RotateNormalised) {
  struct Case {
    const char* value;
    int rotate;
  } cases[] = {{"90", 90}, {"-90", 270},   {"450", 90},    {"-540", 180}, {"270.0", 270},
               {"45", 0},  {"/Ninety", 0}, {"9 0 R", 180}, {"1e3", 0},    {"720", 0}};
  for (const auto& c : cases) {
    auto doc = openTree({{2, "<< /Type /Pages /Kids [3 0 R] >>"},
                         {3, std::string("<< /Type /Page /Rotate ") + c.value + " >>"},
                         {9, "-180"}});
    ASSERT_EQ(doc->pageCount(), 1) << c.value;
    EXPECT_EQ(doc->page(0).rotate, c.rotate) << c.value;
  }
}

TEST(PageTree, VisibleBox) {
  const Rect letter{0, 0, 612, 792};
  struct Case {
    const char* attrs;
    Rect media, box;
  } cases[] = {
      {"/MediaBox [0 0 600 400] /CropBox [50 60 250 160]", {0, 0, 600, 400}, {50, 60, 250, 160}},
      {"/MediaBox [600 400 0 0] /CropBox [250 160 50 60]", {0, 0, 600, 400}, {50, 60, 250, 160}},
      {"/MediaBox [0 0 600 400] /CropBox [-100 -100 300 900]", {0, 0, 600, 400}, {0, 0, 300, 400}},
      {"/MediaBox [0 0 600 400] /CropBox [700 500 900 800]", {0, 0, 600, 400}, {0, 0, 600, 400}},
      {"/MediaBox [0 0 600 400] /CropBox [10 10 10 300]", {0, 0, 600, 400}, {0, 0, 600, 400}},
      {"/MediaBox [0 0 0 0]", letter, letter},
      {"/MediaBox [0 0 600]", letter, letter},
      {"/MediaBox (box)", letter, letter},
      {"", letter, letter},
      {"/MediaBox [0 0 9 0 R 400]", {0, 0, 600, 400}, {0, 0, 600, 400}},
  };
  for (const auto& c : cases) {
    auto doc = openTree(
        {{2, "<< /Type /Pages /Kids [3 0 R] >>"}, {3, std::string("<< /Type /Page ") + c.attrs + " >>"}, {9, "600"}});
    ASSERT_EQ(doc->pageCount(), 1) << c.attrs;
    EXPECT_EQ(doc->page(0).mediaBox, c.media) << c.attrs;
    EXPECT_EQ(doc->page(0).box, c.box) << c.attrs;
  }
}

TEST(PageTree, DamagedTreesAreSurvived) {
  auto doc = openTree({
      // A loop back to the root, a kid that is not a dictionary, a missing
      // kid, a node without /Type, a leaf without /Type, a repeated page and
      // a foreign dictionary.
      {2, "<< /Type /Pages /Kids [3 0 R 2 0 R 7 0 R 30 0 R 4 0 R 3 0 R 8 0 R] >>"},
      {3, "<< /Type /Page /MediaBox [0 0 1 1] >>"},
      {4, "<< /Kids [5 0 R 6 0 R] /MediaBox [0 0 2 2] >>"},
      {5, "<< /Parent 4 0 R >>"},
      {6, "<< /Type /Pages /Kids [2 0 R 4 0 R] >>"},
      {7, "42"},
      {8, "<< /Type /Font >>"},
  });
  ASSERT_EQ(doc->pageCount(), 2);
  EXPECT_EQ(doc->page(0).ref, (Ref{3, 0}));
  EXPECT_EQ(doc->page(1).ref, (Ref{5, 0}));
  EXPECT_EQ(doc->page(1).box, (Rect{0, 0, 2, 2}));
}

TEST(PageTree, DepthIsBounded) {
  // Root 2 holds a chain of nodes deeper than the limit, ending in a page,
  // and a page of its own.
  const uint32_t levels = Limits::kMaxPageTreeDepth + 10;
  const uint32_t shallow = 3 + levels + 1;
  PdfBuilder b;
  b.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  b.object(2, "<< /Type /Pages /Kids [3 0 R " + std::to_string(shallow) + " 0 R] >>");
  for (uint32_t n = 3; n < 3 + levels; ++n) b.object(n, "<< /Type /Pages /Kids [" + std::to_string(n + 1) + " 0 R] >>");
  b.object(3 + levels, "<< /Type /Page /MediaBox [0 0 5 5] >>");
  b.object(shallow, "<< /Type /Page /MediaBox [0 0 7 7] >>");
  b.classicXref("/Size 200 /Root 1 0 R");
  auto doc = Document::open(b.str());
  ASSERT_EQ(doc->pageCount(), 1);
  EXPECT_EQ(doc->page(0).box.x1, 7);
}

TEST(PageTree, SharedKidsAreWalkedOnce) {
  // Pages nodes, direct or referenced, that share one Kids array by
  // reference: 2^64 paths at full depth, one page.
  auto direct = openTree({
      {2, "<< /Type /Pages /Kids 3 0 R >>"},
      {3, "[<< /Type /Pages /Kids 3 0 R >> << /Type /Pages /Kids 3 0 R >> 4 0 R]"},
      {4, "<< /Type /Page >>"},
  });
  EXPECT_EQ(direct->pageCount(), 1);
  auto referenced = openTree({
      {2, "<< /Type /Pages /Kids 3 0 R >>"},
      {3, "[5 0 R 6 0 R 4 0 R]"},
      {4, "<< /Type /Page >>"},
      {5, "<< /Type /Pages /Kids 3 0 R >>"},
      {6, "<< /Type /Pages /Kids 3 0 R >>"},
  });
  EXPECT_EQ(referenced->pageCount(), 1);
}

TEST(PageTree, PageCountIsBounded) {
  // The same number of pages reached by the tree (written in place in one
  // Kids array) or, with the tree gone, by the scan for page objects: the
  // document opens at the bound and is refused one page past it.
  enum class Reach { Tree, Scan };
  struct Case {
    Reach reach;
    size_t pages;
    bool opens;
  } cases[] = {
      {Reach::Tree, Limits::kMaxPages, true},
      {Reach::Tree, Limits::kMaxPages + 1, false},
      {Reach::Scan, Limits::kMaxPages, true},
      {Reach::Scan, Limits::kMaxPages + 1, false},
  };
  for (const auto& c : cases) {
    PdfBuilder b;
    if (c.reach == Reach::Tree) {
      b.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
      std::string kids;
      for (size_t i = 0; i < c.pages; ++i) kids += "<<>>";
      b.object(2, "<< /Type /Pages /Kids [" + kids + "] >>");
    } else {
      b.object(1, "<< /Type /Catalog >>");
      for (size_t i = 0; i < c.pages; ++i) b.object(uint32_t(2 + i), "<</Type/Page>>");
    }
    b.classicXref("/Root 1 0 R");
    const std::string label = std::string(c.reach == Reach::Tree ? "tree " : "scan ") + std::to_string(c.pages);
    if (c.opens) {
      EXPECT_EQ(size_t(Document::open(b.str())->pageCount()), c.pages) << label;
      continue;
    }
    try {
      Document::open(b.str());
      ADD_FAILURE() << label << " opened";
    } catch (const Error& e) {
      EXPECT_EQ(e.kind(), ErrorKind::TooManyPages) << label;
      EXPECT_NE(std::string(e.what()).find("more than 10,000 pages"), std::string::npos) << e.what();
    }
  }
}

TEST(PageTree, MissingTreeFallsBackToPageObjects) {
  // The catalog's /Pages is gone; pages are taken in object-number order
  // and still inherit through /Parent.
  auto doc = openTree({
      {5, "<< /Type /Page /Parent 4 0 R >>"},
      {3, "<< /Type /Page /Parent 4 0 R /Rotate 180 >>"},
      {4, "<< /Type /Pages /Kids [] /MediaBox [0 0 300 300] >>"},
  });
  ASSERT_EQ(doc->pageCount(), 2);
  EXPECT_EQ(doc->page(0).ref, (Ref{3, 0}));
  EXPECT_EQ(doc->page(0).rotate, 180);
  EXPECT_EQ(doc->page(1).ref, (Ref{5, 0}));
  EXPECT_EQ(doc->page(1).box, (Rect{0, 0, 300, 300}));
}

}  // namespace
}  // namespace pdf
