// Makes the application's icon, Orvane.ico, at build time: a globe with its
// graticule and the band of latitudes that the program moves. The icon group
// holds, in this order, the 48, 32, 24 and 16 pixel images at 4 bits, the same
// at 8 bits, the 256 pixel image as PNG, then the four at 32 bits with alpha.
// The 256 pixel PNG is also written on its own for the desktop entry.
//
// Usage: orvane_icon_generator OUTPUT.ico OUTPUT.png
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Appends the low byte first, so the file is little-endian on any host: 0x0128 goes out as 28 01.
// Bits above the sixteenth are dropped.
void Put16(Bytes& out, unsigned value) {
    out.push_back(static_cast<unsigned char>(value));
    out.push_back(static_cast<unsigned char>(value >> 8));
}
void Put32(Bytes& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// The picture at one size, drawn afresh so each size is sharp.
QImage Draw(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    const QRectF globe(s * 0.04, s * 0.04, s * 0.92, s * 0.92);
    const QPointF centre = globe.center();
    const double r = globe.width() / 2;

    QPainterPath disc;
    disc.addEllipse(globe);
    painter.fillPath(disc, QColor(0x1F, 0x5F, 0xA8));
    painter.setClipPath(disc);

    // The band of latitudes that slides, in the warm colour of the output.
    painter.fillRect(QRectF(globe.left(), centre.y() - r * 0.70, globe.width(), r * 0.45), QColor(0xF2, 0xA3, 0x3A));

    QPen line(QColor(255, 255, 255, 210));
    line.setWidthF(size >= 48 ? s / 48.0 * 1.5 : 1.0);
    painter.setPen(line);
    painter.setBrush(Qt::NoBrush);
    for (const double latitude : {-0.5, 0.0, 0.5}) {
        const double y = centre.y() + latitude * r;
        painter.drawLine(QPointF(globe.left(), y), QPointF(globe.right(), y));
    }
    for (const double width : {0.0, 0.55}) {
        if (width == 0.0)
            painter.drawLine(QPointF(centre.x(), globe.top()), QPointF(centre.x(), globe.bottom()));
        else
            painter.drawEllipse(centre, r * width, r);
    }
    painter.setClipping(false);
    QPen rim(QColor(0x0B, 0x2E, 0x57));
    rim.setWidthF(size >= 48 ? s / 48.0 * 1.5 : 1.0);
    painter.setPen(rim);
    painter.drawEllipse(globe);
    return image;
}

// The 16 colours of a 4-bit icon: the standard VGA set.
std::vector<QRgb> Palette16() {
    // Black has to stay at index 0, which Dib stores for see-through pixels. The entries carry no
    // alpha, and none is read from them.
    return {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
            0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
}

// The 256 colours of an 8-bit icon: a 6 x 6 x 6 cube and 40 greys.
std::vector<QRgb> Palette256() {
    std::vector<QRgb> palette;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) palette.push_back(qRgb(r * 51, g * 51, b * 51));
    for (int i = 0; i < 40; ++i) {
        // Spreads the greys evenly from 4 (i = 0) to 255 (i = 39); with the cube's 216 colours
        // they fill the table to exactly 256.
        const int grey = 4 + i * 251 / 39;
        palette.push_back(qRgb(grey, grey, grey));
    }
    return palette;
}

// Picks the entry with the least weighted squared distance, green counting most and blue least;
// alpha is ignored and a tie keeps the lower index. The disc's blue (31, 95, 168) gets index 6 of
// the 16 colours, at 2883 + 4356 + 3200 = 10439.
int Nearest(const std::vector<QRgb>& palette, QRgb colour) {
    int best = 0;
    long bestDistance = -1;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const long dr = qRed(palette[i]) - qRed(colour);
        const long dg = qGreen(palette[i]) - qGreen(colour);
        const long db = qBlue(palette[i]) - qBlue(colour);
        const long distance = dr * dr * 3 + dg * dg * 4 + db * db * 2;
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// One icon image as a device-independent bitmap: header (height doubled for
// the mask), colour table, colour rows bottom-up, then the 1-bit mask.
Bytes Dib(const QImage& image, int bitCount) {
    const int size = image.width();
    const std::vector<QRgb> palette = bitCount == 4 ? Palette16() : bitCount == 8 ? Palette256() : std::vector<QRgb>{};
    const int colourStride = (size * bitCount + 31) / 32 * 4;
    const int maskStride = (size + 31) / 32 * 4;
    Bytes out;
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(size));
    Put32(out, static_cast<std::uint32_t>(size * 2));
    Put16(out, 1);
    Put16(out, static_cast<unsigned>(bitCount));
    Put32(out, 0);
    Put32(out, static_cast<std::uint32_t>((colourStride + maskStride) * size));
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    for (const QRgb colour : palette) {
        out.push_back(static_cast<unsigned char>(qBlue(colour)));
        out.push_back(static_cast<unsigned char>(qGreen(colour)));
        out.push_back(static_cast<unsigned char>(qRed(colour)));
        out.push_back(0);
    }
    for (int y = size - 1; y >= 0; --y) {
        Bytes row(static_cast<std::size_t>(colourStride), 0);
        for (int x = 0; x < size; ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (bitCount == 32) {
                row[static_cast<std::size_t>(x) * 4 + 0] = static_cast<unsigned char>(qBlue(pixel));
                row[static_cast<std::size_t>(x) * 4 + 1] = static_cast<unsigned char>(qGreen(pixel));
                row[static_cast<std::size_t>(x) * 4 + 2] = static_cast<unsigned char>(qRed(pixel));
                row[static_cast<std::size_t>(x) * 4 + 3] = static_cast<unsigned char>(qAlpha(pixel));
                continue;
            }
            const int index = qAlpha(pixel) < 128 ? 0 : Nearest(palette, pixel);
            if (bitCount == 8) {
                row[static_cast<std::size_t>(x)] = static_cast<unsigned char>(index);
            } else {
                const std::size_t at = static_cast<std::size_t>(x) / 2;
                row[at] = static_cast<unsigned char>(row[at] | (x % 2 == 0 ? index << 4 : index));
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    // The mask: 1 where the picture is see-through.
    for (int y = size - 1; y >= 0; --y) {
        Bytes row(static_cast<std::size_t>(maskStride), 0);
        for (int x = 0; x < size; ++x)
            if (qAlpha(image.pixel(x, y)) < 128)
                row[static_cast<std::size_t>(x) / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

Bytes Png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // An empty result signals failure, which main tests for.
    if (!image.save(&buffer, "PNG")) return {};
    return Bytes(bytes.begin(), bytes.end());
}

// One image of the group, with `data` holding its bytes exactly as stored in the file, whether
// bitmap or PNG.
struct Entry {
    int size;
    int bitCount;
    Bytes data;
};

// Replaces an existing file. If the open fails, the stream stays in its failed state, the write
// does nothing and the result is false.
bool WriteFile(const char* path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT.ico OUTPUT.png\n", argv[0]);
        return 2;
    }
    const int sizes[] = {48, 32, 24, 16};
    std::vector<Entry> entries;
    for (const int bitCount : {4, 8})
        for (const int size : sizes) entries.push_back({size, bitCount, Dib(Draw(size), bitCount)});
    const Bytes png = Png(Draw(256));
    // Checked before either output is opened, so a failure here leaves existing files untouched.
    if (png.empty()) {
        std::fprintf(stderr, "%s: cannot make the 256 pixel PNG\n", argv[0]);
        return 1;
    }
    entries.push_back({256, 32, png});
    for (const int size : sizes) entries.push_back({size, 32, Dib(Draw(size), 32)});

    Bytes ico;
    Put16(ico, 0);
    Put16(ico, 1);  // an icon
    Put16(ico, static_cast<unsigned>(entries.size()));
    // Image data starts after the 6-byte header and a 16-byte directory entry per image: 13 images
    // give 214.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * entries.size());
    for (const Entry& entry : entries) {
        // Width and height have one byte each, and 0 stands for 256.
        ico.push_back(static_cast<unsigned char>(entry.size >= 256 ? 0 : entry.size));
        ico.push_back(static_cast<unsigned char>(entry.size >= 256 ? 0 : entry.size));
        ico.push_back(static_cast<unsigned char>(entry.bitCount == 4 ? 16 : 0));
        ico.push_back(0);
        Put16(ico, 1);
        Put16(ico, static_cast<unsigned>(entry.bitCount));
        Put32(ico, static_cast<std::uint32_t>(entry.data.size()));
        Put32(ico, offset);
        // The first image takes 40 + 64 + 32 * 48 = 1640 bytes, so the second starts at 1854.
        offset += static_cast<std::uint32_t>(entry.data.size());
    }
    // The data must follow in directory order without gaps, or the offsets above would point to
    // the wrong bytes.
    for (const Entry& entry : entries) ico.insert(ico.end(), entry.data.begin(), entry.data.end());

    // The PNG is attempted only once the icon has been written.
    if (!WriteFile(argv[1], ico) || !WriteFile(argv[2], png)) {
        std::fprintf(stderr, "%s: cannot write the icon\n", argv[0]);
        return 1;
    }
    return 0;
}
