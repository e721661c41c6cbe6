#include "win32_seams.h"

#include <commdlg.h>

#include <utility>
#include <vector>

#include "seams.h"
#include "wide_text.h"

namespace t9l53::win32 {
namespace {

// "RGF-Files(*.rgf);;All Files(*.*)" as the file dialogs take it: each description, a zero,
// its patterns (from its last parentheses, separated by ';'), a zero; a second zero at the end.
std::wstring FilterPairs(const std::string& filter) {
    std::wstring pairs;
    std::size_t start = 0;
    while (start <= filter.size()) {
        std::size_t end = filter.find(";;", start);
        if (end == std::string::npos) {
            end = filter.size();
        }
        const std::string description = filter.substr(start, end - start);
        if (!description.empty()) {
            std::string patterns = "*.*";
            const std::size_t open = description.rfind('(');
            const std::size_t close = description.rfind(')');
            if (open != std::string::npos && close != std::string::npos && open < close) {
                patterns = description.substr(open + 1, close - open - 1);
                for (char& c : patterns) {
                    c = c == ' ' ? ';' : c;
                }
            }
            pairs += Wide(description) + L'\0' + Wide(patterns) + L'\0';
        }
        start = end + 2;
    }
    return pairs + L'\0';
}

std::optional<std::string> AskWithCommonDialog(const FileDialogRequest& request) {
    std::vector<wchar_t> path(MAX_PATH * 4, L'\0');
    const std::wstring initialName = Wide(request.initialName);
    initialName.copy(path.data(), path.size() - 1);
    const std::wstring title = Wide(request.title);
    const std::wstring filter = FilterPairs(request.filter);
    const std::wstring extension = Wide(request.defaultExtension);
    wchar_t folder[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);

    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = static_cast<HWND>(request.owner);
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = static_cast<DWORD>(path.size());
    dialog.lpstrInitialDir = folder;
    dialog.lpstrTitle = title.empty() ? nullptr : title.c_str();
    dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    // The working folder stays where it was: settings.cfg is looked for there.
    dialog.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (request.promptOverwrite) {
        dialog.Flags |= OFN_OVERWRITEPROMPT;
    }
    if (request.promptCreate) {
        dialog.Flags |= OFN_CREATEPROMPT;
    }
    if (request.fileMustExist) {
        dialog.Flags |= OFN_FILEMUSTEXIST;
    }
    const BOOL chosen = request.save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
    if (!chosen) {
        return std::nullopt;
    }
    return Narrow(path.data());
}

// Paint messages are handled, input is thrown away: a click during the pause must not act
// once the sequence is over.
void PaintUntil(ULONGLONG deadline) {
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
        while (PeekMessageW(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE) ||
               PeekMessageW(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
        }
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) {
            return;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now),
                                  QS_PAINT | QS_INPUT);
    }
}

}  // namespace

void InstallMessageBoxes() {
    SetMessageFunction([](MessageOwner owner, const std::string& text, const std::string& caption) {
        MessageBoxW(static_cast<HWND>(owner), Wide(text).c_str(), Wide(caption).c_str(), MB_OK);
    });
}

void InstallQuestions() {
    SetQuestionFunction(
        [](MessageOwner owner, const std::string& text, const std::string& caption) {
            return MessageBoxW(static_cast<HWND>(owner), Wide(text).c_str(), Wide(caption).c_str(),
                               MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
        });
}

void InstallFileDialogs() {
    SetFileDialogFunction(AskWithCommonDialog);
}

void InstallPaintingSleep(const MainWindow& window) {
    SetSleepFunction([&window](unsigned milliseconds) {
        if (window.Busy()) {
            PaintUntil(GetTickCount64() + milliseconds);
        } else {
            Sleep(milliseconds);
        }
    });
}

std::vector<std::string> SeamsLeftAtDefault() {
    std::vector<std::string> left;
    // A setter hands back what it replaced: put straight back, an empty one was the default.
    const auto check = [&left](auto setter, const char* name) {
        auto installed = setter({});
        if (!installed) {
            left.emplace_back(name);
        }
        setter(std::move(installed));
    };
    check(SetMessageFunction, "messages");
    check(SetQuestionFunction, "questions");
    check(SetFileDialogFunction, "file dialogs");
    check(SetSleepFunction, "pauses");
    return left;
}

}  // namespace t9l53::win32
