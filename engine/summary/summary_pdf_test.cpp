// The summary page laid out with a font of fixed advance, so that every
// width is known: what each part shows, and that nothing collides, and the
// page written with the document fonts, read back by poppler and qpdf.
#include "engine/summary/summary_pdf.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/markup/test_font.h"
#include "engine/vocabulary/vocabulary.h"

namespace engine {
namespace {

using testing::FixedFont;

// Every width in these tests follows from this font: a character is half the font size wide, so
// 4.75 points at 9.5 and 9 points at 18.
const FixedFont font;  // 5 points per character at size 10
// All four faces measure alike, so the layout's font choice never changes a width.
const SummaryMetrics metrics{font, font, font, font};

// Builds a pipe item whose key and mark are both "M" plus its number.
TakeoffItem item(int n, std::string description, double quantity, std::string unit,
                 ItemStatus status = ItemStatus::ok) {
  TakeoffItem i;
  i.n = n;
  i.key = i.mark = "M" + std::to_string(n);
  i.category = CategoryKey::pipe;
  i.description = std::move(description);
  i.quantity = quantity;
  i.unit = std::move(unit);
  i.status = status;
  return i;
}

// Ids are zero-padded to two digits: 1 gives C-01 and 12 gives C-12.
Conflict conflict(int n, std::string headline) {
  Conflict c;
  c.id = n < 10 ? "C-0" + std::to_string(n) : "C-" + std::to_string(n);
  c.headline = std::move(headline);
  return c;
}

// An empty display marks the category as empty, which the layout shows as "None in this set".
CategoryTotal total(const Category& c, std::string display, int verify = 0) {
  CategoryTotal t;
  t.category = c.key;
  t.label = std::string(c.label);
  t.unitHint = std::string(c.unitHint);
  t.display = std::move(display);
  t.empty = t.display.empty();
  t.verify = verify;
  return t;
}

// Fourteen sheets and no items, totals, areas or conflicts; each test adds what it checks.
TakeoffResult baseResult() {
  TakeoffResult r;
  r.engineVersion = "1.0.0";
  r.planSet.name = "Bramholt Lot F";
  r.finishedAt = "2026-03-01T18:00:00.000Z";
  r.sheets.resize(14);
  return r;
}

// The pointers point into ops and are valid only while that vector lives.
std::vector<const SummaryOp*> textsOf(const std::vector<SummaryOp>& ops) {
  std::vector<const SummaryOp*> out;
  for (const auto& op : ops)
    if (op.kind == SummaryOp::Text || op.kind == SummaryOp::TextRight) out.push_back(&op);
  return out;
}

// Returns the first operation whose text matches exactly, so a cut or wrapped text does not match
// its whole.
const SummaryOp* find(const std::vector<SummaryOp>& ops, std::string_view text) {
  for (const auto& op : ops)
    if (op.text == text) return &op;
  return nullptr;
}

// A text's horizontal extent.
std::pair<double, double> span(const SummaryOp& op) {
  // Right-aligned text ends at x, so its extent runs back from x by its width.
  double w = font.width(op.text, op.size);
  return op.kind == SummaryOp::TextRight ? std::pair{op.x - w, op.x} : std::pair{op.x, op.x + w};
}

// Zero counts take the plural and only one takes the singular, for sheets, items and rows to
// verify alike.
TEST(SummaryLayout, EveryCountAgreesWithItsNoun) {
  struct Case {
    int sheets, items, verify;
    std::vector<std::string> texts;
  } cases[] = {
      {1, 1, 1, {"1 sheet · March 1, 2026", "item numbered", "row to verify"}},
      {14, 2, 2, {"14 sheets · March 1, 2026", "items numbered", "rows to verify"}},
      {0, 0, 0, {"0 sheets · March 1, 2026", "items numbered", "rows to verify"}},
  };
  for (const auto& c : cases) {
    TakeoffResult r = baseResult();
    r.sheets.resize(c.sheets);
    for (int i = 0; i < c.items; ++i)
      r.items.push_back(item(i + 1, "Pipe", 10, "LF", i < c.verify ? ItemStatus::verify : ItemStatus::ok));
    auto ops = layoutSummary(r, metrics, 0);
    for (const std::string& text : c.texts) EXPECT_NE(find(ops, text), nullptr) << c.sheets << ": " << text;
  }
}

TEST(SummaryLayout, FiguresSayConflictInTheSingularAndFlagIt) {
  TakeoffResult one = baseResult();
  one.conflicts = {conflict(1, "Pond bottom EL 98.50 on C-3.1 but EL 98.00 on C-3.0")};
  // 4250 ms is passed as the elapsed time for the fourth figure.
  auto ops = layoutSummary(one, metrics, 4250);
  ASSERT_NE(find(ops, "conflict found"), nullptr);
  const SummaryOp* figure = nullptr;
  // The conflicts figure is the one size-26 text reading "1", and it must carry the flag color.
  for (const SummaryOp* op : textsOf(ops))
    if (op->text == "1" && op->size == 26) figure = op;
  ASSERT_NE(figure, nullptr);
  EXPECT_EQ(figure->color, SUMMARY_PALETTE.flag);
  EXPECT_NE(find(ops, "4.3 s"), nullptr);  // formatReadTime of the elapsed time

  auto none = layoutSummary(baseResult(), metrics, 0);
  EXPECT_NE(find(none, "conflicts found"), nullptr);
  EXPECT_NE(find(none, "No conflicts found between sheets."), nullptr);
  EXPECT_NE(find(none, "Conflicts found (0)"), nullptr);
  // With no conflicts, no figure may be flagged.
  for (const SummaryOp* op : textsOf(none)) {
    if (op->size == 26) { EXPECT_EQ(op->color, SUMMARY_PALETTE.ink) << op->text; }
  }
}

// The foot, under the draft note, names the deliverables in the order the
// page lists them.
TEST(SummaryLayout, FootNamesTheDeliverables) {
  auto ops = layoutSummary(baseResult(), metrics, 0);
  std::string foot;
  // Foot lines are the left-aligned texts at x 54 on or below baseline 56, which leaves out the
  // right-aligned attribution. Joining them with spaces restores the breaks that wrapping took
  // out.
  for (const SummaryOp* op : textsOf(ops))
    if (op->kind == SummaryOp::Text && op->x == 54 && op->y <= 56) foot += (foot.empty() ? "" : " ") + op->text;
  EXPECT_NE(foot.find("before bidding. Deliverables: Overlay.pdf · Schedule.xlsx · Discrepancies.md · Summary.pdf · "
                      "Walkthrough.mp4."),
            std::string::npos)
      << foot;
}

TEST(SummaryLayout, NameWrapsToTwoLinesAndMovesEverythingBelow) {
  TakeoffResult shortName = baseResult();
  TakeoffResult longName = baseResult();
  // Three 40-character words, each 360 points wide at size 18: no two fit the 504-point column
  // together, so each takes its own line, and the third is past the two-line cap.
  longName.planSet.name = std::string(40, 'a') + " " + std::string(40, 'b') + " " + std::string(40, 'c');
  auto a = layoutSummary(shortName, metrics, 0);
  auto b = layoutSummary(longName, metrics, 0);
  EXPECT_NE(find(b, std::string(40, 'a')), nullptr);
  EXPECT_NE(find(b, std::string(40, 'b')), nullptr);
  EXPECT_EQ(find(b, std::string(40, 'c')), nullptr);  // the third line is not drawn
  // The second name line moves everything below it down by one name line, 22 points.
  EXPECT_DOUBLE_EQ(find(a, "Quantities by category")->y - find(b, "Quantities by category")->y, 22);
  // For a one-line name the sub-line sits one 22-point step below the first name line at 668.
  EXPECT_EQ(find(a, "14 sheets · March 1, 2026")->y, 668 - 22);
}

TEST(SummaryLayout, CategoryAmountsStatedQuantitiesAndSiteData) {
  TakeoffResult r = baseResult();
  // The second total has an empty display, so it must read as none and carry no verify note.
  r.totals = {total(CATEGORIES[1], "245.5 LF", 2), total(CATEGORIES[3], "")};
  for (int n = 1; n <= 10; ++n) r.items.push_back(item(n, "Pipe run " + std::to_string(n), 12.5, "LF"));
  // 1234.567 must print with a thousands separator and be rounded to two places.
  r.items[0].quantity = 1234.567;
  r.items[1].status = ItemStatus::verify;
  // The EA item goes first and is not listed, so the nine stated slots go to Pipe run 1 through 9
  // and Pipe run 10 is left out.
  r.items.insert(r.items.begin(), item(0, "Inlet", 3, "EA"));  // each: not a stated quantity
  // Thirteen rows against the twelve-row cap, so Area 13 is dropped.
  for (int n = 1; n <= 13; ++n) {
    SiteDataRow row;
    row.label = "Area " + std::to_string(n);
    row.value = n == 1 ? 125452.8 : 43560;
    row.unit = "SF";
    r.areas.push_back(row);
  }
  auto ops = layoutSummary(r, metrics, 0);
  EXPECT_NE(find(ops, "245.5 LF · 2 verify"), nullptr);
  EXPECT_NE(find(ops, "None in this set"), nullptr);
  EXPECT_NE(find(ops, "1,234.57 LF"), nullptr);
  EXPECT_NE(find(ops, "12.5 LF · verify"), nullptr);
  EXPECT_NE(find(ops, "Pipe run 9"), nullptr);
  EXPECT_EQ(find(ops, "Pipe run 10"), nullptr);  // nine stated quantities at most
  EXPECT_EQ(find(ops, "Inlet"), nullptr);
  EXPECT_NE(find(ops, "Area 12"), nullptr);
  EXPECT_EQ(find(ops, "Area 13"), nullptr);
  EXPECT_NE(find(ops, "125,452.8 SF"), nullptr);
  EXPECT_NE(find(ops, "43,560 SF"), nullptr);
  // With no areas, the placeholder starts at the right column, 318.
  EXPECT_EQ(find(layoutSummary(baseResult(), metrics, 0), "No tabulated areas in this set.")->x, 318);
}

// The fullest page: a two-line name, sixteen categories with long amounts,
// nine stated quantities, twelve site rows and twenty conflicts.
TakeoffResult crowded() {
  TakeoffResult r = baseResult();
  // Each 60-character word is 540 points wide at size 18, wider than the 504-point column, so each
  // kept name line must be cut by fitText.
  r.planSet.name = std::string(60, 'N') + " " + std::string(60, 'M') + " " + std::string(60, 'O');
  for (const Category& c : CATEGORIES) r.totals.push_back(total(c, "1,234,567.89 LF · 98,765 EA · 12 SY removed", 3));
  for (int n = 1; n <= 9; ++n)
    r.items.push_back(item(n, "A very long description of stated quantity " + std::to_string(n), 1234567.891, "LF"));
  for (int n = 1; n <= 12; ++n) {
    SiteDataRow row;
    row.label = "A very long site data label number " + std::to_string(n);
    row.value = 123456789.12;
    row.unit = "ACRES";
    r.areas.push_back(row);
  }
  // Twenty conflicts with 300-character headlines, far more than fit above the list floor.
  for (int n = 1; n <= 20; ++n) r.conflicts.push_back(conflict(n, std::string(300, 'h')));
  return r;
}

TEST(SummaryLayout, CrowdedPageKeepsAmountsInTheirColumnsAndTheListOffTheFoot) {
  auto ops = layoutSummary(crowded(), metrics, 0);
  const SummaryOp* more = nullptr;
  for (const SummaryOp* op : textsOf(ops)) {
    // Every text must lie between the margins, 54 and 558.
    auto [x0, x1] = span(*op);
    EXPECT_GE(x0, 54 - 1e-9) << op->text;
    EXPECT_LE(x1, 558 + 1e-9) << op->text;
    if (op->text.rfind("…and ", 0) == 0) more = op;
    // Everything above the foot stays clear of its rule.
    if (op->y > 60) { EXPECT_GE(op->y - 0.25 * op->size, 70 + 1) << op->text; }
  }
  // With sixteen categories and nine stated quantities the list closes at once.
  ASSERT_NE(more, nullptr);
  // The block is pushed up to its floor, and its first list line at 80 is already under 120, so
  // the list folds before any conflict is drawn.
  EXPECT_EQ(more->text, "…and 20 more — see Discrepancies.md");
  // The fold line itself must not fall below the lowest list baseline.
  EXPECT_GE(more->y, 80);

  // Amounts never reach into their label, nor past their column.
  for (size_t i = 0; i + 1 < ops.size(); ++i) {
    // A label is a Text directly followed by a TextRight on the same baseline, which is the order
    // in which layoutSummary emits a label and its amount.
    const SummaryOp& label = ops[i];
    const SummaryOp& amount = ops[i + 1];
    if (label.kind != SummaryOp::Text || amount.kind != SummaryOp::TextRight || label.y != amount.y) continue;
    EXPECT_GE(span(amount).first, span(label).second + 6 - 1e-9) << label.text << " | " << amount.text;
    // Left-column amounts end at 294, and right-column ones at the right margin, 558.
    EXPECT_LE(amount.x, label.x < 318 ? 294 : 558);
    if (label.x == 66) {  // a category's amount, too long for its row: cut, not overlapping
      EXPECT_NE(amount.text.find("…"), std::string::npos) << amount.text;
    }
  }
}

// What a command prints, and its exit status.
std::pair<std::string, int> run(const std::string& command) {
  // stderr is merged so its messages reach the failure output; pclose is the deleter, so the
  // stream is closed even if reading stops early.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
  std::string out;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), pipe.get())) > 0) out.append(buf.data(), n);
  // release() hands the stream over so that pclose runs once, here, and its exit status is kept
  // instead of being dropped by the deleter.
  int status = pclose(pipe.release());
  return {out, status};
}

TEST(SummaryPdf, OneLetterPageWithEmbeddedFontsAndTheFigures) {
  TakeoffResult r = crowded();
  r.planSet.name = "Bramholt Lot F — grading & stormwater";
  // Trimmed from the crowded page: four categories, three stated items, two site rows and two
  // conflicts.
  r.totals.resize(4);
  r.items.resize(3);
  r.areas.resize(2);
  r.conflicts.resize(2);
  r.conflicts[0].headline = "Pond A bottom is EL 98.50 on C-3.1 but EL 98.00 on C-3.0";
  // An EA item with verify status brings the items to four and the rows to verify to one.
  r.items.push_back(item(10, "Type C inlet", 3, "EA", ItemStatus::verify));
  // 83000 ms is shown as "1 min 23 s" among the figures.
  std::string pdf = buildSummaryPdf(r, loadDeliverableFonts(), 83000);
  auto path = std::filesystem::temp_directory_path() / "varnolt-summary-test.pdf";
  std::ofstream(path, std::ios::binary) << pdf;

  // qpdf --check must exit with 0 and report no syntax or stream encoding errors.
  auto [check, checkStatus] = run("qpdf --check '" + path.string() + "'");
  EXPECT_EQ(checkStatus, 0) << check;
  EXPECT_NE(check.find("No syntax or stream encoding errors found"), std::string::npos) << check;
  auto [info, infoStatus] = run("pdfinfo '" + path.string() + "'");
  EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
  EXPECT_NE(info.find("612 x 792 pts (letter)"), std::string::npos) << info;
  EXPECT_NE(info.find("Producer:        Varnolt 1.0.0"), std::string::npos) << info;
  auto [fonts, fontsStatus] = run("pdffonts '" + path.string() + "'");
  // Four fonts, each embedded as a subset: "yes yes" in the emb and sub columns.
  int embedded = 0;
  // After each match the search jumps to the end of that line, so each font line counts once.
  for (size_t at = 0; (at = fonts.find(" yes yes ", at)) != std::string::npos; at = fonts.find('\n', at)) ++embedded;
  EXPECT_EQ(embedded, 4) << fonts;
  auto [text, textStatus] = run("pdftotext -layout '" + path.string() + "' -");
  // The texts read back through pdftotext's layout mode include the name's dash and ampersand, the
  // conflict id, the figures and the foot's last deliverable.
  for (const char* figure : {"4", "items numbered", "2", "conflicts found", "row to verify", "1 min 23 s",
                             "time elapsed", "Bramholt Lot F — grading & stormwater", "14 sheets", "C-01",
                             "Pond A bottom is EL 98.50", "Powered by Tovik OS", "Walkthrough.mp4."}) {
    EXPECT_NE(text.find(figure), std::string::npos) << figure << "\n" << text;
  }
  // The fullest page writes as cleanly; VARNOLT_SUMMARY_OUT keeps both files to look at.
  auto full = std::filesystem::temp_directory_path() / "varnolt-summary-crowded-test.pdf";
  // The crowded page, with its cut names and folded list, must also pass qpdf.
  std::ofstream(full, std::ios::binary) << buildSummaryPdf(crowded(), loadDeliverableFonts(), 4250);
  EXPECT_EQ(run("qpdf --check '" + full.string() + "'").second, 0);
  // Both files are copied out only when the variable names a directory; the temporary files are
  // removed afterwards.
  if (const char* keep = std::getenv("VARNOLT_SUMMARY_OUT")) {
    std::filesystem::copy_file(path, std::filesystem::path(keep) / "summary.pdf",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(full, std::filesystem::path(keep) / "summary-crowded.pdf",
                               std::filesystem::copy_options::overwrite_existing);
  }
  std::filesystem::remove(path);
  std::filesystem::remove(full);
}

}  // namespace
}  // namespace engine
