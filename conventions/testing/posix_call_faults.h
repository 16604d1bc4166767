// The real system calls of the host layer, counted, with one of them (or
// every one from it on) made to fail with a chosen errno.
//
//   PosixCallFaults faults;        // its table is in use until it goes
//   faults.fail_call(7, ENOSPC);   // the 7th call from now gives ENOSPC
//   faults.fail_from(7, EIO);      // ... and so does every call after it
//   ... a whole program run ...
//   faults.hit();                  // whether a call was failed
//   faults.failed_call();          // "pwrite": the first one failed
//
// A failed call does nothing, except a close, which releases its handle
// and then reports the failure, as Linux does. Calls that cannot fail
// (geteuid, getegid) are neither counted nor failed. One at a time.
#pragma once

#include <string>

namespace testing_support {

class PosixCallFaults {
 public:
  PosixCallFaults();
  ~PosixCallFaults();
  PosixCallFaults(const PosixCallFaults&) = delete;
  PosixCallFaults& operator=(const PosixCallFaults&) = delete;

  // Counted from the last reset, the first call is 1.
  void fail_call(int call, int error);
  void fail_from(int call, int error);
  // No fault, and the count back to 0.
  void reset();

  int calls() const { return calls_; }
  bool hit() const { return !failed_call_.empty(); }
  const std::string& failed_call() const { return failed_call_; }

  // For the table's entries: whether the call now made is to fail, and
  // with which errno.
  bool fails_now(const char* name, int& error);

 private:
  int calls_ = 0;
  int first_ = 0;  // 0: none
  bool onwards_ = false;
  int error_ = 0;
  std::string failed_call_;
};

}  // namespace testing_support
