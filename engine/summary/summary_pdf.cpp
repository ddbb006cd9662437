/*
 * Lays out the one-page run summary as a flat list of SummaryOp drawing operations, then paints
 * that list onto a Letter page. layoutSummary works down the page with a running baseline: the
 * head, the name, the four figures, and two columns that start on the same baseline. The conflicts
 * list goes below the lower of the two columns, and the foot is fixed. A private Layout collects
 * the operations and measures text through SummaryMetrics. buildSummaryPdf embeds the deliverable
 * fonts first and measures with those same fonts. It then maps each operation's font to its
 * embedded font by the enum's order.
 */
#include "engine/summary/summary_pdf.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "engine/markup/embedded_fonts.h"
#include "engine/markup/painter.h"
#include "engine/text/numbers.h"
#include "engine/vocabulary/vocabulary.h"
#include "pdf/write/document_builder.h"
#include "pdf/write/editable_document.h"

namespace engine {

// Maps the enum to its metrics; any value not named in a case, Sans included, falls to the default
// and gets sans.
const FontMetrics& SummaryMetrics::of(SummaryFont f) const {
  switch (f) {
    case SummaryFont::SansBold: return sansBold;
    case SummaryFont::Serif: return serif;
    case SummaryFont::SerifMedium: return serifMedium;
    default: return sans;
  }
}

namespace {

// Horizontal distance between the four figure columns: they start at 54, 180, 306 and 432, and
// each number is fitted to 118 points so it cannot reach the next column.
constexpr double kFiguresStep = 126;
// Caps on the lines kept from wrapped text: name lines and conflict headline lines past these
// counts are dropped, not drawn.
constexpr int kNameLines = 2, kHeadlineLines = 3;
// At most nine non-EA items and twelve site rows are listed; the rest are left out without any
// note.
constexpr size_t kStatedQuantities = 9, kSiteRows = 12;
constexpr double kListStop = 120;  // below this baseline the conflicts list closes

// Accumulates drawing operations in call order and holds references to the metrics and geometry,
// so both must outlive it; take() moves the list out.
class Layout {
 public:
  Layout(const SummaryMetrics& fonts, const SummaryGeometry& g) : f_(fonts), g_(g) {}

  void text(std::string s, double x, double y, SummaryFont font, double size, Rgb color, double opacity = 1) {
    ops_.push_back({SummaryOp::Text, x, y, 0, 0, 0, 0, std::move(s), font, size, color, opacity});
  }
  void textRight(std::string s, double right, double y, SummaryFont font, double size, Rgb color, double opacity = 1) {
    ops_.push_back({SummaryOp::TextRight, right, y, 0, 0, 0, 0, std::move(s), font, size, color, opacity});
  }
  // An amount ending at `right`, cut with "…" so that it starts no further
  // left than `from`.
  void amount(std::string_view s, double from, double right, double y) {
    // Clamped at zero so that a label already reaching past `right` gives an empty room, not a
    // negative one. Example: a label ending at 116 with a gap of 6 gives from = 122; with right =
    // 294 the amount may be 172 points wide.
    const double room = std::max(0.0, right - from);
    textRight(fitText(f_.sans, s, 9.5, room), right, y, SummaryFont::Sans, 9.5, SUMMARY_PALETTE.ink2);
  }
  void rect(double x, double y, double w, double h, Rgb color) {
    ops_.push_back({SummaryOp::Rect, x, y, w, h, 0, 0, {}, SummaryFont::Sans, 0, color});
  }
  void rule(double y) {
    // Rules always span g.left to g.right; the size field carries the stroke width, 0.6.
    ops_.push_back({SummaryOp::Line, g_.left, y, 0, 0, g_.right, y, {}, SummaryFont::Sans, 0.6, SUMMARY_PALETTE.rule});
  }
  void mark(double x, double y, double size) {
    // The size goes into both w and h, which buildSummaryPdf uses as the image's scale.
    ops_.push_back({SummaryOp::Mark, x, y, size, size, 0, 0, {}, SummaryFont::Sans, 0, {}});
  }
  double width(std::string_view s, SummaryFont font, double size) const { return f_.of(font).width(s, size); }
  const SummaryMetrics& fonts() const { return f_; }
  std::vector<SummaryOp> take() { return std::move(ops_); }

 private:
  const SummaryMetrics& f_;
  const SummaryGeometry& g_;
  std::vector<SummaryOp> ops_;
};

}  // namespace

// Needs at least the six date and time fields; an optional trailing character, such as a zone
// letter, is read into tail and ignored. Text with fewer fields comes back as given.
std::string formatLongDate(std::string_view iso) {
  int y, mo, d, h, mi;
  double s;
  char tail[8] = "";
  std::string text(iso);
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%lf%1s", &y, &mo, &d, &h, &mi, &s, tail) < 6) return text;
  // The fields are taken as UTC through timegm and shown in the local zone, so the printed day can
  // differ from the day in the string when the offset carries the time past midnight. Fractional
  // seconds are truncated.
  std::tm utc{};
  utc.tm_year = y - 1900;
  utc.tm_mon = mo - 1;
  utc.tm_mday = d;
  utc.tm_hour = h;
  utc.tm_min = mi;
  utc.tm_sec = static_cast<int>(s);
  time_t t = timegm(&utc);
  std::tm local{};
  // A time that timegm cannot represent, or that localtime_r cannot convert, also falls back to
  // the input text.
  if (t == -1 || !localtime_r(&t, &local)) return text;
  static constexpr const char* months[] = {"January", "February", "March",     "April",   "May",      "June",
                                           "July",    "August",   "September", "October", "November", "December"};
  return std::string(months[local.tm_mon]) + " " + std::to_string(local.tm_mday) + ", " +
         std::to_string(local.tm_year + 1900);
}

// Coordinates are absolute points from the bottom-left corner, and y decreases as the page fills.
// Each section lowers the running baseline by its own height, so later sections follow it.
std::vector<SummaryOp> layoutSummary(const TakeoffResult& result, const SummaryMetrics& fonts, long long elapsedMs,
                                     const SummaryGeometry& g) {
  const auto& P = SUMMARY_PALETTE;
  using F = SummaryFont;
  Layout out(fonts, g);
  const double columnWidth = g.right - g.left;

  // Head.
  out.rect(0, 787, g.width, 5, P.gold);
  out.mark(54, 706, 34);
  out.text(std::string(PRODUCT_NAME), 98, 720, F::SerifMedium, 22, P.ink);
  out.text("Plan set summary", 98, 706, F::Sans, 10, P.ink3);

  // Name, at most two lines, then the sub-line.
  double y = 668;
  // With a one-line name the sub-line lands at 646; a second name line pushes it, and everything
  // below it, down another 22.
  std::vector<std::string> name = wrapText(fonts.serif, result.planSet.name, 18, columnWidth);
  // A word wider than the line (a long file-derived name) is cut, not let
  // run off the page.
  for (size_t i = 0; i < name.size() && i < kNameLines; ++i, y -= 22) {
    out.text(fitText(fonts.serif, name[i], 18, columnWidth), 54, y, F::Serif, 18, P.ink);
  }
  std::string sub = countText(result.sheets.size(), "sheet", "sheets") + " · " + formatLongDate(result.finishedAt);
  out.text(safeText(fonts.sans, sub), 54, y, F::Sans, 9.5, P.ink3);
  y -= 22;

  // Figures.
  size_t verify = std::count_if(result.items.begin(), result.items.end(),
                                [](const TakeoffItem& i) { return i.status == ItemStatus::verify; });
  const size_t conflicts = result.conflicts.size();
  // Each number is paired with a noun chosen by its count: only exactly one takes the singular,
  // and zero takes the plural.
  const std::pair<std::string, std::string> figures[] = {
      {formatEnUs(double(result.items.size())), result.items.size() == 1 ? "item numbered" : "items numbered"},
      {formatEnUs(double(conflicts)), conflicts == 1 ? "conflict found" : "conflicts found"},
      {formatEnUs(double(verify)), verify == 1 ? "row to verify" : "rows to verify"},
      {formatReadTime(elapsedMs), "time elapsed"},
  };
  out.rule(y);
  for (int k = 0; k < 4; ++k) {
    const double x = 54 + kFiguresStep * k;
    // Only the conflicts figure (k == 1) takes the flag color, and only when there is at least one
    // conflict.
    const Rgb color = (k == 1 && conflicts > 0) ? P.flag : P.ink;
    out.text(fitText(fonts.serif, figures[k].first, 26, kFiguresStep - 8), x, y - 34, F::Serif, 26, color);
    out.text(figures[k].second, x, y - 50, F::Sans, 9, P.ink3);
  }
  // The figures band is 64 points tall: numbers sit 34 and captions 50 below the top rule, and the
  // closing rule sits 64 below it.
  y -= 64;
  out.rule(y);
  y -= 26;

  // Left column: quantities by category, then stated quantities.
  double l = y;
  out.text("Quantities by category", 54, l, F::Serif, 13, P.ink);
  l -= 18;
  for (const CategoryTotal& t : result.totals) {
    const Category& c = categoryOf(t.category);
    out.rect(54, l - 1, 7, 7, {c.color[0], c.color[1], c.color[2]});
    std::string label = safeText(fonts.sans, t.label);
    out.text(label, 66, l, F::Sans, 9.5, P.ink);
    std::string amount = t.empty ? "None in this set" : t.display;
    if (!t.empty && t.verify > 0) amount += " · " + std::to_string(t.verify) + " verify";
    // The amount may start no further left than the label's measured end plus the gap, and it ends
    // at leftColumnEnd; a long amount is cut with an ellipsis instead of overlapping the label.
    out.amount(amount, 66 + out.width(label, F::Sans, 9.5) + g.amountGap, g.leftColumnEnd, l);
    l -= 14;
  }
  // Takes the first nine items, in result order, whose unit is not EA; later non-EA items are
  // skipped.
  std::vector<const TakeoffItem*> stated;
  for (const TakeoffItem& item : result.items) {
    if (item.unit != "EA" && stated.size() < kStatedQuantities) stated.push_back(&item);
  }
  if (!stated.empty()) {
    l -= 8;
    out.text("Stated quantities", 54, l, F::Serif, 13, P.ink);
    l -= 18;
    for (const TakeoffItem* item : stated) {
      std::string description = fitText(fonts.sans, item->description, 9.5, 150);
      out.text(description, 54, l, F::Sans, 9.5, P.ink);
      std::string amount =
          formatEnUs(item->quantity) + " " + item->unit + (item->status == ItemStatus::verify ? " · verify" : "");
      out.amount(amount, 54 + out.width(description, F::Sans, 9.5) + g.amountGap, g.leftColumnEnd, l);
      l -= 14;
    }
  }

  // Right column: site data.
  double d = y;
  out.text("Site data from the plans", g.rightColumn, d, F::Serif, 13, P.ink);
  d -= 18;
  // The placeholder takes one row, so the right column has height even when there are no areas.
  if (result.areas.empty()) {
    out.text("No tabulated areas in this set.", g.rightColumn, d, F::Sans, 9.5, P.ink3);
    d -= 14;
  }
  for (size_t i = 0; i < result.areas.size() && i < kSiteRows; ++i, d -= 14) {
    const SiteDataRow& row = result.areas[i];
    std::string label = fitText(fonts.sans, row.label, 9.5, 140);
    out.text(label, g.rightColumn, d, F::Sans, 9.5, P.ink);
    out.amount(formatEnUs(row.value) + " " + row.unit, g.rightColumn + out.width(label, F::Sans, 9.5) + g.amountGap,
               g.right, d);
  }

  // Conflicts. The heading and the first line of the list stay clear of the
  // foot rule: when the columns reach far down, the block moves up.
  y = std::min(l, d) - 16;
  // With the default lowestListLine of 80 the floor is 112: the rule sits at 118, the heading at
  // 98 and the first list line at 80, exactly the lowest baseline allowed.
  y = std::max(y, g.lowestListLine + 14 + 18);
  out.rule(y + 6);
  y -= 14;
  out.text("Conflicts found (" + std::to_string(conflicts) + ")", 54, y, F::Serif, 13, P.ink);
  y -= 18;
  if (result.conflicts.empty()) {
    out.text("No conflicts found between sheets.", 54, y, F::Sans, 9.5, P.ink2);
    y -= 14;
  }
  for (size_t i = 0; i < result.conflicts.size(); ++i) {
    const Conflict& c = result.conflicts[i];
    // Once the baseline is under 120, the remaining conflicts, this one included, are folded into
    // one count line. Example: a block at its floor of 112 puts the first line at 80, so every
    // conflict is folded, giving "…and 20 more" for twenty.
    if (y < kListStop) {
      std::string more = "…and " + std::to_string(conflicts - i) + " more — see Discrepancies.md";
      out.text(fitText(fonts.sans, more, 9.5, columnWidth), 54, y, F::Sans, 9.5, P.ink3);
      y -= 14;
      break;
    }
    // A flag-colored badge holds the conflict id, cut to 26 points; the headline starts at 92, to
    // its right.
    out.rect(54, y - 3, 30, 12, P.flag);
    out.text(fitText(fonts.sansBold, c.id.value_or(""), 8, 26), 58, y, F::SansBold, 8, P.white);
    std::vector<std::string> lines = wrapText(fonts.sans, c.headline, 9.5, 464);
    for (size_t k = 0; k < lines.size() && k < kHeadlineLines; ++k, y -= 13) {
      out.text(fitText(fonts.sans, lines[k], 9.5, 464), 92, y, F::Sans, 9.5, P.ink);
    }
    // An empty headline still takes one line, so the next badge does not land on this one.
    if (lines.empty()) y -= 13;
    y -= 5;
  }

  // Foot.
  out.rule(g.footRule);
  std::string foot = std::string(DRAFT_NOTE) + " Deliverables:";
  // The deliverables follow the draft note, joined with middle dots.
  for (size_t i = 0; i < DELIVERABLES.size(); ++i) foot += (i ? " · " : " ") + std::string(DELIVERABLES[i]);
  foot += ".";
  std::vector<std::string> footLines = wrapText(fonts.sans, foot, 8, 394);
  // Foot lines step down 11 points from a baseline of 56; the attribution is right-aligned on the
  // first line's baseline at 55% opacity.
  for (size_t i = 0; i < footLines.size(); ++i) out.text(footLines[i], 54, 56 - 11.0 * i, F::Sans, 8, P.ink3);
  out.textRight(std::string(POWERED_BY), g.right, 56, F::Sans, 8, P.ink, 0.55);
  return out.take();
}

// Builds a blank Letter page, reopens it for editing and embeds the four fonts into that document,
// so the layout measures with the fonts that are actually drawn. The metrics hold references into
// `embedded`, which lives until the function returns.
std::string buildSummaryPdf(const TakeoffResult& result, const DeliverableFonts& fonts, long long elapsedMs) {
  // A blank Letter page to draw on.
  pdf::DocumentBuilder blank;
  pdf::PageSpec letter;
  letter.width = 612;
  letter.height = 792;
  blank.addPage(letter);
  auto doc = pdf::EditableDocument::open(blank.save());
  EmbeddedFonts embedded = embedDeliverableFonts(*doc, fonts);
  SummaryMetrics metrics{*embedded.sans, *embedded.sansBold, *embedded.serif, *embedded.serifMedium};
  // Ordered as the SummaryFont enum (Sans, SansBold, Serif, SerifMedium), because each operation
  // indexes this array by its font's value.
  const KitFont* kit[] = {embedded.sans.get(), embedded.sansBold.get(), embedded.serif.get(),
                          embedded.serifMedium.get()};

  pdf::EditablePage& page = doc->page(0);
  PagePainter painter(page);
  for (const SummaryOp& op : layoutSummary(result, metrics, elapsedMs)) {
    TextStyle style{kit[int(op.font)], op.size, op.color, op.opacity};
    switch (op.kind) {
      case SummaryOp::Text: painter.text(op.text, op.x, op.y, style); break;
      case SummaryOp::TextRight: painter.textRight(op.text, op.x, op.y, style); break;
      case SummaryOp::Rect: painter.rect({op.x, op.y, op.w, op.h}, ShapeStyle::filled(op.color)); break;
      case SummaryOp::Line: painter.line(op.x, op.y, op.x2, op.y2, op.size, op.color); break;
      // The six numbers take PDF's a b c d e f matrix form: a scale of w by h, moved to (x, y).
      case SummaryOp::Mark: painter.image(embedded.mark, op.w, 0, 0, op.h, op.x, op.y); break;
    }
  }
  painter.finish();

  // The title names the plan set; Creator and Producer carry the product name, and the Producer
  // also carries the engine version.
  pdf::DocumentInfo info;
  info.Title = "Summary — " + result.planSet.name;
  info.Creator = std::string(PRODUCT_NAME) + " · " + std::string(POWERED_BY);
  info.Producer = std::string(PRODUCT_NAME) + " " + result.engineVersion;
  doc->setInfo(info);
  return doc->save();
}

}  // namespace engine
