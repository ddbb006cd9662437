#include "engine/site/site_json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

using OJson = nlohmann::ordered_json;

// The type macros of the library bind to its unordered type; these bind the
// same field lists to the ordered one, so fields keep their declared order.
#define SITE_JSON_TYPE(Type, ...)                                              \
  void to_json(OJson& nlohmann_json_j, const Type& nlohmann_json_t) {          \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))   \
  }                                                                            \
  void from_json(const OJson& nlohmann_json_j, Type& nlohmann_json_t) {        \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_FROM, __VA_ARGS__)) \
  }

namespace {

// A value or null.
template <class T>
OJson orNull(const std::optional<T>& v) {
  return v ? OJson(*v) : OJson(nullptr);
}
template <class T>
std::optional<T> optionalAt(const OJson& j, const char* key) {
  const OJson& v = j.at(key);
  if (v.is_null()) return std::nullopt;
  return v.get<T>();
}

// The double that prints as the float's shortest decimal.
double shortestOfFloat(float f) {
  if (!std::isfinite(f)) return 0;
  // Heights are stored to a hundredth of a foot: the nearest hundredth is
  // nearly always the float's shortest decimal.
  const double hundredths = std::round(double(f) * 100) / 100;
  if (float(hundredths) == f) {
    for (double d : {std::round(double(f)), std::round(double(f) * 10) / 10})
      if (float(d) == f) return d;
    return hundredths;
  }
  char buf[32];
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, double(f));
    if (std::strtof(buf, nullptr) == f) break;
  }
  return std::strtod(buf, nullptr);
}

}  // namespace

SITE_JSON_TYPE(SiteFrame, sheets, feetPerInch)
SITE_JSON_TYPE(SiteBounds, x0, y0, x1, y1)
SITE_JSON_TYPE(ElevationPoint, x, y, z, kind, sheet)
SITE_JSON_TYPE(ContourLine, z, pts, sheet)
SITE_JSON_TYPE(PlacedItem, n, key, mark, category, description, quantity, unit, quantityKnown, work, status, sheet, x,
               y)
SITE_JSON_TYPE(UnplacedItem, n, description, sheet, why, category, quantity, unit, quantityKnown, work)
SITE_JSON_TYPE(SiteCount, category, label, display, placed)
SITE_JSON_TYPE(SitePlate, label, page, overlayPage, widthFt, heightFt)
SITE_JSON_TYPE(SheetTie, sheet, fromFeetPerInch, dx, dy, points, residualFt, via)

// Members are moved in, never built from an initializer list, which copies:
// the grid and the lines are most of the model.
void to_json(OJson& j, const HeightGrid& g) {
  OJson z = OJson::array();
  auto& zs = z.get_ref<OJson::array_t&>();
  zs.reserve(g.z.size());
  for (float v : g.z) {
    // Whole numbers as integers: 24, not 24.0.
    const double d = shortestOfFloat(v);
    if (d == std::floor(d) && std::abs(d) < 1e9) zs.emplace_back(int64_t(d));
    else zs.emplace_back(d);
  }
  j = OJson::object();
  j["nx"] = g.nx;
  j["ny"] = g.ny;
  j["z"] = std::move(z);
}
void from_json(const OJson& j, HeightGrid& g) {
  j.at("nx").get_to(g.nx);
  j.at("ny").get_to(g.ny);
  g.z.clear();
  for (const OJson& v : j.at("z")) g.z.push_back(v.get<float>());
}

void to_json(OJson& j, const SitePond& p) {
  j = OJson::object();
  j["z"] = p.z;
  j["ring"] = p.ring;
  j["bottom"] = orNull(p.bottom);
  j["dhw"] = orNull(p.dhw);
}
void from_json(const OJson& j, SitePond& p) {
  j.at("z").get_to(p.z);
  j.at("ring").get_to(p.ring);
  p.bottom = optionalAt<double>(j, "bottom");
  p.dhw = optionalAt<double>(j, "dhw");
}

void to_json(OJson& j, const PondPlan& p) {
  j = OJson::object();
  j["ring"] = p.ring;
  j["areaSF"] = orNull(p.areaSF);
  j["bottom"] = orNull(p.bottom);
  j["source"] = p.source;
}
void from_json(const OJson& j, PondPlan& p) {
  j.at("ring").get_to(p.ring);
  p.areaSF = optionalAt<double>(j, "areaSF");
  p.bottom = optionalAt<double>(j, "bottom");
  j.at("source").get_to(p.source);
}

// Street, wetland and setback landmarks carry a kind, label and place; a
// conflict's also its id, headline and values.
void to_json(OJson& j, const Landmark& l) {
  if (l.kind != "conflict") {
    j = OJson{{"kind", l.kind}, {"label", l.label}, {"x", l.x}, {"y", l.y}};
    return;
  }
  j = OJson{{"kind", l.kind}, {"id", l.id}, {"label", l.label},  {"headline", l.headline},
            {"x", l.x},       {"y", l.y},   {"values", l.values}};
}
void from_json(const OJson& j, Landmark& l) {
  j.at("kind").get_to(l.kind);
  j.at("label").get_to(l.label);
  j.at("x").get_to(l.x);
  j.at("y").get_to(l.y);
  if (l.kind != "conflict") return;
  j.at("id").get_to(l.id);
  j.at("headline").get_to(l.headline);
  j.at("values").get_to(l.values);
}

OJson siteToJson(const SiteModel& m) {
  OJson j = OJson::object();
  j["source"] = m.source;
  j["bounds"] = m.bounds;
  j["grid"] = m.grid;
  j["zmin"] = m.zmin;
  j["zmax"] = m.zmax;
  j["elevations"] = m.elevations;
  j["contours"] = m.contours;
  j["pond"] = orNull(m.pond);
  j["placed"] = m.placed;
  j["unplaced"] = m.unplaced;
  j["counts"] = m.counts;
  j["notes"] = m.notes;
  j["plate"] = orNull(m.plate);
  j["landmarks"] = m.landmarks;
  j["pondPlan"] = orNull(m.pondPlan);
  j["ties"] = m.ties;
  return j;
}

SiteModel siteFromJson(const OJson& j) {
  SiteModel m;
  j.at("source").get_to(m.source);
  j.at("bounds").get_to(m.bounds);
  j.at("grid").get_to(m.grid);
  j.at("zmin").get_to(m.zmin);
  j.at("zmax").get_to(m.zmax);
  j.at("elevations").get_to(m.elevations);
  j.at("contours").get_to(m.contours);
  m.pond = optionalAt<SitePond>(j, "pond");
  j.at("placed").get_to(m.placed);
  j.at("unplaced").get_to(m.unplaced);
  j.at("counts").get_to(m.counts);
  j.at("notes").get_to(m.notes);
  m.plate = optionalAt<SitePlate>(j, "plate");
  j.at("landmarks").get_to(m.landmarks);
  m.pondPlan = optionalAt<PondPlan>(j, "pondPlan");
  j.at("ties").get_to(m.ties);
  return m;
}

}  // namespace engine
