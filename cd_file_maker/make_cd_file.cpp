/*
 * Holds the whole dialogue of the program, from the first question to the closed file. The disc
 * answers go into record 1, and each further round of three questions fills one track record,
 * which is written before the next round begins. A single CdRecord serves for all of them, changed
 * in place and turned into bytes by record_bytes. The file must be open before the first record is
 * put, and it is closed just before the program ends.
 */
#include "cd_file_maker/make_cd_file.h"

#include <cstdint>
#include <string>

#include "cd_file_maker/cd_record.h"
#include "conventions/console.h"
#include "conventions/files.h"
#include "conventions/keyboard.h"
#include "conventions/number_text.h"
#include "conventions/program.h"
#include "conventions/text_files.h"

namespace tulvan {
namespace {

using conventions::CONSOLE;
using conventions::InputTarget;
using conventions::print_text;
using conventions::SEP_LINE_END;
using conventions::SEP_NONE;

constexpr bool SUPPRESS_QUESTION = true;

// A text field without the blanks that pad it.
std::string_view unpadded(std::string_view field) {
  // A field of ** and 48 blanks gives **, and a field of blanks alone gives an empty view. The
  // result points into the field, so it lasts only as long as the field does.
  const std::size_t last = field.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view{} : field.substr(0, last + 1);
}

std::string track_digits(int track) {
  std::string text = conventions::number_text(track);
  return text.substr(1);  // the sign position of a positive number
}

}  // namespace

void make_cd_file() {
  conventions::clear_screen();
  print_text(CONSOLE, "Program to make CD files for LUM", SEP_LINE_END);
  print_text(CONSOLE, "", SEP_LINE_END);
  print_text(CONSOLE, "Current directory is ", SEP_NONE);
  print_text(CONSOLE, conventions::current_directory(), SEP_LINE_END);

  std::string cd_file_name;
  conventions::input_prompted("Filename? ", SUPPRESS_QUESTION, {InputTarget::of_text(cd_file_name)});
  conventions::open_file(cd_file_name, CD_FILE_NUMBER, CD_RECORD_LENGTH, conventions::MODE_RANDOM);

  // These questions are written once; a redo repeats only the cursor.
  std::string default_artist;
  print_text(CONSOLE, "Default Artist? ", SEP_NONE);
  conventions::input_prompted("", SUPPRESS_QUESTION, {InputTarget::of_text(default_artist)});
  std::string disc_title;
  print_text(CONSOLE, "CD Title? ", SEP_NONE);
  conventions::input_prompted("", SUPPRESS_QUESTION, {InputTarget::of_text(disc_title)});

  CdRecord record;
  record.artist = conventions::store_fixed_text(default_artist, TEXT_FIELD_LENGTH);
  record.title = conventions::store_fixed_text(disc_title, TEXT_FIELD_LENGTH);
  record.seconds = 0;
  record.extra_bytes.fill(0);
  // Written before any track is asked for, so a disc ended at its first track still has its disc
  // record.
  conventions::put_record(CD_FILE_NUMBER, 1, record_bytes(record));

  // Track numbers run one behind record numbers: record 2 is track 1. After record 200, track 199,
  // the loop ends without a ** answer.
  for (int record_number = 2; record_number <= LAST_RECORD; ++record_number) {
    print_text(CONSOLE, "----Track ", SEP_NONE);
    print_text(CONSOLE, track_digits(record_number - 1), SEP_NONE);
    print_text(CONSOLE, "----", SEP_LINE_END);

    print_text(CONSOLE, "  Artist (ENTER=", SEP_NONE);
    print_text(CONSOLE, default_artist, SEP_NONE);
    print_text(CONSOLE, ", **=QUIT) ?", SEP_NONE);
    conventions::input_prompted("  ", SUPPRESS_QUESTION,
                                {InputTarget::of_fixed_text(record.artist, TEXT_FIELD_LENGTH)});
    // This comes before the test for **, so with ** as the default artist an empty answer ends the
    // disc too.
    if (unpadded(record.artist).empty()) {
      record.artist = conventions::store_fixed_text(default_artist, TEXT_FIELD_LENGTH);
    }
    conventions::input_prompted("  Song? ", SUPPRESS_QUESTION,
                                {InputTarget::of_fixed_text(record.title, TEXT_FIELD_LENGTH)});
    conventions::input_prompted("  Time (seconds) ?", SUPPRESS_QUESTION,
                                {InputTarget::of_int16(record.seconds)});

    // Asked after the song and time, so those answers are simply dropped.
    if (unpadded(record.artist) == QUIT_ANSWER) break;
    conventions::put_record(CD_FILE_NUMBER, record_number, record_bytes(record));
  }

  conventions::close_files({CD_FILE_NUMBER});
  conventions::end_program();
}

}  // namespace tulvan
