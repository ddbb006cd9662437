/*
 * Maps the three enumerations to their stored names and back through fixed tables, where the table
 * index is the enumerator's value. nameOf reads a table directly; the *Named functions search it
 * and give nullopt for unknown text, which the JSON reader turns into a kept default.
 */
#include "engine/model/records.h"

#include <array>
#include <utility>

namespace engine {

namespace {

// Entry i names enumerator i, so this order must match CategoryKey's declaration; e.g. pipe is 1
// and reads "pipe".
constexpr std::array<std::string_view, 16> kCategories = {
    "drainage", "pipe",  "water",   "sewer",  "asphalt", "curb",    "sidewalk",  "striping",
    "signs",    "trees", "erosion", "window", "door",    "opening", "reference", "other"};
constexpr std::array<std::string_view, 5> kSources = {"schedule", "tag", "callout", "table", "keyword"};
// Stored in upper case; "ok" or "verify" would not match.
constexpr std::array<std::string_view, 2> kStatuses = {"OK", "VERIFY"};

// Linear, case-sensitive exact match; e.g. "storm" matches nothing and gives nullopt.
template <typename E, size_t N>
std::optional<E> named(const std::array<std::string_view, N>& names, std::string_view name) {
  for (size_t i = 0; i < N; ++i)
    if (names[i] == name) return static_cast<E>(i);
  return std::nullopt;
}

}  // namespace

std::string_view nameOf(CategoryKey key) { return kCategories[static_cast<size_t>(key)]; }
std::string_view nameOf(ItemSource source) { return kSources[static_cast<size_t>(source)]; }
std::string_view nameOf(ItemStatus status) { return kStatuses[static_cast<size_t>(status)]; }

std::optional<CategoryKey> categoryKeyNamed(std::string_view name) { return named<CategoryKey>(kCategories, name); }
std::optional<ItemSource> itemSourceNamed(std::string_view name) { return named<ItemSource>(kSources, name); }
std::optional<ItemStatus> itemStatusNamed(std::string_view name) { return named<ItemStatus>(kStatuses, name); }

}  // namespace engine
