/*
 * Checks the ordering and numbering rules and the off-sheet check with small built-up records.
 * Conflicts get one located value per listed page, and items a key, locations and an optional
 * reason. Tables of cases pin down the tie-breaking, the half-inch tolerance and the exact reason
 * texts.
 */
#include "engine/pipeline/numbering.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

// A location with its page, inches and sheet label; the label defaults to "C-1".
Location loc(int page, double inX, double inY, std::string sheet = "C-1") {
  Location l;
  l.page = page;
  l.inX = inX;
  l.inY = inY;
  l.sheet = std::move(sheet);
  return l;
}

// One value per listed page, each at (1, 1); an empty list gives a conflict with no locations at
// all.
Conflict conflict(std::string kind, std::string severity, std::vector<int> pages) {
  Conflict c;
  c.kind = std::move(kind);
  c.severity = std::move(severity);
  for (int p : pages) c.values.push_back(ConflictValue{"v", "v", {loc(p, 1, 1)}});
  return c;
}

TEST(NumberConflicts, IdsHaveAtLeastTwoDigits) {
  // A hundred equal conflicts: the stable sort leaves them in place, so the ids show that padding
  // stops at two digits.
  std::vector<Conflict> many(100, conflict("scale", "high", {0}));
  auto numbered = numberConflicts(many);
  EXPECT_EQ(numbered[0].id, "C-01");
  EXPECT_EQ(numbered[8].id, "C-09");
  EXPECT_EQ(numbered[9].id, "C-10");
  EXPECT_EQ(numbered[98].id, "C-99");
  EXPECT_EQ(numbered[99].id, "C-100");
}

// "high1" sorts before "high3" because its lowest page is 1, though its first value is on page 4;
// "nowhere" has no page and sorts after "p9" but still before every medium conflict.
TEST(NumberConflicts, SeverityThenFirstPageThenMergeOrder) {
  struct Case {
    const char* name;
    std::vector<Conflict> merged;
    std::vector<std::string> order;  // kinds after sorting
  } cases[] = {
      {"high before medium, then by first page",
       {conflict("high3", "high", {3, 5}), conflict("high1", "high", {4, 1}), conflict("medium0", "medium", {0})},
       {"high1", "high3", "medium0"}},
      {"equal keys keep merge order",
       {conflict("cross-sheet", "medium", {2}), conflict("scale", "medium", {2}),
        conflict("schedule-vs-plan", "medium", {2})},
       {"cross-sheet", "scale", "schedule-vs-plan"}},
      {"no location comes last within its severity",
       {conflict("nowhere", "high", {}), conflict("p9", "high", {9}), conflict("m0", "medium", {0})},
       {"p9", "nowhere", "m0"}},
  };
  // Only the kinds are compared, in sorted order, and the case name labels a failure.
  for (const auto& c : cases) {
    std::vector<std::string> got;
    for (const auto& x : numberConflicts(c.merged)) got.push_back(x.kind);
    EXPECT_EQ(got, c.order) << c.name;
  }
}

// An item with a key, its locations and an optional reason, so appending to an existing reason can
// be tested.
TakeoffItem keyedItem(std::string key, std::vector<Location> locs, std::string reason = "") {
  TakeoffItem i;
  i.key = std::move(key);
  i.locs = std::move(locs);
  i.reason = std::move(reason);
  return i;
}

TEST(NumberItems, DropsUnplacedAndOrdersByPageThenDownThenAcross) {
  // On page 0, "top" (inY 1) comes first; "left" and "tieA" tie on inY 2 and inX 3 and keep input
  // order; "right" follows; "nan" goes last; "p1" follows on page 1; "none" is dropped.
  auto items = numberItems({keyedItem("p1", {loc(1, 0, 0)}), keyedItem("none", {}), keyedItem("right", {loc(0, 9, 2)}),
                            keyedItem("left", {loc(0, 3, 2)}), keyedItem("top", {loc(0, 20, 1)}),
                            keyedItem("tieA", {loc(0, 3, 2)}), keyedItem("nan", {loc(0, NAN, NAN)})});
  std::vector<std::string> keys;
  for (const auto& i : items) keys.push_back(i.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"top", "left", "tieA", "right", "nan", "p1"}));
  // Numbers run from 1 in sorted order.
  for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].n, static_cast<int>(i + 1));
}

// On a 36 by 24 in sheet, each edge with the half inch lands and a tenth beyond it does not; page
// 1 has no sheet, page -1 is out of range, and NaN and infinity fail the finite test.
TEST(OffSheet, HalfAnInchOfTolerance) {
  Sheet s;
  s.widthIn = 36;
  s.heightIn = 24;
  std::vector<Sheet> sheets = {s};
  struct Case {
    Location l;
    bool lands;
  } cases[] = {
      {loc(0, 36.5, 12), true}, {loc(0, 36.6, 12), false},    {loc(0, -0.5, -0.5), true}, {loc(0, -0.6, 1), false},
      {loc(0, 1, 24.5), true},  {loc(0, 1, 24.6), false},     {loc(1, 1, 1), false},      {loc(-1, 1, 1), false},
      {loc(0, NAN, 1), false},  {loc(0, INFINITY, 1), false},
  };
  for (const auto& c : cases) {
    std::vector<TakeoffItem> items = {keyedItem("x", {c.l})};
    EXPECT_EQ(checkOffSheet(items, sheets), c.lands ? 0 : 1) << c.l.page << " " << c.l.inX << " " << c.l.inY;
    // A landing location leaves the item's status as it was, ok.
    EXPECT_EQ(items[0].status, c.lands ? ItemStatus::ok : ItemStatus::verify);
  }
}

TEST(OffSheet, ReasonTexts) {
  Sheet s;
  s.widthIn = 36;
  s.heightIn = 24;
  std::vector<TakeoffItem> items = {
      keyedItem("one", {loc(0, 40, 2, "C-1")}),
      keyedItem("two", {loc(0, 1, 1), loc(0, -1, 30.04, "C-1"), loc(3, 2.25, 1, "Page 4")}, "size not read"),
      keyedItem("fine", {loc(0, 1, 1)}, "kept"),
  };
  // "one" lies past 36.5 in across and "two" has two off-sheet locations out of three, so two
  // items are flagged; "fine" lands.
  EXPECT_EQ(checkOffSheet(items, {s}), 2);
  EXPECT_EQ(items[0].reason,
            "1 of 1 location do not land on the sheet (C-1 @ 40.0in,2.0in) — the coordinate is wrong, find it by eye");
  // The earlier reason comes first, 30.04 prints as 30.0 and 2.25 as 2.3, and page 3 is off
  // because the list holds one sheet.
  EXPECT_EQ(items[1].reason,
            "size not read; 2 of 3 locations do not land on the sheet (C-1 @ -1.0in,30.0in; Page 4 @ 2.3in,1.0in) — "
            "the coordinate is wrong, find it by eye");
  // An item whose locations all land keeps its reason and status.
  EXPECT_EQ(items[2].reason, "kept");
  EXPECT_EQ(items[2].status, ItemStatus::ok);
}

}  // namespace
}  // namespace engine
