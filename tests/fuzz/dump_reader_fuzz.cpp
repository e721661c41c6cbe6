// Reads arbitrary bytes once, with the dump file reader and the content check together as the
// checked reading of a file does, and writes the image read back out, which must read back
// unchanged. The first byte chooses how the bytes come: whole, through the checked reading of
// bytes in memory, or in pieces of 1 to 7 bytes handed to the reader and the check alike, so
// both meet every piece boundary. A text the check accepts must give the image the reader
// gives. Everything runs on the bytes in memory (the reading of files keeps its own tests), so
// no system call and no second reading sets the pace.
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

constexpr unsigned kWhole = 7;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    t9l53::EepromImage image{};
    t9l53::DumpCheckResult check;
    const unsigned choice = size == 0 ? kWhole : data[0] % 8u;
    if (choice == kWhole) {
        t9l53::ReadCheckedDumpText(text, image, check);
    } else {
        const std::size_t pieceSize = choice + 1;
        t9l53::DumpTextReader reader;
        t9l53::DumpContentCheck content;
        for (std::size_t at = 0; at < size; at += pieceSize) {
            const std::string_view piece = text.substr(at, pieceSize);
            reader.Feed(piece);
            content.Feed(piece);
        }
        image = reader.Finish();
        check = content.Finish();
        Check(!check.Accepted() || check.image == image,
              "an accepted text reads as the check read it");
    }
    Check(check.Accepted() == check.reason.empty(), "a refusal gives its reason");
    Check(check.Accepted() || check.line >= 1, "a refusal names a line");
    Check(check.Accepted() ? check.image == image : check.image == t9l53::EepromImage{},
          "the checked reading gives an accepted text's image, a refused one none");

    // Any bytes may be in the path named in the header.
    static std::string written;  // one text's storage for every input
    t9l53::FormatEepromDump(written, text.substr(0, 1200), image, std::tm{});
    Check(t9l53::ParseDumpText(written) == image, "written image reads back");
    return 0;
}
