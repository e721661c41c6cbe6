// Character classes of dump text, judged eight characters at a time: a 64-bit word holds eight
// characters (the first in the lowest byte), and each class test sets the high bit of every
// byte lane whose character is a member. The tests only add and mask, never compare or look up
// a table, so a whole data line is judged with one test at its end; the fuzz build traces every
// comparison and checks every indexed access, which made the character-by-character reading the
// largest cost of a dump.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dump_format.h"

namespace t9l53::dump_characters {

using Word = std::uint64_t;

constexpr Word Lanes(std::uint8_t byte) {
    return Word{0x0101010101010101} * byte;
}

inline constexpr Word kHighBits = Lanes(0x80);

// Lanes whose character lies in [low, high]. A lane with its high bit set holds no ASCII
// character and is never in range; the additions on the low seven bits cannot carry into the
// next lane.
constexpr Word InRange(Word characters, std::uint8_t low, std::uint8_t high) {
    const Word ascii = characters & Lanes(0x7F);
    const Word atLeastLow = ascii + Lanes(static_cast<std::uint8_t>(0x80 - low));
    const Word aboveHigh = ascii + Lanes(static_cast<std::uint8_t>(0x7F - high));
    return atLeastLow & ~aboveHigh & ~characters & kHighBits;
}

constexpr Word DecimalDigits(Word characters) {
    return InRange(characters, '0', '9');
}

// "a" to "f" and "A" to "F" (the two cases differ in one bit).
constexpr Word HexLetters(Word characters) {
    return InRange(characters | Lanes(0x20), 'a', 'f');
}

constexpr Word HexDigits(Word characters) {
    return DecimalDigits(characters) | HexLetters(characters);
}

// The value of each lane's hexadecimal digit (meaningless in other lanes).
constexpr Word HexValues(Word characters) {
    return (characters & Lanes(0x0F)) + (HexLetters(characters) >> 7) * 9;
}

// White space as C's isspace in the "C" locale.
constexpr Word CSpaces(Word characters) {
    return InRange(characters, ' ', ' ') | InRange(characters, '\t', '\r');
}

// What separates the values of a data line the check accepts.
constexpr Word Blanks(Word characters) {
    return InRange(characters, ' ', ' ') | InRange(characters, '\t', '\t');
}

constexpr Word OneCharacter(char character) {
    return static_cast<unsigned char>(character);
}

// The characters "XX XX ... XX" of a data line take.
inline constexpr std::size_t kEvenLineLength = kBytesPerDataLine * 3 - 1;

enum class Separators {
    CSpace,  // as scanf reads the line: any white space, and the last value ends the number
    Blank,   // as the check reads it: blanks and tabs
};

// Reads a line beginning with sixteen values of two hexadecimal digits, each but the last
// followed by one separator. With Separators::CSpace the sixteenth value must end there (no
// digit follows), as scanf would otherwise read the digits after it into it; what comes after
// that is for the caller to judge. Stores the values only when the line has that form.
bool ReadEvenDataLine(std::string_view line, Separators separators, DataLineValues& values);

}  // namespace t9l53::dump_characters
