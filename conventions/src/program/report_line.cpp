/*
 * Builds the whole report in the object's own buffer, line ends included, so that text() and
 * with_line_ends() are two views of the same bytes.
 */
#include "program/report_line.h"

#include <algorithm>

namespace conventions {
namespace {

constexpr std::size_t MODULE_FIELD = 8;

}  // namespace

ReportLine::ReportLine(ErrorNumber number, std::string_view module_name, CallSite site) {
  // The line goes between two line ends: room for the last one is kept.
  constexpr std::size_t LINE_ROOM = ROOM - 4;
  text_[0] = '\r';
  text_[1] = '\n';
  auto append = [this](std::string_view part) {
    // A part that does not fit in the 128 bytes of LINE_ROOM is cut, which keeps the last two
    // line-end bytes inside the buffer.
    const std::size_t count = std::min(part.size(), LINE_ROOM - length_);
    std::copy_n(part.data(), count, text_ + 2 + length_);
    length_ += count;
  };
  append(error_message(number));
  append(" in ");
  append("module ");
  const std::string_view name = module_name.substr(0, MODULE_FIELD);
  append(name);
  for (std::size_t k = name.size(); k < MODULE_FIELD; ++k) append(" ");
  append(" at address ");
  static constexpr char HEX[] = "0123456789ABCDEF";
  char place[9] = {};
  place[4] = ':';
  for (int k = 0; k < 4; ++k) {
    // The highest digit comes first: for segment 0x1A2B, k = 1 shifts by 8 and leaves A.
    place[k] = HEX[(site.segment >> (12 - 4 * k)) & 15];
    place[5 + k] = HEX[(site.offset >> (12 - 4 * k)) & 15];
  }
  append(std::string_view(place, sizeof place));
  text_[2 + length_] = '\r';
  text_[3 + length_] = '\n';
}

}  // namespace conventions
