#pragma once
// Numbers of the window program's resources, shared by ondravel.rc and the code that loads them. Plain
// macros: the resource compiler reads this file too.

#define IDI_ONDRAVEL 1  // the program's icon (first, so that the shell shows it for the .exe)
#define IDI_SERIAL 101
#define IDI_NETWORK 102
#define IDI_OK 103
#define IDI_CANCEL 104
#define IDI_ADVANCED 105
#define IDI_FOLDER 106

// The "Find UPS..." window: its dialog template and controls (its Use and Cancel buttons are IDOK and
// IDCANCEL, as the dialog manager's Enter and Escape expect).
#define IDD_FINDUPS 200
#define IDC_FINDER_LIST 201
#define IDC_FINDER_BAR 202
#define IDC_FINDER_STATUS 203
