#include "engine/titleblock/field_labels.h"

#include "engine/text/regex.h"
#include "engine/text/scale.h"
#include "engine/text/text.h"
#include "engine/titleblock/title_block.h"

namespace engine {

namespace {

const Regex& numberPattern() {
  static const Regex re(
      "^(?:SHEET\\s*(?:NO\\.?|NUMBER)?\\s*:?\\s*)?([A-Z]{1,3}[-.\\s]?\\d{1,3}(?:\\.\\d{1,2})?[A-Z]?)$");
  return re;
}

// The words a field's name begins with, or its closing colon.
const std::string kFieldName =
    "^(?:SHEET|SCALE|DATE|DRAWN|CHECKED|PROJECT|ISSUED|JOB|NO|REV|REVISION|DESCRIPTION|BY|APPROVED|SEAL|OF)\\b|:$";

// More names of a title block's fields than the label pattern knows: the
// client's, the file's, the plot's, the designer's and reviewer's.
const std::string kMoreFieldNames =
    "^(?:CLIENT|FILE|PLOT|DWN|CHK|CHKD|DSN|DESIGNED|REVIEWED|DRAFTED)\\b|"
    // … and the box of a state's road plans, whole lines only.
    "^(?:STATE|COUNTY|ROUTE|TOTAL\\s+SHEETS|FED\\.?\\s+ROAD\\s+DIST\\.?(?:\\s+NO\\.?)?|"
    "(?:FED(?:ERAL|\\.)?\\s+AID\\s+)?PROJECT\\s+(?:NO\\.?|NUMBER))\\s*:?$";

// A field's name, or a date or a bare number.
const Regex& labelPattern() {
  static const Regex re(kFieldName + "|^\\d+[/.-]\\d+[/.-]\\d+$|^\\d+$|^[A-Z]{3} \\d{2}, \\d{4}$", true);
  return re;
}

// The names of the fields, as phrases without their colon; tested on
// upper-cased text. "No" also stands as N° and №, which the reader gives as
// "No".
const std::string kNo = "(?:NO\\b\\.?|NUMBER|NR\\b\\.?|N°|#)";
const std::string kNumberName = "(?:SHEET|SHT\\b\\.?)(?:\\s*" + kNo + ")?|(?:DRAWING|DWG\\b\\.?|DRG\\b\\.?|PLAN)\\s*" +
                                kNo + "|(?:ΑΡ\\.|ΑΡΙΘΜΟΣ|ΑΡΙΘΜ\\.)\\s*ΣΧΕΔΙΟΥ|ΣΧΕΔΙΟ|ЛИСТ";
const std::string kTitleName =
    "(?:(?:SHEET|DRAWING|DWG\\b\\.?|DRG\\b\\.?)\\s*)?TITLE|(?:SHEET|DRAWING)\\s+(?:NAME|DESCRIPTION)|TITLE\\s+OF\\s+(?:"
    "DRAWING|SHEET)|"
    "DRAWING|(?:ΘΕΜΑ|ΤΙΤΛΟΣ)(?:\\s+ΣΧΕΔΙΟΥ)?";
const std::string kScaleName = "SCALE|ΚΛΙΜΑΚΑ|МАСШТАБ";

// The whole (upper-cased) line is the field's name, with or without its colon.
const Regex& numberName() {
  static const Regex re("^(?:" + kNumberName + ")\\s*[:.]?$");
  return re;
}
const Regex& titleName() {
  static const Regex re("^(?:" + kTitleName + ")\\s*:?$");
  return re;
}
const Regex& scaleName() {
  static const Regex re("^(?:" + kScaleName + ")\\s*:?$");
  return re;
}

// A value read from a field: letters, digits and separators, a digit in it
// (A-101, 3.1, SC20-TN01).
const Regex& fieldCodePattern() {
  static const Regex re("^(?=.*\\d)[A-Z0-9]{1,5}(?:[-.][A-Z0-9]{1,6}){0,3}$");
  return re;
}

}  // namespace

bool isSheetNumber(std::string_view text) { return numberPattern().test(toUpper(trim(text))); }
bool isTitleBlockLabel(std::string_view text) { return labelPattern().test(trim(text)); }

std::string findScale(std::string_view text) {
  auto s = readScale(text);
  return s ? s->text : "";
}

namespace titleblock {

FieldKind fieldKindOf(const std::string& text) {
  std::string t = toUpper(squish(text));
  if (numberName().test(t)) return FieldKind::number;
  if (titleName().test(t)) return FieldKind::title;
  if (scaleName().test(t) || isScaleLabel(t)) return FieldKind::scale;
  static const Regex name(kFieldName + "|" + kMoreFieldNames, true);
  return name.test(t) ? FieldKind::other : FieldKind::none;
}

std::optional<InlineField> inlineField(const std::string& text) {
  std::string t = toUpper(squish(text));
  static const Regex number("^(?:" + kNumberName + ")\\s*[:.]?\\s*(\\S.*)$");
  static const Regex title("^(?:" + kTitleName + ")\\s*:\\s*(\\S.*)$");
  // "SHEET 3 OF 14" counts the sheets; it is read as such, not as a field.
  static const Regex count("(?:/|\\bOF\\b)\\s*\\d{1,3}$");
  if (auto m = number.exec(t); m && !count.test(m->group(1))) {
    if (auto n = fieldNumberOf(m->group(1))) return InlineField{FieldKind::number, *n};
  }
  // A reference to another place is no title (SHEET TITLE: SEE BELOW).
  static const Regex reference("^(?:SEE|REFER|AS\\s+(?:SHOWN|NOTED))\\b");
  if (auto m = title.exec(t); m && !reference.test(m->group(1))) {
    // The value as printed, not upper-cased: the same count of code points
    // from the end.
    std::u32string whole = toUtf32(squish(text));
    size_t keep = toUtf32(m->group(1)).size();
    return InlineField{FieldKind::title, toUtf8(whole.substr(whole.size() - keep))};
  }
  return std::nullopt;
}

int titleFieldRank(const std::string& text) {
  std::string t = toUpper(squish(text));
  static const Regex specific("^(?:SHEET|DRAWING|DWG|DRG|ΘΕΜΑ|ΤΙΤΛΟΣ\\s+ΣΧΕΔΙΟΥ)\\b|\\bNAME\\b|\\bOF\\b");
  static const Regex drawing("^DRAWING\\s*:?$");
  if (drawing.test(t)) return 1;
  return specific.test(t) ? 2 : 0;
}

bool isFieldCode(const std::string& text) { return fieldCodePattern().test(text); }

std::optional<std::string> sheetNumberOf(const std::string& text) {
  auto m = numberPattern().exec(toUpper(trim(text)));
  if (!m) return std::nullopt;
  return removeSpace(m->group(1));
}

std::optional<std::string> fieldNumberOf(const std::string& text) {
  std::string t = toUpper(squish(text));
  static const Regex ofTotal("^(\\S{1,8}?)\\s*(?:/|\\bOF\\b)\\s*\\d{1,3}$");
  if (auto m = ofTotal.exec(t)) t = m->group(1);
  t = removeSpace(t);
  if (fieldCodePattern().test(t)) return t;
  return std::nullopt;
}

bool namesDrawing(const std::string& text) {
  static const Regex words(
      "\\b(?:PLANS?|ELEVATIONS?|SECTIONS?|DETAILS?|SCHEDULES?|NOTES|DIAGRAMS?|LAYOUTS?|PROFILES?|COVER|INDEX|"
      "LEGEND|SURVEY|FRAMING|FOUNDATIONS?|DEMOLITION|REQUIREMENTS|MAP|VIEWS?)\\b|"
      "(?:^|\\s)(?:ПЛАН|РАЗРЕЗ|ФАСАД|СХЕМА|УЗЕЛ|УЗЛЫ|КАТΟΨΗ|ΚΑΤΟΨΗ|ΟΨΗ|ΤΟΜΗ|ΔΙΑΓΡΑΜΜΑ)",
      true);
  return words.test(toUpper(text));
}

bool namesSomeone(const std::string& text) {
  static const Regex firm(
      "\\b(?:INC|LLC|L\\.L\\.C|LTD|LIMITED|PLLC|LLP|GMBH|CORP|CORPORATION|ASSOCIATES|ARCHITECTS|ENGINEERS|AIA|"
      "P\\.E|R\\.A|LIC|LICENSE|LICENCE)\\b\\.?|\\b(?:SUITE|STE)\\.?\\s+#?[A-Z]?\\d|"
      "(?:^|\\s|\")(?:ООО|ОАО|ЗАО|ПАО|ИП)(?:\\s|\"|$)",
      true);
  static const Regex reach(
      "@|\\bwww\\.|\\.(?:com|org|net|gov|edu)\\b|\\(\\d{3}\\)\\s*\\d{3}|\\b\\d{3}[-. ]\\d{3}[-. ]\\d{4}\\b|"
      "\\b[A-Z]{2},?\\s+\\d{5}(?:-\\d{4})?\\b|\\b\\d{1,2}\\s*[/.-]\\s*\\d{1,2}\\s*[/.-]\\s*\\d{2,4}\\b",
      true);
  // A title may name its client (SITE PLAN - ACME LLC): a firm's name names
  // no kind of drawing.
  return (firm.test(text) && !namesDrawing(text)) || reach.test(text);
}

bool hasScale(const std::string& text) {
  return readScale(text) || readScaleField(text) || readScaleValue(text) || isScaleLabel(text);
}

}  // namespace titleblock

}  // namespace engine
