// tavlock-cli assess: how strong a puzzle is, in one screen. The plain text
// is enciphered with the keys given and attacked the ways the analysis
// library attacks: by dictionary, by known plain text, by letter
// frequencies.
#include <atomic>
#include <memory>

#include "bounded_input.h"
#include "command_options.h"
#include "commands.h"
#include "failures.h"
#include "file_io.h"
#include "file_roles.h"
#include "progress_line.h"
#include "report_layout.h"
#include "tavlock/analysis/assess.h"
#include "tavlock/analysis/stats.h"
#include "tavlock/cipher.h"
#include "tavlock/cli/printable.h"
#include "text_join.h"
#include "text_output.h"
#include "word_list.h"

namespace tavlock::cli {
namespace {

// How many of the list entries equivalent to a key are named.
constexpr std::size_t kShownEntries = 4;

struct Lists {
  WordList keys;
  WordList prekeys;
};

std::string Entries(const std::vector<std::string>& entries) {
  std::string text;
  for (std::size_t i = 0; i < entries.size() && i < kShownEntries; ++i) {
    if (i > 0) text += ", ";
    text += entries[i];
  }
  if (entries.size() > kShownEntries) {
    text += " and " + Count(entries.size() - kShownEntries) + " more";
  }
  return text;
}

bool KeysInLists(const analysis::DictionaryAssessment& dictionary) {
  return !dictionary.key_entries.empty() &&
         (dictionary.prekey_empty || !dictionary.prekey_entries.empty());
}

// What a dictionary attack that finds the keys costs: with an empty
// pre-key, crack needs the key list alone.
double AttackSeconds(const analysis::DictionaryAssessment& dictionary, const Lists& lists) {
  if (dictionary.pairs_per_second <= 0) return -1;
  if (dictionary.prekey_empty) {
    return static_cast<double>(lists.keys.entries.size()) / dictionary.pairs_per_second;
  }
  return dictionary.seconds;
}

bool FallsToDictionary(const analysis::DictionaryAssessment& dictionary) {
  return KeysInLists(dictionary) && dictionary.ranked_first && dictionary.solved;
}

// How long the cribs tried from `place` (from 0) were: up to LongestCrib
// letters, or as many as the text has from there.
std::string CribsUpTo(const analysis::CribAssessment& crib, std::uint64_t place) {
  const std::uint64_t longest = analysis::CribAssessment::LongestCrib;
  const std::uint64_t left = crib.text_letters - std::min(place, crib.text_letters);
  if (left >= longest) return "of up to " + Number(longest) + " letters";
  return "of up to " + Number(left) + (left == 1 ? " letter" : " letters") +
         (place == 0 ? ", the whole text," : ", all the letters from there,");
}

std::string Verdict(const analysis::Assessment& assessment, const Lists& lists) {
  const analysis::DictionaryAssessment& dictionary = assessment.dictionary;
  const analysis::CribAssessment& crib = assessment.crib;
  std::string dictionary_part;
  if (FallsToDictionary(dictionary)) {
    dictionary_part =
        "falls to a dictionary attack in about " + Duration(AttackSeconds(dictionary, lists));
  } else if (KeysInLists(dictionary)) {
    dictionary_part =
        "its keys are in the lists, but a dictionary attack does not pick out the true pair";
  } else {
    dictionary_part = "resists a dictionary attack over these lists";
  }
  const std::string falls = FallsToDictionary(dictionary) ? "to " : "falls to ";
  const std::string with_search = crib.one_period_enough ? ", or 25 with the key search" : "";
  std::string crib_part;
  if (crib.anywhere) {
    crib_part = falls + "a crib of " + Number(*crib.anywhere) + " letters anywhere (" +
                Number(crib.at_start.value_or(*crib.anywhere)) + " at the start" + with_search +
                ")";
  } else if (crib.at_start) {
    crib_part = falls + "a crib of " + Number(*crib.at_start) + " letters at the start" +
                with_search + " (from letter " + Number(crib.worst_place + 1) + ", no crib " +
                CribsUpTo(crib, crib.worst_place) + " gives the key)";
  } else if (crib.one_period_enough) {
    crib_part = falls + "25 known letters at the start with the key search";
  } else {
    crib_part =
        "no crib " + CribsUpTo(crib, 0) + " gives the key from the text's first letter" +
        (crib.text_letters >= RekeyPeriod ? ", nor one known period with the key search" : "");
  }
  return "Verdict: " + dictionary_part + "; " + crib_part + ".";
}

void PrintReport(TextOutput& out, const analysis::Assessment& assessment, const Lists& lists,
                 std::size_t width) {
  const analysis::DictionaryAssessment& dictionary = assessment.dictionary;
  const analysis::CribAssessment& crib = assessment.crib;
  const analysis::FrequencyAssessment& frequency = assessment.frequency;
  // An item: two blanks in, its further lines four.
  const auto paragraph = [&](const std::string& text) {
    const std::string wrapped = Wrap(text, width - 2, 2);
    for (std::size_t start = 0; start < wrapped.size();) {
      const std::size_t end = wrapped.find('\n', start) + 1;
      out << "  " << std::string_view(wrapped).substr(start, end - start);
      start = end;
    }
  };

  out << Wrap("Assessment of a text of " + Count(crib.text_letters) +
                  " letters, enciphered with the key and pre-key given.",
              width);
  out << "\nDictionary attack\n";
  paragraph("Key list: " + Printable(lists.keys.name) + ", " + Count(lists.keys.entries.size()) +
            " entries; pre-key list: " + Printable(lists.prekeys.name) + ", " +
            Count(lists.prekeys.entries.size()) + " entries.");
  paragraph(dictionary.key_entries.empty()
                ? std::string("Key: not in the list, nor any entry equivalent to it.")
                : "Key: in the list as " + Entries(dictionary.key_entries) + ".");
  if (dictionary.prekey_empty) {
    paragraph("Pre-key: none (the plain alphabet), which crack tries without a pre-key list.");
  } else {
    paragraph(dictionary.prekey_entries.empty()
                  ? std::string("Pre-key: not in the list, nor any entry giving its alphabet.")
                  : "Pre-key: in the list as " + Entries(dictionary.prekey_entries) + ".");
  }
  if (dictionary.pairs_per_second > 0) {
    paragraph("crack over both lists: " + Count(dictionary.pairs) + " pairs, about " +
              Duration(dictionary.seconds) + " at the " + ShortCount(dictionary.pairs_per_second) +
              " pairs/s measured here" +
              (dictionary.prekey_empty ? "; over the key list alone, about " +
                                             Duration(AttackSeconds(dictionary, lists))
                                       : std::string()) +
              ".");
  }
  paragraph(std::string("Among ") + Count(dictionary.decoy_pairs) +
            " pairs drawn from the lists with the true one, crack ranks the true pair " +
            (dictionary.ranked_first ? "first" : "below others") +
            (dictionary.ranked_first
                 ? (dictionary.solved ? ", and it reads as English." : ", but not as English.")
                 : "."));

  out << "\nKnown plain text (crib --at: the crib's place known)\n";
  paragraph(
      crib.at_start
          ? "From the text's first letter: " + Number(*crib.at_start) + " letters give the key."
          : "From the text's first letter: no crib " + CribsUpTo(crib, 0) + " gives the key.");
  if (crib.anywhere) {
    paragraph("At the worst place (from letter " + Number(crib.worst_place + 1) +
              "): " + Number(*crib.anywhere) + " letters.");
  } else if (crib.at_start) {
    paragraph("From letter " + Number(crib.worst_place + 1) + ": no crib " +
              CribsUpTo(crib, crib.worst_place) + " gives the key.");
  }
  const std::string one_period =
      "One known period (the first 25 letters) and the key search (keys of 1 to 6 letters, the "
      "key list): ";
  if (crib.text_letters < RekeyPeriod) {
    paragraph(
        "One known period and the key search: the text is shorter than a period (25 "
        "letters).");
  } else {
    paragraph(one_period + (crib.one_period_enough ? "give the key." : "do not give the key."));
  }

  out << "\nLetter frequencies\n";
  std::string letters = "The cipher text's index of coincidence is " + Fixed(frequency.ic, 4) +
                        " (" + std::string(analysis::IcReference) + "): ";
  if (!frequency.looks_english) {
    letters += "too few letters to tell.";
  } else if (*frequency.looks_english) {
    letters += "its letters look like English, and frequency analysis has a hold.";
  } else {
    letters += "its letters are as flat as chance, and frequency analysis finds nothing.";
  }
  paragraph(letters);
  out << '\n' << Wrap(Verdict(assessment, lists), width);
}

std::string JsonList(const std::vector<std::string>& entries) {
  std::string text = "[";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) text += ',';
    text += JsonString(entries[i]);
  }
  return text + "]";
}

std::string JsonCount(const std::optional<std::uint64_t>& value) {
  return value ? Number(*value) : std::string("null");
}

void PrintJson(TextOutput& out, const analysis::Assessment& assessment, const Lists& lists) {
  const analysis::DictionaryAssessment& dictionary = assessment.dictionary;
  const analysis::CribAssessment& crib = assessment.crib;
  const analysis::FrequencyAssessment& frequency = assessment.frequency;
  const auto flag = [](bool value) { return value ? "true" : "false"; };
  out << R"({"letters":)" << Number(crib.text_letters) << R"(,"dictionary":{"key_list":)"
      << JsonString(lists.keys.name) << R"(,"key_list_entries":)"
      << Number(lists.keys.entries.size()) << R"(,"prekey_list":)" << JsonString(lists.prekeys.name)
      << R"(,"prekey_list_entries":)" << Number(lists.prekeys.entries.size())
      << R"(,"key_entries":)" << JsonList(dictionary.key_entries) << R"(,"prekey_empty":)"
      << flag(dictionary.prekey_empty) << R"(,"prekey_entries":)"
      << JsonList(dictionary.prekey_entries) << R"(,"pairs":)" << Number(dictionary.pairs)
      << R"(,"pairs_per_second":)" << Fixed(dictionary.pairs_per_second, 0) << R"(,"seconds":)"
      << (dictionary.pairs_per_second > 0 ? Fixed(AttackSeconds(dictionary, lists), 3)
                                          : std::string("null"))
      << R"(,"decoy_pairs":)" << Number(dictionary.decoy_pairs) << R"(,"ranked_first":)"
      << flag(dictionary.ranked_first) << R"(,"solved":)" << flag(dictionary.solved)
      << R"(,"falls":)" << flag(FallsToDictionary(dictionary)) << R"(},"crib":{"at_start":)"
      << JsonCount(crib.at_start) << R"(,"anywhere":)" << JsonCount(crib.anywhere)
      << R"(,"worst_letter":)" << Number(crib.worst_place + 1) << R"(,"longest_tried":)"
      << Number(analysis::CribAssessment::LongestCrib) << R"(,"one_period_enough":)"
      << flag(crib.one_period_enough) << R"(},"frequency":{"letters":)" << Number(frequency.letters)
      << R"(,"ic":)" << Fixed(frequency.ic, 6) << R"(,"looks_english":)"
      << (frequency.looks_english ? flag(*frequency.looks_english) : "null") << R"(},"verdict":)"
      << JsonString(Verdict(assessment, lists).substr(std::string_view("Verdict: ").size()))
      << "}\n";
}

}  // namespace

void RunAssess(const Command& command) {
  const std::string keys_path = command.keys_file.value_or(std::string(kSystemWordList));
  const std::string prekeys_path = command.prekeys_file.value_or(std::string(kSystemWordList));
  CheckFiles(RunFiles()
                 .Reads(FileRole::KeyFile, command.key_file)
                 .Reads(FileRole::PrekeyFile, command.prekey_file)
                 .Reads(FileRole::KeyList, keys_path)
                 .Reads(FileRole::PrekeyList, prekeys_path)
                 .Reads(FileRole::Input, command.input_file.value_or("-"))
                 .Writes(FileRole::Report, "-"));
  const std::string key = ResolveKey(command);
  const std::string prekey = ResolvePrekey(command);
  if (CleanKey(key).empty()) throw EmptyKeyError();
  // Blocked before any thread starts, so that every attack thread inherits it.
  InterruptWatch interrupt;
  Lists lists;
  lists.keys = ReadWordListOrSystem(command.keys_file, FileRole::KeyList);
  lists.prekeys = ReadWordListOrSystem(command.prekeys_file, FileRole::PrekeyList);
  const std::string text =
      ReadBounded(command.input_file, {kLongestAssessedText, "a text to assess"});
  if (CleanKey(text).empty()) throw RunFailure("the text holds no letter to assess");

  std::atomic<bool> cancel{false};
  ProgressLine progress;
  analysis::AssessQuery query;
  query.plain_text = text;
  query.key = key;
  query.prekey = prekey;
  query.key_words = lists.keys.entries;
  query.prekey_words = lists.prekeys.entries;
  query.cancel = &cancel;
  query.progress = [&](std::string_view step, std::uint64_t done, std::uint64_t total) {
    if (interrupt.Pending()) cancel.store(true);
    if (!progress.Due()) return;
    std::string line = Cat({"assessing: ", step});
    if (total > 1) line += Cat({", ", Number(done), " of ", Number(total)});
    progress.Show(Cat({line, ", ", Duration(progress.Seconds())}));
  };
  const analysis::Assessment assessment = analysis::Assess(query);
  progress.Erase();
  if (assessment.cancelled || interrupt.Pending()) {
    ReportError("interrupted before the assessment was complete; nothing is printed");
    DieOfInterrupt();
  }

  TextOutput out(std::nullopt);
  if (command.json) {
    PrintJson(out, assessment, lists);
  } else {
    PrintReport(out, assessment, lists, ReportWidth());
  }
  out.Finish();
}

}  // namespace tavlock::cli
