// The shared vocabulary in the engine module: the category table, the product
// texts and the deliverables as one JSON text, and the text formatters both
// threads use, so that the page's main thread writes exactly what the worker
// writes.
#include <emscripten/emscripten.h>

#include <string>

#include "engine/model/records.h"
#include "engine/sheet/location.h"
#include "engine/text/json.h"
#include "engine/text/numbers.h"
#include "engine/text/text.h"
#include "engine/vocabulary/vocabulary.h"

namespace {

// The answer of the last formatter call; valid until the next one.
std::string answer;

const char* give(std::string text) {
  answer = std::move(text);
  return answer.c_str();
}

std::string vocabularyJson() {
  engine::Json categories = engine::Json::array();
  for (const engine::Category& c : engine::CATEGORIES) {
    engine::Json entry = engine::Json::object();
    entry["key"] = engine::nameOf(c.key);
    entry["label"] = c.label;
    entry["unitHint"] = c.unitHint;
    entry["family"] = c.family;
    engine::Json color = engine::Json::array();
    for (double channel : c.color) color.push_back(channel);
    entry["color"] = std::move(color);
    categories.push_back(std::move(entry));
  }
  engine::Json deliverables = engine::Json::array();
  for (std::string_view name : engine::DELIVERABLES) deliverables.push_back(name);
  engine::Json out = engine::Json::object();
  out["CATEGORIES"] = std::move(categories);
  out["PRODUCT_NAME"] = engine::PRODUCT_NAME;
  out["POWERED_BY"] = engine::POWERED_BY;
  out["DRAFT_NOTE"] = engine::DRAFT_NOTE;
  out["LOGO_PATH"] = engine::LOGO_PATH;
  out["PRODUCT_TAGLINE"] = engine::PRODUCT_TAGLINE;
  out["ENGINE_VERSION"] = engine::ENGINE_VERSION;
  out["DELIVERABLES"] = std::move(deliverables);
  return engine::writeJson(out);
}

}  // namespace

extern "C" {

// {"CATEGORIES": [{key, label, unitHint, family, color: [r, g, b]}, ...],
// "PRODUCT_NAME", "POWERED_BY", "DRAFT_NOTE", "LOGO_PATH", "PRODUCT_TAGLINE",
// "ENGINE_VERSION", "DELIVERABLES": [...]}; owned by the module, never freed.
EMSCRIPTEN_KEEPALIVE const char* varnolt_vocabulary() {
  static const std::string json = vocabularyJson();
  return json.c_str();
}

// Each formatter answers a NUL-terminated UTF-8 text owned by the module,
// valid until the next formatter call; text arguments stay the caller's.

// "<sheet> @ <inX> in right, <inY> in down".
EMSCRIPTEN_KEEPALIVE const char* varnolt_format_location(const char* sheet, double inX, double inY) {
  engine::Location loc;
  loc.sheet = sheet;
  loc.inX = inX;
  loc.inY = inY;
  return give(engine::formatLocation(loc));
}

EMSCRIPTEN_KEEPALIVE const char* varnolt_title_case(const char* text) { return give(engine::titleCase(text)); }

// en-US grouping with at most maxDecimals decimals (0 to 6).
EMSCRIPTEN_KEEPALIVE const char* varnolt_format_en_us(double v, int maxDecimals) {
  return give(engine::formatEnUs(v, maxDecimals));
}

// Exactly one decimal, an exact half upwards.
EMSCRIPTEN_KEEPALIVE const char* varnolt_format_fixed1(double v) { return give(engine::fixed1(v)); }

// The shortest decimal form, as JavaScript writes numbers.
EMSCRIPTEN_KEEPALIVE const char* varnolt_format_shortest(double v) { return give(engine::jsNumber(v)); }

}  // extern "C"
