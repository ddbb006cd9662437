#include "pdf/write/editable_document.h"

#include <stdexcept>

namespace pdf {

namespace {
[[noreturn]] void notYet() { throw std::logic_error("editing existing PDFs is not yet implemented"); }
}  // namespace

Rect EditablePage::viewedBox() const { notYet(); }
void EditablePage::setMediaBox(Rect) { notYet(); }
void EditablePage::setCropBox(Rect) { notYet(); }
void EditablePage::setRotation(int) { notYet(); }
void EditablePage::appendContent(std::string) { notYet(); }
std::string EditablePage::addFont(const EmbeddedFont&) { notYet(); }
std::string EditablePage::addFont(Ref) { notYet(); }
std::string EditablePage::addXObject(Ref) { notYet(); }
std::string EditablePage::addOpacity(double, double) { notYet(); }
std::string EditablePage::addResource(const char*, const char*, Ref) { notYet(); }

std::unique_ptr<EditableDocument> EditableDocument::open(std::string) { notYet(); }
EditableDocument::EditableDocument(std::shared_ptr<const Document> source) : source_(std::move(source)) {}
EditableDocument::~EditableDocument() = default;
EditablePage& EditableDocument::page(int) { notYet(); }
int EditableDocument::sourcePageCount() const { notYet(); }
EditablePage& EditableDocument::sourcePage(int) { notYet(); }
EditablePage& EditableDocument::insertPage(int, Rect) { notYet(); }
EmbeddedFont& EditableDocument::addFont(std::shared_ptr<const SfntFont>) { notYet(); }
void EditableDocument::setInfo(const DocumentInfo&) { notYet(); }
std::string EditableDocument::save() { notYet(); }
Ref EditableDocument::opacityState(double, double) { notYet(); }

std::string pdfDate(std::string_view) { notYet(); }

}  // namespace pdf
