/*
 * Tests the cross-reference reader on whole files built with PdfBuilder and opened as Documents,
 * and also calls readXrefStreamEntries and findStartXref directly. repaired() staying false shows
 * that the file's own sections were read rather than rebuilt by scanning. The files cover
 * end-of-line styles, wrong subsection counts, odd stream widths, hybrid sections and /Prev
 * chains.
 */
#include "pdf/document/xref.h"

#include <gtest/gtest.h>

#include "pdf/document/document.h"
#include "pdf/document/test_pdf.h"

namespace pdf {
namespace {

using test::PdfBuilder;
using test::xrefRow;

std::unique_ptr<Document> openStr(const std::string& s) { return Document::open(s); }

TEST(Xref, ClassicTableEntryWidthsAndEols) {
  // 20-byte entries end in " \n", " \r" or "\r\n"; 19-byte ones in "\n".
  for (const char* eol : {" \n", " \r", "\r\n", "\n"}) {
    PdfBuilder b;
    test::addSimplePages(b);
    b.classicXref("/Size 4 /Root 1 0 R", eol);
    auto doc = openStr(b.str());
    EXPECT_EQ(doc->pageCount(), 1) << ::testing::PrintToString(eol);
    EXPECT_FALSE(doc->repaired()) << ::testing::PrintToString(eol);
  }
}

TEST(Xref, SubsectionCountsAreNotTrusted) {
  PdfBuilder b;
  test::addSimplePages(b);
  b.object(4, "(four)");
  size_t at = b.size();
  std::string table = "xref\n0 2\n0000000000 65535 f \n";  // says 2, holds 5
  for (uint32_t n = 1; n <= 4; ++n) table += PdfBuilder::pad(b.offsetOf(n), 10) + " 00000 n \n";
  b.raw(table + "trailer\n<< /Size 5 /Root 1 0 R >>\n");
  b.finish(at);
  auto doc = openStr(b.str());
  EXPECT_FALSE(doc->repaired());
  // Object 4 is listed only past the stated count, so reading its value shows the table was read
  // beyond that count.
  EXPECT_EQ(doc->object(Ref{4, 0}).asString(), "four");

  // Numbered from 1 although the first entry is the free head of object 0.
  std::string shifted = b.str();
  // Swaps the 8 bytes "xref\n0 2" for "xref\n1 5". Without the renumbering in readTable, object 4
  // would get object 3's offset; the leading "0 65535 f" entry pulls the subsection back to 0.
  shifted.replace(shifted.find("xref\n0 2"), 8, "xref\n1 5");
  auto doc2 = openStr(shifted);
  EXPECT_FALSE(doc2->repaired());
  EXPECT_EQ(doc2->object(Ref{4, 0}).asString(), "four");
}

// Objects 1..3, then a cross-reference stream as object 4 with the given
// widths and /Index.
std::string xrefStreamFile(const std::vector<int>& w, bool withIndex) {
  PdfBuilder b;
  test::addSimplePages(b);
  size_t at = b.size();
  std::string rows;
  // Without /Index the rows start at object 0 so that /Size 5 covers 0..4. /Index [1 2 3 2] names
  // 1,2 and then 3,4, which is the same four rows.
  if (!withIndex) rows += xrefRow(w, {0, 0, 65535});
  for (uint32_t n = 1; n <= 3; ++n) rows += xrefRow(w, {1, b.offsetOf(n), 0});
  // Object 4 is the stream itself, at the offset that startxref names.
  rows += xrefRow(w, {1, at, 0});
  std::string dict = "/Type /XRef /Size 5 /Root 1 0 R /W [" + std::to_string(w[0]) + " " + std::to_string(w[1]) + " " +
                     std::to_string(w[2]) + "]";
  if (withIndex) dict += " /Index [1 2 3 2]";
  b.stream(4, rows, dict);
  b.finish(at);
  return b.str();
}

TEST(Xref, StreamsWithUnusualWidths) {
  struct Case {
    std::vector<int> w;
    bool index;
  } cases[] = {{{1, 2, 1}, false}, {{0, 3, 0}, true}, {{2, 4, 2}, false}, {{1, 8, 0}, true}, {{0, 2, 0}, true}};
  for (const auto& c : cases) {
    std::string name = ::testing::PrintToString(c.w);
    auto doc = openStr(xrefStreamFile(c.w, c.index));
    EXPECT_FALSE(doc->repaired()) << name;
    EXPECT_EQ(doc->pageCount(), 1) << name;
    EXPECT_TRUE(doc->object(Ref{4, 0}).isStream()) << name;
  }
}

TEST(Xref, StreamRowsDecodeFieldsBigEndian) {
  Dict dict{{"W", Object(Array{Object(1), Object(3), Object(2)})}, {"Index", Object(Array{Object(7), Object(3)})}};
  std::string data = xrefRow({1, 3, 2}, {1, 0x012345, 2}) + xrefRow({1, 3, 2}, {2, 9, 4}) +
                     xrefRow({1, 3, 2}, {0, 0, 0}) + "\x01";  // a partial row is ignored
  XrefTable table(100);
  ASSERT_TRUE(readXrefStreamEntries(dict, data, table));
  EXPECT_EQ(table.get(7).kind, XrefEntry::Kind::InFile);
  // 0x012345 was written as three big-endian bytes and read back unchanged.
  EXPECT_EQ(table.get(7).pos, 0x012345u);
  EXPECT_EQ(table.get(7).gen, 2u);
  EXPECT_EQ(table.get(8).kind, XrefEntry::Kind::InStream);
  EXPECT_EQ(table.get(8).pos, 9u);
  EXPECT_EQ(table.get(8).gen, 4u);
  EXPECT_EQ(table.get(9).kind, XrefEntry::Kind::Free);
  // /Index [7 3] covers 7..9 only, so 10 stays None.
  EXPECT_EQ(table.get(10).kind, XrefEntry::Kind::None);

  Dict bad{{"W", Object(Array{Object(1), Object(9), Object(1)})}};
  EXPECT_FALSE(readXrefStreamEntries(bad, data, table));
}

TEST(Xref, HybridStreamFillsWhatTheTableMarksFree) {
  PdfBuilder b;
  test::addSimplePages(b);
  size_t stm = b.size();
  std::vector<int> w{1, 4, 1};
  b.stream(4, xrefRow(w, {1, b.offsetOf(3), 0}), "/Type /XRef /Size 5 /W [1 4 1] /Index [3 1]");
  size_t at = b.size();
  b.raw("xref\n0 4\n0000000000 65535 f \n" + PdfBuilder::pad(b.offsetOf(1), 10) + " 00000 n \n" +
        PdfBuilder::pad(b.offsetOf(2), 10) + " 00000 n \n0000000000 00000 f \n");
  b.raw("trailer\n<< /Size 5 /Root 1 0 R /XRefStm " + std::to_string(stm) + " >>\n");
  b.finish(at);
  auto doc = openStr(b.str());
  EXPECT_FALSE(doc->repaired());
  EXPECT_EQ(doc->pageCount(), 1);
}

TEST(Xref, IncrementalUpdatesNewestWinsAndPrevLoopsEnd) {
  // The oldest section's /Prev is patched below: 0 (not a section) or the
  // newest section (a loop).
  PdfBuilder b;
  test::addSimplePages(b);
  // Ten zero digits hold room, so the later patch keeps every offset unchanged.
  size_t first = b.classicXref("/Size 4 /Root 1 0 R /Prev 0000000000");
  size_t page = b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] >>");
  size_t second = b.size();
  b.raw("xref\n3 1\n" + PdfBuilder::pad(page, 10) + " 00000 n \ntrailer\n<< /Size 4 /Prev " + std::to_string(first) +
        " >>\n");
  b.finish(second);
  std::string file = b.str();
  std::string loop = file;
  // +6 skips "/Prev "; the ten digits become the newest section's offset.
  loop.replace(loop.find("/Prev 0000000000") + 6, 10, PdfBuilder::pad(second, 10));

  // Offset 0 holds no section, so that older read fails and is skipped. In the loop, the newest
  // offset is already seen, which ends the walk.
  for (const std::string& f : {file, loop}) {
    auto doc = openStr(f);
    EXPECT_FALSE(doc->repaired());
    EXPECT_EQ(doc->pageCount(), 1);
    // The newer section redefines object 3, and its 300x400 box shows it won over the original
    // 200x100.
    EXPECT_EQ(doc->page(0).box, (Rect{0, 0, 300, 400}));
    EXPECT_TRUE(doc->trailer().get("Root").isRef());  // only the older trailer has it
  }
}

TEST(Xref, StartXrefFindsTheLastOne) {
  // rfind picks the last marker, giving 34 rather than 12.
  EXPECT_EQ(findStartXref("startxref\n12\n%%EOF\nstartxref\n34\n%%EOF"), 34);
  EXPECT_EQ(findStartXref("no marker"), -1);
  EXPECT_EQ(findStartXref("startxref\n999999\n"), -1);  // beyond the file
}

}  // namespace
}  // namespace pdf
