/*
 * Writes the overlay PDF. On every page of the source drawing it outlines each counted item and
 * numbers it with a badge, boxes each conflict with a dashed outline and id tag, and grows the
 * page downward for a footer band listing what the sheet holds. It then inserts the index pages in
 * front and sets the document info. writeOverlay first sorts item and conflict locations by page,
 * then drives one SheetMarker per page in a fixed order: items, conflicts, band, finish. Sizes
 * scale with the page's unit m, and drawing goes through the page's rotation so it reads upright
 * as viewed.
 */
#include "engine/markup/overlay.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "engine/markup/embedded_fonts.h"
#include "engine/markup/index_pages.h"
#include "engine/markup/overlay_layout.h"
#include "engine/markup/painter.h"
#include "engine/sheet/location.h"
#include "engine/vocabulary/vocabulary.h"
#include "pdf/document/rotation.h"
#include "pdf/write/editable_document.h"

namespace engine {

namespace {

using L = OverlayLayout;
const SummaryPalette& P = SUMMARY_PALETTE;

// The footer band, in multiples of m (viewed coordinates from the band's top).
struct Band {
  static constexpr double kInset = 22;      // C: left and right margin
  static constexpr double kMark = 30;       // mark image side
  static constexpr double kEntriesX = 380;  // first entry column
  static constexpr double kColumn = 170;    // entry column pitch
  static constexpr double kEntryPitch = 14;
  static constexpr double kEntryText = 13;  // swatch to text
  // The legend starts at kLegendMinX or kLegendGap past the column after the last entry, whichever
  // lies further right.
  static constexpr double kLegendMinX = 760;
  static constexpr double kLegendGap = 180;  // from the entries' next column
  static constexpr double kLabelWidth = 520;
  static constexpr double kNameWidth = 300;
  static constexpr double kClearance = 12;  // kept free between neighbours
};

// Marks hold pointers into the result's items, conflicts and locations for the length of one
// write.
struct ItemMark {
  const TakeoffItem* item;
  const Location* loc;
};
struct ConflictMark {
  const Conflict* conflict;
  const Location* loc;
};

Rgb colourOf(CategoryKey category) {
  const auto& c = categoryOf(category).color;
  return {c[0], c[1], c[2]};
}

struct Entry {
  Rgb colour;
  std::string text;
};

// What the band lists for one sheet: each category with its number of
// distinct items, then the conflicts, or that nothing was counted.
std::vector<Entry> entriesFor(const std::vector<ItemMark>& items, const std::vector<ConflictMark>& conflicts) {
  std::vector<Entry> entries;
  std::vector<CategoryKey> order;
  std::map<CategoryKey, std::set<int>> numbers;
  for (const ItemMark& mark : items) {
    // Categories appear in the order first met on the sheet, not sorted.
    if (!numbers.count(mark.item->category)) order.push_back(mark.item->category);
    // Counts distinct item numbers, so one item with three locations here counts once; items
    // without a number share 0.
    numbers[mark.item->category].insert(mark.item->n.value_or(0));
  }
  for (CategoryKey category : order) {
    size_t k = numbers[category].size();
    entries.push_back({colourOf(category), std::string(categoryOf(category).label) + " — " + std::to_string(k) +
                                               (k == 1 ? " item" : " items")});
  }
  if (!conflicts.empty()) {
    std::vector<std::string> ids;
    for (const ConflictMark& mark : conflicts) {
      std::string id = mark.conflict->id.value_or("");
      // An id repeats when a conflict has several locations here; each is listed once in first-met
      // order, e.g. "Conflicts — A, B".
      if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
    std::string text = "Conflicts — ";
    for (size_t i = 0; i < ids.size(); ++i) text += (i ? ", " : "") + ids[i];
    entries.push_back({P.flag, text});
  }
  // A sheet with no marks still shows one entry, in the rule colour.
  if (entries.empty()) entries.push_back({P.rule, "Nothing counted on this sheet"});
  return entries;
}

class SheetMarker {
 public:
  // Reads the viewed box and rotation once; m_ scales every mark and band measure to this page.
  SheetMarker(pdf::EditablePage& page, const EmbeddedFonts& fonts) : page_(page), fonts_(fonts), painter_(page) {
    pdf::Rect v = page.viewedBox();
    box_ = {v.x0, v.y0, v.width(), v.height()};
    rotation_ = pdf::normaliseRotation(page.rotation());
    m_ = overlayUnit(box_, rotation_);
  }

  // `keepClear` holds the page's marked texts; each badge placed joins it.
  void item(const ItemMark& mark, std::vector<PageBox>& keepClear) {
    Rgb colour = colourOf(mark.item->category);
    MarkBox b = itemMarkBox(*mark.loc, m_);
    // The location is outlined and lightly filled in its category colour.
    painter_.rect(b.box(), ShapeStyle::outlined(colour, 1.4 * m_, 0.95).withFill(colour, 0.1));
    // The badge is placed clear of everything in keepClear, and its own box is then added so later
    // badges avoid it.
    PagePoint c = badgeCentre(b, rotation_, box_, m_, keepClear);
    keepClear.push_back(badgeBox(c, m_));
    // VERIFY items get a white badge with a coloured number; counted ones get a solid badge with a
    // white number.
    bool outlined = mark.item->status == ItemStatus::verify;
    painter_.circle(c.x, c.y, L::kBadgeRadius * m_,
                    ShapeStyle::outlined(colour, 1.4 * m_).withFill(outlined ? P.white : colour));
    std::string number = std::to_string(mark.item->n.value_or(0));
    // Numbers of three or more digits use a smaller size to stay inside the badge.
    double size = (number.size() > 2 ? 7 : 8.5) * m_;
    painter_.centredText(number, c.x, c.y, rotation_, {fonts_.sansBold.get(), size, outlined ? colour : P.white});
  }

  void conflict(const ConflictMark& mark) {
    MarkBox b = conflictMarkBox(*mark.loc, rotation_, m_);
    painter_.rect(b.box(), ShapeStyle::outlined(P.flag, 1.5 * m_).dashed({5 * m_, 3 * m_}, true));
    TextStyle id{fonts_.sansBold.get(), 8 * m_, P.white};
    std::string text = mark.conflict->id.value_or("");
    // The tag's long side follows the text: the id's width plus 8m along, 12m across.
    double along = painter_.width(text, id) + 8 * m_, across = 12 * m_;
    PagePoint t = tagCentre(rotation_, b.cx, b.cy, b.w, b.h, m_);
    // When the page is not upright, the text runs along the page's y axis, so the tag's width and
    // height swap.
    bool upright = rotation_ == 0 || rotation_ == 180;
    double w = upright ? along : across, h = upright ? across : along;
    painter_.rect({t.x - w / 2, t.y - h / 2, w, h}, ShapeStyle::filled(P.flag));
    painter_.centredText(text, t.x, t.y, rotation_, id);
  }

  void band(const std::vector<Entry>& entries, const std::string& label, const std::string& planSetName,
            int overlayPage, int overlayPages) {
    // The crop box grows below the view by the band's height and the media box grows to contain
    // it, so the band is added to the page rather than drawn over the drawing.
    const double m = m_, band = L::kBand * m;
    ViewSize view = viewedSize(box_, rotation_);
    PageBox crop = growBelowView(box_, rotation_, band);
    pdf::Rect media = page_.mediaBox();
    PageBox grownMedia = unionBox({media.x0, media.y0, media.width(), media.height()}, crop);
    page_.setMediaBox({grownMedia.x, grownMedia.y, grownMedia.x + grownMedia.width, grownMedia.y + grownMedia.height});
    page_.setCropBox({crop.x, crop.y, crop.x + crop.width, crop.y + crop.height});

    ViewPainter v(painter_, crop, rotation_);
    // ViewPainter takes viewed coordinates in the grown crop with y growing downward; S, the
    // drawing's viewed height, is where the band begins.
    const double S = view.vh, W = view.vw, C = Band::kInset * m, gap = Band::kClearance * m;
    v.rect(0, S, W, band, ShapeStyle::filled(P.white));
    v.line(0, S, W, S, 0.8 * m);
    v.rect(0, S, W, 2 * m, ShapeStyle::filled(P.gold));
    v.image(fonts_.mark, C, S + 14 * m, Band::kMark * m, Band::kMark * m);

    const KitFont& sans = *fonts_.sans;
    TextStyle title{fonts_.serifMedium.get(), 15 * m, P.ink};
    // The left block must end kClearance before the entries column.
    double textX = C + 38 * m, leftLimit = Band::kEntriesX * m - gap;
    v.text(fitText(*title.font, std::string(PRODUCT_NAME) + " overlay", title.size, leftLimit - textX), textX,
           S + 30 * m, title);
    TextStyle name{&sans, 8.5 * m, P.ink3};
    v.text(fitText(sans, planSetName, name.size, std::min(Band::kNameWidth * m, leftLimit - textX)), textX, S + 44 * m,
           name);
    TextStyle draft{&sans, 7 * m, P.ink3};
    v.text(fitText(sans, DRAFT_NOTE, draft.size, leftLimit - C), C, S + 64 * m, draft);

    // What is on this sheet, three entries a column.
    TextStyle head{fonts_.sansBold.get(), 8 * m, P.ink2};
    TextStyle body{&sans, 8 * m, P.ink};
    double x = Band::kEntriesX * m, y = S + 38 * m;
    const double right = W - C;
    v.text(fitText(*head.font, "On this sheet", head.size, right - x), x, S + 22 * m, head);
    for (const Entry& e : entries) {
      // Each entry's text gets its column less the clearance and the swatch offset, or less where
      // the band's right edge is closer. An entry with no room is skipped but still takes its
      // slot.
      double room = std::min(Band::kColumn * m - gap, right - x) - Band::kEntryText * m;
      if (room > 0) {
        v.rect(x, y - 8 * m, 9 * m, 9 * m, ShapeStyle::filled(e.colour));
        v.text(fitText(sans, e.text, body.size, room), x + Band::kEntryText * m, y, body);
      }
      y += Band::kEntryPitch * m;
      // Three rows a column: y goes 38, 52 and 66, and the next step, 80, passes 68 and starts a
      // new column.
      if (y > S + 68 * m) {
        y = S + 38 * m;
        x += Band::kColumn * m;
      }
    }
    // If the last column was just closed, y is back at the top and x already points past it;
    // otherwise the next free column lies one further on.
    double nextColumn = y == S + 38 * m ? x : x + Band::kColumn * m;

    // The badge legend, then the sheet's own lines right-aligned; neither
    // crosses the other nor the page's edge.
    double legendX = std::max(Band::kLegendMinX * m, nextColumn + Band::kLegendGap * m);
    const char* legend[] = {"Solid number = counted", "Outlined number = VERIFY on the schedule",
                            "Dashed ochre box = conflict (see index)"};
    double legendRoom = right - legendX, legendRight = legendX;
    std::string badges = fitText(*head.font, "Badges", head.size, legendRoom);
    v.text(badges, legendX, S + 22 * m, head);
    // legendRight tracks the widest drawn legend line, so the right-aligned texts stay clear of
    // it.
    legendRight = std::max(legendRight, legendX + painter_.width(badges, head));
    for (int i = 0; i < 3; ++i) {
      std::string line = fitText(sans, legend[i], body.size, legendRoom);
      v.text(line, legendX, S + (38 + 14 * i) * m, body);
      legendRight = std::max(legendRight, legendX + painter_.width(line, body));
    }
    // The sheet label, page count and powered-by line share the room right of the legend less the
    // clearance; the label is also capped at kLabelWidth.
    double labelRoom = right - (legendRight + gap);
    TextStyle labelStyle{fonts_.sansBold.get(), 10 * m, P.ink};
    v.textRight(fitText(*labelStyle.font, label, labelStyle.size, std::min(Band::kLabelWidth * m, labelRoom)), right,
                S + 30 * m, labelStyle);
    TextStyle quiet{&sans, 8 * m, P.ink3};
    v.textRight(fitText(sans, "Overlay page " + std::to_string(overlayPage) + " of " + std::to_string(overlayPages),
                        quiet.size, labelRoom),
                right, S + 44 * m, quiet);
    TextStyle powered{&sans, 7.5 * m, P.ink, 0.55};
    v.textRight(fitText(sans, POWERED_BY, powered.size, labelRoom), right, S + 64 * m, powered);
  }

  void finish() { painter_.finish(); }

 private:
  pdf::EditablePage& page_;
  const EmbeddedFonts& fonts_;
  PagePainter painter_;
  PageBox box_;
  int rotation_ = 0;
  double m_ = 1;
};

}  // namespace

std::string writeOverlay(const std::string& pdfBytes, const TakeoffResult& result, const DeliverableFonts& fonts,
                         const OverlayProgress& progress) {
  // Wraps a copy of the bytes in a shared pointer for the overload below.
  return writeOverlay(std::make_shared<const std::string>(pdfBytes), result, fonts, progress);
}

std::string writeOverlay(const pdf::SharedBytes& pdfBytes, const TakeoffResult& result, const DeliverableFonts& fonts,
                         const OverlayProgress& progress) {
  std::unique_ptr<pdf::EditableDocument> doc = pdf::EditableDocument::open(pdfBytes);
  EmbeddedFonts embedded = embedDeliverableFonts(*doc, fonts);
  const int pages = doc->sourcePageCount();
  // Needed before marking, so each band can give its final page number behind the index pages.
  const int indexCount = indexPageCount(result);

  // The marks of each page, in result order; a location on a page the
  // document does not have is not drawn.
  std::vector<std::vector<ItemMark>> items(pages);
  std::vector<std::vector<ConflictMark>> conflicts(pages);
  for (const TakeoffItem& item : result.items)
    for (const Location& loc : item.locs)
      if (loc.page >= 0 && loc.page < pages) items[loc.page].push_back({&item, &loc});
  for (const Conflict& conflict : result.conflicts)
    for (const ConflictValue& value : conflict.values)
      for (const Location& loc : value.locs)
        if (loc.page >= 0 && loc.page < pages) conflicts[loc.page].push_back({&conflict, &loc});

  // progress gets the 1-based page and the page total before each page is drawn.
  for (int e = 0; e < pages; ++e) {
    if (progress) progress(e + 1, pages);
    // Sheets match source pages by index; a page beyond the result's sheets gets a null sheet and
    // sheetLabel's text for e.
    const Sheet* sheet = e < static_cast<int>(result.sheets.size()) ? &result.sheets[e] : nullptr;
    std::string label = sheetLabel(sheet, e);
    if (sheet && !sheet->title.empty()) label += " · " + sheet->title;
    SheetMarker marker(doc->sourcePage(e), embedded);
    std::vector<PageBox> keepClear;
    // All item and conflict boxes are reserved first, so no badge covers a marked location, even
    // one drawn later.
    for (const ItemMark& mark : items[e]) keepClear.push_back(locationBox(*mark.loc));
    for (const ConflictMark& mark : conflicts[e]) keepClear.push_back(locationBox(*mark.loc));
    for (const ItemMark& mark : items[e]) marker.item(mark, keepClear);
    for (const ConflictMark& mark : conflicts[e]) marker.conflict(mark);
    // Overlay page numbers count the index pages first: with 2 index pages, source page 0 is page
    // 3 of 2 + pages.
    marker.band(entriesFor(items[e], conflicts[e]), label, result.planSet.name, indexCount + e + 1, indexCount + pages);
    marker.finish();
  }

  // Index pages go in only after every source page is marked; inserted at the front, they shift
  // the source pages back, as the band numbers already assume.
  writeIndexPages(*doc, result, embedded);

  pdf::DocumentInfo info;
  info.Title = "Overlay — " + result.planSet.name;
  info.Subject = std::string(PRODUCT_NAME) + " overlay · " + countText(result.items.size(), "item", "items") + " · " +
                 countText(result.conflicts.size(), "conflict", "conflicts");
  info.Creator = std::string(PRODUCT_NAME) + " · " + std::string(POWERED_BY);
  info.Producer = std::string(PRODUCT_NAME) + " " + result.engineVersion;
  // The modification date is the run's finish time, as the result holds it.
  info.ModDate = result.finishedAt;
  doc->setInfo(info);
  return doc->save();
}

}  // namespace engine
