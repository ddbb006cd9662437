// The asset table: the web application's files, Brotli-compressed and packed
// into the executable, looked up by path and decompressed only when served.
// Files with the same bytes share one compressed blob.
//
// pack_assets runs at build time (the packing tool); AssetTable reads the
// packed form at run time. Thread-safe for reading.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

struct AssetEntry {
  std::string path;     // "/index.html", "/assets/x.js"
  uint64_t offset = 0;  // of the compressed blob in the packed data
  uint64_t compressed = 0;
  uint64_t size = 0;  // uncompressed
};

struct PackedAssets {
  std::vector<AssetEntry> entries;  // sorted by path
  std::string blob;                 // every distinct compressed blob, one after another
};

// Packs every regular file below dir (none when dir does not exist). Throws
// std::runtime_error when a file cannot be read or compressed.
PackedAssets pack_assets(const std::filesystem::path& dir, int quality = 9);

class AssetTable {
 public:
  AssetTable(std::span<const AssetEntry> sorted_entries, std::string_view blob);
  // The file's bytes; none for a path the table does not hold or a blob that does not decompress.
  std::optional<std::string> read(std::string_view path) const;
  size_t size() const { return entries_.size(); }

 private:
  std::span<const AssetEntry> entries_;
  std::string_view blob_;
};

// The content type a file is served with, by its extension.
std::string_view content_type(std::string_view path);

}  // namespace shell
