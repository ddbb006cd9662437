// "Discrepancies.md". Nothing here throws for any result.
#pragma once

#include <string>
#include <string_view>

#include "engine/model/records.h"

namespace engine {

// The reader-facing name of a conflict kind; an unknown kind as itself.
std::string_view conflictKindLabel(std::string_view kind);

// Drawing text made inert for Markdown: line breaks (CR, LF, CR LF, U+2028,
// U+2029) become spaces and every character that could start markup (emphasis,
// code, links, HTML, entities, table pipes, a leading heading, quote or list
// marker) is backslash-escaped, so the text renders as written.
std::string escapeMarkdown(std::string_view text);
// The same for a table cell ("|" becomes "\|").
inline std::string escapeCell(std::string_view text) { return escapeMarkdown(text); }

// The sentence that explains the conflict box, shared with the overlay.
inline constexpr std::string_view CONFLICT_BOX_SENTENCE =
    "Each conflict is boxed on Overlay.pdf with a dashed ochre outline and tagged with its ID.";

// What the report asks the engineer about a conflict, as plain text: which
// of its readings governs when it has two or more different ones; for a
// single reading (a mark scheduled but never placed, placed but never
// scheduled, a schedule row without a size) what to confirm or supply.
std::string engineerQuestion(const Conflict& conflict);

// The Markdown of "Discrepancies.md".
std::string writeDiscrepancies(const TakeoffResult& result);

}  // namespace engine
