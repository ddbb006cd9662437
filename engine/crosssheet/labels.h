// How a labelled value reads: the label's attribute, the value's normalised
// key, the subject a label or heading names. Pure text functions, used by the
// harvest and the comparison of labelled values; none of them throws.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/crosssheet/facts.h"

namespace engine {

struct ParsedSubject {
  std::string name;         // upper case, trimmed, without a trailing DATA, NOTES …
  std::string cls;          // its class word (POND, BLDG …), else its last word
  bool identified = false;  // names one particular thing: POND 1, BLDG A, P-1
};

struct SplitLabel {
  std::string label, rest;
};

struct FoundAttribute {
  FactAttribute attr;
  std::string subject;  // the label's words before the attribute
};

// A label upper-cased, without trailing marks, a leading note number, a
// trailing elevation word and full stops (3. TOP OF BANK ELEV.: -> TOP OF BANK).
std::string normaliseLabel(std::string_view label);
// The attribute a label names (TOP OF BANK ELEV. -> tob), or none.
std::optional<FactAttribute> parseAttribute(std::string_view label);
// The first reading of the kind in text, or none.
std::optional<FactValue> parseValue(std::string_view kind, std::string_view text);
ParsedSubject parseSubject(std::string_view text);
// At the first ':' or '='; none when there is none or it comes first.
std::optional<SplitLabel> splitLabel(std::string_view text);
// The longest recognised tail of the label, and what stands before it.
std::optional<FoundAttribute> findAttribute(std::string_view label);

// EXISTING or PROPOSED when the words say which, else empty. `leading` only
// looks at the first word and also takes the short forms EX, EXIST and PROP.
std::string statusWord(std::string_view text, bool leading);
// The attribute of one status only: zoning-EXISTING, "Existing zoning".
FactAttribute withStatus(FactAttribute attr, std::string_view status);

// An area reading in square feet with half a step of its last printed digit,
// so that 2.35 AC and 102,366 SF are the same figure.
struct AreaFigure {
  double squareFeet = 0;
  double halfStep = 0;
};
std::optional<AreaFigure> areaFigure(std::string_view display);

// v with exactly `digits` decimals, an exact half rounded away from zero.
std::string toFixed(double v, int digits);
// The longest leading decimal number of text ("12.5.3" -> 12.5), or none.
std::optional<double> leadingNumber(std::string_view text);

}  // namespace engine
