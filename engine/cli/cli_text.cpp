// varnolt-cli text FILE: every text run of every page, one per line:
// page index, text, matrix a b c d e f, width, separated by tabs. A page
// past a bound of reading is named on standard error and left out.
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "engine/cli/commands.h"
#include "pdf/content/font_cache.h"
#include "pdf/content/page_content.h"

namespace cli {

namespace {

// At most three decimals, no trailing zeros, no "-0".
void appendNumber(std::string& out, double v) {
  char buf[64];
  double r = std::round(v * 1000) / 1000;
  if (r == 0) r = 0;
  std::snprintf(buf, sizeof buf, "%.3f", r);
  std::string s = buf;
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  out += s;
}

// Tabs and line breaks inside a run would break the line format.
void appendText(std::string& out, const std::string& text) {
  for (char c : text) out += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
}

}  // namespace

int text(const Args& args) {
  if (args.size() != 1) {
    std::fputs("usage: varnolt-cli text FILE\n", stderr);
    return 2;
  }
  auto doc = pdf::Document::open(readFile(args[0]));
  pdf::FontCache fonts(*doc);
  std::string out;
  for (int p = 0; p < doc->pageCount(); ++p) {
    std::optional<pdf::PageContent> page;
    try {
      page.emplace(*doc, p, fonts);
    } catch (...) {
      // The page is left out, the others are read.
      std::fprintf(stderr, "%s\n", pdf::unreadPageNote(p, pdf::unreadPageReason()).c_str());
      continue;
    }
    for (const pdf::TextRun& run : page->textRuns()) {
      out += std::to_string(p);
      out += '\t';
      appendText(out, run.text);
      for (double v : run.matrix) {
        out += '\t';
        appendNumber(out, v);
      }
      out += '\t';
      appendNumber(out, run.width);
      out += '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    out.clear();
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace cli
