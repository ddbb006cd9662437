/*
 * Loads each font of a document at most once. Fonts given by reference are keyed by the reference,
 * and direct dictionaries by the dictionary's address. A failed load is cached as null like a
 * success.
 */
#include "pdf/content/font_cache.h"

#include <exception>

namespace pdf {

std::shared_ptr<const Font> FontCache::load(const Object& dict) {
  if (!dict.isDict()) return nullptr;
  try {
    return Font::load(doc_, dict);
  } catch (const Error& e) {
    // Only TooLarge and allocation failures propagate, so resource limits stop the work while any
    // other error just leaves the font null.
    if (e.kind() == ErrorKind::TooLarge) throw;
  } catch (const std::bad_alloc&) { throw; } catch (const std::exception&) {
    // A broken font loses its text, not the page.
  }
  return nullptr;
}

std::shared_ptr<const Font> FontCache::get(const Object& entry) {
  if (entry.isRef()) {
    auto it = byRef_.find(entry.asRef());
    if (it != byRef_.end()) return it->second;
    auto font = load(doc_.resolve(entry));
    // Null is stored too, so a broken font is not parsed again.
    byRef_.emplace(entry.asRef(), font);
    return font;
  }
  auto dict = entry.dictPtr();
  if (!dict) return nullptr;
  auto it = direct_.find(dict.get());
  if (it != direct_.end()) return it->second.font;
  auto font = load(entry);
  direct_.emplace(dict.get(), Direct{dict, font});
  return font;
}

}  // namespace pdf
