// tavlock-cli stats: letter counts and frequencies and whether they look
// like English, the index of coincidence of the whole text, of each period,
// by trial period length and by place in the period, and bar charts.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "commands.h"
#include "file_io.h"
#include "file_roles.h"
#include "tavlock/analysis/english.h"
#include "tavlock/analysis/stats.h"
#include "text_join.h"
#include "text_output.h"

namespace tavlock::cli {
namespace {

using analysis::PeriodStats;

// Also the limit of the list that appears unasked, through kListedPeriods, so that list fills at
// most one row.
constexpr std::size_t kPeriodsPerRow = 8;
// A text of more periods than this shows their summary, unless
// --all-periods asks for the list.
constexpr std::size_t kListedPeriods = kPeriodsPerRow;
// The letters' bars: the largest share takes this many columns.
constexpr std::size_t kLetterBar = 44;
// The charts of the index of coincidence: this many columns for
// kIcChartTop, or for the largest index when that is higher, so that
// English (about 0.066) and letters spread evenly (0.0385) look alike in
// every chart.
constexpr std::size_t kIcBar = 56;
constexpr double kIcChartTop = 0.07;

// A missing index becomes null in JSON and a dash in the text report, never a zero that could pass
// for a measured value.
std::string Ic(const std::optional<double>& ic, bool json) {
  if (!ic) return json ? "null" : "-";
  return Fixed(*ic, 4);
}

// Whether the character set of the locale the environment names is UTF-8,
// as setlocale(LC_CTYPE, "") would find (without changing the locale).
bool LocaleIsUtf8() {
  // The order is setlocale's precedence: the first variable that is set and not empty decides,
  // whatever the later ones say. LC_ALL=C with LANG=en_US.UTF-8 gives false.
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

// No output file and "-" both mean standard output. A pipe or a named file gets plain '#' bars
// even in a UTF-8 locale.
bool Utf8Terminal(const Command& command) {
  const bool to_stdout = !command.output_file || *command.output_file == "-";
  return to_stdout && isatty(STDOUT_FILENO) == 1 && LocaleIsUtf8();
}

// A bar of `columns` columns (fractions in eighths with Unicode blocks).
std::string Bar(double columns, bool unicode) {
  // Whole columns only: 2.4 gives "##", and less than half a column gives an empty string, which
  // the charts test for.
  if (!unicode) return std::string(static_cast<std::size_t>(std::lround(columns)), '#');
  static constexpr const char* kEighths[] = {"",       "\u258f", "\u258e", "\u258d",
                                             "\u258c", "\u258b", "\u258a", "\u2589"};
  // Rounds to eighths of a column: 2.4 columns are 19.2 eighths, so 19, drawn as two full blocks
  // and the three-eighths block.
  const auto eighths = static_cast<std::size_t>(std::lround(columns * 8));
  std::string bar;
  for (std::size_t i = 0; i < eighths / 8; ++i) bar += "\u2588";
  bar += kEighths[eighths % 8];
  return bar;
}

// Fixed prints a minus by itself, so only the plus is added: 0.5 with two decimals gives "+0.50".
std::string Signed(double value, int decimals) {
  return Cat({value >= 0 ? "+" : "", Fixed(value, decimals)});
}

// Turns the measured periods and the final statistics into a text report or a single JSON object.
// Period takes the periods in text order, then one call of Totals ends the report. In both forms
// listed_ tells whether the list has been opened, so that its heading or its opening bracket is
// written once.
class Report {
 public:
  Report(TextOutput& out, bool json, bool unicode, bool all_periods)
      : out_(out), json_(json), unicode_(unicode), all_periods_(all_periods) {}

  // Each period as it completes. The list streams when it is asked for, or
  // in JSON; otherwise the first few wait to see whether the text is short.
  void Period(const PeriodStats& period) {
    if (json_ || all_periods_) {
      Listed(period);
      return;
    }
    // The first eight periods are kept and a ninth sets summarised_, so the memory held does not
    // grow with the text. Nothing is printed until Totals knows which case it is.
    if (waiting_.size() < kListedPeriods) {
      waiting_.push_back(period);
    } else {
      summarised_ = true;
    }
  }

  // `last` must have gone through Period already: here it only feeds the note on short periods and
  // the summary's closing line, and is not listed again.
  void Totals(const analysis::TextStats& stats, const std::optional<PeriodStats>& last) {
    last_ = last;
    if (json_) {
      JsonTotals(stats);
      return;
    }
    // Reached with --all-periods, the list has been streamed already; with more than eight periods
    // the waiting ones stay unprinted and the summary stands for them.
    if (!summarised_ && !all_periods_) {
      for (const PeriodStats& period : waiting_) Listed(period);
    }
    if (listed_ > 0) {
      // Ends the last row, which Listed leaves open. The second line break below makes the blank
      // line before the totals.
      out_ << '\n';
      if (last_ && last_->TooShort()) {
        out_ << "  (short: a last period of fewer than " << Number(PeriodStats::MeasuredLetters)
             << " letters, too few to measure)\n";
      }
      out_ << '\n';
    }
    TextTotals(stats);
  }

 private:
  void Listed(const PeriodStats& period) {
    if (json_) {
      // The first period also opens the JSON object and its array, and later ones start with a
      // comma. JsonTotals closes both.
      out_ << (listed_ == 0 ? R"({"periods":[)" : ",") << R"({"period":)" << Number(period.period)
           << R"(,"letters":)" << Number(period.letters) << R"(,"ic":)" << Ic(period.ic, true)
           << R"(,"too_short":)" << (period.TooShort() ? "true" : "false") << '}';
    } else {
      if (listed_ == 0) {
        out_ << "Index of coincidence of each period (25 letters, the last may be fewer;\n"
                "periods count from 1):\n";
      }
      // Periods count from 1, so rows start at 1, 9, 17 and so on. The label names the full row:
      // period 9 starts "9-16" even when the text ends at period 11.
      if ((period.period - 1) % kPeriodsPerRow == 0) {
        if (period.period > 1) out_ << '\n';
        const std::uint64_t last = period.period + kPeriodsPerRow - 1;
        out_ << Right(Cat({Number(period.period), "-", Number(last)}), 13) << ' ';
      }
      out_ << Right(period.TooShort() ? "short" : Ic(period.ic, false), 7);
    }
    ++listed_;
    // Checked after each period, so that a long list leaves the buffer as it grows instead of
    // gathering until Totals.
    out_.Spill();
  }

  void TextTotals(const analysis::TextStats& stats) {
    const analysis::LetterCounts& counts = stats.counts();
    const std::uint64_t letters = stats.letters();
    const std::optional<double> ic = analysis::IndexOfCoincidence(counts);
    out_ << "Letters: " << Number(letters) << " (other bytes: " << Number(stats.other_bytes())
         << ")\n"
         << "Index of coincidence: " << Ic(ic, false) << " (" << analysis::IcReference << ")\n";
    // Three outcomes: an empty optional means too few letters for a verdict, which is not the same
    // as "no".
    const std::optional<bool> english = analysis::LettersLookEnglish(counts);
    if (!english) {
      out_ << "Looks like English: too few letters to tell (fewer than "
           << Number(analysis::EnglishVerdictLetters) << ")\n";
    } else {
      out_ << "Looks like English: " << (*english ? "yes" : "no") << "\n  (its letters score "
           << Signed(analysis::EnglishLetterBits(counts), 2)
           << " bits a letter, English against letters spread\n"
              "  evenly: English prose about +0.5, a cipher text about -0.8; English above 0)\n";
    }
    // The figure per letter divides by the number of letters, so a text without letters gets a
    // dash instead.
    if (letters > 0) {
      const double chi = analysis::ChiSquaredFromEnglish(counts);
      out_ << "Chi-squared from English letter frequencies: " << Fixed(chi, 1) << ", "
           << Fixed(chi / static_cast<double>(letters), 2)
           << " a letter\n"
              "  (it grows with the text: English prose 0.01 to 0.3 a letter, letters spread\n"
              "  evenly 4 or more)\n";
    } else {
      out_ << "Chi-squared from English letter frequencies: -\n";
    }

    Summary(stats);
    IcChart(
        "Index of coincidence by trial period length L (letter n in column n mod L;\n"
        "a cipher whose alphabets repeat every L letters stands out at L):\n",
        "  length", stats.IcByLength());
    IcChart(
        "Index of coincidence by place j in the period (the letters one place of every\n"
        "period holds):\n",
        "   place", stats.IcByPlace());
    LetterChart(stats);
  }

  // The figures cover whole periods only. The last period has a line of its own, which may say
  // that it was too short to measure.
  void Summary(const analysis::TextStats& stats) {
    const analysis::PeriodSummary summary = stats.Summary();
    out_ << "\nThe periods' index of coincidence (25 letters each, counting from 1):\n";
    if (summary.periods == 0) {
      out_ << "  no whole period\n";
    } else {
      // A single period has no spread or range, so its index stands alone without the word "mean".
      out_ << "  " << Number(summary.periods)
           << (summary.periods == 1 ? " whole period: " : " whole periods: mean ")
           << Fixed(summary.mean, 4);
      if (summary.periods > 1) {
        out_ << ", spread " << Fixed(summary.spread, 4) << ", from " << Fixed(summary.lowest, 4)
             << " to " << Fixed(summary.highest, 4);
      }
      out_ << '\n';
    }
    if (last_) {
      out_ << "  the last, period " << Number(last_->period) << ", of " << Number(last_->letters)
           << (last_->letters == 1 ? " letter: " : " letters: ")
           << (last_->TooShort() ? std::string(analysis::TooShortToMeasure) : Ic(last_->ic, false))
           << '\n';
    }
    if (summarised_) out_ << "  (--all-periods lists every period)\n";
  }

  void IcChart(std::string_view heading, std::string_view label,
               const std::vector<std::optional<double>>& ics) {
    // The scale only ever grows. With no index above 0.07, 0.0385 takes 0.0385 / 0.07 * 56 = 30.8
    // columns; if the largest is 0.14, that one fills the 56 columns and 0.07 takes 28.
    double top = kIcChartTop;
    for (const std::optional<double>& ic : ics) {
      if (ic) top = std::max(top, *ic);
    }
    out_ << '\n'
         << heading << label << "   index  bars to scale: " << Fixed(top, 4) << " takes "
         << Number(kIcBar) << " columns\n";
    for (std::size_t i = 0; i < ics.size(); ++i) {
      // The label's length sets the width of the first column, so a label must be padded on the
      // left as its heading should stand.
      out_ << Right(Number(i + 1), label.size()) << Right(Ic(ics[i], false), 8);
      // A row without an index shows a dash and no bar. The two blanks come only with a bar, so no
      // line ends in blanks.
      if (ics[i]) {
        const std::string bar = Bar(*ics[i] / top * static_cast<double>(kIcBar), unicode_);
        if (!bar.empty()) out_ << "  " << bar;
      }
      out_ << '\n';
    }
  }

  void LetterChart(const analysis::TextStats& stats) {
    const analysis::LetterCounts& counts = stats.counts();
    const std::uint64_t letters = stats.letters();
    // The table is printed even for a text without letters, where the division would be zero by
    // zero.
    const auto share = [&](std::size_t i) {
      return letters == 0 ? 0.0 : static_cast<double>(counts[i]) / static_cast<double>(letters);
    };
    // On a tie max_element returns the first, so the earlier letter is named as the largest share.
    const std::size_t largest =
        static_cast<std::size_t>(std::max_element(counts.begin(), counts.end()) - counts.begin());
    const std::array<double, 26>& english = analysis::EnglishLetterFrequencies();
    out_ << '\n';
    if (letters > 0) {
      out_ << "Bars to scale: the largest share, " << PlainAlphabet[largest] << " at "
           << Fixed(share(largest) * 100, 1) << "%, takes " << Number(kLetterBar) << " columns.\n";
    }
    out_ << "letter    count   share  English\n";
    for (std::size_t i = 0; i < AlphabetSize; ++i) {
      out_ << "     " << PlainAlphabet[i] << Right(Number(counts[i]), 9)
           << Right(Fixed(share(i) * 100, 1) + "%", 8)
           << Right(Fixed(english[i] * 100, 1) + "%", 9);
      // Also guards the division: when this count is above zero, the largest is too. With a
      // largest count of 120, a count of 30 takes 30 / 120 * 44 = 11 columns.
      if (counts[i] > 0) {
        const double columns = static_cast<double>(counts[i]) /
                               static_cast<double>(counts[largest]) *
                               static_cast<double>(kLetterBar);
        const std::string bar = Bar(columns, unicode_);
        if (!bar.empty()) out_ << "  " << bar;
      }
      out_ << '\n';
    }
  }

  // Finishes the object that Listed began, so it writes the closing brackets and must come after
  // the last period.
  void JsonTotals(const analysis::TextStats& stats) {
    const analysis::LetterCounts& counts = stats.counts();
    const std::uint64_t letters = stats.letters();
    const auto frequency = [&](std::size_t i) {
      return letters == 0 ? 0.0 : static_cast<double>(counts[i]) / static_cast<double>(letters);
    };
    const std::optional<bool> english = analysis::LettersLookEnglish(counts);
    const analysis::PeriodSummary summary = stats.Summary();
    // Without a whole period there is nothing to average, so the four figures become null while
    // the count stays 0.
    const auto figure = [&](double value) {
      return summary.periods == 0 ? std::string("null") : Fixed(value, 4);
    };
    // If no period was listed, the object and its array are still unopened; opening them here
    // gives "periods":[] for an empty text.
    out_ << (listed_ == 0 ? R"({"periods":[)" : "") << R"(],"letters":)" << Number(letters)
         << R"(,"other_bytes":)" << Number(stats.other_bytes()) << R"(,"counts":{)";
    for (std::size_t i = 0; i < AlphabetSize; ++i) {
      out_ << (i > 0 ? "," : "") << '"' << PlainAlphabet[i] << R"(":)" << Number(counts[i]);
    }
    out_ << R"(},"frequencies":{)";
    for (std::size_t i = 0; i < AlphabetSize; ++i) {
      out_ << (i > 0 ? "," : "") << '"' << PlainAlphabet[i] << R"(":)" << Fixed(frequency(i), 6);
    }
    out_ << R"(},"ic":)" << Ic(analysis::IndexOfCoincidence(counts), true) << R"(,"english":)"
         << (!english   ? "null"
             : *english ? "true"
                        : "false")
         << R"(,"english_bits":)"
         << (letters == 0 ? std::string("null") : Fixed(analysis::EnglishLetterBits(counts), 4))
         << R"(,"chi_squared":)"
         << (letters == 0 ? std::string("null") : Fixed(analysis::ChiSquaredFromEnglish(counts), 4))
         << R"(,"period_summary":{"periods":)" << Number(summary.periods) << R"(,"mean":)"
         << figure(summary.mean) << R"(,"spread":)" << figure(summary.spread) << R"(,"lowest":)"
         << figure(summary.lowest) << R"(,"highest":)" << figure(summary.highest)
         << R"(},"ic_by_length":[)";
    const std::vector<std::optional<double>> by_length = stats.IcByLength();
    // Entry i belongs to length i + 1, as in the text chart; the places below count from 1 in the
    // same way.
    for (std::size_t i = 0; i < by_length.size(); ++i) {
      out_ << (i > 0 ? "," : "") << R"({"length":)" << Number(i + 1) << R"(,"ic":)"
           << Ic(by_length[i], true) << '}';
    }
    out_ << R"(],"ic_by_place":[)";
    const std::vector<std::optional<double>> by_place = stats.IcByPlace();
    for (std::size_t i = 0; i < by_place.size(); ++i) {
      out_ << (i > 0 ? "," : "") << R"({"place":)" << Number(i + 1) << R"(,"ic":)"
           << Ic(by_place[i], true) << '}';
    }
    out_ << "]}\n";
  }

  // Borrowed from RunStats, which also finishes it; it must outlive the report.
  TextOutput& out_;
  bool json_;
  bool unicode_;
  bool all_periods_;
  // Filled only in the text report without --all-periods, and never beyond kListedPeriods.
  std::vector<PeriodStats> waiting_;
  bool summarised_ = false;
  // Periods printed so far; 0 means that the list has not been opened.
  std::uint64_t listed_ = 0;
  std::optional<PeriodStats> last_;
};

}  // namespace

// Streams the input through the statistics a chunk at a time, so the text is never held whole. The
// files are checked against each other before either is opened.
void RunStats(const Command& command) {
  CheckFiles(RunFiles()
                 .Reads(FileRole::Input, command.input_file.value_or("-"))
                 .Writes(FileRole::Output, command.output_file.value_or("-")));
  InputFile input(command.input_file);
  TextOutput out(command.output_file);
  Report report(out, command.json, !command.json && Utf8Terminal(command), command.all_periods);
  analysis::TextStats stats;
  std::vector<PeriodStats> periods;
  const std::unique_ptr<char[]> buffer(new char[kStudyChunkSize]);
  while (const std::size_t n = input.Read(buffer.get(), kStudyChunkSize)) {
    // Emptied for each chunk, so that a period is not reported twice.
    periods.clear();
    stats.Feed({buffer.get(), n}, periods);
    for (const PeriodStats& period : periods) report.Period(period);
  }
  const std::optional<PeriodStats> last = stats.Finish();
  // The last period counts towards the limit of eight like the others, so it has to pass through
  // Period before Totals decides what to list.
  if (last) report.Period(*last);
  report.Totals(stats, last);
  // Writes out what is still buffered, then closes and publishes the file. An exception before
  // this point skips the publishing.
  out.Finish();
}

}  // namespace tavlock::cli
