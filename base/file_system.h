// What the dump and backup files ask of the operating system. One implementation per platform,
// picked by the build.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "file_cause.h"

namespace t9l53 {

using FileHandle = std::intptr_t;
inline constexpr FileHandle kNoFile = -1;

// Who may read a new file: as the user's file creation mask allows, or the user alone.
enum class FileAccess { Shared, Private };

// Prepares replacing the file at `path` (which need not exist): refuses what a file cannot
// replace, follows a symbolic link to the file it names (`target`; in a sticky folder anyone
// may write to, only a link of the user's or the folder owner's, as the kernel's
// protected_symlinks has it) and creates a new hidden file beside it (`temporaryPath`, open as
// `file`), with the replaced file's owner and permissions where the system allows, else with
// `access`. Hidden files of this kind left beside the target by a program that ended before
// it could remove them are removed.
FileCause CreateReplacement(const std::string& path, std::string& target,
                            std::string& temporaryPath, FileHandle& file,
                            FileAccess access = FileAccess::Shared);
// Writes `text` into the new file, flushes it to the disk and puts it in place of `target`.
// Closes `file` either way; on failure the new file is removed and `target` is untouched.
FileCause CommitReplacement(FileHandle& file, const std::string& temporaryPath,
                            const std::string& target, std::string_view text);
// Closes `file` and removes the new file.
void DiscardReplacement(FileHandle& file, const std::string& temporaryPath);

// Hands a regular file's bytes to `consume` in pieces until it returns false or the file
// ends. Never blocks on a pipe or a device, which are refused.
FileCause ReadFileBytes(const std::string& path,
                        const std::function<bool(std::string_view)>& consume);

// The user's folder for program state (no trailing separator); empty when there is none.
std::string UserStateFolder();
// How the message names the state folder when there is none.
extern const char* const kUserStateFolderHint;
// Makes each missing folder along `folder`, private to the user.
FileCause MakeFolders(const std::string& folder);
bool PathExists(const std::string& path);

}  // namespace t9l53
