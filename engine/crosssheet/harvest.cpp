// Reading labelled values off every page: "LABEL: value" lines, labels whose
// value stands to the right or below, and setback sentences in text blocks.

#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>

#include "engine/crosssheet/facts.h"
#include "engine/crosssheet/firm_blocks.h"
#include "engine/crosssheet/labels.h"
#include "engine/sheet/location.h"
#include "engine/sheet/viewed.h"
#include "engine/text/regex.h"
#include "engine/text/text.h"

namespace engine {

LabelPlace placeOfLabel(const PageText& page, const Sheet* sheet, const TextLine& label, std::string normalised) {
  ViewPoint v = toView(page, label.x, label.y);
  return LabelPlace{std::move(normalised), v.vw > 0 ? v.vx / v.vw : 0, v.vh > 0 ? v.vy / v.vh : 0,
                    sheet && sheet->sheetClass.trade};
}

namespace {

bool hasDigit(std::string_view s) {
  for (char c : s)
    if (c >= '0' && c <= '9') return true;
  return false;
}

// The heading of the block a line belongs to, when the line is not that
// heading itself.
std::string blockSubject(const TextBlock& block, size_t lineInBlock) {
  if (block.lines.size() < 2 || lineInBlock == 0) return "";
  const std::string& first = block.lines.front().text;
  size_t mark = first.find_first_of(":=");
  if (mark != std::string::npos && !endsWith(trim(first), ":")) {
    std::string head = toUpper(trim(first.substr(0, mark)));
    if (head == "BASIN" || head == "POND" || head == "BUILDING" || head == "STRUCTURE")
      return trim(first.substr(mark + 1));
    return "";
  }
  bool figuresOnly = true;  // digits, ".", "-", "±", "'", "," and white space
  for (char32_t c : toUtf32(first))
    figuresOnly = figuresOnly && ((c >= U'0' && c <= U'9') || c == U'.' || c == U'-' || c == U'±' || c == U'\'' ||
                                  c == U',' || isSpace(c));
  if (figuresOnly) return "";
  return trim(first);
}

// The matched sentence as the block prints it: the match ran over the
// upper-cased text, which keeps every character's place.
std::string asPrinted(const std::string& text, const std::string& upper, const RegexMatch& m) {
  std::u32string t = toUtf32(text), u = toUtf32(m.text);
  if (toUtf32(upper).size() != t.size() || m.index + u.size() > t.size()) return squish(m.text);
  return squish(toUtf8(t.substr(m.index, u.size())));
}

struct NearbyValue {
  size_t line;
  FactValue value;
};

class PageHarvest {
 public:
  PageHarvest(const PageText& page, const Sheet* sheet, const NearbyValueOptions& options)
      : page_(page), sheet_(sheet), options_(options), view_(viewedLines(page)) {
    std::map<std::tuple<double, double, std::string>, std::pair<size_t, size_t>> where;
    for (size_t b = 0; b < page.blocks.size(); ++b)
      for (size_t k = 0; k < page.blocks[b].lines.size(); ++k) {
        const TextLine& l = page.blocks[b].lines[k];
        where.emplace(std::make_tuple(l.x, l.y, l.text), std::make_pair(b, k));
      }
    blockOf_.resize(page.lines.size(), {SIZE_MAX, 0});
    for (size_t i = 0; i < page.lines.size(); ++i) {
      const TextLine& l = page.lines[i];
      auto it = where.find(std::make_tuple(l.x, l.y, l.text));
      if (it != where.end()) blockOf_[i] = it->second;
    }
  }

  void run(std::vector<Fact>& out) {
    for (size_t i = 0; i < page_.lines.size(); ++i) readLine(i, out);
    for (const TextBlock& b : page_.blocks) readSetbacks(b, out);
    readFirmAddresses(page_, sheet_, view_, options_, out);
  }

 private:
  void readLine(size_t i, std::vector<Fact>& out) {
    const TextLine& line = page_.lines[i];
    std::string t = trim(line.text);
    if (auto split = splitLabel(t)) {
      if (auto found = findAttribute(split->label)) {
        std::optional<FactValue> reading = parseValue(found->attr.kind, split->rest);
        Location loc = makeLocation(page_, sheet_, Box{line.x0, line.y0, line.x1, line.y1}, t);
        std::string statusText = split->rest;
        if (!reading && trim(split->rest).empty()) {
          if (auto near = findNearbyValue(i, found->attr.kind)) {
            const TextLine& v = page_.lines[near->line];
            reading = near->value;
            loc = makeLocation(page_, sheet_, Box{v.x0, v.y0, v.x1, v.y1}, t + " " + v.text);
            statusText = v.text;
          }
        }
        if (reading) {
          Fact f =
              fact(std::move(found->attr), std::move(found->subject), std::move(*reading), std::move(loc), statusText);
          f.place = placeOf(line, split->label);
          if (f.subject.empty() && blockOf_[i].first != SIZE_MAX)
            f.subject = blockSubject(page_.blocks[blockOf_[i].first], blockOf_[i].second);
          out.push_back(std::move(f));
        }
        return;  // a recognised label part is never read again as a bare label
      }
    }
    if (hasDigit(t)) return;
    auto attr = parseAttribute(t);
    if (!attr) return;
    if (auto near = findNearbyValue(i, attr->kind)) {
      const TextLine& v = page_.lines[near->line];
      Location loc = makeLocation(page_, sheet_, Box{v.x0, v.y0, v.x1, v.y1}, t + " " + v.text);
      out.push_back(fact(std::move(*attr), "", std::move(near->value), std::move(loc), v.text));
      out.back().place = placeOf(line, t);
    }
  }

  LabelPlace placeOf(const TextLine& label, std::string_view text) const {
    return placeOfLabel(page_, sheet_, label, normaliseLabel(text));
  }

  // Existing and proposed values of one attribute differ by design, so the
  // status (the label's first word, else a word of the value: EXISTING
  // ZONING: AG, ZONING: PUD (PROPOSED)) goes into the attribute's key.
  static Fact fact(FactAttribute attr, std::string subject, FactValue value, Location loc, std::string_view valueText) {
    if (attr.key.find("-EXISTING") == std::string::npos && attr.key.find("-PROPOSED") == std::string::npos) {
      std::string status = statusWord(subject, true);
      if (!status.empty()) {
        size_t space = subject.find_first_of(" \t");
        subject = space == std::string::npos ? "" : trim(subject.substr(space));
      } else {
        status = statusWord(valueText, false);
      }
      attr = withStatus(std::move(attr), status);
    }
    return Fact{std::move(attr), std::move(subject), std::move(value), std::move(loc), {}};
  }

  // The value of label line i standing on the same row or on the line below.
  // Geometry is tested before any pattern: on a dense sheet nearly every line
  // fails it.
  std::optional<NearbyValue> findNearbyValue(size_t i, const std::string& kind) const {
    const TextLine& L = view_[i];
    if (wholeDegrees(L.angle) != 0) return std::nullopt;
    const double size = L.size;
    std::optional<NearbyValue> best;
    double bestScore = 0;
    for (size_t j = 0; j < view_.size(); ++j) {
      if (j == i) continue;
      const TextLine& C = view_[j];
      if (wholeDegrees(C.angle) != 0) continue;
      double dy = std::fabs(C.y - L.y), gap = C.x0 - L.x1, score;
      if (dy < options_.rowBaseline * size && gap > options_.rowGapMinPt && gap < options_.rowGapMax * size) {
        score = gap;
      } else {
        double drop = L.y - C.y;
        if (!(drop > options_.dropMin * size && drop < options_.dropMax * size &&
              std::fabs(C.x0 - L.x0) < options_.alignLeft * size))
          continue;
        score = 1000 + drop;
      }
      if (best && score >= bestScore) continue;  // on a tie the earlier line stays
      std::string t = trim(C.text);
      if (findAttribute(t)) continue;
      if (auto split = splitLabel(t); split && findAttribute(split->label)) continue;
      auto value = parseValue(kind, C.text);
      if (!value) continue;
      if (kind != "text" && utf16Length(t) > utf16Length(value->display) + options_.extraChars) continue;
      best = NearbyValue{j, std::move(*value)};
      bestScore = score;
    }
    return best;
  }

  // "25' FRONT YARD SETBACK", "25 FT MINIMUM BUILDING SETBACK FROM WETLAND".
  void readSetbacks(const TextBlock& block, std::vector<Fact>& out) const {
    std::string upper = toUpper(block.text);
    if (upper.find("SETBACK") == std::string::npos || block.lines.empty()) return;
    static const Regex sentence(
        "(\\d{1,4}(?:\\.\\d+)?)\\s*(?:'|FT\\.?|FOOT|FEET)\\s+(?:WIDE\\s+)?((?:[A-Z\\/-]+\\s+){0,3}?)SETBACK"
        "(?:\\s+LINE)?(?:\\s+FROM\\s+(?:THE\\s+)?([A-Z\\/-]+)(\\s+LINE)?)?");
    for (const RegexMatch& m : sentence.matchAll(upper)) {
      // The whole qualifier names the setback: FRONT YARD and SIDE YARD are
      // two setbacks, not one YARD setback.
      static const Regex word("[A-Z\\/-]+");
      std::string name;
      for (const RegexMatch& w : word.matchAll(m.group(2))) {
        if (w.text == "MIN" || w.text == "MINIMUM" || w.text == "REQUIRED" || w.text == "BUILDING") continue;
        name += (name.empty() ? "" : " ") + w.text;
      }
      std::string from = m.group(3).empty() ? "" : m.group(3) + (m.group(4).empty() ? "" : " LINE");
      if (name.empty() && from.empty()) continue;
      std::string key = name, label = titleCase(name) + " setback";
      if (!from.empty()) {
        key += (key.empty() ? "FROM " : " FROM ") + from;
        label = (name.empty() ? std::string("Setback") : label) + " from " + titleCase(from);
      }
      const std::string& number = m.group(1);
      const TextLine* at = &block.lines.front();
      for (const TextLine& l : block.lines)
        if (toUpper(l.text).find(number) != std::string::npos) {
          at = &l;
          break;
        }
      auto v = leadingNumber(number);
      if (!v) continue;
      out.push_back(
          Fact{FactAttribute{"setback-" + key, label, "distance", false}, "", FactValue{toFixed(*v, 2), number + " ft"},
               makeLocation(page_, sheet_, Box{at->x0, at->y0, at->x1, at->y1}, asPrinted(block.text, upper, m)),
               placeOf(*at, "SETBACK")});
    }
  }

  const PageText& page_;
  const Sheet* sheet_;
  const NearbyValueOptions& options_;
  std::vector<TextLine> view_;
  std::vector<std::pair<size_t, size_t>> blockOf_;  // block and place in it, SIZE_MAX when none
};

}  // namespace

std::vector<Fact> harvestFacts(const std::vector<PageText>& pages, const std::vector<Sheet>& sheets,
                               const NearbyValueOptions& options) {
  std::vector<Fact> out;
  for (const PageText& page : pages) {
    const Sheet* sheet =
        page.page >= 0 && static_cast<size_t>(page.page) < sheets.size() ? &sheets[page.page] : nullptr;
    PageHarvest(page, sheet, options).run(out);
  }
  return out;
}

}  // namespace engine
