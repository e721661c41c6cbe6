/* A C program built against the installed busbridge: it links, loads and answers. */
#include <busbridge.h>
#include <stdio.h>
#include <string.h>

int main(void) {
    char text[BUSBRIDGE_TEXT_BUFFER_SIZE];
    /* No adapter is attached here: opening must fail and say why. */
    if (IICInit(0x70, 100000, 1000) != BUSBRIDGE_INVALID_HANDLE) {
        fprintf(stderr, "IICInit found an adapter\n");
        return 1;
    }
    ErrorString(0, text);
    if (text[0] == '\0') {
        fprintf(stderr, "no error text\n");
        return 1;
    }
    printf("busbridge without an adapter: %s\n", text);
    return 0;
}
