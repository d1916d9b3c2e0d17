// The user's settings store: every value's key, its default and its stored
// text form. The store is QSettings in user scope under organization and
// application "Tavlock" (on Linux $XDG_CONFIG_HOME/Tavlock/Tavlock.conf),
// group "Settings".
#pragma once

#include <QLatin1StringView>
#include <QSettings>
#include <QString>
#include <QStringView>
#include <optional>
#include <string_view>

namespace SettingsStore {

inline constexpr QLatin1StringView Section{"Settings"};

// A placement value of the main window's outer rectangle, in twips.
struct Number {
  QLatin1StringView key;
  float defaultValue;
};

inline constexpr Number MainLeft{QLatin1StringView("MainLeft"), 1000.0f};
inline constexpr Number MainTop{QLatin1StringView("MainTop"), 1000.0f};
inline constexpr Number MainWidth{QLatin1StringView("MainWidth"), 6500.0f};
inline constexpr Number MainHeight{QLatin1StringView("MainHeight"), 6500.0f};

// A text value: its key and the text that stands when the store holds none.
struct Text {
  QLatin1StringView key;
  std::u16string_view defaultValue;
};

// The key box's initial text. Read, never written.
inline constexpr Text DefaultKey{QLatin1StringView("DefaultKey"), u"mintgrove"};

// The stored form of a number: the shortest decimal text that reads back as
// the same single-precision value, with "." and without exponent, whatever
// the locale ("1000", "1234.5", "-15").
QString numberText(float value);

// The number a stored text holds, or nothing when the text is not a finite
// single-precision number written in that form (an exponent and a leading
// "+" are read too).
std::optional<float> numberFromText(QStringView text);

// The store, open for one load or one unload.
class Store {
 public:
  Store();

  // The value, or its default when it is absent or not a number.
  float number(const Number& value) const;
  // The stored text, or its default when it is absent or has no text form.
  QString text(const Text& value) const;

  void setNumber(const Number& value, float number);
  // Writes what was set. A store that cannot be written keeps what it held;
  // nobody is told.
  void save();

 private:
  QSettings settings_;
};

}  // namespace SettingsStore
