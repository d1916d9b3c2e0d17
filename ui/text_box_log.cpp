#include "text_box_log.h"

#include "text_boxes.h"

void TextBoxLog::Append(std::string_view alphabet) {
  pending_.append(QLatin1StringView(alphabet.data(), static_cast<qsizetype>(alphabet.size())));
  pending_.append(u"\r\n");
  ++lines_;
}

void TextBoxLog::flush() {
  if (pending_.isEmpty()) return;
  QString lines;
  lines.swap(pending_);
  if (box_) box_->appendText(lines);
}
