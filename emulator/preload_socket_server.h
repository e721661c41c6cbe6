// Answers the ioctls that umockdev's preload library forwards for one device node, on the unix
// socket the library connects to when a program opens the node (TESTBED/ioctl/NODE), in a
// thread of its own.
//
// umockdev's own handler (UMockdevIoctlBase) speaks the same protocol, but it runs every step
// through its main loop and fetches each pointer it resolves in a separate round trip. An
// emulated USB transfer paid about six round trips and dozens of wake-ups that way. Here a call
// reads only the client memory the device needs, and every write of the client's memory goes
// out together with the result, so the client wakes once for them.
//
// The protocol (umockdev 0.17, the preload's side in libumockdev-preload.c): the client sends
// {cmd, arg1, arg2} as three unsigned longs, cmd 1 for an ioctl (request, argument) and 7/8 for
// a read or write of the node; it then obeys {5 READ_MEM, address, length} by sending those
// bytes, {6 WRITE_MEM, address, length} followed by the bytes by storing them, and ends the call
// on {3 DONE, result, errno}. A result of -100 lets the client do the call itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace t9l53::emu {

// One forwarded ioctl of one client, while its caller waits for the result.
class IoctlCall {
  public:
    IoctlCall(int socket, unsigned long request, unsigned long argument);
    IoctlCall(const IoctlCall&) = delete;
    IoctlCall& operator=(const IoctlCall&) = delete;

    unsigned long Request() const { return request_; }
    // The ioctl's argument as the caller passed it (mostly an address in the caller's memory).
    unsigned long Argument() const { return argument_; }

    // Copies `length` bytes of the caller's memory at `address`; false when the client is gone.
    bool ReadMemory(unsigned long address, void* into, std::size_t length);
    // Stores bytes in the caller's memory when the call completes.
    void WriteMemory(unsigned long address, const void* bytes, std::size_t length);

    // Ends the call: the queued writes, then the result; false when the client is gone.
    bool Complete(long result, int error);

  private:
    int socket_;
    unsigned long request_;
    unsigned long argument_;
    std::vector<std::uint8_t> replies_;  // WRITE_MEM messages waiting for the result
};

struct IoctlResult {
    long result = 0;
    int error = 0;
};

class PreloadSocketServer {
  public:
    // Each client (one open of the node) has a number of its own, never used again.
    using Handler = std::function<IoctlResult(std::uint64_t client, IoctlCall& call)>;
    using GoneHandler = std::function<void(std::uint64_t client)>;

    // Listens at `socketPath` (its folders are created). Nothing, with `error`, on failure.
    static std::unique_ptr<PreloadSocketServer> Start(const std::string& socketPath,
                                                      Handler handler, GoneHandler gone,
                                                      std::string& error);
    // Stops the thread, closes every client and removes the socket.
    ~PreloadSocketServer();
    PreloadSocketServer(const PreloadSocketServer&) = delete;
    PreloadSocketServer& operator=(const PreloadSocketServer&) = delete;

  private:
    struct State;
    explicit PreloadSocketServer(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// umockdev's preload yields (usleep(0)) after every forwarded call; under the default timer
// slack of 50 us that yield sleeps about that long, a dozen times per emulated register access.
// With a slack of 1 ns it is a short timer sleep (preload_yield.cpp removes it where it is
// loaded). Applies to the calling thread and to the processes it starts from then on.
void ShortenPreloadYields();

}  // namespace t9l53::emu
