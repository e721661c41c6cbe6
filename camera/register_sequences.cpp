#include "register_sequences.h"

#include <algorithm>
#include <array>

#include "maintenance_commands.h"
#include "number_arguments.h"
#include "parameter_names.h"
#include "register_file_check.h"

namespace t9l53 {
namespace {

SequenceResult Busy(const AdapterHold& hold) {
    SequenceResult result;
    result.outcome = SequenceOutcome::AdapterBusy;
    result.busyHolder = hold.BusyHolder();
    return result;
}

SequenceResult Failed(const ParameterEntry* row, AccessStatus status) {
    SequenceResult result;
    result.outcome = SequenceOutcome::AccessFailed;
    result.status = status;
    result.failedRow = row;
    return result;
}

SequenceResult Refused(std::string text, std::size_t line = 0) {
    SequenceResult result;
    result.outcome = SequenceOutcome::Refused;
    result.refusal = std::move(text);
    result.line = line;
    return result;
}

// What each identity row describes, for the refusal of a write.
struct IdentityWords {
    ParameterId id;
    const char* what;
};
constexpr IdentityWords kIdentityWords[] = {
    {FirmwareMajor, "firmware version"},
    {FirmwareMinor, "firmware version"},
    {CameraType, "camera type"},
    {FrameRate, "frame rate"},
};

// The named command whose code is `code`, if any: the one a forced write of it gives.
const MaintenanceAction* CommandOfCode(std::uint8_t code) {
    const auto found = std::ranges::find_if(
        kNamedMaintenanceActions,
        [code](const MaintenanceAction* action) { return action->code == code; });
    return found == kNamedMaintenanceActions.end() ? nullptr : *found;
}

}  // namespace

RegisterLoad LoadRegisterFile(Camera& camera, const std::string& path,
                              const ProgressFunction& progress) {
    RegisterLoad load;
    const CameraParameterTable& table = camera.Table();
    EepromImage image{};
    if (const auto refusal = CheckRegisterFile(table, path, image)) {
        static_cast<SequenceResult&>(load) = Refused(refusal->text, refusal->line);
        return load;
    }
    // The whole file or nothing of it: another program's load cannot interleave with this one.
    const AdapterHold hold(camera.Link());
    if (!hold.Held()) {
        static_cast<SequenceResult&>(load) = Busy(hold);
        return load;
    }
    const int total = static_cast<int>(RowCountOf(RowRole::Control));
    for (const ParameterEntry& row : table.Rows()) {
        if (!IsLoadableRow(row.id)) {
            continue;
        }
        const std::uint8_t value = image[row.registerNumber];
        if (const AccessStatus status = WriteParameterRow(camera, row, value);
            status != kAccessOk) {
            static_cast<SequenceResult&>(load) = Failed(&row, status);
            return load;
        }
        load.written.emplace_back(&row, value);
        if (progress) {
            progress(static_cast<int>(load.written.size()), total);
        }
    }
    return load;
}

IdentityRead ReadCameraIdentity(Camera& camera) {
    IdentityRead identity;
    const AdapterHold hold(camera.Link());
    if (!hold.Held()) {
        static_cast<SequenceResult&>(identity) = Busy(hold);
        return identity;
    }
    const std::array<std::pair<ParameterId, std::uint8_t*>, 4> fields = {{
        {FirmwareMajor, &identity.firmwareMajor},
        {FirmwareMinor, &identity.firmwareMinor},
        {CameraType, &identity.cameraType},
        {FrameRate, &identity.frameRate},
    }};
    for (const auto& [id, field] : fields) {
        const ParameterEntry& row = *camera.Table().FindById(id);
        const RowRead read = ReadParameterRow(camera, row);
        if (!read.Succeeded()) {
            static_cast<SequenceResult&>(identity) = Failed(&row, read.status);
            return identity;
        }
        *field = read.value;
    }
    if (const AccessStatus status = ReadSerialNumber(camera.Link(), identity.serial);
        status != kAccessOk) {
        static_cast<SequenceResult&>(identity) = Failed(nullptr, status);
    }
    return identity;
}

SequenceResult ProbeBeforeSave(Camera& camera) {
    const AdapterHold hold(camera.Link());
    if (!hold.Held()) {
        return Busy(hold);
    }
    const ParameterEntry& row = *camera.Table().FindById(FirmwareMajor);
    const RowRead read = ReadParameterRow(camera, row);
    return read.Succeeded() ? SequenceResult{} : Failed(&row, read.status);
}

FileCommandResult SaveRegistersProbed(Camera& camera, MessageOwner owner, const std::string& path,
                                      SequenceResult& probe, const ProgressFunction& progress) {
    // Holds nest: the probe and the save are one sequence for other programs.
    const AdapterHold hold(camera.Link());
    probe = ProbeBeforeSave(camera);
    if (!probe.Succeeded()) {
        FileCommandResult result;
        result.outcome = probe.outcome == SequenceOutcome::AdapterBusy
                             ? FileCommandOutcome::AdapterBusy
                             : FileCommandOutcome::CameraReadFailed;
        result.status =
            probe.outcome == SequenceOutcome::AdapterBusy ? kAccessFailed : probe.status;
        return result;
    }
    return SaveRegistersToFile(camera, owner, path, progress);
}

RowRead ReadRegisterByNumber(Camera& camera, std::uint8_t registerNumber) {
    if (const std::uint8_t id = camera.Table().FindByRegister(registerNumber); id != kNoRowId) {
        return ReadParameterRow(camera, *camera.Table().FindById(id));
    }
    RowRead read;
    std::uint8_t value = 0;
    read.status = ReadCameraRegister(camera.Link(), registerNumber, value);
    if (read.Succeeded()) {
        read.value = value;
    }
    return read;
}

std::optional<std::string> ForcedWriteReason(const ParameterEntry& row) {
    const std::string named =
        std::string(ParameterName(row.id)) + " (" + HexByte(row.registerNumber) + ") ";
    switch (row.role) {
        case RowRole::Command:
            return named + "is the maintenance command register";
        case RowRole::Identity:
            for (const IdentityWords& words : kIdentityWords) {
                if (words.id == row.id) {
                    return named + "is an identity register (" + words.what + ")";
                }
            }
            return named + "is an identity register";
        case RowRole::Control:
        case RowRole::Result:
        case RowRole::Unused:
            break;
    }
    return std::nullopt;
}

SequenceResult WriteRowGuarded(Camera& camera, const ParameterEntry& row, std::uint32_t value,
                               bool force, MaintenanceObserver& observer) {
    if (const auto reason = ForcedWriteReason(row); reason && !force) {
        return Refused(*reason);
    }
    if (const auto refusal = RefuseValue(row, value)) {
        return Refused(*refusal);
    }
    const auto byte = static_cast<std::uint8_t>(value);
    if (row.role == RowRole::Command) {
        if (const MaintenanceAction* action = CommandOfCode(byte)) {
            SequenceResult result;
            if (!RunMaintenanceAction(camera, *action, observer)) {
                // The observer was told the failure and its status.
                result = Failed(&row, kAccessFailed);
            }
            result.ranAsCommand = true;
            return result;
        }
    }
    const AccessStatus status = WriteParameterRow(camera, row, byte);
    return status == kAccessOk ? SequenceResult{} : Failed(&row, status);
}

}  // namespace t9l53
