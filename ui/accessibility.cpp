/*
 * Supplies Qt's accessibility layer with interfaces for the program's text boxes and borderless
 * frames. install() registers interfaceFor() as a factory, which Qt calls when an object's
 * interface is first asked for; a null result leaves the object to Qt's own interfaces.
 * TextBoxInterface puts one set of calls over two kinds of widget, and keeps no copy of the text,
 * so each answer comes from the widget as it is at that moment. Edits of every sort end in
 * replaceText(), which is where the read-only rule and the range limits are applied.
 */
#include "accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "text_boxes.h"

namespace Accessibility {

namespace {

using Relations = QList<QPair<QAccessibleInterface*, QAccessible::Relation>>;

// A line edit, or a TextBox made single-line (the pre-key alphabet's).
bool holdsOneLine(QWidget* box) {
  if (qobject_cast<QLineEdit*>(box)) return true;
  // Null for a box that is not a TextBox, and the answer is then false: an unknown box counts as
  // multi-line.
  const auto* textBox = qobject_cast<TextBox*>(box);
  return textBox && (textBox->options() & TextBox::SingleLine);
}

// A single-line box (QLineEdit) or a multi-line one (QPlainTextEdit and so
// TextBox, which may also be a single-line one), read and edited through the
// calls a screen reader makes. Offsets count characters as the box's cursor
// does: a line break is one.
class TextBoxInterface : public QAccessibleWidget,
                         public QAccessibleTextInterface,
                         public QAccessibleEditableTextInterface {
 public:
  // One of line_ and lines_ must come out non-null. The methods test line_ and otherwise use
  // lines_ unchecked, so a widget of any other class would crash them.
  explicit TextBoxInterface(QWidget* box)
      : QAccessibleWidget(box, QAccessible::EditableText),
        line_(qobject_cast<QLineEdit*>(box)),
        lines_(qobject_cast<QPlainTextEdit*>(box)),
        singleLine_(holdsOneLine(box)) {}

  // The result travels as void*, so each static_cast is needed to pick the right base subobject;
  // returning plain `this` would hand the caller a wrong address.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    // Decided at each call, so a box that turns read-only stops offering its editing interface.
    if (type == QAccessible::EditableTextInterface && !readOnly())
      return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !readOnly();
    state.readOnly = readOnly();
    state.selectableText = true;
    state.multiLine = !singleLine_;
    state.passwordEdit = false;
    return state;
  }

  QString text(QAccessible::Text which) const override {
    // Only the value is the box's text. The name and description still come from Qt, which takes
    // them from the widget's accessible properties.
    if (which == QAccessible::Value) return content();
    return QAccessibleWidget::text(which);
  }
  void setText(QAccessible::Text which, const QString& text) override {
    if (which != QAccessible::Value) return QAccessibleWidget::setText(which, text);
    if (!readOnly()) replaceText(0, characterCount(), text);
  }

  // These four have to agree, or a screen reader walking the tree would meet children that the
  // count denies.
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  Relations relations(QAccessible::Relation match) const override {
    Relations relations = QAccessibleWidget::relations(match);
    // `match` is a set of flags; when labels are not asked for, the search through the window is
    // skipped.
    if (!(match & QAccessible::Label)) return relations;
    for (QLabel* label : widget()->window()->findChildren<QLabel*>()) {
      if (label->buddy() != widget()) continue;
      QAccessibleInterface* labelInterface = QAccessible::queryAccessibleInterface(label);
      // Qt has already listed a buddy that is the box's sibling. Without this check that label
      // would appear twice.
      const bool known = std::any_of(
          relations.cbegin(), relations.cend(),
          [labelInterface](const auto& relation) { return relation.first == labelInterface; });
      if (labelInterface && !known) relations.append({labelInterface, QAccessible::Label});
    }
    return relations;
  }

  // QAccessibleTextInterface
  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    // A box has at most one selection, numbered 0. Any other index, like a box with nothing
    // selected, leaves both ends at 0.
    if (index != 0) return;
    if (line_ && line_->hasSelectedText()) {
      *start = line_->selectionStart();
      *end = line_->selectionEnd();
    } else if (lines_ && lines_->textCursor().hasSelection()) {
      *start = lines_->textCursor().selectionStart();
      *end = lines_->textCursor().selectionEnd();
    }
  }
  int selectionCount() const override {
    if (line_) return line_->hasSelectedText() ? 1 : 0;
    return lines_->textCursor().hasSelection() ? 1 : 0;
  }
  // With room for one selection only, adding one replaces whatever was selected.
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int index) override {
    if (index != 0) return;
    if (line_) return line_->deselect();
    // textCursor() returns a copy, so the box does not change until setTextCursor() hands it back.
    QTextCursor cursor = lines_->textCursor();
    cursor.clearSelection();
    lines_->setTextCursor(cursor);
  }
  void setSelection(int index, int start, int end) override {
    if (index != 0) return;
    start = bounded(start);
    end = bounded(end);
    // QLineEdit wants a start and a length, not an end. From 2 to 5 the length is 3; from 5 to 2
    // it is -3, which selects backwards and leaves the cursor at 2.
    if (line_) return line_->setSelection(start, end - start);
    QTextCursor cursor = lines_->textCursor();
    cursor.setPosition(start);
    // The first move set anchor and position together; KeepAnchor now moves the position alone,
    // and the text between them is the selection.
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    lines_->setTextCursor(cursor);
  }
  int cursorPosition() const override {
    return line_ ? line_->cursorPosition() : lines_->textCursor().position();
  }
  void setCursorPosition(int position) override {
    position = bounded(position);
    if (line_) return line_->setCursorPosition(position);
    QTextCursor cursor = lines_->textCursor();
    cursor.setPosition(position);
    lines_->setTextCursor(cursor);
  }
  QString text(int start, int end) const override {
    start = bounded(start);
    // A reversed range becomes an empty one: text(5, 2) raises the end to 5 and returns no
    // characters.
    end = std::max(bounded(end), start);
    return content().mid(start, end - start);
  }
  int characterCount() const override { return static_cast<int>(content().size()); }
  QRect characterRect(int offset) const override {
    const QString shown = content();
    // Not passed through bounded(): the offset just past the last character is a valid caret place
    // but has no character to measure, so it gets an empty rectangle.
    if (offset < 0 || offset >= shown.size()) return QRect();
    const QFontMetrics metrics(widget()->font());
    const int width = metrics.horizontalAdvance(shown.at(offset));
    if (line_) {
      // The caret's place in the box, as far as the box shows the text from
      // its start.
      const QRect contents = line_->contentsRect();
      const int x = contents.left() + metrics.horizontalAdvance(shown.left(offset));
      const QRect place(x, contents.center().y() - metrics.height() / 2, width, metrics.height());
      return QRect(line_->mapToGlobal(place.topLeft()), place.size());
    }
    // A cursor of its own on the document, so measuring does not move the user's caret.
    QTextCursor at(lines_->document());
    at.setPosition(offset);
    // cursorRect() answers in viewport coordinates, which is why the viewport, not the box, maps
    // it to the screen. The caret's own width is dropped in favour of the character's.
    const QRect caret = lines_->cursorRect(at);
    return QRect(lines_->viewport()->mapToGlobal(caret.topLeft()), QSize(width, caret.height()));
  }
  // The point is in screen coordinates. Outside the box the answer is -1; inside, it is the
  // nearest cursor position.
  int offsetAtPoint(const QPoint& point) const override {
    if (line_) {
      const QPoint local = line_->mapFromGlobal(point);
      return line_->rect().contains(local) ? line_->cursorPositionAt(local) : -1;
    }
    const QPoint local = lines_->viewport()->mapFromGlobal(point);
    if (!lines_->viewport()->rect().contains(local)) return -1;
    return lines_->cursorForPosition(local).position();
  }
  // A line edit scrolls to keep its cursor in view, so moving the cursor is enough there. The
  // multi-line box also selects the range, and its cursor then stands at `end`.
  void scrollToSubstring(int start, int end) override {
    if (line_) return line_->setCursorPosition(bounded(end));
    setSelection(0, start, end);
    lines_->ensureCursorVisible();
  }
  QString attributes(int, int* start, int* end) const override {
    // One run without attributes: the whole text.
    *start = 0;
    *end = characterCount();
    return QString();
  }

  // QAccessibleEditableTextInterface, offered only by boxes the user may edit.
  void deleteText(int start, int end) override { replaceText(start, end, QString()); }
  // An empty range at `offset`: nothing is removed, and an offset past the end appends.
  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
  void replaceText(int start, int end, const QString& text) override {
    // Checked here too, because a caller may still hold the editing interface from a time when the
    // box was editable.
    if (readOnly()) return;
    start = bounded(start);
    end = std::max(bounded(end), start);
    if (line_) {
      // insert() replaces the selected text and, unlike setText(), keeps the undo history.
      line_->setSelection(start, end - start);
      line_->insert(text);
      return;
    }
    // Works on the document directly, so the edit does not go through the user's own selection.
    // Inserting over the selected range replaces it as one undo step.
    QTextCursor cursor(lines_->document());
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.insertText(text);
  }

 private:
  bool readOnly() const { return line_ ? line_->isReadOnly() : lines_->isReadOnly(); }
  // What the box shows, each line break as one "\n".
  QString content() const {
    // toRawText() marks a paragraph break with one separator character, and swapping it for one
    // "\n" keeps offsets equal to cursor positions. toPlainText() would also turn non-breaking
    // spaces into plain ones.
    return line_ ? line_->text()
                 : lines_->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n');
  }
  // The upper limit is the count itself, the caret place after the last character. With 26
  // characters, -3 becomes 0 and 99 becomes 26.
  int bounded(int offset) const { return std::clamp(offset, 0, characterCount()); }

  QLineEdit* line_;
  QPlainTextEdit* lines_;
  // Taken once in the constructor, unlike the read-only state, which is read afresh each time.
  bool singleLine_;
};

// Qt tries the object's own class name first, then those of its base classes. It caches and later
// deletes the interface returned, so each one is made with new and not kept here.
QAccessibleInterface* interfaceFor(const QString& className, QObject* object) {
  // Every multi-line box of the program is a TextBox; its single-line boxes
  // are the main window's line edits. Dialogs keep Qt's own.
  if (className == QLatin1StringView("TextBox"))
    return new TextBoxInterface(static_cast<QWidget*>(object));
  if (className == QLatin1StringView("QLineEdit")) {
    auto* box = static_cast<QWidget*>(object);
    // Judged when the interface is first asked for, so a line edit must already sit in the main
    // window by then to get this interface.
    if (!qobject_cast<QMainWindow*>(box->window())) return nullptr;
    return new TextBoxInterface(box);
  }
  // A class derived from QFrame can also arrive under this name, so the metaobject is compared to
  // accept plain frames alone.
  if (className == QLatin1StringView("QFrame") &&
      object->metaObject() == &QFrame::staticMetaObject &&
      static_cast<QFrame*>(object)->frameShape() == QFrame::NoFrame)
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Grouping);
  return nullptr;
}

}  // namespace

void install() {
  // A static local is initialised once, so later calls skip the registration.
  static const bool installed = [] {
    QAccessible::installFactory(interfaceFor);
    return true;
  }();
  Q_UNUSED(installed);
}

}  // namespace Accessibility
