#include "engine/titleblock/sheet_number.h"

#include <cmath>

#include "engine/text/regex.h"
#include "engine/text/text.h"
#include "engine/titleblock/field_labels.h"

namespace engine::titleblock {

namespace {

// The line under a number that carries on with "-" or "." (SC20 over -TN01).
std::optional<std::string> continuedNumber(const PageView& pv, size_t i, const TitleBlockRules& r) {
  const auto& lines = pv.page.lines;
  for (size_t k = 0; k < lines.size(); ++k) {
    const std::string& t = lines[k].text;
    if (t.empty() || (t[0] != '-' && t[0] != '.') || !continuesBelow(pv, i, k, r)) continue;
    std::string joined = removeSpace(toUpper(lines[i].text + t));
    if (isFieldCode(joined)) return joined;
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::pair<NumberChoice, double>> numberCandidates(const PageView& pv, const TitleBlockRules& r) {
  const auto& lines = pv.page.lines;
  std::vector<std::pair<NumberChoice, double>> out;
  auto offer = [&](size_t i, std::string number, NumberSource source) {
    out.push_back({NumberChoice{static_cast<int>(i), std::move(number), source}, cornerScore(pv, i)});
  };
  static const Regex sheetOf("^SHEET\\s+(\\S{1,8})\\s+OF\\s+\\d{1,3}$", true);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!pv.inZone[i]) continue;
    const std::string t = trim(lines[i].text);
    if (auto m = sheetOf.exec(t)) {
      if (auto n = fieldNumberOf(m->group(1))) offer(i, *n, NumberSource::sheetOf);
      continue;
    }
    if (isNumberLabel(t)) {
      for (size_t v : labelValues(pv, i, r)) {
        auto n = continuedNumber(pv, v, r);
        if (!n) n = fieldNumberOf(lines[v].text);
        if (n) {
          offer(v, *n, NumberSource::field);
          break;
        }
      }
      continue;
    }
    auto n = sheetNumberOf(t);
    if (!n) continue;
    // "SHEET NO. C-3" in one line is a field with its value.
    bool labelled = toUpper(t).starts_with("SHEET");
    if (!labelled && lines.size() >= r.ordinaryLines && !(lines[i].size >= r.numberOverMedian * pv.medianSize)) continue;
    // Never the front of a longer code carried on the next line.
    if (auto longer = continuedNumber(pv, i, r)) n = longer;
    offer(i, *n, labelled ? NumberSource::field : NumberSource::code);
  }
  return out;
}

NumberChoice chooseNumber(const std::vector<std::pair<NumberChoice, double>>& candidates,
                          const std::set<std::string>& setNumbers) {
  NumberChoice best;
  double bestScore = 0;
  for (const auto& [c, score] : candidates) {
    if (setNumbers.count(c.number)) continue;
    if (best.source > c.source || (best.source == c.source && !(score > bestScore))) continue;
    best = c;
    bestScore = score;
  }
  return best;
}

}  // namespace engine::titleblock
