// Resource identifiers of the application: its dialog, controls and icon.
#pragma once

#define IDD_ORVANE_DIALOG 102
#define IDR_MAINFRAME 128

#define IDC_INPUT_FILE 1000
#define IDC_OUTPUT_FILE 1001
#define IDC_LAT_TOP 1002
#define IDC_LAT_BOTTOM 1003
#define IDC_OUT_LAT_TOP 1004
#define IDC_IMAGE_SIZE 1005
#define IDC_PREVIEW_FRAME 1006
#define IDC_PREVIEW 3

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
