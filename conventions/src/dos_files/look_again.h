// What a run has learnt of the host (the DOS names of a directory, the host
// path of a directory on the way, the current directory) is trusted: a step
// is made with it first. Only where the step relied on something learnt
// before and the host found nothing there is it made once more, with
// everything on its way asked of the host afresh. Every step that trusts what
// was learnt goes through here, and "nothing there" is decided here.
#pragma once

#include <utility>

#include "ports/host_error.h"

namespace conventions {

// The host found nothing at a path: no entry of that name, or a part on the
// way that is no directory.
constexpr bool is_missing(HostError error) {
  return error == HostError::NOT_FOUND || error == HostError::NOT_A_DIRECTORY;
}

// What a try of a step gives: its result, or the word that it is to be
// made again afresh.
struct LookAgain {};
template <typename Result>
struct Tried {
  Tried(Result done) : result(std::move(done)) {}
  Tried(LookAgain) : again(true) {}

  Result result{};
  bool again = false;
};

// One try of a step.
struct Try {
  bool afresh = false;  // the second try: everything asked of the host again

  // The try is to be made again: it found nothing where it relied on what
  // was learnt earlier. Never the fresh try.
  bool look_again(bool learnt_earlier, bool found_nothing) const {
    return !afresh && learnt_earlier && found_nothing;
  }
  bool look_again(bool learnt_earlier, HostError error) const {
    return look_again(learnt_earlier, is_missing(error));
  }
};

// Makes `step` (Try -> Tried<Result>) with what was learnt, and once more
// afresh when it asks to be.
template <typename Result, typename Step>
Result trusting_what_was_learnt(Step step) {
  Tried<Result> first = step(Try{false});
  if (!first.again) return std::move(first.result);
  return std::move(step(Try{true}).result);
}

}  // namespace conventions
