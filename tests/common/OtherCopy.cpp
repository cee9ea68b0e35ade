/*
 * Runs a second process against a company database in two ways. OtherCopy starts this same
 * executable and talks to it in lines over its pipes: the child prints "open", answers each "save
 * N" with "saved" or "failed ...", and ends at an empty line. So hold comes first, each beginSave
 * is followed by saved, and release comes last. runInOtherCopy forks instead and learns the
 * outcome from the exit code alone.
 */
#include "common/OtherCopy.h"

#include "platform/Database.h"

#include <QCoreApplication>
#include <QProcess>
#include <cstdio>

#include <sys/wait.h>
#include <unistd.h>

namespace testing {

OtherCopy::OtherCopy() : m_process(std::make_unique<QProcess>()) {}

OtherCopy::~OtherCopy()
{
    release();
}

bool OtherCopy::hold(const QString& file)
{
    m_process->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold-company"), file});
    if (!m_process->waitForStarted())
        return false;
    // A copy that cannot open the file exits without printing to stdout, which ends this wait with
    // false.
    while (!m_process->canReadLine())
        if (!m_process->waitForReadyRead(30000))
            return false;
    return m_process->readLine().trimmed() == QByteArray("open");
}

bool OtherCopy::release()
{
    // The destructor releases again after an explicit release; the ended process then just reports
    // its exit once more.
    if (m_process->state() == QProcess::NotRunning)
        return m_process->exitStatus() == QProcess::NormalExit && m_process->exitCode() == 0;
    m_process->write("\n");
    m_process->closeWriteChannel();
    return m_process->waitForFinished(30000) && m_process->exitStatus() == QProcess::NormalExit
        && m_process->exitCode() == 0;
}

void OtherCopy::beginSave(qint64 voucherId)
{
    m_process->write("save " + QByteArray::number(voucherId) + '\n');
    m_process->waitForBytesWritten(30000);
}

bool OtherCopy::saved()
{
    while (!m_process->canReadLine())
        if (!m_process->waitForReadyRead(60000))
            return false;
    // An answer of "failed ..." also ends the wait, and gives false.
    return m_process->readLine().trimmed() == QByteArray("saved");
}

bool runInOtherCopy(const std::function<void()>& work)
{
    const QString file = db::filePath(db::CompanyDatabase);
    // An SQLite connection must not be carried across a fork, so it is closed first and each
    // process opens its own.
    db::close(db::CompanyDatabase);
    const pid_t pid = ::fork();
    if (pid == 0) {
        int code = 0;
        try {
            db::open(db::CompanyDatabase, file);
            work();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            code = 1;
        }
        // Ends without the exit handlers: nothing of this copy's state is
        // this process's to close.
        ::_exit(code);
    }
    int status = 0;
    // A failed fork gives -1, which skips the wait and returns false once the database is open
    // again.
    const bool ended = pid > 0 && ::waitpid(pid, &status, 0) == pid;
    db::open(db::CompanyDatabase, file);
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int runHoldingCopy(int argc, char** argv)
{
    // Returns before any application object exists, since the caller's main then makes its own.
    if (argc != 3 || qstrcmp(argv[1], "--hold-company") != 0)
        return -1;
    QCoreApplication app(argc, argv);
    const QString connection = QStringLiteral("held");
    try {
        db::open(connection, QString::fromLocal8Bit(argv[2]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    std::fputs("open\n", stdout);
    // Output to a pipe is buffered in full, so without the flush the parent would wait for a line
    // still held here.
    std::fflush(stdout);
    // An empty line lets the file go; "save N" saves a voucher of key N.
    char line[64];
    // Tells a proper release from a pipe that merely closed, which gives exit code 1.
    bool got = false;
    while (std::fgets(line, sizeof line, stdin)) {
        const QByteArray asked = QByteArray(line).trimmed();
        if (asked.isEmpty()) {
            got = true;
            break;
        }
        if (!asked.startsWith("save "))
            continue;
        try {
            db::Transaction t(connection);
            db::exec(connection, QStringLiteral("INSERT INTO Voucher (VoucherID) VALUES (?)"), {asked.mid(5).toLongLong()});
            t.commit();
            std::fputs("saved\n", stdout);
        } catch (const std::exception& e) {
            std::fprintf(stdout, "failed %s\n", e.what());
        }
        std::fflush(stdout);
    }
    db::close(connection);
    return got ? 0 : 1;
}

} // namespace testing
