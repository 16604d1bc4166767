// The edited line: every key of the line editor and its control twin, the
// insert-mode rules, word moves, Tab and the 255-character limit.
#include "input/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace {

using namespace conventions;

// A script of keys: text is typed character by character.
using Step = std::variant<std::string_view, Key>;

// Modifiers are a bit set, so a case can pass MOD_CTRL | MOD_SHIFT; left out, the key is the bare
// one.
constexpr Key named(KeyCode code, std::uint8_t modifiers = MOD_NONE) { return Key::named(code, modifiers); }
// Keeps the low five bits of the letter's ASCII code: 'H' is 0x48 and gives 8, ']' is 0x5D and
// gives 29. The result is a character key, not a named key with MOD_CTRL, so both forms need their
// own rows in the tables.
constexpr Key ctrl(char letter) { return Key::character(static_cast<std::uint8_t>(letter & 0x1F)); }
constexpr Key LEFT = named(KeyCode::LEFT);
constexpr Key RIGHT = named(KeyCode::RIGHT);
constexpr Key HOME = named(KeyCode::HOME);
constexpr Key END = named(KeyCode::END);
constexpr Key INS = named(KeyCode::INSERT);
constexpr Key DEL = named(KeyCode::DELETE);
constexpr Key BACKSPACE = named(KeyCode::BACKSPACE);
constexpr Key TAB = Key::character(9);
// Shares its key code with LEFT and differs in the modifier alone.
constexpr Key WORD_LEFT = named(KeyCode::LEFT, MOD_CTRL);
constexpr Key WORD_RIGHT = named(KeyCode::RIGHT, MOD_CTRL);

// Runs the script; the outcome of its last key.
EditOutcome run(LineEditor& editor, const std::vector<Step>& steps) {
  // Stays CONTINUE when the script holds no key at all. Each key overwrites it, so a beep in the
  // middle of a script is lost; a test that wants to see one must make that key the last.
  EditOutcome last = EditOutcome::CONTINUE;
  for (const Step& step : steps) {
    // get_if yields null when the step holds text, which sends it to the character loop.
    if (const Key* key = std::get_if<Key>(&step)) {
      last = editor.apply(*key);
    } else {
      // The cast keeps codes above 127 positive where char is signed: '\x82' must arrive as 130.
      for (char c : std::get<std::string_view>(step))
        last = editor.apply(Key::character(static_cast<std::uint8_t>(c)));
    }
  }
  return last;
}

// action_of is asked with a key alone and no LineEditor, so these rows hold for any line, cursor
// position and insert mode. What an action does to a line is left to the tests below.
TEST(LineEditorTest, ActionOfEveryKeyAndItsControlTwin) {
  struct Case {
    Key key;
    EditAction action;
  };
  // NOTHING and REFUSE are kept apart: plain F1 is NOTHING, but F1 with Shift is REFUSE.
  const Case cases[] = {
      {Key::character(13), EditAction::ENTER},
      {BACKSPACE, EditAction::BACKSPACE},
      {ctrl('H'), EditAction::BACKSPACE},
      {DEL, EditAction::DELETE},
      {LEFT, EditAction::LEFT},
      {ctrl(']'), EditAction::LEFT},
      {RIGHT, EditAction::RIGHT},
      {ctrl('\\'), EditAction::RIGHT},
      {HOME, EditAction::HOME},
      {ctrl('K'), EditAction::HOME},
      {END, EditAction::END},
      {ctrl('N'), EditAction::END},
      {WORD_LEFT, EditAction::WORD_LEFT},
      {ctrl('B'), EditAction::WORD_LEFT},
      {WORD_RIGHT, EditAction::WORD_RIGHT},
      {ctrl('F'), EditAction::WORD_RIGHT},
      {named(KeyCode::END, MOD_CTRL), EditAction::DELETE_TO_END},
      {ctrl('E'), EditAction::DELETE_TO_END},
      {named(KeyCode::ESCAPE), EditAction::CLEAR_LINE},
      {Key::character(27), EditAction::CLEAR_LINE},  // Esc as a byte of redirected input
      {ctrl('U'), EditAction::CLEAR_LINE},
      {INS, EditAction::TOGGLE_INSERT},
      {ctrl('R'), EditAction::TOGGLE_INSERT},
      {TAB, EditAction::TAB},
      {ctrl('J'), EditAction::LINE_FEED},
      {ctrl('C'), EditAction::BREAK},
      {Key::function(1), EditAction::NOTHING},
      {Key::function(12), EditAction::NOTHING},
      {ctrl('T'), EditAction::NOTHING},
      // Shift alone leaves the cursor keys as they are; Ctrl with Shift is Ctrl.
      {named(KeyCode::LEFT, MOD_SHIFT), EditAction::LEFT},
      {named(KeyCode::LEFT, MOD_CTRL | MOD_SHIFT), EditAction::WORD_LEFT},
      // Refused with a beep.
      {named(KeyCode::UP), EditAction::REFUSE},
      {named(KeyCode::DOWN), EditAction::REFUSE},
      {named(KeyCode::HOME, MOD_CTRL), EditAction::REFUSE},
      {named(KeyCode::PAGE_DOWN, MOD_CTRL), EditAction::REFUSE},
      {named(KeyCode::PAGE_UP), EditAction::REFUSE},
      {named(KeyCode::BACK_TAB), EditAction::REFUSE},
      {named(KeyCode::UNKNOWN), EditAction::REFUSE},
      {named(KeyCode::LEFT, MOD_ALT), EditAction::REFUSE},
      {named(KeyCode::DELETE, MOD_CTRL), EditAction::REFUSE},
      {Key{KeyCode::CHARACTER, 'a', MOD_ALT}, EditAction::REFUSE},
      {Key::function(1, MOD_SHIFT), EditAction::REFUSE},
      {Key::character(0), EditAction::REFUSE},
      {ctrl('G'), EditAction::REFUSE},
      {ctrl('L'), EditAction::REFUSE},
      {ctrl('^'), EditAction::REFUSE},
      {ctrl('_'), EditAction::REFUSE},
      // Characters.
      {Key::character(' '), EditAction::TYPE},
      {Key::character('~'), EditAction::TYPE},
      {Key::character(127), EditAction::TYPE},
      {Key::character(255), EditAction::TYPE},
  };
  for (const Case& c : cases) {
    // Cast to int so that a failure prints the codes as numbers, not as raw control characters.
    EXPECT_EQ(action_of(c.key), c.action)
        << "code " << static_cast<int>(c.key.code) << " value " << static_cast<int>(c.key.value);
  }
  // The control characters without an editing meaning go into the line.
  for (char letter : std::string_view("ADOPQSVWXYZ"))
    EXPECT_EQ(action_of(ctrl(letter)), EditAction::TYPE) << letter;
}

TEST(LineEditorTest, EditingKeys) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::string line;
    // Counts the characters before the cursor, from 0; it equals the length of the line when the
    // cursor stands behind the last one.
    std::size_t cursor;
  };
  // Tab writes blanks up to the next multiple of 8. In "abcdefghij" with the cursor at 1 that is
  // seven blanks, which replace b to h and leave "ij" with the cursor at 8; in insert mode at 0 it
  // is eight blanks, and "ab" moves right.
  const Case cases[] = {
      {"typing", {"abc"}, "abc", 3},
      {"overwrite replaces", {"abc", HOME, "X"}, "Xbc", 1},
      {"overwrite extends at the end", {"abc", LEFT, "XY"}, "abXY", 4},
      {"insert moves the rest", {"abc", HOME, INS, "XY"}, "XYabc", 2},
      {"backspace in the middle", {"abc", LEFT, BACKSPACE}, "ac", 1},
      {"backspace at the start takes the character under the cursor", {"abc", HOME, BACKSPACE}, "bc", 0},
      {"backspace on an empty line", {BACKSPACE}, "", 0},
      {"ctrl-H is backspace", {"abc", ctrl('H')}, "ab", 2},
      {"del under the cursor", {"abc", HOME, DEL}, "bc", 0},
      {"del at the end does nothing", {"abc", DEL}, "abc", 3},
      {"left at the start does nothing", {"a", LEFT, LEFT, ctrl(']')}, "a", 0},
      {"right in the line moves", {"abc", HOME, RIGHT}, "abc", 1},
      {"right at the end adds a blank", {"abc", RIGHT}, "abc ", 4},
      {"ctrl-backslash at the end adds a blank", {"abc", ctrl('\\')}, "abc ", 4},
      {"home and ctrl-K", {"abc", HOME, "1", ctrl('K'), "2"}, "2bc", 1},
      {"end and ctrl-N", {"abc", HOME, END, "1", HOME, ctrl('N'), "2"}, "abc12", 5},
      {"ctrl-end deletes to the end", {"abcdef", HOME, RIGHT, RIGHT, named(KeyCode::END, MOD_CTRL)}, "ab", 2},
      {"ctrl-E deletes to the end", {"abcdef", LEFT, ctrl('E')}, "abcde", 5},
      {"esc clears", {"abc", LEFT, named(KeyCode::ESCAPE)}, "", 0},
      {"ctrl-U clears", {"abc", ctrl('U')}, "", 0},
      {"tab on an empty line", {TAB}, "        ", 8},
      {"tab behind three characters", {"abc", TAB}, "abc     ", 8},
      {"tab on a multiple of 8 gives eight", {"12345678", TAB}, "12345678        ", 16},
      {"tab overwrites", {"abcdefghij", HOME, RIGHT, TAB}, "a       ij", 8},
      {"tab inserts in insert mode", {"ab", HOME, INS, TAB}, "        ab", 8},
      {"control characters go into the line", {"a", ctrl('A'), ctrl('Z'), ctrl('S')}, "a\x01\x1a\x13", 4},
      {"refused keys change nothing", {"ab", LEFT, named(KeyCode::UP), ctrl('G')}, "ab", 1},
      {"function keys change nothing", {"ab", Key::function(1), ctrl('T')}, "ab", 2},
      {"line feed changes nothing", {"ab", ctrl('J')}, "ab", 2},
  };
  for (const Case& c : cases) {
    LineEditor editor;
    // The outcome is dropped here: these cases compare line and cursor, not beeps.
    run(editor, c.steps);
    EXPECT_EQ(editor.line(), c.line) << c.what;
    EXPECT_EQ(editor.cursor(), c.cursor) << c.what;
  }
}

// In the text below the words start at 0, 5 and 10, and its length is 12. A move left goes to the
// nearest start before the cursor, a move right to the next start, or to the end when none is
// left: 10 goes to 12.
TEST(LineEditorTest, WordMoves) {
  // Words are runs of letters and digits; everything else separates them.
  const std::string_view text = "abc  d3f,_gh";
  struct Case {
    std::size_t from;
    Key key;
    std::size_t to;
  };
  const Case cases[] = {
      {12, WORD_LEFT, 10},  {10, WORD_LEFT, 5},   {5, WORD_LEFT, 0},  {0, WORD_LEFT, 0},
      {7, WORD_LEFT, 5},    {4, ctrl('B'), 0},    {0, WORD_RIGHT, 5}, {5, WORD_RIGHT, 10},
      {10, WORD_RIGHT, 12}, {12, WORD_RIGHT, 12}, {1, WORD_RIGHT, 5}, {3, ctrl('F'), 5},
  };
  for (const Case& c : cases) {
    LineEditor editor;
    run(editor, {text, HOME});
    // RIGHT at the end of the line would add a blank, so from must not exceed the text's 12
    // characters.
    for (std::size_t i = 0; i < c.from; ++i) editor.apply(RIGHT);
    // Stops the test at once, since a move from the wrong place would say nothing about the word
    // rule.
    ASSERT_EQ(editor.cursor(), c.from);
    editor.apply(c.key);
    EXPECT_EQ(editor.cursor(), c.to) << "from " << c.from;
  }
  LineEditor editor;
  // The characters are 130, t, 130, blank, x. From 5 the first move reaches x at 4, the second t
  // at 1; if 130 counted as a letter, it would reach 0.
  run(editor, {"\x82t\x82 x", WORD_LEFT, WORD_LEFT});  // code 130 is no letter of a word
  EXPECT_EQ(editor.cursor(), 1u);
}

TEST(LineEditorTest, WhichKeysEndInsertMode) {
  // Ending insert mode does not depend on changing the line: ctrl('J') leaves the text alone and
  // still ends it.
  const Key ending[] = {Key::character(13), LEFT,
                        ctrl(']'),          RIGHT,
                        ctrl('\\'),         HOME,
                        ctrl('K'),          END,
                        ctrl('N'),          WORD_LEFT,
                        ctrl('B'),          WORD_RIGHT,
                        ctrl('F'),          named(KeyCode::END, MOD_CTRL),
                        ctrl('E'),          named(KeyCode::ESCAPE),
                        ctrl('U'),          ctrl('J')};
  for (const Key& key : ending) {
    LineEditor editor;
    // LEFT puts the cursor at 2 of "abc", so there is a character on either side for the key under
    // test to act on.
    run(editor, {"abc", LEFT, INS, key});
    EXPECT_FALSE(editor.insert_mode()) << static_cast<int>(key.code) << "/" << static_cast<int>(key.value);
  }
  // Keys that edit at the cursor keep the mode, and so do refused keys and those without effect.
  const Key keeping[] = {
      BACKSPACE,           ctrl('H'),        DEL,       TAB,      named(KeyCode::UP), ctrl('G'),
      Key::character('x'), Key::function(3), ctrl('T'), ctrl('A')};
  for (const Key& key : keeping) {
    LineEditor editor;
    run(editor, {"abc", LEFT, INS, key});
    EXPECT_TRUE(editor.insert_mode()) << static_cast<int>(key.code) << "/" << static_cast<int>(key.value);
  }
  LineEditor editor;
  // Both keys toggle one mode: INS turns it on, its control twin turns it off again.
  run(editor, {INS, ctrl('R')});
  EXPECT_FALSE(editor.insert_mode());
}

TEST(LineEditorTest, LineHoldsAtMost255Characters) {
  const std::string full(MAX_INPUT_LINE, 'x');
  LineEditor editor;
  // The last character of the full line still fits without a beep; the one after it is the first
  // refused.
  EXPECT_EQ(run(editor, {full}), EditOutcome::CONTINUE);
  EXPECT_EQ(editor.apply(Key::character('y')), EditOutcome::BEEP);
  EXPECT_EQ(editor.line(), full);
  EXPECT_EQ(editor.apply(RIGHT), EditOutcome::BEEP);  // no room for the blank either
  EXPECT_EQ(editor.line(), full);
  // Overwriting inside a full line is allowed; inserting is not.
  EXPECT_EQ(run(editor, {HOME, "a"}), EditOutcome::CONTINUE);
  // The beep comes from "b", not from INS. Inserting would need a 256th place, though the cursor
  // stands inside the line.
  EXPECT_EQ(run(editor, {INS, "b"}), EditOutcome::BEEP);
  EXPECT_EQ(editor.line(), "a" + full.substr(1));
  // Only the overwriting "a" moved the cursor; the refused "b" left it at 1.
  EXPECT_EQ(editor.cursor(), 1u);

  // Tab fills up to the limit, then refuses the rest.
  LineEditor tabbed;
  run(tabbed, {std::string(250, 'x')});
  // From 250 the next multiple of 8 is 256, six blanks away. Five fit, the sixth is refused, and
  // the five stay in the line.
  EXPECT_EQ(tabbed.apply(TAB), EditOutcome::BEEP);
  EXPECT_EQ(tabbed.line(), std::string(250, 'x') + "     ");
}

TEST(LineEditorTest, EnterAndCtrlCEndTheLine) {
  LineEditor editor;
  // Insert mode is switched on first so that the check below can show Enter ending it.
  EXPECT_EQ(run(editor, {"abc", HOME, INS, Key::character(13)}), EditOutcome::END_LINE);
  EXPECT_EQ(editor.line(), "abc");  // the whole line, wherever the cursor is
  EXPECT_FALSE(editor.insert_mode());

  LineEditor broken;
  EXPECT_EQ(run(broken, {"abc", HOME, ctrl('C')}), EditOutcome::BREAK);
  // HOME had put it at 0. Text written at the cursor after a break thus lands behind the whole
  // line, as the "Abc*Break*" row in keyboard_test.cpp expects.
  EXPECT_EQ(broken.cursor(), 3u);  // to the end of the line first
  EXPECT_EQ(broken.line(), "abc");
}

}  // namespace
