// Every page of every PDF of the shared corpus through both passes: no crash
// (the sanitizer build runs this too), and what comes out is well formed.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "pdf/content/font_cache.h"
#include "pdf/content/page_content.h"
#include "pdf/document/test_files.h"

namespace pdf {
namespace {

namespace fs = std::filesystem;

using pdf::testing::readAll;

bool finite(const Matrix& m) {
  for (double v : m)
    if (!std::isfinite(v)) return false;
  return true;
}

// Saves and restores, forms and annotations must pair up, properly nested,
// so a consumer's matrix stack stays in step.
void expectBalanced(const std::vector<Op>& ops) {
  std::vector<OpCode> open;
  for (const Op& op : ops) {
    switch (op.code) {
      case OpCode::Save:
      case OpCode::BeginForm:
      case OpCode::BeginAnnotation: open.push_back(op.code); break;
      case OpCode::Restore:
      case OpCode::EndForm:
      case OpCode::EndAnnotation: {
        ASSERT_FALSE(open.empty());
        OpCode want = op.code == OpCode::Restore   ? OpCode::Save
                      : op.code == OpCode::EndForm ? OpCode::BeginForm
                                                   : OpCode::BeginAnnotation;
        ASSERT_EQ(open.back(), want);
        open.pop_back();
        break;
      }
      case OpCode::Path: ASSERT_TRUE(op.path && !op.path->segments.empty()); break;
      default: break;
    }
  }
  EXPECT_TRUE(open.empty());
}

TEST(Corpus, EveryPageReadsInBothPasses) {
  const fs::path root = VARNOLT_CORPUS_DIR;
  if (!fs::exists(root)) GTEST_SKIP() << "no corpus at " << root;
  int files = 0, withText = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.path().extension() != ".pdf") continue;
    SCOPED_TRACE(entry.path().string());
    std::unique_ptr<Document> doc;
    try {
      doc = Document::open(readAll(entry.path()));
    } catch (const Error&) {
      continue;  // unreadable files are the document reader's business
    }
    ++files;
    FontCache fonts(*doc);
    bool text = false;
    for (int p = 0; p < doc->pageCount(); ++p) {
      PageContent page(*doc, p, fonts);
      for (const TextRun& run : page.textRuns()) {
        EXPECT_FALSE(run.text.empty());
        EXPECT_TRUE(finite(run.matrix) && std::isfinite(run.width) && std::isfinite(run.height));
        EXPECT_GE(run.width, 0);
      }
      text = text || !page.textRuns().empty();
      expectBalanced(page.operators());
    }
    withText += text;
  }
  EXPECT_GT(files, 0);
  EXPECT_GT(withText, 0);
}

}  // namespace
}  // namespace pdf
