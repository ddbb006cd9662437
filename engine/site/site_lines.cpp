/*
 * Keeps the drawn linework of grading sheets, stitched and filtered down to likely contours and
 * closed rings, under a byte cap. mayReadLinesOf gates offer() on the page's own text while pages
 * are read. keepOnly() later drops pages whose sheet turns out not to be a scaled grading sheet.
 * take() moves a page's lines out and returns their bytes to the cap.
 */
#include "engine/site/site_lines.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/site/site_frame.h"
#include "engine/site/stitch_paths.h"
#include "engine/text/text.h"

namespace engine {

namespace {

bool namesGrading(const std::string& text) { return toUpper(text).find("GRADING") != std::string::npos; }

}  // namespace

PagePaths siteLines(PagePaths read, const SiteRules& rules) {
  // The stitched flag makes a second call return the paths unchanged.
  if (read.stitched) return read;
  const size_t minPoints = std::min(rules.contourMinPoints, rules.ringMinPoints);
  // Gap, in points, between a path's first and last point under which it counts as closed:
  // ringCloseShare of an inch plus a fixed slack.
  const double ringGap = rules.ringCloseShare * 72 + rules.ringCloseSlackPt;
  std::vector<VectorPath> kept;
  for (VectorPath& p : stitchPaths(std::move(read.paths))) {
    const size_t n = p.pts.size();
    // pts holds x,y pairs, so n / 2 is the point count; the smaller of the two minimums lets
    // through any path that may pass either test.
    if (n / 2 < minPoints) continue;
    const bool contour = p.len > rules.contourMinLenPt;
    // The last point is pts[n − 2], pts[n − 1].
    const bool ring = std::hypot(p.pts[0] - p.pts[n - 2], p.pts[1] - p.pts[n - 1]) < ringGap;
    if (contour || ring) kept.push_back(std::move(p));
  }
  read.paths = std::move(kept);
  read.stitched = true;
  return read;
}

bool readsLinesOf(const Sheet& sheet) { return parseFeetPerInch(sheet.scale) && namesGrading(sheet.title); }

bool mayReadLinesOf(const PageText& page) {
  bool grading = false, scaled = false;
  for (const TextLine& line : page.lines) {
    // Both tests must find a match on the page, but not on the same line: one line naming GRADING
    // and any line that reads as a scale.
    grading = grading || namesGrading(line.text);
    if (grading) break;
  }
  if (!grading) return false;
  for (const TextLine& line : page.lines) {
    scaled = parseFeetPerInch(line.text).has_value();
    if (scaled) break;
  }
  return scaled;
}

size_t heldBytes(const PagePaths& lines) {
  // The size is an estimate from vector capacities, not from sizes, plus a fixed per-block
  // overhead.
  constexpr size_t kBlock = 16;  // what the allocator adds to a block
  size_t bytes = lines.paths.capacity() * sizeof(VectorPath) + kBlock;
  for (const VectorPath& p : lines.paths) bytes += p.pts.capacity() * sizeof(double) + kBlock;
  return bytes;
}

void SiteLinesKept::offer(int page, const PageText& text, DrawnPaths& read) {
  if (!mayReadLinesOf(text)) return;
  PagePaths lines = siteLines(pagePathsOf(std::move(read)));
  const size_t bytes = heldBytes(lines);
  // A page that would pass the cap is dropped whole; a smaller page offered later may still fit.
  if (held_ + bytes > max_) return;
  held_ += bytes;
  pages_[page] = std::move(lines);
}

void SiteLinesKept::keepOnly(const std::vector<Sheet>& sheets) {
  for (auto it = pages_.begin(); it != pages_.end();) {
    const int page = it->first;
    // The sheet is looked up by page index, and pages outside the sheet list are dropped.
    const bool grading = page >= 0 && size_t(page) < sheets.size() && readsLinesOf(sheets[size_t(page)]);
    if (grading) {
      ++it;
      continue;
    }
    // Clamped at zero so the held count never wraps below zero.
    held_ -= std::min(held_, heldBytes(it->second));
    it = pages_.erase(it);
  }
}

std::vector<int> SiteLinesKept::pages() const {
  std::vector<int> out;
  for (const auto& [page, lines] : pages_) out.push_back(page);
  return out;
}

std::optional<PagePaths> SiteLinesKept::take(int page) {
  auto it = pages_.find(page);
  if (it == pages_.end()) return std::nullopt;
  PagePaths lines = std::move(it->second);
  held_ -= std::min(held_, heldBytes(lines));
  pages_.erase(it);
  return lines;
}

}  // namespace engine
