// Dictionaries built from a list of entries at once must come out as the same
// list given to set() one entry at a time would leave them.
#include "pdf/object/object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pdf {
namespace {

using Entries = std::vector<Dict::Entry>;

Dict setInTurn(const Entries& entries) {
  Dict d;
  for (const auto& [key, value] : entries) d.set(key, value);
  return d;
}

// n distinct keys k0 … k(n-1), each valued by its index.
Entries numbered(int n) {
  Entries out;
  for (int i = 0; i < n; ++i) out.emplace_back("k" + std::to_string(i), Object(i));
  return out;
}

Entries with(Entries base, const Entries& more) {
  base.insert(base.end(), more.begin(), more.end());
  return base;
}

TEST(DictFromEntries, LeavesWhatSetInTurnLeaves) {
  // Both sides of the size from which repeats are found by hashing.
  Entries large = numbered(200);
  Entries interleaved = numbered(40);
  interleaved.insert(interleaved.begin() + 10, {"k30", Object::name("early")});
  const struct {
    const char* what;
    Entries entries;
  } cases[] = {
      {"empty", {}},
      {"few, distinct", numbered(5)},
      {"few, the first repeated last", with(numbered(5), {{"k0", Object::name("last")}})},
      {"many, distinct", large},
      {"many, the first, a middle and the last repeated",
       with(large, {{"k0", Object::name("a")}, {"k100", Object(true)}, {"k199", Object()}, {"k0", Object(-1)}})},
      {"many, a repeat before the key's second place", interleaved},
      {"many, all one key", Entries(50, {"same", Object(7)})},
      {"many, an empty key among them", with(large, {{"", Object(1)}, {"", Object(2)}})},
  };
  for (const auto& c : cases) {
    const Dict expected = setInTurn(c.entries);
    const Dict built = Dict::fromEntries(c.entries);
    EXPECT_EQ(built, expected) << c.what;
    EXPECT_EQ(built.size(), expected.size()) << c.what;
  }
}

TEST(DictFromEntries, ARepeatedKeyKeepsItsPlaceAndTakesTheLastValue) {
  Entries entries = numbered(100);
  entries.emplace_back("k3", Object::name("second"));
  entries.emplace_back("k3", Object::name("third"));
  const Dict d = Dict::fromEntries(entries);
  ASSERT_EQ(d.size(), 100u);
  auto it = d.begin() + 3;
  EXPECT_EQ(it->first, "k3");
  EXPECT_TRUE(it->second.isName("third"));
  EXPECT_EQ((d.end() - 1)->first, "k99");
  EXPECT_TRUE(d.get("k3").isName("third"));
}

}  // namespace
}  // namespace pdf
