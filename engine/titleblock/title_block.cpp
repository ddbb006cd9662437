#include "engine/titleblock/title_block.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "engine/sheet/location.h"
#include "engine/text/numbers.h"
#include "engine/text/regex.h"
#include "engine/text/scale.h"
#include "engine/text/text.h"
#include "engine/titleblock/field_labels.h"
#include "engine/titleblock/sheet_number.h"
#include "engine/titleblock/sheet_title.h"
#include "engine/titleblock/sheet_view.h"

namespace engine {

namespace {

using namespace titleblock;

// The scale field nearest to the number's origin in the zone; HORZ and VERT
// scales of a profile are not the sheet's.
std::optional<std::string> scaleNearNumber(const PageView& pv, size_t n, const TitleBlockRules& r) {
  const auto& lines = pv.page.lines;
  static const Regex axis("HORZ|VERT", true);
  std::optional<std::string> scale;
  double nearest = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!pv.inZone[i] || axis.test(lines[i].text)) continue;
    std::optional<DrawingScale> s = readScaleField(lines[i].text);
    if (!s && isScaleLabel(lines[i].text))
      for (size_t v : labelValues(pv, i, r))
        if ((s = readScaleValue(lines[v].text))) break;
    if (!s) continue;
    double d = std::hypot(lines[i].x - lines[n].x, lines[i].y - lines[n].y);
    if (!scale || d < nearest) {
      scale = s->text;
      nearest = d;
    }
  }
  return scale;
}

struct Reading {
  Sheet sheet;
  NumberChoice number;
};

// The sheet of one page; forced, when given, is the number line the set's
// other sheets show it at.
Reading readPage(const PageText& page, const std::set<std::string>& repeats, const std::set<std::string>& setNumbers,
                 const TitleBlockRules& r, std::optional<NumberChoice> forced = std::nullopt) {
  PageView pv = viewOf(page, repeats, r);
  NumberChoice N = forced ? *forced : chooseNumber(numberCandidates(pv, r), setNumbers);

  std::string title;
  std::optional<std::string> scale;
  if (N.line >= 0) {
    size_t n = static_cast<size_t>(N.line);
    title = titleAroundNumber(pv, n);
    scale = scaleNearNumber(pv, n, r);
    if (title.empty()) title = labelledTitle(pv, r);
    if (title.empty()) title = viewCaption(pv, r).title;
    if (title.empty()) title = titleNearNumber(pv, n, r);
    if (title.empty()) title = headingElsewhere(pv, n);
  } else {
    title = labelledTitle(pv, r);
    // A sheet without a title block is named by its main view's caption,
    // and drawn at that view's scale; a caption high on the sheet is an
    // inset's.
    if (title.empty()) {
      Caption c = viewCaption(pv, r);
      if (c.line >= 0 && pv.at[c.line].cy > r.mainCaption * pv.vh) {
        title = c.title;
        scale = c.scale->text;
      }
    }
    if (title.empty()) title = sheetHeading(pv, r);
  }

  Reading out;
  Sheet& sheet = out.sheet;
  sheet.page = page.page;
  sheet.number = N.number;
  sheet.title = squish(title);
  sheet.scale = scale;
  sheet.kind = page.kind;
  sheet.widthIn = roundTenth(pv.vw / 72);
  sheet.heightIn = roundTenth(pv.vh / 72);
  out.number = N;
  return out;
}

// The keys found on (nearly) every page, from each page's own set of keys.
std::set<std::string> onMostPages(const std::vector<std::set<std::string>>& perPage, const TitleBlockRules& r) {
  std::set<std::string> out;
  if (perPage.size() < r.repeatSheets) return out;
  std::map<std::string, int> count;
  for (const auto& keys : perPage)
    for (const auto& k : keys) ++count[k];
  double need = r.repeatShare * static_cast<double>(perPage.size());
  for (const auto& [k, c] : count)
    if (c >= need) out.insert(k);
  return out;
}

// The texts printed on (nearly) every sheet of the set.
std::set<std::string> setRepeats(const std::vector<PageText>& pages, const TitleBlockRules& r) {
  std::vector<std::set<std::string>> perPage;
  for (const auto& page : pages) {
    perPage.emplace_back();
    for (const auto& l : page.lines) perPage.back().insert(upperKey(l.text));
  }
  return onMostPages(perPage, r);
}

// The numbers read on (nearly) every sheet of the set.
std::set<std::string> setNumberRepeats(const std::vector<PageText>& pages, const std::set<std::string>& repeats,
                                       const TitleBlockRules& r) {
  std::vector<std::set<std::string>> perPage;
  for (const auto& page : pages) {
    perPage.emplace_back();
    for (const auto& [c, score] : numberCandidates(viewOf(page, repeats, r), r)) perPage.back().insert(c.number);
  }
  return onMostPages(perPage, r);
}

// A sheet whose number was not read takes the code printed where, and as
// large as, the set prints its numbers on two or more other sheets (a number
// without digits, such as AC, is read so).
void numberFromSamePlace(const std::vector<PageText>& pages, const std::set<std::string>& repeats,
                         std::vector<Reading>& readings, const TitleBlockRules& r) {
  struct Spot {
    double fx, fy, size;
  };
  std::vector<Spot> spots;
  for (size_t k = 0; k < readings.size(); ++k) {
    if (readings[k].number.line < 0) continue;
    const PageText& p = pages[k];
    const TextLine& l = p.lines[readings[k].number.line];
    ViewPoint c = toView(p, (l.x0 + l.x1) / 2, (l.y0 + l.y1) / 2);
    spots.push_back({c.vx / c.vw, c.vy / c.vh, l.size});
  }
  static const Regex shortCode("^[A-Z0-9][A-Z0-9.-]{0,7}$");
  for (size_t k = 0; k < readings.size(); ++k) {
    if (!readings[k].sheet.number.empty()) continue;
    const PageText& p = pages[k];
    for (size_t i = 0; i < p.lines.size(); ++i) {
      const TextLine& l = p.lines[i];
      std::string t = removeSpace(toUpper(l.text));
      if (!shortCode.test(t) || repeats.count(upperKey(l.text))) continue;
      ViewPoint c = toView(p, (l.x0 + l.x1) / 2, (l.y0 + l.y1) / 2);
      int agree = 0;
      for (const Spot& s : spots)
        if (std::fabs(l.size - s.size) <= r.numberSize * s.size && std::fabs(c.vx / c.vw - s.fx) * c.vw <= r.numberPlace * s.size &&
            std::fabs(c.vy / c.vh - s.fy) * c.vh <= r.numberPlace * s.size)
          ++agree;
      if (agree >= 2) {
        readings[k] = readPage(p, repeats, {}, r, NumberChoice{static_cast<int>(i), t, NumberSource::code});
        break;
      }
    }
  }
}

}  // namespace

Sheet readTitleBlock(const PageText& page) { return readPage(page, {}, {}, TitleBlockRules{}).sheet; }

std::vector<Sheet> indexSheets(const std::vector<PageText>& pages, const TitleBlockRules& rules) {
  std::set<std::string> repeats = setRepeats(pages, rules);
  std::set<std::string> setNumbers = setNumberRepeats(pages, repeats, rules);
  std::vector<Reading> readings;
  for (const auto& page : pages) readings.push_back(readPage(page, repeats, setNumbers, rules));
  numberFromSamePlace(pages, repeats, readings, rules);

  std::vector<Sheet> sheets;
  std::map<std::string, int> seen;
  for (size_t k = 0; k < readings.size(); ++k) {
    Sheet s = std::move(readings[k].sheet);
    std::string base = s.number.empty() ? "Page " + std::to_string(pages[k].page + 1) : s.number;
    int n = ++seen[base];
    s.label = n == 1 ? base : base + " (" + std::to_string(n) + ")";
    sheets.push_back(std::move(s));
  }
  return sheets;
}

std::set<std::string> familiesOf(const std::vector<Sheet>& sheets) {
  static const Regex civilNumber("^C\\d", true);
  static const Regex civilTitle("SITE|GRADING|DRAINAGE|PAVING|UTILIT|EROSION|SIGNING|PAVEMENT MARKING|TREE|CIVIL|STORM",
                                true);
  static const Regex buildingNumber("^A\\d", true);
  static const Regex buildingTitle("FLOOR PLAN|ELEVATION|WINDOW|DOOR|GLAZING|STOREFRONT", true);
  std::set<std::string> families = {"any"};
  bool civil = false, building = false;
  for (const auto& s : sheets) {
    civil = civil || civilNumber.test(s.number) || civilTitle.test(s.title);
    building = building || buildingNumber.test(s.number) || buildingTitle.test(s.title);
  }
  if (!civil && !building) civil = building = true;
  if (civil) families.insert("civil");
  if (building) families.insert("building");
  return families;
}

}  // namespace engine
