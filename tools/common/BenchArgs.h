#pragma once
// Command line, message boxes and company copy shared by the benchmark programs.

#include "platform/MessageBox.h"

#include <QFile>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace bench {

struct Args {
    int repeats = 5;
    QString path;                  // the company file, when the program takes one
    QMap<QString, QString> values; // the other options given, by name ("--date")
};

// Reads "--repeat N", the options named in `valued` (each followed by its
// value) and, when `takesPath`, one company path. False on anything else,
// on a missing path or on a repeat count below one.
inline bool readArgs(const QStringList& args, Args& out, const QStringList& valued = {}, bool takesPath = true)
{
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--repeat") && i + 1 < args.size())
            out.repeats = args[++i].toInt();
        else if (valued.contains(args[i]) && i + 1 < args.size()) {
            const QString name = args[i];
            out.values[name] = args[++i];
        } else if (takesPath && !args[i].startsWith(QLatin1Char('-')) && out.path.isEmpty())
            out.path = args[i];
        else
            return false;
    }
    return (!takesPath || !out.path.isEmpty()) && out.repeats >= 1;
}

// The comma-separated names given with the option ("--only a,b"); empty
// when it was not given.
inline QStringList listValue(const Args& a, const QString& option)
{
    return a.values.value(option).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// Answers every message box with Ok, writing its text to stderr; only the
// first `shown` of them when `shown` is not negative. The count of the boxes
// answered so far.
inline std::shared_ptr<const long> answerBoxes(long shown = -1)
{
    auto count = std::make_shared<long>(0);
    msg::setResponder([count, shown](const msg::Shown& s) {
        if (++*count <= shown || shown < 0)
            std::fprintf(stderr, "box: %s\n", qPrintable(QString(s.text).replace(QLatin1Char('\r'), QLatin1Char(' '))));
        return msg::Answer::Ok;
    });
    return count;
}

// Copies the company into `dir` so that the timings may write to it; the
// copy's path, or empty (with the reason written to stderr) when it fails.
inline QString copyCompany(const QTemporaryDir& dir, const QString& path, const char* program)
{
    const QString copy = dir.filePath(QStringLiteral("Quillary12.db"));
    if (!dir.isValid() || !QFile::copy(path, copy)) {
        std::fprintf(stderr, "%s: cannot copy %s\n", program, qPrintable(path));
        return {};
    }
    return copy;
}

} // namespace bench
