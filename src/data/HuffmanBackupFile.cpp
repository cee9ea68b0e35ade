// The coder's file packing with its own messages, kept apart from the coder so
// that the coder needs no window library (quillary-pack is built from the
// coder alone).
#include "data/Huffman.h"

#include "platform/MessageBox.h"
#include "platform/ProgramError.h"

#include <QFileInfo>
#include <QSaveFile>

namespace {

constexpr long kDiskNotReady = 71;
constexpr long kFileAccess = 75;

} // namespace

// Packs into a QSaveFile, which keeps the output in a temporary file until commit, so a failed
// backup leaves an earlier file at DestFile as it was. Each failure is thrown to the handler at
// the end, which turns it into one box and a false result.
bool clsHuffman::EncodeFile(const QString& SourceFile, const QString& DestFile)
{
    const QString source = QStringLiteral("clsHuffman.EncodeFile()");
    try {
        const QFileInfo fi(SourceFile);
        // A folder also passes exists(), so isFile() is what refuses it.
        if (!fi.exists() || !fi.isFile())
            throw ProgramError(source, QStringLiteral("Source file does not exist"));
        QSaveFile f(DestFile);
        if (!f.open(QIODevice::WriteOnly))
            throw ProgramError(source, QStringLiteral("%1: %2").arg(DestFile, f.errorString()), kFileAccess);
        // PackFile may already have written part of its output when it throws. Cancelling discards
        // that part, and the rethrow lets the outer handler report the cause.
        try {
            PackFile(SourceFile, f);
        } catch (...) {
            f.cancelWriting();
            throw;
        }
        // Success may be announced only after this: commit also returns false when an earlier
        // write failed.
        if (!f.commit())
            throw ProgramError(source, QStringLiteral("%1: %2").arg(DestFile, f.errorString()), kFileAccess);
        msg::show(QStringLiteral("Your database is now Backed up and saved.\r\nRemember to Back your database everyday"),
            msg::Buttons::Ok, msg::Icon::Information);
        return true;
    } catch (const std::exception& e) {
        const long number = msg::errorNumber(e);
        const QString description = msg::errorDescription(e);
        if (number == kDiskNotReady)
            msg::show(QStringLiteral("There is no discette in drive A:\r\nPlease insert a disk to backup your data\r\n")
                    + description,
                msg::Buttons::Ok, msg::Icon::Exclamation);
        else
            msg::show(QString::number(number) + QStringLiteral("\r\n") + description, msg::Buttons::Ok, msg::Icon::None);
        return false;
    }
}

