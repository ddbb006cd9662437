// Every PDF of the shared corpus against pdfinfo, run as a peer.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "pdf/document/document.h"
#include "pdf/document/test_files.h"

namespace pdf {
namespace {

namespace fs = std::filesystem;

struct PeerResult {
  bool opened = false;
  bool password = false;
  int pages = 0;
  std::map<std::string, std::string> info;  // Creator and Producer as printed
};

// Output and exit status of a command.
std::pair<std::string, int> run(const std::string& cmd) {
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return {"", -1};
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  return {out, pclose(p)};
}

PeerResult runPdfinfo(const fs::path& file) {
  PeerResult r;
  auto [out, status] = run("pdfinfo '" + file.string() + "' 2>&1");
  r.password = out.find("Incorrect password") != std::string::npos;
  size_t at = out.find("\nPages:");
  if (status == 0 && at != std::string::npos) {
    r.opened = true;
    r.pages = std::atoi(out.c_str() + at + 7);
  }
  for (const char* key : {"Creator", "Producer"}) {
    size_t k = out.find("\n" + std::string(key) + ":");
    if (k == std::string::npos) continue;
    size_t v = out.find_first_not_of(' ', k + strlen(key) + 2);
    size_t e = out.find('\n', v);
    if (v < e && e != std::string::npos) r.info[key] = out.substr(v, e - v);
  }
  return r;
}

struct PeerPage {
  Rect crop;  // pdfinfo clips it to the media box as well
  int rotate = 0;
};

// Per page the crop box and rotation pdfinfo reports.
std::map<int, PeerPage> pdfinfoPages(const fs::path& file, int pages) {
  std::map<int, PeerPage> out;
  auto [text, status] = run("pdfinfo -box -f 1 -l " + std::to_string(pages) + " '" + file.string() + "' 2>/dev/null");
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    int page, rot;
    Rect r;
    if (std::sscanf(line.c_str(), "Page %d CropBox: %lf %lf %lf %lf", &page, &r.x0, &r.y0, &r.x1, &r.y1) == 5)
      out[page - 1].crop = r;
    else if (std::sscanf(line.c_str(), "Page %d rot: %d", &page, &rot) == 2) out[page - 1].rotate = rot;
  }
  return out;
}

// An ASCII text string as pdfinfo prints it; UTF-16 with its mark too.
std::string asciiText(const std::string& bytes) {
  if (bytes.size() < 2 || bytes[0] != '\xFE' || bytes[1] != '\xFF') return bytes;
  std::string out;
  for (size_t i = 3; i < bytes.size(); i += 2) out.push_back(bytes[i - 1] == 0 ? bytes[i] : '?');
  return out;
}

using pdf::testing::readAll;

// The decoded content streams of a page, joined.
std::string pageContent(const Document& doc, const PageInfo& page) {
  Object contents = doc.get(page.dict.asDict(), "Contents");
  std::string out;
  auto add = [&](const Object& o) {
    if (const Stream* s = o.asStream()) out += doc.decodeStream(*s) + "\n";
  };
  if (contents.isArray()) {
    for (const Object& part : contents.asArray()) add(doc.resolve(part));
  } else {
    add(contents);
  }
  return out;
}

// Files where pdfinfo's answer is not the right one for this reader.
const std::map<std::string, int> kKnownDifferences = {
    // No page tree: pdfinfo gives up; its one /Type /Page object is found.
    {"broken-xref-pages-tree-missing_pdfjs.pdf", 1},
    // pdfinfo reports the linearization dictionary's /N 4; the file holds
    // only three page objects and its page tree is gone.
    {"broken-xref-unreadable-metadata-4p_samplefiles.pdf", 3},
};

TEST(Corpus, PagesMatchPdfinfoAndContentDecodes) {
  if (std::system("pdfinfo -v > /dev/null 2>&1") != 0) GTEST_SKIP() << "pdfinfo not installed";
  int files = 0;
  for (const char* sub : {"plansets", "robustness"}) {
    fs::path dir = fs::path(VARNOLT_CORPUS_DIR) / sub;
    if (!fs::is_directory(dir)) continue;
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (entry.path().extension() != ".pdf") continue;
      ++files;
      const std::string name = entry.path().filename().string();
      SCOPED_TRACE(name);
      PeerResult peer = runPdfinfo(entry.path());
      auto known = kKnownDifferences.find(name);
      std::unique_ptr<Document> doc;
      try {
        doc = Document::open(readAll(entry.path()));
      } catch (const Error& e) {
        EXPECT_FALSE(peer.opened || known != kKnownDifferences.end()) << "failed: " << e.what();
        if (peer.password) { EXPECT_EQ(e.kind(), ErrorKind::Password); }
        continue;
      }
      ASSERT_TRUE(peer.opened || known != kKnownDifferences.end()) << "opened what pdfinfo cannot";
      EXPECT_FALSE(peer.password);
      EXPECT_EQ(doc->pageCount(), known != kKnownDifferences.end() ? known->second : peer.pages);
      if (known == kKnownDifferences.end()) {
        std::map<int, PeerPage> peerPages = pdfinfoPages(entry.path(), doc->pageCount());
        EXPECT_EQ(int(peerPages.size()), doc->pageCount());
        for (const auto& [i, p] : peerPages) {
          const Rect& box = doc->page(i).box;
          // pdfinfo prints two decimals.
          EXPECT_NEAR(box.x0, p.crop.x0, 0.006) << "page " << i;
          EXPECT_NEAR(box.y0, p.crop.y0, 0.006) << "page " << i;
          EXPECT_NEAR(box.x1, p.crop.x1, 0.006) << "page " << i;
          EXPECT_NEAR(box.y1, p.crop.y1, 0.006) << "page " << i;
          EXPECT_EQ(doc->page(i).rotate, p.rotate) << "page " << i;
        }
      }

      std::string all;
      for (int i = 0; i < doc->pageCount(); ++i) {
        ASSERT_NO_THROW(all += pageContent(*doc, doc->page(i))) << "page " << i;
      }
      if (doc->encrypted()) {
        // Strings are decrypted as objects are read.
        Dict info = doc->info();
        for (const auto& [key, value] : peer.info) EXPECT_EQ(asciiText(doc->get(info, key).asString()), value) << key;
        // Decrypted content reads as operators, not noise.
        EXPECT_TRUE(all.find("BT") != std::string::npos || all.find(" re") != std::string::npos ||
                    all.find(" Do") != std::string::npos || all.find(" cm") != std::string::npos)
            << all.substr(0, 200);
      }
    }
  }
  EXPECT_GT(files, 0) << "no corpus at " << VARNOLT_CORPUS_DIR;
}

}  // namespace
}  // namespace pdf
