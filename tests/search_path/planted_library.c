/* Stands in for a library planted by someone else: loading it leaves a marker in the folder
 * named by T9L53_PLANTED_MARKER. */
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

__attribute__((constructor)) static void LeaveMarker(void) {
    const char* marker = getenv("T9L53_PLANTED_MARKER");
    if (marker != NULL) {
        int file = open(marker, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (file >= 0) {
            close(file);
        }
    }
}
