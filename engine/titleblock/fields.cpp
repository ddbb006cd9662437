#include "engine/titleblock/fields.h"

#include <algorithm>
#include <cmath>

#include "engine/sheet/viewed.h"
#include "engine/text/regex.h"
#include "engine/text/text.h"

namespace engine::titleblock {

namespace {

bool names(const PageView& pv, size_t i) { return pv.read[i].field != FieldKind::none; }

// The line is a field's name alone: it ends with its colon, or is a few
// words without a colon or a digit (DRAWN BY, PROJECT NO).
bool namesOnly(const std::string& text) {
  std::string t = trim(text);
  if (endsWith(t, ":")) return true;
  return t.find(':') == std::string::npos && t.find_first_of("0123456789") == std::string::npos &&
         splitWords(t).size() <= 3;
}

// The line heads a column of a list: other field names stand on its
// baseline (SHEET, TITLE, REV of a drawing index), and rows of values run
// down under it, one line step after another.
bool headsAList(const PageView& pv, size_t i, const TitleBlockRules& r) {
  const Placed& L = pv.at[i];
  const double s = pv.lines[i].size;
  size_t beside = 0;
  for (size_t j = 0; j < pv.lines.size(); ++j)
    beside += j != i && pv.at[j].angle == L.angle && names(pv, j) && std::fabs(pv.at[j].v - L.v) < r.besideBaseline * s;
  if (beside < r.listHeaders) return false;
  size_t rows = 0;
  double v = L.v;
  for (bool more = true; more;) {
    more = false;
    for (size_t j = 0; j < pv.lines.size(); ++j) {
      const Placed& P = pv.at[j];
      double step = v - P.v;
      if (P.angle != L.angle || !(step > 0.3 * s) || step > r.listStep * s || !(P.u1 > L.u0 - s && P.u0 < L.u1 + s))
        continue;
      v = P.v;
      ++rows;
      more = true;
      break;
    }
  }
  return rows >= r.listRows;
}

// The cell next to `cell` across its wall in the direction (dx, dy), probed
// just beyond the wall on the cell's middle line.
std::optional<Box> neighbour(const PageView& pv, const Box& cell, double dx, double dy, const TitleBlockRules& r) {
  double cx = (cell.x0 + cell.x1) / 2, cy = (cell.y0 + cell.y1) / 2;
  const double beyond = 2;
  double x = dx > 0 ? cell.x1 + beyond : dx < 0 ? cell.x0 - beyond : cx;
  double y = dy > 0 ? cell.y1 + beyond : dy < 0 ? cell.y0 - beyond : cy;
  return cellAt(pv, x, y, r);
}

// The lines of a cell other than `except`, when they are few enough to be one
// field's.
std::optional<std::vector<size_t>> cellLines(const PageView& pv, const Box& cell, size_t except,
                                             const TitleBlockRules& r) {
  std::vector<size_t> in = linesIn(pv, cell);
  std::erase(in, except);
  if (in.size() > r.cellLines) return std::nullopt;
  return in;
}

// The value of the field named by line i.
void readValue(const PageView& pv, Field& f, const TitleBlockRules& r) {
  const size_t i = f.label;
  if (std::optional<Box> cell = cellOf(pv, i, r)) {
    if (auto in = cellLines(pv, *cell, i, r)) {
      bool shared = std::any_of(in->begin(), in->end(), [&](size_t j) { return names(pv, j); });
      if (!in->empty() && !shared) {
        f.values = *in;
        f.cell = cell;
        return;
      }
      if (shared) {
        // A cell of several fields: this one's value is the line beside or
        // under its name, within the cell.
        for (size_t v : labelValues(pv, i, r))
          if (std::find(in->begin(), in->end(), v) != in->end()) {
            f.values = {v};
            f.cell = cell;
            f.beside = besideLabel(pv, i, v, r);
            return;
          }
        return;
      }
      // The name alone in its cell: the value is the cell under it or beside
      // it, as the name reads, when that cell holds no field's name.
      const int a = pv.at[i].angle;
      if (a % 90 == 0) {
        double rad = radians(a);
        double downX = std::round(std::sin(rad)), downY = -std::round(std::cos(rad));
        double rightX = std::round(std::cos(rad)), rightY = std::round(std::sin(rad));
        for (auto [dx, dy] : {std::pair{downX, downY}, std::pair{rightX, rightY}}) {
          std::optional<Box> next = neighbour(pv, *cell, dx, dy, r);
          if (!next) continue;
          auto there = cellLines(pv, *next, i, r);
          if (!there || there->empty() ||
              std::any_of(there->begin(), there->end(), [&](size_t j) { return names(pv, j); }))
            continue;
          f.values = *there;
          f.cell = next;
          return;
        }
      }
    }
  }
  std::vector<size_t> near = labelValues(pv, i, r);
  if (near.empty()) return;
  f.beside = besideLabel(pv, i, near.front(), r);
  f.values = f.beside || f.kind != FieldKind::title ? near : stackFrom(pv, near.front(), r);
}

}  // namespace

std::vector<Field> findFields(const PageView& pv, const TitleBlockRules& r) {
  std::vector<Field> out;
  for (size_t i = 0; i < pv.lines.size(); ++i) {
    const LineRead& d = pv.read[i];
    // A sheet with a title block prints its fields there; one without may
    // print its title field anywhere.
    const bool titleHere = pv.hasRegion ? pv.inBlock[i] : true;
    if (d.inlineValue && (pv.inZone[i] || (d.inlineValue->kind == FieldKind::title && titleHere))) {
      out.push_back({d.inlineValue->kind, i, d.inlineValue->value, {}, {}, false});
      continue;
    }
    if (d.field == FieldKind::none || (!pv.inZone[i] && d.field == FieldKind::other) ||
        (d.field == FieldKind::title && !titleHere))
      continue;
    // Another field's name with its value in the same line (DATE: 01/02/24,
    // SCALE: 1" = 20') takes no other line.
    if (d.field == FieldKind::other && !namesOnly(pv.lines[i].text)) continue;
    // OF alone joins words (1 OF 4, MAINTENANCE OF TRAFFIC); it names nothing.
    static const Regex of("^OF$", true);
    if (d.field == FieldKind::other && of.test(trim(pv.lines[i].text))) continue;
    // SHEET or TITLE heading a column of a drawing list names no field.
    if ((d.field == FieldKind::number || d.field == FieldKind::title) && headsAList(pv, i, r)) continue;
    Field f;
    f.kind = d.field;
    f.label = i;
    readValue(pv, f, r);
    out.push_back(std::move(f));
  }
  return out;
}

std::vector<bool> fieldLines(const PageView& pv, const std::vector<Field>& fields) {
  std::vector<bool> out(pv.lines.size(), false);
  for (const Field& f : fields) {
    out[f.label] = true;
    for (size_t v : f.values) out[v] = true;
  }
  return out;
}

}  // namespace engine::titleblock
