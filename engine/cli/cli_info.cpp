// varnolt-cli info FILE: page count, encryption and each page's visible box
// and rotation, as JSON.
#include <cstdio>
#include <string>

#include "engine/cli/commands.h"
#include "engine/text/numbers.h"
#include "pdf/document/document.h"

namespace cli {

int info(const Args& args) {
  if (args.size() != 1) {
    std::fputs("usage: varnolt-cli info FILE\n", stderr);
    return 2;
  }
  // Errors (pdf::Error included) reach main, which prints their message.
  std::unique_ptr<pdf::Document> doc = pdf::Document::open(readFile(args[0]));
  std::string out = "{\"pages\": " + std::to_string(doc->pageCount()) +
                    ", \"encrypted\": " + (doc->encrypted() ? "true" : "false") + ", \"pageInfo\": [";
  for (int i = 0; i < doc->pageCount(); ++i) {
    const pdf::PageInfo& page = doc->page(i);
    if (i) out += ", ";
    out += "{\"index\": " + std::to_string(i) + ", \"box\": [";
    const double box[4] = {page.box.x0, page.box.y0, page.box.x1, page.box.y1};
    for (int k = 0; k < 4; ++k) {
      if (k) out += ", ";
      out += engine::jsNumber(box[k]);
    }
    out += "], \"rotate\": " + std::to_string(page.rotate) + "}";
  }
  out += "]}\n";
  std::fputs(out.c_str(), stdout);
  return 0;
}

}  // namespace cli
