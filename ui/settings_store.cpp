#include "settings_store.h"

#include <QStringList>
#include <QVariant>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <system_error>

#include "application_title.h"
#include "box_cipher.h"

namespace SettingsStore {

QString numberText(float value) {
  // Fixed notation of the shortest text that round-trips: at most 39 digits
  // before the point, 45 after it, and a sign.
  std::array<char, 96> digits{};
  const std::to_chars_result result =
      std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed);
  if (result.ec != std::errc()) return QStringLiteral("0");
  return QString::fromLatin1(digits.data(), result.ptr - digits.data());
}

std::optional<float> numberFromText(QStringView text) {
  // Number texts are short; anything longer is no number.
  if (text.isEmpty() || text.size() > 64) return std::nullopt;
  std::array<char, 64> ascii{};
  qsizetype size = 0;
  for (const QChar c : text) {
    if (c.unicode() > 0x7f) return std::nullopt;
    ascii[static_cast<std::size_t>(size++)] = static_cast<char>(c.unicode());
  }
  const char* first = ascii.data();
  const char* const last = first + size;
  if (*first == '+') ++first;
  // from_chars reads "inf" and "nan" too: a number starts with a digit or a
  // point, after its sign.
  const char* lead = first != last && *first == '-' && ascii[0] != '+' ? first + 1 : first;
  if (lead == last || !(std::isdigit(static_cast<unsigned char>(*lead)) || *lead == '.'))
    return std::nullopt;
  float value = 0;
  const std::from_chars_result result = std::from_chars(first, last, value);
  if (result.ec != std::errc() || result.ptr != last || !std::isfinite(value)) return std::nullopt;
  return value;
}

Store::Store()
    : settings_(QSettings::NativeFormat, QSettings::UserScope, QString(ApplicationTitle),
                QString(ApplicationTitle)) {
  settings_.beginGroup(Section);
}

float Store::number(const Number& value) const {
  const QVariant stored = settings_.value(value.key);
  // An INI value with an unquoted comma reads as a list: no number.
  if (!stored.isValid() || stored.typeId() == QMetaType::QStringList) return value.defaultValue;
  return numberFromText(stored.toString()).value_or(value.defaultValue);
}

QString Store::text(const Text& value) const {
  const QVariant stored = settings_.value(value.key);
  QString absent = BoxCipher::toQString(value.defaultValue);
  if (!stored.isValid()) return absent;
  switch (stored.typeId()) {
    case QMetaType::QString:
      return stored.toString();
    case QMetaType::QStringList:
      // A text written by hand with unquoted commas reads as a list; the
      // comma and the blank after it are what it most likely held.
      return stored.toStringList().join(QStringLiteral(", "));
    default:
      // Other stored forms (@ByteArray, @Variant, ...) count when they have
      // a text form.
      if (stored.canConvert<QString>()) return stored.toString();
      return absent;
  }
}

void Store::setNumber(const Number& value, float number) {
  settings_.setValue(value.key, numberText(number));
}

void Store::save() { settings_.sync(); }

}  // namespace SettingsStore
