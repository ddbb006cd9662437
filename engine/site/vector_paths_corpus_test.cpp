// Every page of every PDF of the shared corpus through the path reader and
// the stitcher: no crash (the sanitizer build runs this too), well-formed
// paths, and stitching that only ever merges shared end points.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/paths/vector_paths.h"
#include "engine/site/stitch_paths.h"
#include "pdf/content/font_cache.h"
#include "pdf/document/test_files.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

using pdf::testing::readAll;

size_t pointCount(const std::vector<VectorPath>& paths) {
  size_t n = 0;
  for (const VectorPath& p : paths) n += p.pts.size() / 2;
  return n;
}

void expectWellFormed(const VectorPath& p) {
  ASSERT_GE(p.pts.size(), 4u);
  ASSERT_EQ(p.pts.size() % 2, 0u);
  for (double v : p.pts) ASSERT_TRUE(std::isfinite(v));
  EXPECT_FALSE(std::isnan(p.width));
  EXPECT_NEAR(p.len, polylineLength(p.pts), 1e-6 * (1 + p.len));
}

TEST(VectorPathsCorpus, EveryPageReadsAndStitches) {
  const fs::path root = VARNOLT_CORPUS_DIR;
  if (!fs::exists(root)) GTEST_SKIP() << "no corpus at " << root;
  size_t files = 0, paths = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.path().extension() != ".pdf") continue;
    SCOPED_TRACE(entry.path().string());
    std::unique_ptr<pdf::Document> doc;
    try {
      doc = pdf::Document::open(readAll(entry.path()));
    } catch (const pdf::Error&) {
      continue;  // unreadable files are the document reader's business
    }
    ++files;
    pdf::FontCache fonts(*doc);
    for (int page = 0; page < doc->pageCount(); ++page) {
      PagePaths read = readPagePaths(*doc, page, fonts);
      // Real sheets stay well inside the bounds of reading.
      EXPECT_FALSE(read.cutShort) << "page " << page + 1 << ": " << read.reason;
      size_t open = 0;
      for (const VectorPath& p : read.paths) {
        expectWellFormed(p);
        open += !p.closed;
      }
      paths += read.paths.size();
      const size_t pointsIn = pointCount(read.paths);
      const std::vector<VectorPath> stitched = stitchPaths(std::move(read.paths));
      size_t chains = 0;
      bool closedPart = true;
      for (const VectorPath& p : stitched) {
        expectWellFormed(p);
        if (!p.closed) closedPart = false;
        EXPECT_TRUE(!p.closed || closedPart) << "a closed path after the chains";
        chains += !p.closed;
      }
      // Each join drops exactly the one point the joined paths share.
      EXPECT_EQ(pointCount(stitched), pointsIn - (open - chains));
    }
  }
  EXPECT_GT(files, 0u);
  EXPECT_GT(paths, 0u);
}

}  // namespace
}  // namespace engine
