// The stored text form of the placement values.
#include "settings_store.h"

#include <QTest>
#include <cmath>
#include <limits>
#include <optional>

#include "ui_parts_tests.h"

// Lets QTest carry the optional in a data column and QFETCH take it out again.
Q_DECLARE_METATYPE(std::optional<float>)

class SettingsStoreTest : public QObject {
  Q_OBJECT

 private slots:
  void numberText_data();
  void numberText();
  void textRoundTrips();
  void numberFromText_data();
  void numberFromText();
};

// Each row pairs a float with the shortest plain decimal text that still identifies it.
void SettingsStoreTest::numberText_data() {
  QTest::addColumn<float>("value");
  QTest::addColumn<QString>("text");
  QTest::newRow("whole") << 1000.0f << "1000";
  QTest::newRow("default size") << 6500.0f << "6500";
  QTest::newRow("zero") << 0.0f << "0";
  QTest::newRow("negative") << -15.0f << "-15";
  QTest::newRow("a fraction") << 1234.5f << "1234.5";
  // Widened to double, 0.1f is about 0.10000000149; the text must stop at the digits that single
  // precision needs.
  QTest::newRow("shortest form, not float noise") << 0.1f << "0.1";
  // 1440 / 110 is 13.0909 and so on without end; eight digits are enough to find the same float
  // again.
  QTest::newRow("pixels at 110 DPI") << static_cast<float>(1 * 1440 / 110.0) << "13.090909";
  QTest::newRow("large, no exponent") << 1.0e7f << "10000000";
}

void SettingsStoreTest::numberText() {
  QFETCH(float, value);
  QFETCH(QString, text);
  QCOMPARE(SettingsStore::numberText(value), text);
}

// The extremes also have to fit the 64 characters that numberFromText accepts. Written without an
// exponent, the largest float has 39 digits, the lowest one more character for its sign, and the
// smallest denormal needs 47 characters.
void SettingsStoreTest::textRoundTrips() {
  // Whatever the value, its text reads back as exactly that value.
  for (const float value : {1000.0f, -1.0f / 3.0f, 1.0e-7f, 16777217.0f, 3.0e38f, -0.0f,
                            std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
                            std::numeric_limits<float>::denorm_min()}) {
    const QString text = SettingsStore::numberText(value);
    // A comma would make the text unreadable, since numberFromText refuses "1000,5".
    QVERIFY2(!text.contains(u'e') && !text.contains(u','), qPrintable(text));
    const std::optional<float> back = SettingsStore::numberFromText(text);
    // Must pass before the optional is dereferenced below.
    QVERIFY2(back.has_value(), qPrintable(text));
    QCOMPARE(*back, value);
  }
}

// An empty optional in the second column means that the text must be refused as a whole, not read
// up to its first bad character.
void SettingsStoreTest::numberFromText_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<std::optional<float>>("number");
  QTest::newRow("whole") << "1000" << std::optional<float>(1000.0f);
  QTest::newRow("fraction") << "1234.5" << std::optional<float>(1234.5f);
  QTest::newRow("negative") << "-15" << std::optional<float>(-15.0f);
  QTest::newRow("plus sign") << "+15" << std::optional<float>(15.0f);
  QTest::newRow("leading point") << ".5" << std::optional<float>(0.5f);
  QTest::newRow("exponent") << "1e3" << std::optional<float>(1000.0f);
  QTest::newRow("empty") << "" << std::optional<float>();
  QTest::newRow("letters") << "abc" << std::optional<float>();
  QTest::newRow("number then letters") << "1000px" << std::optional<float>();
  QTest::newRow("decimal comma") << "1000,5" << std::optional<float>();
  QTest::newRow("blank inside") << "10 00" << std::optional<float>();
  QTest::newRow("two points") << "1.2.3" << std::optional<float>();
  QTest::newRow("hexadecimal") << "0x10" << std::optional<float>();
  QTest::newRow("sign alone") << "-" << std::optional<float>();
  QTest::newRow("two signs") << "+-5" << std::optional<float>();
  QTest::newRow("infinity") << "inf" << std::optional<float>();
  QTest::newRow("negative infinity") << "-inf" << std::optional<float>();
  QTest::newRow("not a number") << "nan" << std::optional<float>();
  // The largest float is about 3.4e38, so this must be refused and not become infinity.
  QTest::newRow("beyond single precision") << "1e39" << std::optional<float>();
  QTest::newRow("Arabic-Indic digits")
      << QString::fromUtf16(u"\u0661\u0660") << std::optional<float>();
  // The NUL is appended as a QChar to make it part of the string's length; a reader that stopped
  // at it would wrongly return 10.
  QTest::newRow("NUL after the digits")
      << QStringLiteral("10") + QChar(0) << std::optional<float>();
  // 1 << 20 is 1048576 characters, far beyond the 64 that are read.
  QTest::newRow("a megabyte of digits") << QString(1 << 20, u'9') << std::optional<float>();
  // 64 characters are read whole, leading zeros and all; one more is too long.
  QTest::newRow("64 characters") << QString(60, u'0') + "1000" << std::optional<float>(1000.0f);
  // One sign, 56 zeros and the seven characters of "12.5000" make 64: the sign and the point count
  // towards the limit.
  QTest::newRow("64 characters, signed fraction")
      << "-" + QString(56, u'0') + "12.5000" << std::optional<float>(-12.5f);
  QTest::newRow("65 characters") << QString(61, u'0') + "1000" << std::optional<float>();
  // Only ASCII digits are digits: not those that look like them, nor those
  // whose low byte is an ASCII digit's.
  QTest::newRow("fullwidth digits")
      << QString::fromUtf16(u"\uFF11\uFF10\uFF10\uFF10") << std::optional<float>();
  QTest::newRow("Devanagari digits")
      << QString::fromUtf16(u"\u0967\u0966\u0966\u0966") << std::optional<float>();
  // Cut down to their low bytes 31 30 30 30, these characters would read as 1000.
  QTest::newRow("low bytes of digits")
      << QString::fromUtf16(u"\u0131\u0130\u0130\u0130") << std::optional<float>();
  QTest::newRow("low byte of a digit after digits")
      << QString::fromUtf16(u"100\u0130") << std::optional<float>();
  // The low bytes 2D and 2E are a minus sign and a point, so narrowing would turn this into -5.5.
  QTest::newRow("low bytes of a sign and a point")
      << QString::fromUtf16(u"\u012D5\u012E5") << std::optional<float>();
  // This character's code fits in a single byte, so checking for a zero high byte would not be
  // enough to refuse it.
  QTest::newRow("superscript one") << QString::fromUtf16(u"\u00B9000") << std::optional<float>();
}

void SettingsStoreTest::numberFromText() {
  QFETCH(QString, text);
  QFETCH(std::optional<float>, number);
  QCOMPARE(SettingsStore::numberFromText(text), number);
}

int runSettingsStoreTests(int argc, char** argv) {
  SettingsStoreTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "settings_store_test.moc"
