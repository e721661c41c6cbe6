#include "i2cdev_link.h"

#include <fcntl.h>
#include <linux/i2c-dev.h>
#include <linux/i2c.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace t9l53 {
namespace {

// Where the kernel lists the buses that have an i2c-dev node.
constexpr const char* kI2cDevClassFolder = "/sys/class/i2c-dev";

// The node stays open until CloseLink; a state that ends closes it as the end of the program
// would.
struct I2cDevState : KindState {
    int descriptor = -1;

    I2cDevState() = default;
    I2cDevState(const I2cDevState&) = delete;
    I2cDevState& operator=(const I2cDevState&) = delete;
    ~I2cDevState() override { Close(); }

    void Close() {
        if (descriptor >= 0) {
            ::close(descriptor);
            descriptor = -1;
        }
    }
};

int& Descriptor(LinkState& link) {
    return link.StateOf<I2cDevState>(I2CDEV).descriptor;
}

std::uint16_t KernelAddress(const LinkSettings& settings) {
    return SevenBitAddress(settings.device);
}

// The buses present, as their nodes, in bus order ("/dev/i2c-1, /dev/i2c-3").
std::string PresentBuses() {
    std::vector<std::pair<unsigned long, std::string>> buses;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(kI2cDevClassFolder, error)) {
        const std::string name = entry.path().filename().string();
        constexpr std::string_view kPrefix = "i2c-";
        if (name.starts_with(kPrefix) && name.size() > kPrefix.size() &&
            name.find_first_not_of("0123456789", kPrefix.size()) == std::string::npos) {
            buses.emplace_back(std::stoul(name.substr(kPrefix.size())), "/dev/" + name);
        }
    }
    std::sort(buses.begin(), buses.end());
    std::string list;
    for (const auto& bus : buses) {
        list += list.empty() ? "" : ", ";
        list += bus.second;
    }
    return list;
}

std::string OpenFailureReason(const std::string& node, int error) {
    switch (error) {
        case ENOENT:
        case ENXIO:
        case ENODEV: {
            const std::string present = PresentBuses();
            return "There is no I2C bus " + node + ". " +
                   (present.empty()
                        ? std::string("No I2C bus is present: load the i2c-dev module "
                                      "(\"sudo modprobe i2c-dev\") and check the adapter.")
                        : "Buses present: " + present + ".");
        }
        case EACCES:
        case EPERM:
            return "No permission to open " + node +
                   ". The user needs read and write access to it, usually as a member of the "
                   "i2c group: check with \"ls -l " +
                   node +
                   "\" and \"id -nG\"; add the user with \"sudo usermod -aG i2c $USER\" and log "
                   "in again.";
        default:
            return "Can't open " + node + ": " + std::strerror(error) + ".";
    }
}

// The kernel's i2c-dev character devices.
constexpr unsigned kI2cDevMajor = 89;

bool IsI2cDevNode(const struct stat& node) {
    return S_ISCHR(node.st_mode) && major(node.st_rdev) == kI2cDevMajor;
}

std::string NotI2cDevReason(const std::string& node) {
    const std::string present = PresentBuses();
    return node + " is not an I2C bus (not a device node of the kernel's i2c-dev driver)." +
           (present.empty() ? std::string() : " Buses present: " + present + ".");
}

// What the kernel's answer to a failed transfer means.
void SetTransferCause(LinkState& link, int error) {
    const std::string said = std::string(std::strerror(error)) + " from " + link.Settings().bus;
    switch (error) {
        case ENXIO:
        case EREMOTEIO:
            link.SetCause(CauseKind::CameraNack, said);
            return;
        case ETIMEDOUT:
            link.SetCause(CauseKind::AdapterTimeout, said);
            return;
        default:
            link.SetCause(CauseKind::BusError, said);
    }
}

}  // namespace

bool ConnectI2cDev(LinkState& link, std::string& reason) {
    const LinkSettings& settings = link.Settings();
    CloseI2cDev(link);
    if (settings.bus.empty()) {
        link.SetCause(CauseKind::AdapterMissing, "the settings name no I2C bus");
        reason =
            "The settings name no I2C bus: add the key bus with the bus number (\"bus = 1\" for "
            "/dev/i2c-1) or the node's path (\"bus = /dev/i2c-1\").";
        return false;
    }
    // Only an i2c-dev node is opened read-write: opening another device may already act on it
    // (a watchdog starts counting, a modem line drops).
    struct stat node {};
    // The cause of a node that cannot be reached, looked at or opened.
    const auto unreachable = [&](int error) {
        reason = OpenFailureReason(settings.bus, error);
        const bool denied = error == EACCES || error == EPERM;
        link.SetCause(denied ? CauseKind::AccessDenied : CauseKind::AdapterMissing,
                      denied ? "no permission to open " + settings.bus +
                                   "; add the user to the i2c group (\"sudo usermod -aG i2c "
                                   "$USER\") and log in again"
                             : "there is no I2C bus " + settings.bus);
        return false;
    };
    if (::stat(settings.bus.c_str(), &node) != 0) {
        return unreachable(errno);
    }
    if (!IsI2cDevNode(node)) {
        reason = NotI2cDevReason(settings.bus);
        link.SetCause(CauseKind::AdapterMissing, settings.bus + " is not an I2C bus");
        return false;
    }
    const int descriptor = ::open(settings.bus.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        return unreachable(errno);
    }
    unsigned long functions = 0;
    if (::ioctl(descriptor, I2C_FUNCS, &functions) != 0) {
        reason = settings.bus + " is not an I2C bus (I2C_FUNCS: " + std::strerror(errno) + ").";
        ::close(descriptor);
        return false;
    }
    if ((functions & I2C_FUNC_I2C) == 0) {
        reason = settings.bus +
                 " cannot make plain I2C transfers (its adapter lacks I2C_FUNC_I2C, as an "
                 "SMBus-only controller does), which the camera needs.";
        ::close(descriptor);
        return false;
    }
    Descriptor(link) = descriptor;
    return true;
}

AccessStatus I2cDevAccess(LinkState& link, const CameraTransfer& transfer) {
    I2cDevState& state = link.StateOf<I2cDevState>(I2CDEV);
    const int descriptor = state.descriptor;
    if (descriptor < 0) {
        link.SetNotOpenCause(
            CauseKind::AdapterMissing,
            "the I2C bus " + link.Settings().bus + " is not open (see the connection message)");
        return kAccessFailed;
    }
    const std::uint16_t address = KernelAddress(link.Settings());
    std::array<std::uint8_t, kMaxWriteBytes> bytes{};
    i2c_msg messages[2] = {};
    i2c_rdwr_ioctl_data request{messages, 0};
    if (transfer.IsRead()) {
        auto subAddress = transfer.SubAddressBytes();
        std::copy(subAddress.begin(), subAddress.end(), bytes.begin());
        messages[0] = {address, 0, transfer.subAddressWidth, bytes.data()};
        messages[1] = {address, I2C_M_RD, transfer.length, transfer.data};
        request.nmsgs = 2;
    } else {
        const auto count = static_cast<std::uint16_t>(JoinSubAddressAndData(transfer, bytes));
        messages[0] = {address, 0, count, bytes.data()};
        request.nmsgs = 1;
    }
    const int transferred = ::ioctl(descriptor, I2C_RDWR, &request);
    if (transferred == static_cast<int>(request.nmsgs)) {
        return kAccessOk;
    }
    const int error = transferred < 0 ? errno : EIO;
    // The kernel's answer on a file whose adapter was removed (a USB I2C adapter pulled out):
    // the file stays dead, even once the bus is back.
    if (error == ENODEV) {
        state.Close();
        link.SetCause(CauseKind::AdapterUnplugged, "the I2C bus " + link.Settings().bus +
                                                       " went away (" + std::strerror(error) + ")");
        return kAccessFailed;
    }
    SetTransferCause(link, error);
    return kAccessFailed;
}

void CloseI2cDev(LinkState& link) {
    link.StateOf<I2cDevState>(I2CDEV).Close();
}

int I2cDevDescriptor(LinkState& link) {
    return Descriptor(link);
}

}  // namespace t9l53
