// Every caption and letter of the window in view, with the program's font:
// measured at each DPI with the font's own metrics, and on the window as the
// screen of this run shows it (ctest runs it at several DPIs and scales).
#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

#include "app_font.h"
#include "control_table.h"
#include "frm_main.h"
#include "text_boxes.h"
#include "twips.h"
#include "ui_test_support.h"

using namespace UiTest;

namespace {

constexpr QStringView Alphabet = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The font's metrics on a device of `dpi` dots per inch.
QFontMetricsF metricsAt(const QFont& font, int dpi) {
  static QImage device;
  device = QImage(1, 1, QImage::Format_RGB32);
  const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
  device.setDotsPerMeterX(dotsPerMeter);
  device.setDotsPerMeterY(dotsPerMeter);
  return QFontMetricsF(font, &device);
}

// The lines each caption is drawn on: one, but for the log box's label, which
// has a word on each.
QStringList designedLines(std::string_view name, const QString& caption) {
  if (name == "Label1") return caption.split(u' ');
  return {caption};
}

// The control table's row of the control `name`; without it the test cannot go on.
const ControlTable::Row& rowOf(std::string_view name) {
  const std::optional<std::size_t> index = ControlTable::find(name);
  if (!index) qFatal("no control %.*s in the table", int(name.size()), name.data());
  return ControlTable::Rows[*index];
}

}  // namespace

class LayoutFitTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void theProgramsFont();
  void captionsFitAtEachDpi_data();
  void captionsFitAtEachDpi();
  void captionsFitOnScreen_data();
  void captionsFitOnScreen();
  void alphabetsShowWhole();

 private:
  template <class Control>
  Control* find(const char* name) const {
    return findNamed<Control>(window_.get(), QString::fromLatin1(name));
  }
  // What a box's text loses on each side: its frame and document margin.
  static int textInset(const TextBox* box) {
    return box->frameWidth() + static_cast<int>(std::ceil(box->document()->documentMargin()));
  }
  // What a button's caption loses on each side.
  static int captionInset(const QPushButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    const QRect contents =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    return std::max(contents.left(), button->width() - 1 - contents.right());
  }
  // The part of `control` its container leaves in view.
  static QRect visible(const QWidget* control) {
    return control->geometry().intersected(control->parentWidget()->rect());
  }

  std::unique_ptr<frmMain> window_;
};

void LayoutFitTest::initTestCase() {
  Store::clear();
  window_ = std::make_unique<frmMain>();
  // The whole layout in view, whatever the first-run size.
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  window_->resize(window_->width() * 2, window_->height() * 2);
}

void LayoutFitTest::cleanupTestCase() {
  window_.reset();
  Store::clear();
}

void LayoutFitTest::theProgramsFont() {
  const QFont font = QApplication::font();
  QCOMPARE(font.family(), QString(AppFont::Family));
  QCOMPARE(font.pointSize(), AppFont::PointSize);
  // The font itself, not a stand-in the font matcher found for it.
  QCOMPARE(QFontInfo(font).family(), QString(AppFont::Family));
  QVERIFY(!QFontInfo(font).fixedPitch());
}

void LayoutFitTest::captionsFitAtEachDpi_data() {
  QTest::addColumn<int>("dpi");
  QTest::addColumn<QString>("name");
  for (const int dpi : {96, 120, 144, 192}) {
    for (const char* name :
         {"Label3", "Label4", "Label2", "Label1", "Encrypt", "Decrypt", "Command1", "KAS", "Text1"})
      QTest::addRow("%d DPI, %s", dpi, name) << dpi << QString::fromLatin1(name);
  }
}

void LayoutFitTest::captionsFitAtEachDpi() {
  QFETCH(int, dpi);
  QFETCH(QString, name);
  const ControlTable::Row& row = rowOf(name.toStdString());
  const QRect box = twipsToPixels(row.twips(), dpi);
  QWidget* control = find<QWidget>(row.name.data());
  const QFontMetricsF metrics = metricsAt(control->font(), dpi);
  // The insets are the style's, in pixels at 96 DPI; larger screens may grow them.
  const double scale = dpi / 96.0;

  QStringList lines;
  double width = box.width();
  double height = box.height();
  if (auto* label = qobject_cast<QLabel*>(control)) {
    lines = designedLines(row.name, label->text());
    // A frame clips the label it holds.
    if (row.container != ControlTable::Window) {
      const QRect frame = twipsToPixels(rowOf(row.container).twips(), dpi);
      width = std::min<double>(box.right() + 1, frame.width()) - box.left();
      height = std::min<double>(box.bottom() + 1, frame.height()) - box.top();
    }
  } else if (auto* button = qobject_cast<QPushButton*>(control)) {
    lines = {button->text()};
    width -= 2 * captionInset(button) * scale;
  } else {
    auto* textBox = qobject_cast<TextBox*>(control);
    QVERIFY(textBox);
    lines = {Alphabet.toString()};
    width -= 2 * textInset(textBox) * scale;
    height -= 2 * textInset(textBox) * scale;
  }
  for (const QString& line : lines) {
    QVERIFY2(metrics.horizontalAdvance(line) <= width,
             qPrintable(QStringLiteral("\"%1\" needs %2 pixels of %3")
                            .arg(line)
                            .arg(metrics.horizontalAdvance(line))
                            .arg(width)));
  }
  QVERIFY2(lines.size() * metrics.height() <= height,
           qPrintable(QStringLiteral("%1 lines need %2 pixels of %3")
                          .arg(lines.size())
                          .arg(lines.size() * metrics.height())
                          .arg(height)));
}

void LayoutFitTest::captionsFitOnScreen_data() {
  QTest::addColumn<QString>("name");
  for (const char* name :
       {"Label3", "Label4", "Label2", "Label1", "Encrypt", "Decrypt", "Command1"})
    QTest::newRow(name) << QString::fromLatin1(name);
}

void LayoutFitTest::captionsFitOnScreen() {
  QFETCH(QString, name);
  QWidget* control = find<QWidget>(qPrintable(name));
  const QFontMetricsF metrics = control->fontMetrics();
  QRect room = visible(control);
  QString caption;
  if (auto* label = qobject_cast<QLabel*>(control)) {
    caption = label->text();
    // Wrapped as the label wraps it, the caption needs this much height.
    const int needed = label->heightForWidth(room.width());
    const QStringList lines = designedLines(name.toStdString(), caption);
    QVERIFY2(needed <= room.height(), qPrintable(QString::number(needed)));
    QVERIFY2(needed < (lines.size() + 1) * metrics.lineSpacing(),
             qPrintable(QStringLiteral("wraps onto more than %1 lines").arg(lines.size())));
    for (const QString& line : lines) QVERIFY(metrics.horizontalAdvance(line) <= room.width());
  } else {
    auto* button = qobject_cast<QPushButton*>(control);
    QVERIFY(button);
    caption = button->text();
    QVERIFY(metrics.horizontalAdvance(caption) <= button->width() - 2 * captionInset(button));
    QVERIFY(metrics.height() <= button->height());
  }
}

void LayoutFitTest::alphabetsShowWhole() {
  auto* kas = find<TextBox>("KAS");
  auto* log = find<TextBox>("Text1");
  // The widest alphabet there is, then a pre-key and an Encrypt that fill the log.
  const QFontMetricsF metrics = kas->fontMetrics();
  QVERIFY(metrics.horizontalAdvance(Alphabet.toString()) <=
          kas->viewport()->width() - 2 * kas->document()->documentMargin());
  QVERIFY(metrics.height() <= kas->viewport()->height());
  typeText(find<QLineEdit>("PreKey"), QStringLiteral("wm"));
  find<TextBox>("SrcText")->setText(QString(200, u'w'));
  QTest::mouseClick(find<QPushButton>("Encrypt"), Qt::LeftButton);
  QCoreApplication::processEvents();
  QCOMPARE(log->document()->blockCount(), 1 + 9);  // eight alphabets and the empty last line
  for (QTextBlock block = log->document()->begin(); block.isValid(); block = block.next())
    QVERIFY2(block.layout()->lineCount() == 1, qPrintable(block.text()));
}

int main(int argc, char** argv) {
  QTemporaryDir config;
  if (!config.isValid()) {
    std::fprintf(stderr, "ui_fit_tests: no temporary folder for the settings store\n");
    return 1;
  }
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
  QApplication app(argc, argv);
  AppFont::apply();
  LayoutFitTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "layout_fit_test.moc"
