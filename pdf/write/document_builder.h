// A new document: pages of any size and rotation in one page tree, the
// standard fonts they use, the document information and the saved file.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pdf/object/object.h"
#include "pdf/write/embedded_font.h"
#include "pdf/write/file_writer.h"

namespace pdf {

struct PageSpec {
  double width = 612, height = 792;  // media box [0 0 width height], points
  int rotate = 0;                    // multiple of 90; written when not 0
  std::string content;               // the content stream, compressed on adding
  Object resources;                  // a resource dictionary or a reference to one
};

// The document information dictionary; empty fields are left out. Dates are
// PDF date strings ("D:20260302090000Z").
struct DocumentInfo {
  std::string Title{}, Author{}, Subject{}, Keywords{}, Creator{}, Producer{}, CreationDate{}, ModDate{};
};

// A text string for metadata: ASCII as it is, anything else (UTF-8 input) as
// UTF-16BE with its byte-order mark, as PDF text strings require.
String textString(std::string_view utf8);

class DocumentBuilder {
 public:
  DocumentBuilder();

  // Fonts, images and shared resources go straight into the file.
  FileWriter& objects() { return file_; }

  // A standard 14 font (Helvetica, Helvetica-Bold, Courier …) with
  // WinAnsiEncoding, added once however often it is asked for.
  Ref standardFont(const std::string& baseFont);

  // A TrueType font embedded as a subset of the glyphs encoded with it
  // before save(); owned by the builder.
  EmbeddedFont& addFont(std::shared_ptr<const SfntFont> font);

  // Appends a page; returns its object.
  Ref addPage(const PageSpec& page);
  int pageCount() const { return int(kids_.size()); }

  void setInfo(const DocumentInfo& info) { info_ = info; }

  // The complete file. Throws std::invalid_argument for a page whose
  // rotation is not a multiple of 90.
  std::string save() const;

 private:
  FileWriter file_;
  Ref pages_;
  std::vector<Ref> kids_;
  std::vector<std::pair<std::string, Ref>> fonts_;  // in the order first asked for
  std::optional<DocumentInfo> info_;
  std::vector<std::shared_ptr<EmbeddedFont>> embedded_;
};

}  // namespace pdf
