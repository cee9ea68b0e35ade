// quillary-bench-pack [--company COMPANY.db --user NAME] [--no-load] [MEGABYTES]
// Builds a mixed file (text-like, binary records, runs and random parts, from
// a fixed seed; 64 MB unless told otherwise), then times in one run, on it and
// on the company file when one is given:
//   - the coder in memory (EncodeByte / DecodeByte; mixed file only),
//   - quillary-pack pack / unpack, file to file, the output flushed to the
//     disk (its peak memory: run it under /usr/bin/time -f %M), and unpack
//     again held to one processor (the unpacker then works on one thread),
//   - gzip -1 and gunzip, pigz -1 and pigz -d, zstd -1 and zstd -d, file to
//     file, flushed the same way (each only when it is installed),
//   - both again beside a CPU hog: one busy thread for every processor the
//     bench may run on (--no-load leaves this out),
//   - for the company: backup and restore end to end (as one of its users,
//     the name and password the generator printed), and the database check
//     of the restored file (PRAGMA quick_check) on its own,
// checks every round trip and prints seconds and MB/s (of the unpacked size).
// Every figure is the best of a few repetitions.
#include "common/BenchAccess.h"
#include "data/Backup.h"
#include "data/CompanyAccess.h"
#include "data/DbModule.h"
#include "data/Huffman.h"
#include "platform/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace {

constexpr int kRepeats = 3;

// splitmix64: a small generator with a fixed seed, so every run packs the
// same file.
struct Random {
    quint64 state;
    quint64 next()
    {
        quint64 z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    quint32 below(quint32 n) { return static_cast<quint32>(next() % n); }
};

void appendText(QByteArray& out, qsizetype size, Random& r, const QList<QByteArray>& words)
{
    const qsizetype end = out.size() + size;
    int sentence = 0;
    while (out.size() < end) {
        // Roughly Zipf-like: small indexes far more often.
        const quint32 a = r.below(words.size());
        const quint32 b = r.below(a + 1);
        out.append(words[r.below(b + 1)]);
        ++sentence;
        const quint32 p = r.below(100);
        if (sentence > 6 && p < 12) {
            out.append(p < 2 ? ".\r\n" : ". ");
            sentence = 0;
        } else if (p < 18) {
            out.append(", ");
        } else if (p < 21) {
            out.append(QByteArray::number(r.below(100000)) + ".00 ");
        } else {
            out.append(' ');
        }
    }
    out.truncate(end);
}

void appendRecords(QByteArray& out, qsizetype size, Random& r)
{
    // Fixed-size little-endian records: an increasing key, small counts, a
    // date number, an amount as a double, and zero padding.
    const qsizetype end = out.size() + size;
    static quint32 key = 1;
    while (out.size() < end) {
        char rec[32] = {};
        const quint32 k = key++;
        std::memcpy(rec, &k, 4);
        const quint16 count = static_cast<quint16>(r.below(50));
        std::memcpy(rec + 4, &count, 2);
        const quint32 date = 45000 + r.below(1500);
        std::memcpy(rec + 8, &date, 4);
        const double amount = double(r.below(10000000)) / 100.0;
        std::memcpy(rec + 12, &amount, 8);
        rec[20] = static_cast<char>(r.below(4));
        out.append(rec, sizeof rec);
    }
    out.truncate(end);
}

void appendRuns(QByteArray& out, qsizetype size, Random& r)
{
    static const char common[] = {0, 0, 0, char(0xFF), ' ', '-', '='};
    const qsizetype end = out.size() + size;
    while (out.size() < end) {
        const char c = r.below(4) ? common[r.below(sizeof common)] : static_cast<char>(r.below(256));
        out.append(QByteArray(1 + r.below(400), c));
    }
    out.truncate(end);
}

void appendRandom(QByteArray& out, qsizetype size, Random& r)
{
    const qsizetype start = out.size();
    out.resize(start + size);
    char* p = out.data() + start;
    for (qsizetype i = 0; i < size; i += 8) {
        const quint64 v = r.next();
        std::memcpy(p + i, &v, std::min<qsizetype>(8, size - i));
    }
}

QByteArray mixedData(qsizetype total)
{
    Random r{20240601};
    QList<QByteArray> words;
    for (int i = 0; i < 3000; ++i) {
        QByteArray w;
        const int len = 2 + int(r.below(5)) + int(r.below(5));
        for (int j = 0; j < len; ++j)
            w.append(static_cast<char>("etaoinshrdlucmfwypvbgkqjxz"[r.below(r.below(26) + 1)]));
        if (r.below(8) == 0)
            w[0] = static_cast<char>(w[0] - 32);
        words.append(w);
    }
    QByteArray out;
    out.reserve(total);
    while (out.size() < total) {
        const qsizetype seg = std::min<qsizetype>(total - out.size(), 16384 + r.below(512 * 1024));
        const quint32 kind = r.below(100);
        if (kind < 40)
            appendText(out, seg, r, words);
        else if (kind < 65)
            appendRecords(out, seg, r);
        else if (kind < 80)
            appendRuns(out, seg, r);
        else
            appendRandom(out, seg, r);
    }
    return out;
}

// The processors this process may run on.
int allowedProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0)
        return int(std::max(1u, std::thread::hardware_concurrency()));
    return std::max(1, CPU_COUNT(&set));
}

// Busy threads that keep the processors loaded while they live.
class CpuHog {
public:
    explicit CpuHog(int threads)
    {
        for (int i = 0; i < threads; ++i)
            m_threads.emplace_back([this] {
                volatile quint64 spin = 0;
                while (!m_stop.load(std::memory_order_relaxed))
                    spin = spin + 1;
            });
    }
    ~CpuHog()
    {
        m_stop = true;
        for (std::thread& t : m_threads)
            t.join();
    }
    CpuHog(const CpuHog&) = delete;
    CpuHog& operator=(const CpuHog&) = delete;

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

// Best wall time of kRepeats runs, in seconds.
double best(const std::function<void()>& run)
{
    double t = 1e100;
    for (int i = 0; i < kRepeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        t = std::min(t, timer.nsecsElapsed() / 1e9);
    }
    return t;
}

// Flushes a written file to the disk.
void flush(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0 || ::fsync(fd) != 0) {
        std::fprintf(stderr, "cannot flush %s\n", qPrintable(path));
        std::exit(1);
    }
    ::close(fd);
}

// The first processor this process may run on.
int firstProcessor()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        for (int i = 0; i < CPU_SETSIZE; ++i)
            if (CPU_ISSET(i, &set))
                return i;
    return 0;
}

// Runs a program with its standard output sent to a file, then flushes the
// file it wrote. On one processor, the program sees only that one (and so
// the unpacker works on one thread).
void runTool(const QString& program, const QStringList& args, const QString& written, bool toStdout = false,
    bool oneProcessor = false)
{
    QProcess p;
    if (toStdout)
        p.setStandardOutputFile(written);
    if (oneProcessor) {
        const int processor = firstProcessor();
        p.setChildProcessModifier([processor] {
            cpu_set_t set;
            CPU_ZERO(&set);
            CPU_SET(processor, &set);
            ::sched_setaffinity(0, sizeof set, &set);
        });
    }
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), p.readAllStandardError().constData());
        std::exit(1);
    }
    flush(written);
}

bool sameFiles(const QString& a, const QString& b)
{
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    while (!fa.atEnd())
        if (fa.read(1 << 20) != fb.read(1 << 20))
            return false;
    return true;
}

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "round trip failed: %s\n", what);
        std::exit(1);
    }
}

// An outside packer timed beside quillary-pack: its program, the arguments
// that pack the file to standard output and those that unpack it.
struct OutsideTool {
    const char* label;
    const char* program;
    QStringList packArgs;
    QStringList unpackArgs;
};

const std::vector<OutsideTool>& outsideTools()
{
    static const std::vector<OutsideTool> tools{
        {"gzip -1 / gunzip", "gzip", {QStringLiteral("-1"), QStringLiteral("-c")}, {QStringLiteral("-d"), QStringLiteral("-c")}},
        {"pigz -1 / pigz -d", "pigz", {QStringLiteral("-1"), QStringLiteral("-c")}, {QStringLiteral("-d"), QStringLiteral("-c")}},
        {"zstd -1 / zstd -d", "zstd", {QStringLiteral("-1"), QStringLiteral("-c"), QStringLiteral("-q")},
            {QStringLiteral("-d"), QStringLiteral("-c"), QStringLiteral("-q")}},
    };
    return tools;
}

void printRow(const char* label, double tPack, double tUnpack, double mb, qint64 packedSize)
{
    std::printf("  %-34s %8.2f %8.1f %8.2f %8.1f %12lld (%.1f%%)\n", label, tPack, mb / tPack, tUnpack, mb / tUnpack,
        static_cast<long long>(packedSize), 100.0 * packedSize / (mb * 1048576.0));
}

// quillary-pack beside gzip -1, pigz -1 and zstd -1 on one file (each outside
// tool only when it is installed); prints one block.
void compareTools(const QString& title, const QString& source, const QString& work)
{
    const QString packed = work + QStringLiteral("/file.bk");
    const QString unpacked = work + QStringLiteral("/file.out");
    const QString outsidePacked = work + QStringLiteral("/file.packed");
    const QString outsideUnpacked = work + QStringLiteral("/file.unpacked");
    const QString packTool = QCoreApplication::applicationDirPath() + QStringLiteral("/quillary-pack");
    const double mb = double(QFileInfo(source).size()) / (1024.0 * 1024.0);

    const double tPack = best([&] { runTool(packTool, {QStringLiteral("pack"), source, packed}, packed); });
    const double tUnpack = best([&] { runTool(packTool, {QStringLiteral("unpack"), packed, unpacked}, unpacked); });
    check(sameFiles(unpacked, source), "quillary-pack");
    const double tUnpackOne = best(
        [&] { runTool(packTool, {QStringLiteral("unpack"), packed, unpacked}, unpacked, false, true); });
    check(sameFiles(unpacked, source), "quillary-pack on one processor");
    const qint64 packedSize = QFileInfo(packed).size();

    std::printf("\n%s: %.0f MB; flushed to the disk; best of %d runs each\n", qPrintable(title), mb, kRepeats);
    std::printf("  %-34s %8s %8s %8s %8s %12s\n", "", "pack s", "MB/s", "unpack s", "MB/s", "packed size");
    printRow("quillary-pack, file to file", tPack, tUnpack, mb, packedSize);
    double tGzip = 0, tGunzip = 0;
    for (const OutsideTool& tool : outsideTools()) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(tool.program));
        if (program.isEmpty()) {
            std::printf("  %-34s not installed\n", tool.label);
            continue;
        }
        const double tp = best([&] { runTool(program, tool.packArgs + QStringList{source}, outsidePacked, true); });
        const double tu
            = best([&] { runTool(program, tool.unpackArgs + QStringList{outsidePacked}, outsideUnpacked, true); });
        check(sameFiles(outsideUnpacked, source), tool.program);
        printRow(tool.label, tp, tu, mb, QFileInfo(outsidePacked).size());
        if (std::strcmp(tool.program, "gzip") == 0) {
            tGzip = tp;
            tGunzip = tu;
        }
    }
    std::printf("  %-34s %8s %8s %8.2f %8.1f\n", "quillary-pack unpack, one processor", "", "", tUnpackOne,
        mb / tUnpackOne);
    if (tGzip > 0)
        std::printf("  quillary-pack vs gzip: pack %.2fx, unpack %.2fx faster (budgets: pack 2x, unpack 1x)\n",
            tGzip / tPack, tGunzip / tUnpack);
    std::printf("  quillary-pack unpack, all processors vs one: %.2fx (never below 1x)\n", tUnpackOne / tUnpack);
    QFile::remove(packed);
    QFile::remove(unpacked);
    QFile::remove(outsidePacked);
    QFile::remove(outsideUnpacked);
}

// Backup and restore of a company end to end, and the database check alone.
void backupAndRestore(const QString& company, const QString& work, const companyaccess::Credentials& user)
{
    const QString folder = work + QStringLiteral("/company");
    QDir().mkpath(folder);
    const QString database = folder + QLatin1Char('/') + kCompanyDbName;
    QFile::remove(database);
    if (!QFile::copy(company, database)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(company));
        std::exit(1);
    }
    const QString backupFile = work + QStringLiteral("/company.bk");
    try {
        const companyaccess::Answer answer = companyaccess::check(folder, user);
        if (!answer.grant) {
            std::fprintf(stderr, "%s\n", qPrintable(companyaccess::refusalText(answer)));
            std::exit(1);
        }
        const companyaccess::Grant& grant = *answer.grant;
        const double tBackup = best([&] { backup::backupCompany(grant, folder, backupFile); });
        // The work copy's replaced database is not kept from one round to the next.
        const double tRestore = best([&] { QFile::remove(backup::restoreCompany(grant, backupFile, folder).keptFile); });
        const double tCheck = best([&] {
            db::open(QStringLiteral("BenchCheck"), database);
            db::scalar(QStringLiteral("BenchCheck"), QStringLiteral("PRAGMA quick_check"));
            db::close(QStringLiteral("BenchCheck"));
        });
        check(sameFiles(database, company), "backup and restore");
        std::printf("  backup end to end %.2f s; restore end to end %.2f s, of which the database check "
                    "(quick_check) %.2f s\n",
            tBackup, tRestore, tCheck);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "backup or restore failed: %s\n", e.what());
        std::exit(1);
    }
    QFile::remove(database);
    QFile::remove(backupFile);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString company;
    const bool load = !args.removeAll(QStringLiteral("--no-load"));
    const int at = args.indexOf(QStringLiteral("--company"));
    if (at >= 0 && at + 1 < args.size()) {
        company = QFileInfo(args.at(at + 1)).absoluteFilePath();
        args.remove(at, 2);
    }
    companyaccess::Credentials user;
    if (!bench::takeUserOptions(args, user.userName)) {
        std::fprintf(stderr, "usage: quillary-bench-pack [--company COMPANY.db --user NAME] [--no-load] [MEGABYTES]\n%s",
            bench::kPasswordHelp);
        return 2;
    }
    // The user is checked before the company is read at all, its tries
    // counted with the program's.
    if (!company.isEmpty() && bench::admit(company, user.userName, "quillary-bench-pack", &user.password) != 0)
        return 1;
    const qsizetype megabytes = args.isEmpty() ? 64 : args.first().toInt();
    const qsizetype size = megabytes * 1024 * 1024;
    const double mb = double(size) / (1024.0 * 1024.0);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("mixed.bin"));
    {
        const QByteArray data = mixedData(size);
        QFile f(source);
        if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(source));
            return 1;
        }
        clsHuffman coder;
        QByteArray enc, dec;
        const double tEncode = best([&] { enc = coder.EncodeByte(data); });
        const double tDecode = best([&] { dec = coder.DecodeByte(enc); });
        check(dec == data, "coder in memory");
        std::printf("coder in memory, mixed file of %.0f MB: pack %.2f s (%.1f MB/s), unpack %.2f s (%.1f MB/s)\n", mb,
            tEncode, mb / tEncode, tDecode, mb / tDecode);
    }
    const int busy = allowedProcessors();
    const QString loaded = QStringLiteral(", beside %1 busy threads").arg(busy);
    compareTools(QStringLiteral("mixed file, quiet"), source, dir.path());
    if (load) {
        CpuHog hog(busy);
        compareTools(QStringLiteral("mixed file") + loaded, source, dir.path());
    }
    QFile::remove(source);
    if (!company.isEmpty()) {
        compareTools(QStringLiteral("company file ") + company + QStringLiteral(", quiet"), company, dir.path());
        if (load) {
            CpuHog hog(busy);
            compareTools(QStringLiteral("company file ") + company + loaded, company, dir.path());
        }
        backupAndRestore(company, dir.path(), user);
    }
    return 0;
}
