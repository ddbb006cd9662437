/*
 * Reads a sheet's stated scale into feet per inch, picks the set of site sheets that share one
 * scale as the frame, picks the sheet to open on, and fits the offset that carries a sheet at
 * another scale onto the frame from items located on both. FrameMap holds one entry per page:
 * frame pages get the frame's scale and no offset, and pages later passed to tie() get their own
 * scale and offset. Its at() and of() turn printed-sheet inches into frame feet as inches × feet
 * per inch + offset. Untouched pages are off the frame.
 */
#include "engine/site/site_frame.h"

#include <algorithm>
#include <cmath>

#include "engine/sheet/sheet_class.h"
#include "engine/sheet/viewed.h"
#include "engine/text/scale.h"
#include "engine/text/text.h"

namespace engine {

std::optional<double> parseFeetPerInch(const std::optional<std::string>& scale) {
  if (!scale || scale->empty()) return std::nullopt;
  const auto stated = readScale(*scale);
  if (!stated || stated->notToScale || !stated->feetPerInch) return std::nullopt;
  const double f = *stated->feetPerInch;
  // The !(f > 0) test also turns away NaN, which compares false with everything; isfinite then
  // rejects infinity.
  if (!(f > 0) || !std::isfinite(f)) return std::nullopt;
  return f;
}

std::optional<FrameChoice> chooseFrame(const std::vector<Sheet>& sheets, const SiteRules& rules) {
  std::vector<FrameChoice> groups;  // in order of first appearance
  std::vector<bool> showsSite;
  for (const Sheet& s : sheets) {
    const auto f = parseFeetPerInch(s.scale);
    if (!f) continue;
    // Groups form on exact equality of feet per inch, so two scales that read as 20 and 20.0001
    // make two groups.
    auto g = std::find_if(groups.begin(), groups.end(), [&](const FrameChoice& c) { return c.feetPerInch == *f; });
    if (g == groups.end()) {
      groups.push_back({*f, {}});
      showsSite.push_back(false);
      g = groups.end() - 1;
    }
    g->pages.push_back(s.page);
    // One site sheet is enough to mark its whole group as a site.
    if (s.sheetClass.view == SheetView::site) showsSite[size_t(g - groups.begin())] = true;
  }
  // Floor plans share a scale too, but their numbers are rooms and grid
  // lines, not heights: only a group holding a site sheet is a site.
  const FrameChoice* best = nullptr;
  // The strict > keeps the first-met group when sizes are equal.
  for (size_t i = 0; i < groups.size(); ++i)
    if (showsSite[i] && (!best || groups[i].pages.size() > best->pages.size())) best = &groups[i];
  // The minimum is checked only on the winning group; a smaller site group is not tried in its
  // place.
  if (!best || best->pages.size() < rules.minFrameSheets) return std::nullopt;
  return *best;
}

namespace {

const Sheet* sheetOfPage(const std::vector<Sheet>& sheets, int page) {
  // Fast path for sheets stored at the index of their page; otherwise a linear search, with null
  // when no sheet has that page.
  if (page >= 0 && size_t(page) < sheets.size() && sheets[page].page == page) return &sheets[page];
  for (const Sheet& s : sheets)
    if (s.page == page) return &s;
  return nullptr;
}

// The element at floor(n / 2) of the sorted list: the upper middle of an
// even count.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int plateSheet(const std::vector<Sheet>& sheets, const FrameChoice& frame) {
  auto firstTitled = [&](std::initializer_list<const char*> words) -> std::optional<int> {
    // Pages are searched in frame order, frame pages with no sheet are skipped, and titles are
    // uppercased, so "Overall Site Plan" matches SITE PLAN.
    for (int page : frame.pages) {
      const Sheet* s = sheetOfPage(sheets, page);
      if (!s) continue;
      const std::string title = toUpper(s->title);
      for (const char* w : words)
        if (title.find(w) != std::string::npos) return page;
    }
    return std::nullopt;
  };
  if (auto p = firstTitled({"SITE PLAN"})) return *p;
  if (auto p = firstTitled({"SITE", "PAVING"})) return *p;
  // No title matched in either pass, so the first frame page is the plate.
  return frame.pages.front();
}

std::optional<SheetTie> tieSheet(const std::vector<TakeoffItem>& items, int page, const std::string& label,
                                 double feetPerInch, double frameFeetPerInch, const std::vector<int>& framePages,
                                 const SiteRules& rules) {
  const double S = feetPerInch, F = frameFeetPerInch;
  auto isFrame = [&](int p) { return std::find(framePages.begin(), framePages.end(), p) != framePages.end(); };
  std::vector<double> dxs, dys;
  for (const TakeoffItem& item : items) {
    const Location* here = nullptr;
    const Location* there = nullptr;
    for (const Location& l : item.locs) {
      // Only the first location on the sheet's page and the first on any frame page are paired, so
      // each item adds at most one offset.
      if (!here && l.page == page) here = &l;
      if (!there && isFrame(l.page)) there = &l;
    }
    if (!here || !there) continue;
    // The offset in frame feet: with S = 10 and F = 20, an item at 1 in on the sheet and 5.5 in on
    // the frame gives dx = 5.5 × 20 − 1 × 10 = 100.
    dxs.push_back(there->inX * F - here->inX * S);
    dys.push_back(there->inY * F - here->inY * S);
  }
  if (dxs.size() < rules.minTiePairs) return std::nullopt;
  const double mx = median(dxs), my = median(dys);
  // Offsets farther than this from the median offset are dropped. The radius is at least
  // tieKeepFt, and it widens with coarser frames through tieKeepShare × F.
  const double keep = std::max(rules.tieKeepFt, rules.tieKeepShare * F);
  std::vector<size_t> kept;
  for (size_t i = 0; i < dxs.size(); ++i)
    if (std::hypot(dxs[i] - mx, dys[i] - my) <= keep) kept.push_back(i);
  if (kept.size() < rules.minTiePairs) return std::nullopt;
  // The tie is the mean of the kept offsets, so it is not snapped to any one item.
  double dx = 0, dy = 0;
  for (size_t i : kept) dx += dxs[i], dy += dys[i];
  dx /= double(kept.size());
  dy /= double(kept.size());
  std::vector<double> off;
  for (size_t i : kept) off.push_back(std::hypot(dxs[i] - dx, dys[i] - dy));
  // The median distance of the kept offsets from their mean; a tie whose items scatter more than
  // tieResidualShare × F feet is refused even if enough were kept.
  const double residual = median(off);
  if (residual > rules.tieResidualShare * F) return std::nullopt;
  SheetTie t;
  t.sheet = label;
  t.fromFeetPerInch = S;
  t.dx = dx;
  t.dy = dy;
  t.points = int(kept.size());
  t.residualFt = residual;
  t.via = std::to_string(kept.size()) + " items called out on both sheets";
  return t;
}

FrameMap::FrameMap(size_t pageCount, const FrameChoice& frame) : places_(pageCount) {
  // Frame pages beyond pageCount or below zero are ignored.
  for (int p : frame.pages)
    if (p >= 0 && size_t(p) < places_.size()) places_[p] = Place{true, false, frame.feetPerInch, 0, 0};
}

void FrameMap::tie(int page, double feetPerInch, double dx, double dy) {
  // Tying a page replaces whatever entry it had, including a frame entry, whose frame flag is then
  // cleared.
  if (page >= 0 && size_t(page) < places_.size()) places_[page] = Place{false, true, feetPerInch, dx, dy};
}

const FrameMap::Place* FrameMap::place(int page) const {
  if (page < 0 || size_t(page) >= places_.size()) return nullptr;
  const Place& p = places_[page];
  // A page neither in the frame nor tied has a default entry and reads as off the frame.
  return p.frame || p.tied ? &p : nullptr;
}

bool FrameMap::isFramePage(int page) const {
  const Place* p = place(page);
  return p && p->frame;
}

FramePoint FrameMap::at(int page, double xIn, double yIn) const {
  const Place* p = place(page);
  // An off-frame page maps to the origin; of() checks onFrame first, so only direct callers of
  // at() can get this.
  if (!p) return {};
  return {xIn * p->feetPerInch + p->dx, yIn * p->feetPerInch + p->dy};
}

std::optional<FramePoint> FrameMap::of(const Location& loc) const {
  if (!onFrame(loc.page)) return std::nullopt;
  return at(loc.page, loc.inX, loc.inY);
}

FramePoint viewedInches(const PageText& page, double x, double y) {
  const ViewPoint v = toView(page, x, y);
  // Viewed points are in PDF points, 72 to the inch.
  return {v.vx / 72, v.vy / 72};
}

FramePoint lineCentreInches(const PageText& page, const TextLine& line) {
  return viewedInches(page, (line.x0 + line.x1) / 2, (line.y0 + line.y1) / 2);
}

}  // namespace engine
