// Feeds arbitrary bytes to the dump file reader: as a file on disk, and in small pieces, which
// must read alike; and writes the image read back out, which must read back unchanged. The
// content check sees the same bytes: a file it accepts must give the image the reader gives.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dump_check.h"
#include "dump_format.h"
#include "register_dump_file.h"

namespace {

// An in-memory file, so that the disk does not set the pace; the reader opens it by name.
int ScratchFile() {
    static const int descriptor = memfd_create("t9l53-fuzz-dump", MFD_CLOEXEC);
    return descriptor;
}

void Check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const int scratch = ScratchFile();
    Check(scratch >= 0, "scratch file made");
    Check(ftruncate(scratch, 0) == 0 &&
              pwrite(scratch, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size()),
          "scratch file written");
    const std::string path = "/proc/self/fd/" + std::to_string(scratch);

    t9l53::EepromImage fromFile{};
    Check(t9l53::ReadDumpFile(path, fromFile) == t9l53::FileCause::None, "content never fails");

    const std::size_t pieceSize = size == 0 ? 1 : data[0] % 7 + 1;
    t9l53::DumpTextReader reader;
    for (std::size_t at = 0; at < size; at += pieceSize) {
        reader.Feed(text.substr(at, pieceSize));
    }
    Check(reader.Finish() == fromFile, "pieces read as the whole file");

    const t9l53::DumpCheckResult check = t9l53::CheckDumpText(text);
    Check(check.Accepted() == check.reason.empty(), "a refusal gives its reason");
    Check(check.Accepted() || check.line >= 1, "a refusal names a line");
    if (check.Accepted()) {
        Check(check.image == fromFile, "an accepted file reads as the check read it");
    }
    t9l53::DumpContentCheck pieces;
    for (std::size_t at = 0; at < size; at += pieceSize) {
        pieces.Feed(text.substr(at, pieceSize));
    }
    const t9l53::DumpCheckResult piecewise = pieces.Finish();
    Check(piecewise.form == check.form && piecewise.line == check.line &&
              piecewise.image == check.image,
          "pieces check as the whole file");
    t9l53::EepromImage checked{};
    t9l53::DumpCheckResult fileCheck;
    Check(t9l53::ReadCheckedDumpFile(path, checked, fileCheck) == t9l53::FileCause::None,
          "checked reading never fails on content");
    Check(fileCheck.form == check.form && fileCheck.line == check.line,
          "the file checks as its text");
    Check(checked == (check.Accepted() ? fromFile : t9l53::EepromImage{}),
          "an accepted file gives the reader's image, a refused one none");

    // Any bytes may be in the path named in the header.
    const std::string headerPath(text.substr(0, 1200));
    const std::string written = t9l53::FormatEepromDump(headerPath, fromFile, std::tm{});
    Check(t9l53::ParseDumpText(written) == fromFile, "written image reads back");
    return 0;
}
