// The Windows build's errno.h: the C run-time's, with the one POSIX value
// the shared code tests for that Windows never gives (a quota's EDQUOT, under
// Linux's number).
#pragma once

#include_next <errno.h>

#ifndef EDQUOT
#define EDQUOT 122
#endif
