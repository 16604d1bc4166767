// A test fixture: the process's console on a fake 80 by 25 terminal.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "console/console_state.h"
#include "ports/terminal_device.h"
#include "runtime/runtime.h"
#include "screen/screen_model.h"
#include "testing/fake_terminal.h"
#include "testing/test_runtime.h"

namespace testing_support {

// The codes of one row of the screen model, trailing blanks removed.
inline std::string row_text(const conventions::ScreenModel& screen, int row) {
  std::string text;
  for (int column = 1; column <= conventions::ScreenModel::COLUMNS; ++column) {
    text += static_cast<char>(screen.cell(row, column).code);
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

class ConsoleOnFakeTerminal : public ::testing::Test {
 protected:
  // Starts the console with the terminal's cursor at (row, column); set
  // fake.output_terminal to false before it for redirected output.
  void start(int row = 1, int column = 1) {
    fake.cursor_at = {row, column};
    conventions::console_state().start(conventions::terminal());
  }
  void TearDown() override { conventions::console_state().finish(); }
  const conventions::ScreenModel& screen() const { return conventions::runtime().console.screen()->model(); }
  std::string row(int r) const { return row_text(screen(), r); }

  FakeTerminal fake;
  TestRuntime use_{fake};
};

}  // namespace testing_support
