// Serialising objects to PDF syntax.
#pragma once

#include <string>
#include <string_view>

#include "pdf/object/object.h"

namespace pdf {

// A real number in plain decimal notation (PDF has no exponent form) with at
// most `decimals` digits after the point, trailing zeros dropped; -0 and
// values that round to zero give "0", non-finite values give "0".
std::string formatReal(double value, int decimals = 5);

// "/Name" with every byte outside the printable range, every delimiter and
// '#' written as #xx.
void appendName(std::string& out, std::string_view name);

// A string as (literal) or, when `hex` is set, <hex>. Literal strings escape
// \ ( ) and write control and non-ASCII bytes as octal, so the file stays
// plain ASCII.
void appendString(std::string& out, const String& s);

// Any direct object. A stream may only stand as an indirect object of its own
// (see FileWriter); meeting one here throws std::invalid_argument.
void appendObject(std::string& out, const Object& obj);

std::string serialize(const Object& obj);

}  // namespace pdf
