// Runs under t9l53_add_emulated_gtest with EMULATE_ARGS --nack "31 0A": every case meets the
// adapter that t9l53-emulate presents, with that fault.
#include <gtest/gtest.h>

#include "adapter_usb_client.h"

namespace t9l53::emu {
namespace {

using Bytes = std::vector<std::uint8_t>;

test::AdapterUsbClient OpenClient() {
    std::string error;
    auto client = test::AdapterUsbClient::Open(error);
    if (!client) {
        ADD_FAILURE() << "no adapter: " << error;
        std::abort();
    }
    return std::move(*client);
}

TEST(EmulatedGtestHelper, FaultFromTheEmulateArguments) {
    auto client = OpenClient();
    EXPECT_EQ(client.Run({0x08, 0x00, 0x01, 0x38, 0x0A, 0x31}, std::nullopt).status, 5);
    EXPECT_EQ(client.Run({0x08, 0x00, 0x01, 0x38, 0x0B, 0x31}, std::nullopt).status, 0);
}

TEST(EmulatedGtestHelper, EveryCaseStartsWithAFactoryCamera) {
    auto client = OpenClient();
    const auto read = client.Run({0x08, 0x00, 0x01, 0x38, 0x00, 0x31}, std::nullopt);
    EXPECT_EQ(read.data, Bytes{0x80});
    EXPECT_EQ(client.Run({0x01, 0x00, 0x03, 0x38, 0x00, 0x30}, Bytes{0x30, 0x00, 0x01}).status, 0);
}

}  // namespace
}  // namespace t9l53::emu
