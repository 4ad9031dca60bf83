// The Windows build's sys/stat.h: the C run-time's, its sizes 64-bit
// (_FILE_OFFSET_BITS), with the kinds of file POSIX names that Windows'
// status never reports.
#pragma once

#include_next <sys/stat.h>

#ifndef S_ISSOCK
#define S_ISSOCK(mode) 0
#endif
#ifndef S_ISLNK
#define S_ISLNK(mode) 0
#endif
