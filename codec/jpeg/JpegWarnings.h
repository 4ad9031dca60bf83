// Which of libjpeg's warnings mean that a picture's data was lost, skipped or
// made up, in one place for the JPEG reader (which has the warning's code)
// and for libtiff's JPEG strips (whose codec passes the warning on as text).
#pragma once

namespace orvane::codec {

// The warning of libjpeg message code `code`, with its parameters `numbers`
// (JWRN_EXTRANEOUS_DATA: the bytes skipped, then the marker found), met
// before the header's end or, `inScans`, in the coded data after it.
bool JpegWarningMeansDamage(int code, const int numbers[2], bool inScans);

// The same for a warning known only by its text, as libjpeg formats it, met
// in the coded data: the code found again from libjpeg's message table.
bool JpegWarningTextMeansDamage(const char* text);

}  // namespace orvane::codec
