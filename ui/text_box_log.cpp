#include "text_box_log.h"

#include "text_boxes.h"

void TextBoxLog::Pending::Append(std::string_view alphabet) {
  text.append(QLatin1StringView(alphabet.data(), static_cast<qsizetype>(alphabet.size())));
  text.append(u"\r\n");
  ++count;
}

void TextBoxLog::clear() {
  pending_.text.clear();
  pending_.count = 0;
  lines_ = 0;
  if (box_) box_->setText(QString());
}

void TextBoxLog::flush() {
  lines_ += pending_.count;
  pending_.count = 0;
  if (pending_.text.isEmpty()) return;
  QString lines;
  lines.swap(pending_.text);
  if (box_) box_->appendText(lines);
}
