#include "pdf/write/document_builder.h"

#include <stdexcept>

namespace pdf {

String textString(std::string_view utf8) {
  bool ascii = true;
  for (unsigned char c : utf8) ascii = ascii && c < 0x80;
  if (ascii) return String{std::string(utf8), false};
  std::string out = "\xFE\xFF";
  auto put16 = [&](uint32_t u) {
    out += char(u >> 8);
    out += char(u & 0xFF);
  };
  for (char32_t cp : decodeUtf8(utf8)) {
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

DocumentBuilder::DocumentBuilder() : pages_(file_.reserve()) {}

Ref DocumentBuilder::standardFont(const std::string& baseFont) {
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
  if (page.rotate % 90 != 0) throw std::invalid_argument("page rotation must be a multiple of 90 degrees");
  Ref content = file_.addStream(Dict{}, page.content);
  Dict dict{{"Type", Object::name("Page")},
            {"Parent", Object(pages_)},
            {"MediaBox", Object(Array{Object(0), Object(0), Object(page.width), Object(page.height)})},
            {"Resources", page.resources.isNull() ? Object(Dict{}) : page.resources},
            {"Contents", Object(content)}};
  int rotate = ((page.rotate % 360) + 360) % 360;
  if (rotate) dict.set("Rotate", Object(rotate));
  Ref ref = file_.add(Object(std::move(dict)));
  kids_.push_back(ref);
  return ref;
}

std::string DocumentBuilder::save() const {
  FileWriter file = file_;
  for (const auto& font : embedded_) font->write(file);
  Array kids;
  for (Ref k : kids_) kids.push_back(Object(k));
  file.set(pages_, Dict{{"Type", Object::name("Pages")},
                        {"Kids", Object(std::move(kids))},
                        {"Count", Object(int64_t(kids_.size()))}});
  Ref root = file.add(Dict{{"Type", Object::name("Catalog")}, {"Pages", Object(pages_)}});
  std::optional<Ref> info;
  if (info_) {
    Dict d;
    auto put = [&](const char* key, const std::string& v) {
      if (!v.empty()) d.set(key, Object(textString(v)));
    };
    put("Title", info_->Title);
    put("Author", info_->Author);
    put("Subject", info_->Subject);
    put("Keywords", info_->Keywords);
    put("Creator", info_->Creator);
    put("Producer", info_->Producer);
    // Dates are ASCII by definition.
    if (!info_->CreationDate.empty()) d.set("CreationDate", Object::string(info_->CreationDate));
    if (!info_->ModDate.empty()) d.set("ModDate", Object::string(info_->ModDate));
    info = file.add(Object(std::move(d)));
  }
  return file.save(root, info);
}

}  // namespace pdf
