// The progress bar counts the job from its first second, not demo time
// from 0, and a log (not a terminal) gets one line every tenth of it.
#include "shell/progress_bar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace qm {
namespace {

TEST(ProgressBar, CountsTheJobAndTellsTheTimeLeft) {
    const ProgressBar bar(stderr, 300, 330, 30);
    EXPECT_EQ(bar.line(300, 1, 0).substr(0, 37), "[..............................]   0%");
    EXPECT_EQ(bar.line(315, 451, 10),
              "[###############...............]  50%  315.0 / 330.0 s  45.1 fps  0:10 left");
    EXPECT_EQ(bar.line(330, 901, 20).find("left"), std::string::npos);
    // --to 300.1 shows as it was given.
    EXPECT_NE(ProgressBar(stderr, 0, 300.1, 60).line(150, 1, 0).find("150.0 / 300.1 s"),
              std::string::npos);
}

TEST(ProgressBar, IntoALogWritesEveryTenth) {
    char* text = nullptr;
    size_t size = 0;
    std::FILE* log = open_memstream(&text, &size);
    ProgressBar bar(log, 300, 330, 30);
    for (long frame = 0; frame <= 900; ++frame)
        bar.update(300 + double(frame) / 30, frame + 1);
    bar.finish(330, 901);
    std::fclose(log);
    const std::string lines(text, size);
    std::free(text);
    int count = 0;
    for (char c : lines)
        count += c == '\n';
    EXPECT_EQ(count, 10) << lines;  // 10 % to 90 %, then the end
    EXPECT_NE(lines.find(" 10%"), std::string::npos);
    EXPECT_EQ(lines.find('\r'), std::string::npos);
    EXPECT_NE(lines.rfind("100%"), std::string::npos);
}

}  // namespace
}  // namespace qm
