#include "pdf/fonts/standard_fonts.h"

#include <gtest/gtest.h>

#include <string>

namespace pdf {
namespace {

TEST(StandardFonts, NamesAndAliases) {
  struct Case {
    const char* baseFont;
    const char* expected;  // nullptr: not a standard font
  } cases[] = {
      {"Helvetica", "Helvetica"},
      {"Times-Roman", "Times-Roman"},
      {"ZapfDingbats", "ZapfDingbats"},
      {"ABCDEF+Courier-Bold", "Courier-Bold"},
      {"Arial", "Helvetica"},
      {"ArialMT", "Helvetica"},
      {"Arial,Bold", "Helvetica-Bold"},
      {"Arial-BoldMT", "Helvetica-Bold"},
      {"Arial,BoldItalic", "Helvetica-BoldOblique"},
      {"Arial-ItalicMT", "Helvetica-Oblique"},
      {"TimesNewRoman", "Times-Roman"},
      {"TimesNewRomanPSMT", "Times-Roman"},
      {"TimesNewRoman,Bold", "Times-Bold"},
      {"TimesNewRomanPS-BoldItalicMT", "Times-BoldItalic"},
      {"Times New Roman,Italic", "Times-Italic"},
      {"CourierNew", "Courier"},
      {"CourierNewPS-BoldMT", "Courier-Bold"},
      {"CourierNew,Italic", "Courier-Oblique"},
      {"Symbol", "Symbol"},
      {"Arial-Black", nullptr},
      {"ArialNarrow", nullptr},
      {"Calibri", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    const StandardFontMetrics* font = findStandardFont(c.baseFont);
    if (c.expected) {
      // ASSERT ends the test here, since the next line would dereference nullptr.
      ASSERT_NE(font, nullptr) << c.baseFont;
      EXPECT_STREQ(font->name, c.expected) << c.baseFont;
    } else {
      EXPECT_EQ(font, nullptr) << c.baseFont;
    }
  }
}

TEST(StandardFonts, SubstitutesFollowNameAndFlags) {
  // With no keyword and no flag the choice falls through to Helvetica.
  EXPECT_STREQ(substituteFont("Calibri", 0).name, "Helvetica");
  EXPECT_STREQ(substituteFont("Calibri-Bold", 0).name, "Helvetica-Bold");
  // Flag 1 is fixed pitch, which outranks every other test.
  EXPECT_STREQ(substituteFont("Consolas", 1).name, "Courier");           // fixed pitch
  EXPECT_STREQ(substituteFont("Georgia", 2).name, "Times-Roman");        // serif
  // 2 | 64 is Serif plus Italic; Times names its slanted style "Italic", not "Oblique".
  EXPECT_STREQ(substituteFont("Georgia", 2 | 64).name, "Times-Italic");  // serif, italic
  EXPECT_STREQ(substituteFont("OpenSans-Regular", 2).name, "Helvetica") << "a sans name outweighs the flag";
  // A standard alias is returned by findStandardFont before any keyword or flag is read.
  EXPECT_STREQ(substituteFont("Arial,Bold", 0).name, "Helvetica-Bold");
}

TEST(StandardFonts, Widths) {
  struct Case {
    const char* font;
    const char* glyph;
    int width;
  } cases[] = {
      {"Helvetica", "A", 667},
      {"Helvetica", "space", 278},
      {"Helvetica-Bold", "A", 722},
      {"Times-Roman", "A", 722},
      {"Times-Italic", "a", 500},
      {"Courier", "W", 600},
      {"Courier-BoldOblique", "fi", 600},
      {"Symbol", "alpha", 631},
      {"ZapfDingbats", "a1", 974},
      {"Helvetica", "Euro", 556},
      {"Helvetica", "no-such-glyph", -1},
      {"Symbol", "A", -1},
  };
  for (const auto& c : cases) {
    const StandardFontMetrics* font = findStandardFont(c.font);
    ASSERT_NE(font, nullptr) << c.font;
    // -1 marks a glyph missing from the font's table.
    EXPECT_EQ(standardGlyphWidth(*font, c.glyph), c.width) << c.font << " " << c.glyph;
  }
  const StandardFontMetrics* helvetica = findStandardFont("Helvetica");
  // Only loose bounds are checked, in glyph space; a descent is negative.
  EXPECT_GT(helvetica->ascent, 650);
  EXPECT_LT(helvetica->descent, -150);
}

}  // namespace
}  // namespace pdf
