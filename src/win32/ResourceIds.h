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
