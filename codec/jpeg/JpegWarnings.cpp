// JpegWarningMeansDamage: the list of libjpeg's warnings and why each is or is
// not damage; the text of a warning matched against libjpeg's own message
// table to find its code.
#include "codec/jpeg/JpegWarnings.h"

#include <cstdio>  // jpeglib.h needs FILE declared first
#include <jpeglib.h>
// After jpeglib.h, whose jconfig.h says that arithmetic coding is read, so
// that its warning is listed.
#include <jerror.h>

#include <cstring>
#include <string>

namespace orvane::codec {

// libjpeg goes on past broken data with a warning and rows it made up (grey,
// or what the broken codes happen to decode to); these warnings fail the
// reading instead. Damage:
//   JWRN_ARITH_BAD_CODE, JWRN_HUFF_BAD_CODE  a code that means nothing: the
//       rest of the restart interval is lost;
//   JWRN_HIT_MARKER, JWRN_JPEG_EOF  the scan's data ends before its last
//       block (a cut file; libjpeg pads it with an end marker of its own);
//   JWRN_MUST_RESYNC  a restart marker missing or out of order: the intervals
//       between are lost;
//   JWRN_BOGUS_PROGRESSION, JWRN_NOT_SEQUENTIAL  scans that do not add up to
//       the picture's coefficients, so that some stay zero;
//   JWRN_EXTRANEOUS_DATA inside the scans, before any marker but the end of
//       the picture: the interval held bytes its blocks did not use, so they
//       were decoded from the wrong bits (zeroed or flipped bytes do this).
// Harmless, and let pass: stray bytes between the header's segments or
// before the end marker once every block is decoded (some writers pad),
// JWRN_ADOBE_XFORM and JWRN_JFIF_MAJOR (versions this decoder reads as the
// known ones), JWRN_BOGUS_ICC (a colour profile, which is not used) and
// JWRN_TOO_MUCH_DATA (the writer's side only).
bool JpegWarningMeansDamage(int code, const int numbers[2], bool inScans) {
    switch (code) {
        case JWRN_ARITH_BAD_CODE:
        case JWRN_BOGUS_PROGRESSION:
        case JWRN_HIT_MARKER:
        case JWRN_HUFF_BAD_CODE:
        case JWRN_JPEG_EOF:
        case JWRN_MUST_RESYNC:
        case JWRN_NOT_SEQUENTIAL: return true;
        case JWRN_EXTRANEOUS_DATA: return inScans && numbers[1] != JPEG_EOI;
        default: return false;
    }
}

namespace {
// Whether `text` is what libjpeg's `format` makes of some numbers (every
// warning's format takes numbers only): the format read back over the text,
// each conversion suppressed, to the text's end.
bool Formats(const char* format, const char* text) {
    std::string skipping;
    for (const char* f = format; *f != '\0'; ++f) {
        skipping += *f;
        if (*f == '%' && f[1] != '%') skipping += '*';
    }
    skipping += "%n";
    int end = -1;
    return std::sscanf(text, skipping.c_str(), &end) == 0 && end >= 0 && text[end] == '\0';
}
}  // namespace

bool JpegWarningTextMeansDamage(const char* text) {
    static const int kWarnings[] = {JWRN_ADOBE_XFORM,       JWRN_ARITH_BAD_CODE,  JWRN_BOGUS_ICC,
                                    JWRN_BOGUS_PROGRESSION, JWRN_EXTRANEOUS_DATA, JWRN_HIT_MARKER,
                                    JWRN_HUFF_BAD_CODE,     JWRN_JFIF_MAJOR,      JWRN_JPEG_EOF,
                                    JWRN_MUST_RESYNC,       JWRN_NOT_SEQUENTIAL,  JWRN_TOO_MUCH_DATA};
    jpeg_error_mgr errors;
    jpeg_std_error(&errors);
    for (int code : kWarnings) {
        if (code > errors.last_jpeg_message || !Formats(errors.jpeg_message_table[code], text)) continue;
        int numbers[2] = {0, 0};
        if (code == JWRN_EXTRANEOUS_DATA) {
            // Its format: the bytes skipped (%u), then the marker (0x%02x).
            unsigned skipped = 0, marker = 0;
            if (std::sscanf(text, errors.jpeg_message_table[code], &skipped, &marker) != 2) return true;
            numbers[0] = static_cast<int>(skipped), numbers[1] = static_cast<int>(marker);
        }
        return JpegWarningMeansDamage(code, numbers, true);
    }
    // Not one of libjpeg's warnings as this libjpeg words them: damage, as
    // any other codec's warning while decoding.
    return true;
}

}  // namespace orvane::codec
