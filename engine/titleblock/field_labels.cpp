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

// A field's name, or a date or a bare number.
const Regex& labelPattern() {
  static const Regex re(kFieldName + "|^\\d+[/.-]\\d+[/.-]\\d+$|^\\d+$|^[A-Z]{3} \\d{2}, \\d{4}$", true);
  return re;
}


// The whole line names the sheet-number field; the Russian standard title
// block calls it "Лист".
const Regex& numberLabelPattern() {
  static const Regex re(
      "^(?:SHEET(?:\\s*(?:NO\\.?|NUMBER|#))?|(?:DRAWING|DWG\\.?)\\s*(?:NO\\.?|NUMBER|#))\\s*:?$"
      "|^(?:\u041B\u0418\u0421\u0422|\u041B\u0438\u0441\u0442)\\s*:?$",
      true);
  return re;
}

const Regex& titleLabelPattern() {
  static const Regex re("^(?:(?:SHEET|DRAWING)\\s+)?TITLE\\s*:?$", true);
  return re;
}

// A value read from a field: letters, digits and separators, a digit in it
// (A-101, 3.1, SC20-TN01).
const Regex& fieldCodePattern() {
  static const Regex re("^(?=.*\\d)[A-Z0-9]{1,5}(?:[-.][A-Z0-9]{1,6}){0,3}$");
  return re;
}

// The whole line is the name of the number, title or scale field.
bool namesAField(const std::string& text) {
  return numberLabelPattern().test(trim(text)) || titleLabelPattern().test(trim(text)) || isScaleLabel(text);
}

}  // namespace

bool isSheetNumber(std::string_view text) { return numberPattern().test(toUpper(trim(text))); }
bool isTitleBlockLabel(std::string_view text) { return labelPattern().test(trim(text)); }

std::string findScale(std::string_view text) {
  auto s = readScale(text);
  return s ? s->text : "";
}

namespace titleblock {

bool isNumberLabel(const std::string& text) { return numberLabelPattern().test(trim(text)); }
bool isTitleLabel(const std::string& text) { return titleLabelPattern().test(trim(text)); }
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

bool hasScale(const std::string& text) {
  return readScale(text) || readScaleField(text) || readScaleValue(text) || isScaleLabel(text);
}

bool isAnyLabel(const std::string& text) { return isTitleBlockLabel(text) || namesAField(text); }

bool isFieldName(const std::string& text) {
  static const Regex name(kFieldName, true);
  return name.test(trim(text)) || namesAField(text);
}

}  // namespace titleblock

}  // namespace engine
