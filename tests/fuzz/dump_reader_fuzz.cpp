// Feeds arbitrary bytes to the dump file reader, whole and in small pieces, which must read
// alike; and writes the image read back out, which must read back unchanged. The content check
// sees the same bytes: a text it accepts must give the image the reader gives. Everything runs
// on the bytes in memory (the reading of files keeps its own tests), so no system call sets the
// pace.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dump_check.h"
#include "dump_format.h"
#include "register_dump_file.h"

namespace {

void Check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const t9l53::EepromImage whole = t9l53::ParseDumpText(text);

    const std::size_t pieceSize = size == 0 ? 1 : data[0] % 7 + 1;
    t9l53::DumpTextReader reader;
    for (std::size_t at = 0; at < size; at += pieceSize) {
        reader.Feed(text.substr(at, pieceSize));
    }
    Check(reader.Finish() == whole, "pieces read as the whole text");

    const t9l53::DumpCheckResult check = t9l53::CheckDumpText(text);
    Check(check.Accepted() == check.reason.empty(), "a refusal gives its reason");
    Check(check.Accepted() || check.line >= 1, "a refusal names a line");
    if (check.Accepted()) {
        Check(check.image == whole, "an accepted text reads as the check read it");
    }
    t9l53::DumpContentCheck pieces;
    for (std::size_t at = 0; at < size; at += pieceSize) {
        pieces.Feed(text.substr(at, pieceSize));
    }
    const t9l53::DumpCheckResult piecewise = pieces.Finish();
    Check(piecewise.form == check.form && piecewise.line == check.line &&
              piecewise.image == check.image,
          "pieces check as the whole text");
    t9l53::EepromImage checked{};
    t9l53::DumpCheckResult readCheck;
    t9l53::ReadCheckedDumpText(text, checked, readCheck);
    Check(readCheck.form == check.form && readCheck.line == check.line,
          "the checked reading checks as the text");
    Check(checked == (check.Accepted() ? whole : t9l53::EepromImage{}),
          "an accepted text gives the reader's image, a refused one none");

    // Any bytes may be in the path named in the header.
    const std::string headerPath(text.substr(0, 1200));
    const std::string written = t9l53::FormatEepromDump(headerPath, whole, std::tm{});
    Check(t9l53::ParseDumpText(written) == whole, "written image reads back");
    return 0;
}
