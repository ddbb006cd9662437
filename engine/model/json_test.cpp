#include <gtest/gtest.h>

#include "engine/model/json.h"

namespace engine {
namespace {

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
  tag.note = "";
  tag.source = "tag";
  tag.existing = false;
  tag.n = 7;
  EXPECT_EQ(writeJson(toJson(tag)),
            R"j({"key":"MH-1","mark":"","category":"","description":"","dimensions":"","spec":"","quantity":1,)j"
            R"j("quantityKnown":true,"work":"new","unit":"EA","sheets":["C-3"],"locs":[{"page":2,"sheet":"C-3",)j"
            R"j("x":864.25,"y":0,"x0":0,"y0":0,"x1":0,"y1":0,"inX":12,"inY":4.5,"text":"MH-1"}],"status":"OK",)j"
            R"j("reason":"","note":"","source":"tag","existing":false,"n":7})j");
  TakeoffItem unplaced;  // a scheduled row that was never placed carries neither note nor existing
  unplaced.source = "schedule";
  std::string json = writeJson(toJson(unplaced));
  EXPECT_EQ(json.find("\"note\""), std::string::npos);
  EXPECT_EQ(json.find("\"existing\""), std::string::npos);
  EXPECT_EQ(json.find("\"n\""), std::string::npos);

  Conflict c;
  c.kind = "scale";
  c.values = {ConflictValue{"1:20", "1 IN = 20 FT", {l}}};
  c.severity = "high";
  EXPECT_EQ(writeJson(toJson(c)).find("\"id\""), std::string::npos);
  c.id = "C-01";
  std::string withId = writeJson(toJson(c));
  EXPECT_NE(withId.find(R"j("severity":"high","id":"C-01"})j"), std::string::npos);
  EXPECT_NE(withId.find(R"j({"kind":"scale","attribute":"","subject":"","values":[{"value":"1:20",)j"), std::string::npos);
}

}  // namespace
}  // namespace engine
