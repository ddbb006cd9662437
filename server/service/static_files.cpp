/*
 * Maps a request's URL path to a file of the built page under a root folder, and picks the
 * Content-Type and Cache-Control headers for it. resolvePageFile first checks the path as text,
 * segment by segment, and only then asks the file system. It canonicalises both the root and the
 * candidate, which resolves symbolic links, and keeps the file only when the root is a leading
 * part of the result. The three functions share no state; a caller resolves the file, then asks
 * for its type by file name and its caching by URL path.
 */
#include "server/service/static_files.h"

#include <algorithm>
#include <map>
#include <system_error>

namespace server {

namespace fs = std::filesystem;

std::optional<fs::path> resolvePageFile(const fs::path& root, std::string_view urlPath) {
  // The three names the page is served under all become its one file; "/welcome/" is not among
  // them, so its empty last segment refuses it below.
  if (urlPath == "/" || urlPath == "/welcome" || urlPath == "/index.html") { urlPath = "/index.html"; }
  if (urlPath.empty() || urlPath.front() != '/') return std::nullopt;
  if (urlPath.find('\\') != std::string_view::npos || urlPath.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  fs::path rel;
  // Walks the segments between slashes, starting past the leading one. For "/assets/app.js" the
  // first pass takes "assets" (characters 1 to 6), the second takes "app.js" and finds no more
  // slashes. A trailing slash leaves start equal to the size, which gives an empty segment.
  for (size_t start = 1; start <= urlPath.size();) {
    size_t slash = urlPath.find('/', start);
    std::string_view seg =
        urlPath.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    // An empty segment comes from a doubled or trailing slash, as in "//etc/passwd" or "/assets/".
    if (seg.empty() || seg.front() == '.') return std::nullopt;  // also "." and ".."
    rel /= std::string(seg);
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  if (rel.empty()) return std::nullopt;
  std::error_code ec;
  // canonical fails when the folder or the file does not exist, so a missing file ends here rather
  // than at the type check.
  fs::path base = fs::canonical(root, ec);
  if (ec) return std::nullopt;
  fs::path file = fs::canonical(base / rel, ec);
  if (ec || !fs::is_regular_file(file, ec)) return std::nullopt;
  // A symbolic link inside the folder must not lead out of it.
  auto [b, f] = std::mismatch(base.begin(), base.end(), file.begin(), file.end());
  // mismatch stops at the first differing component. For base /tmp/x/dist and file
  // /tmp/x/secret.txt it stops at "dist" against "secret.txt", so base is not used up and the file
  // lies outside.
  if (b != base.end()) return std::nullopt;
  return file;
}

std::string contentTypeFor(const fs::path& file) {
  static const std::map<std::string, std::string> types = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".wasm", "application/wasm"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".ttf", "font/ttf"},
      {".otf", "font/otf"},
      {".pdf", "application/pdf"},
      {".txt", "text/plain; charset=utf-8"},
      {".md", "text/markdown; charset=utf-8"},
      {".mp4", "video/mp4"},
      {".xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
  };
  // extension() keeps the dot and is empty when there is none; "noext" finds nothing and falls to
  // the octet-stream default.
  std::string ext = file.extension().string();
  // Lower-cased so that "x.JS" finds ".js".
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto it = types.find(ext);
  return it == types.end() ? "application/octet-stream" : it->second;
}

std::string cacheControlFor(std::string_view urlPath) {
  // substr clamps on shorter input, so "/assets" (seven characters) never matches and gets
  // "no-cache"; 31536000 seconds is one year.
  if (urlPath.substr(0, 8) == "/assets/") return "public, max-age=31536000, immutable";
  return "no-cache";
}

}  // namespace server
