// The parts of the window, each on its own: the text boxes, twips, and the
// message box seam.
#include "ui_parts_tests.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  int failed = 0;
  failed |= runTextBoxTests(argc, argv);
  failed |= runTwipsTests(argc, argv);
  failed |= runMessageBoxesTests(argc, argv);
  return failed;
}
