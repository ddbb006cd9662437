/*
 * Builds a new PDF from nothing. textString and pdfDate turn UTF-8 text and ISO-style dates into
 * their PDF forms, and mergeInfo writes both into an information dictionary. DocumentBuilder
 * reserves the page tree root's number when it is constructed, so each added page can name it as
 * Parent before the tree exists. save() then fills in that root with every page as a kid and adds
 * the fonts, catalog and information to a copy of the writer, which leaves the builder as it was.
 */
#include "pdf/write/document_builder.h"

#include <cctype>
#include <stdexcept>

#include "pdf/document/rotation.h"

namespace pdf {

String textString(std::string_view utf8) {
  bool ascii = true;
  for (unsigned char c : utf8) ascii = ascii && c < 0x80;
  // Pure ASCII is kept as it is, with no byte-order mark.
  if (ascii) return String{std::string(utf8), false};
  std::string out = "\xFE\xFF";
  auto put16 = [&](uint32_t u) {
    out += char(u >> 8);
    out += char(u & 0xFF);
  };
  for (char32_t cp : decodeUtf8(utf8)) {
    // Code points above the BMP become a surrogate pair. For U+1F600: 0x1F600 − 0x10000 = 0xF600,
    // the high unit is 0xD800 + 0x3D = 0xD83D and the low unit is 0xDC00 + 0x200 = 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      put16(0xD800 + (cp >> 10));
      put16(0xDC00 + (cp & 0x3FF));
    } else {
      put16(cp);
    }
  }
  return String{out, false};
}

void mergeInfo(Dict& info, const DocumentInfo& fields) {
  auto text = [&](const char* key, const std::string& v) {
    // An empty field leaves any existing entry untouched, while a non-empty one replaces it.
    if (!v.empty()) info.set(key, Object(textString(v)));
  };
  text("Title", fields.Title);
  text("Author", fields.Author);
  text("Subject", fields.Subject);
  text("Keywords", fields.Keywords);
  text("Creator", fields.Creator);
  text("Producer", fields.Producer);
  auto date = [&](const char* key, const std::string& v) {
    if (v.empty()) return;
    std::string d = pdfDate(v);
    // A date that pdfDate rejects removes the old entry instead of leaving it in place.
    if (d.empty()) info.erase(key);
    else info.set(key, Object::string(d));  // ASCII by definition
  };
  date("CreationDate", fields.CreationDate);
  date("ModDate", fields.ModDate);
}

std::string pdfDate(std::string_view date) {
  // A string that is already a PDF date passes through unchanged. Otherwise the digits are copied
  // in order, and any mismatch returns an empty string.
  if (date.substr(0, 2) == "D:") return std::string(date);
  // ISO 8601: YYYY[-MM[-DD[(T| )hh:mm[:ss[.fff]][Z|±hh[:mm]]]]]
  size_t i = 0;
  auto digits = [&](size_t n, std::string& out) {
    if (i + n > date.size()) return false;
    for (size_t k = 0; k < n; ++k)
      if (!std::isdigit(static_cast<unsigned char>(date[i + k]))) return false;
    out.append(date.substr(i, n));
    i += n;
    return true;
  };
  auto sep = [&](char c) {
    if (i < date.size() && date[i] == c) {
      ++i;
      return true;
    }
    return false;
  };
  std::string out = "D:";
  if (!digits(4, out)) return "";
  // A year alone, or a year and month, is a complete date.
  if (i == date.size()) return out;
  if (!sep('-') || !digits(2, out)) return "";
  if (i == date.size()) return out;
  if (!sep('-') || !digits(2, out)) return "";
  if (i == date.size()) return out;
  if (!sep('T') && !sep(' ')) return "";
  if (!digits(2, out) || !sep(':') || !digits(2, out)) return "";
  if (sep(':')) {
    if (!digits(2, out)) return "";
    if (sep('.') || sep(',')) {
      while (i < date.size() && std::isdigit(static_cast<unsigned char>(date[i]))) ++i;
    }
  } else {
    // Minutes without seconds get "00" seconds. Fractional seconds were only skipped, never
    // written.
    out += "00";
  }
  if (i == date.size()) return out;
  // Z must be the last character.
  if (sep('Z')) return i == date.size() ? out + "Z" : "";
  if (date[i] != '+' && date[i] != '-') return "";
  out += date[i++];
  std::string hh, mm;
  if (!digits(2, hh)) return "";
  if (i < date.size()) {
    // The colon inside the offset is optional, so "+hh:mm" and "+hhmm" both become +hh'mm'.
    sep(':');
    if (!digits(2, mm)) return "";
  } else {
    mm = "00";
  }
  if (i != date.size()) return "";
  return out + hh + "'" + mm + "'";
}

// The page tree root's number is fixed now so that addPage can set Parent to it; its dictionary is
// written only in save().
DocumentBuilder::DocumentBuilder() : pages_(file_.reserve()) {}

Ref DocumentBuilder::standardFont(const std::string& baseFont) {
  // A linear search, so asking again for the same base font returns the first object.
  for (const auto& [name, ref] : fonts_)
    if (name == baseFont) return ref;
  Ref ref = file_.add(Dict{{"Type", Object::name("Font")},
                           {"Subtype", Object::name("Type1")},
                           {"BaseFont", Object::name(baseFont)},
                           {"Encoding", Object::name("WinAnsiEncoding")}});
  fonts_.emplace_back(baseFont, ref);
  return ref;
}

EmbeddedFont& DocumentBuilder::addFont(std::shared_ptr<const SfntFont> font) {
  embedded_.push_back(std::make_shared<EmbeddedFont>(file_, std::move(font)));
  return *embedded_.back();
}

Ref DocumentBuilder::addPage(const PageSpec& page) {
  // The check comes before the content stream is added, so a rejected page leaves no object behind
  // in the file.
  if (page.rotate % 90 != 0) throw std::invalid_argument("page rotation must be a multiple of 90 degrees");
  Ref content = file_.addStream(Dict{}, page.content);
  Dict dict{{"Type", Object::name("Page")},
            {"Parent", Object(pages_)},
            {"MediaBox", Object(Array{Object(0), Object(0), Object(page.width), Object(page.height)})},
            {"Resources", page.resources.isNull() ? Object(Dict{}) : page.resources},
            {"Contents", Object(content)}};
  // Only a non-zero normalised rotation is written.
  int rotate = normaliseRotation(page.rotate);
  if (rotate) dict.set("Rotate", Object(rotate));
  Ref ref = file_.add(Object(std::move(dict)));
  kids_.push_back(ref);
  return ref;
}

std::string DocumentBuilder::save() const {
  // Fonts, the page tree and the catalog go into this copy, so save() can run again after more
  // pages or more encoded glyphs.
  FileWriter file = file_;
  for (const auto& font : embedded_) font->write(file);
  Array kids;
  for (Ref k : kids_) kids.push_back(Object(k));
  file.set(pages_, Dict{{"Type", Object::name("Pages")},
                        {"Kids", Object(std::move(kids))},
                        {"Count", Object(int64_t(kids_.size()))}});
  Ref root = file.add(Dict{{"Type", Object::name("Catalog")}, {"Pages", Object(pages_)}});
  std::optional<Ref> info;
  // Without setInfo there is no information dictionary at all.
  if (info_) {
    Dict d;
    mergeInfo(d, *info_);
    info = file.add(Object(std::move(d)));
  }
  return file.save(root, info);
}

}  // namespace pdf
