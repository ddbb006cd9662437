/*
 * Tests for writing PDF files: FileWriter's object numbering, cross-reference table, stream layout
 * and misuse errors, then ContentBuilder's operator text, textString's encoding, and
 * DocumentBuilder's output as read by external tools. The FileWriter tests parse the saved bytes
 * themselves, following startxref to the table and each 20-byte entry back to its "<n> 0 obj"
 * line. The DocumentBuilder test writes a file to the test temporary directory and runs qpdf,
 * pdfinfo and pdftotext on it, and is skipped when qpdf cannot be run.
 */
#include "pdf/write/file_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include "pdf/filters/codecs.h"
#include "pdf/write/content_builder.h"
#include "pdf/write/document_builder.h"
#include "pdf/write/test_tools.h"

namespace pdf {
namespace {

using test::runTool;

// Every in-use cross-reference entry must point at "<n> 0 obj".
void expectXrefMatchesObjects(const std::string& file, size_t objects) {
  // The decimal offset of the "xref" keyword follows "startxref\n", whose 10 bytes are skipped
  // before stoul reads it; "...startxref\n1234\n%%EOF" gives 1234.
  size_t startxref = file.rfind("startxref\n");
  ASSERT_NE(startxref, std::string::npos);
  size_t xref = std::stoul(file.substr(startxref + 10));
  ASSERT_EQ(file.compare(xref, 5, "xref\n"), 0);
  // A single subsection from object 0 that also counts the free head entry, so three objects give
  // "xref\n0 4\n".
  std::string header = "xref\n0 " + std::to_string(objects + 1) + "\n";
  ASSERT_EQ(file.compare(xref, header.size(), header), 0);
  size_t table = xref + header.size();
  // Every entry is exactly 20 bytes, so entry n starts at table + 20 * n; entry 0 heads the free
  // list with generation 65535.
  EXPECT_EQ(file.substr(table, 20), "0000000000 65535 f \n");
  for (size_t n = 1; n <= objects; ++n) {
    std::string entry = file.substr(table + 20 * n, 20);
    // Bytes 10 onward hold generation 00000 and the in-use flag; the first ten digits are the byte
    // offset read next.
    ASSERT_EQ(entry.substr(10), " 00000 n \n") << n;
    size_t off = std::stoul(entry.substr(0, 10));
    std::string want = std::to_string(n) + " 0 obj\n";
    EXPECT_EQ(file.compare(off, want.size(), want), 0) << "object " << n;
  }
}

TEST(FileWriter, CrossReferenceTablePointsAtEveryObject) {
  FileWriter w;
  // Reserved before anything is added, so it takes number 1, a becomes 2 and s becomes 3; the
  // trailer check below depends on this order.
  Ref later = w.reserve();
  Ref a = w.add(Dict{{"Next", Object(later)}});
  // The data contains the word "endstream" and is stored uncompressed, so a reader must rely on
  // /Length (22, the data's bytes including its newline) rather than searching for the keyword.
  Ref s = w.addStream(Dict{{"Kind", Object::name("Raw")}}, "endstream inside data\n", Compression::None);
  // The reserved number is filled last, and its value refers to objects numbered after it.
  w.set(later, Object(Array{Object(a), Object(s)}));
  std::string file = w.save(a);
  EXPECT_EQ(file.compare(0, 9, "%PDF-1.7\n"), 0);
  expectXrefMatchesObjects(file, 3);
  // The writer puts a newline of its own after the data, which is why a blank line follows the
  // data's own newline.
  EXPECT_NE(file.find("<</Kind /Raw/Length 22>>\nstream\nendstream inside data\n\nendstream"), std::string::npos);
  // /Size is the object count plus one for object 0.
  EXPECT_NE(file.find("trailer\n<</Size 4/Root 2 0 R>>"), std::string::npos);
  EXPECT_EQ(file.substr(file.size() - 6), "%%EOF\n");
}

// Streams written from views into bytes the writer keeps alive, in both
// layouts, the same as streams of their own; a later set() replaces one.
TEST(FileWriter, StreamsFromSharedBytes) {
  for (bool objectStreams : {false, true}) {
    // The view taken below is bytes 5 to 26, "endstream inside data\n", so the "junk" on either
    // side must not reach the file.
    auto bytes = std::make_shared<const std::string>("junk endstream inside data\n junk");
    FileWriter w;
    Ref a = w.add(Dict{{"Kind", Object::name("Root")}});
    // s is object 2 and replaced is object 3.
    Ref s = w.reserve(), replaced = w.reserve();
    w.setStream(s, Dict{{"Kind", Object::name("Raw")}}, bytes, std::string_view(*bytes).substr(5, 22));
    // This view covers every byte, "junk" included; the set() that follows replaces it with an
    // integer, so the absence of "junk" in the file shows the view is dropped.
    w.setStream(replaced, Dict{}, bytes, *bytes);
    w.set(replaced, Object(3));
    // Drops the test's own reference, leaving the writer's copy of the shared pointer as the only
    // thing that keeps the bytes alive through save().
    bytes.reset();
    SaveOptions options;
    options.objectStreams = objectStreams;
    std::string file = w.save(a, std::nullopt, options);
    EXPECT_NE(file.find("<</Kind /Raw/Length 22>>\nstream\nendstream inside data\n\nendstream"), std::string::npos)
        << objectStreams;
    EXPECT_EQ(file.find("junk"), std::string::npos) << objectStreams;
  }
}

TEST(FileWriter, MisuseIsReportedNotWritten) {
  FileWriter w;
  Ref r = w.reserve();
  // r is the only number handed out and has no value yet.
  EXPECT_THROW(w.save(r), std::logic_error);  // reserved, never set
  // 7 was never handed out; 0 never is, since object n sits at index n - 1.
  EXPECT_THROW(w.set(Ref{7, 0}, Object(1)), std::invalid_argument);
  EXPECT_THROW(w.set(Ref{0, 0}, Object(1)), std::invalid_argument);
}

TEST(FileWriter, FlateStreamsDecompressToTheirData) {
  std::string data;
  // 2000 short lines drawn from a repeating pattern of numbers, which compress to well under half
  // their size.
  for (int i = 0; i < 2000; ++i) data += std::to_string(i * 7919 % 1000) + " 0 l\n";
  Object s = FileWriter::stream(Dict{}, data, Compression::Flate);
  ASSERT_TRUE(s.asStream());
  EXPECT_TRUE(s.asDict().get("Filter").isName("FlateDecode"));
  EXPECT_EQ(s.asDict().get("Length").asInt(), int64_t(s.asStream()->raw.size()));
  EXPECT_LT(s.asStream()->raw.size(), data.size() / 2);
  // Decompressing the raw bytes must give the data back exactly; the empty case below must
  // round-trip to empty.
  EXPECT_EQ(inflate(s.asStream()->raw, data.size() + 1), data);
  EXPECT_EQ(inflate(FileWriter::stream(Dict{}, "", Compression::Flate).asStream()->raw, 10), "");
}

TEST(ContentBuilder, WritesOperatorsWithCompactNumbers) {
  ContentBuilder cb;
  cb.save()
      .strokeColor(Color::gray(0.5))
      .fillColor({1, 0, 0.25})
      .lineWidth(0.35)
      .dash({6, 3})
      .moveTo(0.1, 1e-7)
      .lineTo(2592, 1728.0004)
      .stroke()
      .dash({})
      .rect(1, 2, 3, 4)
      .fillStroke()
      .curveTo(1, 2, 3, 4, 5, 6)
      .closePath()
      .clip()
      .restore();
  // Numbers are printed compactly: 1e-7 becomes 0, 1728.0004 becomes 1728 and whole values carry
  // no decimals; dash({}) writes an empty array.
  EXPECT_EQ(cb.data(),
            "q\n0.5 G\n1 0 0.25 rg\n0.35 w\n[6 3] 0 d\n0.1 0 m\n2592 1728 l\nS\n[] 0 d\n"
            "1 2 3 4 re\nB\n1 2 3 4 5 6 c\nh\nW n\nQ\n");

  ContentBuilder t;
  // Parentheses are escaped with backslashes and a byte above 127 as a three-digit octal escape;
  // the trailing 90 sets the text with a rotating Tm matrix instead of Td.
  t.text("F1", 12, 10, 20, "a(b)\xB1").text("F2", 8, 5, 5, "up", 90);
  // A string holding zero bytes is written as hexadecimal rather than as a literal; raw() adds a
  // newline to "0 g" but not a second one to "f\n".
  t.text("F3", 9, 1, 2, std::string("\0\x01\0\x29", 4)).graphicsState("GS1").raw("0 g").raw("f\n");
  EXPECT_EQ(t.data(),
            "BT\n/F1 12 Tf\n10 20 Td\n(a\\(b\\)\\261) Tj\nET\n"
            "BT\n/F2 8 Tf\n0 1 -1 0 5 5 Tm\n(up) Tj\nET\n"
            "BT\n/F3 9 Tf\n1 2 Td\n<00010029> Tj\nET\n/GS1 gs\n0 g\nf\n");
}

TEST(TextString, AsciiStaysUnicodeBecomesUtf16) {
  // Pure ASCII stays as given; anything else becomes big-endian UTF-16 behind a byte-order mark,
  // with a four-byte UTF-8 sequence becoming a surrogate pair and an invalid byte becoming the
  // replacement character.
  EXPECT_EQ(textString("Lot F").bytes, "Lot F");
  EXPECT_EQ(textString("\xC2\xB1"
                       "1")
                .bytes,
            std::string("\xFE\xFF\x00\xB1\x00\x31", 6));
  EXPECT_EQ(textString("\xF0\x9F\x93\x90").bytes, std::string("\xFE\xFF\xD8\x3D\xDC\xD0", 6));
  EXPECT_EQ(textString("\xFF").bytes, std::string("\xFE\xFF\xFF\xFD", 4));  // invalid byte
}

// A small document in every shape the writer offers, checked by the peer
// tools: qpdf finds no fault, poppler reads its pages and text.
TEST(DocumentBuilder, PeerToolsReadTheFileWithoutComplaint) {
  int status = 0;
  runTool("qpdf --version", &status);
  if (status != 0) GTEST_SKIP() << "qpdf is not installed";

  DocumentBuilder doc;
  Ref helv = doc.standardFont("Helvetica");
  // Asking again for the same standard font returns the same object instead of adding a second
  // one.
  EXPECT_EQ(doc.standardFont("Helvetica"), helv);
  Ref res = doc.objects().add(Dict{{"Font", Object(Dict{{"F1", Object(helv)}})}});

  ContentBuilder landscape;
  landscape.lineWidth(2).rect(36, 36, 2520, 1656).stroke().text("F1", 24, 100, 1600, "SHEET C-1 (GRADING) \\ \xB1 0.5");
  // A 2592 by 1728 point sheet whose stroked frame sits 36 points inside each edge.
  doc.addPage({2592, 1728, 0, landscape.take(), Object(res)});

  ContentBuilder turned;
  // The matrix maps (x, y) to (1728 - y, x), turning the drawing a quarter turn onto the portrait
  // page, and the page's rotation of 90 turns it back for display.
  turned.transform(0, 1, -1, 0, 1728, 0).text("F1", 24, 100, 1600, "TURNED SHEET");
  doc.addPage({1728, 2592, 90, turned.take(), Object(res)});
  // An empty page with a negative quarter turn and no resources, which must still be accepted.
  doc.addPage({612, 792, -90, "", Object()});

  doc.setInfo({.Title = "Writer check \xE2\x80\x94 \xC2\xB1", .Producer = "test", .CreationDate = "D:20260302090000Z"});
  std::string bytes = doc.save();
  // The output must be deterministic, /ID included, since it is derived from the content.
  EXPECT_EQ(bytes, doc.save());  // saving twice gives the same file

  std::string path = ::testing::TempDir() + "writer_check.pdf";
  std::ofstream(path, std::ios::binary) << bytes;

  EXPECT_TRUE(test::qpdfClean(path));

  std::string info = runTool("pdfinfo '" + path + "'", &status);
  EXPECT_EQ(status, 0) << info;
  // pdfinfo pads its labels with spaces, so the run of spaces is part of the match.
  EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
  EXPECT_NE(info.find("Title:           Writer check \xE2\x80\x94 \xC2\xB1"), std::string::npos) << info;
  EXPECT_NE(info.find("2592 x 1728 pts"), std::string::npos) << info;

  std::string text = runTool("pdftotext -layout '" + path + "' -", &status);
  EXPECT_EQ(status, 0) << text;
  // pdftotext prints UTF-8, so the single byte given to text() above is matched in its UTF-8 form.
  EXPECT_NE(text.find("SHEET C-1 (GRADING) \\ \xC2\xB1 0.5"), std::string::npos) << text;
  EXPECT_NE(text.find("TURNED SHEET"), std::string::npos) << text;
}

TEST(DocumentBuilder, RotationMustBeQuarterTurns) {
  DocumentBuilder doc;
  // 45 degrees is not a multiple of 90.
  EXPECT_THROW(doc.addPage({612, 792, 45, "", Object()}), std::invalid_argument);
}

}  // namespace
}  // namespace pdf
