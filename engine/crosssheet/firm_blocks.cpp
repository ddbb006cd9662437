#include "engine/crosssheet/firm_blocks.h"

#include <cmath>
#include <optional>

#include "engine/crosssheet/labels.h"
#include "engine/sheet/location.h"
#include "engine/sheet/viewed.h"
#include "engine/text/regex.h"
#include "engine/text/text.h"

namespace engine {

namespace {

// The role a heading names, as the attribute's label words (ARCHITECT'S:
// ARCHITECT), or none.
std::optional<std::string> roleOf(const std::string& text) {
  static const Regex role(
      "^((?:(?:CIVIL|STRUCTURAL|MECHANICAL|ELECTRICAL|PLUMBING|GEOTECHNICAL|LANDSCAPE|TRAFFIC|MEP|M/E/P)\\s+)?"
      "(?:ARCHITECT|ENGINEER|CONSULTANT)|MEP|M/E/P|OWNER|CLIENT|DEVELOPER|SURVEYOR|APPLICANT)S?(?:'S)?\\s*:?$",
      true);
  auto m = role.exec(trim(text));
  if (!m) return std::nullopt;
  return toUpper(m->group(1));
}

// A line that ends the firm's name and address: a way to reach it (a
// telephone number, an e-mail or web address) or a labelled field.
bool endsAddress(const std::string& text) {
  static const Regex contact("\\(\\d{3}\\)|\\d{3}[-. ]\\d{3}[-. ]\\d{4}|@|\\bWWW\\.|\\.(COM|ORG|NET)\\b|:", true);
  return contact.test(text);
}

// The street line of an address: a house number, then a word (1411
// Roosevelt Ave, 212 W 10th St, 8900 Keystone Crossing #210).
bool streetLine(const std::string& text) {
  static const Regex street("^\\d{1,6}[A-Z]?\\s+[A-Z]", true);
  return street.test(trim(text));
}

// The role as a label begins: Architect, Civil engineer; MEP stays.
std::string roleLabel(const std::string& role) {
  if (role == "MEP" || role == "M/E/P") return role;
  std::string out = toLower(role);
  out[0] = static_cast<char>(out[0] - 'a' + 'A');
  return out;
}

}  // namespace

void readFirmAddresses(const PageText& page, const Sheet* sheet, const std::vector<TextLine>& view,
                       const NearbyValueOptions& k, std::vector<Fact>& out) {
  for (size_t i = 0; i < view.size(); ++i) {
    const TextLine& heading = view[i];
    if (wholeDegrees(heading.angle) != 0) continue;
    std::optional<std::string> role = roleOf(heading.text);
    if (!role) continue;
    // The lines under the heading, each the next one down at its left edge,
    // all in the size of the first (a smaller field label below ends them).
    std::vector<size_t> lines;
    const TextLine* last = &heading;
    while (lines.size() < k.firmLines) {
      std::optional<size_t> next;
      for (size_t j = 0; j < view.size(); ++j) {
        const TextLine& c = view[j];
        double drop = last->y - c.y, step = std::max(c.size, last->size);
        if (wholeDegrees(c.angle) != 0 || std::fabs(c.x0 - heading.x0) >= k.firmAlign * heading.size ||
            drop <= k.dropMin * step || drop > k.firmLineStep * step)
          continue;
        if (!next || c.y > view[*next].y) next = j;
      }
      if (!next) break;
      const TextLine& c = view[*next];
      if (roleOf(c.text) || endsAddress(c.text)) break;
      if (!lines.empty() && std::fabs(c.size - view[lines.front()].size) > k.firmSizeShare * view[lines.front()].size)
        break;
      lines.push_back(*next);
      last = &c;
    }
    // The firm's name, its street and the town after it.
    size_t street = 1;
    while (street < lines.size() && !streetLine(view[lines[street]].text)) ++street;
    if (street + 1 >= lines.size()) continue;
    std::string display, key;
    Box box{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (size_t n = 0; n <= street + 1; ++n) {
      const TextLine& l = page.lines[lines[n]];
      display += (n ? ", " : "") + squish(l.text);
      if (n >= street) key += toUpper(l.text);
      box = {std::min(box.x0, l.x0), std::min(box.y0, l.y0), std::max(box.x1, l.x1), std::max(box.y1, l.y1)};
    }
    std::optional<FactValue> value = parseValue("text", key);
    if (!value) continue;
    value->display = display;
    const std::string label = roleLabel(*role) + " address";
    out.push_back(Fact{FactAttribute{"firm-address-" + *role, label, "text", false}, "", std::move(*value),
                       makeLocation(page, sheet, box, display), placeOfLabel(page, sheet, page.lines[i], *role)});
  }
}

}  // namespace engine
