/*
 * Tests the two call-out readers on single texts, then the whole count on small plan sets. `said`
 * flattens a reading into one string so each case is one comparison. `runs` and `withRuns` lay
 * pieces end to end on one baseline, as a PDF gives a code with raised inches, so the counting can
 * string them back into one chain. `sizeItems` picks out the call-out items and checks that each
 * is marked for verification with its reason.
 */
#include "engine/counting/sizes.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/testing/counted_set.h"

namespace engine {
namespace {

using testing::PageMaker;
using Set = testing::PlanSet;

// What a call-out reads as: "" when it names no opening, else
// "<cat> <width> x <height> <type> (<units>) <mark>".
std::string said(const std::optional<SizeCallout>& c) {
  // Any reading holds at least its spaces and parentheses, so "" stands only for no call-out.
  if (!c) return "";
  // Empty fields still get their separating spaces, which is why a reading without a type shows
  // two spaces before "(1)".
  return (c->cat ? std::string(nameOf(*c->cat)) : "") + " " + c->width + " x " + c->height + " " + c->type + " (" +
         std::to_string(c->units) + ") " + c->mark;
}

// A size with no type word needs a door height (80, 84 or 96 inches): 12'-0" x 10'-6" is 126
// inches tall and gives nothing. "PROVIDE …", "SHALL" and a trailing "x 2" fail because the
// pattern is anchored and every word after the size must be a type word. "6 1/2" does not match
// the whole-inch pattern.
TEST(SizeCallouts, WrittenSizes) {
  struct Case {
    const char* text;
    const char* reads;
  } cases[] = {
      {"3'-4\" X 5'-0\" S.H.", "window 3'-4\" x 5'-0\" single hung (1) "},
      {"4'-0\" X 5'-0\" F.X.", "window 4'-0\" x 5'-0\" fixed (1) "},
      {"3'-0\" x 6'-8\"", "door 3'-0\" x 6'-8\"  (1) "},
      {"4'-8\" x 6'-8\" LOUVERED", "door 4'-8\" x 6'-8\" louvered (1) "},
      {"3'-0\" x 1'-0\" F.X. PRIVACY", "window 3'-0\" x 1'-0\" fixed privacy (1) "},
      {"(2) 3'-0\" x 4'-0\" CSMT", "window 3'-0\" x 4'-0\" casement (2) "},
      {"16'-0\" x 7'-0\" O.H. DOOR", "door 16'-0\" x 7'-0\" overhead (1) "},
      // Room sizes, landings, lumber, hardware and notes give no opening.
      {"14'6\"x11'3\"", ""},
      {"12'-0\" x 10'-6\"", ""},
      {"3'x3' MIN. LANDING", ""},
      {"3\" x 3\" x 1/4\" PLATE WASHERS", ""},
      {"2 X 10", ""},
      {"22x30 MIN.", ""},
      {"3'-0\" x 6'-8\" DOOR SHALL BE SOLID CORE", ""},
      {"PROVIDE 3'-0\" x 6'-8\" DOOR", ""},
      {"40'-0\" x 7'-0\"", ""},
      {"10'-0\" x 8'-0\"", ""},
      {"16'-0\" x 7'-0\" GARAGE DOOR", "door 16'-0\" x 7'-0\" garage (1) "},
      {"3'-0\" x 5'-0\" S.H. x 2", ""},
      {"2'-6 1/2\" x 6'-8\"", ""},
  };
  // Every case reads with the default rules.
  for (const auto& c : cases) EXPECT_EQ(said(readWrittenSize(c.text)), c.reads) << c.text;
}

// A code's category comes from its height: 3060 is 72 inches tall, not a door height, so it is a
// window, while 3068 at 80 inches is a door. A four-digit code in one size needs a count or type
// word, so "3060" alone and "28" give nothing. "SEE" is not a type word, and an inch value of 14
// is over 11.
TEST(SizeCallouts, SizeCodes) {
  // Pieces of one baseline: the feet in 5.4 points, the inches in 4.05.
  struct Case {
    const char* what;
    std::vector<SizedText> pieces;
    const char* reads;
  } cases[] = {
      {"window code", {{"3", 5.4}, {"0", 4.05}, {"6", 5.4}, {"0", 4.05}}, "window 3'-0\" x 6'-0\"  (1) 3060"},
      {"door height", {{"3", 5.4}, {"0", 4.05}, {"6", 5.4}, {"8", 4.05}}, "door 3'-0\" x 6'-8\"  (1) 3068"},
      {"width only", {{"2", 5.4}, {"8", 4.05}}, "door 2'-8\" x   (1) 28"},
      {"width and type", {{"6", 5.4}, {"0 B. F.", 4.05}}, "door 6'-0\" x  bifold (1) 60B.F."},
      {"counted",
       {{"(2)", 4.05}, {"3", 5.4}, {"0", 4.05}, {"5", 5.4}, {"0", 4.05}},
       "window 3'-0\" x 5'-0\"  (2) 3050"},
      {"unicode superscripts", {{"3⁰6⁸", 5.4}}, "door 3'-0\" x 6'-8\"  (1) 3068"},
      {"one size, counted", {{"(2) 20 30", 4.05}}, "window 2'-0\" x 3'-0\"  (2) 2030"},
      {"one size, typed", {{"3068 DOOR", 4.05}}, "door 3'-0\" x 6'-8\"  (1) 3068"},
      // Numbers in one size, nail sizes and notes are no codes.
      {"bare number", {{"3060", 4.05}}, ""},
      {"two digits", {{"28", 4.05}}, ""},
      {"nail size", {{"8d", 4.05}}, ""},
      {"a note after", {{"2", 5.4}, {"8", 4.05}, {" SEE NOTE 4", 4.05}}, ""},
      {"inches past 11", {{"3", 5.4}, {"14", 4.05}}, ""},
      {"dimension", {{"6' 5-1/2\"", 4.05}}, ""},
  };
  // The readers themselves judge which pieces are small, measured against the largest digit size
  // in the call-out.
  for (const auto& c : cases) EXPECT_EQ(said(readSizeCode(c.pieces)), c.reads) << c.what;
}

// Runs of one baseline from (x, y) along the angle, each starting where the
// last ends: how a size code's feet and raised inches come out of a PDF.
std::vector<TextLine> runs(int page, const std::vector<SizedText>& pieces, double x, double y, double angle = 0) {
  std::vector<TextLine> out;
  for (const auto& p : pieces) {
    // The made line's width decides where the next run starts, so the pieces butt together with no
    // gap.
    out.push_back(PageMaker::make(page, p.text, x, y, p.size, angle));
    (angle == 90 ? y : x) += out.back().w;
  }
  return out;
}

// The maker is taken and returned by value, so callers must assign the result back, as in `first =
// withRuns(first, …)`.
PageMaker withRuns(PageMaker p, const std::vector<SizedText>& pieces, double x, double y, double angle = 0) {
  for (auto& l : runs(p.page.page, pieces, x, y, angle)) p.line(l.text, l.x, l.y, l.size, l.angle);
  return p;
}

struct Counted {
  std::string description, dimensions;
  double quantity;
  std::vector<std::string> sheets;
};

std::vector<Counted> sizeItems(const Counting& c) {
  std::vector<Counted> out;
  // Only call-out doors and windows are kept; tag and schedule items are left out of the
  // comparison.
  for (const auto& i : c.items)
    if (i.source == ItemSource::callout && (i.category == CategoryKey::door || i.category == CategoryKey::window)) {
      EXPECT_EQ(i.status, ItemStatus::verify) << i.description;
      EXPECT_NE(i.reason.find("size call-out"), std::string::npos) << i.description;
      out.push_back({std::string(nameOf(i.category)) + " " + i.description, i.dimensions, i.quantity, i.sheets});
    }
  return out;
}

// Single hung totals 5 on two sheets: two on the first page (one turned 90 degrees) and 1 + (2) on
// the second. The elevations sheet adds none, and the door in the title band is filtered out.
TEST(SizeCallouts, CountedPerPlacementOnFloorPlans) {
  const std::string window = "3'-4\" X 5'-0\" S.H.", door = "3'-0\" x 6'-8\"";
  PageMaker first(0);
  first.line(window, 400, 1200).line(window, 900, 700, 10, 90).line(door, 600, 1000);
  // The second line sits 12 units below the first at the same x, so `wrappedAfter` joins it. The
  // result reads as a 3'-0" x 1'-0" fixed window.
  first.line("3'-0\" x", 1200, 900).line("1'-0\" F.X.", 1200, 888);  // a size broken after its x
  first.line("14'6\"x11'3\"", 700, 800).line("3'x3' MIN. LANDING", 700, 760);
  first.line(door, 2450, 300);  // in the title band
  // This reads as code 3060, a 72-inch-tall window.
  first = withRuns(first, {{"3", 10}, {"0", 7.5}, {"6", 10}, {"0", 7.5}}, 1500, 1200);
  // This turned width-only code reads as a 2'-8" door.
  first = withRuns(first, {{"2", 10}, {"8", 7.5}}, 1600, 900, 90);
  // The type word keeps 6⁰ B.F. apart from other six-foot widths by its mark 60B.F.
  first = withRuns(first, {{"6", 10}, {"0 B. F.", 7.5}}, 1700, 900);
  PageMaker second(1);
  second.line(window, 400, 1200).line("(2) " + window, 500, 600);
  PageMaker elevations(2);
  elevations.line(door, 650, 1050).line(window, 450, 1250);
  Counting c = Set{}
                   .add(first, "A-1", "FIRST FLOOR PLAN")
                   .add(second, "A-2", "SECOND FLOOR PLAN")
                   .add(elevations, "A-3", "ELEVATIONS")
                   .count();
  std::vector<Counted> items = sizeItems(c);
  struct Want {
    const char* description;
    const char* dimensions;
    double quantity;
    size_t sheets;
  } want[] = {
      {"window Window 3'-4\" x 5'-0\" single hung", "3'-4\" x 5'-0\"", 5, 2},
      {"door Door 3'-0\" x 6'-8\"", "3'-0\" x 6'-8\"", 1, 1},
      {"window Window 3'-0\" x 1'-0\" fixed", "3'-0\" x 1'-0\"", 1, 1},
      {"window Window 3'-0\" x 6'-0\"", "3'-0\" x 6'-0\"", 1, 1},
      {"door Door 2'-8\" wide", "2'-8\"", 1, 1},
      {"door Door 6'-0\" wide bifold", "6'-0\"", 1, 1},
  };
  // Exactly six items are expected, so anything extra from the room size, the landing, the title
  // band or the elevations fails here.
  ASSERT_EQ(items.size(), std::size(want));
  for (const auto& w : want) {
    auto it =
        std::find_if(items.begin(), items.end(), [&](const Counted& i) { return i.description == w.description; });
    ASSERT_NE(it, items.end()) << w.description;
    EXPECT_EQ(it->dimensions, w.dimensions) << w.description;
    EXPECT_EQ(it->quantity, w.quantity) << w.description;
    EXPECT_EQ(it->sheets.size(), w.sheets) << w.description;
  }
}

// With D1 tags on the sheet, doors are left to the tags, and only the window counts. Site,
// structural and elevation sheets give none. An untitled sheet whose text says FLOOR PLAN is
// expected to count both.
TEST(SizeCallouts, LeftToTagsAndKeptOffOtherSheets) {
  const std::string door = "3'-0\" x 6'-8\"", window = "3'-0\" x 5'-0\" S.H.";
  struct Case {
    const char* what;
    Set set;
    size_t items;
  } cases[] = {
      // Doors already counted by their tags keep only the tags' count.
      {"door tags", Set{}.add("A-1", "FLOOR PLAN", {"D1", "D1", door, window}), 1},
      {"site plan", Set{}.add("C-1", "SITE PLAN", {door, window}), 0},
      {"structural sheet", Set{}.add("S-1", "FOUNDATION PLAN", {door, window}), 0},
      {"elevations", Set{}.add("A-3", "NORTH ELEVATION", {door, window}), 0},
      {"a plan's view label", Set{}.add("A-2", "", {"FLOOR PLAN", door, window}), 2},
  };
  for (const auto& c : cases) EXPECT_EQ(sizeItems(c.set.count()).size(), c.items) << c.what;
}

}  // namespace
}  // namespace engine
