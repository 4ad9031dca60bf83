// The entry point of an application built on the framework, in the Windows
// build: straight into the framework's entry. The command line is not looked
// at: the application takes no arguments.
#include "platform/Platform.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return AfxWinMain(); }
