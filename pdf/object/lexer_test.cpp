/*
 * Drives Lexer and ObjectReader over short sources; readOne builds a fresh lexer and reader for
 * each source and returns the first object read, or null when that read fails. The cases cover
 * string and name decoding, lenient numbers, references and their look-ahead, damaged and deeply
 * nested input, repeated keys and the byte budget.
 */
#include "pdf/object/lexer.h"

#include <gtest/gtest.h>

namespace pdf {
namespace {

Object readOne(std::string_view src, bool refs = true) {
  Lexer lex(src);
  ObjectReader reader(lex, refs);
  Object out;
  reader.read(out);
  return out;
}

TEST(Lexer, LiteralStringEscapesAndBalancedParens) {
  struct Case {
    const char* src;
    std::string bytes;
  } cases[] = {
      {"(a(b)c)", "a(b)c"},
      {"(\\(\\)\\\\)", "()\\"},
      {"(\\101\\60x\\0)", std::string("A0x\0", 4)},
      {"(line\\\ncont)", "linecont"},
      {"(cr\r\nlf)", "cr\nlf"},
      {"(\\n\\t\\q)", "\n\tq"},
      {"(unterminated", "unterminated"},
  };
  // \101 is 'A', \60 is '0' and \0 a NUL byte, hence the four-byte expectation; the unterminated
  // string keeps every byte to the end.
  for (const auto& c : cases) EXPECT_EQ(readOne(c.src).asString(), c.bytes) << c.src;
}

TEST(Lexer, HexStringsAndNames) {
  // The odd last digit 6 is padded to 0x60, a backquote; the spaces between digits are skipped.
  EXPECT_EQ(readOne("<48 65 6c6C6>").asString(), std::string("Hell`"));
  // #20 decodes to a space and #2f to a slash.
  EXPECT_EQ(readOne("/A#20B#2f").asName(), "A B/");
  EXPECT_EQ(readOne("/#zz").asName(), "#zz");
  EXPECT_EQ(readOne("/").asName(), "");
}

TEST(Lexer, NumbersLenient) {
  struct Case {
    const char* src;
    bool isInt;
    double value;
  } cases[] = {{"42", true, 42},   {"-17", true, -17},     {"+3", true, 3},
               {".5", false, 0.5}, {"-.25", false, -0.25}, {"4.", false, 4},
               {"--1", true, -1},  {"1.2.3", false, 1.2},  {"99999999999999999999", false, 1e20},
               {"-", true, 0}};
  // "-" alone reads as Int 0, and twenty nines overflow int64 into a Real.
  for (const auto& c : cases) {
    Object o = readOne(c.src);
    EXPECT_EQ(o.isInt(), c.isInt) << c.src;
    EXPECT_DOUBLE_EQ(o.asNumber(), c.value) << c.src;
  }
}

TEST(ObjectReader, NestedStructuresAndRefs) {
  // The trailing 3 is followed by ']', so its look-ahead fails and the ']' is given back for the
  // array to close on.
  Object o = readOne("<< /Type /Page /Kids [1 0 R 2 0 R 3] /N null /B true /D << /X 1.5 >> >>");
  const Dict& d = o.asDict();
  EXPECT_TRUE(d.get("Type").isName("Page"));
  ASSERT_EQ(d.get("Kids").asArray().size(), 3u);
  EXPECT_EQ(d.get("Kids").asArray()[1].asRef(), (Ref{2, 0}));
  EXPECT_EQ(d.get("Kids").asArray()[2].asInt(), 3);
  EXPECT_TRUE(d.get("B").asBool());
  EXPECT_DOUBLE_EQ(d.get("D").asDict().get("X").asNumber(), 1.5);
}

TEST(ObjectReader, RefsOffInContentAndLookAheadGivenBack) {
  Lexer lex("1 0 R 7 8 Tj");
  ObjectReader reader(lex, false);
  Object o;
  // With refs off, "1 0 R" is two integers, and then R stops the read as an unknown keyword.
  ASSERT_TRUE(reader.read(o));
  EXPECT_EQ(o.asInt(), 1);
  ASSERT_TRUE(reader.read(o));
  EXPECT_EQ(o.asInt(), 0);
  EXPECT_FALSE(reader.read(o));
  EXPECT_EQ(reader.stop().text, "R");

  Lexer lex2("12 0 obj << >> endobj");
  ObjectReader r2(lex2, true);
  ASSERT_TRUE(r2.read(o));
  EXPECT_EQ(o.asInt(), 12);
  // Reading 12 leaves 0 and obj in look-ahead; sync seeks back to the 0 so the lexer resumes
  // there.
  r2.sync();
  Token t;
  lex2.next(t);
  EXPECT_EQ(t.kind, Tok::Int);
  EXPECT_EQ(t.i, 0);
}

TEST(ObjectReader, DamagedSyntaxDegrades) {
  // A dictionary cut short by endobj keeps what it has and gives endobj back.
  Lexer lex("<< /A 1 /B [1 2 endobj");
  ObjectReader reader(lex, true);
  Object o;
  // The array stops at endobj and gives it back, the dictionary gives it back again, and the first
  // read still succeeds.
  ASSERT_TRUE(reader.read(o));
  EXPECT_EQ(o.asDict().get("A").asInt(), 1);
  EXPECT_EQ(o.asDict().get("B").asArray().size(), 2u);
  EXPECT_FALSE(reader.read(o));
  EXPECT_EQ(reader.stop().text, "endobj");
}

TEST(ObjectReader, DeepNestingIsBounded) {
  std::string deep(100000, '[');
  // Must finish without running out of stack, since tokens past the nesting limit are dropped
  // without recursion.
  Object o = readOne(deep);
  EXPECT_TRUE(o.isArray());
}

TEST(ObjectReader, DuplicateKeysLastWins) {
  Object d = readOne("<< /A 1 /B 3 /A 2 >>");
  EXPECT_EQ(d.asDict().get("A").asInt(), 2);
  EXPECT_EQ(d.asDict().begin()->first, "A");  // in the place of the first
  EXPECT_EQ(d.asDict().size(), 2u);
  // A dictionary of many keys is built in one pass.
  std::string many = "<<";
  // 50000 keys go far past the 16 searched in place, so the hash index is used.
  for (int i = 0; i < 50000; ++i) many += " /k" + std::to_string(i) + " " + std::to_string(i);
  Object big = readOne(many + " /k7 -1 >>");
  EXPECT_EQ(big.asDict().size(), 50000u);
  EXPECT_EQ(big.asDict().get("k7").asInt(), -1);
}

TEST(ObjectReader, BudgetBoundsWhatOneReadBuilds) {
  struct Case {
    const char* name;
    std::string text;
    bool within;  // read whole within 1000 bytes
  } cases[] = {
      {"short string", "(abc) x", true},
      {"long literal string", "(" + std::string(5000, 'a') + ") x", false},
      {"long hex string", "<" + std::string(5000, 'a') + "> x", false},
      {"long name", "/" + std::string(5000, 'a') + " x", false},
      {"one long number", "[" + std::string(2000, '1') + "]", true},
      {"array of many elements",
       [] {
         std::string a = "[";
         for (int i = 0; i < 500; ++i) a += "1 ";
         return a + "]";
       }(),
       false},
      {"dictionary of many keys",
       [] {
         // Each new key is charged at least 48 bytes in set(), so 100 keys pass 1000.
         std::string a = "<<";
         for (int i = 0; i < 100; ++i) a += "/k" + std::to_string(i) + " 1 ";
         return a + ">>";
       }(),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Lexer lex(c.text);
    ObjectReader reader(lex, false);
    reader.setBudget(1000);
    Object o;
    EXPECT_EQ(reader.read(o), c.within);
    EXPECT_EQ(reader.exhausted(), !c.within);
    // A spent budget reads as end of input: stop() is a default token, whose kind is Eof.
    if (!c.within) { EXPECT_EQ(reader.stop().kind, Tok::Eof); }
  }
  // A keyword past the bound is junk, not kept.
  const std::string keyword = std::string(5000, 'k') + " Tj";
  Lexer lex(keyword);
  ObjectReader reader(lex, false);
  reader.setBudget(1000);
  Object o;
  // An overlong keyword is not charged, so the budget is not spent; it stops the read with empty
  // text.
  EXPECT_FALSE(reader.read(o));
  EXPECT_FALSE(reader.exhausted());
  EXPECT_EQ(reader.stop().kind, Tok::Keyword);
  EXPECT_TRUE(reader.stop().text.empty());
}

}  // namespace
}  // namespace pdf
