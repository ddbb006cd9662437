// Every corpus PDF the reader opens (and the example plan set), edited the way the overlay edits it (a
// page in front, a stream over every page) and checked by the peer tools:
// qpdf finds no fault, the page count grows by one and poppler reads the
// original pages' text as it read the input's. The encrypted files that need
// no user password must come out encrypted the same way, and draw as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "pdf/write/content_builder.h"
#include "pdf/write/editable_document.h"
#include "pdf/write/test_tools.h"

namespace pdf {
namespace {

namespace fs = std::filesystem;
using test::toolOutput;

std::vector<fs::path> corpusFiles() {
  std::vector<fs::path> files;
  for (const char* sub : {"plansets", "robustness"}) {
    fs::path dir = fs::path(VARNOLT_CORPUS_DIR) / sub;
    if (!fs::exists(dir)) continue;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().extension() == ".pdf") files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  // The example plan set, when the build has made it.
  fs::path example = fs::path(VARNOLT_SOURCE_DIR) / "web/public/example/Bramholt-LotF.pdf";
  if (fs::exists(example)) files.push_back(example);
  return files;
}

std::string edited(const std::string& bytes) {
  auto doc = EditableDocument::open(bytes);
  Ref helv = doc->objects().add(Dict{
      {"Type", Object::name("Font")}, {"Subtype", Object::name("Type1")}, {"BaseFont", Object::name("Helvetica")}});
  for (int i = 0; i < doc->pageCount(); ++i) {
    EditablePage& page = doc->page(i);
    Rect box = page.viewedBox();
    ContentBuilder cb;
    cb.save().graphicsState(page.addOpacity(0.3, 0.9)).fillColor({1, 0, 0});
    cb.rect(box.x0 + 4, box.y0 + 4, 20, 10).fill().restore();
    page.appendContent(cb.take());
  }
  EditablePage& front = doc->insertPage(0, {0, 0, 612, 792});
  ContentBuilder cb;
  cb.text(front.addFont(helv), 12, 72, 700, "Inserted index page");
  front.appendContent(cb.take());
  doc->setInfo({.Title = "Edited", .ModDate = "2026-03-02T09:00:00Z"});
  return doc->save();
}

int pageCount(const std::string& path) {
  std::string info = toolOutput("pdfinfo '" + path + "'");
  size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

enum class Outcome { Refused, Edited, EditedEncrypted };

// One file through the edit and the peer tools; `slot` keeps the temporary
// files of files checked at the same time apart.
Outcome checkFile(const fs::path& file, int slot) {
  SCOPED_TRACE(file.filename().string());
  std::string bytes = test::readFile(file.string());
  std::unique_ptr<Document> source;
  try {
    source = Document::open(bytes);
  } catch (const Error&) {
    return Outcome::Refused;  // the reader refuses it (a user password): so does the overlay
  }
  std::string out;
  try {
    out = edited(bytes);
  } catch (const std::exception& e) {
    ADD_FAILURE() << "edit failed: " << e.what();
    return Outcome::Refused;
  }
  std::string path = test::writeTemp("edited" + std::to_string(slot) + ".pdf", out);
  // Damage inside a stream (a truncated deflate stream) is copied as it
  // is; anything else qpdf finds is the writer's.
  ::testing::AssertionResult clean = test::qpdfClean(path);
  if (!clean) clean = test::qpdfClean(path, !test::qpdfClean(file.string()));
  EXPECT_TRUE(clean);
  const int n = source->pageCount();
  EXPECT_EQ(pageCount(path), n + 1);
  // Poppler's reading of the input is the reference where poppler sees the
  // pages the reader sees (it gives up on some files the reader repairs).
  if (pageCount(file.string()) == n) {
    EXPECT_EQ(toolOutput("pdftotext -f 2 '" + path + "' -"), toolOutput("pdftotext '" + file.string() + "' -"));
  }
  EXPECT_NE(toolOutput("pdftotext -l 1 '" + path + "' -").find("Inserted index page"), std::string::npos);
  if (!source->encrypted()) return Outcome::Edited;
  EXPECT_TRUE(Document::open(out)->encrypted());
  // It draws as the input did (the small mark added aside).
  EXPECT_LT(test::Rendering(path, 2, 20).meanDifference(test::Rendering(file.string(), 1, 20)), 2.0);
  EXPECT_NE(toolOutput("qpdf --show-encryption '" + path + "'").find("R = "), std::string::npos);
  return Outcome::EditedEncrypted;
}

TEST(EditableDocumentCorpus, EditedFilesPassThePeerTools) {
  if (!test::haveTool("qpdf --version") || !test::haveTool("pdftotext -v")) GTEST_SKIP() << "no qpdf/poppler";
  std::vector<fs::path> files = corpusFiles();
  if (files.empty()) GTEST_SKIP() << "no corpus";
  // The peer tools take most of the time: a few files at once.
  constexpr size_t kAtOnce = 3;
  std::vector<Outcome> outcomes(files.size());
  for (size_t start = 0; start < files.size(); start += kAtOnce) {
    std::vector<std::future<Outcome>> running;
    for (size_t i = start; i < std::min(files.size(), start + kAtOnce); ++i)
      running.push_back(std::async(std::launch::async, checkFile, files[i], int(i - start)));
    for (size_t k = 0; k < running.size(); ++k) outcomes[start + k] = running[k].get();
  }
  const auto edits = std::count_if(outcomes.begin(), outcomes.end(), [](Outcome o) { return o != Outcome::Refused; });
  EXPECT_GT(edits, 40);
  EXPECT_GE(std::count(outcomes.begin(), outcomes.end(), Outcome::EditedEncrypted), 5);
}

}  // namespace
}  // namespace pdf
