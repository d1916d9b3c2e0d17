// tavlock-cli stats: letter counts and frequencies, the index of coincidence
// of the whole text and of each period, the distance from English, and a bar
// chart of the frequencies.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <vector>

#include "commands.h"
#include "file_io.h"
#include "tavlock/analysis/english.h"
#include "tavlock/analysis/stats.h"
#include "text_output.h"

namespace tavlock::cli {
namespace {

// Bar columns per percent: English's most frequent letter, E at about 12.7%,
// takes 38 columns, and an even spread (3.85%) about 12.
constexpr double kColumnsPerPercent = 3;
constexpr std::size_t kLongestBar = 60;
constexpr std::size_t kPeriodsPerRow = 8;

using analysis::PeriodStats;

std::string Ic(const std::optional<double>& ic, bool json) {
  if (!ic) return json ? "null" : "     -";
  return Fixed(*ic, 4);
}

// Whether the character set of the locale the environment names is UTF-8,
// as setlocale(LC_CTYPE, "") would find (without changing the locale).
bool LocaleIsUtf8() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') continue;
    std::string lower;
    for (const char* p = value; *p != '\0'; ++p) {
      lower += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    }
    return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
  }
  return false;
}

bool Utf8Terminal(const Command& command) {
  const bool to_stdout = !command.output_file || *command.output_file == "-";
  return to_stdout && isatty(STDOUT_FILENO) == 1 && LocaleIsUtf8();
}

// A bar of `columns` columns (fractions in eighths with Unicode blocks).
std::string Bar(double columns, bool unicode) {
  columns = std::min(columns, static_cast<double>(kLongestBar));
  if (!unicode) return std::string(static_cast<std::size_t>(columns + 0.5), '#');
  static constexpr const char* kEighths[] = {"",       "\u258f", "\u258e", "\u258d",
                                             "\u258c", "\u258b", "\u258a", "\u2589"};
  const auto eighths = static_cast<std::size_t>(columns * 8 + 0.5);
  std::string bar;
  for (std::size_t i = 0; i < eighths / 8; ++i) bar += "\u2588";
  bar += kEighths[eighths % 8];
  return bar;
}

class Report {
 public:
  Report(TextOutput& out, bool json, bool unicode) : out_(out), json_(json), unicode_(unicode) {}

  void Period(const PeriodStats& period) {
    if (json_) {
      out_ << (period.period == 1 ? R"({"periods":[)" : ",") << R"({"period":)"
           << Number(period.period) << R"(,"letters":)" << Number(period.letters) << R"(,"ic":)"
           << Ic(period.ic, true) << '}';
    } else {
      if (period.period == 1) {
        out_ << "Index of coincidence of each period (the letters one alphabet handles, 25 "
                "but the last):\n";
      }
      if ((period.period - 1) % kPeriodsPerRow == 0) {
        if (period.period > 1) out_ << '\n';
        const std::uint64_t last = period.period + kPeriodsPerRow - 1;
        out_ << Right(Number(period.period) + "-" + Number(last), 13) << ' ';
      }
      out_ << ' ' << Ic(period.ic, false);
    }
    out_.Spill();
  }

  void Totals(const analysis::TextStats& stats) {
    const analysis::LetterCounts& counts = stats.counts();
    const std::uint64_t letters = stats.letters();
    const std::optional<double> ic = analysis::IndexOfCoincidence(counts);
    const auto frequency = [&](std::size_t i) {
      return letters == 0 ? 0.0 : static_cast<double>(counts[i]) / static_cast<double>(letters);
    };
    const std::string chi = letters == 0
                                ? std::string(json_ ? "null" : "-")
                                : Fixed(analysis::ChiSquaredFromEnglish(counts), json_ ? 4 : 1);
    const std::array<double, 26>& english = analysis::EnglishLetterFrequencies();
    if (json_) {
      out_ << (letters == 0 ? R"({"periods":[)" : "") << R"(],"letters":)" << Number(letters)
           << R"(,"other_bytes":)" << Number(stats.other_bytes()) << R"(,"counts":{)";
      for (std::size_t i = 0; i < AlphabetSize; ++i) {
        out_ << (i > 0 ? "," : "") << '"' << PlainAlphabet[i] << R"(":)" << Number(counts[i]);
      }
      out_ << R"(},"frequencies":{)";
      for (std::size_t i = 0; i < AlphabetSize; ++i) {
        out_ << (i > 0 ? "," : "") << '"' << PlainAlphabet[i] << R"(":)" << Fixed(frequency(i), 6);
      }
      out_ << R"(},"ic":)" << Ic(ic, true) << R"(,"chi_squared":)" << chi << "}\n";
      return;
    }
    if (letters > 0) out_ << "\n\n";
    out_ << "Letters: " << Number(letters) << " (other bytes: " << Number(stats.other_bytes())
         << ")\n"
         << "Index of coincidence: " << (ic ? Fixed(*ic, 4) : std::string("-"))
         << "  (English about 0.066, letters spread evenly 0.0385)\n"
         << "Chi-squared distance from English: " << chi
         << "  (25 degrees of freedom; English text rarely above 45)\n\n"
         << "letter    count   share  English\n";
    for (std::size_t i = 0; i < AlphabetSize; ++i) {
      out_ << "     " << PlainAlphabet[i] << Right(Number(counts[i]), 9)
           << Right(Fixed(frequency(i) * 100, 1) + "%", 8)
           << Right(Fixed(english[i] * 100, 1) + "%", 9);
      const std::string bar = Bar(frequency(i) * 100 * kColumnsPerPercent, unicode_);
      if (!bar.empty()) out_ << "  " << bar;
      out_ << '\n';
    }
  }

 private:
  TextOutput& out_;
  bool json_;
  bool unicode_;
};

}  // namespace

void RunStats(const Command& command) {
  InputFile input(command.input_file);
  TextOutput out(command.output_file);
  Report report(out, command.json, !command.json && Utf8Terminal(command));
  analysis::TextStats stats;
  std::vector<PeriodStats> periods;
  const std::unique_ptr<char[]> buffer(new char[kStudyChunkSize]);
  while (const std::size_t n = input.Read(buffer.get(), kStudyChunkSize)) {
    periods.clear();
    stats.Feed({buffer.get(), n}, periods);
    for (const PeriodStats& period : periods) report.Period(period);
  }
  if (const std::optional<PeriodStats> last = stats.Finish()) report.Period(*last);
  report.Totals(stats);
  out.Finish();
}

}  // namespace tavlock::cli
