#include "engine/titleblock/title_block.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "engine/sheet/location.h"
#include "engine/text/numbers.h"
#include "engine/text/regex.h"
#include "engine/text/text.h"

namespace engine {

namespace {

const Regex& numberPattern() {
  static const Regex re(
      "^(?:SHEET\\s*(?:NO\\.?|NUMBER)?\\s*:?\\s*)?([A-Z]{1,3}[-.\\s]?\\d{1,3}(?:\\.\\d{1,2})?[A-Z]?)$");
  return re;
}

const Regex& labelPattern() {
  static const Regex re(
      "^(?:SHEET|SCALE|DATE|DRAWN|CHECKED|PROJECT|ISSUED|JOB|NO|REV|REVISION|DESCRIPTION|BY|APPROVED|SEAL|OF)\\b"
      "|:$|^\\d+[/.-]\\d+[/.-]\\d+$|^\\d+$|^[A-Z]{3} \\d{2}, \\d{4}$",
      true);
  return re;
}

const Regex& scalePattern() {
  // A match starts where a run of digits starts: the same match is found, and
  // a long run of digits costs one pass instead of one per digit.
  static const Regex re(
      "(?<!\\d)\\d+(?:/\\d+)?(?:\\s*\\d/\\d+)?\\s*(?:\"|''|IN\\.?)\\s*=\\s*\\d+(?:\\.\\d+)?\\s*(?:'|FT\\.?)(?:\\s*-\\s*0\")?"
      // The word forms stand alone: the NTS in REQUIREMENTS or COMPONENTS is no scale.
      "|\\bN\\.?T\\.?S\\b\\.?|\\bNOT TO SCALE\\b|\\bAS SHOWN\\b",
      true);
  return re;
}

std::optional<std::string> sheetNumberOf(const std::string& text) {
  auto m = numberPattern().exec(toUpper(trim(text)));
  if (!m) return std::nullopt;
  return removeSpace(m->group(1));
}

struct Viewed {
  double cx, cy;  // the box centre, viewed
  double ox, oy;  // the origin, viewed
};

Viewed viewedOf(const PageText& page, const TextLine& l) {
  ViewPoint c = toView(page, (l.x0 + l.x1) / 2, (l.y0 + l.y1) / 2);
  ViewPoint o = toView(page, l.x, l.y);
  return {c.vx, c.vy, o.vx, o.vy};
}

}  // namespace

bool isSheetNumber(std::string_view text) { return numberPattern().test(toUpper(trim(text))); }
bool isTitleBlockLabel(std::string_view text) { return labelPattern().test(trim(text)); }

std::string findScale(std::string_view text) {
  auto m = scalePattern().exec(trim(text));
  return m ? squish(m->text) : "";
}

Sheet readTitleBlock(const PageText& page) {
  const auto& lines = page.lines;
  ViewPoint size = toView(page, page.ox, page.oy);
  double vw = size.vw, vh = size.vh;
  std::vector<Viewed> views;
  std::vector<bool> inZone;
  for (const auto& l : lines) {
    views.push_back(viewedOf(page, l));
    inZone.push_back(views.back().cx > 0.7 * vw || views.back().cy > 0.78 * vh);
  }

  // Sheet number: larger text, further right and further down wins.
  int n = -1;
  std::string number;
  double best = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!inZone[i]) continue;
    auto num = sheetNumberOf(lines[i].text);
    if (!num) continue;
    double score = lines[i].size * (1 + 0.6 * (views[i].ox / vw + views[i].oy / vh));
    if (n < 0 || score > best) {
      n = static_cast<int>(i);
      best = score;
      number = *num;
    }
  }

  std::string title;
  std::optional<std::string> scale;
  if (n >= 0) {
    const TextLine& N = lines[n];
    double sN = N.size;
    std::vector<size_t> candidates;
    double largest = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (static_cast<int>(i) == n) continue;
      const TextLine& l = lines[i];
      // Position and size first: the patterns are the costly part.
      if (l.size < 0.55 * sN) continue;
      double up = views[n].cy - views[i].cy;
      if (!(up > -sN && up < 9 * sN) || !(std::fabs(views[i].cx - views[n].cx) < 240)) continue;
      if (utf16Length(l.text) < 3 || isTitleBlockLabel(l.text) || isSheetNumber(l.text) || !findScale(l.text).empty())
        continue;
      candidates.push_back(i);
      largest = std::max(largest, l.size);
    }
    std::vector<size_t> chosen;
    for (size_t i : candidates)
      if (lines[i].size >= 0.9 * largest) chosen.push_back(i);
    std::stable_sort(chosen.begin(), chosen.end(), [&](size_t a, size_t b) {
      if (views[a].oy != views[b].oy) return views[a].oy < views[b].oy;
      return views[a].ox < views[b].ox;
    });
    for (size_t i : chosen) title += (title.empty() ? "" : " ") + lines[i].text;

    static const Regex axis("HORZ|VERT", true);
    double nearest = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (!inZone[i]) continue;
      std::string s = findScale(lines[i].text);
      if (s.empty() || axis.test(lines[i].text)) continue;
      double d = std::hypot(lines[i].x - N.x, lines[i].y - N.y);
      if (!scale || d < nearest) {
        scale = s;
        nearest = d;
      }
    }

    if (title.empty()) {
      static const Regex threeLetters("[A-Za-z]{3}");
      const TextLine* largestLine = nullptr;
      // Only a line above 1.2 x size(N) can win, so smaller ones need no pattern test.
      for (const auto& l : lines) {
        if (!(l.size > 1.2 * sN) || (largestLine && !(l.size > largestLine->size))) continue;
        if (utf16Length(l.text) < 4 || isSheetNumber(l.text) || !threeLetters.test(l.text)) continue;
        largestLine = &l;
      }
      if (largestLine) title = largestLine->text;
    }
  }

  if (title.empty()) {
    static const Regex titleLabel("^(?:SHEET|DRAWING)\\s+TITLE\\s*:?$", true);
    for (const auto& label : lines) {
      if (!titleLabel.test(trim(label.text))) continue;
      // Compared as the sheet is viewed, so that a rotated sheet reads the same
      // (on an unrotated sheet these are the page's own coordinates).
      ViewPoint at = toView(page, label.x, label.y);
      ViewPoint c0 = toView(page, label.x0, label.y0), c1 = toView(page, label.x1, label.y1);
      double rightEdge = std::max(c0.vx, c1.vx);
      const TextLine* right = nullptr;
      double rightX = 0;
      for (const auto& l : lines) {
        if (&l == &label) continue;
        ViewPoint o = toView(page, l.x, l.y);
        if (std::fabs(o.vy - at.vy) < 0.4 * label.size && o.vx > rightEdge && (!right || o.vx < rightX)) {
          right = &l;
          rightX = o.vx;
        }
      }
      if (right) title = right->text;
      break;
    }
  }

  Sheet sheet;
  sheet.page = page.page;
  sheet.number = number;
  sheet.title = squish(title);
  sheet.scale = scale;
  sheet.kind = page.kind;
  sheet.widthIn = roundTenth(vw / 72);
  sheet.heightIn = roundTenth(vh / 72);
  return sheet;
}

std::vector<Sheet> indexSheets(const std::vector<PageText>& pages) {
  std::vector<Sheet> sheets;
  std::map<std::string, int> seen;
  for (const auto& page : pages) {
    Sheet s = readTitleBlock(page);
    std::string base = s.number.empty() ? "Page " + std::to_string(page.page + 1) : s.number;
    int k = ++seen[base];
    s.label = k == 1 ? base : base + " (" + std::to_string(k) + ")";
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
