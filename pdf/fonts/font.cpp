/*
 * Builds Font objects from PDF font dictionaries and decodes shown strings into glyphs carrying a
 * code, text, width and a word-space flag. Font::load resolves the object and runs FontLoader. For
 * simple fonts the loader fills a 256-entry code table: it picks glyph names from encodings,
 * Differences or an embedded program, then derives text, widths, ascent and descent. For Type0
 * fonts it builds an encoding CMap, sorted CID width ranges, a ToUnicode map and per-CID text.
 * Font::decode then reads bytes one at a time for simple fonts, or code by code through the
 * encoding CMap for composite fonts.
 */
#include "pdf/fonts/font.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>

#include "pdf/fonts/cid_collections.h"
#include "pdf/fonts/cmap.h"
#include "pdf/fonts/encodings.h"
#include "pdf/fonts/font_program.h"
#include "pdf/fonts/glyph_names.h"
#include "pdf/fonts/standard_fonts.h"
#include "pdf/fonts/unicode_text.h"

namespace pdf {
namespace {

// The Symbolic bit of the descriptor's Flags, value 4.
constexpr int kFlagSymbolic = 1 << 2;
// Caps the number of W and W2 entries, so a huge or hostile array cannot grow the width vectors
// without bound.
constexpr size_t kMaxWidthEntries = 1 << 20;

bool finite(double v) { return std::isfinite(v); }

// A stream's bytes; a stream that fails to decode reads as empty, so that
// the font loses that part only. Resource limits still stop the page.
std::string streamBytes(const Document& doc, const Stream& stream) {
  try {
    return doc.decodeStream(stream);
  } catch (const Error& e) {
    // Size-limit errors propagate so they stop the page; any other decoding error yields empty
    // bytes.
    if (e.kind() == ErrorKind::TooLarge) throw;
    return {};
  }
}

// Strips a subset tag of exactly six uppercase letters and a plus sign, e.g. "ABCDEF+Times"
// becomes "Times"; size > 7 demands at least one character after the plus.
std::string_view withoutSubsetPrefix(std::string_view name) {
  if (name.size() > 7 && name[6] == '+' &&
      std::all_of(name.begin(), name.begin() + 6, [](char c) { return c >= 'A' && c <= 'Z'; }))
    return name.substr(7);
  return name;
}

bool isUnicodeCMapName(std::string_view name) {
  return name.starts_with("Uni") &&
         (name.find("-UCS2-") != std::string_view::npos || name.find("-UTF16-") != std::string_view::npos);
}

// A predefined CMap by name and what its codes give. The registry's
// code-to-CID tables are not built in: their codes are split by the right
// codespaces but give no CIDs, except the UCS-2 and UTF-16 CMaps, whose codes
// are Unicode. Unknown names are read as Identity.
struct Predefined {
  std::shared_ptr<const CMap> cmap;
  bool codesAreUnicode = false;
  bool cidsKnown = true;
  int collection = -1;
};

// Identity names and unknown names give the identity map, vertical when the name ends in "-V".
// Known registry names build a map from their codespace text alone, so such a map splits codes but
// yields no CIDs.
Predefined predefinedCMap(std::string_view name) {
  Predefined p;
  if (name != "Identity-H" && name != "Identity-V") {
    if (auto info = findPredefinedCMap(name)) {
      std::string text = "begincodespacerange " + std::string(info->codespaces) + " endcodespacerange";
      if (info->vertical) text += " /WMode 1 def";
      p.cmap = CMap::parse(text);
      p.codesAreUnicode = isUnicodeCMapName(name);
      p.cidsKnown = false;
      p.collection = collectionIndex(info->ordering);
      return p;
    }
  }
  // This also catches unknown names, which are read as Identity.
  p.cmap = CMap::identity(name.ends_with("-V"));
  return p;
}

std::shared_ptr<const CMap> embeddedCMap(const Document& doc, const Object& obj, int depth) {
  // Limits UseCMap chains to a few levels, so a cycle of streams ends in nullptr.
  if (depth > 4) return nullptr;
  Object resolved = doc.resolve(obj);
  const Stream* stream = resolved.asStream();
  if (!stream) return nullptr;
  // The parent named by usecmap, or given by the UseCMap entry.
  Object useCMap = doc.resolve(stream->dict.get("UseCMap"));
  bool inherited = false;
  // Runs when the text contains usecmap. It prefers a UseCMap stream and otherwise takes the
  // predefined map by name; setting inherited stops the parent from being applied a second time
  // below.
  auto resolve = [&](std::string_view name) -> std::shared_ptr<const CMap> {
    inherited = true;
    if (useCMap.isStream())
      if (auto parent = embeddedCMap(doc, stream->dict.get("UseCMap"), depth + 1)) return parent;
    return predefinedCMap(name).cmap;
  };
  auto cmap = CMap::parse(streamBytes(doc, *stream), resolve);
  // Without usecmap in the text, the dictionary's UseCMap entry, a name or a stream, is merged in
  // after parsing.
  if (!inherited) {
    if (useCMap.isName()) cmap->inherit(*predefinedCMap(useCMap.asName()).cmap);
    else if (auto parent = embeddedCMap(doc, stream->dict.get("UseCMap"), depth + 1)) cmap->inherit(*parent);
  }
  return cmap;
}

std::shared_ptr<const CMap> toUnicodeCMap(const Document& doc, const Dict& font) {
  Object obj = doc.get(font, "ToUnicode");
  if (!obj.isStream()) return nullptr;
  // The resolver returns nullptr, so usecmap inside a ToUnicode map finds no parent. A map with no
  // Unicode mappings gives nullptr, so callers fall back to other sources.
  auto cmap = CMap::parse(streamBytes(doc, *obj.asStream()), [](std::string_view) { return nullptr; });
  return cmap->hasUnicodeMappings() ? cmap : nullptr;
}

std::array<double, 6> readMatrix(const Document& doc, const Object& obj) {
  std::array<double, 6> m{0.001, 0, 0, 0.001, 0, 0};
  Object arr = doc.resolve(obj);
  // Any wrong length, non-number or non-finite entry keeps the default 0.001 scale.
  if (!arr.isArray() || arr.asArray().size() != 6) return m;
  std::array<double, 6> read;
  for (size_t i = 0; i < 6; ++i) {
    Object v = doc.resolve(arr.asArray()[i]);
    if (!v.isNumber() || !finite(v.asNumber())) return m;
    read[i] = v.asNumber();
  }
  // A zero determinant means a singular matrix, e.g. [1 0 0 0 0 0], which is rejected as well.
  if (read[0] * read[3] - read[1] * read[2] == 0) return m;
  return read;
}

// The embedded program of a font descriptor, parsed as far as it helps.
struct Program {
  std::optional<std::array<std::string, 256>> type1;
  std::optional<CffProgram> cff;
  std::optional<TrueTypeProgram> trueType;
};

// Only the first present entry is read, in the order FontFile, FontFile2, FontFile3. FontFile3 is
// tried as CFF first, then as TrueType.
Program readProgram(const Document& doc, const Dict& descriptor) {
  Program p;
  if (Object f = doc.get(descriptor, "FontFile"); f.isStream()) {
    std::string data = streamBytes(doc, *f.asStream());
    p.type1 = type1Encoding(data);
  } else if (Object f2 = doc.get(descriptor, "FontFile2"); f2.isStream()) {
    p.trueType = parseTrueType(streamBytes(doc, *f2.asStream()));
  } else if (Object f3 = doc.get(descriptor, "FontFile3"); f3.isStream()) {
    std::string data = streamBytes(doc, *f3.asStream());
    p.cff = parseCff(data);
    if (!p.cff) p.trueType = parseTrueType(data);  // OpenType
  }
  return p;
}

bool hasProgram(const Dict& descriptor) {
  return descriptor.has("FontFile") || descriptor.has("FontFile2") || descriptor.has("FontFile3");
}

// Text of a code of a simple TrueType font through its own character maps.
bool trueTypeText(const TrueTypeProgram& tt, const std::vector<uint32_t>& unicodeOfGlyph, uint32_t code,
                  std::string& out) {
  std::optional<uint16_t> gid;
  auto find = [&](const std::unordered_map<uint32_t, uint16_t>& map, uint32_t c) {
    if (auto it = map.find(c); it != map.end()) gid = it->second;
  };
  // The glyph is looked up in the symbol map at 0xF000 + code, then at the raw code, then in the
  // Mac map; the first hit wins.
  find(tt.symbol, 0xF000 + code);
  if (!gid) find(tt.symbol, code);
  if (!gid) find(tt.mac, code);
  if (!gid) return false;
  // A glyph's Unicode counts only when nonzero; otherwise its post name is turned into text.
  if (*gid < unicodeOfGlyph.size() && unicodeOfGlyph[*gid]) {
    appendUtf8(out, unicodeOfGlyph[*gid]);
    return true;
  }
  return *gid < tt.postNames.size() && appendGlyphText(tt.postNames[*gid], out);
}

// Accepts only finite ascents in (0, 4); anything else takes the fallback.
double ascentOr(double v, double fallback) { return finite(v) && v > 0 && v < 4 ? v : fallback; }
double descentOr(double v, double fallback) {
  // Accepts a nonzero descent of magnitude below 4 and forces it negative, e.g. 0.25 gives -0.25,
  // while 5 gives the fallback.
  if (!finite(v) || v == 0 || std::fabs(v) >= 4) return fallback;
  return v > 0 ? -v : v;
}

}  // namespace

// Holds references to the document and the font dictionary, so it must not outlive them.
class FontLoader {
 public:
  FontLoader(const Document& doc, const Dict& dict) : doc_(doc), dict_(dict) {}

  std::shared_ptr<Font> load() {
    auto font = std::make_shared<Font>();
    std::string subtype = doc_.get(dict_, "Subtype").asName();
    // Every subtype other than Type0 is loaded as a simple font.
    if (subtype == "Type0") loadComposite(*font);
    else loadSimple(*font, subtype);
    return font;
  }

  static std::shared_ptr<Font> fallback(const Document& doc) {
    Dict empty;
    // With an empty dictionary every lookup misses, so the result uses the Standard encoding and
    // metrics substituted for an empty name.
    FontLoader loader(doc, empty);
    auto font = std::make_shared<Font>();
    loader.loadSimple(*font, "Type1");
    return font;
  }

 private:
  void loadSimple(Font& font, const std::string& subtype) {
    font.type3_ = subtype == "Type3";
    std::string baseFont = doc_.get(dict_, "BaseFont").asName();
    Object descriptorObj = doc_.get(dict_, "FontDescriptor");
    const Dict& descriptor = descriptorObj.asDict();
    int flags = int(doc_.get(descriptor, "Flags").asInt(0));
    // Only non-Type3 fonts whose base name has built-in metrics use them; all others get
    // substitute metrics chosen by name and flags.
    const StandardFontMetrics* standard = font.type3_ ? nullptr : findStandardFont(baseFont);
    const StandardFontMetrics& metrics = standard ? *standard : substituteFont(baseFont, flags);
    bool dingbats = std::string_view(metrics.name) == "ZapfDingbats";

    // Glyph names: the base encoding, then the font's own, then Differences.
    std::array<std::string, 256> names;
    Object encoding = doc_.get(dict_, "Encoding");
    std::optional<BaseEncoding> base;
    if (encoding.isName()) base = encodingByName(encoding.asName());
    else if (encoding.isDict()) base = encodingByName(doc_.get(encoding.asDict(), "BaseEncoding").asName());

    std::optional<Program> program;
    // Reads and parses the embedded program at most once, and only when a branch needs it; the
    // result is cached in program.
    auto embedded = [&]() -> const Program& {
      if (!program) program = hasProgram(descriptor) ? readProgram(doc_, descriptor) : Program{};
      return *program;
    };
    std::string_view plainName = withoutSubsetPrefix(baseFont);
    bool symbolic = (flags & kFlagSymbolic) || plainName == "Symbol" || plainName == "ZapfDingbats";
    std::vector<bool> fromTrueTypeMaps(256, false);
    // The branches run in priority order: an explicit base encoding, Type 3, built-in Symbol or
    // ZapfDingbats without a program, the program's own encoding, symbolic TrueType, the plain
    // Symbol name, and finally Standard.
    if (base) {
      fill(names, encodingNames(*base));
    } else if (font.type3_) {
      // Type 3 glyphs are named by Differences alone.
    } else if (standard && std::string_view(standard->name) == "Symbol" && !hasProgram(descriptor)) {
      fill(names, encodingNames(BaseEncoding::Symbol));
    } else if (dingbats && !hasProgram(descriptor)) {
      fill(names, encodingNames(BaseEncoding::ZapfDingbats));
    } else if (hasProgram(descriptor) && embedded().type1) {
      names = *embedded().type1;
    } else if (hasProgram(descriptor) && embedded().cff) {
      names = embedded().cff->encoding;
    } else if (hasProgram(descriptor) && embedded().trueType && symbolic) {
      // A symbolic TrueType font with no base encoding takes all its text from the program's
      // character maps instead of glyph names.
      std::fill(fromTrueTypeMaps.begin(), fromTrueTypeMaps.end(), true);
    } else if (plainName == "Symbol") {
      fill(names, encodingNames(BaseEncoding::Symbol));
    } else {
      fill(names, encodingNames(BaseEncoding::Standard));
    }
    // Differences override any base table and also clear the TrueType-map marking for each code
    // they name.
    if (encoding.isDict()) applyDifferences(encoding.asDict(), names, fromTrueTypeMaps);

    // Unicode: ToUnicode, then the glyph name, then the program's own maps
    // (read only for codes the font gives a width).
    Object widths = doc_.get(dict_, "Widths");
    int64_t first = doc_.get(dict_, "FirstChar").asInt(0);
    // Without Widths every code counts as defined. Otherwise the code needs a nonzero width inside
    // the array, e.g. FirstChar 32 with 95 widths covers codes 32 to 126.
    auto definesCode = [&](uint32_t c) {
      if (!widths.isArray()) return true;
      int64_t i = int64_t(c) - first;
      return i >= 0 && i < int64_t(widths.asArray().size()) &&
             doc_.resolve(widths.asArray()[size_t(i)]).asNumber(0) != 0;
    };
    auto toUnicode = toUnicodeCMap(doc_, dict_);
    font.codes_.resize(256);
    std::vector<uint32_t> unicodeOfGlyph;
    bool glyphsMapped = false;
    for (uint32_t c = 0; c < 256; ++c) {
      std::string& text = font.codes_[c].unicode;
      // Text sources in priority order: ToUnicode, then the glyph name, then the TrueType
      // program's maps.
      if (toUnicode && toUnicode->appendUnicode(c, text)) continue;
      if (!names[c].empty() && !fromTrueTypeMaps[c] && appendGlyphText(names[c], text, dingbats)) continue;
      // The program's maps are used only for TrueType fonts that have a program, and only for
      // codes that have a width.
      if (!hasProgram(descriptor) || subtype != "TrueType" || !definesCode(c)) continue;
      const Program& p = embedded();
      if (!p.trueType) continue;
      // The glyph-to-Unicode table is built once, when the first code needs it.
      if (!glyphsMapped) {
        unicodeOfGlyph = p.trueType->unicodeOfGlyph();
        glyphsMapped = true;
      }
      trueTypeText(*p.trueType, unicodeOfGlyph, c, text);
    }

    // Widths.
    font.fontMatrix_ =
        font.type3_ ? readMatrix(doc_, dict_.get("FontMatrix")) : std::array<double, 6>{0.001, 0, 0, 0.001, 0, 0};
    // Widths are given in glyph units and scaled by the matrix's x-scale, e.g. 500 × 0.001 = 0.5;
    // Type 3 fonts use their own FontMatrix.
    double scale = font.fontMatrix_[0];
    double missing = doc_.get(descriptor, "MissingWidth").asNumber(0);
    // Widths of nothing but zeros are a producer's bug: standard metrics serve better.
    bool anyWidth = false;
    for (const Object& w : widths.asArray()) anyWidth = anyWidth || doc_.resolve(w).asNumber(0) != 0;
    if (anyWidth) {
      // Codes that Widths does not cover get MissingWidth.
      for (auto& code : font.codes_) code.width = missing * scale;
      const Array& arr = widths.asArray();
      for (size_t i = 0; i < arr.size(); ++i) {
        int64_t c = first + int64_t(i);
        // Codes outside 0..255 are skipped, e.g. FirstChar 250 with ten widths fills only codes
        // 250 to 255.
        if (c < 0 || c > 255) continue;
        double w = doc_.resolve(arr[i]).asNumber(0);
        font.codes_[size_t(c)].width = finite(w) ? w * scale : 0;
      }
    } else if (!font.type3_) {
      for (uint32_t c = 0; c < 256; ++c) {
        // A code with no name, or a name unknown to the metrics, falls back to MissingWidth.
        int w = names[c].empty() ? -1 : standardGlyphWidth(metrics, names[c]);
        font.codes_[c].width = (w >= 0 ? w : missing) * 0.001;
      }
    }

    // Ascent and descent.
    if (font.type3_) {
      Object bbox = doc_.get(dict_, "FontBBox");
      const Array& b = bbox.asArray();
      double yScale = font.fontMatrix_[3];
      // Uses the FontBBox y values scaled by the matrix's y-scale. Taking max and min handles a
      // negative scale, which swaps top and bottom.
      double top = b.size() == 4 ? doc_.resolve(b[3]).asNumber(0) * yScale : 0;
      double bottom = b.size() == 4 ? doc_.resolve(b[1]).asNumber(0) * yScale : 0;
      font.ascent_ = ascentOr(std::max(top, bottom), 0.8);
      font.descent_ = descentOr(std::min(top, bottom), -0.2);
    } else {
      setMetrics(font, descriptor, metrics);
    }
  }

  void loadComposite(Font& font) {
    font.composite_ = true;
    Object encoding = doc_.get(dict_, "Encoding");
    std::shared_ptr<const CMap> cmap;
    int collection = -1;
    if (encoding.isName()) {
      Predefined predefined = predefinedCMap(encoding.asName());
      cmap = predefined.cmap;
      // UCS-2 and UTF-16 registry maps give Unicode codes, Identity and unknown names give CIDs
      // directly, and other registry maps give opaque codes.
      font.codeKind_ = predefined.codesAreUnicode ? Font::CodeKind::Unicode
                       : predefined.cidsKnown     ? Font::CodeKind::Cid
                                                  : Font::CodeKind::Opaque;
      collection = predefined.collection;
    } else if (encoding.isStream()) {
      auto embedded = embeddedCMap(doc_, dict_.get("Encoding"), 0);
      // An embedded map without a codespace could not split bytes, so identity is used instead.
      if (embedded && embedded->hasCodespace()) cmap = embedded;
    }
    if (!cmap) cmap = CMap::identity(false);
    font.encoding_ = cmap;
    // If the map defines CIDs, codes it does not cover become CID 0; with no CID mappings, decode
    // uses the code itself as the CID.
    font.unmappedCid_ = cmap->hasCidMappings() ? std::optional<uint32_t>(0) : std::nullopt;
    font.vertical_ = cmap->vertical();
    font.toUnicode_ = toUnicodeCMap(doc_, dict_);

    Object descendants = doc_.get(dict_, "DescendantFonts");
    Object cidFontObj =
        descendants.isArray() && !descendants.asArray().empty() ? doc_.resolve(descendants.asArray()[0]) : descendants;
    const Dict& cidFont = cidFontObj.asDict();
    Object descriptorObj = doc_.get(cidFont, "FontDescriptor");
    const Dict& descriptor = descriptorObj.asDict();

    // DW defaults to 1000, giving an advance of 1.0.
    font.defaultWidth_ = doc_.get(cidFont, "DW").asNumber(1000) * 0.001;
    readMetrics(doc_.get(cidFont, "W"), 1, font.widths_);
    if (font.vertical_) {
      Object dw2 = doc_.get(cidFont, "DW2");
      if (dw2.isArray() && dw2.asArray().size() == 2)
        font.defaultVAdvance_ = doc_.resolve(dw2.asArray()[1]).asNumber(-1000) * 0.001;
      // W2 entries hold three numbers each, and only the first is kept.
      readMetrics(doc_.get(cidFont, "W2"), 3, font.vAdvances_);
    }
    // The character collection: CIDSystemInfo's, or the encoding's.
    Object systemInfo = doc_.get(cidFont, "CIDSystemInfo");
    Object ordering = doc_.get(systemInfo.asDict(), "Ordering");
    int declared = collectionIndex(ordering.isName() ? ordering.asName() : ordering.asString());
    // An ordering in CIDSystemInfo takes precedence over the collection of a predefined encoding.
    font.collection_ = declared >= 0 ? declared : collection;
    // CID text is read from the program only when there is no ToUnicode and the codes resolve to
    // CIDs.
    if (!font.toUnicode_ && font.codeKind_ == Font::CodeKind::Cid && hasProgram(descriptor))
      readCidText(font, cidFont, descriptor);

    std::string baseFont = doc_.get(cidFont, "BaseFont").asName();
    const StandardFontMetrics& metrics = substituteFont(baseFont, int(doc_.get(descriptor, "Flags").asInt(0)));
    setMetrics(font, descriptor, metrics);
  }

  // Unicode of CIDs through the embedded program when there is no ToUnicode.
  void readCidText(Font& font, const Dict& cidFont, const Dict& descriptor) {
    Program p = readProgram(doc_, descriptor);
    if (p.trueType) {
      std::vector<uint32_t> unicodeOfGlyph = p.trueType->unicodeOfGlyph();
      const auto& post = p.trueType->postNames;
      Object map = doc_.get(cidFont, "CIDToGIDMap");
      // Prefers Unicode from the program's character maps, then the glyph's post name; glyphs that
      // give no text are not stored.
      auto add = [&](uint32_t cid, uint32_t gid) {
        std::string text;
        if (gid < unicodeOfGlyph.size() && unicodeOfGlyph[gid]) appendUtf8(text, unicodeOfGlyph[gid]);
        else if (gid < post.size()) appendGlyphText(post[gid], text);
        if (!text.empty()) font.cidText_.emplace(cid, std::move(text));
      };
      if (map.isStream()) {
        std::string gids = streamBytes(doc_, *map.asStream());
        // CIDToGIDMap holds two big-endian bytes per CID, capped at 65536 CIDs; an odd trailing
        // byte is ignored. E.g. bytes 00 05 at offset 6 map CID 3 to glyph 5.
        for (size_t i = 0; i + 1 < gids.size() && i / 2 < (1 << 16); i += 2)
          add(uint32_t(i / 2), uint32_t(uint8_t(gids[i])) << 8 | uint8_t(gids[i + 1]));
      } else {
        // Without a map stream, each CID equals its glyph id, starting from glyph 1.
        size_t glyphs = std::max(unicodeOfGlyph.size(), post.size());
        for (uint32_t gid = 1; gid < glyphs; ++gid) add(gid, gid);
      }
    } else if (p.cff && !p.cff->cidKeyed) {
      // A bare CFF font under a CIDFont: CIDs are glyph ids.
      for (uint32_t gid = 1; gid < p.cff->glyphNames.size(); ++gid) {
        std::string text;
        if (appendGlyphText(p.cff->glyphNames[gid], text)) font.cidText_.emplace(gid, std::move(text));
      }
    }
  }

  // A W or W2 array: "c [v ...]" lists metrics from c on, "c1 c2 v ..." gives
  // one metric to a range. An entry is one number in W (the width) and three
  // in W2 (w1y vx vy, of which the advance w1y is kept).
  void readMetrics(const Object& obj, size_t entry, std::vector<Font::CidWidth>& out) {
    const Array& w = obj.asArray();
    // Example: W [1 [500 600] 10 20 300] gives CID 1 → 0.5, CID 2 → 0.6, then CIDs 10..20 → 0.3
    // from the range form, which is consumed as i += 2 + 1.
    for (size_t i = 0; i < w.size() && out.size() < kMaxWidthEntries;) {
      Object first = doc_.resolve(w[i]);
      // A non-number or an unpaired last item ends parsing, and the rest of the array is dropped.
      if (!first.isNumber() || i + 1 >= w.size()) break;
      Object next = doc_.resolve(w[i + 1]);
      int64_t c = first.asInt();
      if (next.isArray()) {
        const Array& list = next.asArray();
        // A partial trailing entry in the list is dropped, and a negative start adds nothing.
        for (size_t k = 0; k + entry <= list.size() && c >= 0 && out.size() < kMaxWidthEntries; k += entry, ++c)
          out.push_back({uint32_t(c), uint32_t(c), number(list[k]) * 0.001});
        i += 2;
      } else if (i + 1 + entry < w.size()) {
        int64_t last = next.asInt();
        // Reversed, negative or oversized ranges are skipped but still consumed.
        if (c >= 0 && last >= c && last <= 0xFFFFFFFF)
          out.push_back({uint32_t(c), uint32_t(last), number(w[i + 2]) * 0.001});
        i += 2 + entry;
      } else {
        break;
      }
    }
    normalise(out);
  }

  double number(const Object& obj) {
    double v = doc_.resolve(obj).asNumber(0);
    return finite(v) ? v : 0;
  }

  // Sorts ranges and drops overlaps so lookups can binary-search; the
  // first definition of a CID wins.
  static void normalise(std::vector<Font::CidWidth>& ranges) {
    // Overlaps resolve toward the lower start, e.g. [10-20] then [15-30] becomes [10-20],[21-30],
    // while [12-14] inside [10-20] is dropped.
    std::stable_sort(ranges.begin(), ranges.end(), [](const auto& a, const auto& b) { return a.lo < b.lo; });
    std::vector<Font::CidWidth> out;
    for (auto r : ranges) {
      if (!out.empty() && r.lo <= out.back().hi) {
        if (r.hi <= out.back().hi) continue;
        r.lo = out.back().hi + 1;
      }
      out.push_back(r);
    }
    ranges = std::move(out);
  }

  void setMetrics(Font& font, const Dict& descriptor, const StandardFontMetrics& metrics) {
    // Ascent and Descent are given in thousandths. Zero or absent values fall back to the FontBBox
    // y values, then to the substitute's metrics.
    double ascent = doc_.get(descriptor, "Ascent").asNumber(0) * 0.001;
    double descent = doc_.get(descriptor, "Descent").asNumber(0) * 0.001;
    Object bbox = doc_.get(descriptor, "FontBBox");
    if (bbox.isArray() && bbox.asArray().size() == 4) {
      if (ascent == 0) ascent = doc_.resolve(bbox.asArray()[3]).asNumber(0) * 0.001;
      if (descent == 0) descent = doc_.resolve(bbox.asArray()[1]).asNumber(0) * 0.001;
    }
    font.ascent_ = ascentOr(ascent, metrics.ascent * 0.001);
    font.descent_ = descentOr(descent, metrics.descent * 0.001);
  }

  static void fill(std::array<std::string, 256>& names, const char* const* table) {
    // nullptr entries become empty names, which later mean "no glyph".
    for (size_t c = 0; c < 256; ++c) names[c] = table[c] ? table[c] : "";
  }

  void applyDifferences(const Dict& encoding, std::array<std::string, 256>& names,
                        std::vector<bool>& fromTrueTypeMaps) {
    Object diffs = doc_.get(encoding, "Differences");
    // code stays -1 until the first number, so names before it are ignored. Each name takes the
    // current code and advances it, e.g. [65 /A /B 97 /a] sets 65, 66 and 97.
    int64_t code = -1;
    for (const Object& item : diffs.asArray()) {
      Object v = doc_.resolve(item);
      if (v.isNumber()) {
        code = v.asInt(-1);
      } else if (v.isName() && code >= 0) {
        if (code <= 255) {
          names[size_t(code)] = v.asName();
          fromTrueTypeMaps[size_t(code)] = false;
        }
        ++code;
      }
    }
  }

  const Document& doc_;
  const Dict& dict_;
};

// Size-limit errors and allocation failures propagate. Every other failure, including a
// non-dictionary object, yields the fallback font, and if even that throws, a default Font.
std::shared_ptr<const Font> Font::load(const Document& doc, const Object& fontObj) {
  try {
    Object resolved = doc.resolve(fontObj);
    if (resolved.isDict()) return FontLoader(doc, resolved.asDict()).load();
  } catch (const Error& e) {
    if (e.kind() == ErrorKind::TooLarge) throw;
  } catch (const std::bad_alloc&) { throw; } catch (...) {
    // A damaged font still shows its text as best it can.
  }
  try {
    return FontLoader::fallback(doc);
  } catch (...) { return std::make_shared<Font>(); }
}

void Font::decode(std::string_view bytes, std::vector<Glyph>& out) const {
  if (!composite_) {
    for (char ch : bytes) {
      uint8_t c = uint8_t(ch);
      Glyph& g = out.emplace_back();
      g.code = c;
      // The bounds check keeps a code table shorter than 256 entries, such as a default Font's,
      // from being read past its end.
      if (c < codes_.size()) {
        g.unicode = codes_[c].unicode;
        g.width = codes_[c].width;
      }
      g.wordSpace = c == 32;
    }
    return;
  }
  // upper_bound finds the first range starting after cid, so only the range just before it can
  // contain cid. E.g. with [10-20] and [21-30], cid 25 hits [21-30], while cid 5 gets the
  // fallback.
  auto lookup = [](const std::vector<CidWidth>& ranges, uint32_t cid, double fallback) {
    auto it =
        std::upper_bound(ranges.begin(), ranges.end(), cid, [](uint32_t c, const CidWidth& r) { return c < r.lo; });
    if (it == ranges.begin()) return fallback;
    --it;
    return cid <= it->hi ? it->width : fallback;
  };
  for (size_t pos = 0; pos < bytes.size();) {
    uint32_t code = 0;
    size_t n = encoding_->nextCode(bytes, pos, code);
    Glyph& g = out.emplace_back();
    g.code = code;
    // Only a one-byte code 32 counts as a word space in composite fonts.
    g.wordSpace = n == 1 && code == 32;
    std::optional<uint32_t> cid;
    std::string codeText;  // the text a Unicode code stands for
    switch (codeKind_) {
      case CodeKind::Cid:
        cid = encoding_->cid(code);
        // An unmapped code becomes CID 0 when the map defines CIDs, or else stays the code itself.
        if (!cid) cid = unmappedCid_.value_or(code);
        break;
      case CodeKind::Unicode:
        // For Unicode codes, the code's raw bytes are read as UTF-16BE text, and its first code
        // point finds a collection CID used for widths.
        appendUtf16be(codeText, bytes.substr(pos, n));
        if (!codeText.empty()) {
          size_t at = 0;
          cid = collectionCid(collection_, nextUtf8(codeText, at));
        }
        break;
      case CodeKind::Opaque: break;
    }
    // The text comes from ToUnicode first, then the code's own Unicode, then CID text from the
    // program, then the collection's table.
    if (!(toUnicode_ && toUnicode_->appendUnicode(code, g.unicode))) {
      if (codeKind_ == CodeKind::Unicode) {
        g.unicode = std::move(codeText);
      } else if (cid) {
        if (auto it = cidText_.find(*cid); it != cidText_.end()) g.unicode = it->second;
        else appendCollectionText(collection_, *cid, g.unicode);
      }
    }
    // With no CID, as for opaque codes, the default width and vertical advance apply.
    g.width = cid ? lookup(widths_, *cid, defaultWidth_) : defaultWidth_;
    if (vertical_) g.vAdvance = cid ? lookup(vAdvances_, *cid, defaultVAdvance_) : defaultVAdvance_;
    pos += n;
  }
}

}  // namespace pdf
