/*
 * Round-trips a small folder through pack_assets and AssetTable, and checks content types by
 * extension.
 */
#include "shell/core/assets.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace shell {
namespace {
namespace fs = std::filesystem;

TEST(Assets, PackedFilesComeBackWholeAndSameBytesShareOneBlob) {
  char tmpl[] = "/tmp/varnolt-assets-XXXXXX";
  fs::path dir = mkdtemp(tmpl);
  fs::create_directories(dir / "assets");
  std::string icon(5000, '\0');
  // This 5000-byte pattern is written to two files, so both must share one compressed range.
  for (size_t i = 0; i < icon.size(); ++i) icon[i] = char(i * 7 % 251);
  std::ofstream(dir / "index.html") << "<!doctype html><title>Varnolt</title>";
  std::ofstream(dir / "favicon.png", std::ios::binary) << icon;
  std::ofstream(dir / "icon-32.png", std::ios::binary) << icon;
  // An empty file must round-trip as well.
  std::ofstream(dir / "assets/index-1.js") << "";
  PackedAssets packed = pack_assets(dir);
  // The folder is removed before reading, so the table can rely only on the packed data.
  fs::remove_all(dir);

  ASSERT_EQ(packed.entries.size(), 4u);
  // "/assets/…" sorts before "/favicon.png" because 'a' < 'f'.
  EXPECT_EQ(packed.entries.front().path, "/assets/index-1.js");
  AssetTable table(packed.entries, packed.blob);
  EXPECT_EQ(table.read("/index.html"), "<!doctype html><title>Varnolt</title>");
  EXPECT_EQ(table.read("/favicon.png"), icon);
  EXPECT_EQ(table.read("/icon-32.png"), icon);
  EXPECT_EQ(table.read("/assets/index-1.js"), "");
  EXPECT_FALSE(table.read("/missing.png"));
  // Lookups need the leading slash.
  EXPECT_FALSE(table.read("index.html"));
  auto offset = [&](const char* p) {
    return std::find_if(packed.entries.begin(), packed.entries.end(), [&](auto& e) { return e.path == p; })->offset;
  };
  EXPECT_EQ(offset("/favicon.png"), offset("/icon-32.png"));

  // A damaged blob is no file.
  std::string damaged = packed.blob;
  // Inverting every byte damages the shared range, so it must not decode.
  for (auto& c : damaged) c = char(~c);
  EXPECT_FALSE(AssetTable(packed.entries, damaged).read("/favicon.png"));
  // A missing folder gives an empty pack, not an error.
  EXPECT_TRUE(pack_assets("/nonexistent/folder").entries.empty());
}

TEST(Assets, ContentTypes) {
  EXPECT_EQ(content_type("/index.html"), "text/html; charset=utf-8");
  EXPECT_EQ(content_type("/assets/pdf.worker.min-Dswkl-cV.mjs"), "text/javascript");
  EXPECT_EQ(content_type("/assets/Geist-Regular.ttf"), "font/ttf");
  EXPECT_EQ(content_type("/manifest.webmanifest"), "application/manifest+json");
  EXPECT_EQ(content_type("/README"), "application/octet-stream");
}

}  // namespace
}  // namespace shell
