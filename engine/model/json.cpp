#include "engine/model/json.h"

namespace engine {

namespace {

template <typename T>
Json list(const std::vector<T>& items) {
  Json out = Json::array();
  for (const auto& i : items) out.push_back(toJson(i));
  return out;
}

Json list(const std::vector<std::string>& items) {
  Json out = Json::array();
  for (const auto& i : items) out.push_back(i);
  return out;
}

}  // namespace

Json toJson(const Location& v) {
  Json j = Json::object();
  j["page"] = v.page;
  j["sheet"] = v.sheet;
  j["x"] = v.x;
  j["y"] = v.y;
  j["x0"] = v.x0;
  j["y0"] = v.y0;
  j["x1"] = v.x1;
  j["y1"] = v.y1;
  j["inX"] = v.inX;
  j["inY"] = v.inY;
  j["text"] = v.text;
  return j;
}

Json toJson(const Sheet& v) {
  Json j = Json::object();
  j["page"] = v.page;
  j["number"] = v.number;
  j["title"] = v.title;
  j["scale"] = v.scale ? Json(*v.scale) : Json(nullptr);
  j["kind"] = v.kind;
  j["widthIn"] = v.widthIn;
  j["heightIn"] = v.heightIn;
  j["label"] = v.label;
  return j;
}

Json toJson(const TakeoffItem& v) {
  Json j = Json::object();
  j["key"] = v.key;
  j["mark"] = v.mark;
  j["category"] = v.category;
  j["description"] = v.description;
  j["dimensions"] = v.dimensions;
  j["spec"] = v.spec;
  j["quantity"] = v.quantity;
  j["quantityKnown"] = v.quantityKnown;
  j["work"] = v.work;
  j["unit"] = v.unit;
  j["sheets"] = list(v.sheets);
  j["locs"] = list(v.locs);
  j["status"] = v.status;
  j["reason"] = v.reason;
  if (v.note) j["note"] = *v.note;
  j["source"] = v.source;
  if (v.existing) j["existing"] = *v.existing;
  if (v.n) j["n"] = *v.n;
  return j;
}

Json toJson(const ConflictValue& v) {
  Json j = Json::object();
  j["value"] = v.value;
  j["display"] = v.display;
  j["locs"] = list(v.locs);
  return j;
}

Json toJson(const Conflict& v) {
  Json j = Json::object();
  j["kind"] = v.kind;
  j["attribute"] = v.attribute;
  j["subject"] = v.subject;
  j["values"] = list(v.values);
  j["headline"] = v.headline;
  j["why"] = v.why;
  j["delta"] = v.delta;
  j["severity"] = v.severity;
  if (v.id) j["id"] = *v.id;
  return j;
}

Json toJson(const SiteDataRow& v) {
  Json j = Json::object();
  j["label"] = v.label;
  j["value"] = v.value;
  j["unit"] = v.unit;
  j["loc"] = toJson(v.loc);
  return j;
}

Json toJson(const TotalPart& v) {
  Json j = Json::object();
  j["unit"] = v.unit;
  j["work"] = v.work;
  j["total"] = v.total;
  return j;
}

Json toJson(const CategoryTotal& v) {
  Json j = Json::object();
  j["category"] = v.category;
  j["label"] = v.label;
  j["unitHint"] = v.unitHint;
  j["rows"] = v.rows;
  j["verify"] = v.verify;
  j["unknown"] = v.unknown;
  j["parts"] = list(v.parts);
  j["display"] = v.display;
  j["empty"] = v.empty;
  return j;
}

Json toJson(const TruthSummary& v) {
  Json j = Json::object();
  j["found"] = v.found;
  j["categorized"] = v.categorized;
  j["other"] = v.other;
  j["unknown"] = v.unknown;
  j["verify"] = v.verify;
  j["offSheet"] = v.offSheet;
  j["sheetsWithNoItems"] = list(v.sheetsWithNoItems);
  j["ok"] = v.ok;
  j["misses"] = list(v.misses);
  return j;
}

Json toJson(const PlanSetInfo& v) {
  Json j = Json::object();
  j["name"] = v.name;
  j["fileName"] = v.fileName;
  j["bytes"] = v.bytes;
  j["pages"] = v.pages;
  return j;
}

Json toJson(const TakeoffResult& v) {
  Json j = Json::object();
  j["engineVersion"] = v.engineVersion;
  j["planSet"] = toJson(v.planSet);
  j["sheets"] = list(v.sheets);
  j["items"] = list(v.items);
  j["conflicts"] = list(v.conflicts);
  j["totals"] = list(v.totals);
  j["truth"] = toJson(v.truth);
  j["areas"] = list(v.areas);
  j["notes"] = list(v.notes);
  j["startedAt"] = v.startedAt;
  j["finishedAt"] = v.finishedAt;
  j["elapsedMs"] = v.elapsedMs;
  return j;
}

}  // namespace engine
