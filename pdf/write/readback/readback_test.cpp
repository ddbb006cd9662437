// Files from the writer, opened by the project's reader: every object must
// come back as it was built, with no repair needed.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "pdf/document/document.h"
#include "pdf/write/content_builder.h"
#include "pdf/write/document_builder.h"

namespace pdf {
namespace {

// Builds a document with one dictionary of values that need escaping, one raw stream and three
// pages, then saves it, reopens the bytes with the reader and compares every value it can reach.
TEST(WriterReadBack, ObjectsRoundTripThroughTheReader) {
  DocumentBuilder doc;
  // Values chosen for their escapes: delimiters and high bytes in strings,
  // '#', spaces and delimiters in names, reals that need rounding or would
  // print with an exponent.
  Object tricky(Dict{{"S", Object::string("a(b)c\\d\r\n\t\xE9\xFF end")},
                     {"H", Object(String{std::string("\x00\x01\xFE", 3), true})},
                     {"Odd name #1 (x)", Object::name("with space/slash#hash")},
                     {"R", Object(Array{Object(0.1), Object(123456789.125), Object(-0.0), Object(-2.5)})},
                     {"Tiny", Object(1e-7)},
                     {"Nested", Object(Array{Object(Dict{{"K", Object(true)}}), Object(), Object(int64_t(-42))})}});
  // The refs the builder returns are used below to fetch the same objects from the reopened file.
  Ref trickyRef = doc.objects().add(tricky);
  // The reader's decodeStream must give back exactly these 5000 bytes.
  Ref stream = doc.objects().addStream(Dict{{"Kind", Object::name("Data")}}, std::string(5000, 'z'));

  ContentBuilder cb;
  cb.text("F1", 10, 72, 72, "hello");
  Ref font = doc.standardFont("Helvetica");
  // The checks below read the first two fields back as the media box width and height and the
  // third as the rotation.
  doc.addPage({2592, 1728, 0, cb.data(), Object(Dict{{"Font", Object(Dict{{"F1", Object(font)}})}})});
  doc.addPage({1728, 2592, 90, cb.data(), Object()});
  // A page with empty content and a null resources object must still be counted by the reader.
  doc.addPage({612, 792, 270, "", Object()});
  doc.setInfo({.Title = "Read back \xE2\x80\x94 test", .CreationDate = "D:20260302090000Z"});

  std::unique_ptr<Document> d = Document::open(doc.save());
  // repaired() staying false means the reader took the written syntax and cross-reference data as
  // they are.
  EXPECT_FALSE(d->repaired());
  ASSERT_EQ(d->pageCount(), 3);
  EXPECT_EQ(d->page(0).mediaBox, (Rect{0, 0, 2592, 1728}));
  EXPECT_EQ(d->page(0).rotate, 0);
  EXPECT_EQ(d->page(1).rotate, 90);
  EXPECT_EQ(d->page(1).mediaBox, (Rect{0, 0, 1728, 2592}));
  EXPECT_EQ(d->page(2).rotate, 270);

  const Object back = d->object(trickyRef);
  const Dict& bd = back.asDict();
  EXPECT_EQ(bd.get("S").asString(), "a(b)c\\d\r\n\t\xE9\xFF end");
  EXPECT_EQ(bd.get("H").asString(), std::string("\x00\x01\xFE", 3));
  EXPECT_EQ(bd.get("Odd name #1 (x)").asName(), "with space/slash#hash");
  const Array& reals = bd.get("R").asArray();
  ASSERT_EQ(reals.size(), 4u);
  EXPECT_DOUBLE_EQ(reals[0].asNumber(), 0.1);
  EXPECT_DOUBLE_EQ(reals[1].asNumber(), 123456789.125);
  // formatReal writes -0.0 as "0", so it comes back as plain zero.
  EXPECT_DOUBLE_EQ(reals[2].asNumber(), 0);
  EXPECT_DOUBLE_EQ(reals[3].asNumber(), -2.5);
  // 1e-7 has no exponent form and rounds to "0" at five decimals, so the reader sees zero.
  EXPECT_DOUBLE_EQ(bd.get("Tiny").asNumber(1), 0);
  const Array& nested = bd.get("Nested").asArray();
  ASSERT_EQ(nested.size(), 3u);
  EXPECT_TRUE(nested[0].asDict().get("K").asBool());
  EXPECT_TRUE(nested[1].isNull());
  EXPECT_EQ(nested[2].asInt(), -42);

  const Object s = d->object(stream);
  ASSERT_TRUE(s.asStream());
  EXPECT_EQ(d->decodeStream(*s.asStream()), std::string(5000, 'z'));
  // The first page's Contents is resolved before asking for the stream, and its decoded bytes must
  // equal the content builder's output.
  EXPECT_EQ(d->decodeStream(*d->resolve(d->page(0).dict.asDict().get("Contents")).asStream()), cb.data());

  Dict info = d->info();
  EXPECT_EQ(info.get("CreationDate").asString(), "D:20260302090000Z");
  // The title is compared with the bytes textString makes of the UTF-8 text, not with the UTF-8
  // itself.
  EXPECT_EQ(info.get("Title").asString(), textString("Read back \xE2\x80\x94 test").bytes);
}

// The example plan set, when it has been built, opens cleanly with the
// pages and rotation it promises.
TEST(WriterReadBack, ExamplePlanSetOpens) {
  std::string path = std::string(VARNOLT_SOURCE_DIR) + "/web/public/example/Bramholt-LotF.pdf";
  FILE* f = std::fopen(path.c_str(), "rb");
  // The test is skipped rather than failed when the file is absent.
  if (!f) GTEST_SKIP() << "the example plan set has not been built";
  std::string bytes;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
  std::fclose(f);
  std::unique_ptr<Document> d = Document::open(bytes);
  EXPECT_FALSE(d->repaired());
  ASSERT_EQ(d->pageCount(), 14);
  for (int i = 0; i < 14; ++i) {
    const PageInfo& p = d->page(i);
    // Only index 12 is turned: it is rotated 90 with a portrait box, while every other page is
    // landscape with no rotation.
    bool turned = i == 12;
    EXPECT_EQ(p.rotate, turned ? 90 : 0) << i;
    EXPECT_EQ(p.box, turned ? (Rect{0, 0, 1728, 2592}) : (Rect{0, 0, 2592, 1728})) << i;
  }
  EXPECT_EQ(d->info().get("CreationDate").asString(), "D:20260511090000Z");
}

}  // namespace
}  // namespace pdf
