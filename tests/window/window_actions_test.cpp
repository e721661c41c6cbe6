// The table of window actions that the Win32 window's test runs under wine
// (tests/windows/window_actions.txt), run against the window core on the recording view over
// the emulated camera: the same steps must give the same bus trace lines and the same file.
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "panel_fixture.h"
#include "test_state_home.h"

namespace t9l53::testing {
namespace {

struct Action {
    std::string name;
    std::vector<std::vector<std::string>> steps;
    std::vector<std::string> expected;  // trace lines, or "reread"
};

std::vector<std::string> Words(const std::string& line) {
    std::istringstream stream(line);
    std::vector<std::string> words;
    for (std::string word; stream >> word;) {
        words.push_back(word);
    }
    return words;
}

std::vector<Action> ReadTable(const std::string& path) {
    std::ifstream table(path);
    EXPECT_TRUE(table) << path;
    std::vector<Action> actions;
    for (std::string line; std::getline(table, line);) {
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            actions.push_back({line.substr(1, line.size() - 2), {}, {}});
        } else if (line == "reread" || line.starts_with("R ") || line.starts_with("W ")) {
            actions.back().expected.push_back(line);
        } else {
            actions.back().steps.push_back(Words(line));
        }
    }
    return actions;
}

// A saved file without its head's path and time, which differ from run to run and system to
// system, and without carriage returns (Windows ends its lines with CR LF).
std::string SavedContents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::string contents;
    for (std::string line; std::getline(file, line);) {
        std::erase(line, '\r');
        if (!line.starts_with("// Settings file: ") && !line.starts_with("// Date & Time: ")) {
            contents += line + "\n";
        }
    }
    return contents;
}

class WindowActionsTest : public PanelFixture {
  protected:
    void SetUp() override {
        PanelFixture::SetUp();
        SetQuestionFunction([this](MessageOwner, const std::string&, const std::string& caption) {
            asked_.push_back(caption);
            const bool yes = !answers_.empty() && answers_.front();
            if (!answers_.empty()) {
                answers_.erase(answers_.begin());
            }
            return yes;
        });
    }
    void TearDown() override {
        SetQuestionFunction({});
        PanelFixture::TearDown();
    }

    // The answers to the action's questions, given before its steps run: a question comes
    // while the step that causes it is still under way.
    void ExpectQuestions(const Action& action) {
        for (const std::vector<std::string>& step : action.steps) {
            if (step.at(0) == "question") {
                answers_.push_back(step.at(1) == "Yes");
            }
        }
    }

    void RunStep(const std::vector<std::string>& step) {
        const std::string& verb = step.at(0);
        if (verb == "slider") {
            const int slider = std::stoi(step.at(1));
            const int by = step.at(3) == "Right" ? 1 : -1;
            EXPECT_TRUE(view_->MoveSlider(slider, view_->SliderPosition(slider) + by));
        } else if (verb == "type") {
            EXPECT_TRUE(view_->Retype(std::stoi(step.at(1)), step.at(2)));
        } else if (verb == "box") {
            EXPECT_TRUE(view_->Click(std::stoi(step.at(1))));
        } else if (verb == "choose") {
            EXPECT_TRUE(view_->Choose(std::stoi(step.at(1)), std::stoi(step.at(2))));
        } else if (verb == "click") {
            EXPECT_TRUE(view_->Press(step.at(1)));
        } else if (verb == "open") {
            answer = (workDir_ / step.at(2)).string();
            EXPECT_TRUE(view_->Press(step.at(1)));
            answer.reset();
        } else if (verb == "question") {
            std::string caption;
            for (std::size_t word = 2; word < step.size(); ++word) {
                caption += (word > 2 ? " " : "") + step[word];
            }
            ASSERT_FALSE(asked_.empty()) << "no question";
            EXPECT_EQ(asked_.front(), caption);
            asked_.erase(asked_.begin());
        } else if (verb == "save") {
            answer = (workDir_ / step.at(2)).string();
            EXPECT_TRUE(view_->Press(step.at(1)));
            answer.reset();
        } else if (verb == "answer") {
            ASSERT_FALSE(messages_.empty()) << "no message box";
            EXPECT_EQ(messages_.back().caption, step.at(1));
            messages_.clear();
        } else if (verb == "file") {
            EXPECT_EQ(SavedContents((workDir_ / step.at(1)).string()),
                      SavedContents(std::string(T9L53_WINDOW_ACTIONS_DIR) + "/" + step.at(2)));
        } else if (verb != "end") {  // Escape ends the window without bus traffic
            ADD_FAILURE() << "unknown step " << verb;
        }
        view_->RunPosted();
    }

    // EEPROM backups go to a folder of the test's own.
    TestStateHome stateHome_{"t9l53_window_actions_state"};
    std::vector<bool> answers_;
    std::vector<std::string> asked_;
};

TEST_F(WindowActionsTest, TheWin32WindowsTableGivesTheSameTraces) {
    WriteSettings();
    StartCamera();
    OpenPanel();
    ShowPanel();
    // The start-up's row reads, values left open: what a re-read of the table reads.
    const std::vector<std::string> startup = Trace();
    ASSERT_EQ(startup.size(), 1U + 110U + 1U);
    std::vector<std::string> reread;
    for (std::size_t line = 1; line <= 110; ++line) {
        reread.push_back(startup[line].substr(0, startup[line].size() - 2) + "[0-9A-F]{2}");
    }
    ClearTrace();

    const std::vector<Action> actions =
        ReadTable(std::string(T9L53_WINDOW_ACTIONS_DIR) + "/window_actions.txt");
    ASSERT_FALSE(actions.empty());
    for (const Action& action : actions) {
        SCOPED_TRACE(action.name);
        ExpectQuestions(action);
        for (const std::vector<std::string>& step : action.steps) {
            RunStep(step);
        }
        std::vector<std::string> expected;
        for (const std::string& line : action.expected) {
            if (line == "reread") {
                expected.insert(expected.end(), reread.begin(), reread.end());
            } else {
                expected.push_back(line);
            }
        }
        const std::vector<std::string> traced = Trace();
        ClearTrace();
        ASSERT_EQ(traced.size(), expected.size()) << ::testing::PrintToString(traced);
        for (std::size_t line = 0; line < traced.size(); ++line) {
            EXPECT_TRUE(std::regex_match(traced[line], std::regex(expected[line])))
                << traced[line] << " against " << expected[line];
        }
        EXPECT_THAT(messages_, ::testing::IsEmpty()) << "a message box the table does not answer";
        EXPECT_THAT(asked_, ::testing::IsEmpty()) << "a question the table does not answer";
        asked_.clear();
        answers_.clear();
    }
}

}  // namespace
}  // namespace t9l53::testing
