// Resource and command numbers of the program, shared by the resource script and the code.
#pragma once

#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_MAIN_WINDOW 102
#define IDR_PROGRAM_ICON 128
#define IDC_ABOUT_VERSION 1001
// The link status line under the controls (the layout's numbers stay below it).
#define IDC_LINK_STATUS 2900
// The system menu's "&About" entry.
#define IDM_ABOUTBOX 0x0010
#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
