// Memory kept aside from the first moment of a run and given back when
// memory runs out, so that the error's way up to the report has room: the
// exception itself, the report, the files closed and the terminal put back.
#pragma once

namespace conventions {

// Takes the reserve and has every allocation that fails give it back
// before std::bad_alloc is thrown. False when not even the reserve was
// there to be had: the run cannot start.
bool take_memory_reserve();

}  // namespace conventions
