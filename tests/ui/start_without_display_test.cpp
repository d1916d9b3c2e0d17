// The program itself, started where there is no display: one line that says
// so, status 1, and no abort.
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include "ui_parts_tests.h"

// Each data row pairs a list of environment settings with the exact text expected on standard
// error. The program runs as a child process once per row, so an abort in it is reported as a
// failed check and doesn't end this test run.
class StartWithoutDisplayTest : public QObject {
  Q_OBJECT

 private slots:
  void oneLineAndStatusOne_data();
  void oneLineAndStatusOne();
};

void StartWithoutDisplayTest::oneLineAndStatusOne_data() {
  QTest::addColumn<QStringList>("environment");
  QTest::addColumn<QString>("line");
  const QString none = QStringLiteral(
      "tavlock: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); tavlock-cli works "
      "without one\n");
  QTest::newRow("nothing set, as over SSH") << QStringList() << none;
  QTest::newRow("both set, both empty") << QStringList{"DISPLAY=", "WAYLAND_DISPLAY="} << none;
  QTest::newRow("the X window system asked for") << QStringList{"QT_QPA_PLATFORM=xcb"} << none;
  // No X server answers on display 1999.
  QTest::newRow("a display no server answers on")
      << QStringList{"DISPLAY=:1999"}
      << "tavlock: cannot connect to the display that DISPLAY or WAYLAND_DISPLAY names; "
         "tavlock-cli works without one\n";
  // DISPLAY is set here too, so a display is named and the line must blame QT_QPA_PLATFORM
  // instead.
  QTest::newRow("a window system that does not exist")
      << QStringList{"DISPLAY=:1999", "QT_QPA_PLATFORM=nosuchsystem"}
      << "tavlock: cannot start the window system that QT_QPA_PLATFORM names; tavlock-cli works "
         "without a display\n";
}

void StartWithoutDisplayTest::oneLineAndStatusOne() {
  QFETCH(QStringList, environment);
  QFETCH(QString, line);
  // Nothing of this process's environment, which names the offscreen platform.
  QProcessEnvironment stripped;
  stripped.insert(QStringLiteral("HOME"), QDir::tempPath());
  for (const QString& setting : environment) {
    // Cut at the first equals sign: "DISPLAY=" gives the name DISPLAY with an empty value, which
    // is set but empty, unlike the first row.
    const qsizetype equals = setting.indexOf(u'=');
    stripped.insert(setting.left(equals), setting.mid(equals + 1));
  }
  QProcess program;
  program.setProcessEnvironment(stripped);
  program.setStandardInputFile(QProcess::nullDevice());
  program.start(QStringLiteral(TAVLOCK_PROGRAM), QStringList());
  QVERIFY2(program.waitForFinished(60000), "the program did not end");
  // Checked before the exit code, which means nothing after a crash.
  QCOMPARE(program.exitStatus(), QProcess::NormalExit);
  QCOMPARE(program.exitCode(), 1);
  // The whole output is compared, so a second line or a stray warning from a library fails the row
  // as well.
  QCOMPARE(QString::fromLocal8Bit(program.readAllStandardError()), line);
  QCOMPARE(program.readAllStandardOutput(), QByteArray());
}

int runStartWithoutDisplayTests(int argc, char** argv) {
  StartWithoutDisplayTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "start_without_display_test.moc"
