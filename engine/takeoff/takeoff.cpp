#include "engine/takeoff/takeoff.h"

#include <memory>
#include <string>
#include <vector>

#include "pdf/content/font_cache.h"
#include "pdf/content/page_content.h"
#include "pdf/document/document.h"

namespace engine {

namespace {

// The read pass: text runs kept, operators measured for image coverage and
// read into vector paths on the way, then let go.
struct ReadingSink final : pdf::ContentSink {
  ReadingSink(const ImageOps& io, double pageArea, DrawnPaths reuse)
      : meter(io, pageArea), paths(PathOps{}, pdf::ContentLimits{}.maxHeldBytes, std::move(reuse)) {}
  void text(pdf::TextRun run) override { runs.push_back(std::move(run)); }
  void op(pdf::Op op) override {
    meter.add(op);
    paths.add(op);
  }
  bool keepsOperators() const override { return false; }

  std::vector<pdf::TextRun> runs;
  CoverageMeter meter;
  VectorPathReader paths;
};

struct OperatorSink final : pdf::ContentSink {
  void text(pdf::TextRun) override {}
  void op(pdf::Op op) override { ops.push_back(std::move(op)); }
  bool wantsText() const override { return false; }

  std::vector<pdf::Op> ops;
};

class PdfSource : public PageSource {
 public:
  explicit PdfSource(std::unique_ptr<pdf::Document> doc) : doc_(std::move(doc)), fonts_(*doc_) {}

  int pageCount() const override { return doc_->pageCount(); }

  SourcePage page(int index) override {
    SourcePage page;
    const pdf::PageInfo& info = doc_->page(index);
    page.box = info.box;
    page.rotate = info.rotate;
    // One pass gives the runs, measures the image coverage and reads the
    // paths on the way. The lists of the last page's paths are written into
    // again when nobody took them over.
    DrawnPaths reuse;
    if (drawn_ && drawn_.use_count() == 1) reuse = std::move(*drawn_);
    drawn_.reset();
    ReadingSink sink(imageOps_, info.box.width() * info.box.height(), std::move(reuse));
    if (std::string why = read(index, sink); !why.empty()) {
      page.unread = std::move(why);
      return page;
    }
    page.runs = std::move(sink.runs);
    page.coverage = sink.meter.sum();
    drawn_ = std::make_shared<DrawnPaths>(sink.paths.finishDrawn());
    page.drawnLength = drawnLength(*drawn_);
    page.paths = drawn_;
    page.operators = [this, index] { return operators(index); };
    return page;
  }

  // Later steps ask for the operators of a few sheets again.
  std::vector<pdf::Op> operators(int index) override {
    OperatorSink ops;
    pdf::readPageContent(*doc_, index, fonts_, ops);
    return std::move(ops.ops);
  }

  PagePaths paths(int index) override { return readPagePaths(*doc_, index, fonts_); }

 private:
  // Reads a page into the sink; a page past a bound of reading gives why,
  // and the set reads on.
  std::string read(int index, pdf::ContentSink& sink) {
    try {
      pdf::readPageContent(*doc_, index, fonts_, sink);
    } catch (...) { return pdf::unreadPageReason(); }
    return {};
  }

  const ImageOps imageOps_ = readerImageOps();
  std::unique_ptr<pdf::Document> doc_;
  // Fonts are shared by the pages of a set; loading them once per document
  // keeps a long set fast.
  pdf::FontCache fonts_;
  std::shared_ptr<DrawnPaths> drawn_;  // the last page's paths
};

}  // namespace

std::unique_ptr<PageSource> openPdf(const pdf::SharedBytes& bytes) {
  return std::make_unique<PdfSource>(pdf::Document::open(bytes));
}

void handleTakeoffMessage(const TakeoffRequest& request, const PostMessage& post) {
  runTakeoffJob(request, openPdf, post);
}

}  // namespace engine
