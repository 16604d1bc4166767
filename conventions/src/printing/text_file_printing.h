// A text file open for output as a print target.
#pragma once

#include <string_view>

#include "conventions/run_time_error.h"
#include "printing/print_target.h"

namespace conventions {

struct OpenFile;

// The file's transfer buffer and its column: the bytes of code 32 and above
// since the last byte 13, counted modulo 256. Its width is unlimited, so
// every item fits and every comma writes its blanks; a line end is 13 10.
class TextFileOutput final : public PrintTarget {
 public:
  // The file open under `file_number`, which must be open in MODE_OUTPUT
  // (52 when it is not open, 54 in any other mode).
  TextFileOutput(int file_number, Where where);

  int column() const override;
  void put(std::string_view bytes) override;
  void line_end() override;

 private:
  OpenFile& file_;
  Where where_;
};

// The column and the bytes of a text file, by number, as a text file output.
int text_file_column(int file_number, Where where = CONVENTIONS_HERE);
void text_file_write(int file_number, std::string_view bytes, Where where = CONVENTIONS_HERE);

}  // namespace conventions
