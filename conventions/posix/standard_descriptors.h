// Standard input, output and error as a program finds them at its start.
#pragma once

namespace conventions {

// Which of the three standard descriptors were closed when the program started.
struct ClosedStandardDescriptors {
  bool input = false;
  bool output = false;
  bool error = false;
};

// Puts /dev/null on every standard descriptor (0, 1, 2) that is closed, so
// that no file the program opens later ever gets one of those numbers and
// takes what is meant for standard output. Called first thing at the start.
ClosedStandardDescriptors fill_closed_standard_descriptors();

}  // namespace conventions
