// The text boxes of the main window that QLineEdit cannot serve: the
// multi-line boxes and the read-only ones.
#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

// A text box whose text is exactly what was set, typed or pasted. Every UTF-16
// unit survives as it is (NUL, unpaired surrogates, U+00A0, U+2028, ...), and
// a line break typed or pasted reads back as CR LF.
//
// QTextDocument cannot hold such a text: it turns CR LF, a lone CR or LF,
// U+2029 and U+FDD0/U+FDD1 alike into paragraph breaks. So the box shows the
// text in its document, one paragraph break per line break, and remembers
// which characters each break stands for. The characters between breaks are
// the document's own, which it keeps exactly.
class TextBox : public QPlainTextEdit {
  Q_OBJECT

 public:
  enum Option {
    NoOptions = 0x0,
    ReadOnly = 0x1,    // the user can place the caret, select and copy, not edit
    SingleLine = 0x2,  // no wrapping; the text sits on one line
  };
  Q_DECLARE_FLAGS(Options, Option)

  explicit TextBox(QWidget* parent = nullptr, Options options = NoOptions);

  Options options() const { return options_; }

  QString text() const;
  // Replaces the whole text; emits changed() when it differs from the old one.
  void setText(const QString& text);
  // setText(text() + more), without laying out again what is there already.
  // The log box is what it serves: read-only, it keeps no undo history, so
  // nothing appended to it can be undone. (In an editable box the appended
  // text would be one step of the box's undo history.)
  void appendText(const QString& more);

 signals:
  // The text changed, by the user or by setText()/appendText().
  void changed();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  QMimeData* createMimeDataFromSelection() const override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  // What one paragraph break of the document stands for.
  enum class Break : std::uint8_t { CrLf, Cr, Lf, ParagraphSeparator, Fdd0, Fdd1 };

  // The breaks of `text`, split as QTextCursor::insertText splits it.
  static std::vector<Break> breaksOf(QStringView text);
  static QStringView textOf(Break b);

  void onContentsChange(int position, int removed, int added);

  Options options_;

  // breaks_[i] ends paragraph i of the document.
  std::vector<Break> breaks_;
  // The text, rebuilt from the document only after the user has edited it.
  mutable QString text_;
  mutable bool textValid_ = true;
  // Set while the box changes its own document.
  bool ownChange_ = false;
  // The breaks of a text being pasted, so they keep what they stand for.
  const std::vector<Break>* pastedBreaks_ = nullptr;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TextBox::Options)
