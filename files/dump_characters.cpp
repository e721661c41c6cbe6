#include "dump_characters.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace t9l53::dump_characters {
namespace {

// The line's characters and the one after them, in whole words.
constexpr std::size_t kWords = (kEvenLineLength + 1 + 7) / 8;

enum class Place { Digit, Separator, After };

constexpr Place PlaceOf(std::size_t at) {
    if (at == kEvenLineLength) {
        return Place::After;
    }
    return at % 3 == 2 ? Place::Separator : Place::Digit;
}

// For each word, the lanes that hold `place` in an even line.
constexpr std::array<Word, kWords> PlaceLanes(Place place) {
    std::array<Word, kWords> lanes{};
    for (std::size_t at = 0; at <= kEvenLineLength; ++at) {
        if (PlaceOf(at) == place) {
            lanes[at / 8] |= Word{0x80} << (at % 8 * 8);
        }
    }
    return lanes;
}

constexpr std::array<Word, kWords> kDigitLanes = PlaceLanes(Place::Digit);
constexpr std::array<Word, kWords> kSeparatorLanes = PlaceLanes(Place::Separator);
constexpr std::array<Word, kWords> kAfterLanes = PlaceLanes(Place::After);

constexpr std::uint8_t LaneOf(const std::array<Word, kWords>& words, std::size_t at) {
    return static_cast<std::uint8_t>(words[at / 8] >> (at % 8 * 8));
}

// A word as loaded from the text, with its first character in the lowest byte.
constexpr Word InTextOrder(Word loaded) {
    if constexpr (std::endian::native == std::endian::little) {
        return loaded;
    }
    Word characters = 0;
    for (std::size_t lane = 0; lane < 8; ++lane) {
        characters |= (loaded >> (lane * 8) & 0xFF) << ((7 - lane) * 8);
    }
    return characters;
}

}  // namespace

// The loops run a fixed number of times and are unrolled, so every index is a constant.
bool ReadEvenDataLine(std::string_view line, Separators separators, DataLineValues& values) {
    if (line.size() < kEvenLineLength) {
        return false;
    }
    std::array<Word, kWords> words{};
    std::memcpy(words.data(), line.data(), std::min(line.size(), sizeof words));
    // All ones where scanf's white space separates and the sixteenth value must end.
    const Word asScanf = separators == Separators::CSpace ? ~Word{0} : 0;
    std::array<Word, kWords> hexValues{};
    Word wrong = 0;
#pragma GCC unroll 8
    for (std::size_t word = 0; word < kWords; ++word) {
        const Word characters = InTextOrder(words[word]);
        const Word digits = HexDigits(characters);
        const Word separating = (CSpaces(characters) & asScanf) | (Blanks(characters) & ~asScanf);
        wrong |= (kDigitLanes[word] & ~digits) | (kSeparatorLanes[word] & ~separating) |
                 (kAfterLanes[word] & digits & asScanf);
        hexValues[word] = HexValues(characters);
    }
    if (wrong != 0) {
        return false;
    }
#pragma GCC unroll 16
    for (std::size_t item = 0; item < kBytesPerDataLine; ++item) {
        values[item] = static_cast<std::uint8_t>(LaneOf(hexValues, item * 3) << 4 |
                                                 LaneOf(hexValues, item * 3 + 1));
    }
    return true;
}

}  // namespace t9l53::dump_characters
