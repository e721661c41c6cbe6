/* Reads the firmware version of a T9L53 camera through the maker's USB I2C adapter.
 *
 * MinGW: gcc read_firmware.c -I..\include -L..\lib -lbusbridge -o read_firmware.exe
 * MSVC:  lib /def:..\lib\busbridge.def /machine:x64 /out:busbridge.lib   (/machine:x86 on x86)
 *        cl read_firmware.c /I..\include busbridge.lib
 * Run it with busbridge.dll beside it or on PATH. */
#include <stdio.h>

#include "busbridge.h"

#define CAMERA_ADDRESS 0x70
/* The camera's registers are read at sub-address 0x3100 + register (written at 0x3000 + ...). */
#define READ_SUB_ADDRESS(reg) (0x3100 + (reg))
#define FIRMWARE_MAJOR_REGISTER 0xFF
#define FIRMWARE_MINOR_REGISTER 0xFE

int main(void) {
    char text[BUSBRIDGE_TEXT_BUFFER_SIZE];
    uint8_t major = 0;
    uint8_t minor = 0;
    BusBridgeStatus status;
    BusBridgeHandle handle;
    const int32_t opened = IICInit(CAMERA_ADDRESS, 100000, 1000);

    if (opened < 0) {
        fprintf(stderr, "No adapter: %s\n", ErrorString(0, text));
        return 1;
    }
    handle = (BusBridgeHandle)opened;
    SetAddress(handle, CAMERA_ADDRESS);
    status = ReceiveSub(handle, 2, READ_SUB_ADDRESS(FIRMWARE_MAJOR_REGISTER), &major, 1, 0);
    if (status == 0) {
        status = ReceiveSub(handle, 2, READ_SUB_ADDRESS(FIRMWARE_MINOR_REGISTER), &minor, 1, 0);
    }
    if (status != 0) {
        fprintf(stderr, "Reading the camera failed: %s\n", ErrorString(handle, text));
        IICClose(handle);
        return 1;
    }
    printf("Firmware version %u.%u\n", (unsigned)major, (unsigned)minor);
    IICClose(handle);
    return 0;
}
