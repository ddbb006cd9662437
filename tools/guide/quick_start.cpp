/*
 * Builds the two-page guide PDF. Blank Letter pages are saved, reopened as an editable document,
 * given the embedded fonts, painted page by page, and saved with document info. Flow keeps a
 * cursor `y` moving down from the top; each line first drops by its leading and then draws at that
 * baseline. A baseline below G.lowest throws, so content that grows too long stops the build
 * instead of overprinting the footer. firstPage and secondPage fill the body, footer() draws at
 * fixed heights outside the flow, and finish() closes each page last.
 */
#include "tools/guide/quick_start.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/markup/embedded_fonts.h"
#include "engine/markup/painter.h"
#include "engine/vocabulary/vocabulary.h"
#include "pdf/write/document_builder.h"
#include "pdf/write/editable_document.h"

namespace guide {
namespace {

using engine::KitFont;
using engine::PagePainter;
using engine::Rgb;
using engine::ShapeStyle;
using engine::TextStyle;

constexpr const auto& P = engine::SUMMARY_PALETTE;

// Where a page's parts lie, in points from the bottom-left corner.
struct Geometry {
  // US Letter is 612 × 792 points, 8.5 × 11 in at 72 points per inch; the margins leave a
  // 492-point measure.
  double width = 612, height = 792;
  double left = 60, right = 552;
  double top = 726;        // the first line's top
  double footRule = 52;    // the footer's rule
  double footLine = 38;    // the footer's baseline
  double lowest = 66;      // no content baseline below this: clear of the footer
  double stepIndent = 34;  // a numbered step's text starts this far in
  double keyColumn = 92;   // the keys' labels start this far in
};
constexpr Geometry G{};

// These are references to fonts owned by `embedded` in buildQuickStart, which stays alive for all
// the drawing.
struct Fonts {
  const KitFont& sans;
  const KitFont& sansBold;
  const KitFont& serif;
  const KitFont& serifMedium;
};

// Text set from the top of a page downwards; `y` is the next line's top.
class Flow {
 public:
  Flow(PagePainter& painter, const Fonts& fonts) : p_(painter), f_(fonts) {}

  double y = G.top;

  // Wrapped lines of one style between x and the right margin.
  void paragraph(std::string_view text, const TextStyle& style, double leading, double x = G.left) {
    // The first line's baseline sits one leading below the current top. A 12.5-point body at 17.5
    // leading, started at 726, lands at 708.5.
    for (const std::string& line : engine::wrapText(*style.font, text, style.size, G.right - x)) {
      y -= leading;
      baseline(line, x, style);
    }
  }
  // One default heading line uses 14 + 20.4 + 6 = 40.4 points of height.
  void heading(std::string_view text, double size = 17) {
    y -= 14;
    paragraph(text, {&f_.serifMedium, size, P.ink}, size * 1.2);
    y -= 6;
  }
  void gap(double points) { y -= points; }
  void baseline(std::string_view text, double x, const TextStyle& style) {
    // The check runs for each line before it is drawn, so nothing is painted below G.lowest.
    if (y < G.lowest) throw std::runtime_error("the quick-start guide runs into its footer");
    p_.text(text, x, y, style);
  }

  PagePainter& painter() { return p_; }
  const Fonts& fonts() const { return f_; }

 private:
  PagePainter& p_;
  const Fonts& f_;
};

// Footer positions are fixed Geometry values, independent of the flow cursor.
void footer(PagePainter& p, const Fonts& f, int page, int pages) {
  p.line(G.left, G.footRule, G.right, G.footRule, 0.6);
  TextStyle small{&f.sans, 8, P.ink3};
  p.text(std::string(GUIDE_TITLE) + " · page " + std::to_string(page) + " of " + std::to_string(pages), G.left,
         G.footLine, small);
  p.textRight(engine::POWERED_BY, G.right, G.footLine, small);
}

struct Step {
  std::string_view title, body;
};

// Page 1: the brand, what the product does, and six steps to a first run.
void firstPage(Flow& flow, const engine::EmbeddedFonts& embedded) {
  const Fonts& f = flow.fonts();
  PagePainter& p = flow.painter();
  constexpr double mark = 40;
  p.image(embedded.mark, mark, 0, 0, mark, G.left, G.top - mark);
  p.text(engine::PRODUCT_NAME, G.left + mark + 12, G.top - 19, {&f.serifMedium, 22, P.ink});
  p.text("Plan takeoff & bid intelligence", G.left + mark + 12, G.top - 35, {&f.sans, 10, P.ink3});
  // The cursor is moved below the 40-point mark, and the gold rule is drawn at that height.
  flow.y = G.top - mark - 16;
  p.line(G.left, flow.y, G.right, flow.y, 1.2, P.gold);

  flow.gap(22);
  flow.paragraph("Quick start", {&f.serifMedium, 34, P.ink}, 36);
  flow.gap(8);
  flow.paragraph(
      "Varnolt reads the plan set you are bidding and hands back your own drawings marked up with everything it "
      "counted, a schedule to price from, and the places where the sheets disagree. It reads on your computer; "
      "the set never leaves it.",
      {&f.serif, 12.5, P.ink2}, 17.5);
  flow.gap(14);

  const Step steps[] = {
      {"Install",
       "Nothing to install in a browser: open the Varnolt page in Chromium or Firefox. Or start the "
       "Varnolt desktop program, which also saves every run into a folder of its own."},
      {"Sign in",
       "Type your name, business and e-mail and press \u201cSend my link\u201d. Open the link from the "
       "e-mail, or paste it into the card. There is no password."},
      {"Drop in the plan set",
       "Drag the PDF onto the window, or choose New plan set (N). It is read on this "
       "computer; a set of several hundred MB is fine."},
      {"Open the overlay",
       "Your own sheets come back with every window, door, opening, structure and sign "
       "numbered and boxed, colour-coded by type. Outlined numbers need a second look."},
      {"Read the conflicts",
       "Each conflict shows the values that disagree, the sheet and the spot on the sheet, "
       "and why it costs money. Forward Discrepancies.md to the engineer."},
      {"Price from the schedule",
       "Schedule.xlsx has one row per item: mark, type, dimensions, spec, quantity, "
       "sheet. Counts, never ranges; VERIFY rows say why and where to look."},
  };
  int n = 0;
  for (const Step& s : steps) {
    flow.gap(14);
    // The top is captured before the title so the disc centre sits 9 points below it, level with
    // the title's first line.
    const double top = flow.y;
    // The step's number in a gold disc beside its title.
    p.circle(G.left + 11, top - 9, 11, ShapeStyle::filled(P.gold));
    p.centredText(std::to_string(++n), G.left + 11, top - 9, 0, {&f.sansBold, 11, P.white});
    flow.paragraph(s.title, {&f.sansBold, 12.5, P.ink}, 13, G.left + G.stepIndent);
    flow.gap(3);
    flow.paragraph(s.body, {&f.sans, 10.5, P.ink2}, 14.5, G.left + G.stepIndent);
  }
}

struct Shortcut {
  std::vector<std::string_view> keys;
  std::string_view label;
};

// Page 2: the five files, where they go, the keys, the draft note and where help is.
void secondPage(Flow& flow, const Maker& maker) {
  const Fonts& f = flow.fonts();
  PagePainter& p = flow.painter();
  const TextStyle body{&f.serif, 11.5, P.ink2};
  constexpr double leading = 16;

  // Adding 14 cancels the heading's own gap, so the title's top meets G.top.
  flow.y = G.top + 14;  // the heading's own space above it
  flow.heading("What comes back", 22);
  const Step files[] = {
      {"Overlay.pdf",
       "Your own sheets with every counted item numbered and boxed, behind index pages that list "
       "the sheets, the items and the conflicts."},
      {"Schedule.xlsx",
       "One row per item, ready to price: mark, type, dimensions, spec, quantity and the sheets "
       "it is on."},
      {"Discrepancies.md",
       "Where the sheets disagree: the values, the sheets and the spots on them, and why it "
       "costs money. Ready to forward to the engineer."},
      {"Summary.pdf", "One page of totals: items, conflicts, quantities by category and the site data."},
      {"Walkthrough.mp4", "A short captioned flythrough of the marked-up set, to forward to your partner."},
  };
  for (const Step& s : files) {
    flow.gap(6);
    flow.paragraph(s.title, {&f.sansBold, 11, P.ink}, 13);
    flow.paragraph(s.body, body, leading);
  }

  flow.heading("Where the files go");
  flow.paragraph(
      "On the desktop each run is saved to Documents \u203a Varnolt \u203a the plan set \u203a v1, v2\u2026 and "
      "Reveal deliverables opens that folder. Run the same plan set again and the new version sits beside the old "
      "one; nothing is overwritten. In a browser every run is kept in the browser: save any file from the panel "
      "on the right.",
      body, leading);

  flow.heading("Keyboard");
  const Shortcut keys[] = {
      {{"N"}, "New plan set"},
      {{"1", "2", "3"}, "Overlay \u00b7 Conflicts \u00b7 Schedule"},
      {{"?"}, "Help"},
      {{"Esc"}, "Close the tour"},
  };
  const TextStyle keyText{&f.sansBold, 9.5, P.ink};
  for (const Shortcut& k : keys) {
    // The row uses y as a shared baseline: key caps span y − 4 to y + 12, and the label is drawn
    // at y through baseline(), whose footer check covers the caps drawn directly too.
    flow.gap(18);
    double x = G.left;
    for (size_t i = 0; i < k.keys.size(); ++i) {
      if (i) {
        p.text("\u00b7", x + 3, flow.y + 1, {&f.sans, 10, P.ink3});
        x += 12;
      }
      // A key cap: the key's text in an outlined box.
      const double w = std::max(18.0, p.width(k.keys[i], keyText) + 10);
      p.rect({x, flow.y - 4, w, 16}, ShapeStyle::outlined(P.ink3, 0.7).withFill(P.white));
      p.centredText(k.keys[i], x + w / 2, flow.y + 4, 0, keyText);
      x += w;
    }
    flow.baseline(k.label, G.left + G.keyColumn, {&f.sans, 10.5, P.ink2});
  }

  flow.gap(4);
  flow.heading("Before you bid");
  flow.paragraph(engine::DRAFT_NOTE, body, leading);

  flow.gap(14);
  const double rule = flow.y - 4;
  p.line(G.left, rule, G.right, rule, 0.6);
  flow.gap(10);
  flow.paragraph(
      "Help, this guide and the tour are always one click away inside Varnolt: press ? or choose Help. "
      "Questions go to " +
          std::string(maker.support) + " \u00b7 " + std::string(maker.company) + ", " + std::string(maker.location) +
          ".",
      {&f.sans, 10, P.ink3}, 14);
}

}  // namespace

// Throws what the font embedding or the flow raises; no partial document is returned.
std::string buildQuickStart(const engine::DeliverableFonts& fonts, const Maker& maker) {
  constexpr int kPages = 2;
  pdf::DocumentBuilder blank;
  pdf::PageSpec letter;
  letter.width = G.width;
  letter.height = G.height;
  for (int i = 0; i < kPages; ++i) blank.addPage(letter);
  // The blank pages become an editable document that the fonts embed into and each PagePainter
  // draws on.
  auto doc = pdf::EditableDocument::open(blank.save());
  engine::EmbeddedFonts embedded = engine::embedDeliverableFonts(*doc, fonts);
  const Fonts f{*embedded.sans, *embedded.sansBold, *embedded.serif, *embedded.serifMedium};

  for (int i = 0; i < kPages; ++i) {
    PagePainter painter(doc->page(i));
    Flow flow(painter, f);
    // With kPages = 2, page 0 gets firstPage and every other page gets secondPage.
    if (i == 0) firstPage(flow, embedded);
    else secondPage(flow, maker);
    footer(painter, f, i + 1, kPages);
    // finish() comes after the footer so that the footer is part of the page's content.
    painter.finish();
  }

  pdf::DocumentInfo info;
  info.Title = std::string(GUIDE_TITLE);
  info.Creator = std::string(engine::PRODUCT_NAME) + " \u00b7 " + std::string(engine::POWERED_BY);
  info.Producer = std::string(engine::PRODUCT_NAME) + " " + std::string(engine::ENGINE_VERSION);
  doc->setInfo(info);
  return doc->save();
}

}  // namespace guide
