/*
 * Reads which outside converter to run, starts it detached and reports through a status callback.
 * The default program argument is evaluated at each call that omits it, so changed settings count
 * from the next call on.
 */
#include "ui/CurrencyProgram.h"

#include "platform/MessageBox.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSettings>

namespace conversions {

CurrencyProgram CurrencyProgramFromSettings()
{
    QSettings settings(paths::settingsOrganization(), QCoreApplication::applicationName());
    CurrencyProgram p;
    p.program = settings.value(QStringLiteral("CurrencyConverter/Program")).toString().trimmed();
    p.arguments = settings.value(QStringLiteral("CurrencyConverter/Arguments")).toStringList();
    p.name = settings.value(QStringLiteral("CurrencyConverter/Name")).toString().trimmed();
    // The name was trimmed first, so one of blanks alone also gets the default.
    if (p.name.isEmpty())
        p.name = kDefaultCurrencyProgramName;
    return p;
}

// The status callback is called unchecked and must not be empty; an empty start is allowed and
// means QProcess.
bool StartCurrencyProgram(const StatusText& status, const CurrencyProgram& program, const ProgramStarter& start)
{
    status(QStringLiteral("Loading ") + program.name + QStringLiteral("..."));
    bool started = false;
    // With no program set nothing is started, and the user gets the same message as for a failed
    // start.
    if (!program.program.isEmpty()) {
        started = start ? start(program.program, program.arguments)
                        : QProcess::startDetached(program.program, program.arguments);
    }
    if (started)
        return true;
    const QString text = program.name + QStringLiteral(" could not be located");
    msg::show(text, msg::Buttons::Ok);
    status(text);
    return false;
}

void ShowCurrencyProgramHint(const StatusText& status, int button, int shift, double x, double y,
    const CurrencyProgram& program)
{
    Q_UNUSED(button);
    Q_UNUSED(shift);
    Q_UNUSED(x);
    Q_UNUSED(y);
    status(QStringLiteral("Loads conversions parter, ") + program.name);
}

} // namespace conversions
