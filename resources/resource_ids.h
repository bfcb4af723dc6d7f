// Identifiers of the program's resources, shared by the .rc files and the code.
#pragma once

#define IDI_MAINICON 1  // the program's main icon (also the tray icon)
#define IDB_BROWSE 101  // the browse button's picture in the database settings window
