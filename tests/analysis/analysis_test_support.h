// Seeded random keys and alphabets, and a stretch of English prose, for the
// analysis tests.
#pragma once

#include <algorithm>
#include <random>
#include <string>

#include "tavlock/cipher.h"

namespace analysis_test {

inline std::string RandomKey(std::mt19937& rng, std::size_t length) {
  std::uniform_int_distribution<int> letter(0, 25);
  std::string key;
  for (std::size_t i = 0; i < length; ++i) key.push_back(static_cast<char>('a' + letter(rng)));
  return key;
}

inline tavlock::Alphabet RandomAlphabet(std::mt19937& rng) {
  std::string alphabet(tavlock::PlainAlphabet);
  std::shuffle(alphabet.begin(), alphabet.end(), rng);
  return tavlock::Alphabet(alphabet);
}

// About 1,200 letters of ordinary English, with case, punctuation and line
// breaks.
inline const std::string& Prose() {
  static const std::string text =
      "It was late in the afternoon when the old ferry finally left the harbour. The wind had\n"
      "turned during the night, and the passengers who had waited on the quay since morning\n"
      "were tired, cold and hungry. Nobody spoke much. A woman with two small children found a\n"
      "seat near the stove, and a young man in a grey coat gave her his newspaper so that the\n"
      "children could draw on the margins. Outside, the sea was the colour of slate, and the\n"
      "gulls followed the boat for a while before they gave up and turned back towards the land.\n"
      "The captain, a short man with a loud voice, came down from the bridge to tell them that\n"
      "the crossing would take longer than usual, perhaps three hours instead of two, because\n"
      "of the weather. There was a murmur of complaint, but most people simply nodded and went\n"
      "back to their books or their thoughts. An elderly gentleman opened a basket of apples and\n"
      "offered them around; the children took two each and thanked him politely, as their mother\n"
      "had taught them. When the lights of the island appeared at last, low on the horizon, a\n"
      "few of the passengers went out on deck to watch them grow. The rain had stopped. The air\n"
      "smelled of salt and diesel and wet rope, and somewhere below a radio was playing an old\n"
      "song that everyone seemed to know but nobody could name. It had been a long day, and\n"
      "they were glad, all of them, that it was nearly over and that home was close at hand.\n";
  return text;
}

inline std::string LettersOf(std::string_view text) {
  std::string letters;
  for (const char ch : text) {
    if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) letters.push_back(ch);
  }
  return letters;
}

}  // namespace analysis_test
