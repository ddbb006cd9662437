/*
 * Reads elevation values from the text of sheets on the site frame and keeps those within the band
 * suggested by the contour labels. Each line is tried as a contour label, then as a spot
 * elevation. Scale-bar numbers and text inside schedule tables are skipped. elevationBand takes
 * the widest evenly stepped run of contour values, and readElevations drops candidates outside
 * that band.
 */
#include "engine/site/elevations.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "engine/scalebar/scale_bars.h"
#include "engine/site/site_frame.h"
#include "engine/text/text.h"

namespace engine {

namespace {

bool digits(const std::string& s, size_t from, size_t to) {
  // Only a non-empty range made entirely of ASCII digits passes; signs, spaces and separators
  // fail.
  if (from >= to) return false;
  for (size_t i = from; i < to; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// Rounding to hundredths lets floating differences such as 0.0999999 and 0.1 count as the same
// step.
double round2(double v) { return std::round(v * 100) / 100; }

}  // namespace

std::optional<double> contourLabelValue(const std::string& text) {
  const std::string t = trim(text);
  // After trimming, "85" and "120" pass, while "8", "1200", "-5" and "85.5" do not.
  if (t.size() < 2 || t.size() > 3 || !digits(t, 0, t.size())) return std::nullopt;
  return std::stod(t);
}

std::optional<double> spotElevationValue(const std::string& text) {
  const std::string t = trim(text);
  const size_t dot = t.find('.');
  // Two or three digits before the dot and one or two after it: "98.5" and "120.25" pass, while
  // "9.5", "98." and "98.125" do not.
  if (dot == std::string::npos || dot < 2 || dot > 3) return std::nullopt;
  const size_t decimals = t.size() - dot - 1;
  if (decimals < 1 || decimals > 2 || !digits(t, 0, dot) || !digits(t, dot + 1, t.size())) return std::nullopt;
  return std::stod(t);
}

ElevationBand elevationBand(const std::vector<double>& contourValues, const std::vector<double>& spotValues) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  std::vector<double> v = contourValues;
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
  if (v.empty()) {
    // With no contour labels, the band is the spot range widened by 2 on each side, or unbounded
    // when there are no spots either.
    if (spotValues.empty()) return {-kInf, kInf};
    const auto [lo, hi] = std::minmax_element(spotValues.begin(), spotValues.end());
    return {*lo - 2, *hi + 2};
  }
  // The most frequent step between neighbours; of equal counts, the one met
  // first going upward.
  double step = 1;
  if (v.size() > 1) {
    std::vector<double> order;
    std::map<double, int> count;
    for (size_t i = 1; i < v.size(); ++i) {
      const double d = round2(v[i] - v[i - 1]);
      if (count[d]++ == 0) order.push_back(d);
    }
    // Only a strictly larger count replaces best, so among equal counts the gap met first wins. A
    // single contour value keeps step 1.
    int best = 0;
    for (double d : order)
      if (count[d] > best) best = count[d], step = d;
  }
  // Runs split where a gap exceeds one and a half steps; the widest wins, of
  // equal spans the higher.
  double runLo = v[0], bestLo = v[0], bestHi = v[0];
  // Example: contours 100, 102, 104, 106 and 150 give a step of 2. The gap of 44 exceeds 3 and
  // ends the run 100 to 106, of width 6, which beats the lone 150, so the band is 98 to 108. The
  // pass with i equal to the size closes the last run.
  for (size_t i = 1; i <= v.size(); ++i) {
    if (i < v.size() && v[i] - v[i - 1] <= 1.5 * step) continue;
    const double hi = v[i - 1];
    if (hi - runLo >= bestHi - bestLo) bestLo = runLo, bestHi = hi;
    if (i < v.size()) runLo = v[i];
  }
  return {bestLo - step, bestHi + step};
}

std::vector<ElevationPoint> readElevations(const std::vector<PageText>& pages, const std::vector<Sheet>& sheets,
                                           const FrameMap& frame, const ScheduleRegions& tables, ElevationBand& band) {
  std::vector<ElevationPoint> candidates;
  std::vector<double> contours, spots;
  for (const Sheet& sheet : sheets) {
    if (!frame.onFrame(sheet.page) || sheet.page < 0 || size_t(sheet.page) >= pages.size()) continue;
    const PageText& page = pages[sheet.page];
    // The numbers of a graphic scale bar are distances, whatever their form.
    const std::vector<size_t> bar = scaleBarNumbers(page);
    for (size_t i = 0; i < page.lines.size(); ++i) {
      const TextLine& line = page.lines[i];
      // binary_search needs bar in ascending order.
      if (std::binary_search(bar.begin(), bar.end(), i)) continue;
      std::optional<double> z = contourLabelValue(line.text);
      const char* kind = "contour";
      // The contour form is tried first, so any text with a dot can only be a spot.
      if (!z) z = spotElevationValue(line.text), kind = "spot";
      if (!z || tables.at(page, line)) continue;
      const FramePoint in = lineCentreInches(page, line);
      const FramePoint at = frame.at(sheet.page, in.x, in.y);
      candidates.push_back({at.x, at.y, *z, kind, sheet.label});
      (kind[0] == 'c' ? contours : spots).push_back(*z);
    }
  }
  // The band is computed from every sheet's values together before any candidate is dropped, and
  // the caller also gets it back through band.
  band = elevationBand(contours, spots);
  std::vector<ElevationPoint> kept;
  for (ElevationPoint& e : candidates)
    if (band.holds(e.z)) kept.push_back(std::move(e));
  return kept;
}

}  // namespace engine
