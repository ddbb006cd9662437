#include "pdf/content/page_content.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "pdf/content/annotations.h"
#include "pdf/content/font_cache.h"
#include "pdf/document/test_pdf.h"

namespace pdf {
namespace {

using test::PdfBuilder;

// Object 5: a simple font whose glyphs 32..126 are all half an em wide.
std::string halfEmFont(const std::string& extra = "") {
  std::string widths;
  for (int c = 32; c <= 126; ++c) widths += "500 ";
  return "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 32 /LastChar 126 /Widths [" + widths + "] " +
         extra + " >>";
}

// A one-page document (page box 0 0 600 800) drawing `content` with the
// given resources; `more` adds objects numbered 10 and up.
std::unique_ptr<Document> onePage(const std::string& content, const std::string& resources = "/Font << /F1 5 0 R >>",
                                  const std::function<void(PdfBuilder&)>& more = {}, const std::string& pageExtra = "",
                                  const std::string& font = halfEmFont()) {
  PdfBuilder b;
  b.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  b.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Resources << " + resources +
                  " >> /Contents 4 0 R " + pageExtra + " >>");
  b.stream(4, content);
  b.object(5, font);
  if (more) more(b);
  b.classicXref("/Size 40 /Root 1 0 R");
  return Document::open(b.str());
}

std::vector<std::string> texts(const std::vector<TextRun>& runs) {
  std::vector<std::string> out;
  for (const TextRun& r : runs) out.push_back(r.text);
  return out;
}

void expectMatrix(const Matrix& m, const Matrix& want) {
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(m[i], want[i], 1e-6) << "element " << i;
}

TEST(TextRuns, TjArraysKernJoinWordsAndBreakAtLargeGaps) {
  // Half-em glyphs at 10 pt: 5 pt each. Kerning (20) stays inside a word;
  // a gap of 300/1000 em reads as a space; 3000/1000 em starts a new run.
  auto doc = onePage("BT /F1 10 Tf 100 700 Td [(Ke) 20 (rn) -300 (ed) -3000 (Far)] TJ ET");
  PageContent page(*doc, 0);
  const auto& runs = page.textRuns();
  ASSERT_EQ(texts(runs), (std::vector<std::string>{"Kern ed", "Far"}));
  expectMatrix(runs[0].matrix, {10, 0, 0, 10, 100, 700});
  // 6 glyphs, less the kerning, plus the word gap: 30 - 0.2 + 3.
  EXPECT_NEAR(runs[0].width, 32.8, 1e-9);
  EXPECT_NEAR(runs[0].height, 10, 1e-9);
  // The second run starts after the gap: 100 + 32.8 + 30.
  expectMatrix(runs[1].matrix, {10, 0, 0, 10, 162.8, 700});
  EXPECT_NEAR(runs[1].width, 15, 1e-9);

  // Spaces that lay out columns (four half-em spaces) end a run; one does not.
  doc = onePage("BT /F1 10 Tf (Qty    Item) Tj (a b) Tj ET");
  PageContent columns(*doc, 0);
  ASSERT_EQ(texts(columns.textRuns()), (std::vector<std::string>{"Qty", "Item", "a b"}));
  EXPECT_NEAR(columns.textRuns()[0].width, 15, 1e-9);
  EXPECT_NEAR(columns.textRuns()[1].matrix[4], 35, 1e-9);
}

TEST(TextRuns, TextStateAndMatricesFoldIntoTheRun) {
  struct Case {
    const char* name;
    std::string content;
    Matrix matrix;
    double width, height;
  };
  const Case cases[] = {
      // Tm rotated a quarter turn under a CTM that doubles: size 10 becomes 20 on the page.
      {"rotated", "2 0 0 2 0 0 cm BT /F1 10 Tf 0 1 -1 0 200 300 Tm (AB) Tj ET", {0, 20, -20, 0, 400, 600}, 20, 20},
      // Horizontal scaling 50 %, rise 3: the rise moves the origin up, not the width.
      {"scaled and risen", "BT /F1 10 Tf 50 Tz 3 Ts 10 20 Td (AB) Tj ET", {5, 0, 0, 10, 10, 23}, 5, 10},
      // Character spacing 1 on each glyph, word spacing 4 on the space only.
      {"spacing", "BT /F1 10 Tf 1 Tc 4 Tw (A B) Tj ET", {10, 0, 0, 10, 0, 0}, 22, 10},
      // ' and " move to the next line first (" also sets Tw and Tc).
      {"quote", "BT /F1 10 Tf 12 TL 0 100 Td (x) ' ET", {10, 0, 0, 10, 0, 88}, 5, 10},
      {"double quote", "BT /F1 10 Tf 0 100 Td 12 TL 3 1 (x y) \" ET", {10, 0, 0, 10, 0, 88}, 21, 10},
      // Text invisible (3) and clipping (7) modes still carry text.
      {"invisible", "BT 3 Tr /F1 10 Tf (AB) Tj ET", {10, 0, 0, 10, 0, 0}, 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = onePage(c.content);
    PageContent page(*doc, 0);
    ASSERT_EQ(page.textRuns().size(), 1u);
    const TextRun& run = page.textRuns()[0];
    expectMatrix(run.matrix, c.matrix);
    EXPECT_NEAR(run.width, c.width, 1e-9);
    EXPECT_NEAR(run.height, c.height, 1e-9);
  }
}

TEST(TextRuns, Type0FontWithToUnicodeRanges) {
  // bfrange with an array destination: codes 1, 2, 3 give A, B and "fi".
  const std::string cmap =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
      "1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
      "1 beginbfrange <0001> <0003> [<0041> <0042> <00660069>] endbfrange\n"
      "endcmap CMapName currentdict /CMap defineresource pop end end";
  auto doc = onePage(
      "BT /F1 12 Tf 50 60 Td <000100020003> Tj ET", "/Font << /F1 5 0 R >>",
      [&](PdfBuilder& b) {
        b.object(10,
                 "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /X "
                 "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> "
                 "/DW 1000 /W [3 [500]] >>");
        b.stream(11, cmap);
      },
      "",
      "<< /Type /Font /Subtype /Type0 /BaseFont /X /Encoding /Identity-H "
      "/DescendantFonts [10 0 R] /ToUnicode 11 0 R >>");
  PageContent page(*doc, 0);
  ASSERT_EQ(texts(page.textRuns()), (std::vector<std::string>{"ABfi"}));
  EXPECT_NEAR(page.textRuns()[0].width, 12 + 12 + 6, 1e-9);
}

TEST(TextRuns, VerticalWritingAdvancesDownwards) {
  // Identity-V with the default vertical metrics: each glyph one em down; a
  // positive adjustment of 3 em moves further down and starts a new run.
  const std::string cmap =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
      "1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
      "1 beginbfrange <0001> <0003> <0041> endbfrange\n"
      "endcmap CMapName currentdict /CMap defineresource pop end end";
  auto doc = onePage(
      "BT /F1 10 Tf 100 500 Td [<00010002> 3000 <0003>] TJ ET", "/Font << /F1 5 0 R >>",
      [&](PdfBuilder& b) {
        b.object(10,
                 "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /X "
                 "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> >>");
        b.stream(11, cmap);
      },
      "",
      "<< /Type /Font /Subtype /Type0 /BaseFont /X /Encoding /Identity-V "
      "/DescendantFonts [10 0 R] /ToUnicode 11 0 R >>");
  PageContent page(*doc, 0);
  const auto& runs = page.textRuns();
  ASSERT_EQ(texts(runs), (std::vector<std::string>{"AB", "C"}));
  EXPECT_NEAR(runs[0].width, 20, 1e-9);
  expectMatrix(runs[1].matrix, {10, 0, 0, 10, 100, 450});
}

TEST(TextRuns, DifferencesNamesAndLigaturesAreMapped) {
  // /fi is the ligature U+FB01, given back as "fi"; /Euro replaces A.
  auto doc = onePage("BT /F1 10 Tf (BAC) Tj ET", "/Font << /F1 5 0 R >>", {}, "",
                     halfEmFont("/Encoding << /Type /Encoding /BaseEncoding /WinAnsiEncoding "
                                "/Differences [65 /Euro /fi] >>"));
  PageContent page(*doc, 0);
  ASSERT_EQ(texts(page.textRuns()), (std::vector<std::string>{"fi\xE2\x82\xAC"
                                                              "C"}));
}

TEST(TextRuns, Type3TextIsMeasuredThroughTheFontMatrix) {
  // Glyph space in hundredths: a width of 50 is half a text unit; the box
  // from -30 to 90 makes the text 1.2 text units tall.
  auto doc = onePage(
      "BT /F1 10 Tf 20 30 Td (AA) Tj ET", "/Font << /F1 5 0 R >>",
      [](PdfBuilder& b) { b.stream(10, "50 0 d0 0 0 m 40 60 l S"); }, "",
      "<< /Type /Font /Subtype /Type3 /FontMatrix [0.01 0 0 0.01 0 0] "
      "/FontBBox [0 -30 100 90] /FirstChar 65 /LastChar 65 /Widths [50] "
      "/Encoding << /Differences [65 /A] >> /CharProcs << /A 10 0 R >> >>");
  PageContent page(*doc, 0);
  ASSERT_EQ(texts(page.textRuns()), (std::vector<std::string>{"AA"}));
  expectMatrix(page.textRuns()[0].matrix, {10, 0, 0, 10, 20, 30});
  EXPECT_NEAR(page.textRuns()[0].width, 10, 1e-9);
  EXPECT_NEAR(page.textRuns()[0].height, 12, 1e-9);
  EXPECT_TRUE(page.operators().empty());  // the glyph procedures draw nothing here
}

TEST(TextRuns, DroppedAndDuplicatedText) {
  struct Case {
    const char* name;
    std::string content;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"no font", "BT (A) Tj ET", {}},
      {"unknown font", "BT /F9 10 Tf (A) Tj ET", {}},
      {"empty string", "BT /F1 10 Tf () Tj [] TJ ET", {}},
      {"same text drawn twice on the same spot", "BT /F1 10 Tf 5 5 Td (A) Tj ET BT /F1 10 Tf 5 5 Td (A) Tj ET", {"A"}},
      {"same text elsewhere", "BT /F1 10 Tf 5 5 Td (A) Tj 50 0 Td (A) Tj ET", {"A", "A"}},
      {"each showing operation its own run", "BT /F1 10 Tf (A) Tj (B) Tj ET", {"A", "B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = onePage(c.content);
    EXPECT_EQ(texts(PageContent(*doc, 0).textRuns()), c.want);
  }
}

TEST(TextRuns, HiddenOptionalContentIsLeftOut) {
  PdfBuilder b;
  b.object(1,
           "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [10 0 R 11 0 R] "
           "/D << /OFF [11 0 R] >> >> >>");
  b.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  b.object(3,
           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Resources << /Font << /F1 5 0 R >> "
           "/Properties << /On 10 0 R /Off 11 0 R >> /XObject << /X 12 0 R >> >> /Contents 4 0 R >>");
  b.stream(4,
           "BT /F1 10 Tf /OC /On BDC (shown) Tj EMC /OC /Off BDC (hidden) Tj /Span <<>> BDC (deep) Tj EMC EMC "
           "(after) Tj ET /X Do");
  b.object(5, halfEmFont());
  b.object(10, "<< /Type /OCG /Name (on) >>");
  b.object(11, "<< /Type /OCG /Name (off) >>");
  b.stream(12, "BT /F1 10 Tf (form) Tj ET",
           "/Type /XObject /Subtype /Form /BBox [0 0 10 10] /OC << /Type /OCMD /OCGs [11 0 R] >>");
  b.classicXref("/Size 13 /Root 1 0 R");
  auto doc = Document::open(b.str());
  EXPECT_EQ(texts(PageContent(*doc, 0).textRuns()), (std::vector<std::string>{"shown", "after"}));
}

// ---------------------------------------------------------------------------
// Operators

std::vector<OpCode> codes(const std::vector<Op>& ops) {
  std::vector<OpCode> out;
  for (const Op& op : ops) out.push_back(op.code);
  return out;
}

TEST(Operators, FormWithMatrixPaintsImagesAndStopsAtLoops) {
  auto doc = onePage("q /Fm Do Q", "/XObject << /Fm 10 0 R >>", [](PdfBuilder& b) {
    b.stream(10, "q 100 0 0 50 0 0 cm /Im Do /Mask Do /Fm Do Q W n",
             "/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Matrix [2 0 0 2 10 10] "
             "/Resources << /XObject << /Im 11 0 R /Mask 12 0 R /Fm 10 0 R >> >>");
    b.stream(11, "0123456789AB",
             "/Type /XObject /Subtype /Image /Width 4 /Height 3 /BitsPerComponent 8 "
             "/ColorSpace /DeviceGray");
    b.stream(12, "x", "/Type /XObject /Subtype /Image /Width 1 /Height 1 /ImageMask true");
  });
  PageContent page(*doc, 0);
  const auto& ops = page.operators();
  ASSERT_EQ(codes(ops),
            (std::vector<OpCode>{OpCode::Save, OpCode::BeginForm, OpCode::Save, OpCode::Transform, OpCode::PaintImage,
                                 OpCode::PaintImageMask, OpCode::Restore, OpCode::EndForm, OpCode::Restore}));
  EXPECT_EQ(ops[1].args, (std::vector<double>{2, 0, 0, 2, 10, 10}));
  EXPECT_EQ(ops[3].args, (std::vector<double>{100, 0, 0, 50, 0, 0}));
  EXPECT_EQ(ops[4].args, (std::vector<double>{4, 3}));
  EXPECT_EQ(ops[5].args, (std::vector<double>{1}));  // a 1x1 mask paints a solid colour
  const size_t count = ops.size();
  page.releaseOperators();
  EXPECT_EQ(page.operators().size(), count);  // fetched again on request
}

TEST(Operators, OnePassDeliversWhatTheTwoListsHold) {
  // Text, a form with an image, paths and a text run inside the form, and
  // an annotation: the sink sees runs and operators interleaved in content
  // order, the same as the two lists fetched apart.
  auto doc =
      onePage("BT /F1 10 Tf 100 700 Td (Top) Tj ET 1 2 m 3 4 l S q /Fm Do Q BT /F1 10 Tf 100 600 Td (End) Tj ET",
              "/Font << /F1 5 0 R >> /XObject << /Fm 10 0 R >>", [](PdfBuilder& b) {
                b.stream(10, "BT /F1 8 Tf 0 0 Td (In) Tj ET 100 0 0 50 0 0 cm /Im Do 0 0 5 5 re f",
                         "/Type /XObject /Subtype /Form /BBox [0 0 10 10] "
                         "/Resources << /Font << /F1 5 0 R >> /XObject << /Im 11 0 R >> >>");
                b.stream(11, "0123456789AB", "/Type /XObject /Subtype /Image /Width 4 /Height 3 /BitsPerComponent 8");
              });
  struct Recorder : ContentSink {
    std::vector<std::string> order;
    std::vector<TextRun> runs;
    std::vector<Op> ops;
    void text(TextRun run) override {
      order.push_back("text " + run.text);
      runs.push_back(std::move(run));
    }
    void op(Op op) override {
      order.push_back("op " + std::to_string(int(op.code)));
      ops.push_back(std::move(op));
    }
  } sink;
  FontCache fonts(*doc);
  readPageContent(*doc, 0, fonts, sink);
  PageContent apart(*doc, 0);
  ASSERT_EQ(texts(sink.runs), texts(apart.textRuns()));
  EXPECT_EQ(texts(sink.runs), (std::vector<std::string>{"Top", "In", "End"}));
  for (size_t i = 0; i < sink.runs.size(); ++i) expectMatrix(sink.runs[i].matrix, apart.textRuns()[i].matrix);
  ASSERT_EQ(codes(sink.ops), codes(apart.operators()));
  for (size_t i = 0; i < sink.ops.size(); ++i) EXPECT_EQ(sink.ops[i].args, apart.operators()[i].args);
  const auto at = [&](const std::string& what) {
    return std::find(sink.order.begin(), sink.order.end(), what) - sink.order.begin();
  };
  EXPECT_LT(at("text Top"), at("op " + std::to_string(int(OpCode::Path))));
  EXPECT_LT(at("op " + std::to_string(int(OpCode::BeginForm))), at("text In"));
  EXPECT_LT(at("text In"), at("op " + std::to_string(int(OpCode::PaintImage))));
  EXPECT_LT(at("op " + std::to_string(int(OpCode::EndForm))), at("text End"));
}

TEST(Operators, PathsAsPaintedSegments) {
  auto doc = onePage(
      "2 w 1 2 m 3 4 l 5 6 7 8 v 1 1 2 2 y s "
      "10 20 30 40 re f "
      "0 0 5 0 re W n "
      "1 1 l S "  // no current point: nothing to paint
      "9 9 m 1 2 3 4 5 6 c b* "
      "q 1 0 0 1 5 5 cm Q "
      "1 2 3 re 4 f");  // bad operands are skipped
  PageContent page(*doc, 0);
  const auto& ops = page.operators();
  ASSERT_EQ(codes(ops), (std::vector<OpCode>{OpCode::SetLineWidth, OpCode::Path, OpCode::Path, OpCode::Path,
                                             OpCode::Path, OpCode::Save, OpCode::Transform, OpCode::Restore}));
  auto kinds = [](const PathObject& p) {
    std::vector<SegKind> k;
    for (const Segment& s : p.segments) k.push_back(s.kind);
    return k;
  };
  using K = SegKind;
  const PathObject& first = *ops[1].path;
  EXPECT_EQ(first.paint, PaintOp::CloseStroke);
  EXPECT_EQ(kinds(first), (std::vector<K>{K::MoveTo, K::LineTo, K::CurveTo, K::CurveTo, K::Close}));
  // v: the first control point is the current point; y: the second is the end point.
  EXPECT_EQ(std::vector<double>(first.segments[2].pts, first.segments[2].pts + 6),
            (std::vector<double>{3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(std::vector<double>(first.segments[3].pts, first.segments[3].pts + 6),
            (std::vector<double>{1, 1, 2, 2, 2, 2}));
  const PathObject& rect = *ops[2].path;
  EXPECT_EQ(rect.paint, PaintOp::Fill);
  EXPECT_EQ(kinds(rect), (std::vector<K>{K::MoveTo, K::LineTo, K::LineTo, K::LineTo, K::Close}));
  EXPECT_EQ(rect.segments[2].pts[0], 40);
  EXPECT_EQ(rect.segments[2].pts[1], 60);
  const PathObject& flat = *ops[3].path;  // zero height: a line there and back
  EXPECT_EQ(flat.paint, PaintOp::EndPath);
  EXPECT_EQ(kinds(flat), (std::vector<K>{K::MoveTo, K::LineTo, K::Close}));
  EXPECT_EQ(ops[4].path->paint, PaintOp::CloseEvenOddFillStroke);
  EXPECT_EQ(kinds(*ops[4].path), (std::vector<K>{K::MoveTo, K::CurveTo, K::Close}));
}

TEST(Operators, InlineImagesEndWhereTheirDataEnds) {
  struct Case {
    const char* name;
    std::string image;
    OpCode code;
    std::vector<double> args;
  };
  // Misread data would show "bad" or "b": the images sit inside a text object.
  const Case cases[] = {
      // Unfiltered: 20 bytes, found by size although they hold " EI " and operators.
      {"raw data holding EI",
       "BI /W 20 /H 1 /BPC 8 /CS /G ID x EI (bad) Tj xxxxxx EI\n",
       OpCode::PaintInlineImage,
       {20, 1}},
      // Colour space from the resources (3 components), full key names.
      {"named colour space",
       "BI /Width 2 /Height 2 /BitsPerComponent 8 /ColorSpace /CS0 ID x EI (b) Tj EI\n",
       OpCode::PaintInlineImage,
       {2, 2}},
      // Filtered: the first " EI " is followed by something that is no operator.
      {"filtered data holding EI",
       "BI /W 2 /H 1 /BPC 8 /CS /RGB /F /AHx ID 41 EI 4F 425343 EI\n",
       OpCode::PaintInlineImage,
       {2, 1}},
      {"image mask", "BI /IM true /W 1 /H 1 ID \x80 EI\n", OpCode::PaintImageMask, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = onePage("BT /F1 10 Tf " + c.image + " (after) Tj ET",
                       "/Font << /F1 5 0 R >> /ColorSpace << /CS0 [/ICCBased 10 0 R] >>",
                       [](PdfBuilder& b) { b.stream(10, "icc", "/N 3"); });
    PageContent page(*doc, 0);
    EXPECT_EQ(texts(page.textRuns()), (std::vector<std::string>{"after"}));
    const auto& ops = page.operators();
    ASSERT_EQ(codes(ops), (std::vector<OpCode>{c.code}));
    EXPECT_EQ(ops[0].args, c.args);
  }
}

// ---------------------------------------------------------------------------
// Annotations

TEST(Annotations, MappingFitsTheTransformedBoxOntoTheRect) {
  // A quarter turn maps box [0 0 10 20] to x in [-20, 0], y in [0, 10]; the
  // rect has that size, so only a shift follows.
  expectMatrix(appearanceMapping({0, 0, 10, 20}, {0, 1, -1, 0, 0, 0}, {0, 0, 20, 10}), {0, 1, -1, 0, 20, 0});
  // Scaled and shifted.
  expectMatrix(appearanceMapping({10, 10, 60, 35}, {1, 0, 0, 1, 0, 0}, {100, 100, 200, 150}), {2, 0, 0, 2, 80, 80});
}

TEST(Annotations, AppearancesAreDrawnOnTheirRect) {
  const std::string ap = "/Type /XObject /Subtype /Form /BBox [0 0 50 25] /Resources << /Font << /F1 5 0 R >> >>";
  auto doc = onePage(
      "BT /F1 10 Tf (page) Tj ET", "/Font << /F1 5 0 R >>",
      [&](PdfBuilder& b) {
        b.object(10,
                 "<< /Type /Annot /Subtype /Widget /Rect [100 100 200 150] "
                 "/AP << /N << /On 20 0 R /Off 21 0 R >> >> /AS /Off >>");
        b.object(11, "<< /Type /Annot /Subtype /Text /Rect [0 0 10 10] /F 2 /AP << /N 22 0 R >> >>");
        b.object(12, "<< /Type /Annot /Subtype /Text /Rect [0 0 10 10] /F 32 /AP << /N 22 0 R >> >>");
        b.object(13, "<< /Type /Annot /Subtype /Popup /Rect [0 0 10 10] /AP << /N 22 0 R >> >>");
        b.stream(20, "BT /F1 10 Tf (on) Tj ET", ap);
        b.stream(21, "BT /F1 10 Tf 5 5 Td (off) Tj ET 0 0 m 1 1 l S", ap);
        b.stream(22, "BT /F1 10 Tf (hidden) Tj ET", ap);
      },
      "/Annots [10 0 R 11 0 R 12 0 R 13 0 R]");
  PageContent page(*doc, 0);
  const auto& runs = page.textRuns();
  ASSERT_EQ(texts(runs), (std::vector<std::string>{"page", "off"}));
  expectMatrix(runs[1].matrix, {20, 0, 0, 20, 110, 110});
  EXPECT_NEAR(runs[1].width, 30, 1e-9);
  const auto& ops = page.operators();
  ASSERT_EQ(codes(ops), (std::vector<OpCode>{OpCode::BeginAnnotation, OpCode::Path, OpCode::EndAnnotation}));
  EXPECT_EQ(ops[0].args, (std::vector<double>{2, 0, 0, 2, 100, 100}));
}

// ---------------------------------------------------------------------------
// Damage and limits

TEST(Robustness, DamagedContentYieldsWhatCanBeRead) {
  const std::string contents[] = {
      "BT /F1 10 Tf (A) Tj ET",
      "Q Q Q BT /F1 10 Tf (A) Tj ET",                       // more restores than saves
      "q q q BT /F1 10 Tf (A) Tj ET",                       // saves never restored
      "foo 1 2 bar ] >> } BT /F1 10 Tf (A) Tj ET ) {",      // unknown operators, stray delimiters
      "BT /F1 10 Tf 1 2 3 Tm 1 Td (A) Tj ET",               // bad operands: Tm and Td skipped
      "BT /F1 10 Tf [(A) /x 5 (] TJ ET",                    // an unterminated array and string
      "1e999 0 0 1 0 0 cm BT /F1 10 Tf (A) Tj ET BI /W 9",  // an image that never ends
  };
  for (const std::string& c : contents) {
    SCOPED_TRACE(c);
    auto doc = onePage(c);
    PageContent page(*doc, 0);
    EXPECT_LE(page.textRuns().size(), 1u);
    EXPECT_NO_THROW(page.operators());
  }
  auto doc = onePage("q 1 0 0 1 5 5 cm Q Q (x) Tj BT /F1 10 Tf (A) Tj ET");
  PageContent page(*doc, 0);
  EXPECT_EQ(texts(page.textRuns()), (std::vector<std::string>{"A"}));
  EXPECT_EQ(codes(page.operators()), (std::vector<OpCode>{OpCode::Save, OpCode::Transform, OpCode::Restore}));
}

TEST(Robustness, FormsNestTooDeepAndDrawThemselves) {
  // Two forms that draw each other, and a chain 40 deep.
  auto doc = onePage("/A Do /C0 Do", "/XObject << /A 10 0 R /C0 20 0 R >> /Font << /F1 5 0 R >>", [](PdfBuilder& b) {
    const std::string form = "/Type /XObject /Subtype /Form /BBox [0 0 1 1] ";
    b.stream(10, "/B Do", form + "/Resources << /XObject << /B 11 0 R >> >>");
    b.stream(11, "/A Do", form + "/Resources << /XObject << /A 10 0 R >> >>");
    for (int i = 0; i < 40; ++i)
      b.stream(20 + i, "BT /F1 10 Tf (x) Tj ET /N Do",
               form + "/Resources << /Font << /F1 5 0 R >> /XObject << /N " + std::to_string(21 + i) + " 0 R >> >>");
  });
  PageContent page(*doc, 0);
  // Identical runs at one spot collapse; what counts is that this ends.
  EXPECT_EQ(texts(page.textRuns()), (std::vector<std::string>{"x"}));
  size_t begins = 0;
  for (const Op& op : page.operators()) begins += op.code == OpCode::BeginForm;
  EXPECT_EQ(begins, 2u + 32u);  // A and B once each; the chain cut at the depth limit
}

// Small bounds, so that small files show what the default ones do to
// large hostile ones.
ContentLimits smallLimits() {
  ContentLimits l;
  l.maxHeldBytes = 1 << 20;
  l.maxWorkBytes = 8 << 20;
  l.maxOperators = 10'000;
  return l;
}

std::string repeat(const std::string& piece, size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// The page's contents: stream 4 listed `copies` times.
std::string listed(size_t copies) { return "/Contents [" + repeat("4 0 R ", copies) + "]"; }

TEST(Robustness, PagesPastABoundEndWithTheBoundNamed) {
  const std::string form = "/Type /XObject /Subtype /Form /BBox [0 0 1 1]";
  struct Case {
    const char* name;
    std::string content;
    std::function<void(PdfBuilder&)> more;
    std::string pageExtra;
    PageLimit want;
  } cases[] = {
      {"one string whose glyphs outgrow the page",
       "BT /F1 10 Tf (" + std::string(100'000, 'A') + ") Tj ET",
       {},
       "",
       PageLimit::Memory},
      {"an array operand of 100,000 numbers", "[" + repeat("1 ", 100'000) + "] pop", {}, "", PageLimit::Memory},
      {"a TJ of 100,000 pieces", "BT /F1 10 Tf [" + repeat("(A) -1 ", 100'000) + "] TJ ET", {}, "", PageLimit::Memory},
      {"a dictionary of 100,000 keys",
       [] {
         std::string d = "/P <<";
         for (int i = 0; i < 100'000; ++i) d += " /k" + std::to_string(i) + " 1";
         return d + " >> BDC EMC";
       }(),
       {},
       "",
       PageLimit::Memory},
      {"a path of 45,000 segments", repeat("0 0 5 5 re ", 9'000) + "S", {}, "", PageLimit::Memory},
      {"a stream listed 100 times, 100 KB each", std::string(100'000, ' '), {}, listed(100), PageLimit::Work},
      {"a form of white space drawn 100 times", repeat("/X Do ", 100),
       [&](PdfBuilder& b) { b.stream(10, std::string(100'000, ' '), form); }, "", PageLimit::Work},
      {"more operators than a page may hold", repeat("h\n", 10'001), {}, "", PageLimit::Operators},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = onePage(c.content, "/Font << /F1 5 0 R >> /XObject << /X 10 0 R >>", c.more, c.pageExtra);
    FontCache fonts(*doc);
    try {
      PageContent page(*doc, 0, fonts, smallLimits());
      page.operators();
      ADD_FAILURE() << "read in full";
    } catch (const PageLimitError& e) {
      EXPECT_EQ(e.limit(), c.want);
      EXPECT_EQ(e.kind(), ErrorKind::TooLarge);
    }
  }
  // The default bound on operators, at its real size.
  auto doc = onePage(repeat("h\n", 5'000'001));
  EXPECT_THROW(PageContent(*doc, 0), PageLimitError);
}

TEST(Robustness, StreamsAreReadInTurnAndFormsOncePerPage) {
  // A page's streams are one content: operands carry over from one to the
  // next. Each is decoded only while it is read, so a page of many large
  // streams holds one at a time, and a form drawn many times is decoded once
  // (both within a 1 MB bound that the whole content would exceed).
  const std::string pad(300'000, ' ');
  const std::string form = "/Type /XObject /Subtype /Form /BBox [0 0 1 1]";
  auto doc = onePage(
      "", "/Font << /F1 5 0 R >> /XObject << /X 13 0 R >>",
      [&](PdfBuilder& b) {
        b.stream(10, "BT /F1 10 Tf 100 700" + pad);
        b.stream(11, pad + "Td (Split) Tj ET 1 0 0 1 5 5");
        b.stream(12, "cm /X Do /X Do /X Do /X Do" + pad);
        b.stream(13, "BT /F1 10 Tf 0 0 Td (F) Tj ET" + pad, form);
      },
      "/Contents [10 0 R 11 0 R 12 0 R 10 0 R 11 0 R]");
  FontCache fonts(*doc);
  PageContent page(*doc, 0, fonts, smallLimits());
  const auto& runs = page.textRuns();
  ASSERT_EQ(texts(runs), (std::vector<std::string>{"Split", "F", "Split"}));
  expectMatrix(runs[0].matrix, {10, 0, 0, 10, 100, 700});
  expectMatrix(runs[1].matrix, {10, 0, 0, 10, 5, 5});  // the form under the carried-over cm
  expectMatrix(runs[2].matrix, {10, 0, 0, 10, 105, 705});
}

TEST(Robustness, APagePastABoundLeavesTheDocumentReadable) {
  PdfBuilder b;
  b.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  b.object(2, "<< /Type /Pages /Kids [3 0 R 6 0 R] /Count 2 >>");
  b.object(3, "<< /Type /Page /Parent 2 0 R /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>");
  b.stream(4, repeat("h ", 10'001));
  b.object(5, halfEmFont());
  b.object(6, "<< /Type /Page /Parent 2 0 R /Resources << /Font << /F1 5 0 R >> >> /Contents 7 0 R >>");
  b.stream(7, "BT /F1 10 Tf (B) Tj ET");
  b.classicXref("/Size 8 /Root 1 0 R");
  auto doc = Document::open(b.str());
  FontCache fonts(*doc);
  EXPECT_THROW(PageContent(*doc, 0, fonts, smallLimits()), PageLimitError);
  PageContent second(*doc, 1, fonts, smallLimits());
  EXPECT_EQ(texts(second.textRuns()), (std::vector<std::string>{"B"}));
}

TEST(FontCache, FontsAreLoadedOncePerDocument) {
  auto doc = onePage("BT /F1 10 Tf (A) Tj ET");
  FontCache cache(*doc);
  auto a = cache.get(Object(Ref{5, 0}));
  ASSERT_TRUE(a);
  EXPECT_EQ(cache.get(Object(Ref{5, 0})), a);
  Object direct = doc->object(Ref{5, 0});
  auto d = cache.get(direct);
  EXPECT_EQ(cache.get(direct), d);
  EXPECT_FALSE(cache.get(Object(Ref{30, 0})));  // no such object
  PageContent page(*doc, 0, cache);
  EXPECT_EQ(texts(page.textRuns()), (std::vector<std::string>{"A"}));
}

}  // namespace
}  // namespace pdf
