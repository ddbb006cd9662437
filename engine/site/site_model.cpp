#include "engine/site/site_model.h"

namespace engine {

// The model builder is not in yet: an empty model, which the job drops.
SiteModel buildSiteModel(const SiteModelInput&) { return {}; }

Json toJson(const SiteModel& model) {
  Json j = Json::object();
  Json elevations = Json::array();
  for (const auto& e : model.elevations) {
    Json p = Json::object();
    p["x"] = e.x;
    p["y"] = e.y;
    p["z"] = e.z;
    p["kind"] = e.kind;
    p["sheet"] = e.sheet;
    elevations.push_back(p);
  }
  Json contours = Json::array();
  for (const auto& c : model.contours) {
    Json l = Json::object();
    l["z"] = c.z;
    Json pts = Json::array();
    for (double v : c.pts) pts.push_back(v);
    l["pts"] = pts;
    l["sheet"] = c.sheet;
    contours.push_back(l);
  }
  j["elevations"] = elevations;
  j["contours"] = contours;
  return j;
}

}  // namespace engine
