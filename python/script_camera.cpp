#include "script_camera.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <exception>
#include <set>
#include <stdexcept>
#include <thread>

#include "access_cause.h"
#include "adapter_backends.h"
#include "answer_wait.h"
#include "camera_compare.h"
#include "camera_info_text.h"
#include "camera_startup.h"
#include "dump_check.h"
#include "eeprom_write_stop.h"
#include "file_cause.h"
#include "file_commands.h"
#include "link_state.h"
#include "maintenance_names.h"
#include "maintenance_sequence.h"
#include "number_arguments.h"
#include "parameter_names.h"
#include "parameter_reads.h"
#include "push_to_white.h"
#include "register_dump_file.h"
#include "register_sequences.h"
#include "script_errors.h"
#include "seams.h"
#include "stop_signals.h"
#include "wait_scale.h"

namespace t9l53::script {
namespace {

// The cameras alive now: the message hook hands a message to the camera that owns it.
std::mutex registryLock;
std::set<ScriptCamera*> liveCameras;
MessageFunction previousMessages;
std::atomic<double> waitScale{1.0};

void RouteMessage(MessageOwner owner, const std::string& text, const std::string& caption) {
    {
        std::lock_guard guard(registryLock);
        const auto found = liveCameras.find(static_cast<ScriptCamera*>(owner));
        if (found != liveCameras.end()) {
            (*found)->Collect(text);
            return;
        }
    }
    if (previousMessages) {
        previousMessages(owner, text, caption);
    }
}

// Installs the hooks the module needs once, at the first camera: the message router and the
// scaled sleep (the core's pauses go through the sleep seam).
void InstallHooks() {
    static std::once_flag once;
    std::call_once(once, [] {
        previousMessages = SetMessageFunction(RouteMessage);
        SetSleepFunction([](unsigned milliseconds) {
            const unsigned scaled = ScaleWait(milliseconds, waitScale.load());
            if (scaled > 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(scaled));
            }
        });
    });
}

std::string Hex(std::int32_t status) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(status));
    return text;
}

std::uint8_t ByteArgument(const char* what, std::int64_t value) {
    if (value < 0 || value > 0xFF) {
        throw std::invalid_argument(std::string(what) + " " + std::to_string(value) +
                                    " is not a byte (0x00 to 0xFF)");
    }
    return static_cast<std::uint8_t>(value);
}

// A settings value is one line of the file: a line break would add a setting of its own.
void RefuseControlCharacters(const char* keyword, const std::optional<std::string>& value) {
    if (value && std::ranges::any_of(*value, [](char c) {
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        })) {
        throw std::invalid_argument(std::string(keyword) + " '" + EscapeControlCharacters(*value) +
                                    "' holds a control character; a setting is one line");
    }
}

std::string Keywords() {
    std::string list;
    for (const AdapterBackEnd& row : AdapterBackEnds()) {
        list += (list.empty() ? "" : ", ") + std::string(row.keyword);
    }
    return list;
}

// Every keyword checked before the link is touched.
void CheckPlace(const CameraPlace& place) {
    RefuseControlCharacters("dongle", place.dongle);
    RefuseControlCharacters("bus", place.bus);
    if (place.dongle) {
        const auto kinds = AdapterBackEnds();
        if (std::none_of(kinds.begin(), kinds.end(),
                         [&](const AdapterBackEnd& row) { return row.keyword == *place.dongle; })) {
            throw std::invalid_argument("dongle '" + *place.dongle + "' is no adapter kind (" +
                                        Keywords() + ")");
        }
    }
    if (place.address && (*place.address > 0xFE || (*place.address & 1) != 0)) {
        throw std::invalid_argument("address " + Hex(static_cast<std::int32_t>(*place.address)) +
                                    " is not an 8-bit write address (0x02 to 0xFE, even)");
    }
}

// The settings the keywords give (checked by CheckPlace), read as the settings file's lines
// would be (its keywords, forms and defaults) over `settings`, without a file.
LinkSettings KeywordSettings(const CameraPlace& place, LinkSettings settings) {
    std::string text;
    if (place.dongle) {
        text += "dongle = " + *place.dongle + "\n";
    }
    if (place.bus) {
        text += "bus = " + *place.bus + "\n";
    }
    if (place.address) {
        text += "device = " + Hex(static_cast<std::int32_t>(*place.address)) + "\n";
    }
    if (place.speed) {
        text += "speed = " + std::to_string(*place.speed) + "\n";
    }
    ForEachSettingsPiece(text, [&settings](std::size_t, std::size_t, std::string_view piece) {
        ApplySettingsLine(piece, settings);
    });
    return settings;
}

// What a technician fixes at the adapter rather than at the camera.
bool IsAdapterFailure(CauseKind kind) {
    return IsAdapterCause(kind) || kind == CauseKind::AdapterTimeout;
}

// `message`, then on its own line `cause` unless the message says it already.
std::string WithCause(const std::string& message, const std::string& cause) {
    if (cause.empty() || message.find(cause) != std::string::npos) {
        return message;
    }
    return message + (message.empty() ? "" : "\n") + cause;
}

// SIGINT and SIGTERM held back for one call. A sequence with safe points asks StopSignals
// whether to stop and takes the signal; any other call runs whole, and the signal is raised
// again at its end, so that the interpreter's own handling (KeyboardInterrupt, or the end of
// the program) comes after the sequence, never in its middle.
class DeferredSignals {
  public:
    DeferredSignals() = default;
    ~DeferredSignals() {
        const int signal = taken_ ? 0 : StopSignals::Caught();
        signals_.reset();
        if (signal != 0) {
            std::raise(signal);
        }
    }
    DeferredSignals(const DeferredSignals&) = delete;
    DeferredSignals& operator=(const DeferredSignals&) = delete;

    // The signal caught, which this call now answers for.
    int Take() {
        taken_ = true;
        return StopSignals::Caught();
    }

  private:
    std::optional<StopSignals> signals_{std::in_place};
    bool taken_ = false;
};

// The dump in the file at `path` into `image`, checked: DumpFileError (with the first bad line)
// when the file cannot be read or holds no dump.
DumpCheckResult CheckedDump(const std::string& path, EepromImage& image) {
    DumpCheckResult check;
    if (const FileCause cause = ReadCheckedDumpFile(path, image, check); cause != FileCause::None) {
        throw DumpFileError(CantOpenFileText(path, CauseCode(cause)), path, 0);
    }
    if (!check.Accepted()) {
        throw DumpFileError(DumpRefusalText(path, check), path, check.line);
    }
    return check;
}

bool AnyKeyword(const CameraPlace& place) {
    return place.dongle || place.bus || place.address || place.speed;
}

// Stops a maintenance command at the first failure, as t9l53ctl does; keeps the notice.
class ScriptMaintenance : public MaintenanceObserver {
  public:
    bool GoOnAfterFailedWrite(const MaintenanceAction& action, AccessStatus status) override {
        failure = "Writing command " + HexByte(action.code) + " to register " +
                  HexByte(kCommandRegister) + " failed " + Hex(status);
        this->status = status;
        return false;
    }
    bool GoOnAfterFailedReread(const TableRead& read) override {
        failure = "Reading " + DescribeRow(*read.failedRow) + " failed " + Hex(read.status);
        status = read.status;
        return false;
    }
    void Notice(std::string_view message, std::string_view) override { notice = message; }

    std::string failure;
    AccessStatus status = kAccessOk;
    std::string notice;
};

}  // namespace

class ScriptCamera::Call {
  public:
    explicit Call(ScriptCamera& camera) : lock_(camera.lock_) {
        if (!camera.camera_) {
            throw Error("the camera is closed");
        }
        camera.messages_.clear();
    }
    int TakeSignal() { return signals_.Take(); }

  private:
    // Declared first so that it goes last: the signal comes back after the lock is let go.
    DeferredSignals signals_;
    std::unique_lock<std::mutex> lock_;
};

ScriptCamera::ScriptCamera(const CameraPlace& place, std::optional<double> wait,
                           const std::function<void()>& beforeNextTry)
    : camera_(std::make_unique<Camera>()) {
    if (place.settings && AnyKeyword(place)) {
        throw std::invalid_argument("give either settings= or the settings as keywords, not both");
    }
    CheckPlace(place);
    InstallHooks();
    {
        std::lock_guard guard(registryLock);
        liveCameras.insert(this);
    }
    try {
        if (wait) {
            ConnectWhenAnswering([&] { Connect(place); }, *wait, beforeNextTry, "wait=");
        } else {
            Connect(place);
        }
    } catch (...) {
        std::lock_guard guard(registryLock);
        liveCameras.erase(this);
        throw;
    }
}

void ScriptCamera::Connect(const CameraPlace& place) {
    const std::string path = place.settings.value_or("");
    const ConnectResult result =
        place.settings ? camera_->Connect(this, path.c_str())
                       : camera_->Link().Connect(this, KeywordSettings(place, camera_->Settings()));
    if (result.outcome == ConnectOutcome::SettingsUnreadable) {
        throw Error(Messages("cannot read the settings file " + path));
    }
    ThrowUnlessConnected(result);
}

void ScriptCamera::ThrowUnlessConnected(const ConnectResult& result) {
    messages_.clear();
    // The cause as t9l53ctl says it: the message's lines after the window's first line,
    // which names no cause ("Could not connect to I2C Dongle!").
    if (result.outcome == ConnectOutcome::AdapterNotConnected) {
        const std::size_t lineEnd = result.message.find('\n');
        throw AdapterError(lineEnd != std::string::npos ? result.message.substr(lineEnd + 1)
                           : !result.cause.empty()      ? result.cause
                                                        : "the adapter is not connected");
    }
}

void ScriptCamera::ReconnectOnce() {
    ThrowUnlessConnected(camera_->Link().Reconnect());
}

void ScriptCamera::Reconnect(std::optional<double> timeout,
                             const std::function<void()>& beforeNextTry) {
    // The camera's lock, but no held-back signals: Ctrl-C ends a long wait between its tries.
    const std::lock_guard guard(lock_);
    if (!camera_) {
        throw Error("the camera is closed");
    }
    messages_.clear();
    // The maker's dongle is opened by each access, not by the connection step: only the
    // camera's answer tells that the adapter is back.
    if (timeout) {
        ConnectWhenAnswering([this] { ReconnectOnce(); }, *timeout, beforeNextTry, "timeout=");
    } else {
        ConnectAndProbe([this] { ReconnectOnce(); });
    }
}

void ScriptCamera::ConnectAndProbe(const std::function<void()>& connect) {
    connect();
    if (const RowRead read = ReadParameterRow(*camera_, FirmwareMajor); !read.Succeeded()) {
        FailAccess("Reading register 0xFF", read.status);
    }
}

void ScriptCamera::ConnectWhenAnswering(const std::function<void()>& connect, double seconds,
                                        const std::function<void()>& beforeNextTry,
                                        const char* option) {
    std::exception_ptr lastFailure;
    const bool answered = RepeatUntilDone(
        seconds,
        [&] {
            try {
                ConnectAndProbe(connect);
                return true;
            } catch (const AdapterError&) {
                lastFailure = std::current_exception();
            } catch (const CameraNotResponding&) {
                lastFailure = std::current_exception();
            }
            return false;
        },
        [&] {
            camera_->Close();
            if (beforeNextTry) {
                beforeNextTry();
            }
        });
    if (answered) {
        return;
    }
    camera_->Close();
    char waited[32];
    std::snprintf(waited, sizeof waited, "%g", seconds);
    const std::string prefix =
        std::string("no camera answered within ") + waited + " s (" + option + "); the last try: ";
    try {
        std::rethrow_exception(lastFailure);
    } catch (const CameraNotResponding& failure) {
        throw CameraNotResponding(prefix + failure.what(), failure.Status());
    } catch (const AdapterError& failure) {
        throw AdapterError(prefix + failure.what());
    }
}

ScriptCamera::~ScriptCamera() {
    Close();
    std::lock_guard guard(registryLock);
    liveCameras.erase(this);
}

void ScriptCamera::Close() {
    std::lock_guard guard(lock_);
    if (camera_) {
        camera_->Close();
        camera_.reset();
    }
}

bool ScriptCamera::Closed() const {
    std::lock_guard guard(lock_);
    return !camera_;
}

ScriptCamera::Call ScriptCamera::Use() {
    return Call(*this);
}

void ScriptCamera::Collect(const std::string& text) {
    messages_.push_back(text);
}

std::string ScriptCamera::Messages(const std::string& fallback) {
    std::string joined;
    for (const std::string& message : messages_) {
        std::string text = message;
        while (!text.empty() && text.back() == '\n') {
            text.pop_back();
        }
        joined += (joined.empty() ? "" : "; ") + text;
    }
    messages_.clear();
    return joined.empty() ? fallback : joined;
}

void ScriptCamera::FailAccess(const std::string& what, std::int32_t status) {
    FailSequence(what + " failed " + Hex(status), status);
}

void ScriptCamera::FailSequence(const std::string& message, std::int32_t status) {
    const LinkState& link = camera_->Link();
    // A sequence that gave up waiting for the adapter finds no cause of an access.
    if (const std::optional<long> holder = link.BusyHolder()) {
        throw AdapterError(
            WithCause(message, WithNextStep(AdapterInUseText(*holder), CauseKind::AdapterBusy)));
    }
    const std::string text = WithCause(message, link.LastCauseText());
    if (IsAdapterFailure(ResolvedCause(status, link.Settings().dongle, link.LastCause()).kind)) {
        throw AdapterError(text);
    }
    throw CameraNotResponding(text, status);
}

CameraIdentity ScriptCamera::Info() {
    const auto guard = Use();
    const IdentityRead read = ReadCameraIdentity(*camera_);
    FailSequenceResult(read, "Reading ");
    CameraIdentity identity;
    identity.firmware = FirmwareVersionText(read.firmwareMajor, read.firmwareMinor);
    identity.type = std::string(CameraTypeText(read.cameraType));
    identity.frameRate = FrameRateText(read.frameRate);
    identity.serial = SerialNumberText(read.serial);
    identity.adapter = AdapterDisplayName(camera_->Settings());
    identity.address = camera_->Settings().device;
    return identity;
}

namespace {

const ParameterEntry& NamedRow(const CameraParameterTable& table, const std::string& name) {
    const RowChoice choice = ChooseRow(table, name);
    if (choice.row == nullptr) {
        throw std::out_of_range(choice.error);
    }
    return *choice.row;
}

}  // namespace

std::uint8_t ScriptCamera::Get(const std::string& name) {
    const auto guard = Use();
    const ParameterEntry& row = NamedRow(camera_->Table(), name);
    const RowRead read = ReadParameterRow(*camera_, row);
    if (!read.Succeeded()) {
        FailAccess("Reading " + DescribeRow(row), read.status);
    }
    return read.value;
}

void ScriptCamera::Set(const std::string& name, std::int64_t value, bool force) {
    const auto guard = Use();
    WriteGuarded(NamedRow(camera_->Table(), name), value, force);
}

std::uint8_t ScriptCamera::ReadRegister(std::int64_t registerNumber) {
    const std::uint8_t number = ByteArgument("register", registerNumber);
    const auto guard = Use();
    const RowRead read = ReadRegisterByNumber(*camera_, number);
    if (!read.Succeeded()) {
        FailAccess("Reading register " + HexByte(number), read.status);
    }
    return read.value;
}

void ScriptCamera::WriteRegister(std::int64_t registerNumber, std::int64_t value, bool force) {
    const std::uint8_t number = ByteArgument("register", registerNumber);
    const std::uint8_t byte = ByteArgument("value", value);
    const auto guard = Use();
    if (const std::uint8_t id = camera_->Table().FindByRegister(number); id != kNoRowId) {
        WriteGuarded(*camera_->Table().FindById(id), byte, force);
        return;
    }
    if (const AccessStatus status = WriteCameraRegister(camera_->Link(), number, byte);
        status != kAccessOk) {
        FailAccess("Writing register " + HexByte(number), status);
    }
}

void ScriptCamera::WriteGuarded(const ParameterEntry& row, std::int64_t value, bool force) {
    if (value < 0 || value > 0xFFFFFFFF) {
        throw std::invalid_argument(std::to_string(value) + " is no value for " + DescribeRow(row));
    }
    ScriptMaintenance observer;
    const SequenceResult result =
        WriteRowGuarded(*camera_, row, static_cast<std::uint32_t>(value), force, observer);
    if (result.outcome == SequenceOutcome::Refused) {
        // The same rows as t9l53ctl's set refuses, in the module's words.
        const std::string hint = row.role == RowRole::Command
                                     ? ": give maintenance commands with command(name), which "
                                       "waits for the camera and warns where a command needs it"
                                     : "";
        throw std::invalid_argument(result.refusal +
                                    (ForcedWriteReason(row) && !force
                                         ? hint + "; nothing written (force=True writes it "
                                                  "anyway)"
                                         : std::string()));
    }
    if (result.ranAsCommand && !result.Succeeded()) {
        FailSequence(observer.failure, observer.status);
    }
    FailSequenceResult(result, "Writing ");
}

void ScriptCamera::FailSequenceResult(const SequenceResult& result, const std::string& verb) {
    switch (result.outcome) {
        case SequenceOutcome::Done:
            return;
        case SequenceOutcome::Refused:
            throw std::invalid_argument(result.refusal);
        case SequenceOutcome::AdapterBusy:
            throw AdapterError(
                WithNextStep(AdapterInUseText(result.busyHolder), CauseKind::AdapterBusy));
        case SequenceOutcome::AccessFailed:
            break;
    }
    FailAccess(verb + (result.failedRow != nullptr ? DescribeRow(*result.failedRow)
                                                   : std::string("serial number")),
               result.status);
}

std::vector<std::pair<std::string, std::uint8_t>> ScriptCamera::Dump() {
    const auto guard = Use();
    ReadAllRows();
    std::vector<std::pair<std::string, std::uint8_t>> rows;
    for (const ParameterEntry& row : camera_->Table().Rows()) {
        rows.emplace_back(std::string(ParameterName(row.id)), row.value);
    }
    return rows;
}

void ScriptCamera::Refresh() {
    const auto guard = Use();
    ReadAllRows();
}

void ScriptCamera::ReadAllRows() {
    const TableRead read = ReadAllParameters(*camera_);
    if (!read.Succeeded()) {
        FailAccess("Reading " + DescribeRow(*read.failedRow), read.status);
    }
}

void ScriptCamera::SaveEeprom(const std::string& path) {
    const auto guard = Use();
    const FileCommandResult result = SaveEepromToFile(*camera_, this, path);
    if (result.outcome == FileCommandOutcome::CameraReadFailed ||
        result.outcome == FileCommandOutcome::AdapterBusy) {
        FailSequence(Messages("Reading EEPROM failed " + Hex(result.status)), result.status);
    }
    if (!result.Succeeded()) {
        throw DumpFileError(Messages("cannot write " + path), path, 0);
    }
}

std::string ScriptCamera::WriteEeprom(const std::string& path, bool backup, bool verify) {
    auto guard = Use();
    // The file's first bad line, for the exception; the write checks the file again itself.
    EepromImage image{};
    CheckedDump(path, image);
    EepromWriteSteps steps;
    steps.backup = backup;
    steps.verify = verify;
    // A script has nobody to ask: a register-form file would set pages 1 to 3 to zero.
    steps.registerForm = RegisterFormChoice::Refuse;
    steps.stopRequested = [] { return StopSignals::Caught() != 0; };
    const FileCommandResult result = WriteFileToEeprom(*camera_, this, path, {}, steps);
    // Stopped by a signal, or finished when it came: either way the script is to stop, told
    // what was done as t9l53ctl tells it.
    const bool stopped = result.outcome == FileCommandOutcome::Interrupted;
    if (StopSignals::Caught() != 0 && (stopped || result.Succeeded())) {
        const int signal = guard.TakeSignal();
        messages_.clear();
        InterruptedWork work{signal, result.chunksWritten, result.chunksReadBack,
                             result.backupPath};
        if (!stopped) {
            work.chunksWritten = kEepromChunkCount;
            work.chunksReadBack = verify ? kEepromChunkCount : 0;
        }
        throw Interrupted(
            stopped ? InterruptedWriteText(result) : CompleteWhenStoppedText(result, verify),
            std::move(work));
    }
    switch (result.outcome) {
        case FileCommandOutcome::Done:
            return result.backupPath;
        case FileCommandOutcome::VerifyFailed:
            throw VerifyError(Messages("EEPROM verify failed"), result.failedChunk,
                              result.backupPath);
        case FileCommandOutcome::CameraReadFailed:
            FailSequence(Messages("EEPROM write failed " + Hex(result.status)), result.status);
        case FileCommandOutcome::CameraWriteFailed: {
            std::string text = Messages("EEPROM write failed " + Hex(result.status));
            if (camera_->Link().Unplugged()) {
                text += "\n" + UnpluggedWriteText(result);
            }
            FailSequence(text, result.status);
        }
        case FileCommandOutcome::BackupFailed:
            throw Error(Messages("the EEPROM backup could not be saved; nothing was written"));
        case FileCommandOutcome::AdapterBusy:
            FailSequence(Messages(result.statusText), kAccessFailed);
        case FileCommandOutcome::Interrupted:
            throw Error(Messages(result.statusText));
        case FileCommandOutcome::RegisterFormRefused:
            throw DumpFileError(
                Messages(result.statusText + " (page 0); writing it would set EEPROM pages 1 to 3 "
                                             "to zero"),
                path, 0);
        case FileCommandOutcome::FileFailed:
        case FileCommandOutcome::FileRefused:
            break;
    }
    throw DumpFileError(Messages("cannot use " + path), path, 0);
}

void ScriptCamera::SaveRegisters(const std::string& path) {
    const auto guard = Use();
    SequenceResult probe;
    const FileCommandResult result = SaveRegistersProbed(*camera_, this, path, probe);
    FailSequenceResult(probe, "Reading ");
    if (result.outcome == FileCommandOutcome::AdapterBusy) {
        FailSequence(Messages(result.statusText), kAccessFailed);
    }
    if (!result.Succeeded()) {
        throw DumpFileError(Messages("cannot write " + path), path, 0);
    }
    if (result.failedReads > 0) {
        throw CameraNotResponding(std::to_string(result.failedReads) +
                                      " of the register reads failed; " + path +
                                      " holds 0xFF in their places",
                                  kAccessFailed);
    }
}

std::vector<CompareDifference> ScriptCamera::Compare(const std::string& path) {
    const auto guard = Use();
    CompareResult result = CompareCameraWithFile(*camera_, path);
    switch (result.outcome) {
        case CompareOutcome::FileFailed:
            throw DumpFileError(CantOpenFileText(path, result.fileError), path, 0);
        case CompareOutcome::FileRefused:
            throw DumpFileError(result.refusal, path, result.refusedLine);
        case CompareOutcome::AdapterBusy:
            throw AdapterError(
                WithNextStep(AdapterInUseText(result.busyHolder), CauseKind::AdapterBusy));
        case CompareOutcome::CameraReadFailed:
            FailAccess(FailedCompareReadText(result), result.status);
        case CompareOutcome::Same:
        case CompareOutcome::Different:
            break;
    }
    return std::move(result.differences);
}

std::vector<std::pair<std::string, std::uint8_t>> ScriptCamera::LoadRegisters(
    const std::string& path) {
    const auto guard = Use();
    const RegisterLoad load = LoadRegisterFile(*camera_, path);
    if (load.outcome == SequenceOutcome::Refused) {
        throw DumpFileError(load.refusal, path, load.line);
    }
    FailSequenceResult(load, "Writing ");
    std::vector<std::pair<std::string, std::uint8_t>> written;
    for (const auto& [row, value] : load.written) {
        written.emplace_back(std::string(ParameterName(row->id)), value);
    }
    return written;
}

std::array<unsigned, 3> ScriptCamera::PushToWhite(const std::string& kind, std::string& trouble) {
    if (kind != "auto" && kind != "manual") {
        throw std::invalid_argument("no Push to White '" + kind + "' (auto, manual)");
    }
    const auto guard = Use();
    const PushWhiteResult result =
        RunPushToWhite(*camera_, kind == "auto" ? kPushWhiteAuto : kPushWhiteManual, {}, true);
    if (result.busy) {
        throw AdapterError(WithNextStep(
            "Push to White stopped: " + AdapterInUseText(result.busyHolder) + "; nothing written",
            CauseKind::AdapterBusy));
    }
    if (!result.results.Succeeded()) {
        FailSequence(PushWhiteStoppedText(camera_->Table(), result), result.results.failure.status);
    }
    if (result.gainWriteStatus != kAccessOk) {
        FailSequence("Writing " + DescribeRow(*result.failedGainRow) + " failed " +
                         Hex(result.gainWriteStatus) + "; " + WrittenText(result.written),
                     result.gainWriteStatus);
    }
    trouble = PushWhiteTroubleLine(camera_->Table(), result);
    return result.gains;
}

std::string ScriptCamera::Command(const std::string& name) {
    const MaintenanceAction* action = FindMaintenanceCommand(name);
    if (action == nullptr) {
        std::string names;
        for (const std::string& known : MaintenanceCommandNames()) {
            names += (names.empty() ? "" : ", ") + known;
        }
        throw std::invalid_argument("no command '" + name + "' (" + names + ")");
    }
    const auto guard = Use();
    ScriptMaintenance observer;
    if (!RunMaintenanceAction(*camera_, *action, observer)) {
        FailSequence(observer.failure, observer.status);
    }
    return observer.notice;
}

void ScriptCamera::StartTrace(const std::string& path) {
    const auto guard = Use();
    std::string error;
    if (!camera_->Link().Log().Start(path, error)) {
        throw Error(error);
    }
}

void ScriptCamera::StopTrace() {
    std::lock_guard guard(lock_);
    if (camera_) {
        camera_->Link().Log().Stop();
    }
}

std::string ScriptCamera::Dongle() const {
    std::lock_guard guard(lock_);
    return camera_ ? std::string(AdapterBackEndOf(camera_->Settings().dongle).keyword) : "";
}

std::string ScriptCamera::Bus() const {
    std::lock_guard guard(lock_);
    return camera_ ? camera_->Settings().bus : "";
}

unsigned ScriptCamera::Address() const {
    std::lock_guard guard(lock_);
    return camera_ ? camera_->Settings().device : 0;
}

std::int32_t ScriptCamera::Speed() const {
    std::lock_guard guard(lock_);
    return camera_ ? camera_->Settings().speed : 0;
}

double SetWaitScale(double scale) {
    if (!(scale >= 0.0 && scale <= kLargestWaitScale)) {
        throw std::invalid_argument("the wait scale goes from 0 to " +
                                    std::to_string(static_cast<int>(kLargestWaitScale)));
    }
    return waitScale.exchange(scale);
}

std::vector<std::string> CommandNames() {
    return MaintenanceCommandNames();
}

}  // namespace t9l53::script
