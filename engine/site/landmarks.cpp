/*
 * Reads street names, wetland labels and setback labels off the text lines of the frame sheets and
 * places each at its line's centre on the site frame. It then adds a landmark for each conflict
 * whose locations the frame can place. Text landmarks are kept once per kind and label, so the
 * first place read wins. Conflicts are added without that check.
 */
#include "engine/site/landmarks.h"

#include <algorithm>

#include "engine/sheet/location.h"
#include "engine/text/regex.h"
#include "engine/text/text.h"

namespace engine {

// The casing works on ASCII letters only, and `start` is reset after every character, so a digit
// uses up the start: "1ST STREET" gives "1st Street".
std::string streetCase(const std::string& text) {
  std::string out = text;
  bool start = true;
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (start && c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    start = c == ' ' || c == '\t' || c == '-';
  }
  return out;
}

std::vector<Landmark> readLandmarks(const std::vector<PageText>& pages, const std::vector<Sheet>& sheets,
                                    const std::vector<Conflict>& conflicts, const FrameMap& frame,
                                    const SiteRules& rules) {
  // The upper-cased line must end in one of these suffix words after a space, so "MAIN ST" matches
  // but "MAIN ST NORTH" does not.
  static const Regex kStreet(
      R"(^[A-Z0-9 .'-]+ (WAY|ROAD|RD|STREET|ST|AVENUE|AVE|DRIVE|DR|BOULEVARD|BLVD|LANE|LN|HIGHWAY|HWY)$)");
  static const Regex kHouseNumber(R"(^\d+ )");
  static const Regex kWetland(R"(^WETLAND$|WETLAND CONSERVATION|^EXISTING WETLAND$)");
  static const Regex kSetback(R"(^\d{1,3}' WETLAND$|SETBACK LINE)");
  std::vector<Landmark> out;
  // A wetland labelled on several sheets gives a single landmark, placed where the first sheet in
  // `sheets` order puts it.
  auto addOnce = [&](Landmark l) {
    for (const Landmark& o : out)
      if (o.kind == l.kind && o.label == l.label) return;
    out.push_back(std::move(l));
  };
  for (const Sheet& sheet : sheets) {
    if (!frame.isFramePage(sheet.page) || size_t(sheet.page) >= pages.size()) continue;
    const PageText& page = pages[sheet.page];
    for (const TextLine& line : page.lines) {
      const std::string text = toUpper(trim(line.text));
      if (text.size() > rules.landmarkMaxChars) continue;
      const char* kind = nullptr;
      std::string label;
      if (kStreet.test(text)) {
        // A street is named where it is drawn: an address (a house number
        // before the name) or the title block's name of the project's road
        // is no place on the plan.
        if (kHouseNumber.test(text) || inTitleBandOf(page, boxOf(line))) continue;
        kind = "street", label = streetCase(text);
      } else if (kWetland.test(text)) kind = "wetland", label = "Wetland";
      else if (kSetback.test(text)) kind = "setback", label = "Wetland setback";
      if (!kind) continue;
      const FramePoint in = lineCentreInches(page, line);
      const FramePoint at = frame.at(sheet.page, in.x, in.y);
      addOnce(Landmark{kind, "", label, "", at.x, at.y, ""});
    }
  }
  // A conflict is placed at the first location, taking its values in order, that the frame can
  // map. With none it is dropped. Its values are joined as "a vs b".
  for (const Conflict& c : conflicts) {
    std::optional<FramePoint> at;
    for (const ConflictValue& v : c.values) {
      for (const Location& loc : v.locs)
        if ((at = frame.of(loc))) break;
      if (at) break;
    }
    if (!at) continue;
    std::string values;
    for (const ConflictValue& v : c.values) values += (values.empty() ? "" : " vs ") + v.value;
    out.push_back(Landmark{"conflict", c.id.value_or(""), c.attribute, c.headline, at->x, at->y, values});
  }
  return out;
}

}  // namespace engine
