#include "engine/sheet/sheet_class.h"

#include <algorithm>
#include <initializer_list>

#include "engine/text/regex.h"
#include "engine/text/text.h"

namespace engine {

namespace {

// A title's words, upper-cased: runs of letters and digits (any script).
std::vector<std::string> wordsOf(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (char32_t c : toUtf32(toUpper(text))) {
    if (isAsciiWord(c) || c > 0x7F) {
      appendUtf8(word, c);
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// Some word begins with one of the stems (TREE: TREES; SIGN is written whole).
bool anyStem(const std::vector<std::string>& words, std::initializer_list<std::string_view> stems) {
  for (const auto& w : words)
    for (std::string_view s : stems)
      if (startsWith(w, s)) return true;
  return false;
}

bool anyWord(const std::vector<std::string>& words, std::initializer_list<std::string_view> exact) {
  for (const auto& w : words)
    for (std::string_view e : exact)
      if (w == e) return true;
  return false;
}

// Two words in a row (FLOOR PLAN, LIFE SAFETY).
bool phrase(const std::vector<std::string>& words, std::string_view first,
            std::initializer_list<std::string_view> second) {
  for (size_t i = 0; i + 1 < words.size(); ++i)
    if (words[i] == first)
      for (std::string_view s : second)
        if (words[i + 1] == s) return true;
  return false;
}

bool namesSite(const std::vector<std::string>& w) {
  return anyStem(w, {"SITE",    "CIVIL",    "GRADING", "DRAINAGE", "STORM",    "SEWER",   "UTILIT",
                     "PAVING",  "PAVEMENT", "PAVER",   "ROAD",     "STREET",   "TRAFFIC", "SIGNING",
                     "SIGNAGE", "SIGNAL",   "STRIP",   "EROSION",  "LANDSCAP", "TREE"}) ||
         anyWord(w, {"SIGN", "SIGNS"});
}

bool namesOtherView(const std::vector<std::string>& w) {
  return anyStem(w,
                 {"ELEVATION", "SECTION", "DETAIL", "SCHEDULE", "CEILING", "ROOF", "DEMOLITION", "COVER", "INDEX"}) ||
         anyWord(w, {"NOTE", "NOTES"}) || phrase(w, "LIFE", {"SAFETY"});
}

bool namesPlan(const std::vector<std::string>& w) {
  for (const auto& word : w)
    if (endsWith(word, "PLAN") || endsWith(word, "PLANS")) return true;
  return false;
}

// Electrical, mechanical, plumbing and structural sheets, by the discipline
// letter of a number that has one (E-1, M2.0, P-1, S1), else by the title.
bool tradeOf(const Sheet& sheet, const std::vector<std::string>& title) {
  static const Regex lettered("^[A-Z]", true), trade("^(E|M|P|FP|S)[-. ]?\\d", true);
  if (lettered.test(sheet.number)) return trade.test(sheet.number);
  return anyWord(title, {"ELECTRICAL", "LIGHTING", "POWER", "MECHANICAL", "PLUMBING", "HVAC", "STRUCTURAL",
                         "FOUNDATION", "FRAMING"}) ||
         phrase(title, "FIRE", {"PROTECTION"});
}

// A view label under a drawing that names a floor plan.
bool floorPlanLabel(const TextLine& line) {
  static const Regex notFloor("\\b(SEE|PER|REFER|BEAM|SLAB|FRAMING|FOUNDATION|TRUSS|TRUSSES)\\b", true);
  // The label's view name, before a qualifier after a dash (PLUMBING PLAN - WASTE & VENT).
  static const Regex qualified("^(.*\\bPLAN)\\s+[-–—]\\s+[^-–—]+$", true);
  constexpr size_t kLabelChars = 40;  // longer lines are notes, not view labels
  if (utf16Length(line.text) > kLabelChars || notFloor.test(line.text)) return false;
  std::string view = toUpper(line.text);
  if (auto m = qualified.exec(view)) view = m->group(1);
  return endsWith(view, "PLAN") && viewOfTitle(view) == SheetView::floor;
}

}  // namespace

SheetView viewOfTitle(std::string_view title) {
  std::vector<std::string> w = wordsOf(title);
  const bool plan = namesPlan(w), otherView = namesOtherView(w);
  if (otherView && !plan) return SheetView::other;
  if (namesSite(w)) return SheetView::site;
  if (otherView) return SheetView::other;
  if (plan) return SheetView::floor;
  return SheetView::other;
}

SheetClass classOfTitle(const Sheet& sheet) {
  static const Regex civilNumber("^C\\d", true), buildingNumber("^A\\d", true);
  std::vector<std::string> w = wordsOf(sheet.title);
  SheetClass c;
  c.view = viewOfTitle(sheet.title);
  c.showsPlan = c.view != SheetView::other;
  c.trade = tradeOf(sheet, w);
  c.existing = anyStem(w, {"EXISTING", "SURVEY"});
  c.trees = anyStem(w, {"TREE"});
  c.civil = civilNumber.test(sheet.number) || namesSite(w);
  c.building = buildingNumber.test(sheet.number) || phrase(w, "FLOOR", {"PLAN", "PLANS"}) ||
               anyStem(w, {"ELEVATION", "WINDOW", "DOOR", "GLAZING", "STOREFRONT"});
  return c;
}

// The view an untitled sheet's view titles name: the view name of each
// (the caption under a drawing, before a qualifier after a dash; set larger
// than the sheet's ordinary text) as a title would name it, a floor plan
// before a site plan before anything else.
SheetView viewOfCaptions(const PageText& page) {
  static const Regex reference("\\b(SEE|PER|REFER)\\b", true), dash("\\s[-–—]\\s");
  constexpr size_t kCaptionChars = 60;  // longer lines are notes
  constexpr double kCaptionSize = 1.2;  // captions are set this much larger than the sheet's median text
  std::vector<double> sizes;
  for (const auto& l : page.lines) sizes.push_back(l.size);
  if (sizes.empty()) return SheetView::other;
  std::nth_element(sizes.begin(), sizes.begin() + static_cast<long>(sizes.size() / 2), sizes.end());
  const double median = sizes[sizes.size() / 2];
  SheetView view = SheetView::other;
  for (const auto& l : page.lines) {
    if (utf16Length(l.text) > kCaptionChars || l.size < kCaptionSize * median || reference.test(l.text)) continue;
    std::string name = toUpper(l.text);
    if (auto m = dash.exec(name)) name = toUtf8(toUtf32(name).substr(0, m->index));
    name = trim(name);
    if (!endsWith(name, "PLAN") && !endsWith(name, "PLANS")) continue;
    SheetView v = viewOfTitle(name);
    if (v == SheetView::floor) return v;
    if (v == SheetView::site) view = v;
  }
  return view;
}

SheetClass classOf(const PageText& page, const Sheet& sheet) {
  SheetClass c = classOfTitle(sheet);
  if (trim(sheet.title).empty() && page.kind != "raster") {
    c.view = viewOfCaptions(page);
    c.showsPlan = c.view != SheetView::other;
  }
  if (!c.showsPlan && page.kind != "raster")
    for (const auto& l : page.lines)
      if (floorPlanLabel(l)) {
        c.showsPlan = true;
        break;
      }
  return c;
}

void classifySheets(const std::vector<PageText>& pages, std::vector<Sheet>& sheets) {
  for (size_t p = 0; p < sheets.size(); ++p)
    sheets[p].sheetClass = p < pages.size() ? classOf(pages[p], sheets[p]) : classOfTitle(sheets[p]);
}

std::set<std::string> familiesOf(const std::vector<Sheet>& sheets) {
  std::set<std::string> families = {"any"};
  bool civil = false, building = false;
  for (const auto& s : sheets) {
    civil = civil || s.sheetClass.civil;
    building = building || s.sheetClass.building;
  }
  if (!civil && !building) civil = building = true;
  if (civil) families.insert("civil");
  if (building) families.insert("building");
  return families;
}

}  // namespace engine
