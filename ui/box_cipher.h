// The engine's functions on the texts of the window's boxes. They work on
// the QString's UTF-16 units directly, so every character, an unpaired
// surrogate included, comes back as it went in.
#pragma once

#include <QString>
#include <cstdint>
#include <string_view>

#include "tavlock/cipher.h"

namespace BoxCipher {

inline std::u16string_view view(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

// And back: the same UTF-16 units as a QString.
inline QString toQString(std::u16string_view text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

// An ASCII text, such as an alphabet or a control's name, as a QString.
inline QString toQString(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString plainAlphabet();

QString cleanKey(const QString& key);

// EncipherText or DecipherText; the count of letters transformed goes to
// `lettersHandled` when given. Throws tavlock::EmptyKeyError for a key
// without letters, logging nothing.
QString cipherText(tavlock::CipherDirection direction, const QString& text, const QString& key,
                   const QString& prekeyAlphabet, tavlock::AlphabetLog& log,
                   std::uint64_t* lettersHandled = nullptr);

QString formatCipherText(const QString& text);

}  // namespace BoxCipher
