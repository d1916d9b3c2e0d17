// The alphabet log bound to the log box.
#pragma once

#include <QString>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "tavlock/alphabet.h"

class TextBox;

// Lists in its box every alphabet a derivation appends, each followed by
// CR LF, and is the only one that empties the box.
//
// The engine reaches the log only through record(), which puts the lines of
// one derivation into the box in one update before it returns, also when the
// derivation throws. So a pass that derives 400,000 alphabets costs one
// layout of the box rather than 400,000, the box's text ends up exactly as if
// every line had been appended on its own, and the lines show in their place
// among the window's other changes: nothing else can change a box between a
// line's derivation and its listing.
class TextBoxLog {
 public:
  explicit TextBoxLog(TextBox* box = nullptr) : box_(box) {}

  void setBox(TextBox* box) { box_ = box; }

  // Runs `derive` with the log as its tavlock::AlphabetLog and returns what
  // it returns, once its lines are in the box.
  template <class Derive>
  std::invoke_result_t<Derive&, tavlock::AlphabetLog&> record(Derive&& derive) {
    try {
      auto result = derive(pending_);
      flush();
      return result;
    } catch (...) {
      flush();
      throw;
    }
  }

  // Empties the box: from here on it lists only what is recorded after.
  void clear();

  // Alphabets listed since the box was last emptied by clear().
  std::uint64_t lines() const { return lines_; }

 private:
  // The lines of the derivation under way.
  class Pending final : public tavlock::AlphabetLog {
   public:
    void Append(std::string_view alphabet) override;
    QString text;
    std::uint64_t count = 0;
  };

  void flush();

  TextBox* box_;
  Pending pending_;
  std::uint64_t lines_ = 0;
};
