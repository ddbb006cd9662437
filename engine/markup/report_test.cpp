/*
 * Checks the report module through its public functions. It runs a table of escapeMarkdown inputs
 * against exact outputs and engineerQuestion for each conflict kind. writeDiscrepancies runs on
 * results built by the resultWith and conflict helpers, and the tests compare either the whole
 * text or chosen passages. Report fixtures pin the time zone so the formatted run time reads the
 * same everywhere.
 */
#include "engine/markup/report.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "engine/markup/test_result.h"

namespace engine {
namespace {

using testing::conflict;
using testing::resultWith;

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  // Restarts one byte after each hit, so overlapping matches are counted too.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class Report : public ::testing::Test {
 protected:
  void SetUp() override {
    // The expected header includes the run time as text, so TZ is set to UTC and tzset re-reads it
    // before each Report test.
    setenv("TZ", "UTC", 1);
    tzset();
  }
};

TEST(EscapeMarkdown, DrawingTextRendersAsWritten) {
  // A dash before a digit, or a dot followed by a digit, is not a list marker. Leading spaces are
  // dropped rather than escaped, and a "#" in mid-text is escaped as well.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"a|b", "a\\|b"},
      {"line\nfeed\r\nand\rcr", "line feed and cr"},
      {"u\u2028v\u2029w", "u v w"},
      {"<script>alert(1)</script>", "\\<script\\>alert(1)\\</script\\>"},
      {"# heading", "\\# heading"},
      {"> quote", "\\> quote"},
      {"1. item", "1\\. item"},
      {"2) item", "2\\) item"},
      {"1.5 FT", "1.5 FT"},
      {"- item", "\\- item"},
      {"-5 FT", "-5 FT"},
      {"---", "\\---"},
      {"*bold* _em_ `code` [link](x)", "\\*bold\\* \\_em\\_ \\`code\\` \\[link\\](x)"},
      {"A&amp;B", "A\\&amp;B"},
      {"back\\slash", "back\\\\slash"},
      {"    indented", "indented"},
      {"PIPE #4 TYPE 12\" RCP", "PIPE \\#4 TYPE 12\" RCP"},
  };
  for (const auto& c : cases) EXPECT_EQ(escapeMarkdown(c.in), c.out) << c.in;
}

TEST_F(Report, NoConflicts) {
  TakeoffResult r = resultWith(3, 0);
  r.notes = {"1 sheet is scanned images (C-3)."};
  std::string md = writeDiscrepancies(r);
  // Compares the whole output, so the blank line after every block, the notes list and the footer
  // rule are all pinned down.
  EXPECT_EQ(md,
            "# Discrepancies — Bramholt Lot F\n\n"
            "Varnolt · 3 sheets checked against each other · 0 conflicts found · Dec 14, 2026, 3:58 PM\n\n"
            "> Draft count for estimator review; verify all quantities and dimensions against plans before bidding.\n\n"
            "Coordinates are inches from the top-left corner of the sheet as printed. " +
                std::string(CONFLICT_BOX_SENTENCE) +
                "\n\n"
                "No conflicts found between sheets.\n\n"
                "## Notes\n\n"
                "- 1 sheet is scanned images (C-3).\n\n"
                "---\n\n"
                "*Powered by Tovik OS*\n");
}

TEST_F(Report, OneConflictInFull) {
  TakeoffResult r = resultWith(2, 0);
  r.conflicts.push_back(conflict("C-01", "Invert elevation", "MH-3", {"101.50", "101.20"}));
  // A pipe inside sheet text must be escaped in its cell, and an inX of 12.25 must print as 12.3
  // in.
  r.conflicts[0].values[0].locs[0].text = "INV 101.50 | E";
  r.conflicts[0].values[0].locs[0].inX = 12.25;
  TakeoffItem verify;
  verify.n = 4;
  verify.mark = "D1";
  verify.description = "Door 3'-0\" x 7'-0\"";
  verify.status = ItemStatus::verify;
  verify.reason = "size unreadable";
  Location l;
  l.sheet = "A-101";
  l.inX = 3;
  l.inY = 4.5;
  verify.locs = {l};
  r.items.push_back(verify);
  std::string md = writeDiscrepancies(r);
  EXPECT_NE(md.find("· 1 conflict found ·"), std::string::npos);
  EXPECT_NE(md.find("\n## C-01 — Invert elevation, MH-3\n\n**Values disagree.**\n\n"
                    "*Sheet-to-sheet contradiction · High · 0.30 ft*\n\n"
                    "| Value | Sheet | Where on the sheet | Text on the sheet |\n|---|---|---|---|\n"
                    "| 101.50 | C-1 | 12.3 in right, 2.0 in down | INV 101.50 \\| E |\n"
                    "| 101.20 | C-2 | 1.0 in right, 2.0 in down | 101.20 |\n\n"
                    "**Why it costs money.** Pipe is bid at the wrong depth.\n\n"
                    "**Ask the engineer:** which invert elevation governs for MH-3 — 101.50 or 101.20?\n\n"),
            std::string::npos)
      << md;
  // The VERIFY row uses the item's first location, written as the sheet, "@", and the same
  // inches-right and inches-down text as the table.
  EXPECT_NE(md.find("## Rows marked VERIFY on the schedule\n\n"
                    "- #4 D1 Door 3'-0\" x 7'-0\": size unreadable (A-101 @ 3.0 in right, 4.5 in down)\n\n---\n"),
            std::string::npos)
      << md;
}

TEST(EngineerQuestion, ChoosesOnlyBetweenDifferentReadings) {
  auto of = [](const char* kind, const char* attribute, const char* subject, std::vector<std::string> displays) {
    Conflict c = conflict("C-01", attribute, subject, displays);
    c.kind = kind;
    return engineerQuestion(c);
  };
  struct Case {
    std::string got, want;
  } cases[] = {
      {of("cross-sheet", "Invert elevation", "MH-3", {"101.50", "101.20"}),
       "which invert elevation governs for MH-3 — 101.50 or 101.20?"},
      {of("cross-sheet", "Scale", "", {"1\" = 20'", "1\" = 30'", "1\" = 20'"}),
       "which scale governs — 1\" = 20' or 1\" = 30'?"},
      {of("not-on-plans", "Plan placement", "CB-6", {"CB-6 in STORM STRUCTURE SCHEDULE"}),
       "is CB-6 still part of the work, and where is it placed?"},
      {of("not-on-plans", "Plan placement", "2", {"2 in DOOR SCHEDULE"}),
       "is mark 2 still part of the work, and where is it placed?"},
      {of("missing-from-schedule", "Schedule entry", "D7", {"D7 placed on the plans"}),
       "what size and spec does D7 take? The schedule does not list it."},
      {of("missing-dimension", "Dimensions", "W3", {"W3 has no width/height in WINDOW SCHEDULE"}),
       "what width and height does W3 take?"},
      // The same reading twice is still one reading.
      {of("cross-sheet", "Project number", "", {"2041", "2041"}), "confirm the project number: 2041."},
      {of("something-new", "Rim", "MH-1", {}), "confirm the rim for MH-1."},
  };
  // The Scale case repeats a reading and still offers two choices, and the digit subject gets the
  // word mark. The unknown kind with no values falls back to a bare confirm sentence.
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST_F(Report, ThirtyConflictsAllListedAndUnknownKindShownAsItself) {
  TakeoffResult r = resultWith(5, 30);
  // Index 7 is the eighth conflict. Its kind has no label, so it must appear raw in the italic
  // line.
  r.conflicts[7].kind = "something-new";
  std::string md = writeDiscrepancies(r);
  // Every one of the thirty conflicts gets its own heading and its own table.
  EXPECT_EQ(count(md, "\n## C-"), 30u);
  EXPECT_EQ(count(md, "|---|---|---|---|"), 30u);
  EXPECT_NE(md.find("## C-30 — "), std::string::npos);
  EXPECT_NE(md.find("*something-new · High · "), std::string::npos);
  EXPECT_NE(md.find("· 30 conflicts found ·"), std::string::npos);
}

TEST_F(Report, EveryDrawingTextEscaped) {
  TakeoffResult r = resultWith(1, 0);
  r.planSet.name = "# Lot <b>F</b>";
  // The CR LF inside the subject must become one space, so "_MH_\r\n3" is expected as "\_MH\_ 3".
  Conflict c = conflict("C-01", "*Rim*", "_MH_\r\n3", {"1|2", "<img src=x>"});
  c.headline = "`x` [y](z)";
  c.why = "> costs";
  // The delta sits mid-line in the report but is escaped on its own, so its leading "1." is still
  // escaped.
  c.delta = "1. much";
  r.conflicts.push_back(c);
  std::string md = writeDiscrepancies(r);
  EXPECT_NE(md.find("# Discrepancies — \\# Lot \\<b\\>F\\</b\\>\n"), std::string::npos);
  EXPECT_NE(md.find("## C-01 — \\*Rim\\*, \\_MH\\_ 3\n"), std::string::npos);
  EXPECT_NE(md.find("**\\`x\\` \\[y\\](z).**"), std::string::npos);
  EXPECT_NE(md.find("· 1\\. much*"), std::string::npos);
  EXPECT_NE(md.find("**Why it costs money.** \\> costs"), std::string::npos);
  // Every "<" in the report must follow a backslash. The report begins with "#", so at - 1 never
  // reaches before the start.
  for (size_t at = md.find('<'); at != std::string::npos; at = md.find('<', at + 1))
    EXPECT_EQ(md[at - 1], '\\') << md.substr(at, 20);
  EXPECT_EQ(md.find('\r'), std::string::npos);
}

}  // namespace
}  // namespace engine
