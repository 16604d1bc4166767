#include "dos_files/dos_error_table.h"

#include <array>
#include <cstddef>

namespace conventions {
namespace {

constexpr std::size_t OPERATIONS = static_cast<std::size_t>(HostOperation::DEVICE_READ) + 1;

struct OperationRow {
  HostError error;
  std::array<ErrorNumber, OPERATIONS> errors;  // by HostOperation, in its order
};

// The errors by three letters, so that a row of the table fits on a line.
constexpr ErrorNumber FNF = FILE_NOT_FOUND;
constexpr ErrorNumber PNF = PATH_NOT_FOUND;
constexpr ErrorNumber TMF = TOO_MANY_FILES;
constexpr ErrorNumber PFA = PATH_FILE_ACCESS_ERROR;
constexpr ErrorNumber PDN = PERMISSION_DENIED;
constexpr ErrorNumber DFL = DISK_FULL;
constexpr ErrorNumber DIO = DEVICE_IO_ERROR;
constexpr ErrorNumber DVU = DEVICE_UNAVAILABLE;
constexpr ErrorNumber DNR = DISK_NOT_READY;
constexpr ErrorNumber DME = DISK_MEDIA_ERROR;
constexpr ErrorNumber DVF = DEVICE_FAULT;
constexpr ErrorNumber OOP = OUT_OF_PAPER;
constexpr ErrorNumber DTO = DEVICE_TIMEOUT;
constexpr ErrorNumber OOM = OUT_OF_MEMORY;

using H = HostError;

// A host error that none of its own names tells apart gives what an
// operation gives as its last resort: "File not found" for an input file,
// "Too many files" for an output file, "Path/File access error" for the
// other files, "Device I/O error" for reads, queries and standard input and
// output, "Device unavailable" for the current directory. A device fault
// (a disk error, a write-protected disk, a unit that is not there ...) is
// its own error in every operation on a file, but for the accesses tried
// after a refusal, which meet refusals only.
//
// The columns: OPEN_INPUT, OPEN_OUTPUT, OPEN_RANDOM, OPEN_REFUSED, READ_ONLY_WRITE, CREATE, WRITE,
// READ, QUERY, LOOKUP, WORKING_DIRECTORY, DEVICE_WRITE, DEVICE_READ.
// clang-format off
constexpr OperationRow OPERATION_ERRORS[] = {
//  host error               INP  OUT  RND  REF  ROW  CRE  WRI  REA  QRY  LKP  DIR  DWR  DRE
    {H::NONE,               {FNF, TMF, PFA, PFA, PFA, PFA, PFA, DIO, DIO, DIO, DVU, DIO, DIO}},
    {H::NOT_FOUND,          {FNF, FNF, FNF, PFA, PFA, PNF, PFA, DIO, DIO, DIO, DVU, DIO, DIO}},
    {H::NOT_A_DIRECTORY,    {PNF, PNF, PNF, PFA, PFA, PNF, PFA, DIO, DIO, DIO, DVU, DIO, DIO}},
    {H::LINK_LOOP,          {PNF, PNF, PNF, PFA, PFA, PNF, PFA, DIO, DIO, DIO, DVU, DIO, DIO}},
    {H::NO_HANDLE,          {TMF, TMF, TMF, PFA, PFA, TMF, PFA, DIO, DIO, TMF, DVU, DIO, DIO}},
    {H::ACCESS_REFUSED,     {PFA, PFA, PFA, PFA, PFA, PFA, PFA, PFA, DIO, PFA, DVU, DIO, DIO}},
    {H::READ_ONLY,          {PDN, PDN, PDN, PDN, PDN, PDN, PDN, PDN, PDN, PDN, PDN, DIO, DIO}},
    {H::BUSY,               {PDN, PDN, PDN, PDN, PFA, PFA, PDN, PDN, DIO, PDN, DVU, DIO, DIO}},
    {H::EXISTS,             {FNF, TMF, PFA, PFA, PFA, PFA, PFA, DIO, DIO, DIO, DVU, DIO, DIO}},
    {H::NO_SPACE,           {FNF, TMF, PFA, PFA, PFA, TMF, DFL, DIO, DIO, DIO, DVU, DFL, DIO}},
    {H::TOO_LARGE,          {FNF, TMF, PFA, PFA, PFA, PFA, DFL, DIO, DIO, DIO, DVU, DFL, DIO}},
    {H::FULL_DIRECTORY,     {FNF, TMF, PFA, PFA, PFA, TMF, PFA, DIO, DIO, DIO, DVU, DIO, DIO}},
    {H::IO_ERROR,           {DIO, DIO, DIO, PFA, PFA, DIO, DIO, DIO, DIO, DIO, DIO, DIO, DIO}},
    {H::NO_DEVICE,          {DVU, DVU, DVU, PFA, PFA, DVU, DVU, DVU, DVU, DVU, DVU, DIO, DIO}},
    {H::NOT_READY,          {DNR, DNR, DNR, PFA, PFA, DNR, DNR, DNR, DNR, DNR, DNR, DIO, DIO}},
    {H::UNKNOWN_MEDIUM,     {DME, DME, DME, PFA, PFA, DME, DME, DME, DME, DME, DME, DIO, DIO}},
    {H::WRITE_FAULT,        {DVF, DVF, DVF, PFA, PFA, DVF, DVF, DVF, DVF, DVF, DVF, DIO, DIO}},
    {H::OUT_OF_PAPER,       {OOP, OOP, OOP, PFA, PFA, OOP, OOP, OOP, OOP, OOP, OOP, DIO, DIO}},
    {H::DEVICE_TIMEOUT,     {DTO, DTO, DTO, PFA, PFA, DTO, DTO, DTO, DTO, DTO, DTO, DIO, DIO}},
    {H::IS_A_DIRECTORY,     {PFA, PFA, PFA, PFA, PFA, PFA, PFA, PFA, DIO, DIO, DVU, DIO, DIO}},
    {H::NOT_A_REGULAR_FILE, {PFA, PFA, PFA, PFA, PFA, PFA, PFA, PFA, DIO, DIO, DVU, DIO, DIO}},
    {H::INVALID,            {PFA, PFA, PFA, PFA, PFA, PFA, PFA, PFA, DIO, DIO, DVU, DIO, DIO}},
    {H::BAD_HANDLE,         {FNF, TMF, PFA, PFA, PFA, PFA, PFA, PFA, DIO, DIO, DVU, DIO, DIO}},
    {H::CLOSED,             {FNF, TMF, PFA, PFA, PFA, PFA, PFA, DIO, DIO, DIO, DVU, DIO, DIO}},
    {H::OUT_OF_MEMORY,      {OOM, OOM, OOM, PFA, PFA, OOM, OOM, OOM, OOM, OOM, OOM, DIO, DIO}},
    {H::OTHER,              {FNF, TMF, PFA, PFA, PFA, PFA, PFA, DIO, DIO, DIO, DVU, DIO, DIO}},
};
// clang-format on

// Where a step of a save is refused, the file is rewritten in place instead,
// which is no error; a fault of the disk or device is the write's error.
constexpr std::nullopt_t IN_PLACE = std::nullopt;

struct StepRow {
  HostError error;
  std::optional<ErrorNumber> make_replacing_file;
  std::optional<ErrorNumber> give_owner_and_permissions;
};

// clang-format off
constexpr StepRow SAVE_STEP_ERRORS[] = {
//  host error              MAKE_REPLACING_FILE GIVE_OWNER_AND_PERMISSIONS
    {H::NONE,               IN_PLACE,           IN_PLACE},
    {H::NOT_FOUND,          IN_PLACE,           IN_PLACE},
    {H::NOT_A_DIRECTORY,    IN_PLACE,           IN_PLACE},
    {H::LINK_LOOP,          IN_PLACE,           IN_PLACE},
    {H::NO_HANDLE,          IN_PLACE,           IN_PLACE},
    {H::ACCESS_REFUSED,     IN_PLACE,           IN_PLACE},
    {H::READ_ONLY,          IN_PLACE,           PERMISSION_DENIED},
    {H::BUSY,               IN_PLACE,           IN_PLACE},
    {H::EXISTS,             IN_PLACE,           IN_PLACE},
    {H::NO_SPACE,           DISK_FULL,          DISK_FULL},
    {H::TOO_LARGE,          IN_PLACE,           DISK_FULL},
    {H::FULL_DIRECTORY,     IN_PLACE,           IN_PLACE},
    {H::IO_ERROR,           DEVICE_IO_ERROR,    DEVICE_IO_ERROR},
    {H::NO_DEVICE,          DEVICE_UNAVAILABLE, DEVICE_UNAVAILABLE},
    {H::NOT_READY,          DISK_NOT_READY,     DISK_NOT_READY},
    {H::UNKNOWN_MEDIUM,     DISK_MEDIA_ERROR,   DISK_MEDIA_ERROR},
    {H::WRITE_FAULT,        DEVICE_FAULT,       DEVICE_FAULT},
    {H::OUT_OF_PAPER,       OUT_OF_PAPER,       OUT_OF_PAPER},
    {H::DEVICE_TIMEOUT,     DEVICE_TIMEOUT,     DEVICE_TIMEOUT},
    {H::IS_A_DIRECTORY,     IN_PLACE,           IN_PLACE},
    {H::NOT_A_REGULAR_FILE, IN_PLACE,           IN_PLACE},
    {H::INVALID,            IN_PLACE,           IN_PLACE},
    {H::BAD_HANDLE,         IN_PLACE,           IN_PLACE},
    {H::CLOSED,             IN_PLACE,           IN_PLACE},
    {H::OUT_OF_MEMORY,      OUT_OF_MEMORY,      OUT_OF_MEMORY},
    {H::OTHER,              IN_PLACE,           IN_PLACE},
};
// clang-format on

// A row for every host error, in their order, in both tables.
template <typename Row, std::size_t N>
constexpr bool in_host_error_order(const Row (&rows)[N]) {
  if (N != static_cast<std::size_t>(HostError::OTHER) + 1) return false;
  for (std::size_t k = 0; k < N; ++k) {
    if (static_cast<std::size_t>(rows[k].error) != k) return false;
  }
  return true;
}
static_assert(in_host_error_order(OPERATION_ERRORS));
static_assert(in_host_error_order(SAVE_STEP_ERRORS));

}  // namespace

ErrorNumber dos_error(HostOperation operation, HostError error) {
  return OPERATION_ERRORS[static_cast<std::size_t>(error)].errors[static_cast<std::size_t>(operation)];
}

std::optional<ErrorNumber> dos_error(SaveStep step, HostError error) {
  const StepRow& row = SAVE_STEP_ERRORS[static_cast<std::size_t>(error)];
  switch (step) {
    case SaveStep::MAKE_REPLACING_FILE:
      return row.make_replacing_file;
    case SaveStep::GIVE_OWNER_AND_PERMISSIONS:
      break;
  }
  return row.give_owner_and_permissions;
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
