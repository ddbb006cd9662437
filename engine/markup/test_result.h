// Takeoff results for the markup tests: sheets, items and conflicts made to
// order, without running a takeoff.
#pragma once

#include <string>
#include <vector>

#include "engine/model/records.h"

namespace engine::testing {

inline Location locationOn(int page, std::string sheet, double x0, double y0, double x1, double y1, double inX,
                           double inY, std::string text = "") {
  Location l;
  l.page = page;
  l.sheet = std::move(sheet);
  l.x0 = x0, l.y0 = y0, l.x1 = x1, l.y1 = y1;
  l.x = (x0 + x1) / 2, l.y = (y0 + y1) / 2;
  l.inX = inX, l.inY = inY;
  l.text = std::move(text);
  return l;
}

// A cross-sheet conflict whose i-th value stands on sheet C-<i+1> (page i).
inline Conflict conflict(std::string id, std::string attribute, std::string subject,
                         const std::vector<std::string>& displays) {
  Conflict c;
  c.kind = "cross-sheet";
  c.attribute = std::move(attribute);
  c.subject = std::move(subject);
  c.headline = "Values disagree";
  c.why = "Pipe is bid at the wrong depth.";
  c.delta = "0.30 ft";
  c.severity = "high";
  c.id = std::move(id);
  for (size_t i = 0; i < displays.size(); ++i) {
    ConflictValue v;
    v.value = v.display = displays[i];
    v.locs = {locationOn(int(i), "C-" + std::to_string(i + 1), 100, 100, 140, 110, 1, 2, displays[i])};
    c.values.push_back(v);
  }
  return c;
}

// `sheets` vector sheets C-1 … of 34 x 22 in and `conflicts` numbered
// conflicts between the first two sheets.
inline TakeoffResult resultWith(int sheets, int conflicts) {
  TakeoffResult r;
  r.engineVersion = "1.0.0";
  r.planSet.name = "Bramholt Lot F";
  r.planSet.pages = sheets;
  for (int p = 0; p < sheets; ++p) {
    Sheet s;
    s.page = p;
    s.number = "C-" + std::to_string(p + 1);
    s.label = s.number;
    s.title = "SHEET " + std::to_string(p + 1);
    s.kind = "vector";
    s.widthIn = 34;
    s.heightIn = 22;
    r.sheets.push_back(s);
  }
  for (int i = 0; i < conflicts; ++i) {
    std::string id = (i < 9 ? "C-0" : "C-") + std::to_string(i + 1);
    r.conflicts.push_back(conflict(id, "Rim elevation", "MH-" + std::to_string(i + 1), {"101.50", "101.20"}));
  }
  r.finishedAt = "2026-12-14T15:58:00.000Z";
  r.elapsedMs = 4200;
  return r;
}

}  // namespace engine::testing
