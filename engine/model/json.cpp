#include "engine/model/json.h"

#include <optional>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace engine {

namespace {

// The value of an enumeration a stored name writes.
std::optional<CategoryKey> valueNamed(std::string_view name, CategoryKey*) { return categoryKeyNamed(name); }
std::optional<ItemSource> valueNamed(std::string_view name, ItemSource*) { return itemSourceNamed(name); }
std::optional<ItemStatus> valueNamed(std::string_view name, ItemStatus*) { return itemStatusNamed(name); }

// Writing: a field as it is (an enumeration by its name), an optional one
// only when it is present. Appended without looking the name up: a record's
// field names are unique.
template <typename T>
void put(Json& j, const char* key, const T& v) {
  if constexpr (std::is_enum_v<T>) {
    j.get_ref<Json::object_t&>().emplace_back(key, std::string(nameOf(v)));
  } else {
    j.get_ref<Json::object_t&>().emplace_back(key, v);
  }
}

template <typename T>
void put(Json& j, const char* key, const std::optional<T>& v) {
  if (v) put(j, key, *v);
}

// Reading: each `read` takes the value and answers true, or leaves `out`
// as it was and answers false when the value is null or of another type.
template <typename T>
bool read(const Json& v, T& out) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!v.is_boolean()) return false;
    out = v.get<bool>();
  } else if constexpr (std::is_arithmetic_v<T>) {
    if (!v.is_number()) return false;
    out = v.get<T>();
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!v.is_string()) return false;
    out = v.get_ref<const std::string&>();
  } else if constexpr (std::is_enum_v<T>) {
    if (!v.is_string()) return false;
    auto value = valueNamed(v.get_ref<const std::string&>(), static_cast<T*>(nullptr));
    if (!value) return false;
    out = *value;
  } else {  // a record
    if (!v.is_object()) return false;
    from_json(v, out);
  }
  return true;
}

template <typename T>
bool read(const Json& v, std::optional<T>& out) {
  T value{};
  if (!read(v, value)) return false;
  out = std::move(value);
  return true;
}

template <typename T>
bool read(const Json& v, std::vector<T>& out) {
  if (!v.is_array()) return false;
  std::vector<T> items;
  items.reserve(v.size());
  for (const Json& e : v) {
    T item{};
    if (read(e, item)) items.push_back(std::move(item));
  }
  out = std::move(items);
  return true;
}

template <typename T>
void take(const Json& j, const char* key, T& out) {
  if (auto it = j.find(key); it != j.end()) read(*it, out);
}

}  // namespace

// One list of fields per record gives both directions, in nlohmann's
// way of pasting a macro over each field.
#define RECORD_PUT(field) put(j, #field, v.field);
#define RECORD_TAKE(field) take(j, #field, v.field);
#define RECORD_WRITE(Type, ...)                                        \
  void to_json(Json& j, const Type& v) {                               \
    j = Json::object();                                                \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(RECORD_PUT, __VA_ARGS__)) \
  }
#define RECORD_READ(Type, ...) \
  void from_json(const Json& j, Type& v) { NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(RECORD_TAKE, __VA_ARGS__)) }
#define RECORD_JSON(Type, ...)    \
  RECORD_WRITE(Type, __VA_ARGS__) \
  RECORD_READ(Type, __VA_ARGS__)

RECORD_JSON(Location, page, sheet, x, y, x0, y0, x1, y1, inX, inY, text)
RECORD_JSON(TakeoffItem, key, mark, category, description, dimensions, spec, quantity, quantityKnown, work, unit,
            sheets, locs, status, reason, note, source, existing, n)
RECORD_JSON(ConflictValue, value, display, locs)
RECORD_JSON(Conflict, kind, attribute, subject, values, headline, why, delta, severity, id)
RECORD_JSON(SiteDataRow, label, value, unit, loc)
RECORD_JSON(TotalPart, unit, work, total)
RECORD_JSON(CategoryTotal, category, label, unitHint, rows, verify, unknown, parts, display, empty)
RECORD_JSON(TruthSummary, found, categorized, other, unknown, verify, offSheet, sheetsWithNoItems, ok, misses)
RECORD_JSON(PlanSetInfo, name, fileName, bytes, pages)
RECORD_JSON(TakeoffResult, engineVersion, planSet, sheets, items, conflicts, totals, truth, areas, notes, startedAt,
            finishedAt, elapsedMs)

// A sheet without a scale is written with a null scale, not without one.
RECORD_READ(Sheet, page, number, title, scale, kind, widthIn, heightIn, label)
void to_json(Json& j, const Sheet& v) {
  j = Json::object();
  j["page"] = v.page;
  j["number"] = v.number;
  j["title"] = v.title;
  j["scale"] = v.scale ? Json(*v.scale) : Json(nullptr);
  j["kind"] = v.kind;
  j["widthIn"] = v.widthIn;
  j["heightIn"] = v.heightIn;
  j["label"] = v.label;
}

TakeoffResult resultFromJson(std::string_view text) {
  Json j = Json::parse(text.begin(), text.end(), nullptr, false);
  if (!j.is_object()) throw std::invalid_argument("The result is not a JSON object.");
  return j.get<TakeoffResult>();
}

}  // namespace engine
