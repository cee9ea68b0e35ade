// quillary-pack pack SRC DEST | unpack SRC DEST
// Packs or unpacks a file in the program's packed-file format. Exit status 0
// on success; on failure the coder's error text goes to stderr, the status is
// non-zero and DEST is left as it was. No message box is ever shown.
#include "data/Huffman.h"
#include "platform/MessageBox.h"
#include "platform/ProgramError.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <exception>

namespace {

const QString kSource = QStringLiteral("quillary-pack");
// Big files go a megabyte per call (one call for a whole big file is slow).
constexpr qint64 kChunk = qint64(1) << 20;

[[noreturn]] void fileError(const QString& path, const QString& why)
{
    throw ProgramError(kSource, QStringLiteral("%1: %2").arg(path, why), 75);
}

QByteArray readFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        throw ProgramError(kSource, QStringLiteral("Source file does not exist"));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fileError(path, f.errorString());
    const qint64 size = f.size();
    QByteArray data(size, Qt::Uninitialized);
    for (qint64 done = 0; done < size;) {
        const qint64 got = f.read(data.data() + done, std::min(kChunk, size - done));
        if (got <= 0)
            fileError(path, f.errorString());
        done += got;
    }
    return data;
}

// Through a temporary file beside DEST that replaces it only when complete.
void writeFile(const QString& path, const QByteArray& data)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        fileError(path, f.errorString());
    for (qint64 done = 0; done < data.size();) {
        const qint64 put = f.write(data.constData() + done, std::min(kChunk, data.size() - done));
        if (put <= 0) {
            const QString why = f.errorString();
            f.cancelWriting();
            fileError(path, why);
        }
        done += put;
    }
    if (!f.commit())
        fileError(path, f.errorString());
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 || (args[1] != QLatin1String("pack") && args[1] != QLatin1String("unpack"))) {
        std::fprintf(stderr, "usage: quillary-pack pack|unpack SRC DEST\n");
        return 2;
    }
    const QString& src = args[2];
    const QString& dest = args[3];
    try {
        clsHuffman coder;
        if (args[1] == QLatin1String("pack"))
            writeFile(dest, coder.EncodeByte(readFile(src)));
        else
            coder.DecodeFile(src, dest);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quillary-pack: %s\n", qPrintable(msg::errorDescription(e)));
        return 1;
    }
    return 0;
}
