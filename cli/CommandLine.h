#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace parquo {

// Exit statuses of the headless runner.
constexpr int ExitOk = 0;
constexpr int ExitBadInput = 1;
constexpr int ExitUsage = 2;

// Runs the headless runner with `args` (the words after the program name): results go
// to `out`, messages to `err`. Returns the exit status; never throws.
int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace parquo
