#include "engine/titleblock/sheet_groups.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/text/regex.h"
#include "engine/text/text.h"

namespace engine::titleblock {

namespace {

// A line's text (by its number among the set's texts) and centre as shares
// of the viewed sheet, and how far the same text may stand from it and still
// be at its place.
struct Placement {
  uint32_t text;
  double fx, fy, tx, ty;
};

// Every page's lines as placements, each text upper-cased and numbered once.
std::vector<std::vector<Placement>> placementsOf(const std::vector<PageView>& views, const TitleBlockRules& r) {
  std::unordered_map<std::string, uint32_t> ids;
  std::vector<std::vector<Placement>> out(views.size());
  for (size_t p = 0; p < views.size(); ++p) {
    const PageView& pv = views[p];
    out[p].reserve(pv.lines.size());
    for (size_t i = 0; i < pv.lines.size(); ++i) {
      auto id = ids.emplace(upperKey(pv.lines[i].text), static_cast<uint32_t>(ids.size())).first->second;
      const double s = r.placeSizes * pv.lines[i].size;
      out[p].push_back({id, pv.at[i].cx / pv.vw, pv.at[i].cy / pv.vh, s / pv.vw, s / pv.vh});
    }
  }
  return out;
}

// Where the sheets of a group print a text: by text and grid cell of the
// line's centre (shares of the viewed sheet), the pages that print it there.
// A text counts at a place when its centre lies within a cell of it, and
// within a few of its sizes (two equal figures stacked in a box are two
// places).
class PlaceTable {
 public:
  explicit PlaceTable(double cell) : cell_(cell) {}

  void add(const Placement& m, uint32_t page) {
    std::vector<Entry>& at = at_[key(m.text, cellOf(m.fx), cellOf(m.fy))];
    if (at.empty() || at.back().page != page || at.back().fx != m.fx || at.back().fy != m.fy)
      at.push_back({page, m.fx, m.fy});
  }

  // The pages that print the text at the place.
  size_t pages(const Placement& m) const {
    const int64_t cx = cellOf(m.fx), cy = cellOf(m.fy);
    const double tx = std::min(cell_, m.tx), ty = std::min(cell_, m.ty);
    found_.clear();
    for (int64_t dx = -1; dx <= 1; ++dx)
      for (int64_t dy = -1; dy <= 1; ++dy) {
        auto it = at_.find(key(m.text, cx + dx, cy + dy));
        if (it == at_.end()) continue;
        for (const Entry& e : it->second)
          if (std::fabs(e.fx - m.fx) <= tx && std::fabs(e.fy - m.fy) <= ty) found_.push_back(e.page);
      }
    std::sort(found_.begin(), found_.end());
    return static_cast<size_t>(std::unique(found_.begin(), found_.end()) - found_.begin());
  }

 private:
  struct Entry {
    uint32_t page;
    double fx, fy;
  };
  int64_t cellOf(double f) const { return static_cast<int64_t>(std::floor(f / cell_)); }
  // The text's number and its cell in one key: cells lie within a few
  // thousand of the sheet's corner.
  static uint64_t key(uint32_t text, int64_t cx, int64_t cy) {
    return (static_cast<uint64_t>(text) << 32) ^ (static_cast<uint64_t>(cx + 32768) << 16) ^
           static_cast<uint64_t>(cy + 32768);
  }
  double cell_;
  std::unordered_map<uint64_t, std::vector<Entry>> at_;
  mutable std::vector<uint32_t> found_;  // pages()'s scratch, kept to spare allocations
};

// A line that can mark a title block: three characters or more with a
// letter, on the sheet; not a grid's or a border's reference letter or
// number, nor a code alone (what may be the sheets' own numbers groups
// nothing).
bool markable(const PageView& pv, size_t i) {
  static const Regex letter("[A-Za-z\u0370-\u03FF\u0400-\u04FF]");
  const Placed& p = pv.at[i];
  return p.cx >= 0 && p.cx <= pv.vw && p.cy >= 0 && p.cy <= pv.vh && !pv.read[i].code && !pv.read[i].lone &&
         utf16Length(removeSpace(pv.lines[i].text)) >= 3 && (pv.read[i].letters || letter.test(pv.lines[i].text));
}

// The value below which a share of the values lie.
double quantile(std::vector<double> v, double share) {
  std::sort(v.begin(), v.end());
  size_t k = static_cast<size_t>(share * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(k, v.size() - 1)];
}

// The region a group's marks draw in the title-block zone: a strip along the
// right edge where they run down most of it, or one along the bottom where
// they run across most of it (of two, the one more of them print in alone),
// else the corner box around them. A strip's inner edge is where most of its
// marks begin: a note printed alike beside it is no part of it.
std::optional<ViewBox> regionOf(const std::vector<Placed>& marks, double vw, double vh, const TitleBlockRules& r) {
  struct Marks {
    std::vector<double> x0, y0, cx, cy;
    size_t alone = 0;  // outside the other edge's part of the zone
    void add(const Placed& p, bool out) {
      x0.push_back(p.vx0), y0.push_back(p.vy0), cx.push_back(p.cx), cy.push_back(p.cy);
      alone += out;
    }
  } right, bottom, all;
  for (const Placed& p : marks) {
    bool inRight = p.cx > r.zoneRight * vw, inBottom = p.cy > r.zoneBottom * vh;
    if (inRight) right.add(p, !inBottom);
    if (inBottom) bottom.add(p, !inRight);
    if (inRight || inBottom) all.add(p, false);
  }
  auto strip = [&](const Marks& m, const std::vector<double>& along, double length) {
    return m.cx.size() >= r.regionMarks && m.alone > 0 &&
           quantile(along, 1 - r.stripCore) - quantile(along, r.stripCore) >= r.stripSpan * length;
  };
  const double pad = r.regionPad * std::max(vw, vh);
  bool byRight = strip(right, right.cy, vh), byBottom = strip(bottom, bottom.cx, vw);
  if (byRight && byBottom) (right.alone >= bottom.alone ? byBottom : byRight) = false;
  if (byRight) return ViewBox{quantile(right.x0, r.regionCore) - pad, 0, vw, vh};
  if (byBottom) return ViewBox{0, quantile(bottom.y0, r.regionCore) - pad, vw, vh};
  if (all.cx.size() >= r.regionMarks)
    return ViewBox{quantile(all.x0, r.regionCore) - pad, quantile(all.y0, r.regionCore) - pad, vw, vh};
  return std::nullopt;
}

bool sameSize(const PageView& a, const PageView& b, const TitleBlockRules& r) {
  return std::fabs(a.vw - b.vw) <= r.sizeShare * std::max(a.vw, b.vw) &&
         std::fabs(a.vh - b.vh) <= r.sizeShare * std::max(a.vh, b.vh);
}

size_t atLeast(double share, size_t n) {
  return std::max<size_t>(2, static_cast<size_t>(std::ceil(share * static_cast<double>(n) - 1e-9)));
}

}  // namespace

SheetGroups groupSheets(const std::vector<PageView>& views, const TitleBlockRules& r) {
  const size_t pages = views.size();
  SheetGroups out;
  out.groupOf.assign(pages, 0);

  // Groups of one size and title block. Of the pages of one size not yet in
  // a group, those that print most of the marks they print alike (on half of
  // them at least) form one; the others are grouped again by what they print
  // alike, until no marks are left (the last are one group): a cover, or a
  // consultant's sheets with a block of their own, form a group of their own.
  const std::vector<std::vector<Placement>> placements = placementsOf(views, r);
  std::vector<std::vector<Placement>> zoneText(pages);
  for (size_t p = 0; p < pages; ++p)
    for (size_t i = 0; i < views[p].lines.size(); ++i)
      if (views[p].inZone[i] && markable(views[p], i)) zoneText[p].push_back(placements[p][i]);
  std::vector<bool> placed(pages, false);
  size_t groups = 0;
  for (size_t first = 0; first < pages; ++first) {
    if (placed[first]) continue;
    std::vector<size_t> left;
    for (size_t p = first; p < pages; ++p)
      if (!placed[p] && sameSize(views[first], views[p], r)) left.push_back(p);
    for (size_t round = 0; !left.empty(); ++round) {
      PlaceTable table(r.spotShare);
      for (size_t p : left)
        for (const Placement& m : zoneText[p]) table.add(m, static_cast<uint32_t>(p));
      const size_t need = atLeast(r.markShare, left.size());
      std::vector<size_t> printed(left.size(), 0);
      size_t most = 0;
      for (size_t k = 0; k < left.size(); ++k) {
        for (const Placement& m : zoneText[left[k]]) printed[k] += table.pages(m) >= need;
        most = std::max(most, printed[k]);
      }
      std::vector<size_t> members, rest;
      for (size_t k = 0; k < left.size(); ++k)
        (most >= r.groupMarks && static_cast<double>(printed[k]) >= r.groupShare * static_cast<double>(most) ? members
                                                                                                             : rest)
            .push_back(left[k]);
      if (members.size() < 2 || round + 1 == r.layouts) {
        // Nothing more they print alike (or as many blocks as one size
        // holds): one group still, which may print its numbers in one place.
        for (size_t p : left) out.groupOf[p] = groups, placed[p] = true;
        ++groups;
        break;
      }
      for (size_t p : members) out.groupOf[p] = groups, placed[p] = true;
      ++groups;
      left = std::move(rest);
    }
  }
  out.groupSize.assign(groups, 0);
  for (size_t g : out.groupOf) ++out.groupSize[g];

  // Every line of a group's pages, by text and place.
  std::vector<PlaceTable> tables(out.groupSize.size(), PlaceTable(r.spotShare));
  for (size_t p = 0; p < pages; ++p)
    for (const Placement& m : placements[p]) tables[out.groupOf[p]].add(m, static_cast<uint32_t>(p));
  out.marks.resize(pages);
  out.common.resize(pages);
  out.region.resize(pages);
  std::vector<std::vector<Placed>> groupMarks(groups);
  for (size_t p = 0; p < pages; ++p) {
    const PageView& pv = views[p];
    const size_t n = out.groupSize[out.groupOf[p]];
    out.marks[p].assign(pv.lines.size(), false);
    out.common[p].assign(pv.lines.size(), false);
    if (n < 2) continue;
    const size_t markNeed = atLeast(r.markShare, n), commonNeed = atLeast(r.repeatShare, n);
    for (size_t i = 0; i < pv.lines.size(); ++i) {
      size_t k = tables[out.groupOf[p]].pages(placements[p][i]);
      out.marks[p][i] = k >= markNeed;
      out.common[p][i] = k >= commonNeed;
      if (out.marks[p][i] && markable(pv, i)) groupMarks[out.groupOf[p]].push_back(pv.at[i]);
    }
  }
  // One region for a group, from all its pages' marks: a sheet that prints
  // few of them still has its title block where the others have theirs.
  std::vector<std::optional<ViewBox>> regions(groups);
  std::vector<bool> done(groups, false);
  for (size_t p = 0; p < pages; ++p) {
    size_t g = out.groupOf[p];
    if (out.groupSize[g] < 2) continue;
    if (!done[g]) regions[g] = regionOf(groupMarks[g], views[p].vw, views[p].vh, r), done[g] = true;
    out.region[p] = regions[g];
  }
  return out;
}

}  // namespace engine::titleblock
