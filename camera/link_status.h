// The window's one-line link status: what the newest accesses say about the link, in words.
// It is fed the results of accesses that ran anyway (it never causes bus traffic) and of the
// sequences that leave rows unread, and yields the line's text. No window code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "access_cause.h"
#include "camera_parameter_table.h"
#include "camera_transfer.h"
#include "link_settings.h"

namespace t9l53 {

class LinkStatus {
  public:
    explicit LinkStatus(const CameraParameterTable& table) : table_(table) {}

    // One access as the link ran it, with the settings in force.
    void AccessDone(const CameraTransfer& transfer, AccessStatus status, const AccessCause& cause,
                    const LinkSettings& settings);
    // The connection step failed with `causeText` (CauseText of the connection).
    void ConnectionFailed(const std::string& causeText);
    // A full read of the table stopped at `registerNumber`: the rows from there on hold the
    // program's values. A full read that succeeded clears it.
    void TableReadStopped(std::uint8_t registerNumber);
    void TableReadCompleted();
    // Saving the registers to a file found `unread` registers it could not read; the file
    // holds FF for them, or, when one was there already, was not replaced (`fileKept`).
    void RegistersNotSaved(unsigned unread, bool fileKept);
    // A sequence (Push to White, "Table") ended at a failed read before writing anything derived
    // from it; `text` says which. It stands until the next access.
    void SequenceStopped(std::string text);
    // The adapter went away, or was not found: `text` stands, whatever fails meanwhile, until
    // AdapterBack. `text` then stands until the next access, as a stopped sequence's does.
    void AdapterLost(std::string text);
    void AdapterBack(std::string text);
    bool Lost() const { return !lostText_.empty(); }

    // The line as it stands; "" before anything happened.
    const std::string& Text() const { return text_; }
    // The newest failure in words, as the line says it when nothing else stands; "" after a
    // success.
    const std::string& FailureText() const { return failureText_; }
    // Whether the newest access succeeded (the line then says so).
    bool Answering() const { return answering_; }

  private:
    void Update();
    std::string FailedAccessText(const CameraTransfer& transfer, AccessStatus status,
                                 const AccessCause& cause, const LinkSettings& settings) const;

    const CameraParameterTable& table_;
    std::string answeringText_;  // "Camera 0x70 on ...: answering"
    std::string failureText_;    // the newest access failed: why
    std::optional<std::uint8_t> unreadFrom_;
    unsigned unsaved_ = 0;
    bool unsavedFileKept_ = false;
    std::string stoppedSequence_;
    std::string lostText_;
    bool answering_ = false;
    std::string text_;
};

}  // namespace t9l53
