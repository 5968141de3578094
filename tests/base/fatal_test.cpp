/*
 * Pins the exact text fatalReport makes of a message: the prefix "Error : ", the message, a period
 * unless the message already ends in one, and a newline. A message ending in a newline gets its
 * period on the following line.
 */
#include "base/fatal.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(FatalReport, EndsInOnePeriod) {
    struct Case {
        const char* message;
        const char* shown;
    };
    for (const Case& c : {
             Case{"Can't open file [ GONE.MDL ]\n", "Error : Can't open file [ GONE.MDL ]\n.\n"},
             Case{"LoadJPG : Max Size 2048*2048 (is 2049x16) for file [WIDE.JPG]",
                  "Error : LoadJPG : Max Size 2048*2048 (is 2049x16) for file [WIDE.JPG].\n"},
             Case{"File [BAD.MDL] is not a valid MDL file.",
                  "Error : File [BAD.MDL] is not a valid MDL file.\n"},
             Case{"", "Error : .\n"},
         })
        EXPECT_EQ(fatalReport(c.message), c.shown) << c.message;
}

}  // namespace
}  // namespace qm
