/*
 * Builds one fixed model of the lot in feet, plus the ground surfaces and contour tracing that the
 * plan sheets draw from. build() lays out the polygons and stalls. It places drainage structures
 * with rims read off proposedGrade and sizes the pipes from structure positions. It carries
 * inverts outward from two set elevations and scatters trees from a fixed seed. site() runs
 * build() on its first call and returns that same object afterwards. proposedGrade reshapes
 * existingGrade with a dished lot, a flat pad and a superellipse pond, and contourLines traces
 * level lines of either surface by marching squares.
 */
#include "tools/example/site.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace example {

namespace {

constexpr Point kPondCentre{105, 255};
// The pond outline is a superellipse with half-axes kPondA (east–west) and kPondB (north–south) in
// feet; an exponent above 2 gives a shape between an ellipse and a rectangle.
constexpr double kPondA = 75, kPondB = 52, kPondPower = 2.6;
constexpr double kPondBottom = 18.0, kPondTop = 24.5, kPadGrade = 26.0;
constexpr double kBottomRadius = 0.45;  // share of the top-of-bank radius that is flat bottom

// Fixed-seed generator so every build draws the same trees.
struct Lcg {
  uint32_t state;
  // Unsigned 32-bit arithmetic wraps modulo 2^32; the top 24 bits divided by 2^24 give a value in
  // [0, 1).
  double next() {
    state = state * 1664525u + 1013904223u;
    return double(state >> 8) / double(1u << 24);
  }
};

// Normalised pond distance: 0 at the centre, 1 on the top of bank, above 1 outside. For example
// (142.5, 255) gives u = 0.5, v = 0, so r = 0.5.
double pondRadius(double x, double y) {
  double u = std::abs(x - kPondCentre.x) / kPondA, v = std::abs(y - kPondCentre.y) / kPondB;
  return std::pow(std::pow(u, kPondPower) + std::pow(v, kPondPower), 1 / kPondPower);
}

// Returns 96 points with pondRadius exactly r, because u^p + v^p = r^p(cos² + sin²). The first
// point is not repeated; polygonArea closes the ring itself.
Polyline pondRing(double r) {
  Polyline ring;
  for (int i = 0; i < 96; ++i) {
    double t = 2 * std::numbers::pi * i / 96, c = std::cos(t), s = std::sin(t);
    double e = 2 / kPondPower;
    ring.push_back({kPondCentre.x + r * kPondA * std::copysign(std::pow(std::abs(c), e), c),
                    kPondCentre.y + r * kPondB * std::copysign(std::pow(std::abs(s), e), s)});
  }
  return ring;
}

// Weight 0 on and outside the box, rising with depth inside and reaching 1 at `blend` feet from
// the nearest edge, smoothstepped. With blend 12, a point 6 ft in gives w = 0.5 and a weight of
// 0.5.
double smoothBox(double x, double y, double x0, double y0, double x1, double y1, double blend) {
  auto ramp = [&](double d) { return std::clamp(d / blend + 1, 0.0, 1.0); };
  double dx = std::max(x0 - x, x - x1), dy = std::max(y0 - y, y - y1);
  double w = ramp(-std::max(dx, dy) - blend);
  return w * w * (3 - 2 * w);
}

Site build() {
  Site s;
  s.lot = {{0, 0}, {kLotW, 0}, {kLotW, kLotH}, {0, kLotH}};
  // An L-shaped lot: 300×80 plus 140×68 = 33,520 SF before the entrance is added.
  s.pavement = {{40, 30}, {340, 30}, {340, 178}, {200, 178}, {200, 110}, {40, 110}};
  s.entrance = {{150, -12}, {180, -12}, {180, 30}, {150, 30}};
  // Back of curb around the pavement, open at the entrance.
  s.curb = {{148, -12}, {148, 28},  {38, 28},  {38, 112}, {198, 112},
            {198, 180}, {342, 180}, {342, 28}, {182, 28}, {182, -12}};
  s.building = {{210, 190}, {334, 190}, {334, 290}, {210, 290}};
  s.frontWalk = {{200, 178}, {344, 178}, {344, 190}, {200, 190}};
  s.publicWalk = {{0, -8}, {kLotW, -8}, {kLotW, -3}, {0, -3}};
  s.pondTop = pondRing(1);
  s.pondBottom = pondRing(kBottomRadius);
  // Inverts proposedGrade's linear side slope, so the 20.0 ring sits at 0.45 + 2/6.5 × 0.55 ≈
  // 0.619.
  s.pondNwl = pondRing(kBottomRadius + (20.0 - kPondBottom) / (kPondTop - kPondBottom) * (1 - kBottomRadius));

  // 30 stripes per row, 9 ft apart, bound 29 spaces, so two rows give the 58 set next.
  for (double y0 : {40.0, 82.0})
    for (int k = 0; k <= 29; ++k) s.stalls.push_back({{60.0 + 9 * k, y0}, {60.0 + 9 * k, y0 + 18}});
  s.parkingSpaces = 58;
  for (double x : {222.0, 236.0, 250.0, 264.0}) s.adaStalls.push_back({x, 160});
  s.adaSpaces = int(s.adaStalls.size());
  s.parkingSpaces += s.adaSpaces;

  // Rims are rounded to hundredths. proposedGrade uses only constants, so calling it while site()
  // is still building does not recurse.
  auto rim = [](Point p) { return std::round(proposedGrade(p.x, p.y) * 100) / 100; };
  auto add = [&](std::string mark, std::string type, std::string desc, Point p) {
    s.structures.push_back(Structure{std::move(mark), std::move(type), std::move(desc), p, rim(p), 0});
  };
  add("CB-1", "TYPE C", "GRATE INLET", {100, 70});
  add("CB-2", "TYPE C", "GRATE INLET", {192, 70});
  add("CB-3", "TYPE C", "GRATE INLET", {280, 70});
  add("CB-4", "TYPE C", "GRATE INLET", {300, 140});
  add("CB-5", "TYPE C", "GRATE INLET", {215, 140});
  add("MH-1", "48\" DIA.", "PRECAST STORM STRUCTURE", {55, 140});
  add("EW-1", "24\" ENDWALL", "POND OUTFALL", {55, 212});
  add("OCS-1", "TYPE D", "OUTLET CONTROL STRUCTURE", {24, 255});
  add("MH-2", "48\" DIA.", "PRECAST STORM STRUCTURE", {14, 12});
  // The schedule carries a sixth inlet that the plan never shows.
  s.unbuiltInlet = Structure{"CB-6", "TYPE C", "GRATE INLET", {330, 100}, 22.95, 20.45};
  // Index 6 is EW-1 in the order of the add calls above. Nothing is added to `structures`
  // afterwards, so the pointer stays valid.
  Structure* outfall = &s.structures[6];
  outfall->rim = 0;  // an endwall has no rim

  auto find = [&](const std::string& m) -> Structure* {
    for (auto& st : s.structures)
      if (st.mark == m) return &st;
    return nullptr;
  };
  // "EX-MH" is not a structure and resolves to existingMh. Any other unknown mark throws, so a
  // typo in `pipes` stops the build.
  auto pos = [&](const std::string& m) -> Point {
    if (m == "EX-MH") return s.existingMh;
    if (Structure* st = find(m)) return st->at;
    throw std::logic_error("no structure " + m);
  };
  s.pipes = {{"CB-3", "CB-2", 15, 0.5},  {"CB-2", "CB-1", 15, 0.5}, {"CB-1", "MH-1", 18, 0.5},
             {"CB-4", "CB-5", 15, 0.5},  {"CB-5", "MH-1", 18, 0.4}, {"MH-1", "EW-1", 24, 0.4},
             {"OCS-1", "MH-2", 18, 0.6}, {"MH-2", "EX-MH", 18, 1.0}};
  for (Pipe& p : s.pipes) {
    Point a = pos(p.from), b = pos(p.to);
    // Rounded centre-to-centre distance; CB-3 (280,70) to CB-2 (192,70) gives 88.
    p.lengthFt = int(std::lround(std::hypot(b.x - a.x, b.y - a.y)));
  }
  // Inverts: the pond outfall sets the inflow system, the outlet structure
  // the outflow; each pipe rises upstream at its slope.
  outfall->invert = 18.0;
  find("OCS-1")->invert = 19.5;
  // An invert of 0 means unset. Each pass fills one more step from any known end, and eight passes
  // cover the chains here whatever the pipe order. The EX-MH pipe is skipped because find()
  // returns null for it.
  for (int pass = 0; pass < 8; ++pass) {
    for (const Pipe& p : s.pipes) {
      Structure *up = find(p.from), *down = find(p.to);
      // Fall is rounded to the hundredth foot: MH-1 to EW-1 is 72 ft at 0.4%, so 28.8 rounds to
      // 29, a 0.29 fall, and MH-1 gets 18.29.
      double fall = std::round(p.lengthFt * p.slopePct) / 100;
      if (up && down && down->invert && !up->invert) up->invert = down->invert + fall;
      if (up && down && up->invert && !down->invert) down->invert = up->invert - fall;
    }
  }
  // A call-out is one quantity of one size; two equal ones would read as one.
  for (size_t i = 0; i < s.pipes.size(); ++i)
    for (size_t j = i + 1; j < s.pipes.size(); ++j)
      if (s.pipes[i].diameterIn == s.pipes[j].diameterIn && s.pipes[i].lengthFt == s.pipes[j].lengthFt)
        throw std::logic_error("two pipe runs with the same size and length");

  // Trees: a scatter over the lot; those in the work area are removed.
  Lcg rng{20260302u};
  for (int i = 0; i < 60; ++i) {
    Point p{8 + rng.next() * (kLotW - 16), 8 + rng.next() * (kLotH - 16)};
    // A tree is removed if it lies inside the parking box, the building box, or just outside the
    // pond's top of bank (r < 1.15).
    bool inWork = (p.x > 30 && p.x < 350 && p.y > 20 && p.y < 188) ||
                  (p.x > 195 && p.x < 350 && p.y > 180 && p.y < 300) || pondRadius(p.x, p.y) < 1.15;
    (inWork ? s.removedTrees : s.existingTrees).push_back(p);
  }
  // Trees go every 40 ft along the south edge, skipping x = 140 and 180 beside the entrance, which
  // leaves seven.
  for (double x = 20; x < kLotW; x += 40)
    if (x < 140 || x > 190) s.newTrees.push_back({x, 12});
  for (double y = 200; y < 300; y += 30) s.newTrees.push_back({355, y});

  // The pavement comes to 33,520 + 1,260 = 34,780 SF, and the walks to 1,728 + 1,900 = 3,628 SF.
  // pondSF is the area of the 96-point ring.
  s.pavementSF = polygonArea(s.pavement) + polygonArea(s.entrance);
  s.sidewalkSF = polygonArea(s.frontWalk) + polygonArea(s.publicWalk);
  s.pondSF = polygonArea(s.pondTop);
  s.buildingSF = polygonArea(s.building);
  return s;
}

}  // namespace

const Site& site() {
  static const Site s = build();
  return s;
}

double existingGrade(double x, double y) {
  // A plane rising north-east from 19.6 at the origin, plus an undulation of at most ±0.6 ft.
  return 19.6 + 0.011 * x + 0.0135 * y + 0.6 * std::sin(x / 70) * std::cos(y / 90);
}

double proposedGrade(double x, double y) {
  double z = existingGrade(x, y);
  // Parking lot: dished towards the inlets.
  double wp = smoothBox(x, y, 40, 30, 340, 178, 12);
  double dip = 0;
  // These repeat the CB-1 to CB-5 positions in build(); moving an inlet in one place only puts its
  // low spot away from its grate.
  for (Point cb : {Point{100, 70}, Point{192, 70}, Point{280, 70}, Point{300, 140}, Point{215, 140}})
    dip += 0.7 * std::exp(-((x - cb.x) * (x - cb.x) + (y - cb.y) * (y - cb.y)) / 500);
  // Inside the lot, the ground drops 0.15 ft everywhere plus up to 0.42 ft at each inlet, falling
  // off to 1/e of that about 22 ft away.
  z -= wp * (0.15 + 0.6 * dip);
  // Building pad, flat.
  double wb = smoothBox(x, y, 205, 185, 339, 295, 18);
  z += wb * (kPadGrade - z);
  // Pond: flat bottom, side slopes to the top of bank, a berm blending out.
  double r = pondRadius(x, y);
  // Inside the top of bank the pond profile replaces the ground entirely: flat to r = 0.45, then
  // rising linearly to 24.5 at r = 1.
  if (r < 1) {
    double t = std::clamp((r - kBottomRadius) / (1 - kBottomRadius), 0.0, 1.0);
    return kPondBottom + (kPondTop - kPondBottom) * t;
  }
  // The berm equals 24.5 at r = 1, matching the slope above, and its pull fades to about 5% by r =
  // 1.5.
  return z + (kPondTop - z) * std::exp(-(r - 1) * 6);
}

std::vector<Polyline> contourLines(bool proposed, double level, double x0, double y0, double x1, double y1,
                                   double step) {
  // Cells are rounded up, so the last row and column of nodes may lie beyond x1 and y1.
  const int nx = int(std::ceil((x1 - x0) / step)), ny = int(std::ceil((y1 - y0) / step));
  auto h = [&](int i, int j) {
    double x = x0 + i * step, y = y0 + j * step;
    double v = proposed ? proposedGrade(x, y) : existingGrade(x, y);
    // With no node exactly on the level, each crossed edge has ends strictly on both sides, so
    // edgePoint never divides by zero and t stays inside (0, 1).
    return v == level ? v + 1e-9 : v;  // keep the level off the grid nodes
  };
  std::vector<double> grid(size_t(nx + 1) * (ny + 1));
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) grid[size_t(j) * (nx + 1) + i] = h(i, j);
  auto at = [&](int i, int j) { return grid[size_t(j) * (nx + 1) + i]; };

  // Edge ids: 2 × node index for the edge to the right, + 1 for the edge up.
  auto edgePoint = [&](int e) {
    int node = e / 2, i = node % (nx + 1), j = node / (nx + 1);
    int i2 = e % 2 ? i : i + 1, j2 = e % 2 ? j + 1 : j;
    double a = at(i, j), b = at(i2, j2), t = (level - a) / (b - a);
    return Point{x0 + (i + t * (i2 - i)) * step, y0 + (j + t * (j2 - j)) * step};
  };
  struct Seg {
    int a, b;
  };
  std::vector<Seg> segs;
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      int n = j * (nx + 1) + i;
      // The bottom and top edges start at this node and the one above it; the left and right edges
      // go up from this node and the next.
      int bottom = 2 * n, top = 2 * (n + nx + 1), left = 2 * n + 1, right = 2 * (n + 1) + 1;
      bool c0 = at(i, j) > level, c1 = at(i + 1, j) > level, c2 = at(i + 1, j + 1) > level, c3 = at(i, j + 1) > level;
      std::vector<int> crossed;
      if (c0 != c1) crossed.push_back(bottom);
      if (c1 != c2) crossed.push_back(right);
      if (c2 != c3) crossed.push_back(top);
      if (c3 != c0) crossed.push_back(left);
      // A cell always has an even number of crossings, 0, 2 or 4.
      if (crossed.size() == 2) {
        segs.push_back({crossed[0], crossed[1]});
      } else if (crossed.size() == 4) {
        // A saddle: pair the crossings by the centre's side.
        double centre = (at(i, j) + at(i + 1, j) + at(i + 1, j + 1) + at(i, j + 1)) / 4;
        // Here c0 and c2 share a side. A centre on that side joins them, so each segment cuts off
        // corner c1 or c3 instead.
        if ((centre > level) == c0) {
          segs.push_back({bottom, right});
          segs.push_back({top, left});
        } else {
          segs.push_back({bottom, left});
          segs.push_back({right, top});
        }
      }
    }
  }
  // An edge belongs to at most two cells, so each list holds one or two segments. A single segment
  // marks a grid-boundary end.
  std::vector<std::vector<int>> byEdge(size_t(2) * (nx + 1) * (ny + 1));
  for (size_t k = 0; k < segs.size(); ++k) {
    byEdge[segs[k].a].push_back(int(k));
    byEdge[segs[k].b].push_back(int(k));
  }
  std::vector<bool> used(segs.size());
  std::vector<Polyline> out;
  auto trace = [&](int edge, int seg) {
    Polyline pl{edgePoint(edge)};
    while (seg >= 0 && !used[seg]) {
      used[seg] = true;
      edge = segs[seg].a == edge ? segs[seg].b : segs[seg].a;
      pl.push_back(edgePoint(edge));
      int next = -1;
      // Only the segment just marked used can be skipped here. If none is left, the chain ends,
      // and a closed loop ends back on its first edge with its first point repeated.
      for (int k : byEdge[edge])
        if (!used[k]) next = k;
      seg = next;
    }
    if (pl.size() >= 2) out.push_back(std::move(pl));
  };
  for (size_t e = 0; e < byEdge.size(); ++e)
    if (byEdge[e].size() == 1 && !used[byEdge[e][0]]) trace(int(e), byEdge[e][0]);
  // What remains after the open pieces are closed loops.
  for (size_t k = 0; k < segs.size(); ++k)
    if (!used[k]) trace(segs[k].a, int(k));
  return out;
}

// Shoelace sum including the last-to-first edge; the absolute value makes winding irrelevant. An
// empty polyline gives 0, and the lot gives 380 × 330 = 125,400.
double polygonArea(const Polyline& p) {
  double a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Point &u = p[i], &v = p[(i + 1) % p.size()];
    a += u.x * v.y - v.x * u.y;
  }
  return std::abs(a) / 2;
}

double polylineLength(const Polyline& p) {
  // The polyline is treated as open, with no last-to-first segment. Fewer than two points give 0.
  double len = 0;
  for (size_t i = 1; i < p.size(); ++i) len += std::hypot(p[i].x - p[i - 1].x, p[i].y - p[i - 1].y);
  return len;
}

// Maps each point with k() = 72 / feetPerInch points per foot; at 20 ft per inch, 3.6 points per
// foot.
Polyline PlanFrame::operator()(const Polyline& pts) const {
  Polyline out;
  out.reserve(pts.size());
  for (const Point& p : pts) out.push_back((*this)(p));
  return out;
}

}  // namespace example
