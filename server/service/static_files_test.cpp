/*
 * Checks resolvePageFile against a real folder tree. The tree is built in the temp directory under
 * a name carrying the process id, so parallel runs do not share it. It holds the page, a hashed
 * asset, a dot file, a hidden folder and a secret one level above the served root. Two symbolic
 * links are added, one leading out of the root and one staying inside it. A table of request paths
 * then gives either the file expected or a refusal. A second test pins the content types,
 * including upper-case extensions and files without one, and the two caching answers.
 */
#include "server/service/static_files.h"

#include <gtest/gtest.h>

#include <fstream>

namespace server {
namespace {

namespace fs = std::filesystem;

TEST(StaticFiles, PathsResolveInsideTheFolderOnly) {
  fs::path base = fs::temp_directory_path() / ("varnolt-static-" + std::to_string(::getpid()));
  fs::remove_all(base);
  fs::path root = base / "dist";
  fs::create_directories(root / "assets");
  fs::create_directories(root / ".hidden");
  for (fs::path f : {root / "index.html", root / "assets" / "app-1a2b.js", root / "favicon.png", root / ".env",
                     root / ".hidden" / "x.txt", base / "secret.txt"}) {
    std::ofstream(f) << "x";
  }
  // This link resolves to an existing regular file, so only the root-prefix check refuses it.
  fs::create_symlink(base / "secret.txt", root / "leak.txt");
  // This link stays inside the root, so it is served, and the answer is the target's own path.
  fs::create_symlink(root / "assets" / "app-1a2b.js", root / "inside.js");

  struct Case {
    const char* path;
    const char* want;  // relative to root; nullptr: refused
  };
  for (const Case& c : std::initializer_list<Case>{
           {"/", "index.html"},
           {"/welcome", "index.html"},
           {"/index.html", "index.html"},
           {"/assets/app-1a2b.js", "assets/app-1a2b.js"},
           {"/favicon.png", "favicon.png"},
           {"/inside.js", "assets/app-1a2b.js"},
           {"/welcome/", nullptr},
           {"/assets/", nullptr},
           {"/assets", nullptr},
           {"/missing.js", nullptr},
           {"/../secret.txt", nullptr},
           {"/assets/../../secret.txt", nullptr},
           {"/assets/./app-1a2b.js", nullptr},
           {"/..\\secret.txt", nullptr},
           {"/leak.txt", nullptr},
           {"/.env", nullptr},
           {"/.hidden/x.txt", nullptr},
           {"//etc/passwd", nullptr},
           {"relative.html", nullptr},
       }) {
    auto got = resolvePageFile(root, c.path);
    if (c.want) {
      ASSERT_TRUE(got) << c.path;
      // Compared with a canonical path because resolvePageFile returns one, with any symbolic link
      // in the temp directory's own path resolved too.
      EXPECT_EQ(*got, fs::canonical(root / c.want)) << c.path;
    } else {
      // gtest builds the message only on failure, that is when got holds a value, so dereferencing
      // it here is reached only then.
      EXPECT_FALSE(got) << c.path << " gave " << got->string();
    }
  }
  // The explicit length 16 keeps the embedded NUL, which constructing from a plain C string would
  // cut off at "/index.html".
  EXPECT_FALSE(resolvePageFile(root, std::string_view("/index.html\0.png", 16)));
  fs::remove_all(base);
}

TEST(StaticFiles, TypesAndCaching) {
  EXPECT_EQ(contentTypeFor("a/index.html"), "text/html; charset=utf-8");
  EXPECT_EQ(contentTypeFor("x.JS"), "text/javascript; charset=utf-8");
  EXPECT_EQ(contentTypeFor("m.webmanifest"), "application/manifest+json");
  EXPECT_EQ(contentTypeFor("f.woff2"), "font/woff2");
  EXPECT_EQ(contentTypeFor("e.wasm"), "application/wasm");
  EXPECT_EQ(contentTypeFor("noext"), "application/octet-stream");
  EXPECT_EQ(cacheControlFor("/assets/index-BdAQ0CYo.js"), "public, max-age=31536000, immutable");
  EXPECT_EQ(cacheControlFor("/"), "no-cache");
  EXPECT_EQ(cacheControlFor("/welcome"), "no-cache");
  EXPECT_EQ(cacheControlFor("/favicon.png"), "no-cache");
}

}  // namespace
}  // namespace server
