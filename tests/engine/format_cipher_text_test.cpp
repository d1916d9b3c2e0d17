/*
 * Checks that ASCII letters are upper-cased and set in groups of five, with a line break after
 * twenty-five, and that other units are dropped. FormatCipherText is compared with written-out
 * answers and, on random text, with the reference model, in bytes and in UTF-16 units.
 * CipherGrouper is then fed text in pieces: GroupInPieces makes the cuts and CheckEveryCut
 * compares the joined output with the model's grouping of the uncut text. The letter count has to
 * carry over from one Feed call to the next, or a space or break would land in the wrong place.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reference_model.h"
#include "tavlock/cipher.h"
#include "test_support.h"

namespace {

using tavlock::CipherGrouper;
using tavlock::FormatCipherText;
using tavlock_test::Widen;

// The fifth group keeps its space in front of the line break, and the break comes with the 25th
// letter itself, not with the 26th.
const std::string kLine = "ABCDE FGHIJ KLMNO PQRST UVWXY \r\n";

struct FormatCase {
  const char* name;
  std::string text;
  std::string grouped;
};

class FormatTable : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatTable, GroupsLettersInFivesAndLinesOfTwentyFive) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(FormatCipherText(c.text), c.grouped);
  EXPECT_EQ(FormatCipherText(Widen(c.text)), Widen(c.grouped));
  // Grouping a grouped text changes nothing.
  EXPECT_EQ(FormatCipherText(c.grouped), c.grouped);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatTable,
    testing::Values(
        FormatCase{"Empty", "", ""}, FormatCase{"NoLetters", "12 ,.;!?\r\n\t", ""},
        FormatCase{"LetterNeighbours", "@[`{", ""}, FormatCase{"Four", "abcd", "ABCD"},
        FormatCase{"Five", "abcde", "ABCDE "}, FormatCase{"Seven", "aBcDeFg", "ABCDE FG"},
        FormatCase{"NoiseDropped", "a-b c\r\nd.e!f 9", "ABCDE F"},
        FormatCase{"TwentyFive", "abcdefghijklmnopqrstuvwxy", kLine},
        FormatCase{"TwentySix", "ABCDEFGHIJKLMNOPQRSTUVWXY z", kLine + "Z"},
        FormatCase{"Fifty", "abcdefghijklmnopqrstuvwxyABCDEFGHIJKLMNOPQRSTUVWXY", kLine + kLine},
        // UTF-8 for e-acute, sharp s, long s, dotless i, Kelvin; then Latin-1
        // bytes. None is an ASCII letter once upper-cased.
        FormatCase{"NonAsciiDropped",
                   "\xc3\xa9\xc3\x9f\xc5\xbf\xc4\xb1\xe2\x84\xaa\xc1\xe1\xff\x80 ab", "AB"}),
    [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

TEST(FormatCipherText16, DropsEveryUnitThatIsNotAnAsciiLetter) {
  // Several of these units turn into ASCII letters if they are cut to their low byte or
  // case-mapped by Unicode rules: U+0141 ends in 0x41, "A", and U+017F upper-cases to "S".
  std::u16string text = u"\u017f\u0131\u212a\uff41\u0141\u0161\u4161\u00e1\U0001F600a";
  text += char16_t{0xD841};
  text += u"b";
  text += char16_t{0xDC61};
  EXPECT_EQ(FormatCipherText(text), u"AB");
}

TEST(FormatCipherText, MatchesModelAndIsIdempotent) {
  tavlock_test::Random rng(0xF0F);
  for (int i = 0; i < 500; ++i) {
    std::string text = rng.ByteText(rng.Below(90));
    std::string grouped = FormatCipherText(text);
    ASSERT_EQ(grouped, refmodel::FormatCipherText(text, std::string("\r\n"))) << "case " << i;
    // Holds because the spaces and breaks of the first grouping are not letters: they are dropped
    // and put back at the same counts.
    ASSERT_EQ(FormatCipherText(grouped), grouped);

    std::u16string text16 = rng.UnitText(rng.Below(90));
    std::u16string grouped16 = FormatCipherText(text16);
    ASSERT_EQ(grouped16, refmodel::FormatCipherText(text16, std::u16string(u"\r\n")));
    ASSERT_EQ(FormatCipherText(grouped16), grouped16);
  }
}

TEST(CipherGrouper, DefaultLineBreakMatchesFormatCipherText) {
  CipherGrouper grouper;
  std::string out;
  grouper.Feed(std::string_view("abcdefghijklmnopqrstuvwxyz"), out);
  EXPECT_EQ(out, kLine + "Z");
}

TEST(CipherGrouper, UnixLineBreak) {
  CipherGrouper grouper("\n");
  std::string out;
  // The 51 letters fill two lines and leave one over, so the second break shows that the count
  // starts again after 25.
  grouper.Feed(std::string_view("abcdefghijklmnopqrstuvwxyABCDEFGHIJKLMNOPQRSTUVWXYz"), out);
  EXPECT_EQ(out, "ABCDE FGHIJ KLMNO PQRST UVWXY \nABCDE FGHIJ KLMNO PQRST UVWXY \nZ");

  CipherGrouper grouper16("\n");
  std::u16string out16;
  grouper16.Feed(std::u16string_view(u"abcdefghijklmnopqrstuvwxyz"), out16);
  EXPECT_EQ(out16, u"ABCDE FGHIJ KLMNO PQRST UVWXY \nZ");
}

// Feeds the text to a single grouper, which appends to one output. Cuts must ascend and stay
// within the text, since end - begin is unsigned. The end of the text is added here: cuts 3 and 5
// in 8 units give pieces of 3, 2 and 3.
template <typename CharT>
std::basic_string<CharT> GroupInPieces(const std::basic_string<CharT>& text,
                                       std::string_view line_break,
                                       const std::vector<std::size_t>& cuts) {
  CipherGrouper grouper(line_break);
  std::basic_string<CharT> out;
  std::size_t begin = 0;
  std::vector<std::size_t> ends = cuts;
  ends.push_back(text.size());
  for (std::size_t end : ends) {
    grouper.Feed(std::basic_string_view<CharT>(text.data() + begin, end - begin), out);
    begin = end;
  }
  return out;
}

template <typename CharT>
void CheckEveryCut(const std::basic_string<CharT>& text, std::string_view line_break,
                   tavlock_test::Random& rng) {
  // Widens the break unit by unit, which is enough for the ASCII breaks used here; the model needs
  // it in the text's own type.
  std::basic_string<CharT> lb(line_break.begin(), line_break.end());
  const std::basic_string<CharT> whole = refmodel::FormatCipherText(text, lb);
  ASSERT_EQ(GroupInPieces(text, line_break, {}), whole);
  for (std::size_t size = 1; size <= text.size(); ++size) {
    std::vector<std::size_t> cuts;
    for (std::size_t at = size; at < text.size(); at += size) cuts.push_back(at);
    ASSERT_EQ(GroupInPieces(text, line_break, cuts), whole) << "size " << size;
  }
  // The first cut is at 0, so each trial starts with an empty piece, which must leave the count
  // alone.
  for (int trial = 0; trial < 100; ++trial) {
    std::vector<std::size_t> cuts;
    for (std::size_t at = 0; at <= text.size(); at += rng.Below(9)) cuts.push_back(at);
    ASSERT_EQ(GroupInPieces(text, line_break, cuts), whole) << "trial " << trial;
  }
}

TEST(CipherGrouper, AnyCutGivesTheWholeTextResult) {
  tavlock_test::Random rng(0x6E0);
  for (std::string_view line_break : {"\r\n", "\n"}) {
    CheckEveryCut(rng.ByteText(90), line_break, rng);
    CheckEveryCut(rng.UnitText(90), line_break, rng);
  }
}

}  // namespace
