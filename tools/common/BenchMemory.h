#pragma once
// Memory figures shared by the benchmark programs.

#include <QByteArray>
#include <QFile>
#include <QList>

namespace bench {

// The program's resident size in MB, from /proc/self/status; -1 where there
// is none.
inline double residentMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

} // namespace bench
