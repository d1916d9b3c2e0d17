#include <gtest/gtest.h>

#include <string>

#include "reference_model.h"
#include "tavlock/cipher.h"
#include "test_support.h"

namespace {

struct CleanCase {
  const char* name;
  std::string text;
  std::string cleaned;
};

class CleanKeyTable : public testing::TestWithParam<CleanCase> {};

TEST_P(CleanKeyTable, KeepsOnlyAsciiLettersInLowerCase) {
  const CleanCase& c = GetParam();
  EXPECT_EQ(tavlock::CleanKey(c.text), c.cleaned);
  // Widened, each byte becomes the unit of the same value (0xC1 becomes
  // U+00C1): Latin-1 letters are no more letters than the bytes were.
  EXPECT_EQ(tavlock::CleanKey(tavlock_test::Widen(c.text)), tavlock_test::Widen(c.cleaned));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CleanKeyTable,
    testing::Values(CleanCase{"Empty", "", ""}, CleanCase{"MixedCase", "MintGROVE", "mintgrove"},
                    CleanCase{"DigitsBlanksPunctuation", " a1b2 c-d_e.f!g?h ", "abcdefgh"},
                    CleanCase{"LineBreaksAndTabs", "ab\r\ncd\ne\tf\r", "abcdef"},
                    // The codes just outside both letter ranges.
                    CleanCase{"NeighboursOfTheLetterRanges", "@A Z[`a z{", "azaz"},
                    CleanCase{"RepeatedLettersKept", "aAaA", "aaaa"},
                    CleanCase{"OnlyNonLetters", "1234 !?;\r\n", ""},
                    CleanCase{"EmbeddedNul", std::string("a\0b", 3), "ab"},
                    // Bytes whose low seven bits are a letter: 0xC1 -> 'A', 0xE1 -> 'a'.
                    CleanCase{"HighBytes", "\xc1x\xe1y\xda\xfa\x80\xff", "xy"},
                    CleanCase{"AccentedUtf8", "caf\xc3\xa9 \xc3\x84rger", "cafrger"},
                    // U+017F, U+212A and U+0131 case-map to s, k and I in Unicode; they
                    // are still not letters here.
                    CleanCase{"UnicodeCaseMappingsToAscii", "\xc5\xbf|\xe2\x84\xaa|\xc4\xb1|q",
                              "q"}),
    [](const testing::TestParamInfo<CleanCase>& info) { return std::string(info.param.name); });

struct CleanCase16 {
  const char* name;
  std::u16string text;
  std::u16string cleaned;
};

class CleanKeyTable16 : public testing::TestWithParam<CleanCase16> {};

TEST_P(CleanKeyTable16, KeepsOnlyAsciiLettersInLowerCase) {
  EXPECT_EQ(tavlock::CleanKey(GetParam().text), GetParam().cleaned);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CleanKeyTable16,
    testing::Values(CleanCase16{"LongS", u"\u017fa", u"a"},
                    CleanCase16{"KelvinSign", u"\u212aB", u"b"},
                    CleanCase16{"DotlessI", u"\u0131C", u"c"},
                    // Units whose low byte is an ASCII letter must not be narrowed.
                    CleanCase16{"LowByteLooksLikeALetter", u"\u0141\u0161\u4161\u0241d", u"d"},
                    CleanCase16{"FullwidthLetters", u"\uff21\uff41e", u"e"},
                    CleanCase16{"SurrogatePairAndLoneHalves",
                                u"\U0001F600f" + std::u16string(1, char16_t{0xD841}) + u"g" +
                                    std::u16string(1, char16_t{0xDC41}),
                                u"fg"},
                    CleanCase16{"AsciiNoise", u"H-i J\r\nk", u"hijk"}),
    [](const testing::TestParamInfo<CleanCase16>& info) { return std::string(info.param.name); });

TEST(CleanKeySweep, MatchesReferenceModel) {
  tavlock_test::Random rng(0xC1EA);
  for (int i = 0; i < 500; ++i) {
    std::string text = rng.ByteText(rng.Below(60));
    ASSERT_EQ(tavlock::CleanKey(text), refmodel::CleanKey(text)) << "case " << i;
    std::u16string text16 = rng.UnitText(rng.Below(60));
    ASSERT_EQ(tavlock::CleanKey(text16), refmodel::CleanKey(text16)) << "case " << i;
  }
}

}  // namespace
