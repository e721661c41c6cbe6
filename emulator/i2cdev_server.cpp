#include "i2cdev_server.h"

#include <linux/i2c-dev.h>
#include <linux/i2c.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

namespace t9l53::emu {

namespace {

constexpr unsigned long kServedFunctions =
    I2C_FUNC_I2C | I2C_FUNC_SMBUS_QUICK | I2C_FUNC_SMBUS_BYTE;
constexpr std::uint32_t kMaxMessages = I2C_RDWR_IOCTL_MAX_MSGS;
constexpr std::uint16_t kMaxMessageLength = 8192;  // the kernel's limit per message
constexpr std::uint16_t kLastAddress = 0x7F;

// The children a call resolved, released after the call completed (their contents travel
// back to the client with the completion).
class Resolved {
  public:
    Resolved() = default;
    Resolved(const Resolved&) = delete;
    Resolved& operator=(const Resolved&) = delete;
    ~Resolved() {
        for (UMockdevIoctlData* data : children_) {
            g_object_unref(data);
        }
    }
    // The `length` bytes the pointer at `offset` of `data` points to; null when unreadable.
    UMockdevIoctlData* At(UMockdevIoctlData* data, std::size_t offset, std::size_t length) {
        GError* error = nullptr;
        UMockdevIoctlData* child = umockdev_ioctl_data_resolve(data, offset, length, &error);
        if (error != nullptr) {
            g_error_free(error);
            return nullptr;
        }
        children_.push_back(child);
        return child;
    }

  private:
    std::vector<UMockdevIoctlData*> children_;
};

template <typename T>
T Field(const UMockdevIoctlData* data, std::size_t offset) {
    T value{};
    if (data != nullptr && offset + sizeof value <= static_cast<std::size_t>(data->data_len)) {
        std::memcpy(&value, data->data + offset, sizeof value);
    }
    return value;
}

void Store(UMockdevIoctlData* data, std::span<const std::uint8_t> bytes) {
    if (!bytes.empty()) {
        std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
        umockdev_ioctl_data_update(data, 0, copy.data(), static_cast<gsize>(copy.size()));
    }
}

std::uint8_t BusAddress(std::uint16_t sevenBit) {
    return static_cast<std::uint8_t>(sevenBit << 1);
}

// A read message collects its bytes here; they reach the client's buffer only when the
// transfer succeeded, as the kernel copies nothing back after a failed one.
struct Message {
    std::uint16_t address;
    bool read;
    std::vector<std::uint8_t> bytes;
    UMockdevIoctlData* buffer;  // null for an empty message
};

}  // namespace

I2cDevServer::I2cDevServer(I2cBus& bus, std::mutex& lock, bool plainI2c)
    : bus_(bus), lock_(lock), plainI2c_(plainI2c) {}

void I2cDevServer::Attach(UMockdevIoctlBase* handler) {
    g_signal_connect(handler, "handle-ioctl", G_CALLBACK(&I2cDevServer::OnIoctl), this);
    g_signal_connect(handler, "client-connected", G_CALLBACK(&I2cDevServer::OnConnected), this);
    g_signal_connect(handler, "client-vanished", G_CALLBACK(&I2cDevServer::OnVanished), this);
}

void I2cDevServer::PlugInLocked() {
    plugged_ = true;
    ++plugIn_;
}

void I2cDevServer::OnConnected(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self) {
    auto* server = static_cast<I2cDevServer*>(self);
    std::lock_guard guard(server->lock_);
    server->openedAt_[client] = server->plugIn_;
}

gboolean I2cDevServer::OnIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self) {
    const Outcome outcome = static_cast<I2cDevServer*>(self)->Handle(client);
    umockdev_ioctl_client_complete(client, outcome.result, outcome.error);
    return TRUE;
}

void I2cDevServer::OnVanished(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self) {
    auto* server = static_cast<I2cDevServer*>(self);
    std::lock_guard guard(server->lock_);
    server->slaveAddresses_.erase(client);
    server->openedAt_.erase(client);
}

I2cDevServer::Outcome I2cDevServer::Handle(UMockdevIoctlClient* client) {
    std::lock_guard guard(lock_);
    const auto opened = openedAt_.find(client);
    if (!plugged_ || (opened != openedAt_.end() && opened->second != plugIn_)) {
        return {-1, ENODEV};
    }
    const Outcome outcome = Serve(client);
    // A transfer the pull cut (the bus's own unplug moment) fails as the pull found it.
    return plugged_ ? outcome : Outcome{-1, ENODEV};
}

I2cDevServer::Outcome I2cDevServer::Serve(UMockdevIoctlClient* client) {
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    switch (umockdev_ioctl_client_get_request(client)) {
        case I2C_FUNCS:
            return Functions(arg);
        case I2C_RDWR:
            return ReadWrite(arg);
        case I2C_SLAVE:
        case I2C_SLAVE_FORCE: {
            const auto address = Field<gulong>(arg, 0);
            if (address > kLastAddress) {
                return {-1, EINVAL};
            }
            slaveAddresses_[client] = static_cast<std::uint16_t>(address);
            return {0, 0};
        }
        case I2C_SMBUS:
            return Smbus(client, arg);
        case I2C_TIMEOUT:
        case I2C_RETRIES:
            return {0, 0};
        default:
            return {-1, ENOTTY};
    }
}

I2cDevServer::Outcome I2cDevServer::Functions(UMockdevIoctlData* arg) const {
    Resolved resolved;
    UMockdevIoctlData* slot = resolved.At(arg, 0, sizeof(unsigned long));
    if (slot == nullptr) {
        return {-1, EFAULT};
    }
    unsigned long functions = plainI2c_ ? kServedFunctions : kServedFunctions & ~I2C_FUNC_I2C;
    umockdev_ioctl_data_update(slot, 0, reinterpret_cast<guint8*>(&functions), sizeof functions);
    return {0, 0};
}

I2cDevServer::Outcome I2cDevServer::ReadWrite(UMockdevIoctlData* arg) {
    Resolved resolved;
    UMockdevIoctlData* request = resolved.At(arg, 0, sizeof(i2c_rdwr_ioctl_data));
    if (request == nullptr) {
        return {-1, EFAULT};
    }
    const auto count = Field<std::uint32_t>(request, offsetof(i2c_rdwr_ioctl_data, nmsgs));
    if (count == 0 || count > kMaxMessages) {
        return {-1, EINVAL};
    }
    if (!plainI2c_) {
        return {-1, EOPNOTSUPP};
    }
    UMockdevIoctlData* list =
        resolved.At(request, offsetof(i2c_rdwr_ioctl_data, msgs), count * sizeof(i2c_msg));
    if (list == nullptr) {
        return {-1, EFAULT};
    }
    std::vector<Message> messages;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t at = i * sizeof(i2c_msg);
        const auto address = Field<std::uint16_t>(list, at + offsetof(i2c_msg, addr));
        const auto flags = Field<std::uint16_t>(list, at + offsetof(i2c_msg, flags));
        const auto length = Field<std::uint16_t>(list, at + offsetof(i2c_msg, len));
        if (address > kLastAddress || length > kMaxMessageLength) {
            return {-1, EINVAL};
        }
        Message message{address, (flags & I2C_M_RD) != 0, {}, nullptr};
        if (length > 0) {
            message.buffer = resolved.At(list, at + offsetof(i2c_msg, buf), length);
            if (message.buffer == nullptr) {
                return {-1, EFAULT};
            }
            message.bytes.assign(message.buffer->data, message.buffer->data + length);
        }
        messages.push_back(std::move(message));
    }
    // A write followed by a read of the same device is one write-then-read with a repeated
    // START; every other message is a transaction of its own.
    for (std::size_t i = 0; i < messages.size(); ++i) {
        Message& message = messages[i];
        const std::uint8_t device = BusAddress(message.address);
        bool acknowledged = false;
        if (!message.read && i + 1 < messages.size() && messages[i + 1].read &&
            messages[i + 1].address == message.address) {
            acknowledged = bus_.WriteRead(device, message.bytes, messages[++i].bytes);
        } else if (message.read) {
            acknowledged = bus_.Read(device, message.bytes);
        } else {
            acknowledged = bus_.Write(device, message.bytes);
        }
        if (!acknowledged) {
            return {-1, ENXIO};
        }
    }
    for (const Message& message : messages) {
        if (message.read && message.buffer != nullptr) {
            Store(message.buffer, message.bytes);
        }
    }
    return {static_cast<int>(count), 0};
}

I2cDevServer::Outcome I2cDevServer::Smbus(UMockdevIoctlClient* client, UMockdevIoctlData* arg) {
    Resolved resolved;
    UMockdevIoctlData* request = resolved.At(arg, 0, sizeof(i2c_smbus_ioctl_data));
    if (request == nullptr) {
        return {-1, EFAULT};
    }
    const auto readWrite = Field<std::uint8_t>(request, offsetof(i2c_smbus_ioctl_data, read_write));
    const auto command = Field<std::uint8_t>(request, offsetof(i2c_smbus_ioctl_data, command));
    const auto size = Field<std::uint32_t>(request, offsetof(i2c_smbus_ioctl_data, size));
    const auto found = slaveAddresses_.find(client);
    const std::uint8_t device = BusAddress(found == slaveAddresses_.end() ? 0 : found->second);
    const bool read = readWrite == I2C_SMBUS_READ;
    bool acknowledged = false;
    if (size == I2C_SMBUS_QUICK) {
        acknowledged = read ? bus_.Read(device, {}) : bus_.Write(device, {});
    } else if (size == I2C_SMBUS_BYTE && !read) {
        acknowledged = bus_.Write(device, std::span(&command, 1));
    } else if (size == I2C_SMBUS_BYTE) {
        UMockdevIoctlData* data =
            resolved.At(request, offsetof(i2c_smbus_ioctl_data, data), sizeof(i2c_smbus_data));
        if (data == nullptr) {
            return {-1, EFAULT};
        }
        std::uint8_t byte = 0;
        acknowledged = bus_.Read(device, std::span(&byte, 1));
        if (acknowledged) {
            Store(data, std::span(&byte, 1));
        }
    } else {
        return {-1, EOPNOTSUPP};
    }
    return acknowledged ? Outcome{0, 0} : Outcome{-1, ENXIO};
}

}  // namespace t9l53::emu
