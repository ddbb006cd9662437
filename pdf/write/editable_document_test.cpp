// Editing a small hand-made document whose pages inherit their boxes,
// rotation and resources, carry labels and information, and leave a
// transformation behind in their content.
#include "pdf/write/editable_document.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>

#include "pdf/crypto/password.h"
#include "pdf/document/test_pdf.h"
#include "pdf/write/content_builder.h"
#include "pdf/write/serialize.h"
#include "pdf/write/test_tools.h"

namespace pdf {
namespace {

Object rect(double x0, double y0, double x1, double y1) {
  return Object(Array{Object(x0), Object(y0), Object(x1), Object(y1)});
}

// Two pages under one node that gives them a media box, a quarter turn and a
// font named like the writer's own names. The first page's crop box reaches
// past its media box, its content leaves the coordinates moved, and it
// points at an object that does not exist.
std::string sourceFile() {
  FileWriter w;
  Ref pages = w.reserve();
  Ref helv = w.add(Dict{
      {"Type", Object::name("Font")}, {"Subtype", Object::name("Type1")}, {"BaseFont", Object::name("Helvetica")}});
  Ref res = w.add(Dict{{"Font", Object(Dict{{"VnF1", Object(helv)}})}});
  Ref content = w.addStream(Dict{}, "1 0 0 1 200 150 cm 0 0 1 rg 0 0 50 50 re f\n");
  Ref p1 = w.add(Dict{{"Type", Object::name("Page")},
                      {"Parent", Object(pages)},
                      {"Contents", Object(content)},
                      {"CropBox", rect(-10, -10, 500, 400)},
                      {"Annots", Object(Array{Object(Ref{99, 0})})}});
  Ref p2 = w.add(Dict{{"Type", Object::name("Page")}, {"Parent", Object(pages)}, {"MediaBox", rect(200, 100, 0, 0)}});
  w.set(pages, Dict{{"Type", Object::name("Pages")},
                    {"Kids", Object(Array{Object(p1), Object(p2)})},
                    {"Count", Object(2)},
                    {"MediaBox", rect(0, 0, 400, 300)},
                    {"Rotate", Object(-270)},
                    {"Resources", Object(res)}});
  Dict labels{{"Nums", Object(Array{Object(0), Object(Dict{{"S", Object::name("D")}}), Object(1),
                                    Object(Dict{{"P", Object::string("A-")}, {"St", Object(101)}})})}};
  Ref root = w.add(Dict{{"Type", Object::name("Catalog")}, {"Pages", Object(pages)}, {"PageLabels", Object(labels)}});
  Ref info = w.add(Dict{{"Title", Object::string("Old title")},
                        {"Author", Object::string("Drafting Co")},
                        {"CreationDate", Object::string("D:20200101120000Z")}});
  return w.save(root, info);
}

TEST(EditableDocument, WritesInheritedAttributesOnEachPageAndKeepsLabelsAndInfo) {
  auto doc = EditableDocument::open(sourceFile());
  ASSERT_EQ(doc->pageCount(), 2);
  EditablePage& first = doc->page(0);
  EXPECT_EQ(first.rotation(), 90);
  EXPECT_EQ(first.viewedBox(), (Rect{0, 0, 400, 300}));  // the crop box within the media box
  EXPECT_EQ(doc->page(1).mediaBox(), (Rect{0, 0, 200, 100}));

  Ref helv = doc->objects().add(
      Dict{{"Type", Object::name("Font")}, {"Subtype", Object::name("Type1")}, {"BaseFont", Object::name("Courier")}});
  const std::string font = first.addFont(helv);
  EXPECT_NE(font, "VnF1");
  EXPECT_EQ(first.addFont(helv), font);
  const std::string gs = first.addOpacity(0.5, 1);
  EXPECT_EQ(first.addOpacity(0.5, 1), gs);
  ContentBuilder cb;
  cb.save().graphicsState(gs).fillColor({1, 0, 0}).rect(10, 10, 20, 20).fill().restore();
  cb.text(font, 9, 40, 40, "NEW");
  first.appendContent(cb.take());
  doc->insertPage(0, {0, 0, 612, 792});
  doc->insertPage(0, {792, 612, 0, 0});
  EXPECT_THROW(doc->insertPage(3, {0, 0, 1, 1}), std::out_of_range);
  doc->setInfo({.Title = "Overlay \xE2\x80\x94 Lot F", .ModDate = "2026-03-02T09:30:00Z"});
  const std::string out = doc->save();
  EXPECT_EQ(out, doc->save()) << "the same edits give the same file";

  std::unique_ptr<Document> back = Document::open(out);
  EXPECT_FALSE(back->repaired());
  ASSERT_EQ(back->pageCount(), 4);
  EXPECT_EQ(back->page(0).mediaBox, (Rect{0, 0, 792, 612}));
  EXPECT_EQ(back->page(0).rotate, 0);
  const Dict& sheet = back->page(2).dict.asDict();
  EXPECT_EQ(serialize(sheet.get("MediaBox")), "[0 0 400 300]");
  EXPECT_EQ(serialize(sheet.get("CropBox")), "[0 0 400 300]");
  EXPECT_EQ(sheet.get("Rotate").asInt(), 90);
  EXPECT_TRUE(sheet.get("Resources").isDict()) << "small resources stay in the page";
  Object fonts = back->get(back->get(sheet, "Resources").asDict(), "Font");
  EXPECT_TRUE(fonts.asDict().has("VnF1"));
  EXPECT_TRUE(fonts.asDict().has(font));
  EXPECT_EQ(back->resolve(back->get(sheet, "Annots").asArray().at(0)).type(), Type::Null);
  EXPECT_EQ(back->page(3).rotate, 90);
  EXPECT_EQ(back->page(3).mediaBox, (Rect{0, 0, 200, 100}));

  // Front matter in roman numerals; the sheets keep their own labels.
  EXPECT_EQ(serialize(back->get(back->catalog(), "PageLabels")),
            "<</Nums [0 <</S /r>> 2 <</S /D>> 3 <</P (A-)/St 101>>]>>");
  Dict info = back->info();
  EXPECT_EQ(info.get("Author").asString(), "Drafting Co");
  EXPECT_EQ(info.get("CreationDate").asString(), "D:20200101120000Z");
  EXPECT_EQ(info.get("ModDate").asString(), "D:20260302093000Z");
  EXPECT_EQ(info.get("Title").asString(), textString("Overlay \xE2\x80\x94 Lot F").bytes);

  if (!test::haveTool("qpdf --version") || !test::haveTool("pdftoppm -v")) GTEST_SKIP() << "no qpdf/poppler";
  const std::string path = test::writeTemp("edited_small.pdf", out);
  EXPECT_TRUE(test::qpdfClean(path));
  EXPECT_NE(test::toolOutput("pdftotext -f 3 -l 3 '" + path + "' -").find("NEW"), std::string::npos);
  // Rotated a quarter turn, page point (x, y) is viewed at pixel (y, x). The
  // old content's square stays where it drew it; the appended square lands
  // at its own coordinates, not moved by the old content's transformation.
  test::Rendering sheetImage(path, 3);
  EXPECT_EQ(sheetImage.rgb(175, 225), (std::array<int, 3>{0, 0, 255}));
  std::array<int, 3> added = sheetImage.rgb(20, 20);
  EXPECT_EQ(added[0], 255);
  EXPECT_NEAR(added[1], 128, 2) << "half opacity over white";
}

TEST(EditableDocument, PagesRefuseRotationsOtherThanQuarterTurns) {
  auto doc = EditableDocument::open(sourceFile());
  EXPECT_THROW(doc->page(0).setRotation(45), std::invalid_argument);
  doc->page(0).setRotation(-90);
  EXPECT_EQ(doc->page(0).rotation(), 270);
  EXPECT_THROW(doc->page(2), std::out_of_range);
  doc->page(1).setCropBox({150, 90, 10, 10});
  EXPECT_EQ(doc->page(1).cropBox(), (Rect{10, 10, 150, 90}));
}

TEST(PdfDate, IsoDatesBecomePdfDates) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"2026-03-02T09:30:00Z", "D:20260302093000Z"},
      {"2026-03-02T09:30:00.123Z", "D:20260302093000Z"},
      {"2026-03-02T09:30:15+01:30", "D:20260302093015+01'30'"},
      {"2026-03-02T09:30-05:00", "D:20260302093000-05'00'"},
      {"2026-03-02 09:30:00", "D:20260302093000"},
      {"2026-03-02", "D:20260302"},
      {"2026", "D:2026"},
      {"D:20200101120000Z", "D:20200101120000Z"},
      {"yesterday", ""},
      {"2026-3-2", ""},
      {"2026-03-02T09:30:00Zjunk", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(pdfDate(c.in), c.out) << c.in;
}

// Sizes past which copying key by key, or walking shared arrays once per
// path, does not end; small enough to read and save quickly.
constexpr int kPageKeys = 100000;
constexpr int kFontNames = 20000;
constexpr int kSharedLevels = 60;

// Arrays each naming the next twice, from object `first` on, `levels` deep:
// 2^levels paths through a few objects. The last holds `leaf`.
void addSharedArrays(test::PdfBuilder& b, uint32_t first, int levels, const std::string& node,
                     const std::string& leaf) {
  for (int i = 0; i < levels; ++i) {
    const std::string next = std::to_string(first + uint32_t(i) + 1) + " 0 R";
    b.object(first + uint32_t(i),
             "[" + node + next + (node.empty() ? " " : " >> ") + node + next + (node.empty() ? "]" : " >>]"));
  }
  b.object(first + uint32_t(levels), "[" + leaf + "]");
}

// Three pages sharing resources whose fonts take the writer's first names,
// the first page of many keys with one repeated, and page labels in a number
// tree whose levels share their Kids arrays.
std::string largeFile() {
  test::PdfBuilder b;
  b.object(1, "<< /Type /Catalog /Pages 2 0 R /PageLabels << /Kids 10 0 R >> >>");
  b.object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 7 0 R] /Count 3 /Resources 5 0 R >>");
  std::string keys;
  for (int i = 0; i < kPageKeys; ++i) keys += "/P" + std::to_string(i) + " " + std::to_string(i) + " ";
  b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] " + keys + "/P7 /Later >>");
  b.object(4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] >>");
  std::string fonts;
  for (int i = 1; i <= kFontNames; ++i) fonts += "/VnF" + std::to_string(i) + " 6 0 R ";
  b.object(5, "<< /Font << " + fonts + ">> >>");
  b.object(6, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  b.object(7, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] >>");
  addSharedArrays(b, 10, kSharedLevels, "<< /Kids ", "<< /Nums [0 << /P (S-) >> 1 << /S /D >>] >>");
  b.classicXref("/Size " + std::to_string(11 + kSharedLevels) + " /Root 1 0 R");
  return b.str();
}

TEST(EditableDocument, SavesLargeDictionariesWholeAndSharedTreesOnce) {
  auto doc = EditableDocument::open(largeFile());
  Ref courier = doc->objects().add(
      Dict{{"Type", Object::name("Font")}, {"Subtype", Object::name("Type1")}, {"BaseFont", Object::name("Courier")}});
  const std::string name = "VnF" + std::to_string(kFontNames + 1);
  EXPECT_EQ(doc->page(0).addFont(courier), name) << "the first name the shared resources do not take";
  EXPECT_EQ(doc->page(1).addFont(courier), name);
  EXPECT_EQ(doc->page(2).addFont(courier), name);
  const std::string gs = doc->page(2).addOpacity(0.5, 1);
  const std::string out = doc->save();

  std::unique_ptr<Document> back = Document::open(out);
  ASSERT_EQ(back->pageCount(), 3);
  const Dict& page = back->page(0).dict.asDict();
  std::vector<std::string> copied;
  for (const auto& [key, value] : page)
    if (key[0] == 'P' && key != "Parent") copied.push_back(key);
  ASSERT_EQ(copied.size(), size_t(kPageKeys)) << "each key once";
  for (int i : {0, 7, kPageKeys - 1}) EXPECT_EQ(copied[size_t(i)], "P" + std::to_string(i));
  EXPECT_TRUE(page.get("P7").isName("Later")) << "the later of a repeated key wins";
  EXPECT_EQ(page.get("P8").asInt(), 8);
  EXPECT_EQ(page.begin()->first, "Type");

  for (int i : {0, 1, 2}) {
    Object resources = back->get(back->page(i).dict.asDict(), "Resources");
    Object fonts = back->get(resources.asDict(), "Font");
    EXPECT_EQ(fonts.asDict().size(), size_t(kFontNames + 1)) << "page " << i;
    EXPECT_EQ((fonts.asDict().end() - 1)->first, name);
    EXPECT_EQ(back->resolve(fonts.asDict().get(name)).asDict().get("BaseFont").asName(), "Courier");
    EXPECT_EQ(back->get(resources.asDict(), "ExtGState").asDict().has(gs), i == 2) << "page " << i;
  }
  // Resources this large are written once for the pages that add the same.
  const auto resourcesRef = [&](int i) { return back->page(i).dict.asDict().get("Resources").asRef(); };
  EXPECT_NE(resourcesRef(0).num, 0u);
  EXPECT_EQ(resourcesRef(1), resourcesRef(0));
  EXPECT_NE(resourcesRef(2), resourcesRef(0));
  EXPECT_EQ(serialize(back->get(back->catalog(), "PageLabels")), "<</Nums [0 <</P (S-)>> 1 <</S /D>>]>>");
}

// Many pages inheriting resources of a couple of thousand fonts: copied into
// every page they would make the file grow by pages × fonts.
TEST(EditableDocument, PagesReferToOneCopyOnceCopiesOfSharedResourcesAddUp) {
  constexpr int kPages = 200, kFonts = 2000;
  test::PdfBuilder b;
  std::string kids;
  for (int i = 0; i < kPages; ++i) kids += std::to_string(10 + i) + " 0 R ";
  b.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  b.object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPages) + " /Resources 3 0 R >>");
  std::string fonts;
  for (int i = 0; i < kFonts; ++i) fonts += "/F" + std::to_string(i) + " 4 0 R ";
  b.object(3, "<< /Font << " + fonts + ">> >>");
  b.object(4, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  for (int i = 0; i < kPages; ++i)
    b.object(uint32_t(10 + i), "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] >>");
  b.classicXref("/Size " + std::to_string(10 + kPages) + " /Root 1 0 R");

  std::unique_ptr<Document> back = Document::open(EditableDocument::open(b.str())->save());
  ASSERT_EQ(back->pageCount(), kPages);
  EXPECT_TRUE(back->page(0).dict.asDict().get("Resources").isDict()) << "the first copies stay in their pages";
  const Object& last = back->page(kPages - 1).dict.asDict().get("Resources");
  ASSERT_TRUE(last.isRef());
  EXPECT_EQ(back->page(kPages - 2).dict.asDict().get("Resources"), last);
  for (int i : {0, kPages - 1})
    EXPECT_EQ(back->get(back->page(i).resources.asDict(), "Font").asDict().size(), size_t(kFonts)) << "page " << i;
}

// Encrypted (RC4, 40 bits, the empty user password) with an Encrypt
// dictionary that names arrays sharing their members at every level.
std::string encryptedWithSharedArrays() {
  const std::string id0 = "0123456789abcdef";
  crypto::KeyParams params{2, 5, std::string(32, 'O'), -4, id0, true};
  const std::string key = crypto::fileKey("", params);
  auto hex = [](const std::string& bytes) {
    std::string out = "<";
    for (unsigned char c : bytes) out += "0123456789abcdef"[c >> 4], out += "0123456789abcdef"[c & 15];
    return out + ">";
  };
  test::PdfBuilder b;
  test::addSimplePages(b);
  b.object(4, "<< /Filter /Standard /V 1 /R 2 /O " + hex(params.O) + " /U " + hex(crypto::userEntry(key, id0, 2)) +
                  " /P -4 /X 10 0 R >>");
  addSharedArrays(b, 10, kSharedLevels, "", "1");
  b.classicXref("/Size " + std::to_string(11 + kSharedLevels) + " /Root 1 0 R /Encrypt 4 0 R /ID [" + hex(id0) + " " +
                hex(id0) + "]");
  return b.str();
}

TEST(EditableDocument, CopiesABoundedPartOfAnEncryptDictionaryThatSharesItsArrays) {
  const std::string file = encryptedWithSharedArrays();
  ASSERT_TRUE(Document::open(file)->encrypted());
  auto doc = EditableDocument::open(file);
  const std::string out = doc->save();
  EXPECT_LT(out.size(), file.size() + 200000);
  std::unique_ptr<Document> back = Document::open(out);
  EXPECT_TRUE(back->encrypted()) << "opens with the empty password, as the input did";
  EXPECT_EQ(back->pageCount(), 1);
  Object encrypt = back->resolve(back->trailer().get("Encrypt"));
  EXPECT_EQ(encrypt.asDict().get("R").asInt(), 2);
  EXPECT_TRUE(encrypt.asDict().get("X").isArray());
}

}  // namespace
}  // namespace pdf
