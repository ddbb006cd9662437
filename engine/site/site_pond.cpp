/*
 * Reads what the site model needs to draw Pond A: its bottom and DHW levels from any page's text,
 * the retention area from the site data rows, the first frame location of a pond item, and the
 * ring nearest its lowest contour label among a grading sheet's lines. placeOutline moves and
 * scales that ring onto the frame at the call-out. signedRingDistance measures a point against a
 * ring, negative inside.
 */
#include "engine/site/site_pond.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/site/nearest_vertex.h"
#include "engine/text/regex.h"
#include "engine/text/text.h"

namespace engine {

namespace {

// Case-insensitive only because the word passed is already upper case; a lower-case word never
// matches.
bool containsNoCase(const std::string& text, const std::string& upperWord) {
  return toUpper(text).find(upperWord) != std::string::npos;
}

}  // namespace

// The first match of each wins, scanning pages and their lines in order, and the scan stops once
// both are found. Lines are upper-cased first, so "Bot. 18.5" matches. E.g. "POND BOTTOM = 18.50"
// gives 18.5, and "DHW 100: 23.10" skips the 100 and gives 23.1.
PondLevels readPondLevels(const std::vector<PageText>& pages) {
  static const Regex kBottom(R"(\bBOT(?:TOM)?\.?\s*[:=]?\s*(\d{2,3}(?:\.\d{1,2})?))");
  static const Regex kDhw(R"(\bDHW\s*(?:100|\d+)?\s*[:=]?\s*(\d{2,3}(?:\.\d{1,2})?))");
  PondLevels levels;
  for (const PageText& page : pages) {
    for (const TextLine& line : page.lines) {
      if (levels.bottom && levels.dhw) return levels;
      const std::string text = toUpper(line.text);
      if (!levels.bottom)
        if (auto m = kBottom.exec(text)) levels.bottom = std::stod(m->group(1));
      if (!levels.dhw)
        if (auto m = kDhw.exec(text)) levels.dhw = std::stod(m->group(1));
    }
  }
  return levels;
}

// The first row whose label contains RETENTION in any case and whose unit is exactly "SF".
std::optional<double> retentionArea(const std::vector<SiteDataRow>& areas) {
  for (const SiteDataRow& row : areas)
    if (containsNoCase(row.label, "RETENTION") && row.unit == "SF") return row.value;
  return std::nullopt;
}

std::optional<Location> pondCallout(const std::vector<TakeoffItem>& items, const FrameMap& frame) {
  for (const TakeoffItem& item : items) {
    if (!containsNoCase(item.mark, "POND") && !containsNoCase(item.description, "STORMWATER POND")) continue;
    // Only the first pond item is looked at, and only where a frame sheet
    // shows it: a tied sheet's offset is not exact enough to set water on.
    for (const Location& loc : item.locs)
      if (frame.isFramePage(loc.page)) return loc;
    return std::nullopt;
  }
  return std::nullopt;
}

std::optional<PondOutline> findPondOutline(const PageText& page, const std::string& sheet, double feetPerInch,
                                           const std::vector<VectorPath>& lines, const ElevationBand& band,
                                           const SiteRules& rules) {
  const double S = feetPerInch;
  struct Label {
    double z, x, y;
  };
  std::vector<Label> labels;
  for (const TextLine& line : page.lines) {
    const auto z = contourLabelValue(line.text);
    // Only labels from the band's low up to pondLabelRiseFt above it are candidates, placed in
    // feet at the sheet's own scale S.
    if (!z || !(*z >= band.low && *z <= band.low + rules.pondLabelRiseFt)) continue;
    const FramePoint in = lineCentreInches(page, line);
    labels.push_back({*z, in.x * S, in.y * S});
  }
  if (labels.empty()) return std::nullopt;
  // Tried lowest first, with reading order breaking ties, so the outline found belongs to the
  // lowest labelled ring.
  std::stable_sort(labels.begin(), labels.end(), [](const Label& a, const Label& b) { return a.z < b.z; });

  std::vector<std::vector<double>> rings;
  for (const VectorPath& p : lines) {
    // A line counts as a ring when it has at least ringMinPoints points and its ends lie within
    // ringCloseShare times S feet of each other, so a ring drawn open still qualifies.
    if (p.pts.size() / 2 < rules.ringMinPoints) continue;
    std::vector<double> feet(p.pts.size());
    for (size_t k = 0; k + 1 < p.pts.size(); k += 2) {
      const FramePoint in = viewedInches(page, p.pts[k], p.pts[k + 1]);
      feet[k] = in.x * S;
      feet[k + 1] = in.y * S;
    }
    const size_t n = feet.size();
    if (std::hypot(feet[0] - feet[n - 2], feet[1] - feet[n - 1]) < rules.ringCloseShare * S)
      rings.push_back(std::move(feet));
  }
  std::vector<const std::vector<double>*> refs;
  for (const auto& r : rings) refs.push_back(&r);
  // The first label with a ring vertex within claimShare times S feet picks that ring, copied in
  // the sheet's feet.
  const NearestVertex index(refs, rules.claimShare * S);
  for (const Label& l : labels)
    if (const auto ring = index.nearest(l.x, l.y)) return PondOutline{rings[*ring], sheet};
  return std::nullopt;
}

// Moves the vertex mean, not the area centroid, onto centre and scales by the square root of the
// area ratio, since area grows with the square: a 1,250 SF ring sized to 5,000 SF gets k = 2. With
// no area, a zero area, or a drawn area of 1 SF or less, the ring is moved but not scaled; an
// empty ring gives an empty list.
std::vector<double> placeOutline(const std::vector<double>& ring, FramePoint centre, std::optional<double> areaSF) {
  const size_t n = ring.size() / 2;
  if (n == 0) return {};
  double cx = 0, cy = 0, twice = 0;
  for (size_t i = 0; i < n; ++i) {
    cx += ring[2 * i];
    cy += ring[2 * i + 1];
    const size_t j = (i + 1) % n;
    twice += ring[2 * i] * ring[2 * j + 1] - ring[2 * j] * ring[2 * i + 1];
  }
  cx /= double(n);
  cy /= double(n);
  const double area = std::abs(twice) / 2;
  const double k = areaSF && *areaSF != 0 && area > 1 ? std::sqrt(*areaSF / area) : 1;
  std::vector<double> out(2 * n);
  for (size_t i = 0; i < n; ++i) {
    out[2 * i] = centre.x + (ring[2 * i] - cx) * k;
    out[2 * i + 1] = centre.y + (ring[2 * i + 1] - cy) * k;
  }
  return out;
}

// Distance to the nearest edge, with each point projected onto the segment and clamped to its
// ends; the last vertex joins the first. Inside is decided by even-odd crossings of a ray to the
// right, and edges that do not straddle y are skipped, so a flat edge never divides by zero. An
// empty ring gives plus infinity.
double signedRingDistance(const std::vector<double>& ring, double x, double y) {
  const size_t n = ring.size() / 2;
  double best = std::numeric_limits<double>::infinity();
  bool inside = false;
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n;
    const double ax = ring[2 * i], ay = ring[2 * i + 1], bx = ring[2 * j], by = ring[2 * j + 1];
    const double ex = bx - ax, ey = by - ay, len2 = ex * ex + ey * ey;
    const double t = len2 > 0 ? std::clamp(((x - ax) * ex + (y - ay) * ey) / len2, 0.0, 1.0) : 0;
    best = std::min(best, std::hypot(x - (ax + t * ex), y - (ay + t * ey)));
    if ((ay > y) != (by > y) && x < ax + (y - ay) / (by - ay) * ex) inside = !inside;
  }
  return inside ? -best : best;
}

}  // namespace engine
