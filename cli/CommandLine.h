#pragma once

#include <atomic>
#include <iosfwd>
#include <string>
#include <vector>

namespace parquo {

// Exit statuses of the headless runner.
constexpr int ExitOk = 0;
constexpr int ExitBadInput = 1;
constexpr int ExitUsage = 2;
// A batch stopped by the user (Ctrl+C): 128 + SIGINT, as shells report it.
constexpr int ExitInterrupted = 130;

// Runs the headless runner with `args` (the words after the program name): results go
// to `out`, messages to `err`. `interrupt`, when given, is set (from a signal handler, say)
// to stop a batch: the runs under way end after their generation, their best orders so far
// are written like finished runs' and the status is ExitInterrupted. Returns the exit
// status; never throws.
int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   std::atomic<bool>* interrupt = nullptr);

}  // namespace parquo
