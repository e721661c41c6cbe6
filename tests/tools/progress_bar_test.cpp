#include "progress_bar.h"

#include <gtest/gtest.h>

#include <memory>

namespace t9l53 {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

std::string Contents(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;) {
        text += static_cast<char>(c);
    }
    return text;
}

TEST(ProgressBar, DrawsOneLineThatFillsUp) {
    std::unique_ptr<std::FILE, FileCloser> file(std::tmpfile());
    ASSERT_TRUE(file);
    {
        ProgressBar bar(file.get(), "Saving EEPROM", true);
        bar.Show(0, 64);
        bar.Show(32, 64);
        bar.Show(64, 64);
    }
    const std::string hashes(32, '#');
    EXPECT_EQ(Contents(file.get()), "\rSaving EEPROM [" + std::string(32, ' ') + "] 0/64" +  //
                                        "\rSaving EEPROM [" + std::string(16, '#') +
                                        std::string(16, ' ') + "] 32/64" + "\rSaving EEPROM [" +
                                        hashes + "] 64/64\n");
}

TEST(ProgressBar, DisabledDrawsNothing) {
    std::unique_ptr<std::FILE, FileCloser> file(std::tmpfile());
    ASSERT_TRUE(file);
    {
        ProgressBar bar(file.get(), "Writing EEPROM", false);
        bar.Show(10, 64);
        bar.Finish();
    }
    EXPECT_EQ(Contents(file.get()), "");
}

TEST(ProgressBar, AMessageEndsTheOpenLine) {
    std::unique_ptr<std::FILE, FileCloser> file(std::tmpfile());
    ASSERT_TRUE(file);
    ProgressBar bar(file.get(), "Reading", true);
    bar.Show(1, 4);
    EndProgressLine();
    EndProgressLine();  // nothing open any more
    std::fputs("message\n", file.get());
    bar.Show(2, 4);
    bar.Finish();
    const std::string head = "\rReading [" + std::string(8, '#') + std::string(24, ' ') + "] 1/4\n";
    EXPECT_EQ(Contents(file.get()), head + "message\n\rReading [" + std::string(16, '#') +
                                        std::string(16, ' ') + "] 2/4\n");
}

TEST(ProgressBar, NotATerminal) {
    std::unique_ptr<std::FILE, FileCloser> file(std::tmpfile());
    ASSERT_TRUE(file);
    EXPECT_FALSE(IsTerminal(file.get()));
}

}  // namespace
}  // namespace t9l53
