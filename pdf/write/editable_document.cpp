#include "pdf/write/editable_document.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <stdexcept>

#include "pdf/crypto/security_handler.h"
#include "pdf/document/rotation.h"

namespace pdf {

namespace {

// The reader's object lookup is lenient already; anything it still throws
// for one object (a damaged object stream too large to decode) makes that
// object null rather than failing the whole save.
Object safeObject(const Document& doc, Ref ref) {
  try {
    return doc.object(ref);
  } catch (const std::exception&) { return Object(); }
}

Object safeResolve(const Document& doc, const Object& obj) {
  try {
    return doc.resolve(obj);
  } catch (const std::exception&) { return Object(); }
}

Rect normalised(Rect r) {
  return {std::min(r.x0, r.x1), std::min(r.y0, r.y1), std::max(r.x0, r.x1), std::max(r.y0, r.y1)};
}

Object rectObject(Rect r) { return Object(Array{Object(r.x0), Object(r.y0), Object(r.x1), Object(r.y1)}); }

// An Encrypt dictionary holds a few dozen values (its crypt filters). One
// that names the same arrays again and again would, copied whole, grow
// twofold at every level; values past this many are written as null.
constexpr size_t kMaxInlinedValues = 10000;

// A copy with every reference replaced by the object it names, for the
// Encrypt dictionary, which must not depend on objects that get encrypted.
Object inlineAll(const Document& doc, const Object& obj, size_t& budget, int depth = 0) {
  if (depth > Limits::kMaxNesting || budget == 0) return Object();
  --budget;
  Object v = safeResolve(doc, obj);
  if (v.isArray()) {
    Array out;
    for (const Object& item : v.asArray()) out.push_back(inlineAll(doc, item, budget, depth + 1));
    return Object(std::move(out));
  }
  if (v.isDict() && !v.isStream()) {
    std::vector<Dict::Entry> out;
    out.reserve(v.asDict().size());
    for (const auto& [key, value] : v.asDict()) out.emplace_back(key, inlineAll(doc, value, budget, depth + 1));
    return Object(Dict::fromEntries(std::move(out)));
  }
  return v;
}

Object inlineAll(const Document& doc, const Object& obj) {
  size_t budget = kMaxInlinedValues;
  return inlineAll(doc, obj, budget);
}

// Copies objects of the source into the output, renumbered, following
// references breadth-first so that only what is reachable is written.
class Copier {
 public:
  Copier(const Document& doc, FileWriter& out, const SecurityHandler* security, uint32_t encryptNum)
      : doc_(doc), out_(out), security_(security), encryptNum_(encryptNum) {}

  // Makes references to `from` point to `to` (a page built anew, the new
  // page tree root) instead of copying it.
  void redirect(Ref from, Ref to) {
    if (from.num != 0) map_.emplace(from, to);
  }
  bool mapped(Ref from) const { return map_.count(from) != 0; }

  Ref map(Ref from) {
    auto it = map_.find(from);
    if (it != map_.end()) return it->second;
    Ref to = out_.reserve();
    map_.emplace(from, to);
    queue_.emplace_back(from, to);
    return to;
  }

  Object translate(const Object& obj, int depth = 0) {
    if (depth > Limits::kMaxNesting) return Object();
    switch (obj.type()) {
      case Type::Ref: return Object(map(obj.asRef()));
      case Type::Array: {
        Array out;
        out.reserve(obj.asArray().size());
        for (const Object& item : obj.asArray()) out.push_back(translate(item, depth + 1));
        return Object(std::move(out));
      }
      case Type::Dict: return Object(translateDict(obj.asDict(), depth));
      case Type::Stream: return Object();  // a stream is never direct
      default: return obj;
    }
  }

  Dict translateDict(const Dict& dict, int depth = 0) {
    std::vector<Dict::Entry> out;
    out.reserve(dict.size());
    for (const auto& [key, value] : dict) out.emplace_back(key, translate(value, depth + 1));
    return Dict::fromEntries(std::move(out));
  }

  // Copies everything still queued, and what it refers to.
  void drain() {
    while (!queue_.empty()) {
      auto [from, to] = queue_.front();
      queue_.pop_front();
      Object obj = safeObject(doc_, from);
      if (const Stream* s = obj.asStream()) {
        copyStream(*s, from, to);
      } else {
        out_.set(to, translate(obj));
      }
    }
  }

 private:
  void copyStream(const Stream& s, Ref from, Ref to) {
    Dict dict = s.dict;
    const Object type = dict.get("Type");
    const Ref self = s.self.num ? s.self : from;
    dict.erase("Length");
    if (security_ && self.num != encryptNum_ && !type.isName("XRef") &&
        !(type.isName("Metadata") && !security_->encryptMetadata())) {
      std::string data = security_->decryptStream(self, s.raw, dict);
      dropCryptFilter(dict);
      out_.set(to, FileWriter::stream(translateDict(dict), std::move(data), Compression::None));
    } else if (std::optional<std::string_view> inFile = doc_.rawInFile(s); inFile && doc_.sharedBytes()) {
      // Written from the source's bytes: a large file is not held twice.
      out_.setStream(to, translateDict(dict), doc_.sharedBytes(), *inFile);
    } else {
      out_.set(to, FileWriter::stream(translateDict(dict), s.raw, Compression::None));
    }
  }

  // Decrypted data no longer passes through a crypt filter; the file's
  // default one encrypts it again on saving.
  void dropCryptFilter(Dict& dict) {
    Object filter = safeResolve(doc_, dict.get("Filter"));
    if (filter.isName("Crypt")) {
      dict.erase("Filter");
      dict.erase("DecodeParms");
    } else if (filter.isArray() && !filter.asArray().empty() && filter.asArray()[0].isName("Crypt")) {
      Array rest(filter.asArray().begin() + 1, filter.asArray().end());
      dict.set("Filter", Object(std::move(rest)));
      Object parms = safeResolve(doc_, dict.get("DecodeParms"));
      if (parms.isArray() && !parms.asArray().empty())
        dict.set("DecodeParms", Object(Array(parms.asArray().begin() + 1, parms.asArray().end())));
    }
  }

  const Document& doc_;
  FileWriter& out_;
  const SecurityHandler* security_;
  uint32_t encryptNum_;
  std::map<Ref, Ref> map_;
  std::deque<std::pair<Ref, Ref>> queue_;
};

// The entries of a number tree (/Nums and /Kids), in key order.
void collectNumberTree(const Document& doc, const Object& node, std::map<int64_t, Object>& out,
                       std::set<uint32_t>& seen, int depth) {
  if (depth > Limits::kMaxPageTreeDepth) return;
  if (node.isRef() && !seen.insert(node.asRef().num).second) return;
  Object value = safeResolve(doc, node);
  const Dict& dict = value.asDict();
  // A Kids or Nums array reached again adds nothing new; walking it again
  // would let arrays shared by reference multiply the work at every level.
  auto fresh = [&](const Object& entry) { return !entry.isRef() || seen.insert(entry.asRef().num).second; };
  Object nums = fresh(dict.get("Nums")) ? safeResolve(doc, dict.get("Nums")) : Object();
  const Array& a = nums.asArray();
  for (size_t i = 0; i + 1 < a.size(); i += 2) {
    Object key = safeResolve(doc, a[i]);
    if (key.isNumber()) out.emplace(key.asInt(), a[i + 1]);
  }
  Object kids = fresh(dict.get("Kids")) ? safeResolve(doc, dict.get("Kids")) : Object();
  for (const Object& kid : kids.asArray()) collectNumberTree(doc, kid, out, seen, depth + 1);
}

// Each page is written with its resources in it, whole. Copies of shared
// resources grow the file by pages × size, so pages refer to one copy of
// resources past this many values (a large sheet has a few hundred fonts
// and images) ...
constexpr size_t kMaxPageResourceValues = 4096;
// ... and of any shared resources once the copies written again for further
// pages reach this many values in all (a 200-sheet set sharing 300 values
// repeats 60,000).
constexpr size_t kMaxRepeatedResourceValues = size_t(1) << 18;

// The values in obj, into its arrays and dictionaries but not through
// references; counting stops past `limit`.
size_t directValues(const Object& obj, size_t limit) {
  size_t count = 0;
  std::vector<const Object*> todo{&obj};
  while (!todo.empty() && count <= limit) {
    const Object* o = todo.back();
    todo.pop_back();
    ++count;
    for (const Object& item : o->asArray())
      if (todo.size() <= limit) todo.push_back(&item);
    if (o->isDict())
      for (const auto& entry : o->asDict())
        if (todo.size() <= limit) todo.push_back(&entry.second);
  }
  return count + todo.size();
}

constexpr const char* kResourceCategories[] = {"Font",    "XObject", "ExtGState", "ColorSpace",
                                               "Pattern", "Shading", "Properties"};

}  // namespace

// ---- EditablePage ----------------------------------------------------------

Rect EditablePage::viewedBox() const {
  Rect r{std::max(crop_.x0, media_.x0), std::max(crop_.y0, media_.y0), std::min(crop_.x1, media_.x1),
         std::min(crop_.y1, media_.y1)};
  return r.width() > 0 && r.height() > 0 ? r : media_;
}

void EditablePage::setMediaBox(Rect box) { media_ = normalised(box); }
void EditablePage::setCropBox(Rect box) { crop_ = normalised(box); }

void EditablePage::setRotation(int degrees) {
  if (degrees % 90 != 0) throw std::invalid_argument("page rotation must be a multiple of 90 degrees");
  rotate_ = normaliseRotation(degrees);
}

void EditablePage::appendContent(std::string content) { contents_.push_back(std::move(content)); }

std::string EditablePage::addFont(const EmbeddedFont& font) { return addFont(font.ref()); }
std::string EditablePage::addFont(Ref font) { return addResource("Font", "VnF", font); }
std::string EditablePage::addXObject(Ref xobject) { return addResource("XObject", "VnX", xobject); }

std::string EditablePage::addOpacity(double fill, double stroke) {
  return addResource("ExtGState", "VnGS", doc_->opacityState(fill, stroke));
}

std::string EditablePage::addResource(const char* category, const char* prefix, Ref object) {
  auto& list = added_[category];
  for (const auto& [name, ref] : list)
    if (ref == object) return name;
  auto taken = [&](const std::string& name) {
    for (const auto& names : takenNames_)
      if (names->count(name)) return true;
    for (const auto& [cat, entries] : added_)
      for (const auto& entry : entries)
        if (entry.first == name) return true;
    return false;
  };
  std::string name;
  for (size_t n = list.size() + 1;; ++n) {
    name = prefix + std::to_string(n);
    if (!taken(name)) break;
  }
  list.emplace_back(name, object);
  return name;
}

// ---- EditableDocument ------------------------------------------------------

std::unique_ptr<EditableDocument> EditableDocument::open(std::string bytes) {
  return open(std::make_shared<const std::string>(std::move(bytes)));
}

std::unique_ptr<EditableDocument> EditableDocument::open(SharedBytes bytes) {
  std::shared_ptr<const Document> doc = Document::open(std::move(bytes));
  return std::make_unique<EditableDocument>(std::move(doc));
}

EditableDocument::EditableDocument(std::shared_ptr<const Document> source) : source_(std::move(source)) {
  if (!source_) throw std::invalid_argument("no document to edit");
  const Document& doc = *source_;
  if (doc.encrypted()) {
    Object encrypt = inlineAll(doc, doc.trailer().get("Encrypt"));
    Object ids = safeResolve(doc, doc.trailer().get("ID"));
    std::string id0 = ids.asArray().empty() ? std::string() : safeResolve(doc, ids.asArray()[0]).asString();
    // The reader opened it with this very dictionary, so this cannot fail.
    security_ = SecurityHandler::create(encrypt.asDict(), id0);
  }
  // Pages often share their resource dictionaries (inherited, or by
  // reference): the names of each are gathered once. The objects stay
  // alive here, so no address is reused by another dictionary.
  std::map<const Dict*, std::pair<Object, std::shared_ptr<const std::unordered_set<std::string>>>> namesOf;
  for (int i = 0; i < doc.pageCount(); ++i) {
    const PageInfo& info = doc.page(i);
    std::unique_ptr<EditablePage> page(new EditablePage(this, i));
    page->media_ = info.mediaBox;
    page->crop_ = info.box;
    page->rotate_ = info.rotate;
    for (const char* category : kResourceCategories) {
      Object names = safeResolve(doc, info.resources.asDict().get(category));
      if (names.asDict().empty()) continue;
      auto& [object, set] = namesOf[&names.asDict()];
      if (!set) {
        auto gathered = std::make_shared<std::unordered_set<std::string>>();
        for (const auto& entry : names.asDict()) gathered->insert(entry.first);
        object = names;
        set = std::move(gathered);
      }
      page->takenNames_.push_back(set);
    }
    sourcePages_.push_back(page.get());
    pages_.push_back(std::move(page));
  }
}

EditableDocument::~EditableDocument() = default;

EditablePage& EditableDocument::page(int index) {
  if (index < 0 || index >= pageCount()) throw std::out_of_range("no page " + std::to_string(index));
  return *pages_[size_t(index)];
}

int EditableDocument::sourcePageCount() const { return int(sourcePages_.size()); }

EditablePage& EditableDocument::sourcePage(int index) {
  if (index < 0 || index >= sourcePageCount()) throw std::out_of_range("no source page " + std::to_string(index));
  return *sourcePages_[size_t(index)];
}

EditablePage& EditableDocument::insertPage(int index, Rect box) {
  if (index < 0 || index > inserted_)
    throw std::out_of_range("pages are inserted in front of the document's own pages");
  std::unique_ptr<EditablePage> page(new EditablePage(this, -1));
  page->media_ = page->crop_ = normalised(box);
  EditablePage& ref = *page;
  pages_.insert(pages_.begin() + index, std::move(page));
  ++inserted_;
  return ref;
}

EmbeddedFont& EditableDocument::addFont(std::shared_ptr<const SfntFont> font) {
  if (!font) throw std::invalid_argument("no font to embed");
  fonts_.push_back(std::make_unique<EmbeddedFont>(out_, std::move(font)));
  return *fonts_.back();
}

void EditableDocument::setInfo(const DocumentInfo& info) { info_ = info; }

Ref EditableDocument::opacityState(double fill, double stroke) {
  fill = std::clamp(fill, 0.0, 1.0);
  stroke = std::clamp(stroke, 0.0, 1.0);
  for (const auto& [key, ref] : opacities_)
    if (key.first == fill && key.second == stroke) return ref;
  Ref ref = out_.add(Dict{{"Type", Object::name("ExtGState")}, {"ca", Object(fill)}, {"CA", Object(stroke)}});
  opacities_.push_back({{fill, stroke}, ref});
  return ref;
}

std::string EditableDocument::save() {
  const Document& doc = *source_;
  FileWriter out = out_;
  uint32_t encryptNum = 0;
  const Object& encryptEntry = doc.trailer().get("Encrypt");
  if (encryptEntry.isRef()) encryptNum = encryptEntry.asRef().num;
  Copier copier(doc, out, security_.get(), encryptNum);

  // The page tree is rebuilt flat: one root, every page its kid, each page
  // carrying its own boxes, rotation and resources.
  const Ref root = out.reserve();
  std::vector<Ref> refs;
  for (const auto& page : pages_) {
    Ref r = out.reserve();
    if (page->source_ >= 0) copier.redirect(doc.page(page->source_).ref, r);
    refs.push_back(r);
  }
  // References to the old tree's nodes (from outlines, structure) land on
  // the new root.
  for (const auto& page : pages_) {
    if (page->source_ < 0) continue;
    Object parent = doc.page(page->source_).dict.asDict().get("Parent");
    for (int depth = 0; parent.isRef() && depth < Limits::kMaxPageTreeDepth; ++depth) {
      if (copier.mapped(parent.asRef())) break;
      copier.redirect(parent.asRef(), root);
      parent = safeObject(doc, parent.asRef()).asDict().get("Parent");
    }
  }
  const Object& pagesEntry = doc.catalog().get("Pages");
  if (pagesEntry.isRef() && !copier.mapped(pagesEntry.asRef())) copier.redirect(pagesEntry.asRef(), root);

  // The resources of pages that share them (inherited from one node, or one
  // object) and add the same ones are built once. Each page holds a copy,
  // unless that copy is large: then the pages refer to it, written once.
  struct BuiltResources {
    Object value;  // the dictionary, or a reference to it written once
    size_t values = 0;
  };
  std::map<std::pair<const Dict*, decltype(EditablePage::added_)>, BuiltResources> resourcesOf;
  size_t repeatBudget = kMaxRepeatedResourceValues;
  std::optional<Ref> open, close;
  for (size_t i = 0; i < pages_.size(); ++i) {
    const EditablePage& page = *pages_[i];
    Dict dict;
    Object resources;
    Object contents;
    if (page.source_ >= 0) {
      const PageInfo& info = doc.page(page.source_);
      std::vector<Dict::Entry> kept;
      for (const auto& [key, value] : info.dict.asDict()) {
        if (key == "Parent" || key == "MediaBox" || key == "CropBox" || key == "Rotate" || key == "Resources" ||
            key == "Contents")
          continue;
        kept.emplace_back(key, copier.translate(value));
      }
      dict = Dict::fromEntries(std::move(kept));
      resources = info.resources;
      contents = info.dict.asDict().get("Contents");
    }
    dict.set("Type", Object::name("Page"));
    dict.set("Parent", Object(root));
    dict.set("MediaBox", rectObject(page.media_));
    dict.set("CropBox", rectObject(page.crop_));
    dict.set("Rotate", Object(page.rotate_));

    auto [shared, fresh] = resourcesOf.try_emplace({&resources.asDict(), page.added_});
    if (fresh) {
      Dict res = copier.translate(resources).asDict();
      for (const auto& [category, entries] : page.added_) {
        const Object translated = copier.translate(safeResolve(doc, resources.asDict().get(category)));
        std::vector<Dict::Entry> cat(translated.asDict().begin(), translated.asDict().end());
        for (const auto& [name, ref] : entries) cat.emplace_back(name, Object(ref));
        res.set(category, Object(Dict::fromEntries(std::move(cat))));
      }
      Object built(std::move(res));
      const size_t values = directValues(built, kMaxPageResourceValues);
      shared->second = {values > kMaxPageResourceValues ? Object(out.add(built)) : built, values};
    } else if (shared->second.value.isDict()) {
      if (shared->second.values > repeatBudget) shared->second.value = Object(out.add(shared->second.value));
      else repeatBudget -= shared->second.values;
    }
    dict.set("Resources", shared->second.value);

    if (page.contents_.empty()) {
      if (!contents.isNull()) dict.set("Contents", copier.translate(contents));
    } else {
      Array list;
      Object existing = safeResolve(doc, contents);
      if (existing.isArray() || existing.isStream()) {
        // The old content in a saved state, so that what it leaves behind
        // (a transformation, a clip) does not move what is drawn over it.
        if (!open) open = out.addStream(Dict{}, "q\n", Compression::None);
        if (!close) close = out.addStream(Dict{}, "\nQ\n", Compression::None);
        list.push_back(Object(*open));
        if (existing.isArray()) {
          for (const Object& part : existing.asArray())
            if (part.isRef()) list.push_back(copier.translate(part));
        } else if (contents.isRef()) {
          list.push_back(copier.translate(contents));
        }
        list.push_back(Object(*close));
      }
      for (const std::string& content : page.contents_) list.push_back(Object(out.addStream(Dict{}, content)));
      dict.set("Contents", Object(std::move(list)));
    }
    out.set(refs[i], Object(std::move(dict)));
  }
  Array kids;
  for (Ref r : refs) kids.push_back(Object(r));
  out.set(root, Dict{{"Type", Object::name("Pages")},
                     {"Kids", Object(std::move(kids))},
                     {"Count", Object(int64_t(refs.size()))}});

  // The catalog, its page labels moved past the inserted pages.
  std::vector<Dict::Entry> catalogEntries;
  for (const auto& [key, value] : doc.catalog()) {
    if (key == "Pages" || key == "PageLabels") continue;
    catalogEntries.emplace_back(key, copier.translate(value));
  }
  Dict catalog = Dict::fromEntries(std::move(catalogEntries));
  catalog.set("Type", Object::name("Catalog"));
  catalog.set("Pages", Object(root));
  if (doc.catalog().has("PageLabels")) {
    std::map<int64_t, Object> ranges;
    std::set<uint32_t> seen;
    collectNumberTree(doc, doc.catalog().get("PageLabels"), ranges, seen, 0);
    Array nums;
    // Pages in front of a plan set are front matter: lower-case roman numerals.
    if (inserted_ > 0) {
      nums.push_back(Object(0));
      nums.push_back(Object(Dict{{"S", Object::name("r")}}));
    }
    for (const auto& [start, label] : ranges) {
      if (start < 0 || start >= doc.pageCount()) continue;
      nums.push_back(Object(int64_t(start + inserted_)));
      nums.push_back(copier.translate(label));
    }
    if (!nums.empty()) catalog.set("PageLabels", Object(Dict{{"Nums", Object(std::move(nums))}}));
  }
  const Ref catalogRef = out.add(Object(std::move(catalog)));

  // The document information, merged.
  Dict info = copier.translateDict(doc.info());
  if (info_) mergeInfo(info, *info_);
  std::optional<Ref> infoRef;
  if (!info.empty()) infoRef = out.add(Object(std::move(info)));

  copier.drain();
  for (const auto& font : fonts_) font->write(out);

  SaveOptions options;
  options.objectStreams = true;
  Object ids = safeResolve(doc, doc.trailer().get("ID"));
  std::optional<std::string> id0;
  if (!ids.asArray().empty()) {
    Object first = safeResolve(doc, ids.asArray()[0]);
    if (first.isString()) id0 = first.asString();
  }
  if (security_) {
    options.encrypt = out.add(inlineAll(doc, encryptEntry));
    options.security = security_.get();
    // The key was made with the first /ID element: it must stay as it was.
    // A file without one was keyed with an empty string, which an empty
    // first element keeps (readers warn about an encrypted file without /ID).
    options.firstId = id0 ? *id0 : std::string();
  } else {
    options.firstId = id0;
  }
  return out.save(catalogRef, infoRef, options);
}

}  // namespace pdf
