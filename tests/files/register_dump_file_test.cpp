#include "register_dump_file.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "time_stamp.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace t9l53 {
namespace {

namespace fs = std::filesystem;

std::tm FixedTime() {
    return testing::TimeStamp(2026, 12, 16, 8, 30, 0);
}

EepromImage PatternImage() {
    EepromImage image{};
    for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<std::uint8_t>((i * 37 + 11) ^ (i >> 8));
    }
    return image;
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::set<std::string> Entries(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Sets a soft resource limit for the test's duration.
class ScopedLimit {
  public:
    ScopedLimit(int resource, rlim_t soft) : resource_(resource) {
        getrlimit(resource_, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = soft;
        EXPECT_EQ(setrlimit(resource_, &limit), 0);
    }
    ~ScopedLimit() { setrlimit(resource_, &saved_); }

  private:
    int resource_;
    rlimit saved_{};
};

class RegisterDumpFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "t9l53-files-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(folder_, ignored);
    }
    std::string At(const std::string& name) const { return (folder_ / name).string(); }

    fs::path folder_;
};

TEST_F(RegisterDumpFileTest, EepromFileHoldsExactlyTheFormattedTextAndReadsBack) {
    const std::string path = At("eeprom.rgf");
    const EepromImage image = PatternImage();
    DumpFile file;
    ASSERT_EQ(CreateDumpFile(path, file), FileCause::None);
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(file.Path(), path);
    ASSERT_EQ(WriteEepromDump(file, image, FixedTime()), FileCause::None);
    EXPECT_FALSE(file.IsOpen());

    EXPECT_EQ(ReadBytes(path), FormatEepromDump(path, image, FixedTime()));
    EXPECT_EQ(Entries(folder_), std::set<std::string>{"eeprom.rgf"});
    EepromImage read{};
    ASSERT_EQ(ReadDumpFile(path, read), FileCause::None);
    EXPECT_EQ(read, image);
}

TEST_F(RegisterDumpFileTest, RegisterFileReadsBackAsThePageZeroOfAnImage) {
    const std::string path = At("registers.rgf");
    int asked = 0;
    DumpFile file;
    ASSERT_EQ(CreateDumpFile(path, file), FileCause::None);
    ASSERT_EQ(WriteRegisterDump(file, FixedTime(),
                                [&asked](std::uint8_t registerNumber) {
                                    EXPECT_EQ(registerNumber, asked++);
                                    return static_cast<std::uint8_t>(registerNumber ^ 0x5A);
                                }),
              FileCause::None);
    EXPECT_EQ(asked, 256);
    const std::string bytes = ReadBytes(path);
    EXPECT_TRUE(bytes.starts_with("// Settings file: " + path + "\r\n"));
    EXPECT_TRUE(bytes.ends_with("A0 A1 A6 A7 A4 A5 \r\n"));

    EepromImage read;
    read.fill(0xEE);
    ASSERT_EQ(ReadDumpFile(path, read), FileCause::None);
    for (std::size_t i = 0; i < read.size(); ++i) {
        ASSERT_EQ(read[i], i < 256 ? (i ^ 0x5A) : 0) << "byte " << i;
    }
}

TEST_F(RegisterDumpFileTest, LineFeedAndCarriageReturnFilesReadAlike) {
    const std::string crlf = "// dump\r\n12 34\r\n\r\n 99\r\n0xAB\r\n";
    std::string lf = crlf;
    std::erase(lf, '\r');
    WriteBytes(At("crlf.rgf"), crlf);
    WriteBytes(At("lf.rgf"), lf);
    EepromImage fromCrlf{};
    EepromImage fromLf{};
    ASSERT_EQ(ReadDumpFile(At("crlf.rgf"), fromCrlf), FileCause::None);
    ASSERT_EQ(ReadDumpFile(At("lf.rgf"), fromLf), FileCause::None);
    EXPECT_EQ(fromCrlf, fromLf);
    EXPECT_EQ(fromLf[0], 0x12);
    EXPECT_EQ(fromLf[1], 0x34);
    EXPECT_EQ(fromLf[32], 0xAB);
}

TEST_F(RegisterDumpFileTest, FileLongerThanTheImageFillsItAndNoMore) {
    std::string text;
    for (int line = 0; line < 70; ++line) {
        text += std::to_string(line + 10) + " FF\r\n";
    }
    text.append(5000, '7') += "\n";  // an over-long last line, in pieces
    WriteBytes(At("long.rgf"), text);
    EepromImage read{};
    ASSERT_EQ(ReadDumpFile(At("long.rgf"), read), FileCause::None);
    for (std::size_t line = 0; line < 64; ++line) {
        ASSERT_EQ(read[line * 16], 0x10 + (line / 10) * 16 + line % 10 + 0) << line;
        ASSERT_EQ(read[line * 16 + 1], 0xFF);
    }
}

// The bytes of a file read in memory as the file is read: the reader's image, the check's
// verdict and the image taken only on acceptance.
TEST_F(RegisterDumpFileTest, BytesInMemoryReadAsTheFileHoldingThem) {
    const std::string eeprom = FormatEepromDump("a.rgf", PatternImage(), FixedTime());
    const std::string texts[] = {
        eeprom,
        eeprom.substr(0, eeprom.size() / 2),
        "// notes\ngarbage\n",
        "",
        std::string(70000, 'A'),
        "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\n\n00 01\n",
    };
    for (const std::string& text : texts) {
        WriteBytes(At("dump.rgf"), text);
        EepromImage fromFile{};
        ASSERT_EQ(ReadDumpFile(At("dump.rgf"), fromFile), FileCause::None);
        EXPECT_EQ(ParseDumpText(text), fromFile) << text.substr(0, 40);

        EepromImage checkedFile{};
        EepromImage checkedBytes{};
        DumpCheckResult fileCheck;
        DumpCheckResult bytesCheck;
        ASSERT_EQ(ReadCheckedDumpFile(At("dump.rgf"), checkedFile, fileCheck), FileCause::None);
        ReadCheckedDumpText(text, checkedBytes, bytesCheck);
        EXPECT_EQ(bytesCheck.Accepted(), fileCheck.Accepted()) << text.substr(0, 40);
        EXPECT_EQ(bytesCheck.form, fileCheck.form);
        EXPECT_EQ(bytesCheck.line, fileCheck.line);
        EXPECT_EQ(bytesCheck.reason, fileCheck.reason);
        EXPECT_EQ(checkedBytes, checkedFile);
    }
}

TEST_F(RegisterDumpFileTest, ReadFailuresGiveTheCauseAndLeaveTheImage) {
    mkfifo(At("pipe").c_str(), 0600);
    fs::create_directory(At("folder"));
    WriteBytes(At("plain"), "12\n");
    const struct {
        std::string path;
        FileCause cause;
    } cases[] = {
        {At("missing.rgf"), FileCause::FileNotFound},
        {"", FileCause::FileNotFound},
        {At("plain") + "/x.rgf", FileCause::BadPath},
        {At(std::string(300, 'n')), FileCause::BadPath},
        {At("folder"), FileCause::AccessDenied},
        {At("pipe"), FileCause::InvalidFile},
        {"/dev/zero", FileCause::InvalidFile},
    };
    for (const auto& c : cases) {
        EepromImage image;
        image.fill(0x42);
        EXPECT_EQ(ReadDumpFile(c.path, image), c.cause) << c.path;
        EXPECT_EQ(image[0], 0x42) << c.path;
    }
}

// A file far larger than a dump (here 2 GiB, sparse) is refused by its size, and a pipe or a
// folder by its kind: none is read to its end.
TEST_F(RegisterDumpFileTest, TheCheckedReadRefusesHugeFilesAndWhatIsNoFile) {
    {
        const int file = open(At("huge.rgf").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(file, 0);
        ASSERT_EQ(ftruncate(file, off_t{1} << 31), 0);
        close(file);
    }
    mkfifo(At("pipe").c_str(), 0600);
    fs::create_directory(At("folder"));
    const struct {
        std::string path;
        FileCause cause;
        const char* reason;
    } cases[] = {
        {At("huge.rgf"), FileCause::None, "larger than 1048576 bytes; no dump is that large"},
        {At("pipe"), FileCause::InvalidFile, ""},
        {At("folder"), FileCause::AccessDenied, ""},
    };
    for (const auto& c : cases) {
        EepromImage image;
        image.fill(0x42);
        DumpCheckResult check;
        EXPECT_EQ(ReadCheckedDumpFile(c.path, image, check), c.cause) << c.path;
        EXPECT_FALSE(check.Accepted()) << c.path;
        EXPECT_EQ(check.line, 0u) << c.path;
        EXPECT_EQ(check.reason, c.reason) << c.path;
        EXPECT_EQ(image[0], 0x42) << c.path;
    }
}

TEST_F(RegisterDumpFileTest, TooManyOpenFilesIsReported) {
    WriteBytes(At("a.rgf"), "12\n");
    const int lowestFree = dup(0);
    ASSERT_GE(lowestFree, 0);
    close(lowestFree);
    EepromImage image{};
    DumpFile file;
    {
        const ScopedLimit limit(RLIMIT_NOFILE, static_cast<rlim_t>(lowestFree));
        EXPECT_EQ(ReadDumpFile(At("a.rgf"), image), FileCause::TooManyOpenFiles);
        EXPECT_EQ(CreateDumpFile(At("b.rgf"), file), FileCause::TooManyOpenFiles);
    }
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(Entries(folder_), std::set<std::string>{"a.rgf"});
}

TEST_F(RegisterDumpFileTest, UnwritableTargetsGiveTheCauseAndCreateNothing) {
    WriteBytes(At("plain"), "keep");
    fs::create_directory(At("folder"));
    const struct {
        std::string path;
        FileCause cause;
    } cases[] = {
        {"", FileCause::FileNotFound},
        {At("no-such-folder/x.rgf"), FileCause::FileNotFound},
        {At("plain") + "/x.rgf", FileCause::BadPath},
        {At(std::string(300, 'n')), FileCause::BadPath},
        {At("folder"), FileCause::AccessDenied},
        {At("folder") + "/", FileCause::AccessDenied},
        {"/dev/null", FileCause::InvalidFile},
    };
    for (const auto& c : cases) {
        DumpFile file;
        EXPECT_EQ(CreateDumpFile(c.path, file), c.cause) << c.path;
        EXPECT_FALSE(file.IsOpen()) << c.path;
    }
    EXPECT_EQ(Entries(folder_), (std::set<std::string>{"folder", "plain"}));
    EXPECT_TRUE(Entries(At("folder")).empty());
    EXPECT_EQ(ReadBytes(At("plain")), "keep");
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// Even a privileged user cannot create files in the kernel's object tree.
TEST_F(RegisterDumpFileTest, ReadOnlyPlaceIsAccessDenied) {
    if (!fs::is_directory("/sys/kernel")) {
        GTEST_SKIP() << "no /sys here";
    }
    DumpFile file;
    EXPECT_EQ(CreateDumpFile("/sys/kernel/t9l53-test.rgf", file), FileCause::AccessDenied);
    EXPECT_FALSE(fs::exists("/sys/kernel/t9l53-test.rgf"));
}

TEST_F(RegisterDumpFileTest, ReadOnlyFileIsRefusedUnlessPrivileged) {
    const std::string path = At("locked.rgf");
    WriteBytes(path, "old");
    fs::permissions(path, fs::perms::owner_read);
    DumpFile file;
    const FileCause cause = CreateDumpFile(path, file);
    if (geteuid() == 0) {
        EXPECT_EQ(cause, FileCause::None);  // as opening it in place would allow
    } else {
        EXPECT_EQ(cause, FileCause::AccessDenied);
        EXPECT_FALSE(file.IsOpen());
    }
    file.Discard();
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(Entries(folder_), std::set<std::string>{"locked.rgf"});
}

// A program that is running cannot be written, so it is not replaced either.
TEST_F(RegisterDumpFileTest, RunningProgramIsASharingViolation) {
    const std::string program = At("program");
    fs::copy_file("/bin/sleep", program);
    const std::string before = ReadBytes(program);
    char* const arguments[] = {const_cast<char*>("program"), const_cast<char*>("30"), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environ), 0);
    const int probe = open(program.c_str(), O_WRONLY);
    const int probeError = errno;
    DumpFile file;
    const FileCause cause = CreateDumpFile(program, file);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    if (probe >= 0) {
        close(probe);
        GTEST_SKIP() << "this system lets a running program be written";
    }
    ASSERT_EQ(probeError, ETXTBSY);
    EXPECT_EQ(cause, FileCause::SharingViolation);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(ReadBytes(program), before);
    EXPECT_EQ(Entries(folder_), std::set<std::string>{"program"});
}

// No file may grow past 2000 bytes (a register file fits, an EEPROM file does not), so the write
// fails half-way.
class FileSizeLimit {
  public:
    FileSizeLimit() : limit_(RLIMIT_FSIZE, 2000), previous_(std::signal(SIGXFSZ, SIG_IGN)) {}
    ~FileSizeLimit() { std::signal(SIGXFSZ, previous_); }

  private:
    ScopedLimit limit_;
    void (*previous_)(int);
};

TEST_F(RegisterDumpFileTest, FailedWriteLeavesAnExistingFileAsItWas) {
    const std::string path = At("kept.rgf");
    WriteBytes(path, "12 34\r\n");
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    {
        const FileSizeLimit full;
        DumpFile file;
        ASSERT_EQ(CreateDumpFile(path, file), FileCause::None);
        EXPECT_EQ(WriteEepromDump(file, PatternImage(), FixedTime()), FileCause::DiskFull);
        EXPECT_FALSE(file.IsOpen());
    }
    EXPECT_EQ(ReadBytes(path), "12 34\r\n");
    EXPECT_EQ(Entries(folder_), std::set<std::string>{"kept.rgf"});
}

TEST_F(RegisterDumpFileTest, FailedWriteCreatesNothing) {
    {
        const FileSizeLimit full;
        DumpFile file;
        ASSERT_EQ(CreateDumpFile(At("new.rgf"), file), FileCause::None);
        EXPECT_EQ(WriteRegisterDump(file, FixedTime(), [](std::uint8_t) { return 0xFF; }),
                  FileCause::None);
        ASSERT_EQ(CreateDumpFile(At("big.rgf"), file), FileCause::None);
        EXPECT_EQ(WriteEepromDump(file, PatternImage(), FixedTime()), FileCause::DiskFull);
    }
    EXPECT_EQ(Entries(folder_), std::set<std::string>{"new.rgf"});
}

TEST_F(RegisterDumpFileTest, FileDroppedBeforeWritingChangesNothing) {
    const std::string path = At("kept.rgf");
    WriteBytes(path, "old");
    {
        DumpFile existing;
        ASSERT_EQ(CreateDumpFile(path, existing), FileCause::None);
        DumpFile fresh;
        ASSERT_EQ(CreateDumpFile(At("fresh.rgf"), fresh), FileCause::None);
        DumpFile moved = std::move(fresh);
        EXPECT_FALSE(fresh.IsOpen());
        EXPECT_TRUE(moved.IsOpen());
        EXPECT_EQ(Entries(folder_).size(), 3u);  // the two temporary files are there meanwhile
    }
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(Entries(folder_), std::set<std::string>{"kept.rgf"});
    DumpFile closed;
    EXPECT_EQ(WriteEepromDump(closed, PatternImage(), FixedTime()), FileCause::Generic);
}

TEST_F(RegisterDumpFileTest, ReplacedFileKeepsItsPermissions) {
    const std::string path = At("shared.rgf");
    WriteBytes(path, "old");
    const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                           fs::perms::others_read;
    fs::permissions(path, mode);
    DumpFile file;
    ASSERT_EQ(CreateDumpFile(path, file), FileCause::None);
    ASSERT_EQ(WriteEepromDump(file, PatternImage(), FixedTime()), FileCause::None);
    EXPECT_EQ(fs::status(path).permissions(), mode);
    EXPECT_TRUE(ReadBytes(path).starts_with("// Settings file: "));
}

TEST_F(RegisterDumpFileTest, WritingThroughALinkReplacesTheLinkedFile) {
    fs::create_directory(At("real"));
    WriteBytes(At("real/target.rgf"), "old");
    fs::create_symlink(At("real/target.rgf"), At("link.rgf"));
    DumpFile file;
    ASSERT_EQ(CreateDumpFile(At("link.rgf"), file), FileCause::None);
    ASSERT_EQ(WriteEepromDump(file, PatternImage(), FixedTime()), FileCause::None);
    EXPECT_TRUE(fs::is_symlink(At("link.rgf")));
    EXPECT_EQ(ReadBytes(At("real/target.rgf")),
              FormatEepromDump(At("link.rgf"), PatternImage(), FixedTime()));
    EXPECT_EQ(Entries(At("real")), std::set<std::string>{"target.rgf"});
}

// In a sticky folder anyone may write to, a link planted by another user is not followed (as
// the kernel's protected_symlinks has it); the user's own link and the folder owner's are.
TEST_F(RegisterDumpFileTest, APlantedLinkInAStickyFolderIsRefused) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "giving a link to another user takes root";
    }
    fs::create_directory(At("shared"));
    fs::permissions(At("shared"), fs::perms::all | fs::perms::sticky_bit);
    WriteBytes(At("victim.rgf"), "precious");
    constexpr uid_t kOtherUser = 4242;
    const struct {
        const char* name;
        uid_t owner;
        bool followed;
    } links[] = {{"planted.rgf", kOtherUser, false}, {"mine.rgf", geteuid(), true}};
    for (const auto& link : links) {
        SCOPED_TRACE(link.name);
        const std::string path = At("shared/") + link.name;
        fs::create_symlink(At("victim.rgf"), path);
        ASSERT_EQ(lchown(path.c_str(), link.owner, static_cast<gid_t>(-1)), 0);
        DumpFile file;
        const FileCause cause = CreateDumpFile(path, file);
        EXPECT_EQ(cause, link.followed ? FileCause::None : FileCause::AccessDenied);
        if (!link.followed) {
            EXPECT_EQ(ReadBytes(At("victim.rgf")), "precious");
            EXPECT_EQ(Entries(At("shared")), std::set<std::string>{"planted.rgf"});
        }
    }
}

// Temporary files of a save that was killed are removed by the next save beside them; those of
// a running program and files of other names stay.
TEST_F(RegisterDumpFileTest, StaleTemporaryFilesOfOursAreRemovedOnTheNextSave) {
    const pid_t gone = [] {
        const pid_t child = fork();
        if (child == 0) {
            _exit(0);
        }
        waitpid(child, nullptr, 0);
        return child;
    }();
    const std::string stale = ".target.rgf." + std::to_string(gone) + "-1.tmp";
    const std::string running = ".target.rgf." + std::to_string(getpid()) + "-99.tmp";
    for (const std::string& name : {stale, running, std::string(".other.rgf.1-1.tmp")}) {
        WriteBytes(At(name), "left behind");
    }
    DumpFile file;
    ASSERT_EQ(CreateDumpFile(At("target.rgf"), file), FileCause::None);
    ASSERT_EQ(WriteEepromDump(file, PatternImage(), FixedTime()), FileCause::None);
    EXPECT_EQ(Entries(folder_),
              (std::set<std::string>{"target.rgf", running, ".other.rgf.1-1.tmp"}));
}

TEST_F(RegisterDumpFileTest, VeryDeepPathStillReadsBack) {
    fs::path deep = folder_;
    for (int level = 0; level < 6; ++level) {
        deep /= std::string(200, static_cast<char>('a' + level));
    }
    fs::create_directories(deep);
    const std::string path = (deep / "camera.rgf").string();
    ASSERT_GT(path.size(), kMaxDumpLineLength);
    DumpFile file;
    ASSERT_EQ(CreateDumpFile(path, file), FileCause::None);
    ASSERT_EQ(WriteEepromDump(file, PatternImage(), FixedTime()), FileCause::None);
    EepromImage read{};
    ASSERT_EQ(ReadDumpFile(path, read), FileCause::None);
    EXPECT_EQ(read, PatternImage());
}

struct ErrnoCase {
    int error;
    FileCause cause;
};

TEST(FileCause, FollowsThePlatformError) {
    const ErrnoCase cases[] = {
        {0, FileCause::None},
        {ENOENT, FileCause::FileNotFound},
        {ENOTDIR, FileCause::BadPath},
        {ENAMETOOLONG, FileCause::BadPath},
        {EINVAL, FileCause::BadPath},
        {ELOOP, FileCause::BadPath},
        {EMFILE, FileCause::TooManyOpenFiles},
        {ENFILE, FileCause::TooManyOpenFiles},
        {EACCES, FileCause::AccessDenied},
        {EPERM, FileCause::AccessDenied},
        {EROFS, FileCause::AccessDenied},
        {EISDIR, FileCause::AccessDenied},
        {ETXTBSY, FileCause::SharingViolation},
        {EBUSY, FileCause::SharingViolation},
        {ENOSPC, FileCause::DiskFull},
        {EDQUOT, FileCause::DiskFull},
        {EFBIG, FileCause::DiskFull},
        {EIO, FileCause::HardwareIo},
        {EEXIST, FileCause::Generic},
        {ENXIO, FileCause::Generic},
    };
    for (const ErrnoCase& c : cases) {
        EXPECT_EQ(FileCauseFromErrno(c.error), c.cause) << "errno " << c.error;
    }
    EXPECT_EQ(CauseCode(FileCause::DiskFull), 13u);
    EXPECT_EQ(CauseCode(FileCause::SharingViolation), 11u);
}

TEST(FileCause, SettingsFilesTellOnlyTheirCausesApart) {
    const struct {
        int error;
        unsigned cause;
    } cases[] = {
        {ENOENT, 2}, {ENOTDIR, 3},  {ENAMETOOLONG, 3}, {EINVAL, 3}, {ELOOP, 3},
        {EMFILE, 4}, {ENFILE, 4},   {EACCES, 5},       {EPERM, 5},  {EROFS, 5},
        {EISDIR, 5}, {ETXTBSY, 11}, {EBUSY, 11},       {EIO, 1},    {ENOSPC, 1},
        {EDQUOT, 1}, {EFBIG, 1},    {EEXIST, 1},       {0, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SettingsCauseFromErrno(c.error), c.cause) << "errno " << c.error;
    }
}

// Causes that only the Windows reader gives: a locked file counts as held by another program.
TEST(FileCause, SettingsFilesTakeALockAsASharingViolation) {
    EXPECT_EQ(SettingsCause(FileCause::LockViolation), 11u);
    EXPECT_EQ(SettingsCause(FileCause::SharingViolation), 11u);
    EXPECT_EQ(SettingsCause(FileCause::HardwareIo), 1u);
    EXPECT_EQ(SettingsCause(FileCause::InvalidFile), 1u);
}

TEST(FileCause, CantOpenFileTextHoldsTheWholePath) {
    EXPECT_EQ(CantOpenFileText("./settings.cfg", 2), "Can't open file ./settings.cfg, error = 2\n");
    const std::string longPath = "/tmp/" + std::string(2000, 'd') + "/e.rgf";
    EXPECT_EQ(CantOpenFileText(longPath, 13), "Can't open file " + longPath + ", error = 13\n");
}

}  // namespace
}  // namespace t9l53
