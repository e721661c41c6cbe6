/* A plain C program that knows the bridge only through busbridge.h and libbusbridge: it drives
 * the camera the way the control program does (open, address, one transfer, close) and exits 0
 * when every step answered as expected. */
#include <stdio.h>
#include <string.h>

#include "busbridge.h"

#define CAMERA_ADDRESS 0x70
#define CONTRAST_REGISTER 0x01

static int failures = 0;

static void expect_ok(const char* step, BusBridgeStatus status) {
    char text[BUSBRIDGE_TEXT_BUFFER_SIZE];
    if (status != 0) {
        printf("%s failed: %d %s\n", step, status, ErrorString(0, text));
        ++failures;
    }
}

/* One camera access: open, set the address, one sub-address transfer, close. */
static BusBridgeStatus access_camera(int write, uint16_t sub_address, uint8_t width, uint8_t* data,
                                     int32_t length) {
    BusBridgeStatus status;
    int32_t handle = IICInit(CAMERA_ADDRESS, 100, 1000);
    if (handle < 0) {
        return (BusBridgeStatus)BUSBRIDGE_ERROR_USB_DEVICE_NOT_FOUND;
    }
    SetAddress((BusBridgeHandle)handle, CAMERA_ADDRESS);
    if (write) {
        status = SendSub((BusBridgeHandle)handle, width, sub_address, data, length, 0);
    } else {
        status = ReceiveSub((BusBridgeHandle)handle, width, sub_address, data, length, 0);
    }
    IICClose((BusBridgeHandle)handle);
    return status;
}

int main(void) {
    uint8_t value = 0x5A;
    uint8_t read_back = 0;
    uint8_t serial[16];
    uint16_t fixed_version[3];
    uint16_t driver_version[3];
    int32_t handle;
    size_t i;

    expect_ok("register write", access_camera(1, 0x3000 + CONTRAST_REGISTER, 2, &value, 1));
    expect_ok("register read", access_camera(0, 0x3100 + CONTRAST_REGISTER, 2, &read_back, 1));
    if (read_back != value) {
        printf("register read gave 0x%02X, not 0x%02X\n", read_back, value);
        ++failures;
    }
    memset(serial, 0, sizeof serial);
    expect_ok("serial number", access_camera(0, 0x25, 1, serial, 16));

    handle = IICInit(CAMERA_ADDRESS, 100, 1000);
    if (handle < 0) {
        printf("IICInit failed\n");
        return 1;
    }
    expect_ok("versions", GetVersions((BusBridgeHandle)handle, fixed_version, driver_version));
    if (fixed_version[0] != 3 || fixed_version[1] != 0 || fixed_version[2] != 1) {
        printf("fixed version %u.%u.%u\n", fixed_version[0], fixed_version[1], fixed_version[2]);
        ++failures;
    }
    IICClose((BusBridgeHandle)handle);

    printf("contrast 0x%02X, serial", read_back);
    for (i = 0; i < sizeof serial; ++i) {
        printf(" %02X", serial[i]);
    }
    printf(", driver %u.%u.%u, %d failures\n", driver_version[0], driver_version[1],
           driver_version[2], failures);
    return failures == 0 ? 0 : 1;
}
