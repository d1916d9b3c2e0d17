// tavlock-cli crib: the known-plaintext attack.
#include <vector>

#include "file_io.h"
#include "plain_text_excerpt.h"
#include "study_commands.h"
#include "tavlock/analysis/crib.h"
#include "tavlock/cipher.h"
#include "text_output.h"
#include "whole_input.h"

namespace tavlock::cli {
namespace {

// How many patterns of equivalent keys and pre-keys are shown, shortest first.
constexpr std::size_t kShownPatterns = 3;

// A pattern of keys: a position with several letters shows them in brackets.
std::string PatternText(const analysis::KeyPattern& pattern) {
  std::string text;
  for (const std::string& letters : pattern.letters) {
    if (letters.size() == 1) {
      text += letters;
    } else {
      text += '[' + letters + ']';
    }
  }
  return text;
}

std::string Keys(std::uint64_t count) { return Number(count) + (count == 1 ? " key" : " keys"); }

void PrintTable(TextOutput& out, const analysis::CribSolution& solution, bool determined,
                const std::string& plain_text, bool words_given) {
  out << "Crib found at letter offset " << Number(solution.offset) << ".\n";
  if (!determined) {
    out << "The crib does not determine the key; the rest of the text confirms it (score "
        << Fixed(solution.outside_score, 2) << " over " << Number(solution.outside_letters)
        << " letters).\n";
  }
  out << "Key: " << solution.key << '\n';
  for (std::size_t i = 0; i < solution.keys.size() && i < kShownPatterns; ++i) {
    out << (i == 0 ? "Equivalent keys (" + Number(solution.equivalent_keys) + "): "
                   : std::string(19 + Number(solution.equivalent_keys).size(), ' '))
        << PatternText(solution.keys[i]) << '\n';
  }
  out << "Pre-key alphabet: " << solution.prekey_alphabet.view();
  if (solution.prekey_empty) out << "  (the plain alphabet: no pre-key)";
  out << '\n';
  for (std::size_t i = 0; i < solution.prekeys.size() && i < kShownPatterns; ++i) {
    const analysis::KeyPattern& pattern = solution.prekeys[i];
    out << (i == 0 ? "Shortest pre-keys: " : "                   ") << PatternText(pattern);
    if (pattern.Count() > 1) out << "  (" << Keys(pattern.Count()) << ')';
    out << '\n';
  }
  if (words_given) {
    out << "Pre-keys in the list:";
    if (solution.prekey_words.empty()) out << " none";
    for (const std::string& word : solution.prekey_words) out << ' ' << word;
    out << '\n';
  }
  out << "Plain text begins:\n" << PlainTextExcerpt(plain_text) << '\n';
}

void PrintJson(TextOutput& out, const analysis::CribSolution& solution, bool determined,
               const std::string& plain_text) {
  const auto patterns = [&](const std::vector<analysis::KeyPattern>& list) {
    out << '[';
    for (std::size_t i = 0; i < list.size(); ++i) {
      out << (i > 0 ? "," : "") << R"({"length":)" << Number(list[i].Length()) << R"(,"first":")"
          << list[i].First() << R"(","pattern":")" << PatternText(list[i]) << R"(","count":)"
          << Number(list[i].Count()) << '}';
    }
    out << ']';
  };
  out << R"({"offset":)" << Number(solution.offset) << R"(,"key":")" << solution.key
      << R"(","equivalent_keys":)" << Number(solution.equivalent_keys) << R"(,"keys":)";
  patterns(solution.keys);
  out << R"(,"prekey_alphabet":")" << solution.prekey_alphabet.view() << R"(","prekey_empty":)"
      << (solution.prekey_empty ? "true" : "false") << R"(,"prekeys":)";
  patterns(solution.prekeys);
  out << R"(,"prekey_words":[)";
  for (std::size_t i = 0; i < solution.prekey_words.size(); ++i) {
    out << (i > 0 ? "," : "") << JsonString(solution.prekey_words[i]);
  }
  out << R"(],"score":)" << Fixed(solution.score, 4) << R"(,"determined":)"
      << (determined ? "true" : "false") << R"(,"outside_letters":)"
      << Number(solution.outside_letters) << R"(,"outside_score":)"
      << Fixed(solution.outside_score, 4) << R"(,"plaintext":)" << JsonString(plain_text) << "}\n";
}

// No key the crib gives can be trusted: why.
std::string Undetermined(const analysis::CribResult& result, bool at_given) {
  std::string message;
  if (at_given || result.consistent_offsets == 1) {
    message = "the crib is consistent with the text at letter offset " +
              Number(result.coverage ? result.coverage->offset : result.first_consistent.front()) +
              ", but it does not determine the key";
  } else {
    message = "the crib is consistent with the text at " + Number(result.consistent_offsets) +
              " offsets, but it determines the key at none of them";
  }
  if (result.unconfirmed_keys > 0) {
    message += result.outside_letters < result.needed_letters
                   ? ": the text has too few letters outside the crib (" +
                         Number(result.outside_letters) + ", " + Number(result.needed_letters) +
                         " needed) to tell which key fits"
                   : ": no key found makes the rest of the text read as English";
  }
  return message +
         "; a crib of two consecutive whole periods of 25 letters and a few letters "
         "more determines it";
}

}  // namespace

void RunCrib(const StudyRequest& request) {
  if (request.command.crib_file && *request.command.crib_file == "-" &&
      (!request.command.input_file || *request.command.input_file == "-")) {
    throw UsageFailure("standard input cannot hold both the crib and the text");
  }
  const std::string crib =
      request.command.crib ? *request.command.crib : ReadWhole(request.command.crib_file);
  std::vector<std::string> words;
  if (request.command.prekeys_file) words = ReadCandidateList(*request.command.prekeys_file);
  const std::string text = ReadWhole(request.command.input_file);

  analysis::CribQuery query;
  query.cipher_text = text;
  query.crib = crib;
  query.at = request.command.at;
  query.prekey_words = words;
  analysis::CribResult result;
  try {
    result = analysis::SolveCrib(query);
  } catch (const analysis::CribError& error) {
    throw UsageFailure(error.what());
  }
  if (result.verdict == analysis::CribVerdict::Contradicted) {
    throw RunFailure(request.command.at
                         ? "the crib does not fit at letter offset " + Number(*request.command.at)
                         : std::string("the crib does not fit at any offset"));
  }
  if (result.verdict == analysis::CribVerdict::Undetermined) {
    throw RunFailure(Undetermined(result, request.command.at.has_value()));
  }
  const std::optional<analysis::CribSolution>& solution = result.solution;
  const bool determined = result.verdict == analysis::CribVerdict::Determined;

  NullAlphabetLog discard;
  const std::string plain_text =
      DecipherText(text, solution->key, solution->prekey_alphabet.view(), discard);
  // The plain text file, when asked for, is opened only now that there is one.
  const bool to_file = request.command.output_file && *request.command.output_file != "-";
  std::optional<TextOutput> plain_file;
  if (to_file) plain_file.emplace(request.command.output_file);
  TextOutput out(std::nullopt);
  if (request.command.json) {
    PrintJson(out, *solution, determined, plain_text);
  } else {
    PrintTable(out, *solution, determined, plain_text, request.command.prekeys_file.has_value());
  }
  if (plain_file) {
    *plain_file << plain_text;
    plain_file->Finish();
  }
  out.Finish();
}

}  // namespace tavlock::cli
