#pragma once

// Runs a converter program as a child process: never through a shell, in a
// process group of its own, with only standard input/output/error open
// (/dev/null, /dev/null and a private error file), and with a time-out after
// which the whole group is killed.

#include "folioknit_global.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace folioknit::docx {

struct ProcessOutcome
{
    bool started = false;
    bool timedOut = false;
    // The exit status; 128 + the signal number when a signal ended the child;
    // -1 when it could not be read.
    std::int32_t exitCode = -1;
};

// args[0] is the program (an absolute path, or a name searched on PATH).
// The child gets the caller's environment with the "NAME=value" entries of
// `environment` put in place of (or beside) the variables of those names.
FOLIOKNIT_AUTOTEST_EXPORT ProcessOutcome run_process(const std::vector<std::string> &args,
                                                     const std::filesystem::path &stderrFile,
                                                     std::int64_t timeoutSeconds,
                                                     const std::vector<std::string> &environment = {});

// The same, stopping the child at a point in time rather than after a span:
// several runs that share one time allowance end when it ends.
FOLIOKNIT_AUTOTEST_EXPORT ProcessOutcome run_process_until(const std::vector<std::string> &args,
                                                           const std::filesystem::path &stderrFile,
                                                           std::chrono::steady_clock::time_point deadline,
                                                           const std::vector<std::string> &environment = {});

// A decimal integer from the environment, parsed like std::stoi (leading
// blanks, a sign, trailing text ignored); unset, no digits or out of range
// give the fallback; a value below 2 becomes 1.
FOLIOKNIT_AUTOTEST_EXPORT std::int32_t env_int(const char *name, std::int32_t fallback);

// The whole file as bytes; empty when it cannot be opened.
FOLIOKNIT_AUTOTEST_EXPORT std::string read_text_file(const std::filesystem::path &path);

// A converter's standard error as its failure message shows it: the lines
// that every soffice run on a machine without Java prints ("Warning: failed
// to launch javaldx") removed, trailing white space removed, cut to 500
// bytes plus "...". The text is raw; messages escape it.
FOLIOKNIT_AUTOTEST_EXPORT std::string read_error_file(const std::filesystem::path &path);

} // namespace folioknit::docx
