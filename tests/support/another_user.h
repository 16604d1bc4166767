// Work done as a user who is not root, for what root may do anyway.
#pragma once

#include <functional>
#include <string>

namespace testing_support {

// Runs `work` in a child process, as the user nobody (uid and gid 65534)
// when this process is root, else as this user, and gives what it returned
// (by convention "" for success, else what went wrong). The child's failed
// expectations show in the output but fail no test: `work` says so in what
// it returns.
std::string as_another_user(const std::function<std::string()>& work);

}  // namespace testing_support
