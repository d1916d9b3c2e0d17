// The alphabet log bound to a text box.
#pragma once

#include <QString>
#include <cstdint>
#include <string_view>

#include "tavlock/alphabet.h"

class TextBox;

// Appends each alphabet and CR LF to the box. The lines wait until flush(),
// which puts them into the box in one update, so a pass that derives 400,000
// alphabets costs one layout of the box rather than 400,000. The box's text
// ends up exactly as if every line had been appended on its own.
class TextBoxLog final : public tavlock::AlphabetLog {
 public:
  explicit TextBoxLog(TextBox* box = nullptr) : box_(box) {}

  void setBox(TextBox* box) { box_ = box; }

  void Append(std::string_view alphabet) override;

  // Must come before anything else changes a box, so that the lines show in
  // their place among the other changes.
  void flush();

  // Alphabets appended so far, flushed or not.
  std::uint64_t lines() const { return lines_; }

 private:
  TextBox* box_;
  QString pending_;
  std::uint64_t lines_ = 0;
};
