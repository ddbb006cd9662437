/*
 * Packs a folder of files into one Brotli blob plus a path-sorted index, and reads single files
 * back out of it. pack_assets compresses each distinct content once and points every path with
 * that content at the same range. AssetTable binary-searches the index and decompresses only the
 * requested file.
 */
#include "shell/core/assets.h"

#include <brotli/decode.h>
#include <brotli/encode.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace shell {
namespace fs = std::filesystem;

PackedAssets pack_assets(const fs::path& dir, int quality) {
  PackedAssets out;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return out;
  // The map is keyed by the whole file contents, so a second file with the same bytes reuses the
  // existing range instead of being compressed again.
  std::map<std::string, std::pair<uint64_t, uint64_t>> blobs;  // file bytes -> (offset, length)
  for (const auto& item : fs::recursive_directory_iterator(dir)) {
    if (!item.is_regular_file()) continue;
    std::ifstream in(item.path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    if (!in) throw std::runtime_error("cannot read " + item.path().string());
    std::string bytes = ss.str();
    auto [it, fresh] = blobs.try_emplace(bytes);
    if (fresh) {
      size_t cap = BrotliEncoderMaxCompressedSize(bytes.size());
      // A zero capacity is replaced by 16 bytes; len goes in as the capacity and comes back as the
      // compressed length.
      std::string packed(cap ? cap : 16, '\0');
      size_t len = packed.size();
      if (!BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                                 reinterpret_cast<const uint8_t*>(bytes.data()), &len,
                                 reinterpret_cast<uint8_t*>(packed.data())))
        throw std::runtime_error("cannot compress " + item.path().string());
      // The new range starts at the blob's current end, taken before the bytes are appended.
      it->second = {out.blob.size(), len};
      out.blob.append(packed, 0, len);
    }
    // A path is "/" plus its path relative to dir with forward slashes, e.g. dir/assets/x.js
    // becomes "/assets/x.js".
    out.entries.push_back(
        {'/' + fs::relative(item.path(), dir).generic_string(), it->second.first, it->second.second, bytes.size()});
  }
  // read relies on this order for its binary search.
  std::sort(out.entries.begin(), out.entries.end(), [](auto& a, auto& b) { return a.path < b.path; });
  return out;
}

AssetTable::AssetTable(std::span<const AssetEntry> sorted_entries, std::string_view blob)
    : entries_(sorted_entries), blob_(blob) {}

std::optional<std::string> AssetTable::read(std::string_view path) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), path,
                             [](const AssetEntry& e, std::string_view p) { return e.path < p; });
  // The range check stops a bad offset or length from reading past the blob.
  if (it == entries_.end() || it->path != path || it->offset + it->compressed > blob_.size()) return std::nullopt;
  std::string out(it->size, '\0');
  size_t len = out.size();
  // The output buffer is exactly the recorded size, so content that decompresses to any other
  // length yields none.
  if (BrotliDecoderDecompress(it->compressed, reinterpret_cast<const uint8_t*>(blob_.data() + it->offset), &len,
                              reinterpret_cast<uint8_t*>(out.data())) != BROTLI_DECODER_RESULT_SUCCESS ||
      len != it->size)
    return std::nullopt;
  return out;
}

std::string_view content_type(std::string_view path) {
  static const std::pair<std::string_view, std::string_view> kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".json", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".pdf", "application/pdf"},
      {".ttf", "font/ttf"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".wasm", "application/wasm"},
  };
  // The first matching suffix wins, and matching is case-sensitive, so ".HTML" falls through to
  // octet-stream.
  for (const auto& [ext, type] : kTypes)
    if (path.size() >= ext.size() && path.substr(path.size() - ext.size()) == ext) return type;
  return "application/octet-stream";
}

}  // namespace shell
