// An existing PDF opened for editing: drawing over its pages, changing their
// boxes and rotation, inserting pages in front, setting the document
// information and saving the whole as a new file.
//
//   auto doc = EditableDocument::open(bytes);           // throws pdf::Error
//   EmbeddedFont& sans = doc->addFont(SfntFont::load(ttf));
//   EditablePage& sheet = doc->page(0);
//   Rect box = sheet.viewedBox();                         // crop ∩ media, normalised
//   ContentBuilder cb;
//   cb.save().graphicsState(sheet.addOpacity(0.1, 0.95))
//     .fillColor({1, 0, 0}).rect(box.x0 + 10, box.y0 + 10, 50, 20).fill().restore();
//   cb.text(sheet.addFont(sans), 10, box.x0 + 12, box.y0 + 14, sans.encode("A-101"));
//   sheet.appendContent(cb.take());                       // over the old content
//   EditablePage& index = doc->insertPage(0, {0, 0, 792, 612});
//   doc->setInfo({.Title = "Overlay", .ModDate = "2026-03-02T09:00:00Z"});
//   std::string out = doc->save();
//
// Opening is lenient: whatever the reader survives (repaired cross-reference,
// unreadable objects, which are written as null) is edited without error. An
// encrypted file (opened with an empty user password) is decrypted on reading
// and saved encrypted again with its own security handler and key, so that it
// opens as the input did. The source file is never changed. An
// EditableDocument and its pages are used from one thread.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "pdf/document/document.h"
#include "pdf/object/object.h"
#include "pdf/write/document_builder.h"
#include "pdf/write/embedded_font.h"
#include "pdf/write/file_writer.h"
#include "pdf/write/png_image.h"

namespace pdf {

class EditableDocument;
class SecurityHandler;

// One page of the document being edited: an original page of the source or
// one inserted in front. References stay valid for the document's life.
class EditablePage {
 public:
  // Boxes in default user space (unrotated PDF points), normalised.
  Rect mediaBox() const { return media_; }
  Rect cropBox() const { return crop_; }
  // The box as viewers show it: the crop box clipped to the media box.
  Rect viewedBox() const;
  int rotation() const { return rotate_; }  // 0, 90, 180 or 270

  // Boxes are normalised on setting. The rotation is taken modulo 360;
  // throws std::invalid_argument when it is not a multiple of 90.
  void setMediaBox(Rect box);
  void setCropBox(Rect box);
  void setRotation(int degrees);

  // Appends a content stream drawn after (over) the page's existing
  // content; the existing content is wrapped in q … Q once, so that a
  // graphics state it leaves behind does not shift what is appended.
  void appendContent(std::string content);

  // Resources for appended content, under names that collide with none of
  // the page's own resources; the same object asked twice gets the same
  // name. Return the resource name (without the slash).
  std::string addFont(const EmbeddedFont& font);
  std::string addFont(Ref font);
  std::string addXObject(Ref xobject);
  // An ExtGState with the fill (ca) and stroke (CA) opacities, 0 to 1;
  // one object per pair in the whole document.
  std::string addOpacity(double fill, double stroke);

  // -1 for an inserted page, else its index in the source document.
  int sourceIndex() const { return source_; }

 private:
  friend class EditableDocument;
  class SecurityHandler;
  EditablePage(EditableDocument* doc, int source) : doc_(doc), source_(source) {}
  std::string addResource(const char* category, const char* prefix, Ref object);

  EditableDocument* doc_;
  int source_;
  Rect media_, crop_;
  int rotate_ = 0;
  std::vector<std::string> contents_;  // appended streams, in order
  // Resources added here: category (Font, XObject, ExtGState) -> name -> object.
  std::map<std::string, std::vector<std::pair<std::string, Ref>>> added_;
  // The names in the page's own resource dictionaries, one set per
  // dictionary, shared by the pages that share it.
  std::vector<std::shared_ptr<const std::unordered_set<std::string>>> takenNames_;
};

class EditableDocument {
 public:
  // Opens `bytes` with the reader. Throws pdf::Error as Document::open does
  // (not a PDF, damaged beyond repair, a password needed, too large).
  static std::unique_ptr<EditableDocument> open(std::string bytes);
  // The same over bytes shared with their other readers, kept unchanged.
  static std::unique_ptr<EditableDocument> open(SharedBytes bytes);
  // Edits a document already open, so that both see the same pages.
  explicit EditableDocument(std::shared_ptr<const Document> source);
  ~EditableDocument();
  EditableDocument(const EditableDocument&) = delete;
  EditableDocument& operator=(const EditableDocument&) = delete;

  const Document& source() const { return *source_; }

  // Pages in their current order, inserted ones included. page() throws
  // std::out_of_range for a bad index.
  int pageCount() const { return int(pages_.size()); }
  EditablePage& page(int index);
  // Pages from the source, by their index there.
  int sourcePageCount() const;
  EditablePage& sourcePage(int index);

  // Inserts an empty page at `index` among the pages inserted so far
  // (0 <= index <= insertedPageCount(): new pages stay in front of the
  // source's pages); its media and crop box are `box`, rotation 0, and it
  // has resources of its own. Throws std::out_of_range for another index.
  EditablePage& insertPage(int index, Rect box);
  int insertedPageCount() const { return inserted_; }

  // New objects (images, shared resources) go straight into the output.
  FileWriter& objects() { return out_; }
  // A font embedded as a subset of the glyphs encoded with it by save().
  EmbeddedFont& addFont(std::shared_ptr<const SfntFont> font);
  // A PNG image (and its soft mask).
  Ref addImage(const PngImage& image) { return embedPng(out_, image); }

  // Merges into the source's document information: fields given replace the
  // source's, the others stay. Dates may be ISO 8601 ("2026-03-02T09:00:00Z",
  // with or without time, fraction and offset) or PDF dates ("D:2026…");
  // ISO dates are written as PDF dates, an unreadable date is left out.
  void setInfo(const DocumentInfo& info);

  // The new file: objects reachable from the catalog and the information
  // dictionary, pages with their inherited attributes written on each,
  // object streams and a cross-reference stream, a deterministic /ID.
  // Resources that pages share are written once and referred to when they
  // are large (thousands of values) or their copies add up (a quarter of a
  // million values in all), so that time and size stay linear in the
  // source's objects and pages. Throws std::logic_error only for misuse (a
  // font never written …).
  std::string save();

 private:
  friend class EditablePage;
  Ref opacityState(double fill, double stroke);

  std::shared_ptr<const Document> source_;
  FileWriter out_;
  std::vector<std::unique_ptr<EditablePage>> pages_;
  std::vector<EditablePage*> sourcePages_;
  int inserted_ = 0;
  std::vector<std::unique_ptr<EmbeddedFont>> fonts_;
  std::vector<std::pair<std::pair<double, double>, Ref>> opacities_;
  std::optional<DocumentInfo> info_;
  // The source's own handler, re-created from its Encrypt dictionary: it
  // decrypts the streams copied and encrypts the saved file again.
  std::unique_ptr<SecurityHandler> security_;
};

// pdfDate() is declared with DocumentInfo in document_builder.h.

}  // namespace pdf
