#include "seams.h"

#include <chrono>
#include <cstdio>
#include <thread>
#include <utility>

#include "platform.h"

namespace t9l53 {
namespace {

MessageFunction& MessageHook() {
    static MessageFunction hook;
    return hook;
}
QuestionFunction& QuestionHook() {
    static QuestionFunction hook;
    return hook;
}
SleepFunction& SleepHook() {
    static SleepFunction hook;
    return hook;
}
LocalTimeFunction& LocalTimeHook() {
    static LocalTimeFunction hook;
    return hook;
}
FileDialogFunction& FileDialogHook() {
    static FileDialogFunction hook;
    return hook;
}

template <typename Function>
Function Replace(Function& slot, Function function) {
    return std::exchange(slot, std::move(function));
}

}  // namespace

void ShowMessage(MessageOwner owner, const std::string& text, const std::string& caption) {
    if (MessageHook()) {
        MessageHook()(owner, text, caption);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

bool AskQuestion(MessageOwner owner, const std::string& text, const std::string& caption) {
    return QuestionHook() && QuestionHook()(owner, text, caption);
}

void SleepMs(unsigned milliseconds) {
    if (SleepHook()) {
        SleepHook()(milliseconds);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::tm LocalTime() {
    if (LocalTimeHook()) {
        return LocalTimeHook()();
    }
    return ToLocalTime(std::time(nullptr));
}

std::optional<std::string> AskForPath(const FileDialogRequest& request) {
    if (FileDialogHook()) {
        return FileDialogHook()(request);
    }
    return std::nullopt;
}

MessageFunction SetMessageFunction(MessageFunction function) {
    return Replace(MessageHook(), std::move(function));
}
QuestionFunction SetQuestionFunction(QuestionFunction function) {
    return Replace(QuestionHook(), std::move(function));
}
SleepFunction SetSleepFunction(SleepFunction function) {
    return Replace(SleepHook(), std::move(function));
}
LocalTimeFunction SetLocalTimeFunction(LocalTimeFunction function) {
    return Replace(LocalTimeHook(), std::move(function));
}
FileDialogFunction SetFileDialogFunction(FileDialogFunction function) {
    return Replace(FileDialogHook(), std::move(function));
}

}  // namespace t9l53
