#include "output_format.h"

#include <algorithm>
#include <cstdio>

#include "camera_info_text.h"
#include "number_arguments.h"
#include "parameter_names.h"

namespace t9l53 {
namespace {

constexpr std::size_t kColumnGap = 2;

std::vector<std::size_t> ColumnWidths(const TextTable& table) {
    std::vector<std::size_t> widths;
    for (const auto& line : table) {
        widths.resize(std::max(widths.size(), line.size()), 0);
        for (std::size_t column = 0; column < line.size(); ++column) {
            widths[column] = std::max(widths[column], line[column].size());
        }
    }
    return widths;
}

}  // namespace

std::string JsonObject(const std::vector<std::pair<std::string_view, std::string>>& members) {
    std::string text = "{";
    for (const auto& [key, value] : members) {
        text += (text.size() > 1 ? ", " : "") + JsonString(key) + ": " + value;
    }
    return text + "}";
}

std::string BusSpeedText(std::int32_t bitsPerSecond) {
    constexpr std::int32_t kBitsPerKilohertz = 1000;
    return bitsPerSecond >= kBitsPerKilohertz
               ? std::to_string(bitsPerSecond / kBitsPerKilohertz) + "kHz"
               : std::to_string(bitsPerSecond) + "Hz";
}

std::string FormatAlignedTable(const TextTable& table) {
    const auto widths = ColumnWidths(table);
    std::string text;
    for (const auto& line : table) {
        for (std::size_t column = 0; column < line.size(); ++column) {
            text += line[column];
            if (column + 1 < line.size()) {
                text.append(widths[column] - line[column].size() + kColumnGap, ' ');
            }
        }
        text += '\n';
    }
    return text;
}

std::string JsonString(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::string FormatDumpTable(std::span<const ParameterEntry> rows, const ParameterEntry* failed) {
    TextTable table = {{"Name", "Register", "Value", "Maximum"}};
    const auto line = [&table](const ParameterEntry& row, std::string value) {
        table.push_back({std::string(ParameterName(row.id)), HexByte(row.registerNumber),
                         std::move(value), HexByte(row.maximum)});
    };
    for (const auto& row : rows) {
        line(row, HexByte(row.value));
    }
    if (failed != nullptr) {
        line(*failed, "error");
    }
    return FormatAlignedTable(table);
}

std::string FormatDumpJson(std::span<const ParameterEntry> rows, const ParameterEntry* failed) {
    std::vector<std::string> objects;
    const auto object = [&objects](const ParameterEntry& row, std::string value) {
        objects.push_back(JsonObject({{"name", JsonString(ParameterName(row.id))},
                                      {"register", std::to_string(row.registerNumber)},
                                      {"value", std::move(value)},
                                      {"maximum", std::to_string(row.maximum)}}));
    };
    for (const auto& row : rows) {
        object(row, std::to_string(row.value));
    }
    if (failed != nullptr) {
        object(*failed, "null");
    }
    std::string text = "[\n";
    for (std::size_t index = 0; index < objects.size(); ++index) {
        text += "  " + objects[index] + (index + 1 < objects.size() ? ",\n" : "\n");
    }
    return text + "]\n";
}

std::string FormatInfoText(const CameraInfo& info) {
    return FormatAlignedTable({
        {"Firmware version", FirmwareVersionText(info.firmwareMajor, info.firmwareMinor)},
        {"Camera type", std::string(CameraTypeText(info.cameraType)) + " (" +
                            std::to_string(info.cameraType) + ")"},
        {"Frame rate", FrameRateText(info.frameRate)},
        {"Serial number", SerialNumberText(info.serial)},
        {"Adapter", info.adapter},
        {"Address", HexByte(info.address)},
        {"Speed", info.speed ? BusSpeedText(*info.speed) : std::string("set by the kernel driver")},
        {"Settings file", info.settingsFileText},
        {"Warnings", std::to_string(info.settingsWarnings) +
                         (info.settingsWarnings > 0 ? " (t9l53ctl settings lists them)" : "")},
    });
}

std::string FormatInfoJson(const CameraInfo& info) {
    return JsonObject({
               {"firmware_version",
                JsonString(FirmwareVersionText(info.firmwareMajor, info.firmwareMinor))},
               {"camera_type", std::to_string(info.cameraType)},
               {"camera_type_text", JsonString(CameraTypeText(info.cameraType))},
               {"frame_rate", std::to_string(info.frameRate)},
               {"serial_number", JsonString(SerialNumberText(info.serial))},
               {"adapter", JsonString(info.adapter)},
               {"address", std::to_string(info.address)},
               {"speed", info.speed ? std::to_string(*info.speed) : "null"},
               {"settings_file",
                info.settingsFile.empty() ? "null" : JsonString(info.settingsFile)},
               {"settings_warnings", std::to_string(info.settingsWarnings)},
           }) +
           "\n";
}

}  // namespace t9l53
