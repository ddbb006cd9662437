#include "engine/scalebar/scale_bars.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/sheet/location.h"
#include "engine/sheet/viewed.h"
#include "engine/text/numbers.h"
#include "engine/text/regex.h"
#include "engine/text/scale.h"
#include "engine/text/text.h"

namespace engine {

namespace {

struct Tick {
  double feet;
  double x;  // centre of its number along the viewed bar
};

// Feet per inch of a one-inch engineering scale ("1\" = 30'"), else none.
std::optional<double> statedScale(const std::string& text) {
  auto s = readScale(text);
  if (!s || s->paperInches != 1 || !s->feetPerInch) return std::nullopt;
  return s->feetPerInch;
}

bool isBarLabel(const std::string& text) {
  static const Regex label("^(GRAPHIC\\s+)?SCALE(\\s+IN\\s+FEET)?(\\s*\\(IN FEET\\))?$", true);
  std::string t = trim(text);
  return toUpper(t) != "SCALE" && label.test(t);
}

bool isTickNumber(const std::string& text) {
  std::string t = trim(text);
  if (t.empty() || t.size() > 4) return false;
  return std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The ticks beside label line L, one per signed value. Numbers left of the
// zero tick count as distances to the left: the common bar 20 10 0 20 40
// reads -20, -10, 0, 20, 40.
// `lines`, when given, receives the indices in `view` of every number taken.
std::vector<Tick> ticksOf(const std::vector<TextLine>& view, const TextLine& L, const ScaleBarOptions& o,
                          std::vector<size_t>* lines = nullptr) {
  double centre = (L.x0 + L.x1) / 2;
  std::vector<Tick> found;
  std::vector<size_t> at;
  for (size_t i = 0; i < view.size(); ++i) {
    const TextLine& t = view[i];
    double x = (t.x0 + t.x1) / 2;
    if (wholeDegrees(t.angle) != 0 || std::fabs(t.y - L.y) >= o.tickRows * L.size ||
        std::fabs(x - centre) >= o.tickReachPt || !isTickNumber(t.text))
      continue;
    found.push_back({std::strtod(trim(t.text).c_str(), nullptr), x});
    at.push_back(i);
  }
  auto zero = std::find_if(found.rbegin(), found.rend(), [](const Tick& t) { return t.feet == 0; });
  if (zero == found.rend()) return {};
  if (lines) lines->insert(lines->end(), at.begin(), at.end());
  double zeroX = zero->x;
  std::vector<Tick> ticks;  // where a value repeats, the last line stands for it
  for (Tick t : found) {
    if (t.x < zeroX) t.feet = -t.feet;
    auto same = std::find_if(ticks.begin(), ticks.end(), [&](const Tick& u) { return u.feet == t.feet; });
    if (same != ticks.end()) *same = t;
    else ticks.push_back(t);
  }
  return ticks;
}

// Points per foot along the bar by least squares, or none when the ticks do
// not fix a slope (all at one value or all at one place).
std::optional<double> pointsPerFoot(const std::vector<Tick>& ticks) {
  double mv = 0, mx = 0;
  for (const Tick& t : ticks) mv += t.feet, mx += t.x;
  mv /= ticks.size();
  mx /= ticks.size();
  double num = 0, den = 0;
  for (const Tick& t : ticks) {
    num += (t.feet - mv) * (t.x - mx);
    den += (t.feet - mv) * (t.feet - mv);
  }
  if (den == 0) return std::nullopt;
  double slope = num / den;
  if (slope == 0 || !std::isfinite(slope)) return std::nullopt;
  return slope;
}

std::string wholeFeet(double v) { return jsNumber(std::round(v)); }

}  // namespace

std::vector<size_t> scaleBarNumbers(const PageText& page, const ScaleBarOptions& options) {
  std::vector<size_t> out;
  std::vector<TextLine> view;
  for (size_t i = 0; i < page.lines.size(); ++i) {
    const TextLine& label = page.lines[i];
    if (toUpper(label.text).find("SCALE") == std::string::npos || !isBarLabel(label.text)) continue;
    if (view.empty()) view = viewedLines(page);
    std::vector<size_t> lines;
    if (ticksOf(view, view[i], options, &lines).size() >= 3) out.insert(out.end(), lines.begin(), lines.end());
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::vector<Conflict> checkScaleBars(const std::vector<PageText>& pages, const std::vector<Sheet>& sheets,
                                     const ScaleBarOptions& options) {
  std::vector<Conflict> out;
  for (const PageText& page : pages) {
    if (page.page < 0 || static_cast<size_t>(page.page) >= sheets.size()) continue;
    const Sheet& sheet = sheets[page.page];
    if (!sheet.scale || sheet.scale->empty()) continue;
    auto stated = statedScale(*sheet.scale);
    if (!stated) continue;
    const double S = *stated;

    std::vector<TextLine> view;  // made once, only on pages that have a bar label
    for (size_t i = 0; i < page.lines.size(); ++i) {
      const TextLine& label = page.lines[i];
      if (toUpper(label.text).find("SCALE") == std::string::npos || !isBarLabel(label.text)) continue;
      if (view.empty()) view = viewedLines(page);
      std::vector<Tick> ticks = ticksOf(view, view[i], options);
      if (ticks.size() < 3) continue;
      auto slope = pointsPerFoot(ticks);
      if (!slope) continue;
      double M = 72 / *slope, R = M / S;
      // A bar that runs backwards even with its left-hand numbers signed is
      // not a bar this check can read.
      if (!(M > 0) || !std::isfinite(R)) continue;
      if (R > options.agreeLow && R < options.agreeHigh) continue;

      const TextLine* scaleLine = &label;
      for (const TextLine& l : page.lines)
        if (squish(l.text).find(*sheet.scale) != std::string::npos) {
          scaleLine = &l;
          break;
        }
      std::string s = jsNumber(S), m = wholeFeet(M), p = jsNumber(roundWhole(std::fabs(R - 1) * 100));
      Conflict c;
      c.kind = "scale";
      c.attribute = "Drawing scale";
      c.subject = sheet.label;
      c.values.push_back(ConflictValue{
          s,
          "1\" = " + s + "' (title block)",
          {makeLocation(page, &sheet, Box{scaleLine->x0, scaleLine->y0, scaleLine->x1, scaleLine->y1}, *sheet.scale)}});
      c.values.push_back(ConflictValue{m,
                                       "1\" = " + m + "' (graphic scale)",
                                       {makeLocation(page, &sheet, Box{label.x0, label.y0, label.x1, label.y1},
                                                     "graphic scale reads 1\" = " + m + "'")}});
      c.headline =
          sheet.label + ": the title block says 1\" = " + s + "' but the graphic scale bar measures 1\" = " + m + "'";
      c.why = "Anything scaled off this sheet — curb, fence, pipe, pavement — is off by " + p +
              "% if the wrong scale is used.";
      c.delta = p + "%";
      c.severity = "high";
      out.push_back(std::move(c));
    }
  }
  return out;
}

}  // namespace engine
