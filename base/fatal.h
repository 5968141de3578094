// Fatal errors are thrown as one message text, formatted like printf, and
// caught once by the entry point, which shows it and ends the program.
#pragma once

#include <stdexcept>
#include <string>

namespace qm {

// The text of a fatal error. Anything else that is thrown is "unhandled".
class FatalError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fatal(const char* format, ...) __attribute__((format(printf, 1, 2)));

// What the entry point shows for a fatal error: "Error : " + the message +
// ".\n", the period left out when the message already ends in one.
std::string fatalReport(const std::string& message);

}  // namespace qm
