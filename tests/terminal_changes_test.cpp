// What the program changed in the terminal, and the bytes that put it back:
// the restore sequence, and how the terminal writer keeps it up to date.
#include "terminal/terminal_changes.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console_state.h"
#include "conventions/console.h"
#include "tests/support/console_on_fake_terminal.h"
#include "tests/support/pty_screen.h"

namespace {

using namespace conventions;

TEST(TerminalChangesTest, PutsBackOnlyWhatWasChanged) {
  const std::string region =
      "\x1b"
      "7\x1b[r\x1b"
      "8";
  struct Case {
    std::optional<int> style;
    bool region, colours, shape, visibility;
    std::string restore;
  };
  const Case cases[] = {
      {std::nullopt, false, false, false, false, ""},
      // kestrin: no cursor shape, so no cursor style sequence at all
      {std::nullopt, true, true, false, true, region + "\x1b[0m\x1b[?25h"},
      // a shape changed on a terminal that told its style: that style again
      {2, true, true, true, true, region + "\x1b[0m\x1b[2 q\x1b[?25h"},
      {0, false, false, true, false, "\x1b[0 q"},
      // one that did not say, or said nonsense: its default style
      {std::nullopt, false, false, true, true, "\x1b[0 q\x1b[?25h"},
      {9, false, false, true, false, "\x1b[0 q"},
      {std::nullopt, false, true, false, false, "\x1b[0m"},
  };
  for (const Case& c : cases) {
    TerminalChanges changes;
    EXPECT_EQ(c.region && changes.scroll_region_set(), c.region);
    EXPECT_EQ(c.colours && changes.colours_set(), c.colours);
    EXPECT_EQ(c.shape && changes.cursor_shape_set(), c.shape);
    EXPECT_EQ(c.visibility && changes.cursor_visibility_set(), c.visibility);
    EXPECT_EQ(changes.restore_sequence(c.style), c.restore);
    // A change noted again is nothing new.
    EXPECT_FALSE(c.region && changes.scroll_region_set());
  }
}

class WriterChangesTest : public testing_support::ConsoleOnFakeTerminal {};

TEST_F(WriterChangesTest, TheTerminalAlwaysKnowsWhatPutsItBack) {
  fake.terminal_cursor_style = 1;
  start(3, 1);
  // Started: the scroll region set and the cursor hidden.
  EXPECT_EQ(fake.restore_sequence,
            "\x1b"
            "7\x1b[r\x1b"
            "8\x1b[?25h");
  print_text(CONSOLE, "text", SEP_LINE_END);
  EXPECT_EQ(fake.restore_sequence,
            "\x1b"
            "7\x1b[r\x1b"
            "8\x1b[0m\x1b[?25h");
  console_in_use().set_cursor_shape(CursorShape::BLOCK);
  // The style is asked before the first change; until the answer is read
  // the terminal's default style is what puts it back.
  EXPECT_EQ(fake.restore_sequence,
            "\x1b"
            "7\x1b[r\x1b"
            "8\x1b[0m\x1b[0 q\x1b[?25h");
  console_in_use().flush();
  runtime().terminal.discard_typeahead();  // reads what the keyboard holds
  EXPECT_EQ(fake.restore_sequence,
            "\x1b"
            "7\x1b[r\x1b"
            "8\x1b[0m\x1b[1 q\x1b[?25h");
  console_state().finish();
  EXPECT_EQ(fake.output.substr(fake.output.size() - fake.restore_sequence.size()), fake.restore_sequence);
}

TEST_F(WriterChangesTest, NoCursorStyleSentWhenTheShapeNeverChanged) {
  start(3, 1);
  print_text(CONSOLE, "text", SEP_LINE_END);
  console_in_use().set_cursor_shape(CursorShape::HIDDEN);
  console_state().finish();
  EXPECT_EQ(fake.output.find(" q"), std::string::npos) << fake.output;
}

// The redraw alone, on a terminal that shows something else, gives back
// the screen the program drew: text, colours and the cursor.
TEST_F(WriterChangesTest, RedrawShowsTheModelWhateverTheTerminalShowed) {
  start(5, 1);
  print_text(CONSOLE, "first row", SEP_LINE_END);
  set_colour(15, 1);
  print_text(CONSOLE, "bright on blue", SEP_LINE_END);
  set_colour(7, 0);
  print_text(CONSOLE, std::string(100, 'w'), SEP_NONE);
  console_in_use().set_cursor_shape(CursorShape::UNDERLINE);
  console_in_use().flush();
  testing_support::PtyScreen drawn;
  drawn.show_before_start(fake.output);

  testing_support::PtyScreen redrawn;
  redrawn.show_before_start("\x1b[2J\x1b[3;3Hsomething else\x1b[41m\r\nand more\x1b[?25h\x1b[5 q");
  fake.output.clear();
  runtime().console.screen()->writer().redraw_screen();
  redrawn.show_before_start(fake.output);
  for (int r = 1; r <= 24; ++r) {
    EXPECT_EQ(redrawn.row(r), drawn.row(r)) << "row " << r;
    EXPECT_EQ(redrawn.cell(r, 1).background, drawn.cell(r, 1).background) << "row " << r;
  }
  EXPECT_EQ(redrawn.cell(6, 1).foreground, 15);
  EXPECT_EQ(redrawn.cursor_row(), drawn.cursor_row());
  EXPECT_EQ(redrawn.cursor_column(), drawn.cursor_column());
  EXPECT_EQ(redrawn.cursor_shape(), 2);  // underline
  EXPECT_TRUE(redrawn.cursor_visible());
}

}  // namespace
