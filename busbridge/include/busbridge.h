/* busbridge: I2C transactions on the maker's USB I2C adapter.
 *
 * Open the adapter with IICInit (it returns a handle from 0 to 99, or -1), choose the device
 * address with SetAddress, transfer with Send/Receive and their sub-address forms, close with
 * IICClose. Every status is 0 for success, a positive error code (IICError, ErrorString) or -1
 * for a handle that names no open device. The error code is one for the whole process: the
 * library is used from one thread at a time.
 *
 * Device addresses are in 8-bit (write) form: the 7-bit I2C address shifted left by one.
 * Lengths are 0 to 64 bytes; anything else is refused with code 33 and no bus traffic. A data
 * pointer of NULL with a length above 0 fails likewise before anything is sent: code 12 for a
 * write, 13 for a read.
 *
 * After a transfer that failed on USB (codes 11 to 13, a time-out among them) the next
 * transaction, on whichever handle, first takes what the adapter still delivers for the failed
 * one (a short wait on its two IN pipes), so that it gets its own status and data.
 *
 * Where this library is stricter than the original: a NULL result pointer to BusScan,
 * GetDeviceAddress, GetVersions or CheckI2CBus gives 13 (nothing is written through it), and a
 * bus status read (CheckI2CBus) that moves other than one byte fails with 13.
 */
#ifndef BUSBRIDGE_H
#define BUSBRIDGE_H

#include <stdint.h>

/* The calling convention of every export: the Windows standard call on 32-bit Windows. */
#if defined(_WIN32) && !defined(_WIN64)
#define BUSBRIDGE_CALL __stdcall
#else
#define BUSBRIDGE_CALL
#endif

/* BUSBRIDGE_BUILDING is defined only while the library itself is compiled; BUSBRIDGE_STATIC
 * when its objects are linked in directly rather than loaded as a shared library. */
#if defined(BUSBRIDGE_STATIC) && !defined(BUSBRIDGE_BUILDING)
#define BUSBRIDGE_API
#elif defined(_WIN32)
#if defined(BUSBRIDGE_BUILDING)
#define BUSBRIDGE_API __declspec(dllexport)
#else
#define BUSBRIDGE_API __declspec(dllimport)
#endif
#elif defined(BUSBRIDGE_BUILDING)
#define BUSBRIDGE_API __attribute__((visibility("default")))
#else
#define BUSBRIDGE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Status of a transfer or query: 0 success, a positive error code, or -1 for a bad handle. */
typedef int16_t BusBridgeStatus;

/* Handles from IICInit; 0 to 99. */
typedef uint32_t BusBridgeHandle;

/* Result of IICInit when no handle could be handed out. */
#define BUSBRIDGE_INVALID_HANDLE (-1)
/* Status of every call on a handle that names no open device. */
#define BUSBRIDGE_STATUS_BAD_HANDLE (-1)
/* The largest transfer length. */
#define BUSBRIDGE_MAX_LENGTH 64
/* ErrorString's buffer must hold at least this many bytes (the longest text and its zero). */
#define BUSBRIDGE_TEXT_BUFFER_SIZE 52

/* Error codes the library sets itself; the adapter's status byte passes through unchanged. */
#define BUSBRIDGE_ERROR_NONE 0
#define BUSBRIDGE_ERROR_DEVICE_NOT_AVAILABLE 9
#define BUSBRIDGE_ERROR_UNKNOWN_TRANSFER 10
#define BUSBRIDGE_ERROR_USB_COMMAND 11
#define BUSBRIDGE_ERROR_USB_WRITE 12
#define BUSBRIDGE_ERROR_USB_READ 13
#define BUSBRIDGE_ERROR_DEVICE_NOT_PRESENT 15
#define BUSBRIDGE_ERROR_OS_NOT_SUPPORTED 16
#define BUSBRIDGE_ERROR_OS_QUERY_FAILED 17
#define BUSBRIDGE_ERROR_INVALID_HANDLE 18
#define BUSBRIDGE_ERROR_NO_LPT_DEVICE 20
#define BUSBRIDGE_ERROR_USB_DEVICE_NOT_FOUND 22
#define BUSBRIDGE_ERROR_MAX_DEVICES_EXCEEDED 23
/* The adapter went away (unplugged) after it was opened: every transfer on its handle fails so
 * at once, without waiting; close the handle and open the adapter again with IICInit once it is
 * back (IICInit finds the new device). Not in the original library. */
#define BUSBRIDGE_ERROR_USB_DEVICE_UNPLUGGED 25
#define BUSBRIDGE_ERROR_LENGTH_EXCEEDED 33

/* Ordinal 1. A plain write of write_length bytes, then a plain read of read_length bytes on the
 * same device address. When the write fails a zero-length write follows (to end the bus
 * transaction) and the write's status is returned and stays the error code; a write refused
 * before it started (length, NULL data) is followed by nothing. */
BUSBRIDGE_API BusBridgeStatus BUSBRIDGE_CALL SendReceive(BusBridgeHandle handle,
                                                         const uint8_t* write_data,
                                                         int32_t write_length, uint8_t* read_data,
                                                         int32_t read_length);
/* Ordinal 2: the same function as SendReceive. */
BUSBRIDGE_API BusBridgeStatus BUSBRIDGE_CALL SendSend(BusBridgeHandle handle,
                                                      const uint8_t* write_data,
                                                      int32_t write_length, uint8_t* read_data,
                                                      int32_t read_length);

/* Ordinal 3. 1 when the process-wide error code is above 0, else 0; the handle is ignored. */
BUSBRIDGE_API int32_t BUSBRIDGE_CALL IICError(BusBridgeHandle handle);

/* Ordinal 4. Copies the text of the process-wide error code, with its terminating zero, into
 * text (BUSBRIDGE_TEXT_BUFFER_SIZE bytes at least) and returns text; the handle is ignored. */
BUSBRIDGE_API char* BUSBRIDGE_CALL ErrorString(BusBridgeHandle handle, char* text);

/* Ordinal 5. Opens the first present adapter for device_address and returns its handle, or -1
 * (the error code says why). The bit rate and the third argument have no effect. */
BUSBRIDGE_API int32_t BUSBRIDGE_CALL IICInit(uint8_t device_address, int32_t bit_rate,
                                             int32_t third_argument);

/* Ordinal 6. Closes the adapter and frees the handle for the next IICInit. */
BUSBRIDGE_API void BUSBRIDGE_CALL IICClose(BusBridgeHandle handle);

/* Ordinal 7. Plain write; mode 0, 1 or 3 (any other mode sends nothing and returns 0). */
BUSBRIDGE_API BusBridgeStatus BUSBRIDGE_CALL Send(BusBridgeHandle handle, const uint8_t* data,
                                                  uint8_t mode, int32_t length);

/* Ordinal 8. Write preceded by a sub-address of sub_address_width bytes (1 or 2, high byte
 * first) with mode 0; mode 2 always sends a two-byte sub-address. Other combinations send
 * nothing and return 0. */
BUSBRIDGE_API BusBridgeStatus BUSBRIDGE_CALL SendSub(BusBridgeHandle handle,
                                                     uint8_t sub_address_width,
                                                     uint16_t sub_address, const uint8_t* data,
                                                     int32_t length, uint8_t mode);

/* Ordinal 9. Each data byte preceded by its own sub-address, counting up from sub_address;
 * two-byte sub-addresses for width 2, one-byte ones for any other width. */
BUSBRIDGE_API BusBridgeStatus BUSBRIDGE_CALL SendSubInterLeaved(BusBridgeHandle handle,
                                                                uint8_t sub_address_width,
                                                                uint16_t sub_address,
                                                                const uint8_t* data,
                                                                int32_t length);

/* Ordinal 10. Plain read; mode 0, 1 or 3 (any other mode reads nothing and returns 0). */
BUSBRIDGE_API BusBridgeStatus BUSBRIDGE_CALL Receive(BusBridgeHandle handle, uint8_t* data,
                                                     uint8_t mode, int32_t length);

/* Ordinal 11. Read after a sub-address; widths and modes as for SendSub. */
BUSBRIDGE_API BusBridgeStatus BUSBRIDGE_CALL ReceiveSub(BusBridgeHandle handle,
                                                        uint8_t sub_address_width,
                                                        uint16_t sub_address, uint8_t* data,
                                                        int32_t length, uint8_t mode);

/* Ordinal 12. Interleaved read; widths as for SendSubInterLeaved. */
BUSBRIDGE_API BusBridgeStatus BUSBRIDGE_CALL ReceiveSubInterLeaved(BusBridgeHandle handle,
                                                                   uint8_t sub_address_width,
                                                                   uint16_t sub_address,
                                                                   uint8_t* data, int32_t length);

/* Ordinal 13. Sets the device address of later transfers on this handle; no bus traffic. */
BUSBRIDGE_API void BUSBRIDGE_CALL SetAddress(BusBridgeHandle handle, uint8_t device_address);

/* Ordinal 14. Probes the 128 write addresses 0x00 to 0xFE and stores the number that answer
 * in number_found; GetDeviceAddress reads them back in ascending order. Returns 0 and leaves
 * the error code at 0. */
BUSBRIDGE_API BusBridgeStatus BUSBRIDGE_CALL BusScan(BusBridgeHandle handle, uint8_t* number_found);

/* Ordinal 15. The index-th address found by the last BusScan on this handle; 15 when there is
 * no such entry. */
BUSBRIDGE_API BusBridgeStatus BUSBRIDGE_CALL GetDeviceAddress(BusBridgeHandle handle, uint8_t index,
                                                              uint8_t* address);

/* Ordinal 16. The adapter has no parallel port: always 20. */
BUSBRIDGE_API BusBridgeStatus BUSBRIDGE_CALL WriteParPortData(BusBridgeHandle handle,
                                                              int32_t value);

/* Ordinal 17. The adapter has no parallel port: 0 (and code 20), 0xFF for a bad handle. */
BUSBRIDGE_API uint8_t BUSBRIDGE_CALL ReadParPortStatus(BusBridgeHandle handle);

/* Ordinal 18 is assigned to no function. */

/* Ordinal 19. The library's version (3, 0, 1) and the USB driver's version (each part 0xFFFF
 * when unknown), most significant part first. */
BUSBRIDGE_API BusBridgeStatus BUSBRIDGE_CALL GetVersions(BusBridgeHandle handle,
                                                         uint16_t fixed_version[3],
                                                         uint16_t driver_version[3]);

/* Ordinal 20. Asks the adapter for one byte of bus state; 13 when the adapter moves other than
 * one byte, or when bus_state is NULL. */
BUSBRIDGE_API BusBridgeStatus BUSBRIDGE_CALL CheckI2CBus(BusBridgeHandle handle,
                                                         uint8_t* bus_state);

#ifdef __cplusplus
}
#endif

#endif /* BUSBRIDGE_H */
