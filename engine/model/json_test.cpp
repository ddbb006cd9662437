/*
 * Tests the stored JSON form of the records. Writing goes through `Json(record)` and `writeJson`,
 * reading through `resultFromJson`. The tests pin three things: the exact field order and which
 * optional fields are left out; round trips of edge values, which must read back equal and write
 * the same text again; and lenient reading, where unreadable parts keep their defaults. Because
 * text is compared whole, renaming or reordering a field in records.h fails these tests.
 */
#include "engine/model/json.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace engine {
namespace {

// Compares whole texts, so each expected string fixes both the field names and their order as
// declared in records.h.
TEST(RecordJson, OptionalFieldsAndFieldOrder) {
  Location l;
  l.page = 2;
  l.sheet = "C-3";
  l.x = 864.25;
  l.inX = 12;
  l.inY = 4.5;
  l.text = "MH-1";
  TakeoffItem tag;
  tag.key = "MH-1";
  tag.quantity = 1;
  tag.quantityKnown = true;
  tag.unit = "EA";
  tag.sheets = {"C-3"};
  tag.locs = {l};
  // An empty but present note is still written, as "note":"", unlike an absent one.
  tag.note = "";
  tag.source = ItemSource::tag;
  tag.existing = false;
  tag.n = 7;
  // Plain fields are written even at their defaults (y, x0 … as 0, mark as ""), and enumerations
  // by their stored names ("other", "OK", "tag"); only absent optionals are left out.
  EXPECT_EQ(writeJson(Json(tag)),
            R"j({"key":"MH-1","mark":"","category":"other","description":"","dimensions":"","spec":"","quantity":1,)j"
            R"j("quantityKnown":true,"work":"new","unit":"EA","sheets":["C-3"],"locs":[{"page":2,"sheet":"C-3",)j"
            R"j("x":864.25,"y":0,"x0":0,"y0":0,"x1":0,"y1":0,"inX":12,"inY":4.5,"text":"MH-1"}],"status":"OK",)j"
            R"j("reason":"","note":"","source":"tag","existing":false,"n":7})j");
  TakeoffItem unplaced;  // a scheduled row that was never placed carries neither note nor existing
  unplaced.source = ItemSource::schedule;
  std::string json = writeJson(Json(unplaced));
  // An absent optional leaves no key at all, not a null.
  EXPECT_EQ(json.find("\"note\""), std::string::npos);
  EXPECT_EQ(json.find("\"existing\""), std::string::npos);
  EXPECT_EQ(json.find("\"n\""), std::string::npos);

  Conflict c;
  c.kind = "scale";
  c.values = {ConflictValue{"1:20", "1 IN = 20 FT", {l}}};
  c.severity = "high";
  // Without an id the key is missing; once set, it is written last, after severity.
  EXPECT_EQ(writeJson(Json(c)).find("\"id\""), std::string::npos);
  c.id = "C-01";
  std::string withId = writeJson(Json(c));
  EXPECT_NE(withId.find(R"j("severity":"high","id":"C-01"})j"), std::string::npos);
  EXPECT_NE(withId.find(R"j({"kind":"scale","attribute":"","subject":"","values":[{"value":"1:20",)j"),
            std::string::npos);

  Sheet unscaled;  // a sheet without a scale keeps the field, as null
  unscaled.page = 3;
  // The one optional written when absent: scale becomes null. sheetClass never appears in the
  // text.
  EXPECT_EQ(writeJson(Json(unscaled)),
            R"j({"page":3,"number":"","title":"","scale":null,"kind":"","widthIn":0,"heightIn":0,"label":""})j");
}

// Values that test number and text writing: the largest int, the smallest subnormal, the largest
// double, 0.1 + 0.2 (which needs 17 significant digits to read back equal), negative zero, and
// text with quotes, control characters and characters outside ASCII.
Location edgeLocation() {
  Location l;
  l.page = std::numeric_limits<int>::max();
  l.sheet = "C–3 ½";
  l.x = 0.1 + 0.2;
  l.y = -0.0;
  l.x0 = 5e-324;
  l.y0 = 1.7976931348623157e308;
  l.x1 = 1e21;
  l.y1 = -1e-7;
  l.inX = 123456789012.345;
  l.inY = 1e16;
  l.text = "8\" PVC\n\t\\ \x01 📐";
  return l;
}

// Every record written and read back equals what was written, and writes
// the same text again.
TEST(RecordJson, RoundTrip) {
  TakeoffResult empty;

  TakeoffResult texts;
  texts.engineVersion = "";
  texts.planSet = {"Lot F — Ø", "Lot F.pdf", std::numeric_limits<int64_t>::max(), 0};
  // The second sheet's scale is present but empty, unlike the first's nullopt, and the two must
  // stay apart: "" is written as a string, nullopt as null. The trailing {} is sheetClass, which
  // is not stored, so it must stay at its default for the records to compare equal.
  texts.sheets = {Sheet{1, "C-1", "GRADING \"PLAN\"", std::nullopt, "plan", 36, 24, "", {}},
                  Sheet{2, "", "", std::string(""), "", 0, 0, "C-2 Ü", {}}};
  texts.notes = {"", "Sheet 3 was not read: ±", "\u2028"};
  texts.startedAt = "2026-03-02T14:05:09.250Z";

  TakeoffItem bare;  // no note, no existing flag, not numbered
  TakeoffItem full;
  full.key = "MH-1";
  full.description = "MANHOLE Ø48\"";
  full.quantity = 0.30000000000000004;
  full.quantityKnown = true;
  full.work = "removal";
  full.sheets = {"C-3", ""};
  full.locs = {edgeLocation(), Location{}};
  full.status = ItemStatus::verify;
  full.note = "";
  // note "" and existing false are present but falsy; `present` then gives them real values. With
  // `bare`, absent, present-but-falsy and present-and-set are each covered.
  full.existing = false;
  full.n = std::numeric_limits<int>::min();
  TakeoffItem present = full;
  present.note = "see detail 4/C-5";
  present.existing = true;
  present.n = 0;
  TakeoffResult items;
  items.items = {bare, full, present};

  TakeoffResult conflicts;
  conflicts.conflicts = {Conflict{"scale",
                                  "Drawing scale",
                                  "",
                                  {ConflictValue{"1:20", "1\" = 20'", {edgeLocation()}}},
                                  "",
                                  "",
                                  "",
                                  "high",
                                  std::nullopt},
                         Conflict{"cross-sheet",
                                  "",
                                  "Pond A",
                                  {ConflictValue{}, ConflictValue{}},
                                  "h",
                                  "w",
                                  "0.50 ft",
                                  "medium",
                                  std::string("C-01")}};

  TakeoffResult totals;
  totals.totals = {
      CategoryTotal{CategoryKey::pipe, "Storm", "LF", 3, 1, 0, {TotalPart{"LF", "new", 1e-7}, TotalPart{}}, "", false},
      CategoryTotal{}};
  // misses is set while ok is false, so the default true must not come back.
  totals.truth = TruthSummary{1, 2, 3, 4, 5, 6, {"C-9", ""}, false, {"MH-2"}};
  totals.areas = {SiteDataRow{"Lot area", 43560.5, "SF", edgeLocation()}, SiteDataRow{}};
  totals.elapsedMs = std::numeric_limits<int64_t>::min();

  struct Case {
    const char* name;
    TakeoffResult result;
  } cases[] = {{"defaults", empty},
               {"texts, sheets", texts},
               {"items", items},
               {"conflicts", conflicts},
               {"totals, truth, areas", totals}};
  // operator== compares field by field, so a lost or changed field fails here. Writing again must
  // give identical text, so reading neither reorders nor reformats anything.
  for (const auto& c : cases) {
    std::string text = writeJson(Json(c.result));
    TakeoffResult back = resultFromJson(text);
    EXPECT_TRUE(back == c.result) << c.name << ": " << text;
    EXPECT_EQ(writeJson(Json(back)), text) << c.name;
  }
}

// A stored result is read leniently: what cannot be read keeps its default
// and the rest of the record is kept.
TEST(RecordJson, ReadsWhatItCan) {
  // In these cases a mistyped field keeps its default: "pages":"3" reads as 0, while "bytes":12.0
  // is a number and reads as 12. A list keeps only the elements that read, so
  // [1,{"key":"B"},null,"C"] gives one item, at index 0. A numeric scale is mistyped and so stays
  // null. A null or mistyped optional stays absent and is not written.
  struct Case {
    const char* json;
    const char* part;  // a JSON pointer into the result written again
    const char* expected;
  } cases[] = {
      {R"({})", "/truth/ok", "true"},
      {R"({"items":[{"key":"A"}]})", "/items/0",
       R"({"key":"A","mark":"","category":"other","description":"","dimensions":"","spec":"","quantity":0,)"
       R"("quantityKnown":false,"work":"new","unit":"","sheets":[],"locs":[],"status":"OK","reason":"","source":"tag"})"},
      // A name no enumeration knows keeps the default.
      {R"({"items":[{"category":"storm","source":"survey","status":"MAYBE"}]})", "/items/0/category", R"("other")"},
      {R"({"items":[{"category":"storm","source":"survey","status":"MAYBE"}]})", "/items/0/source", R"("tag")"},
      {R"({"items":[{"category":"storm","source":"survey","status":"MAYBE"}]})", "/items/0/status", R"("OK")"},
      // A number that was not finite was written as null.
      {R"({"areas":[{"label":"Lot","value":null,"loc":{"x":null,"y":2}}]})", "/areas/0/value", "0"},
      {R"({"areas":[{"label":"Lot","value":null,"loc":{"x":null,"y":2}}]})", "/areas/0/loc/y", "2"},
      {R"({"planSet":{"name":"X","pages":"3","bytes":12.0}})", "/planSet",
       R"({"name":"X","fileName":"","bytes":12,"pages":0})"},
      {R"({"planSet":[1]})", "/planSet", R"({"name":"","fileName":"","bytes":0,"pages":0})"},
      {R"({"items":[1,{"key":"B"},null,"C"]})", "/items/0/key", R"("B")"},
      {R"({"items":[1,{"key":"B"},null,"C"]})", "/items/1", nullptr},
      {R"({"notes":["a",2,null,"b"]})", "/notes", R"(["a","b"])"},
      {R"({"notes":"a"})", "/notes", "[]"},
      {R"({"sheets":[{"page":2.0,"scale":null},{"scale":20}]})", "/sheets/0/scale", "null"},
      {R"({"sheets":[{"page":2.0,"scale":null},{"scale":20}]})", "/sheets/1/scale", "null"},
      {R"({"sheets":[{"page":2.0,"scale":null},{"scale":20}]})", "/sheets/0/page", "2"},
      {R"({"items":[{"note":null,"existing":1,"n":"7"}]})", "/items/0/note", nullptr},
      {R"({"items":[{"note":null,"existing":1,"n":"7"}]})", "/items/0/existing", nullptr},
      {R"({"items":[{"note":null,"existing":1,"n":"7"}]})", "/items/0/n", nullptr},
      {R"({"items":[{"quantity":true,"quantityKnown":1,"status":null}]})", "/items/0/status", R"("OK")"},
      {R"({"items":[{"quantity":true,"quantityKnown":1,"status":null}]})", "/items/0/quantityKnown", "false"},
      {R"({"totals":[{"parts":[{"unit":"LF","total":"12"}]}],"truth":{"ok":false,"misses":["MH-2"]}})",
       "/totals/0/parts", R"([{"unit":"LF","work":"","total":0}])"},
      {R"({"totals":[{"parts":[{"unit":"LF","total":"12"}]}],"truth":{"ok":false,"misses":["MH-2"]}})", "/truth/misses",
       R"(["MH-2"])"},
  };
  for (const auto& c : cases) {
    // Checks are made on the result as written again, so defaults filled in while reading show up
    // in the text.
    Json back(resultFromJson(c.json));
    Json::json_pointer at(c.part);
    // A null expectation means the key must be absent from the written result.
    if (!c.expected) {
      EXPECT_FALSE(back.contains(at)) << c.json << " " << c.part;
    } else {
      ASSERT_TRUE(back.contains(at)) << c.json << " " << c.part;
      EXPECT_EQ(writeJson(back[at]), c.expected) << c.json << " " << c.part;
    }
  }

  // The parse runs with exceptions off, so bad or truncated text gives a value that is not an
  // object, just as an array, null or number does; each of these throws std::invalid_argument.
  for (const char* notAnObject : {"[]", "null", "12", "not json", "{\"a\":", ""})
    EXPECT_THROW(resultFromJson(notAnObject), std::invalid_argument) << notAnObject;
}

}  // namespace
}  // namespace engine
