/*
 * Opens a PDF held in shared bytes and serves its objects on demand. init finds the header and
 * reads the cross-reference, or rebuilds it by scanning the file. It then sets up the security
 * handler and finally finds the catalog and the pages; each step depends on the one before.
 * object() locates an object through the table, parses it from the file or from a decoded object
 * stream, decrypts its strings and caches it. A failed look-up triggers at most one repair, which
 * rescans the file and clears the caches. Mutable members let const look-ups fill caches and
 * repair the table.
 */
#include "pdf/document/document.h"

#include <algorithm>
#include <optional>
#include <set>
#include <stdexcept>
#include <unordered_map>

#include "pdf/crypto/security_handler.h"
#include "pdf/document/filter_chain.h"
#include "pdf/document/object_parser.h"
#include "pdf/document/object_stream.h"
#include "pdf/document/page_tree.h"
#include "pdf/document/repair.h"
#include "pdf/document/xref.h"
#include "pdf/filters/filters.h"

namespace pdf {

namespace {

// Stream objects are cached only up to this many raw bytes in all, so the
// cache never holds a second copy of a large file.
constexpr size_t kMaxCachedStreamBytes = size_t(32) << 20;
// Objects being parsed while another one is (an indirect /Length, an object
// stream): deeper nesting than this is refused.
constexpr size_t kMaxLoadDepth = 16;

// Looks through arrays, dictionaries and stream dictionaries for a string, but not into stream
// data.
bool hasStrings(const Object& obj) {
  switch (obj.type()) {
    case Type::String: return true;
    case Type::Array:
      for (const Object& item : obj.asArray())
        if (hasStrings(item)) return true;
      return false;
    case Type::Dict:
    case Type::Stream:
      for (const auto& [key, value] : obj.asDict())
        if (hasStrings(value)) return true;
      return false;
    default: return false;
  }
}

// Returns a copy of obj with every string decrypted under ref, the enclosing indirect object;
// nested values all use that same ref.
Object decryptStrings(const Object& obj, Ref ref, const SecurityHandler& handler) {
  if (!hasStrings(obj)) return obj;  // also spares copying stream data
  switch (obj.type()) {
    case Type::String: return Object(String{handler.decryptString(ref, obj.asString()), false});
    case Type::Array: {
      Array out;
      out.reserve(obj.asArray().size());
      for (const Object& item : obj.asArray()) out.push_back(decryptStrings(item, ref, handler));
      return Object(std::move(out));
    }
    case Type::Dict: {
      Dict out;
      for (const auto& [key, value] : obj.asDict()) out.set(key, decryptStrings(value, ref, handler));
      return Object(std::move(out));
    }
    case Type::Stream: {
      // Copies the stream so the shared original stays unchanged; only the dictionary is
      // rewritten, and raw data is decrypted later by decodeStream.
      auto stream = std::make_shared<Stream>(*obj.asStream());
      Dict dict;
      for (const auto& [key, value] : stream->dict) dict.set(key, decryptStrings(value, ref, handler));
      stream->dict = std::move(dict);
      return Object(std::shared_ptr<const Stream>(std::move(stream)));
    }
    default: return obj;
  }
}

class DocumentImpl final : public Document {
 public:
  // The table's object limit is the file size plus one, capped at 2^23. A 1000-byte file allows
  // 1001 objects.
  explicit DocumentImpl(SharedBytes file)
      : file_(std::move(file)), bytes_(*file_), xref_(std::min<size_t>(bytes_.size() + 1, size_t(1) << 23)) {}

  void init();

  int pageCount() const override { return int(pages_.size()); }
  const PageInfo& page(int index) const override {
    if (index < 0 || size_t(index) >= pages_.size()) throw std::out_of_range("page index");
    return pages_[size_t(index)];
  }
  bool encrypted() const override { return security_ != nullptr; }
  bool repaired() const override { return repaired_; }
  const Dict& trailer() const override { return trailer_; }
  const Dict& catalog() const override { return catalog_; }
  Dict info() const override { return get(trailer_, "Info").asDict(); }
  Object object(Ref ref) const override;
  Object resolve(const Object& obj) const override;
  std::string decodeStream(const Stream& stream) const override {
    return decodeStream(stream, Limits::kMaxStreamBytes);
  }
  std::string decodeStream(const Stream& stream, size_t budget) const override;
  std::string_view bytes() const override { return bytes_; }
  SharedBytes sharedBytes() const override { return file_; }
  // Returns the file's own bytes only when the span recorded at parse time has the same size and
  // content as stream.raw.
  std::optional<std::string_view> rawInFile(const Stream& stream) const override {
    auto it = rawSpans_.find(stream.self.num);
    if (it == rawSpans_.end() || it->second.second != stream.raw.size()) return std::nullopt;
    std::string_view there = bytes_.substr(it->second.first, it->second.second);
    if (there != stream.raw) return std::nullopt;  // changed on reading (decrypted)
    return there;
  }

 private:
  // Marks an object as being parsed for as long as it lives.
  class LoadGuard {
   public:
    // Pushed on construction and popped on destruction, so loading_ stays a stack of objects under
    // way even when parsing throws.
    LoadGuard(std::vector<uint32_t>& stack, uint32_t num) : stack_(stack) { stack_.push_back(num); }
    ~LoadGuard() { stack_.pop_back(); }

   private:
    std::vector<uint32_t>& stack_;
  };

  bool loading(uint32_t num) const { return std::find(loading_.begin(), loading_.end(), num) != loading_.end(); }
  std::optional<Object> load(uint32_t num, const XrefEntry& entry) const;
  std::optional<Object> loadInFile(uint32_t num, const XrefEntry& entry) const;
  std::optional<Object> loadFromObjectStream(uint32_t num, uint32_t streamNum) const;
  std::optional<Object> findInObjectStream(uint32_t num, uint32_t streamNum) const;
  void cache(uint32_t num, const Object& obj) const;
  void rebuildFromScan() const;
  void addScannedObjectStreams() const;
  void repair() const;
  bool readCrossReference();
  void setUpEncryption();
  void findCatalog();
  std::string applyChain(const Stream& stream, std::string data, size_t budget) const;
  // An object stream's members, charged to the document's structure budget.
  std::string decodeObjectStream(const Stream& stream) const;

  SharedBytes file_;
  std::string_view bytes_;  // all of *file_
  // Where %PDF starts within the first 1024 bytes; failed offsets are retried shifted by this
  // amount.
  size_t headerOffset_ = 0;
  mutable XrefTable xref_;
  Dict trailer_;
  Dict catalog_;
  std::vector<PageInfo> pages_;
  std::unique_ptr<SecurityHandler> security_;
  uint32_t encryptNum_ = 0;  // the Encrypt dictionary's object, whose strings are plain
  // Until the security handler is known, object streams cannot be decoded.
  bool encryptionSettled_ = false;

  mutable bool repaired_ = false;
  // Filled by a scan. findCatalog and addScannedObjectStreams fall back on these.
  mutable Dict scannedTrailer_;
  mutable std::vector<uint32_t> scannedCatalogs_;
  mutable std::vector<uint32_t> scannedObjectStreams_;

  // Parsed objects by number. Cleared whenever decryption is set up or the table is rebuilt,
  // because entries read earlier may then be wrong.
  mutable std::unordered_map<uint32_t, Object> cache_;
  // Where the data of each stream read from the file lies in it (offset, size).
  mutable std::unordered_map<uint32_t, std::pair<size_t, size_t>> rawSpans_;
  mutable size_t cachedStreamBytes_ = 0;
  // Object streams already decoded once. A second visit does not parse their neighbours again.
  mutable std::set<uint32_t> objectStreamsRead_;
  // Numbers of the objects and object streams being parsed, innermost last.
  mutable std::vector<uint32_t> loading_;
  mutable size_t decodedBytes_ = 0;  // object streams only
};

Object DocumentImpl::object(Ref ref) const {
  const uint32_t num = ref.num;
  // Object 0 is never a real object, so it resolves to null.
  if (num == 0) return Object();
  if (auto it = cache_.find(num); it != cache_.end()) return it->second;
  // An object already under way gives null, which breaks cycles such as a /Length that refers back
  // to its own stream; nesting that is too deep also gives null.
  if (loading(num) || loading_.size() >= kMaxLoadDepth) return Object();

  XrefEntry entry = xref_.get(num);
  std::optional<Object> found = load(num, entry);
  // An object the cross-reference misses or misplaces means it is damaged:
  // rebuild it once by scanning, then look again. Only from the outermost
  // look-up, so that no parse is under way while the table changes, and a
  // look-up refused for recursion does not count.
  if (!found && !repaired_ && loading_.empty()) {
    repair();
    if (auto it = cache_.find(num); it != cache_.end()) return it->second;
    found = load(num, xref_.get(num));
  }
  if (!found) return Object();
  // A null from a free entry is a result too, and is cached.
  cache(num, *found);
  return *found;
}

std::optional<Object> DocumentImpl::load(uint32_t num, const XrefEntry& entry) const {
  switch (entry.kind) {
    // None lets object() try a repair; Free gives a null that is not retried.
    case XrefEntry::Kind::None: return std::nullopt;
    case XrefEntry::Kind::Free: return Object();
    case XrefEntry::Kind::InFile: return loadInFile(num, entry);
    case XrefEntry::Kind::InStream:
      // The object stream's number must fit in 32 bits.
      if (entry.pos > UINT32_MAX) return std::nullopt;
      return loadFromObjectStream(num, uint32_t(entry.pos));
  }
  return std::nullopt;
}

std::optional<Object> DocumentImpl::loadInFile(uint32_t num, const XrefEntry& entry) const {
  LoadGuard guard(loading_, num);
  // An indirect /Length goes through object(), so it is guarded and cached like any other look-up.
  auto length = [this](Ref r) -> std::optional<int64_t> {
    Object len = object(r);
    if (!len.isInt()) return std::nullopt;
    return len.asInt();
  };
  std::optional<IndirectObject> parsed = parseIndirectObject(bytes_, entry.pos, length, num);
  // Offsets counted from the "%PDF" header of a file with bytes before it.
  if (!parsed && headerOffset_ > 0 && entry.pos < bytes_.size())
    parsed = parseIndirectObject(bytes_, entry.pos + headerOffset_, length, num);
  if (!parsed) return std::nullopt;
  Object value = std::move(parsed->value);
  // Records where the stream data lies so rawInFile can hand out the file's bytes.
  if (value.asStream()) rawSpans_[num] = {parsed->dataStart, parsed->dataSize};
  // Strings are decrypted with the object's own reference. The Encrypt dictionary and /Type /XRef
  // objects are left as read.
  if (security_ && num != encryptNum_ && !value.asDict().get("Type").isName("XRef"))
    value = decryptStrings(value, parsed->ref, *security_);
  return value;
}

std::optional<Object> DocumentImpl::loadFromObjectStream(uint32_t num, uint32_t streamNum) const {
  LoadGuard guard(loading_, num);
  // Follow /Extends when the object is not where the cross-reference says.
  // A stream being read (or the object itself) is never entered again.
  std::set<uint32_t> seen;
  // Stops at number 0, at a stream already being loaded, at a repeat in the /Extends chain, or
  // after 64 streams.
  for (uint32_t s = streamNum; s != 0 && !loading(s) && seen.insert(s).second && seen.size() <= 64;) {
    if (auto found = findInObjectStream(num, s)) return found;
    s = object(Ref{s, 0}).asDict().get("Extends").asRef().num;
  }
  return std::nullopt;
}

std::optional<Object> DocumentImpl::findInObjectStream(uint32_t num, uint32_t streamNum) const {
  Object streamObj = object(Ref{streamNum, 0});
  const Stream* stream = streamObj.asStream();
  if (!stream) return std::nullopt;
  const bool firstRead = objectStreamsRead_.insert(streamNum).second;
  // On a later visit, a member the table places here was already looked for on the first read, so
  // it is not in this stream.
  if (!firstRead && xref_.get(num).pos == streamNum) return std::nullopt;  // read before, not there

  LoadGuard streamGuard(loading_, streamNum);
  std::string data = decodeObjectStream(*stream);
  std::optional<Object> found;
  // All members the cross-reference places here are parsed at once: the
  // decoded stream is then dropped, and its neighbours are usually wanted.
  for (const ObjectStreamMember& m : readObjectStreamMembers(data, stream->dict)) {
    if (m.num == num) {
      if (!found) found = parseObjectStreamMember(data, m);
      continue;
    }
    const XrefEntry& e = xref_.get(m.num);
    // Neighbours are cached only on the first read, only when the table puts them in this very
    // stream, and never over an existing entry.
    if (firstRead && e.kind == XrefEntry::Kind::InStream && e.pos == streamNum && !cache_.count(m.num))
      cache(m.num, parseObjectStreamMember(data, m));
  }
  return found;
}

void DocumentImpl::cache(uint32_t num, const Object& obj) const {
  if (const Stream* s = obj.asStream()) {
    // A stream that would push the total past the limit is returned but not cached, so it is
    // parsed again when next asked for.
    if (cachedStreamBytes_ + s->raw.size() > kMaxCachedStreamBytes) return;
    cachedStreamBytes_ += s->raw.size();
  }
  cache_[num] = obj;
}

Object DocumentImpl::resolve(const Object& obj) const {
  Object cur = obj;
  // Follows at most kMaxRefChain references; a chain still unresolved after that gives null.
  for (int i = 0; i < Limits::kMaxRefChain && cur.isRef(); ++i) cur = object(cur.asRef());
  return cur.isRef() ? Object() : cur;
}

std::string DocumentImpl::applyChain(const Stream& stream, std::string data, size_t budget) const {
  // The budget never exceeds kMaxStreamBytes, whatever the caller asks for.
  budget = std::min(budget, Limits::kMaxStreamBytes);
  std::vector<FilterSpec> chain = filterChain(stream.dict, [this](const Object& o) { return resolve(o); });
  if (!chain.empty()) data = applyFilters(data, chain, budget);
  // An unfiltered stream larger than the budget throws as well.
  if (data.size() > budget) throw Error(ErrorKind::TooLarge);
  return data;
}

std::string DocumentImpl::decodeStream(const Stream& stream, size_t budget) const {
  const Dict& dict = stream.dict;
  const Object& type = dict.get("Type");
  // No decryption for streams without an object number, for the Encrypt object, for
  // cross-reference streams, or for metadata when the handler leaves metadata unencrypted.
  bool decrypt = security_ && stream.self.num != 0 && stream.self.num != encryptNum_ && !type.isName("XRef") &&
                 !(type.isName("Metadata") && !security_->encryptMetadata());
  if (!decrypt) return applyChain(stream, stream.raw, budget);
  return applyChain(stream, security_->decryptStream(stream.self, stream.raw, dict), budget);
}

std::string DocumentImpl::decodeObjectStream(const Stream& stream) const {
  // All object streams share one document-wide total, so many small streams cannot decode without
  // bound.
  if (decodedBytes_ >= Limits::kMaxDocumentBytes) throw Error(ErrorKind::TooLarge);
  // The budget is whatever remains of that total; a stream decoding to more than that throws
  // TooLarge.
  std::string data = decodeStream(stream, Limits::kMaxDocumentBytes - decodedBytes_);
  decodedBytes_ += data.size();
  return data;
}

void DocumentImpl::rebuildFromScan() const {
  repaired_ = true;
  // The rebuilt table keeps the same object limit.
  ScanResult scan = scanFile(bytes_, xref_.maxObjects());
  xref_ = std::move(scan.table);
  scannedTrailer_ = std::move(scan.trailer);
  scannedCatalogs_ = std::move(scan.catalogs);
  scannedObjectStreams_ = std::move(scan.objectStreams);
  cache_.clear();
  cachedStreamBytes_ = 0;
  objectStreamsRead_.clear();
}

void DocumentImpl::addScannedObjectStreams() const {
  // Adds the members of each scanned object stream to the table; candidates that are not ObjStm
  // streams are skipped.
  for (uint32_t s : scannedObjectStreams_) {
    Object obj = object(Ref{s, 0});
    const Stream* stream = obj.asStream();
    if (!stream || !stream->dict.get("Type").isName("ObjStm")) continue;
    std::string data = decodeObjectStream(*stream);
    addObjectStreamMembers(xref_, s, readObjectStreamMembers(data, stream->dict));
  }
}

void DocumentImpl::repair() const {
  rebuildFromScan();
  // Object streams cannot be decoded until encryption is settled. During init, that step runs
  // after setUpEncryption instead.
  if (encryptionSettled_) addScannedObjectStreams();
}

bool DocumentImpl::readCrossReference() {
  const int64_t start = findStartXref(bytes_);
  if (start < 0) return false;
  auto decode = [](const Stream& s) {
    // Cross-reference streams come before anything can be resolved.
    std::vector<FilterSpec> chain = filterChain(s.dict, [](const Object& o) { return o; });
    // An unfiltered stream is used as stored. Otherwise decoding is capped at kMaxStreamBytes, and
    // going over throws, which the loop below catches.
    return chain.empty() ? s.raw : applyFilters(s.raw, chain, Limits::kMaxStreamBytes);
  };
  std::vector<size_t> starts{size_t(start)};
  // Offsets in a file with bytes before %PDF may count from the header, so the startxref value is
  // also tried shifted.
  if (headerOffset_ > 0) starts.push_back(size_t(start) + headerOffset_);
  for (size_t s : starts) {
    XrefTable table(xref_.maxObjects());
    Dict trailer;
    try {
      // Each attempt fills a fresh table, so a failed one leaves xref_ and trailer_ untouched.
      if (!readXref(bytes_, s, decode, table, trailer)) continue;
    } catch (const Error&) {
      continue;  // a cross-reference stream too large to decode: scan instead
    }
    xref_ = std::move(table);
    trailer_ = std::move(trailer);
    return true;
  }
  return false;
}

void DocumentImpl::setUpEncryption() {
  const Object& ref = trailer_.get("Encrypt");
  if (ref.isNull()) {
    encryptionSettled_ = true;
    return;
  }
  // Only an indirect Encrypt entry has a number to exempt.
  if (ref.isRef()) encryptNum_ = ref.asRef().num;
  Object encrypt = resolve(ref);
  if (!encrypt.isDict()) throw Error(ErrorKind::Damaged);
  Dict resolved;
  // Each value is resolved one level before the handler sees it.
  for (const auto& [key, value] : encrypt.asDict()) resolved.set(key, resolve(value));
  Object ids = get(trailer_, "ID");
  // The first ID string, or empty when the trailer has no ID array.
  std::string id0 = ids.asArray().empty() ? std::string() : resolve(ids.asArray()[0]).asString();
  security_ = SecurityHandler::create(resolved, id0);
  encryptionSettled_ = true;
  // Anything parsed so far was read without decryption.
  cache_.clear();
  cachedStreamBytes_ = 0;
  objectStreamsRead_.clear();
}

void DocumentImpl::findCatalog() {
  Object root = get(trailer_, "Root");
  // A Root that is not a dictionary triggers one repair. After that, the scanned trailer's Root is
  // tried, then scanned catalogs.
  if (!root.isDict() && !repaired_) {
    repair();
    root = get(trailer_, "Root");
  }
  if (!root.isDict() && scannedTrailer_.has("Root")) {
    trailer_.set("Root", scannedTrailer_.get("Root"));
    root = get(trailer_, "Root");
  }
  // No trailer names a usable catalog: take the last object that says it is one.
  for (auto it = scannedCatalogs_.rbegin(); !root.isDict() && it != scannedCatalogs_.rend(); ++it) {
    Object candidate = object(Ref{*it, 0});
    if (candidate.isDict() && candidate.asDict().has("Pages")) {
      // Records the chosen catalog in the trailer, with the generation the table gives.
      trailer_.set("Root", Object(Ref{*it, xref_.get(*it).gen}));
      root = candidate;
    }
  }
  catalog_ = root.asDict();
}

void DocumentImpl::init() {
  const size_t header = std::string_view(bytes_).substr(0, 1024).find("%PDF");
  const bool hasHeader = header != std::string_view::npos;
  if (hasHeader) headerOffset_ = header;

  if (!readCrossReference()) {
    // Without a readable cross-reference, the scan supplies both the table and the trailer.
    rebuildFromScan();
    trailer_ = scannedTrailer_;
  }
  setUpEncryption();
  // Members of object streams found by a scan need decryption set up first.
  if (repaired_) addScannedObjectStreams();
  // With no header and no objects, the bytes are not taken as a PDF.
  if (!hasHeader && xref_.size() == 0) throw Error(ErrorKind::NotPdf);

  findCatalog();
  pages_ = readPageTree(*this, catalog_.get("Pages"));
  // When the page tree gives no pages, page objects are collected directly; failing that, there is
  // one repair and a second collection.
  if (pages_.empty()) pages_ = scanPageObjects(*this, xref_.size());
  if (pages_.empty() && !repaired_) {
    repair();
    pages_ = scanPageObjects(*this, xref_.size());
  }
  // With a header but no pages the file is damaged; without a header it is not a PDF.
  if (pages_.empty()) throw Error(hasHeader ? ErrorKind::Damaged : ErrorKind::NotPdf);
}

}  // namespace

std::unique_ptr<Document> Document::open(SharedBytes bytes) {
  // A null pointer is read as an empty file.
  if (!bytes) bytes = std::make_shared<const std::string>();
  auto doc = std::make_unique<DocumentImpl>(std::move(bytes));
  doc->init();
  return doc;
}

}  // namespace pdf
