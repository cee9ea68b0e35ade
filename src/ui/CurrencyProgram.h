#pragma once
// The outside currency converter the conversions window can start. Its
// program, arguments and name come from the settings (CurrencyConverter/Program,
// CurrencyConverter/Arguments, CurrencyConverter/Name), the way the calculator
// of the Utilities menu is set up; it starts through QProcess with an argument
// list, never through a shell.

#include <QString>
#include <QStringList>
#include <functional>

namespace conversions {

struct CurrencyProgram {
    QString program;
    QStringList arguments;
    QString name;
};

inline const QString kDefaultCurrencyProgramName = QStringLiteral("Currency Converter");

CurrencyProgram CurrencyProgramFromSettings();

using StatusText = std::function<void(const QString&)>;
// Starts a program detached; true when it started.
using ProgramStarter = std::function<bool(const QString& program, const QStringList& arguments)>;

// "Loading <name>..." in the status text, then starts the program. When it
// cannot be started: "<name> could not be located" in an OK-only box and in
// the status text. True when it started.
bool StartCurrencyProgram(const StatusText& status, const CurrencyProgram& program = CurrencyProgramFromSettings(),
    const ProgramStarter& start = {});

// The hint of the converter: "Loads conversions parter, <name>". The mouse
// values are ignored.
void ShowCurrencyProgramHint(const StatusText& status, int button, int shift, double x, double y,
    const CurrencyProgram& program = CurrencyProgramFromSettings());

} // namespace conversions
