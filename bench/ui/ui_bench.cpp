// Times Encrypt and Decrypt in the window, on the offscreen platform, for a
// source of 1 MiB and one of 10 MiB, and sets each against its floor: the time
// the toolkit takes merely to put the same result texts into the same boxes.
// Figures only; nothing here passes or fails.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app_font.h"
#include "box_cipher.h"
#include "frm_main.h"
#include "text_box_log.h"
#include "text_boxes.h"

namespace {

// Prose-like text: words of letters, blanks, some punctuation, lines of
// about 60 characters ending in CR LF.
QString makeSource(qsizetype size) {
  static const char* const words[] = {"the",  "quick", "brown",  "fox",   "jumps",  "over",
                                      "lazy", "dog",   "Attack", "at",    "dawn",   "river",
                                      "mill", "noon",  "bridge", "North", "signal", "cipher"};
  QRandomGenerator random(42);
  QString text;
  text.reserve(size + 64);
  qsizetype lineStart = 0;
  while (text.size() < size) {
    text += QLatin1StringView(words[random.bounded(int(std::size(words)))]);
    const int mark = random.bounded(12);
    if (mark == 0) text += u',';
    if (mark == 1) text += u'.';
    if (text.size() - lineStart > 60) {
      text += u"\r\n";
      lineStart = text.size();
    } else {
      text += u' ';
    }
  }
  text.truncate(size);
  return text;
}

QString deepCopy(const QString& text) { return QString(text.constData(), text.size()); }

void settle() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

template <class Action>
double milliseconds(Action action) {
  QElapsedTimer timer;
  timer.start();
  action();
  settle();
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The window reads the settings store at load: an empty one of its own, so
  // that every run starts alike and the user's settings stay untouched.
  QTemporaryDir config;
  if (config.isValid()) qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
  QApplication app(argc, argv);
  AppFont::apply();

  frmMain window;
  window.show();
  for (int i = 0; i < 200 && !(window.windowHandle() && window.windowHandle()->isExposed()); ++i)
    settle();

  auto* source = window.findChild<TextBox*>("SrcText");
  auto* cipher = window.findChild<TextBox*>("Cipher");
  auto* decipher = window.findChild<TextBox*>("Decipher");
  auto* log = window.findChild<TextBox*>("Text1");
  auto* kas = window.findChild<TextBox*>("KAS");
  auto* prekey = window.findChild<QLineEdit*>("PreKey");
  auto* key = window.findChild<QLineEdit*>("Key");
  auto* encrypt = window.findChild<QPushButton*>("Encrypt");
  auto* decrypt = window.findChild<QPushButton*>("Decrypt");

  std::printf(
      "Window, offscreen: each action against its floor, the time to put the same\n"
      "result texts into the same boxes (median of the runs; target ratio <= 1.5).\n\n");
  std::printf("%-8s %-8s %5s %10s %10s %11s %10s %9s %7s\n", "source", "action", "runs", "letters",
              "log lines", "engine ms", "action ms", "floor ms", "ratio");

  for (const int mebibytes : {1, 10}) {
    const int runs = mebibytes == 1 ? 9 : 5;
    source->setText(makeSource(qsizetype(mebibytes) << 20));
    prekey->setText(QStringLiteral("bench"));
    settle();

    struct Step {
      const char* name;
      QPushButton* button;
      TextBox* from;
      TextBox* to;
      tavlock::CipherDirection direction;
    };
    for (const Step& step :
         {Step{"Encrypt", encrypt, source, cipher, tavlock::CipherDirection::Encipher},
          Step{"Decrypt", decrypt, cipher, decipher, tavlock::CipherDirection::Decipher}}) {
      step.button->click();  // the boxes now hold what every timed run writes again
      settle();
      const QString result = deepCopy(step.to->text());
      const QString lines = deepCopy(log->text());
      const qsizetype letters = std::count_if(result.cbegin(), result.cend(), [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
      });

      // The runs of the action and of its floor take turns, so that a change
      // in the machine's load weighs on both alike.
      std::vector<double> engine, action, floor;
      TextBoxLog unbound;
      const QString text = step.from->text();
      for (int run = 0; run < runs; ++run) {
        engine.push_back(milliseconds([&] {
          unbound.record([&](tavlock::AlphabetLog& sink) {
            return BoxCipher::cipherText(step.direction, text, key->text(), kas->text(), sink);
          });
        }));
        action.push_back(milliseconds([&] { step.button->click(); }));
        floor.push_back(milliseconds([&] {
          step.to->setText(deepCopy(result));
          log->setText(deepCopy(lines));
        }));
      }
      std::printf("%3d MiB  %-8s %5d %10lld %10lld %11.1f %10.1f %9.1f %6.2fx\n", mebibytes,
                  step.name, runs, static_cast<long long>(letters),
                  static_cast<long long>(lines.count(u'\n')), median(engine), median(action),
                  median(floor), median(action) / median(floor));
    }
  }
  return 0;
}
