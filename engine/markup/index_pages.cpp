/*
 * Draws the index pages put in front of the sheets: a header on every page, a table with one row
 * per sheet, a footer, and on the first page a right-hand column with the legend, conflicts and
 * notes. writeIndexPages asks indexPageCount how many pages the sheets need, inserts that many at
 * the front and fills them in sheet order. The first page holds up to 26 rows and each later one
 * up to 40 at a tighter pitch. Each page is drawn through an IndexPage, which pairs a PagePainter
 * with the embedded fonts and is finished before the next page starts.
 */
#include "engine/markup/index_pages.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/markup/painter.h"
#include "engine/vocabulary/vocabulary.h"

namespace engine {

namespace {

const SummaryPalette& P = SUMMARY_PALETTE;

// An index page, in PDF points from its bottom-left corner.
struct Index {
  static constexpr double kWidth = 2448, kHeight = 1584;
  static constexpr double kLeft = 96, kRight = 2352;
  // Rows per page: 26 on the first, beside the side column, and 40 on each later one;
  // indexPageCount uses the same two numbers.
  static constexpr int kFirstRows = 26, kMoreRows = 40;
  // Baseline of the first row on every page; row i sits i pitches below it. On a later page the
  // fortieth row (i 39) lands at 1194 − 39·27 = 141.
  static constexpr double kFirstRowY = 1194;
  static constexpr double kFirstPitch = 30, kFirstSize = 13;
  // Forty rows at the first page's pitch would run over the footer (its rule
  // at y 120): further pages set them closer and a point smaller, the last
  // baseline at 141 and its separator above the rule.
  static constexpr double kMorePitch = 27, kMoreSize = 12;
  // Column x positions of the table; each cell's text is fitted to end before the next column
  // starts.
  static constexpr double kLabelX = 96, kTitleX = 246, kCalloutsX = 1106.88, kConflictsX = 1236.88;
  static constexpr double kPageX = 1376.88, kTableRight = 1466.88;
  static constexpr double kTitleWidth = 840.88, kConflictsWidth = 130;
  static constexpr double kColumnGap = 10;
  static constexpr double kSideX = 1556.88;
  static constexpr double kChipTextX = 1622.88;
  static constexpr double kHeadlineWidth = 729.12, kNoteWidth = 795.12;
  // Lowest baselines in the side column. Below kConflictsStopY the conflict list gives way to a
  // "more" line, and below kNotesStopY note lines are skipped.
  static constexpr double kConflictsStopY = 240, kNotesStopY = 200;
};

// A location belongs to a sheet when its sheet label matches exactly; page numbers are not
// compared.
bool onSheet(const Location& loc, const Sheet& sheet) { return loc.sheet == sheet.label; }

class IndexPage {
 public:
  IndexPage(pdf::EditablePage& page, const EmbeddedFonts& fonts) : p_(page), f_(fonts) {}

  TextStyle sans(double size, Rgb colour = P.ink) const { return {f_.sans.get(), size, colour}; }
  TextStyle bold(double size, Rgb colour = P.ink) const { return {f_.sansBold.get(), size, colour}; }
  TextStyle serif(double size) const { return {f_.serif.get(), size, P.ink}; }

  // Text cut with "…" to fit `width`, so it never reaches the next column.
  void fitted(std::string_view text, double x, double y, const TextStyle& style, double width) {
    // fitText returns "" when not even one character and the ellipsis fit, so such text is left
    // out rather than drawn over the neighbour.
    p_.text(fitText(*style.font, text, style.size, width), x, y, style);
  }

  PagePainter& painter() { return p_; }

  void finish() { p_.finish(); }

 private:
  PagePainter p_;
  const EmbeddedFonts& f_;
};

// Every index page gets the white ground, gold top strip, mark, title, plan-set line, run stamp
// and column heads; pages after the first say "(continued)".
void drawHeader(IndexPage& page, const TakeoffResult& result, const EmbeddedFonts& fonts, bool first) {
  PagePainter& p = page.painter();
  p.rect({0, 0, Index::kWidth, Index::kHeight}, ShapeStyle::filled(P.white));
  p.rect({0, 1574, Index::kWidth, 10}, ShapeStyle::filled(P.gold));
  p.image(fonts.mark, 80, 0, 0, 80, 96, 1394);
  p.text(PRODUCT_NAME, 196, 1434, {fonts.serifMedium.get(), 48, P.ink});
  page.fitted("Overlay — " + result.planSet.name, 196, 1402, page.sans(18, P.ink2), Index::kRight - 196);
  const long long sheets = result.sheets.size(), items = result.items.size();  // every item is numbered
  // Joins the counts with "·". For example, 3 sheets, 1 item and no conflicts give "3 sheets · 1
  // item numbered · 0 conflicts · read in …".
  std::string stamp = countText(sheets, "sheet", "sheets") + " · " + countText(items, "item", "items") +
                      " numbered · " + countText(result.conflicts.size(), "conflict", "conflicts") + " · read in " +
                      formatReadTime(result.elapsedMs) + " · " + formatRunTime(result.finishedAt);
  page.fitted(stamp, Index::kLeft, 1344, page.sans(14, P.ink3), Index::kRight - Index::kLeft);
  p.line(Index::kLeft, 1322, Index::kRight, 1322, 1);
  p.text(first ? "Sheet index" : "Sheet index (continued)", Index::kLeft, 1274, page.serif(24));
  TextStyle head = page.bold(12, P.ink2);
  p.text("Sheet", Index::kLabelX, 1234, head);
  p.text("Title", Index::kTitleX, 1234, head);
  p.text("Call-outs", Index::kCalloutsX, 1234, head);
  p.text("Conflicts", Index::kConflictsX, 1234, head);
  p.text("Page", Index::kPageX, 1234, head);
  p.line(Index::kLeft, 1224, Index::kTableRight, 1224, 0.8);
}

// Fills one table row at baseline y. indexCount is the number of index pages, which offsets the
// sheet's page number in the output.
void drawRow(IndexPage& page, const TakeoffResult& result, const Sheet& sheet, double y, double size, int indexCount) {
  PagePainter& p = page.painter();
  page.fitted(sheet.label, Index::kLabelX, y, page.bold(size), Index::kTitleX - Index::kLabelX - Index::kColumnGap);
  // A sheet without a title shows "Scanned sheet" when its kind is "raster", else a dash.
  std::string title = !sheet.title.empty() ? sheet.title : sheet.kind == "raster" ? "Scanned sheet" : "—";
  page.fitted(title, Index::kTitleX, y, page.sans(size), Index::kTitleWidth);

  // A set, so an item with several locations on the sheet counts once; items without a number all
  // count together as 0.
  std::set<int> numbers;
  for (const TakeoffItem& item : result.items)
    for (const Location& loc : item.locs)
      if (onSheet(loc, sheet)) numbers.insert(item.n.value_or(0));
  p.text(std::to_string(numbers.size()), Index::kCalloutsX, y, page.sans(size));

  std::string ids;
  for (const Conflict& conflict : result.conflicts) {
    bool here = false;
    for (const ConflictValue& value : conflict.values)
      for (const Location& loc : value.locs) here = here || onSheet(loc, sheet);
    // Each conflict is listed once, however many of its locations fall on the sheet, in result
    // order and comma-separated; one without an id adds an empty entry.
    if (here) ids += (ids.empty() ? "" : ", ") + conflict.id.value_or("");
  }
  if (ids.empty()) {
    p.text("—", Index::kConflictsX, y, page.sans(size, P.ink3));
  } else {
    page.fitted(ids, Index::kConflictsX, y, page.sans(size, P.flag), Index::kConflictsWidth);
  }
  // sheet.page is 0-based in the source document, so with 2 index pages sheet page 0 shows as page
  // 3.
  p.text(std::to_string(indexCount + sheet.page + 1), Index::kPageX, y, page.sans(size));
  // A separator 10 points below each baseline.
  p.line(Index::kLeft, y - 10, Index::kTableRight, y - 10, 0.5);
}

// The first page's right column: legend, conflicts and notes.
void drawSide(IndexPage& page, const TakeoffResult& result, const EmbeddedFonts& fonts) {
  PagePainter& p = page.painter();
  const double x = Index::kSideX, right = Index::kRight;
  double y = 1274;
  p.text("Legend", x, y, page.serif(24));
  y -= 38;
  // One line per category total: a swatch, the label on the left and the value right-aligned. The
  // value gets at most half the column, and the label is fitted into what is left less a 24-point
  // gap.
  for (const CategoryTotal& total : result.totals) {
    const auto& c = categoryOf(total.category).color;
    p.rect({x, y - 2, 16, 16}, ShapeStyle::filled(Rgb{c[0], c[1], c[2]}));
    std::string value = total.empty
                            ? "None in this set"
                            : total.display + (total.verify ? " · " + std::to_string(total.verify) + " to verify" : "");
    TextStyle quiet = page.sans(14, P.ink2);
    std::string shown = fitText(*quiet.font, value, 14, (right - x) / 2);
    p.textRight(shown, right, y, quiet);
    page.fitted(total.label, x + 28, y, page.sans(14), right - p.width(shown, quiet) - 24 - (x + 28));
    y -= 28;
  }
  // Sample marks like the overlay's: a dashed box in the flag colour and a gold disc.
  p.rect({x, y - 2, 16, 16}, ShapeStyle::outlined(P.flag, 2).dashed({4, 2}, false));
  p.text("Conflict between sheets", x + 28, y, page.sans(14));
  y -= 28;
  p.circle(x + 8, y + 5, 8, ShapeStyle::filled(P.gold));
  p.text("Solid number: counted  ·  outlined number: VERIFY", x + 28, y, page.sans(14));
  y -= 56;

  p.text("Conflicts (" + std::to_string(result.conflicts.size()) + ")", x, y, page.serif(24));
  y -= 34;
  if (result.conflicts.empty()) {
    p.text("No conflicts found between sheets.", x, y, page.sans(14, P.ink2));
    y -= 24;
  }
  const KitFont& sans = *fonts.sans;
  for (size_t i = 0; i < result.conflicts.size(); ++i) {
    const Conflict& conflict = result.conflicts[i];
    // Once the cursor drops below the stop line, the remaining count is written instead and the
    // list ends. For example, 12 conflicts with 9 drawn give "…and 3 more".
    if (y < Index::kConflictsStopY) {
      p.text("…and " + std::to_string(result.conflicts.size() - i) + " more in Discrepancies.md", x, y,
             page.sans(13, P.ink3));
      break;
    }
    p.rect({x, y - 4, 52, 20}, ShapeStyle::filled(P.flag));
    page.fitted(conflict.id.value_or(""), x + 8, y + 1, page.bold(12, P.white), 52 - 12);
    // Each headline wraps to at most four lines beside its id chip; an empty headline still takes
    // one line's height.
    std::vector<std::string> lines = wrapText(sans, conflict.headline, 14, Index::kHeadlineWidth);
    for (size_t l = 0; l < lines.size() && l < 4; ++l) {
      page.fitted(lines[l], Index::kChipTextX, y, page.sans(14), Index::kHeadlineWidth);
      y -= 20;
    }
    if (lines.empty()) y -= 20;
    y -= 12;
  }
  if (!result.notes.empty()) {
    y -= 10;
    for (const std::string& note : result.notes) {
      std::vector<std::string> lines = wrapText(sans, note, 12, Index::kNoteWidth);
      for (size_t l = 0; l < lines.size() && l < 3; ++l) {
        // y keeps falling even for skipped lines, so once below kNotesStopY every later note line
        // is dropped; each note shows at most three lines.
        if (y >= Index::kNotesStopY) page.fitted(lines[l], x, y, page.sans(12, P.ink3), Index::kNoteWidth);
        y -= 17;
      }
    }
  }
}

// r is 0-based, and totalPages counts both index and sheet pages, so the first footer reads e.g.
// "Overlay page 1 of 12".
void drawFooter(IndexPage& page, int r, int totalPages) {
  PagePainter& p = page.painter();
  p.line(Index::kLeft, 120, Index::kRight, 120, 0.8);
  std::string where = "Overlay page " + std::to_string(r + 1) + " of " + std::to_string(totalPages);
  TextStyle quiet = page.sans(12, P.ink3);
  p.textRight(where, Index::kRight, 90, quiet);
  // The draft note fills what the right-aligned page count leaves, less 24 points.
  page.fitted(DRAFT_NOTE, Index::kLeft, 90, quiet, Index::kRight - p.width(where, quiet) - 24 - Index::kLeft);
  TextStyle powered = page.sans(11);
  powered.opacity = 0.55;
  p.textRight(POWERED_BY, Index::kRight, 64, powered);
}

}  // namespace

// Ceiling division over the sheets beyond the first page. 27 sheets give 1 + (1 + 39) / 40 = 2, 66
// give 1 + 79 / 40 = 2, and 67 give 3; zero sheets still give one page.
int indexPageCount(const TakeoffResult& result) {
  const int n = static_cast<int>(result.sheets.size());
  if (n <= Index::kFirstRows) return 1;
  return 1 + (n - Index::kFirstRows + Index::kMoreRows - 1) / Index::kMoreRows;
}

void writeIndexPages(pdf::EditableDocument& doc, const TakeoffResult& result, const EmbeddedFonts& fonts) {
  const int count = indexPageCount(result);
  // All pages of the output, the index pages plus one per sheet record; this is the footer's "of"
  // count.
  const int total = count + static_cast<int>(result.sheets.size());
  // next carries across pages, so each sheet is drawn once, continuing where the previous page
  // stopped.
  size_t next = 0;
  for (int r = 0; r < count; ++r) {
    // Inserting at position r keeps the index pages in order ahead of the source pages.
    IndexPage page(doc.insertPage(r, {0, 0, Index::kWidth, Index::kHeight}), fonts);
    bool first = r == 0;
    drawHeader(page, result, fonts, first);
    int rows = first ? Index::kFirstRows : Index::kMoreRows;
    double pitch = first ? Index::kFirstPitch : Index::kMorePitch, size = first ? Index::kFirstSize : Index::kMoreSize;
    for (int i = 0; i < rows && next < result.sheets.size(); ++i, ++next)
      drawRow(page, result, result.sheets[next], Index::kFirstRowY - i * pitch, size, count);
    // The side column is drawn only on the first page, after its rows.
    if (first) drawSide(page, result, fonts);
    drawFooter(page, r, total);
    page.finish();
  }
}

}  // namespace engine
