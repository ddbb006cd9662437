#include "engine/counting/sizes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/sheet/location.h"
#include "engine/sheet/viewed.h"
#include "engine/text/regex.h"
#include "engine/text/text.h"

namespace engine {

namespace {

// The heights a door is made in: a size without a type word is an opening
// only at one of them (a room or a landing is rarely exactly that deep).
bool doorHeight(double inches) { return inches == 80 || inches == 84 || inches == 96; }

struct TypeWord {
  const char* word;                // upper case, points removed
  std::optional<CategoryKey> cat;  // door, window, or none for a word that does not tell
  const char* name;                // in the description, "" when it adds nothing
};

// Operation and type words written after an opening's size, and the
// qualifiers that may stand with them.
const TypeWord* typeWordOf(const std::string& token) {
  constexpr std::optional<CategoryKey> W = CategoryKey::window, D = CategoryKey::door, N;
  static const TypeWord words[] = {
      {"SH", W, "single hung"},
      {"DH", W, "double hung"},
      {"SINGLE", N, "single"},
      {"DOUBLE", N, "double"},
      {"HUNG", W, "hung"},
      {"FX", W, "fixed"},
      {"FIXED", W, "fixed"},
      {"CSMT", W, "casement"},
      {"CASEMENT", W, "casement"},
      {"SLDR", W, "sliding"},
      {"SLIDER", W, "sliding"},
      {"SLDG", N, "sliding"},
      {"SLIDING", N, "sliding"},
      {"XO", W, "sliding"},
      {"OX", W, "sliding"},
      {"AWN", W, "awning"},
      {"AWNING", W, "awning"},
      {"HOPPER", W, "hopper"},
      {"PICTURE", W, "picture"},
      {"WINDOW", W, ""},
      {"WINDOWS", W, ""},
      {"WDW", W, ""},
      {"LOUVERED", D, "louvered"},
      {"LOUVER", D, "louvered"},
      {"BIFOLD", D, "bifold"},
      {"BF", D, "bifold"},
      {"POCKET", D, "pocket"},
      {"HPD", D, "hinged patio"},
      {"SGD", D, "sliding glass"},
      {"OH", D, "overhead"},
      {"OVERHEAD", D, "overhead"},
      {"GARAGE", D, "garage"},
      {"BARN", D, "barn"},
      {"FRENCH", D, "French"},
      {"PATIO", D, "patio"},
      {"DOOR", D, ""},
      {"DOORS", D, ""},
      {"DR", D, ""},
      {"TEMP", N, "tempered"},
      {"TEMPERED", N, "tempered"},
      {"EGRESS", N, "egress"},
      {"PRIVACY", N, "privacy"},
      {"OBSCURE", N, "obscure"},
      {"METAL", N, "metal"},
      {"VINYL", N, "vinyl"},
      {"WOOD", N, "wood"},
      {"ALUM", N, "aluminium"},
  };
  std::string w;
  for (char c : token)
    if (c != '.') w += c;
  for (const auto& t : words)
    if (w == t.word) return &t;
  return nullptr;
}

// Reads the words after a size: type and qualifier words only, then
// anything after W/ (what the unit comes with). Any other word makes the
// line a note or a dimension, not a call-out.
bool readTypeWords(const std::string& rest, SizeCallout& out) {
  std::optional<CategoryKey> cat;
  for (const auto& token : splitWords(toUpper(rest))) {
    if (startsWith(token, "W/")) break;
    const TypeWord* t = typeWordOf(token);
    if (!t) return false;
    if (t->cat) {
      if (cat && cat != t->cat) return false;
      cat = t->cat;
    }
    if (*t->name) {
      if (!out.type.empty()) out.type += ' ';
      out.type += t->name;
    }
  }
  out.cat = cat;
  return true;
}

// 3'-0" from feet and inches.
std::string feetInches(int feet, int inches) { return std::to_string(feet) + "'-" + std::to_string(inches) + "\""; }

bool plausible(double w, double h, const SizeCalloutRules& r) {
  return w >= r.minInches && w <= r.maxWidthInches && (h == 0 || (h >= r.minInches && h <= r.maxHeightInches));
}

// A size's category from its type words or, failing them, its height. A
// code (3⁰6⁰) is an opening by its form; a written size without a type word
// only at a door height and no wider than a pair of doors.
bool settleCategory(SizeCallout& c, double width, double height, bool codeStyle, const SizeCalloutRules& r) {
  if (c.cat) return true;
  if (!codeStyle && (width > r.maxUntypedWidth || !doorHeight(height))) return false;
  c.cat = height == 0 || doorHeight(height) ? CategoryKey::door : CategoryKey::window;
  return true;
}

// Initials spaced out are one abbreviation: "B. F." is "B.F.".
std::string joinedInitials(const std::string& text) {
  static const Regex gap("(?<=\\b[A-Za-z]\\.)\\s+(?=[A-Za-z]\\.)");
  return gap.replaceAll(text, "");
}

}  // namespace

std::optional<SizeCallout> readWrittenSize(std::string_view text, const SizeCalloutRules& rules) {
  // Whole inches only: a fraction (2'-6 1/2") belongs to a dimension string.
  static const std::string size = "(\\d{1,2})'\\s*-?\\s*(?:(\\d{1,2})\")?";
  static const Regex re("^(?:\\((\\d)\\)\\s*)?" + size + "\\s*[xX×]\\s*" + size + "(?:\\s*(.*))?$");
  auto m = re.exec(trim(text));
  if (!m) return std::nullopt;
  auto part = [&](int g) { return m->group(g).empty() ? 0 : std::stoi(m->group(g)); };
  int wf = part(2), wi = part(3), hf = part(4), hi = part(5);
  if (wi > 11 || hi > 11) return std::nullopt;
  double w = wf * 12 + wi, h = hf * 12 + hi;
  if (!plausible(w, h, rules)) return std::nullopt;
  SizeCallout c;
  if (!readTypeWords(joinedInitials(m->group(6)), c) || !settleCategory(c, w, h, false, rules)) return std::nullopt;
  c.width = feetInches(wf, wi);
  c.height = feetInches(hf, hi);
  c.units = m->group(1).empty() ? 1 : std::stoi(m->group(1));
  return c;
}

std::optional<SizeCallout> readSizeCode(const std::vector<SizedText>& pieces, const SizeCalloutRules& rules) {
  // Digits in the larger size stay digits; those set smaller (and the
  // superscript digits of Unicode) become the control characters 0x10-0x19,
  // which no drawing text holds, so that the code's form reads in one
  // pattern.
  static const std::u32string superscripts = U"⁰¹²³⁴⁵⁶⁷⁸⁹";
  double big = 0;
  for (const auto& p : pieces)
    for (char c : p.text)
      if (c >= '0' && c <= '9') big = std::max(big, p.size);
  std::string form, plain;
  bool raised = false;
  for (const auto& p : pieces) {
    bool small = p.size <= rules.smallInches * big;
    for (char32_t c : toUtf32(p.text)) {
      size_t s = superscripts.find(c);
      if (s == std::u32string::npos && c >= '0' && c <= '9' && small) s = c - '0';
      if (s != std::u32string::npos) {
        form += static_cast<char>(0x10 + s);
        plain += static_cast<char>('0' + s);
        raised = true;
      } else {
        appendUtf8(form, c);
        appendUtf8(plain, c);
      }
    }
  }
  // 3⁰6⁰, 2⁸, (2) 3⁰5⁰, 6⁰ B.F.; or, all in one size, a width and height
  // pair that only a count before it or a type word after it makes a code
  // ((2) 20 30, 3068 DOOR): a bare four-digit number is anything.
  static const Regex raisedCode(
      "^(?:\\(([2-9\\x12-\\x19])\\)\\s*)?([1-9])([\\x10-\\x19]{1,2})"
      "(?:\\s*([1-9])([\\x10-\\x19]{1,2}))?(?:\\s+(.*))?$");
  static const Regex plainCode("^(?:\\(([2-9])\\)\\s*)?([1-9])(\\d)\\s?([1-9])(\\d)(?:\\s+(.*))?$");
  auto m = raised ? raisedCode.exec(trim(form)) : plainCode.exec(trim(plain));
  if (!m) return std::nullopt;
  auto inches = [](const std::string& digits) {
    int v = 0;
    for (char c : digits) v = v * 10 + ((c & 0x0f) % 10);
    return v;
  };
  int wf = m->group(2)[0] - '0', wi = inches(m->group(3));
  bool tall = !m->group(4).empty();
  int hf = tall ? m->group(4)[0] - '0' : 0, hi = tall ? inches(m->group(5)) : 0;
  if (wi > 11 || hi > 11) return std::nullopt;
  double w = wf * 12 + wi, h = hf * 12 + hi;
  if (!plausible(w, h, rules)) return std::nullopt;
  SizeCallout c;
  std::string words = joinedInitials(m->group(6));
  if (!readTypeWords(words, c)) return std::nullopt;
  if (!raised && m->group(1).empty() && !c.cat) return std::nullopt;
  if (!settleCategory(c, w, h, true, rules)) return std::nullopt;
  c.width = feetInches(wf, wi);
  c.height = tall ? feetInches(hf, hi) : "";
  c.mark = std::to_string(wf) + std::to_string(wi) + (tall ? std::to_string(hf) + std::to_string(hi) : "");
  // A width alone names a door only with its type: 6⁰ B.F. is not 6⁰ H.P.D.
  if (!tall && !words.empty()) {
    std::string first = splitWords(toUpper(words)).front();
    if (const TypeWord* t = typeWordOf(first); t && t->cat) c.mark += first;
  }
  c.units = m->group(1).empty() ? 1 : inches(m->group(1));
  return c;
}

namespace {

// The runs of one page strung along their baselines: each chain is a list of
// line indexes in reading order.
std::vector<std::vector<size_t>> chainsOf(const PageText& page, const SizeCalloutRules& r) {
  const auto& lines = page.lines;
  auto cellOf = [&](double x, double y) {
    return std::pair<long long, long long>(static_cast<long long>(std::floor(x / r.cell)),
                                           static_cast<long long>(std::floor(y / r.cell)));
  };
  std::map<std::pair<long long, long long>, std::vector<size_t>> starts;
  for (size_t i = 0; i < lines.size(); ++i) starts[cellOf(lines[i].x, lines[i].y)].push_back(i);
  std::vector<long> next(lines.size(), -1);
  std::vector<bool> taken(lines.size(), false);
  for (size_t i = 0; i < lines.size(); ++i) {
    const TextLine& l = lines[i];
    const double rad = radians(l.angle);
    const double dx = std::cos(rad), dy = std::sin(rad);
    const double ex = l.x + l.w * dx, ey = l.y + l.w * dy;
    auto [cx, cy] = cellOf(ex, ey);
    double best = 1e9;
    for (long long gx = cx - 1; gx <= cx + 1; ++gx)
      for (long long gy = cy - 1; gy <= cy + 1; ++gy) {
        auto it = starts.find({gx, gy});
        if (it == starts.end()) continue;
        for (size_t j : it->second) {
          const TextLine& m = lines[j];
          if (j == i || taken[j] || std::fabs(m.angle - l.angle) > 1) continue;
          double along = (m.x - ex) * dx + (m.y - ey) * dy;
          double across = -(m.x - ex) * dy + (m.y - ey) * dx;
          if (std::fabs(across) >= r.glueAcross * l.size || along <= -r.glueOverlap * l.size ||
              along >= r.glueAlong * l.size)
            continue;
          double d = std::fabs(along) + std::fabs(across);
          if (d < best) best = d, next[i] = static_cast<long>(j);
        }
      }
    if (next[i] >= 0) taken[next[i]] = true;
  }
  std::vector<std::vector<size_t>> chains;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (taken[i]) continue;
    std::vector<size_t> chain;
    for (long k = static_cast<long>(i); k >= 0 && chain.size() <= lines.size(); k = next[k])
      chain.push_back(static_cast<size_t>(k));
    chains.push_back(std::move(chain));
  }
  return chains;
}

// A chain's text, a space where its runs stand apart.
std::string chainText(const PageText& page, const std::vector<size_t>& chain, const SizeCalloutRules& r) {
  std::string out;
  for (size_t k = 0; k < chain.size(); ++k) {
    const TextLine& l = page.lines[chain[k]];
    if (k > 0) {
      const TextLine& p = page.lines[chain[k - 1]];
      const double rad = radians(p.angle);
      double gap = (l.x - p.x) * std::cos(rad) + (l.y - p.y) * std::sin(rad) - p.w;
      if (gap > r.spaceGap * p.size) out += ' ';
    }
    out += l.text;
  }
  return out;
}

// The chain that carries on a size broken after its "x" onto the next line
// down, or -1.
long wrappedAfter(const PageText& page, const std::vector<std::vector<size_t>>& chains, size_t c,
                  const SizeCalloutRules& r) {
  const TextLine& l = page.lines[chains[c].front()];
  const double rad = radians(l.angle);
  const double dx = std::cos(rad), dy = std::sin(rad);
  long best = -1;
  double nearest = r.wrapAcross * l.size;
  for (size_t o = 0; o < chains.size(); ++o) {
    const TextLine& m = page.lines[chains[o].front()];
    if (o == c || std::fabs(m.angle - l.angle) > 1) continue;
    double along = (m.x - l.x) * dx + (m.y - l.y) * dy;
    double below = (m.x - l.x) * dy - (m.y - l.y) * dx;
    if (below > 0 && below < nearest && std::fabs(along) < r.wrapAlong * l.size) {
      nearest = below;
      best = static_cast<long>(o);
    }
  }
  return best;
}

struct Placement {
  SizeCallout callout;
  Location loc;
};

// The call-outs of one floor-plan sheet.
std::vector<Placement> readPage(const CountingSetup& setup, const PageText& page) {
  static const Regex brokenAfterX("^[^a-wyzA-WYZ]*\\d.*\\s[xX×]$");
  const SizeCalloutRules& rules = setup.rules.sizes;
  const auto& up = setup.upright[page.page];
  std::vector<std::vector<size_t>> chains = chainsOf(page, rules);
  std::vector<bool> used(chains.size(), false);
  std::vector<Placement> out;
  for (size_t c = 0; c < chains.size(); ++c) {
    if (used[c]) continue;
    const size_t first = chains[c].front();
    const TextLine& line = page.lines[first];
    if (line.text.find_first_of("0123456789") == std::string::npos && line.text[0] != '(') continue;
    if (setup.filters.inTitleBand(page, boxOf(line)) || setup.filters.boiler(line) ||
        setup.filters.inLegend(page, boxOf(line)) || inScheduleTable(setup, page.page, up[first], line.size) ||
        inScheduleRow(setup, page.page, line, up[first]))
      continue;
    std::string text = chainText(page, chains[c], rules);
    std::vector<size_t> all = chains[c];
    if (brokenAfterX.test(text)) {
      long o = wrappedAfter(page, chains, c, rules);
      if (o >= 0) {
        text += ' ' + chainText(page, chains[o], rules);
        all.insert(all.end(), chains[o].begin(), chains[o].end());
        used[o] = true;
      }
    }
    std::optional<SizeCallout> callout = readWrittenSize(text, rules);
    if (!callout) {
      std::vector<SizedText> pieces;
      for (size_t k : chains[c]) pieces.push_back({page.lines[k].text, page.lines[k].size});
      callout = readSizeCode(pieces, rules);
    }
    if (!callout) continue;
    Box box{1e9, 1e9, -1e9, -1e9};
    for (size_t k : all) {
      const TextLine& l = page.lines[k];
      box = {std::min(box.x0, l.x0), std::min(box.y0, l.y0), std::max(box.x1, l.x1), std::max(box.y1, l.y1)};
    }
    used[c] = true;
    out.push_back({*callout, makeLocation(page, setup.sheetOf(page.page), box, text)});
  }
  return out;
}

std::string describe(const SizeCallout& c) {
  std::string d = c.cat == CategoryKey::door ? "Door " : "Window ";
  d += c.height.empty() ? c.width + " wide" : c.width + " x " + c.height;
  if (!c.type.empty()) d += " " + c.type;
  return d;
}

}  // namespace

void countSizeCallouts(const CountingSetup& setup, Counting& out) {
  std::set<CategoryKey> counted;  // categories that tags or schedules already count
  for (const auto& i : out.items)
    if ((i.source == ItemSource::tag || i.source == ItemSource::schedule) &&
        (i.category == CategoryKey::door || i.category == CategoryKey::window))
      counted.insert(i.category);
  std::vector<std::string> order;
  std::map<std::string, TakeoffItem> byKey;
  for (const auto& page : setup.pages) {
    const Sheet* sheet = setup.sheetOf(page.page);
    if (!sheet) continue;
    const SheetClass& drawn = sheet->sheetClass;
    if (drawn.trade || drawn.view == SheetView::site || !drawn.showsPlan) continue;
    for (auto& p : readPage(setup, page)) {
      const SizeCallout& c = p.callout;
      if (counted.count(*c.cat)) continue;
      std::string description = describe(c);
      // "S:" keeps a code (28, 3060) apart from a tag or schedule mark of the same digits.
      std::string key = "S:" + (c.mark.empty() ? description : c.mark);
      auto [it, fresh] = byKey.try_emplace(key);
      TakeoffItem& item = it->second;
      if (fresh) {
        order.push_back(key);
        item.key = key;
        item.mark = c.mark;
        item.category = *c.cat;
        item.description = description;
        item.dimensions = c.height.empty() ? c.width : c.width + " x " + c.height;
        item.quantityKnown = true;
        item.unit = "EA";
        item.status = ItemStatus::verify;
        item.reason =
            "read from a size call-out on the floor plan, not from a tag or schedule; check the type and count";
        item.note = "";
        item.source = ItemSource::callout;
      }
      item.quantity += c.units;
      if (std::find(item.sheets.begin(), item.sheets.end(), p.loc.sheet) == item.sheets.end())
        item.sheets.push_back(p.loc.sheet);
      item.locs.push_back(p.loc);
    }
  }
  for (const auto& key : order) out.items.push_back(std::move(byKey[key]));
}

}  // namespace engine
