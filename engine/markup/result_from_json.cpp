/*
 * Rebuilds a TakeoffResult from JSON text without failing on partial or mistyped input. The only
 * throw is for text that does not parse to a JSON object. Below that, get leaves each field at its
 * default when its key is missing, null or of another type. list reads only the array members that
 * are objects and passes each one to a reader lambda. Nested records such as conflict values and
 * locations are read with the same helpers.
 */
#include "engine/markup/result_from_json.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

using J = nlohmann::json;

template <typename T>
void get(const J& j, const char* key, T& out) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return;
  try {
    out = it->get<T>();
  } catch (const J::exception&) {
    // A field of another type keeps its default.
  }
}

template <typename T>
void get(const J& j, const char* key, std::optional<T>& out) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return;
  // A present value of another type still engages out, holding T{}, because the inner get keeps
  // v's value-initialised default.
  T v{};
  get(j, key, v);
  out = v;
}

template <typename T, typename F>
void list(const J& j, const char* key, std::vector<T>& out, F read) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_array()) return;
  // Elements are appended after anything already in out, in array order; a number or string in the
  // array is skipped.
  for (const J& e : *it)
    if (e.is_object()) out.push_back(read(e));
}

Location location(const J& j) {
  Location l;
  get(j, "page", l.page);
  get(j, "sheet", l.sheet);
  get(j, "x", l.x);
  get(j, "y", l.y);
  get(j, "x0", l.x0);
  get(j, "y0", l.y0);
  get(j, "x1", l.x1);
  get(j, "y1", l.y1);
  get(j, "inX", l.inX);
  get(j, "inY", l.inY);
  get(j, "text", l.text);
  return l;
}

}  // namespace

TakeoffResult resultFromJson(std::string_view text) {
  // With no callback and exceptions off, malformed text yields a discarded value. It is not an
  // object, so it reaches the throw below.
  J j = J::parse(text.begin(), text.end(), nullptr, false);
  if (!j.is_object()) throw std::invalid_argument("The result is not a JSON object.");
  TakeoffResult r;
  get(j, "engineVersion", r.engineVersion);
  // A planSet that is missing or not an object leaves r.planSet at its defaults.
  if (auto p = j.find("planSet"); p != j.end() && p->is_object()) {
    get(*p, "name", r.planSet.name);
    get(*p, "fileName", r.planSet.fileName);
    get(*p, "bytes", r.planSet.bytes);
    get(*p, "pages", r.planSet.pages);
  }
  list(j, "sheets", r.sheets, [](const J& e) {
    Sheet s;
    get(e, "page", s.page);
    get(e, "number", s.number);
    get(e, "title", s.title);
    get(e, "scale", s.scale);
    get(e, "kind", s.kind);
    get(e, "widthIn", s.widthIn);
    get(e, "heightIn", s.heightIn);
    get(e, "label", s.label);
    return s;
  });
  list(j, "items", r.items, [](const J& e) {
    TakeoffItem i;
    get(e, "key", i.key);
    get(e, "mark", i.mark);
    get(e, "category", i.category);
    get(e, "description", i.description);
    get(e, "dimensions", i.dimensions);
    get(e, "spec", i.spec);
    get(e, "quantity", i.quantity);
    get(e, "quantityKnown", i.quantityKnown);
    get(e, "work", i.work);
    get(e, "unit", i.unit);
    get(e, "sheets", i.sheets);
    // Locations inside items and inside conflict values share one reader, so both accept the same
    // keys.
    list(e, "locs", i.locs, location);
    get(e, "status", i.status);
    get(e, "reason", i.reason);
    get(e, "note", i.note);
    get(e, "source", i.source);
    get(e, "existing", i.existing);
    get(e, "n", i.n);
    return i;
  });
  list(j, "conflicts", r.conflicts, [](const J& e) {
    Conflict c;
    get(e, "kind", c.kind);
    get(e, "attribute", c.attribute);
    get(e, "subject", c.subject);
    list(e, "values", c.values, [](const J& v) {
      ConflictValue cv;
      get(v, "value", cv.value);
      get(v, "display", cv.display);
      list(v, "locs", cv.locs, location);
      return cv;
    });
    get(e, "headline", c.headline);
    get(e, "why", c.why);
    get(e, "delta", c.delta);
    get(e, "severity", c.severity);
    get(e, "id", c.id);
    return c;
  });
  list(j, "totals", r.totals, [](const J& e) {
    CategoryTotal t;
    get(e, "category", t.category);
    get(e, "label", t.label);
    get(e, "unitHint", t.unitHint);
    get(e, "rows", t.rows);
    get(e, "verify", t.verify);
    get(e, "unknown", t.unknown);
    get(e, "display", t.display);
    get(e, "empty", t.empty);
    return t;
  });
  get(j, "notes", r.notes);
  get(j, "startedAt", r.startedAt);
  get(j, "finishedAt", r.finishedAt);
  get(j, "elapsedMs", r.elapsedMs);
  return r;
}

}  // namespace engine
