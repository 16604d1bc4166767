// The screen console as a print target.
#pragma once

#include <string_view>

#include "printing/print_target.h"
#include "screen/screen_model.h"

namespace conventions {

// The screen model's cursor column (0 to 80, 80 while a wrap is pending),
// 80 columns, bytes by the screen rules, and a line end that advances the
// model's line.
class ScreenOutput final : public PrintTarget {
 public:
  explicit ScreenOutput(ScreenModel& screen);

  int column() const override;
  void put(std::string_view bytes) override;
  void line_end() override;

 private:
  ScreenModel& screen_;
};

}  // namespace conventions
