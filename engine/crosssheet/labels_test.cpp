/*
 * Table-driven checks of the label and value text functions, each test listing inputs with the
 * outcome wanted and looping over them. Every expectation streams its input, so a failing row
 * names itself. The tests cover reading an attribute from a label, and splitting a label at its
 * longest recognised attribute tail. They also cover value keys by kind, subject parsing,
 * fixed-decimal rounding and leading numbers. The tests share no state.
 */
#include "engine/crosssheet/labels.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// A null key means the label must yield no attribute; other rows fix the key, the readable name
// and the kind. Suffix-bearing keys such as permit-BUILDING and setback-FRONT YARD carry words
// from the label itself, while a bare PARCEL or SETBACK names nothing.
TEST(Labels, AttributeOfALabel) {
  struct Case {
    const char* label;
    const char* key;  // nullptr: no attribute
    const char* name;
    const char* kind;
  } cases[] = {
      {"TOB", "tob", "Top of bank elevation", "elevation"},
      {"3. Top of Bank Elev.:", "tob", "Top of bank elevation", "elevation"},  // note number, elevation word, colon
      {"TOP BANK EL", "tob", "Top of bank elevation", "elevation"},
      {"NORMAL WATER LEVEL", "nwl", "Normal water level", "elevation"},  // LEVEL is no elevation word
      {"N.W.L. =", "nwl", "Normal water level", "elevation"},
      {"DHW 100-YR", "dhw-100", "Design high water (100-yr)", "elevation"},
      {"DHW25YEAR", "dhw-25", "Design high water (25-yr)", "elevation"},
      {"WEIR 2", "weir-2", "Weir 2 elevation", "elevation"},
      {"SEASONAL HIGH WATER TABLE", "shw", "Seasonal high water", "elevation"},
      {"FIN. FLOOR", "ffe", "Finished floor elevation", "elevation"},
      {"FOLIO", "folio", "Folio number", "id"},
      {"PARCEL", nullptr, nullptr, nullptr},  // needs its suffix
      {"PARCEL ID", "parcel", "Parcel number", "id"},
      {"PARCEL AREA", "site-area", "Site area", "area"},
      {"JOB NO.", "job-no", "Job number", "id"},
      {"SITE ADDRESS", "address", "Project address", "text"},
      {"PERMIT NO", "permit-main", "Permit number", "id"},
      {"BUILDING PERMIT #", "permit-BUILDING", "BUILDING Permit number", "id"},
      {"PROJECT CASE NO", "case-main", "Case number", "id"},
      {"ZONING CASE NUMBER", "case-ZONING", "Case number", "id"},
      {"FRONT YARD SETBACK", "setback-FRONT YARD", "Front Yard setback", "distance"},
      {"SIDE STREET YARD SETBACK", "setback-SIDE STREET", "Side Street setback", "distance"},
      {"SETBACK", nullptr, nullptr, nullptr},
      {"ZONING", "zoning", "Zoning", "text"},
      // Existing and proposed zoning are two attributes.
      {"EXISTING ZONING", "zoning-EXISTING", "Existing zoning", "text"},
      {"PROPOSED ZONING DISTRICT", "zoning-PROPOSED", "Proposed zoning", "text"},
      {"GENERAL NOTES", nullptr, nullptr, nullptr},
      {"", nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    auto a = parseAttribute(c.label);
    // For a row expecting nothing, only absence is checked, and the wrongly found key is printed;
    // name and kind are not read.
    if (!c.key) {
      EXPECT_FALSE(a) << c.label << " -> " << (a ? a->key : "");
      continue;
    }
    // ASSERT ends the whole test at the first missing attribute, so the dereferences below never
    // touch an empty optional.
    ASSERT_TRUE(a) << c.label;
    EXPECT_EQ(a->key, c.key) << c.label;
    EXPECT_EQ(a->label, c.name) << c.label;
    EXPECT_EQ(a->kind, c.kind) << c.label;
  }
}

// The subject is what stands before the attribute and is empty when the whole label is the
// attribute: POND BOTTOM reads as bottom with no subject, not as BOTTOM of a subject POND.
TEST(Labels, LongestRecognisedTailIsTheAttribute) {
  struct Case {
    const char* label;
    const char* key;
    const char* subject;
  } cases[] = {
      {"POND 1 TOB", "tob", "POND 1"},
      {"WET DETENTION POND 3 TOP OF BANK", "tob", "WET DETENTION POND 3"},
      {"POND BOTTOM", "bottom", ""},  // the whole label, not BOTTOM of POND
      {"PROJECT NO.", "project-no", ""},
  };
  for (const Case& c : cases) {
    auto f = findAttribute(c.label);
    ASSERT_TRUE(f) << c.label;
    EXPECT_EQ(f->attr.key, c.key) << c.label;
    EXPECT_EQ(f->subject, c.subject) << c.label;
  }
  // A long note before the attribute is its subject, whatever its length.
  std::string note;
  // Forty copies of the 14-character phrase make a 560-character prefix, so the test shows the
  // subject has no length cap.
  for (int i = 0; i < 40; ++i) note += "SEE AREA NOTE ";
  auto longLabel = findAttribute(note + "POND 1 TOB");
  ASSERT_TRUE(longLabel);
  EXPECT_EQ(longLabel->attr.key, "tob");
  EXPECT_EQ(longLabel->subject, note + "POND 1");
  auto longPermit = findAttribute(note + "PERMIT NO");
  ASSERT_TRUE(longPermit);
  // For PERMIT NO the words before it go into the key rather than the subject: the note without
  // its trailing space, after permit-.
  EXPECT_EQ(longPermit->attr.key, "permit-" + note.substr(0, note.size() - 1));
  EXPECT_FALSE(findAttribute("DRAWN BY"));
  // No split when the separator is the first character, since the label would be empty.
  EXPECT_FALSE(splitLabel(": 24.50"));
  // The split is at the first separator, here '=' before the ':', and neither half is trimmed.
  auto s = splitLabel("TOB = 24.50: see note");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->label, "TOB ");
  EXPECT_EQ(s->rest, " 24.50: see note");
}

// The key is the form values compare by, and display is the text as shown. Areas convert to square
// feet: 2.35 AC is 2.35 x 43,560 = 102,366 SF, and 1.5 AC is 65,340 SF. Text keys drop spaces and
// hyphens and upper-case, while their display only collapses and trims spaces.
TEST(Labels, ValueKeysByKind) {
  struct Case {
    const char* kind;
    const char* text;
    const char* key;  // nullptr: no reading
    const char* display;
  } cases[] = {
      {"elevation", " 24.5' (TYP.)", "24.50", "24.5'"},
      {"elevation", "EL. 12.40", "12.40", "12.40"},
      {"elevation", "-12 '", "-12.00", "-12 '"},
      {"elevation", "24", nullptr, nullptr},  // a whole number needs its foot mark
      {"distance", "25 FT. MIN", "25.00", "25 FT."},
      {"distance", "7.5'", "7.50", "7.5'"},
      {"id", "A-12", nullptr, nullptr},  // fewer than three digits
      {"id", "C-3", nullptr, nullptr},
      {"id", "12-345-6789", "12-345-6789", "12-345-6789"},
      {"id", "12 345 6789", nullptr, nullptr},  // only its first run, 12
      {"id", "b-2021-044", "B-2021-044", "b-2021-044"},
      // Areas compare in square feet and show as printed.
      {"area", "2.35 AC", "102366.00 SF", "2.35 AC"},
      {"area", "102,366 SF", "102366.00 SF", "102,366 SF"},
      {"area", "1.5 ± acres", "65340.00 SF", "1.5 ± acres"},
      {"area", "12,400 SQ. FT.", "12400.00 SF", "12,400 SQ. FT"},
      {"area", "2.35", nullptr, nullptr},
      {"text", " C-2  General Commercial ", "C2GENERALCOMMERCIAL", "C-2 General Commercial"},
      {"text", "A", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    auto v = parseValue(c.kind, c.text);
    if (!c.key) {
      EXPECT_FALSE(v) << c.kind << " " << c.text << " -> " << (v ? v->key : "");
      continue;
    }
    ASSERT_TRUE(v) << c.kind << " " << c.text;
    EXPECT_EQ(v->key, c.key) << c.text;
    EXPECT_EQ(v->display, c.display) << c.text;
  }
}

// A class word with a short designator after it identifies one thing. A word following the number
// (POND 1 NORTH) or a four-digit number (LOT 1234) leaves it unidentified. Without a class word,
// cls falls back to the last word, even "[1]" or "C-1)".
TEST(Labels, SubjectsAndWhetherTheyNameOneThing) {
  struct Case {
    const char* text;
    const char* name;
    const char* cls;
    bool identified;
  } cases[] = {
      {"Pond 1", "POND 1", "POND", true},
      {"POND #2", "POND #2", "POND", true},
      {"BLDG A", "BLDG A", "BLDG", true},
      {"LOT 12", "LOT 12", "LOT", true},
      {"WET DETENTION POND 3", "WET DETENTION POND 3", "POND", true},
      {"Pond 3 data:", "POND 3", "POND", true},
      {"P-1", "P-1", "P-1", true},
      {"NORTH POND", "NORTH POND", "POND", false},
      {"POND 1 NORTH", "POND 1 NORTH", "POND", false},
      {"LOT 1234", "LOT 1234", "LOT", false},
      {"METADATA", "METADATA", "METADATA", false},  // DATA inside a word stays
      {"", "", "", false},
      // Pattern characters are plain text.
      {"(POND*) [1]", "(POND*) [1]", "[1]", false},
      {"GENERAL NOTES (SEE SHEET C-1)", "GENERAL NOTES (SEE SHEET C-1)", "C-1)", false},
  };
  for (const Case& c : cases) {
    ParsedSubject s = parseSubject(c.text);
    EXPECT_EQ(s.name, c.name) << c.text;
    EXPECT_EQ(s.cls, c.cls) << c.text;
    EXPECT_EQ(s.identified, c.identified) << c.text;
  }
}

// 0.125 and -1.125 are exact in binary, so their halves round away from zero to 0.13 and -1.13,
// and 9.999 carries into 10.00.
TEST(Labels, FixedDecimalsRoundHalfAwayFromZero) {
  struct Case {
    double v;
    int digits;
    const char* want;
  } cases[] = {{2.5, 0, "3"},        {0.125, 2, "0.13"},       {1.005, 2, "1.00"},  // 1.005 is stored below the half
               {-1.125, 2, "-1.13"}, {102366, 2, "102366.00"}, {9.999, 2, "10.00"}, {0, 2, "0.00"}};
  for (const Case& c : cases) EXPECT_EQ(toFixed(c.v, c.digits), c.want) << c.v;
  // Reading stops at the second dot. "-" and ".." hold no digit, so they give none.
  EXPECT_EQ(leadingNumber("12.5.3"), 12.5);
  EXPECT_EQ(leadingNumber("-.5"), -0.5);
  EXPECT_FALSE(leadingNumber("-"));
  EXPECT_FALSE(leadingNumber(".."));
}

}  // namespace
}  // namespace engine
