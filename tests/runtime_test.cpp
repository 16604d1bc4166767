// A runtime points the accessor of every part's state at its own part while
// it is in use, and gives the one in use before it back when it goes.
#include "runtime/runtime.h"

#include <gtest/gtest.h>

#include "testing/fake_file_system.h"
#include "testing/fake_terminal.h"

namespace conventions {
namespace {

void expect_in_use(Runtime& expected) {
  EXPECT_EQ(&runtime(), &expected);
  EXPECT_EQ(&terminal(), &expected.terminal);
  EXPECT_EQ(&file_system(), &expected.file_system);
  EXPECT_EQ(&console_state(), &expected.console);
  EXPECT_EQ(&console_in_use(), &expected.console.in_use());
  EXPECT_EQ(&file_table(), &expected.files);
  EXPECT_EQ(&dos_name_memory(), &expected.names);
  EXPECT_EQ(&directory_search_state(), &expected.search);
  EXPECT_EQ(&keyboard_state(), &expected.keyboard);
  EXPECT_EQ(&program_state(), &expected.program);
}

TEST(RuntimeTest, PointsEveryAccessorAtItsOwnParts) {
  testing_support::FakeTerminal outer_terminal;
  testing_support::FakeFileSystem outer_files;
  {
    Runtime outer(outer_terminal, outer_files);
    expect_in_use(outer);
    EXPECT_EQ(&outer.file_system, &outer_files);
    {
      testing_support::FakeTerminal inner_terminal;
      testing_support::FakeFileSystem inner_files;
      Runtime inner(inner_terminal, inner_files);
      expect_in_use(inner);
      EXPECT_EQ(&inner.file_system, &inner_files);
    }
    expect_in_use(outer);
  }
  // None in use: every accessor points at nothing.
  EXPECT_EQ(runtime_in_use, nullptr);
  EXPECT_EQ(terminal_in_use, nullptr);
  EXPECT_EQ(file_system_in_use, nullptr);
  EXPECT_EQ(console_state_in_use, nullptr);
  EXPECT_EQ(file_table_in_use, nullptr);
  EXPECT_EQ(dos_name_memory_in_use, nullptr);
  EXPECT_EQ(directory_search_state_in_use, nullptr);
  EXPECT_EQ(keyboard_state_in_use, nullptr);
  EXPECT_EQ(program_state_in_use, nullptr);
}

}  // namespace
}  // namespace conventions
