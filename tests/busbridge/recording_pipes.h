// A scripted stand-in for the adapter's USB pipes: it records every transfer and answers reads
// from the test's script, so packet layouts and failure paths can be checked byte by byte.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "usb_pipes.h"

namespace busbridge::testing {

struct PipeCall {
    std::uint8_t pipe;
    std::vector<std::uint8_t> written;  // OUT transfers: the bytes handed over
    std::uint32_t requested;            // the length asked for
};

// Makes one transfer on `pipe` fail, or move only `transferred` bytes while reporting success.
struct PipeFault {
    std::uint8_t pipe;
    bool succeeds;
    std::uint32_t transferred;
};

// What the recorded pipes talk to; outlives every pipes object the factory hands out.
struct ScriptedAdapter {
    std::vector<PipeCall> calls;
    std::deque<std::uint8_t> statuses;  // answered on pipe 0x88 in turn; 0 once empty
    std::uint8_t readFill = 0xC0;       // pipe 0x86 answers readFill, readFill + 1, ...
    std::optional<PipeFault> fault;     // applies to every transfer on its pipe
    std::function<std::uint8_t(const std::vector<std::uint8_t>& header)> statusForHeader;
    // What arrives late on pipes 0x86 and 0x88, one transfer each, for reads with a short
    // time-out; and the time-outs those reads asked for.
    std::deque<std::vector<std::uint8_t>> lateData;
    std::deque<std::vector<std::uint8_t>> lateStatus;
    std::vector<unsigned> drainTimeoutsMs;
    VersionTriple driverVersion{};
    int opened = 0;
    int closed = 0;
    bool present = true;

    // The headers sent on pipe 0x02, in order.
    std::vector<std::vector<std::uint8_t>> Headers() const {
        std::vector<std::vector<std::uint8_t>> headers;
        for (const PipeCall& call : calls) {
            if (call.pipe == kCommandPipe) {
                headers.push_back(call.written);
            }
        }
        return headers;
    }
};

class RecordingPipes final : public UsbPipes {
  public:
    explicit RecordingPipes(ScriptedAdapter& adapter) : adapter_(adapter) { ++adapter_.opened; }
    ~RecordingPipes() override { ++adapter_.closed; }

    bool Write(std::uint8_t pipe, const std::uint8_t* data, std::uint32_t length,
               std::uint32_t& transferred) override {
        adapter_.calls.push_back({pipe, std::vector<std::uint8_t>(data, data + length), length});
        if (pipe == kCommandPipe) {
            lastHeader_ = adapter_.calls.back().written;
        }
        return Finish(pipe, length, transferred);
    }

    bool Read(std::uint8_t pipe, std::uint8_t* data, std::uint32_t length,
              std::uint32_t& transferred) override {
        adapter_.calls.push_back({pipe, {}, length});
        if (pipe == kStatusPipe && length >= 1) {
            data[0] = NextStatus();
        } else {
            for (std::uint32_t i = 0; i < length; ++i) {
                data[i] = static_cast<std::uint8_t>(adapter_.readFill + i);
            }
        }
        return Finish(pipe, length, transferred);
    }

    // Late bytes: answered from the script's late queues, a time-out once they are empty.
    bool ReadWithin(std::uint8_t pipe, std::uint8_t* data, std::uint32_t length,
                    std::uint32_t& transferred, unsigned timeoutMs) override {
        adapter_.calls.push_back({pipe, {}, length});
        adapter_.drainTimeoutsMs.push_back(timeoutMs);
        std::deque<std::vector<std::uint8_t>>& late =
            pipe == kStatusPipe ? adapter_.lateStatus : adapter_.lateData;
        transferred = 0;
        if (late.empty()) {
            return false;
        }
        const std::vector<std::uint8_t> bytes = late.front();
        late.pop_front();
        transferred = std::min<std::uint32_t>(length, static_cast<std::uint32_t>(bytes.size()));
        std::copy_n(bytes.begin(), transferred, data);
        return true;
    }

    VersionTriple DriverVersion() const override { return adapter_.driverVersion; }

  private:
    bool Finish(std::uint8_t pipe, std::uint32_t length, std::uint32_t& transferred) {
        if (adapter_.fault && adapter_.fault->pipe == pipe) {
            transferred = adapter_.fault->transferred;
            return adapter_.fault->succeeds;
        }
        transferred = length;
        return true;
    }

    std::uint8_t NextStatus() {
        if (adapter_.statusForHeader) {
            return adapter_.statusForHeader(lastHeader_);
        }
        if (adapter_.statuses.empty()) {
            return 0;
        }
        const std::uint8_t status = adapter_.statuses.front();
        adapter_.statuses.pop_front();
        return status;
    }

    ScriptedAdapter& adapter_;
    std::vector<std::uint8_t> lastHeader_;
};

// Installs a factory that opens RecordingPipes on `adapter` (none while it is not present) for
// the lifetime of this object.
class ScopedScriptedAdapter {
  public:
    explicit ScopedScriptedAdapter(ScriptedAdapter& adapter)
        : previous_(SetUsbPipesFactory([&adapter]() -> std::unique_ptr<UsbPipes> {
              if (!adapter.present) {
                  return nullptr;
              }
              return std::make_unique<RecordingPipes>(adapter);
          })) {}
    ~ScopedScriptedAdapter() { SetUsbPipesFactory(std::move(previous_)); }
    ScopedScriptedAdapter(const ScopedScriptedAdapter&) = delete;
    ScopedScriptedAdapter& operator=(const ScopedScriptedAdapter&) = delete;

  private:
    UsbPipesFactory previous_;
};

}  // namespace busbridge::testing
