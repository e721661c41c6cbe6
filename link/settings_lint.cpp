/*
 * Goes through settings text piece by piece and writes a warning where the parser ignores
 * something or reads it differently from how it is written, while applying each piece as the
 * parser does. LintSettingsText gets the pieces from ForEachSettingsPiece and hands each to
 * LintPiece, then to ApplySettingsLine. LintPiece finds the key's row in kKeyLints, whose reader
 * repeats the parse and returns a ValueRead, and turns that into notes. The readers have to accept
 * the same lines as the parser's own, or the warnings will not match what was applied.
 */
#include "settings_lint.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

#include "adapter_backends.h"
#include "file_cause.h"
#include "scanf_cursor.h"

namespace t9l53 {
namespace {

// Control characters are escaped because the text comes straight from the file and ends up in a
// message.
std::string Quoted(std::string_view text) {
    return "\"" + EscapeControlCharacters(text) + "\"";
}

// Drops blanks at both ends by narrowing the view, without copying, so the result still points
// into the same line; NoKeyText compares start pointers and relies on that. Text of blanks alone
// gives an empty view.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && ScanfCursor::IsSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && ScanfCursor::IsSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// A value as a warning quotes it.
std::string Shown(std::string_view value) {
    return value.empty() ? std::string("an empty value") : Quoted(value);
}

// The run of letters, digits and underscores a text begins with: what a person means as key.
std::string_view LeadingWord(std::string_view text) {
    // The cast keeps bytes above 127 from reaching isalnum as negative numbers, which is
    // undefined.
    const auto end = std::ranges::find_if_not(
        text, [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; });
    return text.substr(0, static_cast<std::size_t>(end - text.begin()));
}

std::string HexText(unsigned value) {
    // Holds 0x, up to five digits and the terminator; a device number needs two digits.
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

// What a key's reader made of the value of a line.
struct ValueRead {
    std::optional<std::string> value;  // what was read, as the warnings show it
    // This and rest are views into the line being read, so a ValueRead must not outlive that line.
    std::string_view written;          // everything after "key =", as written
    std::string_view rest;             // what the reading left of it
    std::string altered;               // why the value read is not what is written; empty: it is
    std::string problem;               // why nothing was read
};

ValueRead Unread(std::string problem) {
    ValueRead read;
    read.problem = std::move(problem);
    return read;
}

// The value from `start` (just after "key =") to where `cursor` stopped.
ValueRead ReadTo(const ScanfCursor& cursor, std::string_view start, std::string value) {
    ValueRead read;
    read.value = std::move(value);
    read.written = Trimmed(start);
    // For "speed = 100 kHz" the value is 100 and rest is "kHz"; blanks alone, such as the line's
    // newline, leave it empty.
    read.rest = Trimmed(cursor.Rest());
    return read;
}

// Names the right failure because a reader is called only for a line that already starts with its
// key. When more letters follow the key, LintPiece drops this text and reports an unknown key.
std::string NoEquals(std::string_view key) {
    return "no \"=\" after " + std::string(key);
}

ValueRead ReadDecimal(std::string_view line, std::string_view key) {
    ScanfCursor cursor(line);
    if (!cursor.KeyAndEquals(key)) {
        return Unread(NoEquals(key));
    }
    // Taken before the number is read, so that a warning can quote the whole value and not just
    // what is left of it.
    const std::string_view start = cursor.Rest();
    const std::optional<std::int32_t> number = cursor.Decimal();
    if (!number) {
        return Unread(Shown(Trimmed(start)) +
                      " is not a decimal number from -2147483648 to 2147483647");
    }
    return ReadTo(cursor, start, std::to_string(*number));
}

ValueRead ReadDevice(std::string_view line) {
    ScanfCursor cursor(line);
    if (!cursor.KeyAndEquals("device")) {
        return Unread(NoEquals("device"));
    }
    const std::string_view start = cursor.Rest();
    if (!cursor.Literal("0x")) {
        return Unread(Shown(Trimmed(start)) + " does not begin with 0x (a lower-case x)");
    }
    const std::optional<std::uint32_t> number = cursor.Hexadecimal();
    if (!number) {
        return Unread(Shown(Trimmed(start)) + " has no hexadecimal number after 0x");
    }
    constexpr std::uint32_t kByte = 0xFF;
    ValueRead read = ReadTo(cursor, start, HexText(*number & kByte));
    // 0x1A0 is kept as 0xA0, for example.
    if (*number > kByte) {
        read.altered = "its low 8 bits";
    }
    return read;
}

ValueRead ReadBus(std::string_view line) {
    ScanfCursor cursor(line);
    if (!cursor.KeyAndEquals("bus")) {
        return Unread(NoEquals("bus"));
    }
    const std::string_view start = cursor.Rest();
    const std::string_view word = cursor.Word();
    const std::optional<std::string> node = BusNodeOf(word);
    if (!node) {
        return Unread(Shown(word) +
                      " is not an accepted bus: give its number (bus = 1) or its device node "
                      "under /dev (bus = /dev/i2c-1)");
    }
    // altered stays empty, so a bus number turned into its node path raises no warning; only text
    // after the first word does.
    return ReadTo(cursor, start, *node);
}

// The parser searches the whole line for a keyword; the value is what follows the key.
ValueRead ReadDongle(std::string_view line) {
    ScanfCursor cursor(line);
    // The results of these steps are not checked: the parser looks for the keyword without asking
    // for an "=", so a line lacking it can still be read. They only find the text to quote.
    cursor.Literal(LeadingWord(line));
    cursor.SkipSpace();
    cursor.Literal("=");
    const std::string_view value = Trimmed(cursor.Rest());
    const std::optional<DongleKind> kind = FindDongleKeyword(line);
    if (!kind) {
        return Unread(value.empty() ? std::string("no dongle name")
                                    : "unknown dongle name " + Quoted(value));
    }
    ValueRead read;
    read.value = AdapterBackEndOf(*kind).keyword;
    read.written = value;
    // rest stays empty for this key, so extra text around the keyword shows up as this difference
    // instead.
    if (value != *read.value) {
        read.altered = "the first adapter keyword in the line";
    }
    return read;
}

std::string KindText(const LinkSettings& settings) {
    const AdapterBackEnd& backEnd = AdapterBackEndOf(settings.dongle);
    return std::string(backEnd.keyword) + " (" + std::string(backEnd.displayName) + ")";
}

// One row for each key, in the order the parser matches them (the start of the line).
struct KeyLint {
    std::string_view key;
    ValueRead (*read)(std::string_view line);
    const char* field;                                  // how a warning names what is kept
    std::string (*kept)(const LinkSettings& settings);  // its value as it stays
};

// Keep the keys and their order the same as in the parser's kSettingsKeys: in both tables the
// first row whose key the line starts with wins.
constexpr KeyLint kKeyLints[] = {
    {"dongle", ReadDongle, "the kind", KindText},
    {"speed", [](std::string_view line) { return ReadDecimal(line, "speed"); }, "speed",
     [](const LinkSettings& settings) { return std::to_string(settings.speed); }},
    {"device", ReadDevice, "device",
     [](const LinkSettings& settings) { return HexText(settings.device); }},
    {"debug", [](std::string_view line) { return ReadDecimal(line, "debug"); }, "debug",
     [](const LinkSettings& settings) { return std::to_string(settings.debug); }},
    {"bus", ReadBus, "bus",
     [](const LinkSettings& settings) {
         return settings.bus.empty() ? std::string("unset") : settings.bus;
     }},
};

// A line that begins with no key: a key after blanks or in another case, or none at all.
std::string NoKeyText(std::string_view line) {
    const std::string_view text = Trimmed(line);
    const std::string_view word = LeadingWord(text);
    std::string lower(word);
    std::ranges::transform(lower, lower.begin(),
                           [](char c) { return static_cast<char>(std::tolower(c)); });
    // The whole word is compared, so "Speed" is a known key in the wrong case while "Speedy" is an
    // unknown one.
    const bool isKey =
        std::ranges::any_of(kKeyLints, [&lower](const KeyLint& row) { return row.key == lower; });
    if (!isKey) {
        return word.empty() ? Quoted(text) + " holds no key: the line is ignored"
                            : "unknown key " + Quoted(word) + ": the line is ignored";
    }
    std::string reasons;
    if (word != lower) {
        reasons = "is not in lower case";
    }
    // At least one reason applies: a lower-case key in the first column would have matched a row
    // in LintPiece, which then does not call this.
    if (text.data() != line.data()) {
        reasons +=
            std::string(reasons.empty() ? "" : " and ") + "does not begin in the first column";
    }
    return "key " + Quoted(word) + " " + reasons + ": the line is ignored";
}

// What happened to one piece, read over `before`.
std::vector<std::string> LintPiece(std::string_view piece, const LinkSettings& before) {
    std::vector<std::string> notes;
    // Cut at the first zero byte, as ApplySettingsLine does, so both judge the same text.
    const std::string_view line = piece.substr(0, piece.find('\0'));
    // The + 1 steps over the zero byte itself; if only blanks follow it, nothing was lost and no
    // note is made.
    if (line.size() < piece.size() && !Trimmed(piece.substr(line.size() + 1)).empty()) {
        notes.emplace_back("a zero byte ends the line: what follows it is ignored");
    }
    if (Trimmed(line).empty()) {
        return notes;
    }
    const auto* row = std::ranges::find_if(
        kKeyLints, [line](const KeyLint& each) { return line.starts_with(each.key); });
    if (row == std::end(kKeyLints)) {
        notes.push_back(NoKeyText(line));
        return notes;
    }
    const std::string_view word = LeadingWord(line);
    const ValueRead read = row->read(line);
    // The row was chosen by prefix, so "speedy = 5" lands on the speed row, whose reader then
    // fails at the "y".
    if (word != row->key) {
        // Only the dongle line is read with more after its key; every other is ignored.
        notes.push_back(read.value ? Quoted(word) + " is read as the key " + std::string(row->key)
                                   : "unknown key " + Quoted(word) + ": the line is ignored");
        if (!read.value) {
            return notes;
        }
    }
    // At most one of these notes is made, and leftover text goes before an altered value: "device
    // = 0x1A0 x" is reported as read as 0xA0 with "x" ignored, without mention of the low 8 bits.
    if (!read.value) {
        notes.push_back(read.problem + ": the line is ignored; " + row->field + " stays " +
                        row->kept(before));
    } else if (!read.rest.empty()) {
        notes.push_back(Quoted(read.written) + " is read as " + *read.value + ": " +
                        Quoted(read.rest) + " is ignored");
    } else if (!read.altered.empty()) {
        notes.push_back(Quoted(read.written) + " is read as " + *read.value + " (" + read.altered +
                        ")");
    }
    return notes;
}

}  // namespace

std::vector<SettingsWarning> LintSettingsText(std::string_view text, LinkSettings& settings) {
    std::vector<SettingsWarning> warnings;
    ForEachSettingsPiece(text, [&](std::size_t line, std::size_t column, std::string_view piece) {
        // A line of 150 characters arrives as pieces at columns 1 and 100; the second gets this
        // warning ahead of its own notes, unless it is blank.
        if (column > 1 && !Trimmed(piece).empty()) {
            warnings.push_back({line, column,
                                "the line is longer than 99 characters: from character " +
                                    std::to_string(column) +
                                    " on it is read as a line of its own"});
        }
        // settings holds what the earlier pieces set, so "speed = 100" followed by "speed = x"
        // reports that speed stays 100.
        for (std::string& note : LintPiece(piece, settings)) {
            warnings.push_back({line, column, std::move(note)});
        }
        ApplySettingsLine(piece, settings);
    });
    return warnings;
}

std::string SettingsWarningText(const SettingsWarning& warning) {
    return "line " + std::to_string(warning.line) +
           (warning.column > 1 ? ", character " + std::to_string(warning.column) : "") + ": " +
           warning.text;
}

}  // namespace t9l53
