// Which file of the built page answers a request path, with its content type
// and caching. Pure functions of the path; they never throw.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace server {

// The file under root that the (already percent-decoded) URL path names:
// "/" and "/welcome" give "index.html". nullopt for a path that could leave
// root (a ".." segment, a backslash, a NUL), names a hidden file or folder
// (a segment starting with "."), or is not an existing regular file inside
// root once symbolic links are resolved.
std::optional<std::filesystem::path> resolvePageFile(const std::filesystem::path& root, std::string_view urlPath);

// The Content-Type for a file name, by its extension.
std::string contentTypeFor(const std::filesystem::path& file);

// Vite's "/assets/" files carry a content hash in their names and never
// change; everything else, the page itself above all, is checked each time.
std::string cacheControlFor(std::string_view urlPath);

}  // namespace server
