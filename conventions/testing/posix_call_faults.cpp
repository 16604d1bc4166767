/*
 * Swaps the host layer's call table for one of counting wrappers for as long as a PosixCallFaults
 * lives. Each counted wrapper asks the active object through fails_now, which numbers the call and
 * decides its fate; the wrapper then forwards to the real call or sets errno and returns a failure
 * value. The constructor remembers the table it found and the destructor puts it back.
 */
#include "testing/posix_call_faults.h"

#include <cerrno>
#include <cstddef>
#include <stdexcept>
#include <type_traits>

#include "posix/posix_calls.h"

namespace testing_support {
namespace {

using conventions::PosixCalls;

// The table holds plain static functions with no object of their own, so they reach the counter
// through this pointer. While it is null they forward without counting.
PosixCallFaults* active = nullptr;
const PosixCalls* before = nullptr;

// A call's name as a template argument.
template <std::size_t N>
struct Name {
  // N is deduced from the literal and includes its terminating zero ("open" gives 5), so text can
  // be passed on as an ordinary C string.
  char text[N];
  constexpr Name(const char (&name)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = name[i];
  }
};

// Calls that return a pointer, such as realpath or readdir, report failure as null; the others get
// -1 here.
template <typename R>
R failure_result() {
  if constexpr (std::is_pointer_v<R>) {
    return nullptr;
  } else {
    return static_cast<R>(-1);
  }
}

enum class Effect { NONE, DONE_ANYWAY };

// One entry of the table: the real call, or its failure.
template <auto Member, Name name, Effect effect = Effect::NONE>
struct Entry;

// The result and argument types are taken from the member pointer, so call has exactly the
// signature its table field needs.
template <typename R, typename... A, R (*PosixCalls::*Member)(A...), Name name, Effect effect>
struct Entry<Member, name, effect> {
  static R call(A... arguments) {
    int error = 0;
    if (active == nullptr || !active->fails_now(name.text, error)) {
      return (conventions::real_posix_calls().*Member)(arguments...);
    }
    if constexpr (effect == Effect::DONE_ANYWAY) (conventions::real_posix_calls().*Member)(arguments...);
    // Set after the real call above, which may itself change errno, so that the caller sees the
    // chosen error.
    errno = error;
    return failure_result<R>();
  }
};

// The real call, never failed nor counted.
template <auto Member>
struct Plain;

template <typename R, typename... A, R (*PosixCalls::*Member)(A...)>
struct Plain<Member> {
  static R call(A... arguments) { return (conventions::real_posix_calls().*Member)(arguments...); }
};

// Designated initializers must follow the order in which PosixCalls declares its fields. Each
// string is what failed_call() later reports, so keep it equal to the member beside it.
constexpr PosixCalls COUNTED{
    // Descriptors
    .open = Entry<&PosixCalls::open, "open">::call,
    .close = Entry<&PosixCalls::close, "close", Effect::DONE_ANYWAY>::call,
    .read = Entry<&PosixCalls::read, "read">::call,
    .write = Entry<&PosixCalls::write, "write">::call,
    .dup2 = Entry<&PosixCalls::dup2, "dup2">::call,
    .fcntl = Entry<&PosixCalls::fcntl, "fcntl">::call,
    .fstat = Entry<&PosixCalls::fstat, "fstat">::call,
    // Files by handle and by path
    .pread = Entry<&PosixCalls::pread, "pread">::call,
    .pwrite = Entry<&PosixCalls::pwrite, "pwrite">::call,
    .ftruncate = Entry<&PosixCalls::ftruncate, "ftruncate">::call,
    .fchown = Entry<&PosixCalls::fchown, "fchown">::call,
    .fchmod = Entry<&PosixCalls::fchmod, "fchmod">::call,
    .stat = Entry<&PosixCalls::stat, "stat">::call,
    .lstat = Entry<&PosixCalls::lstat, "lstat">::call,
    .rename = Entry<&PosixCalls::rename, "rename">::call,
    .unlink = Entry<&PosixCalls::unlink, "unlink">::call,
    // Directories and paths
    .getcwd = Entry<&PosixCalls::getcwd, "getcwd">::call,
    .realpath = Entry<&PosixCalls::realpath, "realpath">::call,
    .fdopendir = Entry<&PosixCalls::fdopendir, "fdopendir">::call,
    .readdir = Entry<&PosixCalls::readdir, "readdir">::call,
    .closedir = Entry<&PosixCalls::closedir, "closedir", Effect::DONE_ANYWAY>::call,
    // The terminal
    .isatty = Entry<&PosixCalls::isatty, "isatty">::call,
    .ioctl = Entry<&PosixCalls::ioctl, "ioctl">::call,
    .tcgetattr = Entry<&PosixCalls::tcgetattr, "tcgetattr">::call,
    .tcsetattr = Entry<&PosixCalls::tcsetattr, "tcsetattr">::call,
    .tcflush = Entry<&PosixCalls::tcflush, "tcflush">::call,
    .tcgetpgrp = Entry<&PosixCalls::tcgetpgrp, "tcgetpgrp">::call,
    // Waits and signals
    .poll = Entry<&PosixCalls::poll, "poll">::call,
    .nanosleep = Entry<&PosixCalls::nanosleep, "nanosleep">::call,
    .sigaction = Entry<&PosixCalls::sigaction, "sigaction">::call,
    .raise = Entry<&PosixCalls::raise, "raise">::call,
    .sigprocmask = Entry<&PosixCalls::sigprocmask, "sigprocmask">::call,
    // The process
    .geteuid = Plain<&PosixCalls::geteuid>::call,
    .getegid = Plain<&PosixCalls::getegid>::call,
    .getpgrp = Plain<&PosixCalls::getpgrp>::call,
    .setrlimit = Entry<&PosixCalls::setrlimit, "setrlimit">::call,
    .exit_now = Plain<&PosixCalls::exit_now>::call,
};

}  // namespace

// A second object throws before changing anything, and its destructor does not run, so the first
// one stays in charge.
PosixCallFaults::PosixCallFaults() {
  if (active != nullptr) throw std::logic_error("one PosixCallFaults at a time");
  active = this;
  // Read before the switch below; afterwards it would give COUNTED itself, and nothing would lead
  // back to the earlier table.
  before = &conventions::posix_calls();
  conventions::use_posix_calls(COUNTED);
}

// Only the address of the earlier table was kept, so that table must outlive this object.
PosixCallFaults::~PosixCallFaults() {
  conventions::use_posix_calls(*before);
  active = nullptr;
}

void PosixCallFaults::fail_call(int call, int error) {
  reset();
  first_ = call;
  error_ = error;
}

// onwards_ is set last because fail_call resets it.
void PosixCallFaults::fail_from(int call, int error) {
  fail_call(call, error);
  onwards_ = true;
}

void PosixCallFaults::reset() {
  calls_ = 0;
  first_ = 0;
  onwards_ = false;
  error_ = 0;
  failed_call_.clear();
}

// With first_ at 3, calls 1 and 2 pass, call 3 fails, and call 4 passes unless onwards_ is set.
// Calls are counted even with no fault chosen, so a clean run shows through calls() how many there
// are to fail.
bool PosixCallFaults::fails_now(const char* name, int& error) {
  ++calls_;
  if (first_ == 0 || calls_ < first_ || (calls_ > first_ && !onwards_)) return false;
  if (failed_call_.empty()) failed_call_ = name;
  error = error_;
  return true;
}

}  // namespace testing_support
