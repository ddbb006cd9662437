/*
 * Tests of Document::open and its accessors on small files built with PdfBuilder. They cover
 * recovery from damaged cross-references by scanning, stream extents under wrong or indirect
 * /Length, object streams chained by /Extends, bounded reference chains, bytes shared and read in
 * place, error kinds on refusal, and filter decoding. Most tests build a file, open it and check
 * its pages, boxes or raw stream data. The damage cases start from goodFile and edit its text by
 * searching for known keywords, so they depend on the exact layout PdfBuilder writes.
 */
#include "pdf/document/document.h"

#include <gtest/gtest.h>

#include "pdf/document/test_pdf.h"

namespace pdf {
namespace {

using test::PdfBuilder;

// A one-page file whose page object 3 has content stream 4 and a classic table; every repair case
// below must still yield its 200 by 100 box and this content.
std::string goodFile() {
  PdfBuilder b;
  test::addSimplePages(b, "/Contents 4 0 R");
  b.stream(4, "BT /F1 12 Tf (Hi) Tj ET");
  b.classicXref("/Size 5 /Root 1 0 R");
  return b.str();
}

TEST(Document, RepairsBrokenCrossReferences) {
  const std::string good = goodFile();
  // Offsets of the table keyword and of page object 3, used to cut the file before its table and
  // to find the table row that points at the page.
  const size_t table = good.find("xref\n");
  const size_t page = good.find("3 0 obj");
  struct Case {
    const char* name;
    std::string file;
  } cases[] = {
      {"startxref off target", good.substr(0, good.rfind("startxref")) + "startxref\n20\n%%EOF\n"},
      {"no startxref", good.substr(0, good.rfind("startxref"))},
      {"truncated before the table", good.substr(0, table)},
      {"object offset wrong",
       [&] {
         std::string f = good;
         // A table row is the offset padded to 10 digits, a 5-digit generation and n; only the 10
         // offset digits are replaced, so object 3's row points 3 bytes past its header and the
         // object must be found by scanning.
         std::string entry = PdfBuilder::pad(page, 10) + " 00000 n";
         f.replace(f.find(entry), 10, PdfBuilder::pad(page + 3, 10));
         return f;
       }()},
      {"table garbled", good.substr(0, table) + "xref\n0 5\ngarbage\n" + good.substr(good.rfind("trailer"))},
      {"trailer without Root",
       [&] {
         std::string f = good;
         // The key is misspelt in the same 11 bytes, so the trailer has no /Root and the catalog
         // must be found another way.
         f.replace(f.find("/Root 1 0 R"), 11, "/Rot 1 0 R ");
         return f;
       }()},
  };
  for (const auto& c : cases) {
    std::unique_ptr<Document> doc;
    ASSERT_NO_THROW(doc = Document::open(c.file)) << c.name;
    EXPECT_TRUE(doc->repaired()) << c.name;
    ASSERT_EQ(doc->pageCount(), 1) << c.name;
    EXPECT_EQ(doc->page(0).box, (Rect{0, 0, 200, 100})) << c.name;
    const Stream* content = doc->get(doc->page(0).dict.asDict(), "Contents").asStream();
    ASSERT_NE(content, nullptr) << c.name;
    EXPECT_EQ(doc->decodeStream(*content), "BT /F1 12 Tf (Hi) Tj ET") << c.name;
  }
  // The unedited file opens without repair, so each case above is what forces it.
  EXPECT_FALSE(Document::open(good)->repaired());
}

TEST(Document, RepairPrefersTheLastDefinition) {
  PdfBuilder b;
  test::addSimplePages(b);
  // Object 3 is written a second time later in the file; with no cross-reference at all, the scan
  // must keep this later definition, whose 50 by 60 box the test expects.
  b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 50 60] >>");  // a later update
  auto doc = Document::open(b.str());                                    // no cross-reference at all
  EXPECT_TRUE(doc->repaired());
  ASSERT_EQ(doc->pageCount(), 1);
  EXPECT_EQ(doc->page(0).box, (Rect{0, 0, 50, 60}));
}

TEST(Document, OffsetsCountedFromAHeaderAfterJunk) {
  // Junk before the header shifts every byte, yet the table's offsets still work without repair,
  // so they are counted from the header, not from the file's start.
  std::string file = "junk before the header\n" + goodFile();
  auto doc = Document::open(file);
  EXPECT_FALSE(doc->repaired());
  EXPECT_EQ(doc->pageCount(), 1);
}

TEST(Document, StreamLengths) {
  const std::string data = "0 0 m 10 10 l S";
  struct Case {
    const char* name;
    std::string length;  // as written in the stream dictionary
    std::string after;   // bytes between the data and "endstream"
  } cases[] = {
      {"direct", std::to_string(data.size()), "\n"},
      {"indirect", "9 0 R", "\n"},
      {"too short", "5", "\n"},
      {"too long", "400", "\n"},
      {"negative", "-3", "\r\n"},
      {"missing", "/None", "\r\n"},
      {"refers to itself", "4 0 R", "\r"},
      {"refers to a missing object", "77 0 R", "\n"},
      {"no end of line", std::to_string(data.size()), ""},
  };
  // In every case raw must equal the 15 data bytes: a trusted /Length when endstream follows it,
  // else a search for endstream with the end of line before it dropped; "4 0 R" must not recurse
  // and "77 0 R" gives no length.
  for (const auto& c : cases) {
    PdfBuilder b;
    test::addSimplePages(b, "/Contents 4 0 R");
    // With "no end of line", endstream follows the data directly, so a /Length of 15 is still
    // trusted.
    b.object(4, "<< /Length " + c.length + " >>\nstream\n" + data + c.after + "endstream");
    // Object 9 holds 15 for the indirect case.
    b.object(9, std::to_string(data.size()));
    b.classicXref("/Size 10 /Root 1 0 R");
    auto doc = Document::open(b.str());
    const Stream* s = doc->object(Ref{4, 0}).asStream();
    ASSERT_NE(s, nullptr) << c.name;
    EXPECT_EQ(s->raw, data) << c.name;
    EXPECT_EQ(s->self, (Ref{4, 0})) << c.name;
  }
}

TEST(Document, StreamWithoutEndstreamStopsAtEndobjOrEnd) {
  PdfBuilder b;
  test::addSimplePages(b);
  // /Length 99 overruns and no endstream follows: the search stops at endobj, dropping the newline
  // before it, so raw is "abc"; stream 5 runs to the end of the file.
  b.raw("4 0 obj\n<< /Length 99 >>\nstream\nabc\nendobj\n");
  b.raw("5 0 obj\n<< >>\nstream\ntail");
  auto doc = Document::open(b.str());
  EXPECT_EQ(doc->object(Ref{4, 0}).asStream()->raw, "abc");
  EXPECT_EQ(doc->object(Ref{5, 0}).asStream()->raw, "tail");
}

// Objects 10 and 11 in object stream 5, which extends stream 6 holding 12;
// the cross-reference places 12 in stream 5.
std::string objectStreamFile(bool selfContaining) {
  PdfBuilder b;
  b.object(1, "<< /Type /Catalog /Pages 10 0 R >>");
  std::string pages = "<< /Type /Pages /Kids [11 0 R] /Count 1 >>";
  std::string body5 = pages + " << /Type /Page /Parent 10 0 R /Contents 12 0 R >>";
  // Header of stream 5: object 10 at 0 and object 11 just past the pages dictionary and its
  // separating space.
  std::string head5 = "10 0 11 " + std::to_string(pages.size() + 1) + " ";
  b.stream(5, head5 + body5, "/Type /ObjStm /N 2 /First " + std::to_string(head5.size()) + " /Extends 6 0 R");
  // Stream 6 holds 12 as a bare reference to stream 13; when selfContaining it also lists object 6
  // itself, holding the integer 1, at offset 0.
  std::string head6 = selfContaining ? "6 0 12 2 " : "12 0 ";
  std::string body6 = selfContaining ? "1 13 0 R" : "13 0 R";
  b.stream(6, head6 + body6,
           "/Type /ObjStm /N " + std::string(selfContaining ? "2" : "1") + " /First " + std::to_string(head6.size()) +
               " /Extends 5 0 R");
  b.stream(13, "q Q");
  size_t at = b.size();
  // Each row is a 1-byte type, then a 4-byte and a 2-byte field: type 0 free, 1 file offset and
  // generation, 2 object stream number and index.
  std::vector<int> w{1, 4, 2};
  std::string rows = test::xrefRow(w, {0, 0, 65535}) + test::xrefRow(w, {1, b.offsetOf(1), 0});
  for (int n = 2; n <= 4; ++n) rows += test::xrefRow(w, {0, 0, 0});
  rows += test::xrefRow(w, {1, b.offsetOf(5), 0});
  // Object 6 is either at its file offset or, when selfContaining, placed in object stream 6
  // itself.
  rows += test::xrefRow(w, {selfContaining ? 2u : 1u, selfContaining ? 6u : b.offsetOf(6), 0});
  for (int n = 7; n <= 9; ++n) rows += test::xrefRow(w, {0, 0, 0});
  // Objects 10, 11 and 12 are placed in stream 5 at indexes 0, 1 and 2, but stream 5 holds only
  // two members, so 12 has to be found through /Extends in stream 6.
  rows += test::xrefRow(w, {2, 5, 0}) + test::xrefRow(w, {2, 5, 1}) + test::xrefRow(w, {2, 5, 2});
  // The last row is the cross-reference stream 14 at offset at.
  rows += test::xrefRow(w, {1, b.offsetOf(13), 0}) + test::xrefRow(w, {1, at, 0});
  b.stream(14, rows, "/Type /XRef /Size 15 /W [1 4 2] /Root 1 0 R");
  b.finish(at);
  return b.str();
}

TEST(Document, ObjectStreamsAndExtends) {
  auto doc = Document::open(objectStreamFile(false));
  EXPECT_FALSE(doc->repaired());
  ASSERT_EQ(doc->pageCount(), 1);
  EXPECT_EQ(doc->page(0).ref, (Ref{11, 0}));
  EXPECT_EQ(doc->object(Ref{12, 0}).asRef(), (Ref{13, 0}));  // found through /Extends
  EXPECT_EQ(doc->resolve(Object(Ref{12, 0})).asStream()->raw, "q Q");
}

TEST(Document, ObjectStreamThatHoldsItselfIsSurvived) {
  // The cross-reference places stream 6 inside itself; the scan that
  // follows finds it in the file.
  auto doc = Document::open(objectStreamFile(true));
  // Even with stream 6 unreachable through the cross-reference, the page and the reference from 12
  // to stream 13 are recovered.
  EXPECT_EQ(doc->pageCount(), 1);
  EXPECT_EQ(doc->resolve(Object(Ref{12, 0})).asStream()->raw, "q Q");
}

TEST(Document, ResolveBoundsReferenceChains) {
  PdfBuilder b;
  test::addSimplePages(b);
  b.object(4, "5 0 R");
  b.object(5, "4 0 R");
  b.object(6, "7 0 R");
  b.object(7, "(end)");
  b.classicXref("/Size 8 /Root 1 0 R");
  auto doc = Document::open(b.str());
  // Objects 4 and 5 refer to each other, so resolving 4 must stop at a bound and give null, while
  // the two-step chain from 6 reaches the string.
  EXPECT_TRUE(doc->resolve(Object(Ref{4, 0})).isNull());
  EXPECT_EQ(doc->resolve(Object(Ref{6, 0})).asString(), "end");
  EXPECT_TRUE(doc->object(Ref{99, 0}).isNull());
}

TEST(Document, ReadsSharedBytesInPlaceForItsLife) {
  auto bytes = std::make_shared<const std::string>(goodFile());
  const char* data = bytes->data();
  std::unique_ptr<Document> doc = Document::open(bytes);
  bytes.reset();  // the document keeps them alive
  EXPECT_EQ(doc->bytes().data(), data);
  const Stream* content = doc->get(doc->page(0).dict.asDict(), "Contents").asStream();
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(doc->decodeStream(*content), "BT /F1 12 Tf (Hi) Tj ET");

  // A stream's data is found where it stands in the file, and only as read.
  EXPECT_EQ(doc->sharedBytes()->data(), data);
  std::optional<std::string_view> there = doc->rawInFile(*content);
  ASSERT_TRUE(there.has_value());
  EXPECT_EQ(*there, content->raw);
  EXPECT_GE(there->data(), doc->bytes().data());
  EXPECT_LE(there->data() + there->size(), doc->bytes().data() + doc->bytes().size());
  // A copy with one byte changed no longer matches the file and gets no location.
  Stream changed = *content;
  changed.raw[0] = 'X';
  EXPECT_FALSE(doc->rawInFile(changed).has_value());
  // The same bytes under a reference with no stream behind it are refused too, so the answer
  // depends on the stream's self as well as its data.
  EXPECT_FALSE(doc->rawInFile(Stream{Dict{}, content->raw, Ref{99, 0}}).has_value());
}

// NotPdf where no header is found, Damaged where a header is found but no page can be had,
// Password where /Encrypt names a handler that cannot be used.
TEST(Document, FailuresHaveTheirKind) {
  const std::string good = goodFile();
  struct Case {
    const char* name;
    std::string file;
    ErrorKind kind;
  } cases[] = {
      {"empty", "", ErrorKind::NotPdf},
      {"text", "Hello, this is a letter.\n", ErrorKind::NotPdf},
      {"png", "\x89PNG\r\n\x1a\n0000", ErrorKind::NotPdf},
      {"header only", "%PDF-1.7\n", ErrorKind::Damaged},
      {"truncated in the first object", good.substr(0, 40), ErrorKind::Damaged},
      {"no pages anywhere", "%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\n", ErrorKind::Damaged},
      {"encrypted with an unknown handler",
       [&] {
         std::string f = good;
         // /Encrypt is spliced into the trailer ahead of /Size, leaving the objects untouched.
         f.replace(f.find("/Size 5"), 7, "/Encrypt << /Filter /Secret /V 1 /R 2 >> /Size 5");
         return f;
       }(),
       ErrorKind::Password},
  };
  for (const auto& c : cases) {
    try {
      Document::open(c.file);
      ADD_FAILURE() << c.name << ": opened";
    } catch (const Error& e) { EXPECT_EQ(e.kind(), c.kind) << c.name; }
  }
}

TEST(Document, DecodeStreamAppliesFiltersAndKeepsImages) {
  PdfBuilder b;
  test::addSimplePages(b);
  // Hex digits ended by >, which must come out as "Hello".
  b.stream(4, "48656c6c6f>", "/Filter /ASCIIHexDecode");
  // /AHx is the short name of ASCIIHexDecode; it is applied, and the chain stops at DCTDecode,
  // leaving its input bytes encoded.
  b.stream(5, "ffd8ff>", "/Filter [/AHx /DCTDecode]");
  b.classicXref("/Size 6 /Root 1 0 R");
  auto doc = Document::open(b.str());
  EXPECT_EQ(doc->decodeStream(*doc->object(Ref{4, 0}).asStream()), "Hello");
  EXPECT_EQ(doc->decodeStream(*doc->object(Ref{5, 0}).asStream()), "\xff\xd8\xff");
}

}  // namespace
}  // namespace pdf
