/*
 * Supplies the deliverables' five embedded files for each thread. Each thread keeps its own
 * fetcher and, once loaded, its own DeliverableFonts record in a thread_local ThreadAssets.
 * fetchAsset uses the installed fetcher or, when none is set, reads the file by name from the
 * assets folder. loadDeliverableFonts fetches the paths of DELIVERABLE_FONT_PATHS in order and
 * checks each file's leading bytes against the kind it should be. It keeps the record only when
 * all five pass, and setAssetFetcher clears it so the next load goes through the new source.
 */
#include "engine/markup/fonts.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#ifndef VARNOLT_ASSETS_DIR
#define VARNOLT_ASSETS_DIR "web/public/assets"
#endif

namespace engine {

namespace {

// Keeps only what follows the last '/', so "/assets/x.ttf" gives "x.ttf"; a path without a slash
// is returned whole.
std::string_view fileNameOf(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Natively the page's files are read from the assets folder.
std::string readAssetFile(std::string_view path) {
  const char* env = std::getenv("VARNOLT_ASSETS_DIR");
  // An environment value that is unset or empty falls back to the compile-time folder. The
  // requested path's directories are dropped and only its file name is looked up there.
  std::string dir = env && *env ? env : VARNOLT_ASSETS_DIR;
  std::string file = dir + "/" + std::string(fileNameOf(path));
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("Could not load " + std::string(fileNameOf(path)) + " from " + dir + ".");
  std::ostringstream bytes;
  // Streams the whole file through its buffer; binary mode leaves the bytes unchanged.
  bytes << in.rdbuf();
  return bytes.str();
}

struct ThreadAssets {
  AssetFetcher fetcher;
  std::optional<DeliverableFonts> fonts;
};

ThreadAssets& threadAssets() {
  // One instance per thread, so the fetchers and cached fonts of different threads never meet and
  // need no lock.
  thread_local ThreadAssets assets;
  return assets;
}

enum class Expect { TrueType, Woff, Png };

// Bytes that do not start as the file should are refused with a clear
// message: a server answers a missing file with a page of its own.
void check(std::string_view path, const std::string& bytes, Expect expect) {
  // compare clamps to the string's length, so bytes shorter than the signature, empty ones
  // included, compare unequal and are refused without reading past the end.
  auto startsWith = [&](std::string_view magic) { return bytes.compare(0, magic.size(), magic) == 0; };
  bool ok = false;
  const char* what = "";
  switch (expect) {
    case Expect::TrueType:
      // The length is given explicitly because this signature starts with a zero byte, where a
      // plain C string would end.
      ok = startsWith(std::string_view("\x00\x01\x00\x00", 4)) || startsWith("true");
      what = "a TrueType font";
      break;
    case Expect::Woff:
      ok = startsWith("wOFF");
      what = "a WOFF font";
      break;
    case Expect::Png:
      ok = startsWith("\x89PNG\r\n\x1a\n");
      what = "a PNG image";
      break;
  }
  // The message names only the file and adds "(it is empty)" when nothing came back; the tests
  // match it word for word.
  if (!ok)
    throw std::runtime_error("Could not load " + std::string(fileNameOf(path)) + ": the answer is not " + what +
                             (bytes.empty() ? " (it is empty)." : "."));
}

}  // namespace

void setAssetFetcher(AssetFetcher fetcher) {
  ThreadAssets& assets = threadAssets();
  assets.fetcher = std::move(fetcher);
  // Forgets fonts loaded through the previous source, so the next loadDeliverableFonts fetches
  // afresh.
  assets.fonts.reset();
}

std::string fetchAsset(std::string_view path) {
  const AssetFetcher& fetcher = threadAssets().fetcher;
  // An empty std::function tests false, so the folder read applies until a fetcher is set.
  return fetcher ? fetcher(path) : readAssetFile(path);
}

const DeliverableFonts& loadDeliverableFonts() {
  ThreadAssets& assets = threadAssets();
  if (assets.fonts) return *assets.fonts;
  const auto& p = DELIVERABLE_FONT_PATHS;
  DeliverableFonts fonts;
  // fields and kinds line up index for index with DELIVERABLE_FONT_PATHS. Reordering one without
  // the others would store a file in the wrong member or check it as the wrong kind.
  std::string* fields[] = {&fonts.sans, &fonts.sansBold, &fonts.serif, &fonts.serifMedium, &fonts.markPng};
  const Expect kinds[] = {Expect::TrueType, Expect::TrueType, Expect::Woff, Expect::Woff, Expect::Png};
  for (size_t i = 0; i < p.size(); ++i) {
    *fields[i] = fetchAsset(p[i]);
    // A fetch or check failure throws here and leaves assets.fonts empty, so the next call starts
    // again from the first file.
    check(p[i], *fields[i], kinds[i]);
  }
  assets.fonts = std::move(fonts);  // kept only once all five are good
  return *assets.fonts;
}

}  // namespace engine
