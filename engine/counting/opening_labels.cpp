/*
 * Finds the lines on each page that name an opening's kind and gives each to the single opening
 * tag it belongs to, either as a labelled width or as an operation call-out. openingLabelsOf
 * groups the building-category hits by page and runs one PageLabels per page, and that reader
 * writes into the shared result vector by hit index. For a kind line, figureOf looks for a bare
 * length set beside it, and owner picks the tag. An operation line goes straight to owner with
 * another distance and reach. The free functions parse kind words, operation words, written
 * lengths and size strings.
 */
#include "engine/counting/opening_labels.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/counting/rules.h"
#include "engine/sheet/location.h"
#include "engine/sheet/viewed.h"
#include "engine/text/regex.h"
#include "engine/text/text.h"

namespace engine {

namespace {

// A label of one kind fits a tag of that kind; an opening's tag (a unit of
// windows and a door, a shopfront) takes a label of any.
bool fits(CategoryKey label, CategoryKey tag) { return label == tag || tag == CategoryKey::opening; }

// From a point to the nearest point of a box.
double distanceTo(double x, double y, const UprightLine& u) {
  // Each axis gap is zero when the point lies within the box's span on that axis, so a point at x
  // 10 against a box from 20 to 30 gives dx 10.
  double dx = std::max({u.x0 - x, 0.0, x - u.x1}), dy = std::max({u.y0 - y, 0.0, y - u.y1});
  return std::hypot(dx, dy);
}

bool sameDirection(const UprightLine& a, const UprightLine& b) {
  // std::remainder folds the difference into -180..180, so angles 0.4 and 359.8 differ by 0.6 and
  // count as one direction, while 0 and 180 do not.
  return std::fabs(std::remainder(a.angle - b.angle, 360.0)) < 1;
}

// Keeps references to the set-up, the page and the hits, so those must outlive the reader; it is
// built and used within a single call.
class PageLabels {
 public:
  PageLabels(const CountingSetup& setup, const PageText& page, const std::vector<TagHit>& hits,
             std::vector<size_t> onPage)
      : setup_(setup), page_(page), up_(setup.upright[page.page]), hits_(hits), onPage_(std::move(onPage)),
        k_(setup.rules.openings) {}

  void read(std::vector<OpeningLabels>& out) const {
    std::map<size_t, double> widthDistance;  // hit -> distance of the figure it was given
    for (size_t i = 0; i < page_.lines.size(); ++i) {
      const std::string upper = toUpper(page_.lines[i].text);
      std::optional<CategoryKey> kind = openingKindNamed(upper);
      // A line naming no kind is neither a width label nor a call-out, and lines inside a schedule
      // table are skipped so that table cells never label a plan tag.
      if (!kind || inTable(i)) continue;
      if (auto f = figureOf(i, upper)) {
        const UprightLine& at = up_[*f];
        auto d = [&](size_t h) { return std::hypot(at.cx() - centre(h).first, at.cy() - centre(h).second); };
        // For widths the distance runs centre to centre, from the figure to each tag.
        if (auto h = owner(d, *kind, k_.widthReach)) {
          auto seen = widthDistance.find(*h);
          // A tag keeps only its nearest figure: a later figure replaces the stored width only
          // when it is strictly nearer.
          if (seen == widthDistance.end() || d(*h) < seen->second) {
            widthDistance[*h] = d(*h);
            const TextLine& figure = page_.lines[*f];
            out[*h].width = LabelledWidth{trim(figure.text), trim(page_.lines[i].text),
                                          makeLocation(page_, setup_.sheetOf(page_.page), boxOf(figure),
                                                       trim(figure.text) + " " + trim(page_.lines[i].text))};
          }
        }
      }
      std::set<std::string> ops = operationsNamed(upper);
      // Only short lines count as call-outs, so a long note that names an operation is passed
      // over.
      if (ops.empty() || utf16Length(page_.lines[i].text) > k_.operationChars) continue;
      // Here the distance runs from the tag's centre to the nearest edge of the call-out's box, so
      // a long call-out beside the tag still counts as near.
      auto d = [&](size_t h) { return distanceTo(centre(h).first, centre(h).second, up_[i]); };
      if (auto h = owner(d, *kind, k_.operationReach))
        out[*h].operations.push_back(
            {ops, trim(page_.lines[i].text), makeLocation(page_, setup_.sheetOf(page_.page), page_.lines[i])});
    }
  }

 private:
  std::pair<double, double> centre(size_t h) const {
    const UprightLine& u = up_[hits_[h].line];
    return {u.cx(), u.cy()};
  }
  double sizeOf(size_t h) const { return page_.lines[hits_[h].line].size; }
  bool inTable(size_t i) const {
    return inScheduleTable(setup_, page_.page, up_[i], setup_.rules.tags.tableMargin * page_.lines[i].size);
  }

  // The figure a kind label i is written with: a length alone on its line,
  // in the label's direction, centred on it and set off across it by about
  // a line (of two, the better centred).
  std::optional<size_t> figureOf(size_t i, const std::string& upper) const {
    // A label with digits, or with more than labelWords words, is not a bare kind word, so it gets
    // no figure.
    if (upper.find_first_of("0123456789") != std::string::npos || splitWords(upper).size() > k_.labelWords)
      return std::nullopt;
    const UprightLine& l = up_[i];
    const double size = page_.lines[i].size, rad = radians(l.angle);
    const double dx = std::cos(rad), dy = std::sin(rad);
    std::optional<size_t> best;
    double bestAlong = 0;
    for (size_t j = 0; j < page_.lines.size(); ++j) {
      const UprightLine& f = up_[j];
      if (j == i || !sameDirection(l, f)) continue;
      double vx = f.cx() - l.cx(), vy = f.cy() - l.cy();
      // along is the offset in the label's direction and across is the offset perpendicular to it;
      // for a level label these are the x and y offsets, so a figure 10 points above a size-8
      // label lies 1.25 lines across.
      double along = std::fabs(vx * dx + vy * dy), across = std::fabs(-vx * dy + vy * dx);
      if (along > k_.labelAlong * size || across < k_.labelAcrossMin * size || across > k_.labelAcrossMax * size)
        continue;
      // Among the candidates, the one with the smaller along offset wins, and the cheap geometric
      // tests run before the length is parsed.
      if (best && along >= bestAlong) continue;
      if (!writtenLength(trim(page_.lines[j].text)) || inTable(j)) continue;
      best = j, bestAlong = along;
    }
    return best;
  }

  // The hit a label names, by its distance d(h) in points: the nearest
  // opening's tag, within reach of it (in its text heights) and of a kind the
  // label names, with no other mark's tag nearly as near.
  template <class Distance>
  std::optional<size_t> owner(Distance&& d, CategoryKey kind, double reach) const {
    std::optional<size_t> best;
    double bestD = 0;
    for (size_t h : onPage_)
      if (double dh = d(h); !best || dh < bestD) best = h, bestD = dh;
    // The nearest tag is chosen before its kind is checked, so a DOOR label nearest a window tag
    // yields nothing rather than passing to a door farther off.
    if (!best || bestD > reach * sizeOf(*best) || !fits(kind, hits_[*best].kind.cat)) return std::nullopt;
    const std::string mark = markKey(hits_[*best].mark);
    for (size_t h : onPage_)
      if (markKey(hits_[h].mark) != mark && d(h) < k_.clearlyNearest * bestD) return std::nullopt;
    return best;
  }

  const CountingSetup& setup_;
  const PageText& page_;
  const std::vector<UprightLine>& up_;
  const std::vector<TagHit>& hits_;
  std::vector<size_t> onPage_;  // the hits of openings on this page
  const OpeningLabelRules& k_;
};

}  // namespace

std::optional<CategoryKey> openingKindNamed(std::string_view upper) {
  static const Regex door("\\bDOORS?\\b"), window("\\bWINDOWS?\\b"), front("\\b(SHOPFRONT|STOREFRONT)S?\\b");
  const std::string t(upper);
  const bool isDoor = door.test(t), isWindow = window.test(t);
  // A shopfront, or a line naming both doors and windows such as WINDOW AND DOOR, is a general
  // opening that fits any tag.
  if (front.test(t) || (isDoor && isWindow)) return CategoryKey::opening;
  if (isDoor) return CategoryKey::door;
  if (isWindow) return CategoryKey::window;
  return std::nullopt;
}

std::set<std::string> operationsNamed(std::string_view text) {
  static const std::vector<std::pair<const char*, Regex>> kinds = [] {
    std::vector<std::pair<const char*, Regex>> k;
    for (auto [name, re] : std::initializer_list<std::pair<const char*, const char*>>{
             {"sliding", "\\b(SLIDING|SLIDER|SLDG)\\b"},
             {"folding", "\\b(FOLDING|BI-?FOLD(ING)?)\\b"},
             {"casement", "\\bCASEMENT\\b"},
             {"top hung", "\\b(TOP[- ]HUNG|AWNING)\\b"},
             {"bottom hung", "\\b(BOTTOM[- ]HUNG|HOPPER)\\b"},
             {"side hung", "\\bSIDE[- ]HUNG\\b"},
             {"single hung", "\\bSINGLE[- ]HUNG\\b"},
             {"double hung", "\\bDOUBLE[- ]HUNG\\b"},
             {"tilt and turn", "\\bTILT[- ]?(AND|&|N)[- ]?TURN\\b"},
             {"fixed", "\\bFIXED\\b"},
             {"pocket", "\\bPOCKET\\b"},
             {"revolving", "\\bREVOLVING\\b"},
             {"overhead", "\\b(OVERHEAD|ROLL[- ]?UP|ROLLING|SECTIONAL)\\b"},
         })
      k.emplace_back(name, Regex(re, true));
    return k;
  }();
  std::set<std::string> out;
  const std::string t(text);
  for (const auto& [name, re] : kinds)
    if (re.test(t)) out.insert(name);
  return out;
}

std::optional<WrittenLength> writtenLength(std::string_view text) {
  // Millimetres must be three to five bare digits, so 12 and 4.19 are rejected; inches must be
  // under 12, so 2' 10" gives 2*12+10 = 34 inches but 3'-14" gives none.
  static const Regex millimetres("^\\d{3,5}$"), feetInches("^(\\d{1,2})'\\s*-?\\s*(\\d{1,2})(\"|'')$");
  const std::string t = trim(std::string(text));
  if (millimetres.test(t)) return WrittenLength{std::stod(t), true};
  if (auto m = feetInches.exec(t)) {
    double inches = std::stod(m->group(2));
    if (inches < 12) return WrittenLength{12 * std::stod(m->group(1)) + inches, false};
  }
  return std::nullopt;
}

std::string widthOfSize(const std::string& size) {
  // The lazy group stops at the first separator, so 3'-0" x 7'-0" yields 3'-0", and the WIDE form
  // is tried first.
  static const Regex wide("^(.+?)\\s+WIDE$", true), by("^(.+?)\\s*[xX×]\\s*.+$");
  const std::string s = trim(size);
  if (auto m = wide.exec(s)) return trim(m->group(1));
  if (auto m = by.exec(s)) return trim(m->group(1));
  return "";
}

std::vector<OpeningLabels> openingLabelsOf(const CountingSetup& setup, const std::vector<TagHit>& hits) {
  std::vector<OpeningLabels> out(hits.size());
  std::map<int, std::vector<size_t>> byPage;
  for (size_t h = 0; h < hits.size(); ++h)
    if (isBuildingCategory(hits[h].kind.cat)) byPage[hits[h].page].push_back(h);
  for (auto& [p, onPage] : byPage) PageLabels(setup, setup.pages[p], hits, std::move(onPage)).read(out);
  return out;
}

}  // namespace engine
