// Result JSON writing: result-json-write RESULT.json [REPETITIONS]
// Reads a stored takeoff result (as `varnolt-cli takeoff` wrote it) and writes
// it to JSON text again REPETITIONS times (default 200), as the worker does
// for its `done` answer. Prints the text's size, the best and the median time
// of one write in microseconds, and the most heap one write held at once
// (the JSON tree and the text together), from counting every allocation.
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "engine/model/json.h"

namespace {

size_t heldBytes = 0, peakBytes = 0;

void* take(size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  heldBytes += malloc_usable_size(p);
  peakBytes = std::max(peakBytes, heldBytes);
  return p;
}

void give(void* p) {
  if (!p) return;
  heldBytes -= malloc_usable_size(p);
  std::free(p);
}

}  // namespace

void* operator new(size_t size) { return take(size); }
void* operator new[](size_t size) { return take(size); }
void operator delete(void* p) noexcept { give(p); }
void operator delete[](void* p) noexcept { give(p); }
void operator delete(void* p, size_t) noexcept { give(p); }
void operator delete[](void* p, size_t) noexcept { give(p); }

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: result-json-write RESULT.json [REPETITIONS]\n", stderr);
    return 2;
  }
  int reps = argc > 2 ? std::atoi(argv[2]) : 200;
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  engine::TakeoffResult result = engine::resultFromJson(text.str());

  size_t before = heldBytes;
  peakBytes = heldBytes;
  size_t size = engine::writeJson(engine::Json(result)).size();
  size_t peak = peakBytes - before;

  std::vector<double> us;
  for (int i = 0; i < std::max(reps, 1); ++i) {
    auto start = std::chrono::steady_clock::now();
    std::string out = engine::writeJson(engine::Json(result));
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(us.begin(), us.end());
  std::printf("%zu bytes  best %.1f us  median %.1f us  peak heap %.1f KB\n", size, us.front(), us[us.size() / 2],
              peak / 1024.0);
  return 0;
}
