#include "text/line_writer.h"

namespace tornquil {

int LineWriter::Close() {
  if (file_ == nullptr) return 0;
  int error = file_->Close();
  file_.reset();
  return error;
}

int WriteTextLine(LineWriter& writer, std::string_view text) {
  writer.line_.assign(text);
  writer.line_.append("\r\n");
  return writer.file_->Write(writer.line_);
}

}  // namespace tornquil
