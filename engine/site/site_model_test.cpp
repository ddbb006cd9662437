#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/site/site_model.h"

namespace engine {
namespace {

// The lists are read from the document only when asked for, one page at a
// time, and only for the pages listed.
TEST(OperatorLists, FetchesAListedPageWhenAskedForIt) {
  std::vector<int> fetched;
  OperatorLists lists({0, 3}, [&](int page) {
    fetched.push_back(page);
    if (page == 3) throw std::runtime_error("bad content");
    return std::vector<pdf::Op>{pdf::Op{pdf::OpCode::Save, {}, nullptr}, pdf::Op{pdf::OpCode::Restore, {}, nullptr}};
  });
  EXPECT_TRUE(fetched.empty());
  EXPECT_EQ(lists.pages(), (std::vector<int>{0, 3}));
  EXPECT_TRUE(lists.contains(3));
  EXPECT_FALSE(lists.contains(1));

  EXPECT_EQ(lists.fetch(0).size(), 2u);
  EXPECT_EQ(lists.fetch(0).size(), 2u);  // read anew: nothing is kept
  EXPECT_TRUE(lists.fetch(1).empty());
  EXPECT_THROW(lists.fetch(3), std::runtime_error);
  EXPECT_EQ(fetched, (std::vector<int>{0, 0, 3}));

  EXPECT_TRUE(OperatorLists().fetch(0).empty());
}

}  // namespace
}  // namespace engine
