#include "testing/posix_call_faults.h"

#include <cerrno>
#include <cstddef>
#include <stdexcept>
#include <type_traits>

#include "posix/posix_calls.h"

namespace testing_support {
namespace {

using conventions::PosixCalls;

PosixCallFaults* active = nullptr;
const PosixCalls* before = nullptr;

// A call's name as a template argument.
template <std::size_t N>
struct Name {
  char text[N];
  constexpr Name(const char (&name)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = name[i];
  }
};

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

template <typename R, typename... A, R (*PosixCalls::*Member)(A...), Name name, Effect effect>
struct Entry<Member, name, effect> {
  static R call(A... arguments) {
    int error = 0;
    if (active == nullptr || !active->fails_now(name.text, error)) {
      return (conventions::real_posix_calls().*Member)(arguments...);
    }
    if constexpr (effect == Effect::DONE_ANYWAY) (conventions::real_posix_calls().*Member)(arguments...);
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

constexpr PosixCalls COUNTED{
    Entry<&PosixCalls::open, "open">::call,
    Entry<&PosixCalls::close, "close", Effect::DONE_ANYWAY>::call,
    Entry<&PosixCalls::read, "read">::call,
    Entry<&PosixCalls::write, "write">::call,
    Entry<&PosixCalls::pread, "pread">::call,
    Entry<&PosixCalls::pwrite, "pwrite">::call,
    Entry<&PosixCalls::fstat, "fstat">::call,
    Entry<&PosixCalls::stat, "stat">::call,
    Entry<&PosixCalls::lstat, "lstat">::call,
    Entry<&PosixCalls::ftruncate, "ftruncate">::call,
    Entry<&PosixCalls::fchown, "fchown">::call,
    Entry<&PosixCalls::fchmod, "fchmod">::call,
    Entry<&PosixCalls::fcntl, "fcntl">::call,
    Entry<&PosixCalls::rename, "rename">::call,
    Entry<&PosixCalls::unlink, "unlink">::call,
    Entry<&PosixCalls::getcwd, "getcwd">::call,
    Entry<&PosixCalls::realpath, "realpath">::call,
    Entry<&PosixCalls::fdopendir, "fdopendir">::call,
    Entry<&PosixCalls::readdir, "readdir">::call,
    Entry<&PosixCalls::closedir, "closedir", Effect::DONE_ANYWAY>::call,
    Plain<&PosixCalls::geteuid>::call,
    Entry<&PosixCalls::isatty, "isatty">::call,
    Entry<&PosixCalls::ioctl, "ioctl">::call,
    Entry<&PosixCalls::tcgetattr, "tcgetattr">::call,
    Entry<&PosixCalls::tcsetattr, "tcsetattr">::call,
    Entry<&PosixCalls::tcflush, "tcflush">::call,
    Entry<&PosixCalls::poll, "poll">::call,
    Entry<&PosixCalls::nanosleep, "nanosleep">::call,
    Entry<&PosixCalls::sigaction, "sigaction">::call,
    Entry<&PosixCalls::raise, "raise">::call,
    Entry<&PosixCalls::dup2, "dup2">::call,
    Entry<&PosixCalls::sigprocmask, "sigprocmask">::call,
    Entry<&PosixCalls::tcgetpgrp, "tcgetpgrp">::call,
    Plain<&PosixCalls::getpgrp>::call,
    Plain<&PosixCalls::exit_now>::call,
    Plain<&PosixCalls::getegid>::call,
    Entry<&PosixCalls::setrlimit, "setrlimit">::call,
};

}  // namespace

PosixCallFaults::PosixCallFaults() {
  if (active != nullptr) throw std::logic_error("one PosixCallFaults at a time");
  active = this;
  before = &conventions::posix_calls();
  conventions::use_posix_calls(COUNTED);
}

PosixCallFaults::~PosixCallFaults() {
  conventions::use_posix_calls(*before);
  active = nullptr;
}

void PosixCallFaults::fail_call(int call, int error) {
  reset();
  first_ = call;
  error_ = error;
}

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

bool PosixCallFaults::fails_now(const char* name, int& error) {
  ++calls_;
  if (first_ == 0 || calls_ < first_ || (calls_ > first_ && !onwards_)) return false;
  if (failed_call_.empty()) failed_call_ = name;
  error = error_;
  return true;
}

}  // namespace testing_support
