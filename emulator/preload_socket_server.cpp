#include "preload_socket_server.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <thread>

namespace t9l53::emu {

namespace {

constexpr unsigned long kRequestIoctl = 1;
constexpr unsigned long kAnswerDone = 3;
constexpr unsigned long kAnswerReadMemory = 5;
constexpr unsigned long kAnswerWriteMemory = 6;
// The result that has the client make the call on the node itself.
constexpr long kUnhandled = -100;

struct Message {
    unsigned long command;
    unsigned long first;
    unsigned long second;
};

// Moves all `length` bytes with `step` (one send or receive), through interruptions and
// partial transfers; false when the client is gone.
template <typename Byte, typename Step>
bool MoveAll(Byte* at, std::size_t length, const Step& step) {
    while (length > 0) {
        const ssize_t moved = step(at, length);
        if (moved < 0 && errno == EINTR) {
            continue;
        }
        if (moved <= 0) {
            return false;
        }
        at += moved;
        length -= static_cast<std::size_t>(moved);
    }
    return true;
}

bool SendAll(int socket, const void* bytes, std::size_t length) {
    return MoveAll(static_cast<const std::uint8_t*>(bytes), length,
                   [socket](const std::uint8_t* at, std::size_t left) {
                       return ::send(socket, at, left, MSG_NOSIGNAL);
                   });
}

bool ReceiveAll(int socket, void* into, std::size_t length) {
    return MoveAll(static_cast<std::uint8_t*>(into), length,
                   [socket](std::uint8_t* at, std::size_t left) {
                       return ::recv(socket, at, left, MSG_WAITALL);
                   });
}

void Append(std::vector<std::uint8_t>& out, const void* bytes, std::size_t length) {
    const auto* from = static_cast<const std::uint8_t*>(bytes);
    out.insert(out.end(), from, from + length);
}

}  // namespace

IoctlCall::IoctlCall(int socket, unsigned long request, unsigned long argument)
    : socket_(socket), request_(request), argument_(argument) {}

bool IoctlCall::ReadMemory(unsigned long address, void* into, std::size_t length) {
    if (length == 0) {
        return true;
    }
    const Message ask{kAnswerReadMemory, address, length};
    return SendAll(socket_, &ask, sizeof ask) && ReceiveAll(socket_, into, length);
}

void IoctlCall::WriteMemory(unsigned long address, const void* bytes, std::size_t length) {
    if (length == 0) {
        return;
    }
    const Message store{kAnswerWriteMemory, address, length};
    Append(replies_, &store, sizeof store);
    Append(replies_, bytes, length);
}

bool IoctlCall::Complete(long result, int error) {
    const Message done{kAnswerDone, static_cast<unsigned long>(result),
                       static_cast<unsigned long>(error)};
    Append(replies_, &done, sizeof done);
    const bool sent = SendAll(socket_, replies_.data(), replies_.size());
    replies_.clear();
    return sent;
}

struct PreloadSocketServer::State {
    std::string path;
    Handler handler;
    GoneHandler gone;
    int listener = -1;
    bool bound = false;                    // the socket file is ours to remove
    int stop = -1;                         // an eventfd: readable when the server stops
    std::map<int, std::uint64_t> clients;  // socket -> client number
    std::uint64_t nextClient = 1;
    std::thread thread;

    ~State() {
        for (const auto& [socket, client] : clients) {
            ::close(socket);
        }
        if (listener >= 0) {
            ::close(listener);
        }
        if (bound) {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
        }
        if (stop >= 0) {
            ::close(stop);
        }
    }

    void Run() {
        std::vector<pollfd> watched;
        for (;;) {
            watched.clear();
            watched.push_back({stop, POLLIN, 0});
            watched.push_back({listener, POLLIN, 0});
            for (const auto& [socket, client] : clients) {
                watched.push_back({socket, POLLIN, 0});
            }
            if (::poll(watched.data(), watched.size(), -1) < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return;
            }
            if (watched[0].revents != 0) {
                return;
            }
            if (watched[1].revents & POLLIN) {
                const int socket = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (socket >= 0) {
                    clients.emplace(socket, nextClient++);
                }
            }
            for (std::size_t i = 2; i < watched.size(); ++i) {
                if (watched[i].revents != 0 && !Serve(watched[i].fd)) {
                    Drop(watched[i].fd);
                }
            }
        }
    }

    // One request of a client; false when the client is gone.
    bool Serve(int socket) {
        Message request{};
        if (!ReceiveAll(socket, &request, sizeof request)) {
            return false;
        }
        IoctlCall call(socket, request.first, request.second);
        if (request.command != kRequestIoctl) {
            return call.Complete(kUnhandled, 0);  // reads and writes of the node itself
        }
        const IoctlResult result = handler(clients.at(socket), call);
        return call.Complete(result.result, result.error);
    }

    void Drop(int socket) {
        const std::uint64_t client = clients.at(socket);
        clients.erase(socket);
        ::close(socket);
        gone(client);
    }
};

PreloadSocketServer::PreloadSocketServer(std::unique_ptr<State> state) : state_(std::move(state)) {}

PreloadSocketServer::~PreloadSocketServer() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(state_->stop, &one, sizeof one);
    state_->thread.join();
}

std::unique_ptr<PreloadSocketServer> PreloadSocketServer::Start(const std::string& socketPath,
                                                                Handler handler, GoneHandler gone,
                                                                std::string& error) {
    auto state = std::make_unique<State>();
    state->path = socketPath;
    state->handler = std::move(handler);
    state->gone = std::move(gone);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.size() >= sizeof address.sun_path) {
        error = "socket path too long: " + socketPath;
        return nullptr;
    }
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    std::error_code made;
    std::filesystem::create_directories(std::filesystem::path(socketPath).parent_path(), made);
    state->stop = ::eventfd(0, EFD_CLOEXEC);
    state->listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (!made && state->stop >= 0 && state->listener >= 0) {
        state->bound = ::bind(state->listener, reinterpret_cast<const sockaddr*>(&address),
                              sizeof address) == 0;
    }
    if (!state->bound || ::listen(state->listener, 16) != 0) {
        error = "cannot listen at " + socketPath + ": " +
                (made ? made.message() : std::string(std::strerror(errno)));
        return nullptr;
    }
    State* running = state.get();
    state->thread = std::thread([running] { running->Run(); });
    return std::unique_ptr<PreloadSocketServer>(new PreloadSocketServer(std::move(state)));
}

void ShortenPreloadYields() {
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

}  // namespace t9l53::emu
