// Every engine pattern over three 1 MB lines (digits, letters, mixed drawing
// text): prints, per pattern, the milliseconds of finding all its matches in
// the three. Built natively and for WebAssembly; bench/regex_long_lines.sh
// runs both and sets them against grep -P on the same lines.
//   regex_long_lines PATTERNS_FILE [BYTES]
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "engine/text/regex.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: regex_long_lines PATTERNS_FILE [BYTES]\n");
    return 2;
  }
  size_t n = argc > 2 ? std::stoul(argv[2]) : (size_t(1) << 20);
  std::string digits(n, '7'), letters(n, 'A'), mixed;
  const std::string unit = "CB-12 88 LF 15\" RCP @ 0.50% 1'-6\" x 2'-0\" ±";
  while (mixed.size() < n) mixed += unit;
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "regex_long_lines: cannot read %s\n", argv[1]);
    return 1;
  }
  std::string line;
  double total = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    size_t tab = line.find('\t'), tab2 = line.find('\t', tab + 1);
    std::string pattern = line.substr(tab + 1, tab2 - tab - 1);
    engine::Regex re(pattern, line[0] == 'i');
    auto start = std::chrono::steady_clock::now();
    size_t found = 0;
    for (const std::string* text : {&digits, &letters, &mixed}) found += re.matchAll(*text).size();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    total += ms;
    std::printf("%.1f\t%zu\t%s\n", ms, found, pattern.c_str());
  }
  std::printf("%.1f\ttotal\n", total);
  return 0;
}
