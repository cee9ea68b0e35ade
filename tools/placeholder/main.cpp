// Draws the placeholder photo ck99.gif: a grey figure of a person on a light
// ground in a thin frame, written as a GIF file.
//
//     quillary-placeholder <output.gif>
//
// Qt reads GIF files but does not write them, so the file is written here. The
// image data is stored without compression: every pixel is one 9-bit literal
// code, with a clear code before the decoder's code table would grow past 9
// bits. The picture is small, so the file stays small.

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <climits>
#include <cstdio>

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 120;

// The palette: ground, figure, frame, white.
const QRgb kColours[] = {qRgb(0xEE, 0xEE, 0xEE), qRgb(0x99, 0x99, 0x99), qRgb(0x66, 0x66, 0x66), qRgb(0xFF, 0xFF, 0xFF)};

QImage draw()
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(kColours[0]);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(kColours[1]));
    // Head and shoulders.
    p.drawEllipse(QRectF(kWidth * 0.32, kHeight * 0.16, kWidth * 0.36, kWidth * 0.40));
    QPainterPath body;
    body.addRoundedRect(QRectF(kWidth * 0.14, kHeight * 0.56, kWidth * 0.72, kHeight * 0.50), 18, 18);
    p.drawPath(body);
    // The frame.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(kColours[2]), 1));
    p.drawRect(0, 0, kWidth - 1, kHeight - 1);
    p.end();
    return image;
}

int nearest(QRgb c)
{
    int best = 0;
    int bestDistance = INT_MAX;
    for (int i = 0; i < 4; ++i) {
        const int dr = qRed(c) - qRed(kColours[i]), dg = qGreen(c) - qGreen(kColours[i]), db = qBlue(c) - qBlue(kColours[i]);
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

void put16(QByteArray& out, int v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

// Packs codes of a fixed width, least significant bit first.
class BitWriter {
public:
    void put(int code, int width)
    {
        m_buffer |= static_cast<quint32>(code) << m_bits;
        m_bits += width;
        while (m_bits >= 8) {
            m_bytes.append(char(m_buffer & 0xFF));
            m_buffer >>= 8;
            m_bits -= 8;
        }
    }
    QByteArray finish()
    {
        if (m_bits > 0)
            m_bytes.append(char(m_buffer & 0xFF));
        m_buffer = 0;
        m_bits = 0;
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    quint32 m_buffer = 0;
    int m_bits = 0;
};

QByteArray gif(const QImage& image)
{
    constexpr int kMinCodeSize = 8;
    constexpr int kClear = 1 << kMinCodeSize;
    constexpr int kEnd = kClear + 1;
    constexpr int kCodeWidth = kMinCodeSize + 1;
    // After a clear the decoder adds one table entry per code from the second
    // on; 253 literals keep the table below 512 entries, so 9 bits stay enough.
    constexpr int kRun = 253;

    QByteArray out("GIF89a");
    put16(out, image.width());
    put16(out, image.height());
    out.append(char(0xF7));  // a global colour table of 256 entries, 8 bits per primary
    out.append(char(0));     // background colour index
    out.append(char(0));     // no aspect ratio
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < 4 ? kColours[i] : qRgb(0, 0, 0);
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    out.append(char(0x2C));  // image descriptor
    put16(out, 0);
    put16(out, 0);
    put16(out, image.width());
    put16(out, image.height());
    out.append(char(0));  // no local colour table, not interlaced
    out.append(char(kMinCodeSize));

    BitWriter bits;
    int run = 0;
    bits.put(kClear, kCodeWidth);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (run == kRun) {
                bits.put(kClear, kCodeWidth);
                run = 0;
            }
            bits.put(nearest(image.pixel(x, y)), kCodeWidth);
            ++run;
        }
    }
    bits.put(kEnd, kCodeWidth);
    const QByteArray data = bits.finish();
    for (int i = 0; i < data.size(); i += 255) {
        const QByteArray block = data.mid(i, 255);
        out.append(char(block.size()));
        out.append(block);
    }
    out.append(char(0));     // end of the image data
    out.append(char(0x3B));  // trailer
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: quillary-placeholder <output.gif>\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(gif(draw())) < 0) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
