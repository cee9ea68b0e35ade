// quillary-pack pack SRC DEST | unpack SRC DEST
// Packs or unpacks a file in the program's packed-file format. Exit status 0
// on success; on failure the coder's error text goes to stderr, the status is
// non-zero and DEST is left as it was. No message box is ever shown.
#include "data/Huffman.h"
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

[[noreturn]] void fileError(const QString& path, const QString& why)
{
    throw ProgramError(kSource, QStringLiteral("%1: %2").arg(path, why), 75);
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
        if (args[1] == QLatin1String("pack")) {
            QSaveFile f(dest);
            if (!f.open(QIODevice::WriteOnly))
                fileError(dest, f.errorString());
            try {
                coder.PackFile(src, f);
            } catch (...) {
                f.cancelWriting();
                throw;
            }
            if (!f.commit())
                fileError(dest, f.errorString());
        } else
            coder.DecodeFile(src, dest);
    } catch (const std::exception& e) {
        const auto* own = dynamic_cast<const ProgramError*>(&e);
        std::fprintf(stderr, "quillary-pack: %s\n", own ? qPrintable(own->description()) : e.what());
        return 1;
    }
    return 0;
}
