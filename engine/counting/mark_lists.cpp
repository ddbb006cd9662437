#include "engine/counting/mark_lists.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <set>

#include "engine/counting/filters.h"
#include "engine/counting/rules.h"
#include "engine/sheet/location.h"
#include "engine/sheet/viewed.h"
#include "engine/text/regex.h"
#include "engine/text/text.h"

namespace engine {

namespace {

// NOTES, KEYNOTES, KEYED NOTES, SHEET NOTES, SYMBOL LEGEND, and headings of a
// list of materials (PLANS - CONSTRUCTION MATERIALS). General notes number
// sentences, not marks.
bool isHeading(const std::string& text, const ListRules& k) {
  static const Regex named("^(?:[A-Z][A-Z0-9 .&/,-]{0,40}\\s)?(?:KEY\\s?NOTES|NOTES|LEGEND)\\s*:?$|\\bMATERIALS?\\b");
  static const Regex general("\\bGENERAL\\b|\\d");
  std::string t = toUpper(trim(text));
  return !t.empty() && utf16Length(t) <= k.headingChars && splitWords(t).size() <= k.headingWords && named.test(t) &&
         !general.test(t);
}

// A mark as a list writes it: digits in one to three groups, with a letter
// prefix or suffix (1.01, 05.10, 12, A-3, D101A). A letter alone, or a note
// number with its point (1.), is none.
const std::string kMark = "(?:[A-Z]{1,3}-?)?\\d{1,3}(?:\\.\\d{1,3}){0,2}[A-Z]?";

struct Entry {
  std::string mark, description;
};

// "1.01 TALL GLASS DOOR", or the mark alone (its description on the same
// baseline to its right, found by the caller).
std::optional<Entry> entryOf(const std::string& text) {
  static const Regex withWords("^(" + kMark + ")\\s+(.*[A-Z]{2}.*)$");
  static const Regex alone("^(" + kMark + ")$");
  std::string t = toUpper(trim(text));
  if (auto m = withWords.exec(t)) return Entry{m->group(1), trim(m->group(2))};
  if (auto m = alone.exec(t)) return Entry{m->group(1), ""};
  return std::nullopt;
}

struct Placed {
  size_t index;
  UprightLine u;
  double size;
};

}  // namespace

std::optional<CategoryKey> openingNamedBy(const std::string& description) {
  // The head phrase ends where what the opening comes with, where it goes or
  // its size begins.
  static const Regex tail(
      "\\s+W/|\\s(?:WITH|AND|TO|AS|PER|SEE|AT|IN|ON|FOR|BY|FROM)\\b|[&,;:(]|\\s[-–—]\\s|\\s\\S*\\d");
  static const std::set<std::string> sentence = {"ALL", "EACH", "EVERY", "ANY", "NO"};
  std::string d = toUpper(trim(description));
  if (d.empty() || isExisting(d) || workOf(d) == "removal") return std::nullopt;
  if (auto m = tail.exec(d)) d = toUtf8(toUtf32(d).substr(0, m->index));
  std::vector<std::string> words;
  for (const auto& w : splitWords(d)) {
    std::string plain;
    for (char c : w)
      if (c != '.') plain += c;
    if (!plain.empty()) words.push_back(plain);
  }
  if (words.empty() || sentence.count(words.front())) return std::nullopt;
  std::string last = words.back();
  if (last.size() > 1 && last.back() == 'S') last.pop_back();
  if (last == "DOOR") return CategoryKey::door;
  if (last == "WINDOW") return CategoryKey::window;
  static const std::set<std::string> openings = {"STOREFRONT", "SKYLIGHT", "ROOFLIGHT", "LOUVER", "LOUVRE", "OPENING"};
  if (openings.count(last)) return CategoryKey::opening;
  if (last == "WALL" && words.size() > 1 && words[words.size() - 2] == "CURTAIN") return CategoryKey::opening;
  return std::nullopt;
}

std::vector<ListedMark> pageMarkLists(const PageText& page, const Sheet* sheet, const ListRules& k) {
  std::vector<Placed> level;
  for (size_t i = 0; i < page.lines.size(); ++i) {
    UprightLine u = uprightOf(page, page.lines[i]);
    if (u.angle >= -0.5 && u.angle < 0.5 && page.lines[i].size > 0) level.push_back({i, u, page.lines[i].size});
  }
  std::stable_sort(level.begin(), level.end(), [](const Placed& a, const Placed& b) { return a.u.y > b.u.y; });

  // The description standing to the right of a mark written alone.
  auto descriptionBeside = [&](const Placed& m) -> std::string {
    const Placed* best = nullptr;
    for (const auto& o : level) {
      if (o.index == m.index || std::fabs(o.u.y - m.u.y) > k.pairAcross * m.size) continue;
      double gap = o.u.x0 - m.u.x1;
      if (gap < 0 || gap > k.pairGap * m.size) continue;
      if (!best || o.u.x0 < best->u.x0) best = &o;
    }
    if (!best) return "";
    std::string t = trim(page.lines[best->index].text);
    return entryOf(t) ? "" : t;
  };

  std::vector<ListedMark> out;
  std::set<size_t> taken;
  for (size_t h = 0; h < level.size(); ++h) {
    const Placed& head = level[h];
    if (!isHeading(page.lines[head.index].text, k)) continue;
    double lastY = head.u.y, lastSize = head.size;
    std::optional<double> column;  // the entries' left edge
    for (size_t j = h + 1; j < level.size(); ++j) {
      const Placed& l = level[j];
      if (lastY - l.u.y > k.below * std::max(lastSize, l.size)) break;
      bool inColumn = column ? std::fabs(l.u.x0 - *column) <= k.align * l.size
                             : l.u.x0 >= head.u.x0 - k.reach * l.size && l.u.x0 <= head.u.x1;
      if (!inColumn) continue;
      std::string text = trim(page.lines[l.index].text);
      std::optional<Entry> e = entryOf(text);
      if (e && e->description.empty()) e->description = descriptionBeside(l);
      if (e && !e->description.empty()) {
        if (!column) column = l.u.x0;
        std::optional<CategoryKey> cat = openingNamedBy(e->description);
        if (cat && taken.insert(l.index).second) {
          const TextLine& line = page.lines[l.index];
          out.push_back({normaliseMark(e->mark), *cat, e->description, trim(page.lines[head.index].text),
                         makeLocation(page, sheet, line), page.page, l.index});
        }
      } else if (column && !isHeading(text, k)) {
        // A subheading or a wrapped line within the column keeps the list going.
      } else if (column) {
        break;  // the next list's heading
      }
      lastY = l.u.y;
      lastSize = l.size;
    }
  }
  return out;
}

std::vector<ListedMark> readMarkLists(const std::vector<PageText>& pages, const std::vector<Sheet>& sheets,
                                      const ListRules& rules) {
  std::vector<ListedMark> out;
  for (const auto& page : pages) {
    const Sheet* sheet = page.page < static_cast<int>(sheets.size()) ? &sheets[page.page] : nullptr;
    for (auto& m : pageMarkLists(page, sheet, rules)) out.push_back(std::move(m));
  }
  return out;
}

}  // namespace engine
