// libFuzzer entry: two pages of arbitrary text lines through the labelled-value
// and scale-bar checks. Each input line is one text run: its first four bytes
// place it (x, y, size, angle), the rest is its text; the first byte of the
// input turns the first page; the first line is also each sheet's scale text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/crosssheet/facts.h"
#include "engine/scalebar/scale_bars.h"
#include "engine/sheet/read_page.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<engine::SourcePage> sources(2);
  sources[0].rotate = size > 0 ? (data[0] % 4) * 90 : 0;
  std::string firstLine;
  size_t start = 0, n = 0;
  while (start < input.size()) {
    size_t end = input.find('\n', start);
    if (end == std::string::npos) end = input.size();
    std::string line = input.substr(start, end - start);
    start = end + 1;
    if (line.size() < 5) continue;
    auto byte = [&](size_t i) { return static_cast<unsigned char>(line[i]); };
    double x = byte(0) * 10, y = byte(1) * 7, s = 4 + byte(2) % 20, angle = (byte(3) % 8) * 45;
    std::string text = line.substr(4);
    if (firstLine.empty()) firstLine = text;
    double c = angle == 90 ? 0 : angle == 270 ? 0 : angle == 180 ? -1 : 1;
    double sn = angle == 90 ? 1 : angle == 270 ? -1 : 0;
    sources[n++ % 2].runs.push_back(pdf::TextRun{text, {s * c, s * sn, -s * sn, s * c, x, y}, 0, s});
  }
  std::vector<engine::PageText> pages;
  std::vector<engine::Sheet> sheets;
  for (int i = 0; i < 2; ++i) {
    sources[i].box = {0, 0, 2592, 1728};
    sources[i].operators = [] { return std::vector<pdf::Op>{}; };
    pages.push_back(engine::readPage(sources[i], i, engine::readerImageOps()));
    engine::Sheet sheet;
    sheet.page = i;
    sheet.label = "C-" + std::to_string(i + 1);
    sheet.scale = firstLine;
    sheets.push_back(sheet);
  }
  engine::compareFacts(engine::harvestFacts(pages, sheets));
  engine::checkScaleBars(pages, sheets);
  return 0;
}
