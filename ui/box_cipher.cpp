/*
 * Passes box texts to the cipher engine and brings the results back as QStrings, viewing the
 * UTF-16 units in place. cipherText() sets up one RunningAlphabet per call and lets it fill the
 * result.
 */
#include "box_cipher.h"

#include <QByteArray>

namespace BoxCipher {

QString plainAlphabet() { return toQString(tavlock::PlainAlphabet); }

QString cleanKey(const QString& key) { return toQString(tavlock::CleanKey(view(key))); }

QString cipherText(tavlock::CipherDirection direction, const QString& text, const QString& key,
                   const QString& prekeyAlphabet, tavlock::AlphabetLog& log,
                   std::uint64_t* lettersHandled) {
  // Kept in a named variable because the string_view below points into its bytes.
  const QByteArray letters = prekeyAlphabet.toLatin1();
  tavlock::RunningAlphabet pass(
      direction, view(key),
      std::string_view(letters.constData(), static_cast<std::size_t>(letters.size())), log);
  // The pass writes straight into the result: one copy of a large text, not two.
  QString out(text.size(), Qt::Uninitialized);
  // `out` starts uninitialised, so Transform() must write all text.size() units.
  pass.Transform(view(text), reinterpret_cast<char16_t*>(out.data()));
  if (lettersHandled) *lettersHandled = pass.LettersHandled();
  return out;
}

QString formatCipherText(const QString& text) {
  return toQString(tavlock::FormatCipherText(view(text)));
}

}  // namespace BoxCipher
