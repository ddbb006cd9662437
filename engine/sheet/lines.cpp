/*
 * Builds text lines from a page's positioned text runs, then builds blocks from those lines.
 * assembleLines cleans each run's text and takes its size and angle from the text matrix. It
 * groups runs by whole-degree angle and rotates each group so u runs along the text and v across
 * it. Runs are then ordered top-down in rows, left to right within a row, and neighbours of like
 * size and small gap are joined into one TextLine with a recomputed box. assembleBlocks groups
 * those lines by angle again and stacks each one under the nearest open block whose last line sits
 * one line step above it, is of similar size and is aligned with it. Both functions stamp every
 * result with the page index.
 */
#include "engine/sheet/lines.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/text/numbers.h"
#include "engine/text/text.h"

namespace engine {

namespace {

// Degrees to radians.
constexpr double kDeg = std::numbers::pi / 180;

// The box of text from origin (x, y), width w, size s at angle degrees: from
// 0.22 s below the baseline to 0.85 s above it.
void textBox(double x, double y, double w, double s, double angle, double& x0, double& y0, double& x1, double& y1) {
  // (c, n) runs along the text and (-n, c) across it. The box bounds the four corners of the
  // rotated rectangle. Example: angle 0, x = 100, y = 200, w = 50, s = 10 gives x 100..150 and y
  // 197.8..208.5, since y grows upward.
  double c = std::cos(angle * kDeg), n = std::sin(angle * kDeg);
  double dx = c, dy = n, px = -n, py = c;
  double xs[4] = {x - 0.22 * s * px, x + w * dx - 0.22 * s * px, x + 0.85 * s * px, x + w * dx + 0.85 * s * px};
  double ys[4] = {y - 0.22 * s * py, y + w * dy - 0.22 * s * py, y + 0.85 * s * py, y + w * dy + 0.85 * s * py};
  x0 = *std::min_element(xs, xs + 4);
  x1 = *std::max_element(xs, xs + 4);
  y0 = *std::min_element(ys, ys + 4);
  y1 = *std::max_element(ys, ys + 4);
}

// u and v are set later, in the frame of the run's angle group.
struct Run {
  std::string text;
  double x, y, size, angle, width;
  double u = 0, v = 0;
};

// Groups indices by whole-degree angle, groups in order of first occurrence.
template <typename T, typename AngleOf>
std::vector<std::pair<double, std::vector<size_t>>> groupByAngle(const std::vector<T>& items, AngleOf angleOf) {
  // Groups keep first-seen order, so output follows input order across angles. Runs at 89.6 and
  // 90.4 degrees share one group.
  std::vector<std::pair<double, std::vector<size_t>>> groups;
  for (size_t i = 0; i < items.size(); ++i) {
    double g = roundWhole(angleOf(items[i]));
    auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& gr) { return gr.first == g; });
    if (it == groups.end()) {
      groups.push_back({g, {i}});
    } else {
      it->second.push_back(i);
    }
  }
  return groups;
}

}  // namespace

std::vector<TextLine> assembleLines(const std::vector<pdf::TextRun>& runs, int index) {
  std::vector<Run> rs;
  for (const auto& r : runs) {
    std::string text = collapseSpace(foldDashes(r.text));
    // A run that is only whitespace is dropped.
    if (squish(text).empty()) continue;
    const auto& m = r.matrix;
    // A run that cannot be placed (a matrix of NaN or infinity) is dropped.
    if (!std::all_of(m.begin(), m.end(), [](double v) { return std::isfinite(v); }) || !std::isfinite(r.width))
      continue;
    // Size is the length of the matrix's vertical vector, falling back to the horizontal vector,
    // then the run height, then 1. This keeps every size-scaled tolerance below from shrinking to
    // zero.
    double size = std::hypot(m[2], m[3]);
    if (size == 0) size = std::hypot(m[0], m[1]);
    if (size == 0) size = r.height;
    if (size == 0) size = 1;
    // Angle of the text's baseline, rounded to a tenth of a degree; a matrix of (0, 1, -1, 0)
    // gives 90.
    double angle = roundTenth(std::atan2(m[1], m[0]) / kDeg);
    // A missing width is estimated at 0.55 size per UTF-16 unit: "ABC" at size 10 gives 16.5.
    double width = r.width != 0 ? r.width : utf16Length(text) * size * 0.55;
    rs.push_back(Run{std::move(text), m[4], m[5], size, angle, width});
  }

  std::vector<TextLine> out;
  for (auto& [g, members] : groupByAngle(rs, [](const Run& r) { return r.angle; })) {
    double c = std::cos(g * kDeg), n = std::sin(g * kDeg);
    std::vector<Run*> group;
    for (size_t i : members) {
      Run& r = rs[i];
      // This rotates by minus the group angle, so text runs along +u and a larger v is higher on
      // the page; sorting v downward therefore reads top-down.
      r.u = r.x * c + r.y * n;
      r.v = -r.x * n + r.y * c;
      group.push_back(&r);
    }
    std::stable_sort(group.begin(), group.end(), [](const Run* a, const Run* b) { return a->v > b->v; });
    // Rows of runs whose v lies within a quarter of the row's first size.
    std::vector<Run*> ordered;
    for (size_t i = 0; i < group.size();) {
      size_t j = i + 1;
      while (j < group.size() && std::fabs(group[j]->v - group[i]->v) < 0.25 * group[i]->size) ++j;
      std::stable_sort(group.begin() + i, group.begin() + j, [](const Run* a, const Run* b) { return a->u < b->u; });
      ordered.insert(ordered.end(), group.begin() + i, group.begin() + j);
      i = j;
    }

    bool open = false;
    TextLine line;
    double lu = 0, lv = 0;
    auto finish = [&] {
      if (!open) return;
      line.text = trim(line.text);
      if (!line.text.empty()) out.push_back(line);
      open = false;
    };
    for (const Run* r : ordered) {
      if (open) {
        double s = line.size;
        double gap = r->u - (lu + line.w);
        // The run joins when its baseline is within a quarter size, its size is within 18%, and it
        // starts between 0.3 size before and 0.55 size after the line's end. At size 10, a gap of
        // 3 points joins with a space (over 1.2), a gap of 1 joins without one, and a gap of 6
        // starts a new line.
        if (std::fabs(r->v - lv) < 0.25 * s && std::fabs(r->size - s) <= 0.18 * s && gap > -0.3 * s && gap < 0.55 * s) {
          // Both texts are collapsed already, so only their junction can
          // hold two spaces: appending in place keeps a long line linear.
          const bool lineSpace = endsWith(line.text, " "), runSpace = startsWith(r->text, " ");
          if (gap > 0.12 * s && !lineSpace && !runSpace) line.text += ' ';
          // When both sides carry a space, the run's leading space is skipped. The width is
          // measured from the line's first run, and the box keeps the first run's origin and size.
          line.text.append(r->text, lineSpace && runSpace ? 1 : 0);
          line.w = r->u + r->width - lu;
          textBox(line.x, line.y, line.w, s, line.angle, line.x0, line.y0, line.x1, line.y1);
          continue;
        }
        finish();
      }
      // A new line starts at the run's page coordinates; u and v serve only for ordering and the
      // joining tests.
      line = TextLine{};
      line.text = r->text;
      line.page = index;
      line.x = r->x;
      line.y = r->y;
      line.w = r->width;
      line.size = r->size;
      line.angle = r->angle;
      textBox(line.x, line.y, line.w, line.size, line.angle, line.x0, line.y0, line.x1, line.y1);
      lu = r->u;
      lv = r->v;
      open = true;
    }
    finish();
  }
  return out;
}

// Lines are projected as an extent along the text (u0..u1) and a baseline (v), then sorted
// top-down and left to right within each angle group.
std::vector<TextBlock> assembleBlocks(const std::vector<TextLine>& lines, int index) {
  struct Projected {
    const TextLine* line;
    double u0, u1, v;
  };
  std::vector<TextBlock> out;
  for (auto& [g, members] : groupByAngle(lines, [](const TextLine& l) { return l.angle; })) {
    double c = std::cos(g * kDeg), n = std::sin(g * kDeg);
    std::vector<Projected> group;
    for (size_t i : members) {
      const TextLine& l = lines[i];
      double u = l.x * c + l.y * n;
      group.push_back({&l, u, u + l.w, -l.x * n + l.y * c});
    }
    std::stable_sort(group.begin(), group.end(), [](const Projected& a, const Projected& b) {
      if (a.v != b.v) return a.v > b.v;
      return a.u0 < b.u0;
    });
    // The largest size in the group bounds any accepted step (1.42 times it), which is what lets
    // open blocks be retired.
    double largest = 0;
    for (const Projected& p : group) largest = std::max(largest, p.line->size);
    std::vector<std::vector<Projected>> blocks;
    // Blocks whose last line may still take a line, in the order they were
    // made. Lines come top down, so a block whose last line lies more than
    // the longest possible step above the current one is done for good.
    std::vector<size_t> open;
    for (const Projected& L : group) {
      double sL = L.line->size;
      std::erase_if(open, [&](size_t b) { return blocks[b].back().v - L.v > 1.42 * largest; });
      int best = -1;
      double bestStep = 0;
      for (size_t b : open) {
        const Projected& P = blocks[b].back();
        double sP = P.line->size;
        double step = P.v - L.v;
        // The step must exceed 0.3 of this line's size, so a line on the same row is not stacked.
        // It may be at most 1.42 times the larger of the two sizes: with size 10, v 500 then 488
        // is a step of 12, under 14.2.
        if (!(step > 0.3 * sL && step <= 1.42 * std::max(sL, sP))) continue;
        // Sizes may differ by up to 30% of the block's last line. Alignment by left edge, right
        // edge or centre is allowed within 2.2 sizes, and the two extents must overlap by at least
        // 30% of the narrower.
        if (std::fabs(sL - sP) > 0.3 * sP) continue;
        bool aligned = std::fabs(L.u0 - P.u0) <= 2.2 * sL || std::fabs(L.u1 - P.u1) <= 2.2 * sL ||
                       std::fabs((L.u0 + L.u1) / 2 - (P.u0 + P.u1) / 2) <= 2.2 * sL;
        if (!aligned) continue;
        double overlap = std::min(L.u1, P.u1) - std::max(L.u0, P.u0);
        if (overlap < 0.3 * std::min(L.u1 - L.u0, P.u1 - P.u0)) continue;
        // The nearest block wins; on a tie the strict < keeps the block made first.
        if (best < 0 || step < bestStep) {
          best = static_cast<int>(b);
          bestStep = step;
        }
      }
      // A line no open block accepts starts a new open block.
      if (best < 0) {
        open.push_back(blocks.size());
        blocks.push_back({L});
      } else {
        blocks[best].push_back(L);
      }
    }
    // Block text is its lines top-down, joined by spaces. The box is the union of the line boxes.
    for (const auto& b : blocks) {
      TextBlock block;
      block.page = index;
      std::string text;
      for (const Projected& p : b) {
        block.lines.push_back(*p.line);
        if (!text.empty()) text += ' ';
        text += p.line->text;
      }
      block.text = collapseSpace(text);
      const TextLine& f = *b.front().line;
      block.x0 = f.x0;
      block.y0 = f.y0;
      block.x1 = f.x1;
      block.y1 = f.y1;
      for (const Projected& p : b) {
        block.x0 = std::min(block.x0, p.line->x0);
        block.y0 = std::min(block.y0, p.line->y0);
        block.x1 = std::max(block.x1, p.line->x1);
        block.y1 = std::max(block.y1, p.line->y1);
      }
      out.push_back(std::move(block));
    }
  }
  return out;
}

}  // namespace engine
