#include "dos_files/dos_error_table.h"

#include <array>
#include <cstddef>

namespace conventions {
namespace {

// One cell of the table: an error, the device fault of its row, or none.
struct Cell {
  enum class Rule : std::uint8_t { ERROR, FAULT, NONE };
  Rule rule = Rule::NONE;
  ErrorNumber error = ILLEGAL_FUNCTION_CALL;  // for ERROR
};

constexpr Cell error_cell(ErrorNumber error) { return Cell{Cell::Rule::ERROR, error}; }

// The cells by what they give, three letters each, so that a row of the
// table fits on a line.
constexpr Cell FNF = error_cell(FILE_NOT_FOUND);
constexpr Cell PNF = error_cell(PATH_NOT_FOUND);
constexpr Cell TMF = error_cell(TOO_MANY_FILES);
constexpr Cell PFA = error_cell(PATH_FILE_ACCESS_ERROR);
constexpr Cell PDN = error_cell(PERMISSION_DENIED);
constexpr Cell DFL = error_cell(DISK_FULL);
constexpr Cell DIO = error_cell(DEVICE_IO_ERROR);
constexpr Cell DVU = error_cell(DEVICE_UNAVAILABLE);
constexpr Cell DNR = error_cell(DISK_NOT_READY);
constexpr Cell DME = error_cell(DISK_MEDIA_ERROR);
constexpr Cell DVF = error_cell(DEVICE_FAULT);
constexpr Cell OOP = error_cell(OUT_OF_PAPER);
constexpr Cell DTO = error_cell(DEVICE_TIMEOUT);
constexpr Cell OOM = error_cell(OUT_OF_MEMORY);
constexpr Cell FLT{Cell::Rule::FAULT};  // the device fault of the row
constexpr Cell NON{Cell::Rule::NONE};   // no device fault; in a save's step, the rewrite in place

constexpr std::size_t OPERATIONS = static_cast<std::size_t>(HostOperation::DEVICE_READ) + 1;
constexpr std::size_t STEPS = static_cast<std::size_t>(SaveStep::GIVE_OWNER_AND_PERMISSIONS) + 1;

struct Row {
  HostError error;
  // The error of the host error as a device fault (a disk error, a
  // write-protected disk, a unit that is not there ...), shared by the
  // columns that say FLT.
  Cell fault;
  // The kinds of operation in their order, then the steps of a save.
  std::array<Cell, OPERATIONS + STEPS> cells;
};

using H = HostError;

// A host error that none of its own names tells apart is what an
// operation's fault, if any, or its last resort gives: "File not found" for
// an input file, "Too many files" for an output file, "Path/File access
// error" for the others, "Device I/O error" for reads, queries and standard
// input and output, "Device unavailable" for the current directory.
// clang-format off
constexpr Row TABLE[] = {
//                                  OPEN_                               WORKING_ DEVICE_   MAKE_ GIVE_
//  host error             fault    INP  OUT  RND  REF  ROW  CRE  WRI  REA  QRY  LKP  DIR  WRI  REA  REPL ATTR
    {H::NONE,               NON,  {{FNF, TMF, PFA, PFA, PFA, PFA, PFA, DIO, DIO, DIO, DVU, DIO, DIO, NON, NON}}},
    {H::NOT_FOUND,          NON,  {{FNF, FNF, FNF, PFA, PFA, PNF, PFA, DIO, DIO, DIO, DVU, DIO, DIO, NON, NON}}},
    {H::NOT_A_DIRECTORY,    NON,  {{PNF, PNF, PNF, PFA, PFA, PNF, PFA, DIO, DIO, DIO, DVU, DIO, DIO, NON, NON}}},
    {H::LINK_LOOP,          NON,  {{PNF, PNF, PNF, PFA, PFA, PNF, PFA, DIO, DIO, DIO, DVU, DIO, DIO, NON, NON}}},
    {H::NO_HANDLE,          NON,  {{TMF, TMF, TMF, PFA, PFA, TMF, PFA, DIO, DIO, TMF, DVU, DIO, DIO, NON, NON}}},
    {H::ACCESS_REFUSED,     NON,  {{PFA, PFA, PFA, PFA, PFA, PFA, PFA, PFA, DIO, PFA, DVU, DIO, DIO, NON, NON}}},
    {H::READ_ONLY,          PDN,  {{FLT, FLT, FLT, PDN, PDN, FLT, FLT, FLT, FLT, FLT, FLT, DIO, DIO, NON, FLT}}},
    {H::BUSY,               NON,  {{PDN, PDN, PDN, PDN, PFA, PFA, PDN, PDN, DIO, PDN, DVU, DIO, DIO, NON, NON}}},
    {H::EXISTS,             NON,  {{FNF, TMF, PFA, PFA, PFA, PFA, PFA, DIO, DIO, DIO, DVU, DIO, DIO, NON, NON}}},
    {H::NO_SPACE,           NON,  {{FNF, TMF, PFA, PFA, PFA, TMF, DFL, DIO, DIO, DIO, DVU, DFL, DIO, DFL, DFL}}},
    {H::TOO_LARGE,          NON,  {{FNF, TMF, PFA, PFA, PFA, PFA, DFL, DIO, DIO, DIO, DVU, DFL, DIO, NON, DFL}}},
    {H::FULL_DIRECTORY,     NON,  {{FNF, TMF, PFA, PFA, PFA, TMF, PFA, DIO, DIO, DIO, DVU, DIO, DIO, NON, NON}}},
    {H::IO_ERROR,           DIO,  {{FLT, FLT, FLT, PFA, PFA, FLT, FLT, FLT, FLT, FLT, FLT, DIO, DIO, FLT, FLT}}},
    {H::NO_DEVICE,          DVU,  {{FLT, FLT, FLT, PFA, PFA, FLT, FLT, FLT, FLT, FLT, FLT, DIO, DIO, FLT, FLT}}},
    {H::NOT_READY,          DNR,  {{FLT, FLT, FLT, PFA, PFA, FLT, FLT, FLT, FLT, FLT, FLT, DIO, DIO, FLT, FLT}}},
    {H::UNKNOWN_MEDIUM,     DME,  {{FLT, FLT, FLT, PFA, PFA, FLT, FLT, FLT, FLT, FLT, FLT, DIO, DIO, FLT, FLT}}},
    {H::WRITE_FAULT,        DVF,  {{FLT, FLT, FLT, PFA, PFA, FLT, FLT, FLT, FLT, FLT, FLT, DIO, DIO, FLT, FLT}}},
    {H::OUT_OF_PAPER,       OOP,  {{FLT, FLT, FLT, PFA, PFA, FLT, FLT, FLT, FLT, FLT, FLT, DIO, DIO, FLT, FLT}}},
    {H::DEVICE_TIMEOUT,     DTO,  {{FLT, FLT, FLT, PFA, PFA, FLT, FLT, FLT, FLT, FLT, FLT, DIO, DIO, FLT, FLT}}},
    {H::IS_A_DIRECTORY,     NON,  {{PFA, PFA, PFA, PFA, PFA, PFA, PFA, PFA, DIO, DIO, DVU, DIO, DIO, NON, NON}}},
    {H::NOT_A_REGULAR_FILE, NON,  {{PFA, PFA, PFA, PFA, PFA, PFA, PFA, PFA, DIO, DIO, DVU, DIO, DIO, NON, NON}}},
    {H::INVALID,            NON,  {{PFA, PFA, PFA, PFA, PFA, PFA, PFA, PFA, DIO, DIO, DVU, DIO, DIO, NON, NON}}},
    {H::BAD_HANDLE,         NON,  {{FNF, TMF, PFA, PFA, PFA, PFA, PFA, PFA, DIO, DIO, DVU, DIO, DIO, NON, NON}}},
    {H::CLOSED,             NON,  {{FNF, TMF, PFA, PFA, PFA, PFA, PFA, DIO, DIO, DIO, DVU, DIO, DIO, NON, NON}}},
    {H::OUT_OF_MEMORY,      OOM,  {{FLT, FLT, FLT, PFA, PFA, FLT, FLT, FLT, FLT, FLT, FLT, DIO, DIO, FLT, FLT}}},
    {H::OTHER,              NON,  {{FNF, TMF, PFA, PFA, PFA, PFA, PFA, DIO, DIO, DIO, DVU, DIO, DIO, NON, NON}}},
};
// clang-format on

// What the lookups rely on: a row for every host error, in their order; a
// device fault wherever a cell points at it; an error in every cell of an
// operation's column.
constexpr bool table_is_whole() {
  if (std::size(TABLE) != static_cast<std::size_t>(HostError::OTHER) + 1) return false;
  for (std::size_t k = 0; k < std::size(TABLE); ++k) {
    const Row& row = TABLE[k];
    if (static_cast<std::size_t>(row.error) != k || row.fault.rule == Cell::Rule::FAULT) return false;
    for (std::size_t column = 0; column < row.cells.size(); ++column) {
      const Cell::Rule rule = row.cells[column].rule;
      if (rule == Cell::Rule::FAULT && row.fault.rule != Cell::Rule::ERROR) return false;
      if (rule == Cell::Rule::NONE && column < OPERATIONS) return false;
    }
  }
  return true;
}
static_assert(table_is_whole());

std::optional<ErrorNumber> look_up(std::size_t column, HostError error) {
  const Row& row = TABLE[static_cast<std::size_t>(error)];
  const Cell& cell = row.cells[column].rule == Cell::Rule::FAULT ? row.fault : row.cells[column];
  if (cell.rule == Cell::Rule::NONE) return std::nullopt;
  return cell.error;
}

}  // namespace

ErrorNumber dos_error(HostOperation operation, HostError error) {
  // Every cell of an operation's column holds an error.
  return *look_up(static_cast<std::size_t>(operation), error);
}

std::optional<ErrorNumber> dos_error(SaveStep step, HostError error) {
  return look_up(OPERATIONS + static_cast<std::size_t>(step), error);
}

bool is_access_refusal(HostError error) {
  switch (error) {
    case HostError::ACCESS_REFUSED:
    case HostError::IS_A_DIRECTORY:
    case HostError::NOT_A_REGULAR_FILE:
    case HostError::INVALID:
    case HostError::BUSY:
    case HostError::READ_ONLY:
      return true;
    default:
      return false;
  }
}

}  // namespace conventions
