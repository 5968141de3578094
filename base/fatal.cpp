/*
 * Formats the message into a fixed buffer and throws it as a FatalError; text beyond 2047
 * characters is cut.
 */
#include "base/fatal.h"

#include <cstdarg>
#include <cstdio>

namespace qm {

void fatal(const char* format, ...) {
    char buffer[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    throw FatalError(buffer);
}

// "No file" and "No file." both give "Error : No file.\n".
std::string fatalReport(const std::string& message) {
    const bool ended = !message.empty() && message.back() == '.';
    return "Error : " + message + (ended ? "\n" : ".\n");
}

}  // namespace qm
