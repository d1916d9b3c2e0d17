#include "text_boxes.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace {

constexpr char16_t Cr = u'\r';
constexpr char16_t Lf = u'\n';
constexpr char16_t ParagraphSeparator = 0x2029;
constexpr char16_t Fdd0 = 0xFDD0;
constexpr char16_t Fdd1 = 0xFDD1;

}  // namespace

TextBox::TextBox(QWidget* parent, Options options) : QPlainTextEdit(parent), options_(options) {
  setTabChangesFocus(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setLineWrapMode(options & SingleLine ? NoWrap : WidgetWidth);
  // The read-only boxes show alphabets: a narrow margin leaves a whole one
  // room on a line, and one line room in a box one line high. (Set before
  // the document's changes are watched: it counts as a change.)
  if (options & (SingleLine | ReadOnly)) document()->setDocumentMargin(1);
  if (options & ReadOnly) {
    setReadOnly(true);
    // Selecting by keyboard also makes the caret show.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    document()->setUndoRedoEnabled(false);
  }
  connect(document(), &QTextDocument::contentsChange, this, &TextBox::onContentsChange);
}

QString TextBox::text() const {
  if (textValid_) return text_;
  QTextCursor all(document());
  all.select(QTextCursor::Document);
  // The document's own characters, with U+2029 for each paragraph break.
  const QString shown = all.selectedText();
  QString text;
  text.reserve(shown.size() + std::count(breaks_.begin(), breaks_.end(), Break::CrLf));
  const QStringView view(shown);
  std::size_t next = 0;
  qsizetype from = 0;
  for (qsizetype at; (at = view.indexOf(QChar(ParagraphSeparator), from)) >= 0; from = at + 1) {
    text += view.sliced(from, at - from);
    text += textOf(next < breaks_.size() ? breaks_[next++] : Break::CrLf);
  }
  text += view.sliced(from);
  text_ = std::move(text);
  textValid_ = true;
  return text_;
}

void TextBox::setText(const QString& text) {
  const bool same = text == this->text();
  {
    const QScopedValueRollback guard(ownChange_, true);
    breaks_ = breaksOf(text);
    setPlainText(text);
  }
  text_ = text;
  textValid_ = true;
  if (!same) emit changed();
}

void TextBox::appendText(const QString& more) {
  if (more.isEmpty()) return;
  if (document()->isEmpty()) {
    setText(more);
    return;
  }
  std::vector<Break> added = breaksOf(more);
  {
    const QScopedValueRollback guard(ownChange_, true);
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.insertText(more);
  }
  breaks_.insert(breaks_.end(), added.begin(), added.end());
  if (textValid_) text_ += more;
  emit changed();
}

void TextBox::keyPressEvent(QKeyEvent* event) {
  // Shift+Enter would put U+2028 into the document; here it starts a new line
  // like Enter does.
  if (event->matches(QKeySequence::InsertLineSeparator) && !isReadOnly()) {
    QTextCursor cursor = textCursor();
    cursor.insertBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
    event->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

QMimeData* TextBox::createMimeDataFromSelection() const {
  // The selected characters as they are (the document's own copy turns
  // U+00A0 into a blank), each line break as "\n", which the clipboard turns
  // into the platform's line break.
  QString selected = textCursor().selectedText();
  selected.replace(QChar(ParagraphSeparator), QChar(Lf));
  auto* data = new QMimeData;
  data->setText(selected);
  return data;
}

void TextBox::insertFromMimeData(const QMimeData* source) {
  if (isReadOnly() || !source || !source->hasText()) return;
  const QString pasted = source->text();
  std::vector<Break> breaks = breaksOf(pasted);
  // A pasted line break, whatever its form, becomes the box's own CR LF.
  std::replace_if(
      breaks.begin(), breaks.end(), [](Break b) { return b == Break::Cr || b == Break::Lf; },
      Break::CrLf);
  const QScopedValueRollback<const std::vector<Break>*> guard(pastedBreaks_, &breaks);
  QTextCursor cursor = textCursor();
  cursor.insertText(pasted);
  setTextCursor(cursor);
  ensureCursorVisible();
}

std::vector<TextBox::Break> TextBox::breaksOf(QStringView text) {
  std::vector<Break> breaks;
  const char16_t* units = text.utf16();
  const qsizetype size = text.size();
  for (qsizetype i = 0; i < size; ++i) {
    const char16_t unit = units[i];
    if (unit > Cr && unit < ParagraphSeparator) continue;
    switch (unit) {
      case Cr:
        if (i + 1 < size && units[i + 1] == Lf) {
          ++i;
          breaks.push_back(Break::CrLf);
        } else {
          breaks.push_back(Break::Cr);
        }
        break;
      case Lf:
        breaks.push_back(Break::Lf);
        break;
      case ParagraphSeparator:
        breaks.push_back(Break::ParagraphSeparator);
        break;
      case Fdd0:
        breaks.push_back(Break::Fdd0);
        break;
      case Fdd1:
        breaks.push_back(Break::Fdd1);
        break;
      default:
        break;
    }
  }
  return breaks;
}

QStringView TextBox::textOf(Break b) {
  static constexpr char16_t CrLfText[] = {Cr, Lf};
  static constexpr char16_t CrText[] = {Cr};
  static constexpr char16_t LfText[] = {Lf};
  static constexpr char16_t ParagraphSeparatorText[] = {ParagraphSeparator};
  static constexpr char16_t Fdd0Text[] = {Fdd0};
  static constexpr char16_t Fdd1Text[] = {Fdd1};
  switch (b) {
    case Break::CrLf:
      return QStringView(CrLfText, 2);
    case Break::Cr:
      return QStringView(CrText, 1);
    case Break::Lf:
      return QStringView(LfText, 1);
    case Break::ParagraphSeparator:
      return QStringView(ParagraphSeparatorText, 1);
    case Break::Fdd0:
      return QStringView(Fdd0Text, 1);
    case Break::Fdd1:
      return QStringView(Fdd1Text, 1);
  }
  return QStringView(CrLfText, 2);
}

void TextBox::onContentsChange(int position, int removed, int added) {
  if (ownChange_) return;
  const QTextDocument* doc = document();
  const int newCount = doc->characterCount();
  const int oldCount = newCount - added + removed;
  // Qt may count the document's closing paragraph mark into a change, which
  // is no text of the box: clip the change to what lies before it.
  position = std::clamp(position, 0, newCount - 1);
  const int addedEnd = std::min(position + added, newCount - 1);
  const int removedEnd = std::min(position + removed, oldCount - 1);
  if (addedEnd <= position && removedEnd <= position) return;

  // The breaks before `position` are untouched, so the document's block
  // numbers locate the breaks that went and came.
  const int first = doc->findBlock(position).blockNumber();
  const int addedBreaks = doc->findBlock(addedEnd).blockNumber() - first;
  const int oldBreaks = static_cast<int>(breaks_.size());
  const int newBreaks = doc->blockCount() - 1;
  const int removedBreaks = oldBreaks - newBreaks + addedBreaks;
  if (first < 0 || addedBreaks < 0 || removedBreaks < 0 || first + removedBreaks > oldBreaks) {
    // Out of step with the document: read every break as a typed one.
    breaks_.assign(static_cast<std::size_t>(std::max(newBreaks, 0)), Break::CrLf);
  } else {
    const auto from = breaks_.begin() + first;
    breaks_.erase(from, from + removedBreaks);
    const auto at = breaks_.begin() + first;
    if (pastedBreaks_ && pastedBreaks_->size() == static_cast<std::size_t>(addedBreaks)) {
      breaks_.insert(at, pastedBreaks_->begin(), pastedBreaks_->end());
    } else {
      breaks_.insert(at, static_cast<std::size_t>(addedBreaks), Break::CrLf);
    }
  }
  textValid_ = false;
  emit changed();
}
