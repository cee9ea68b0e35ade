// quillary-gencompany [--cases N] [--tran N] [--seed S] [--user NAME]
// quillary-gencompany [--cases N] [--tran N] [--seed S] --no-register OUT.db
//
// The command line of the large-company generator (GenCompany.h); --help
// tells the rest.
#include "GenCompany.h"

#include "data/DbModule.h"
#include "data/WorkTables.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

namespace {

// Shared by both ways of showing the syntax: usage() sends it to stderr after a wrong command
// line, and --help sends it to stdout ahead of kHelp.
const char* const kUsage = "usage: quillary-gencompany [--cases N] [--tran N] [--seed S] [--user NAME]\n"
                           "       quillary-gencompany [--cases N] [--tran N] [--seed S] --no-register OUT.db\n"
                           "       quillary-gencompany --help\n";

// The defaults and limits are written out by hand here. 10000, 1000000 and 20240401 repeat the
// initial values in gencompany::Options, 15 repeats kMaxUserNameLength, and admin repeats the
// starting userName in main(). A change to one of those needs the same change in this text.
const char* const kHelp =
    "quillary-gencompany writes a large, consistent company for trying Quillary\n"
    "on real volumes.\n"
    "\n"
    "The company has one financial year, 1 April 2024 to 31 March 2025: about a\n"
    "thousand accounts in a nested group tree, hire-purchase cases with their\n"
    "installments, receipts and overdue charges, about a thousand items with\n"
    "their purchase bills, and double-entry vouchers. Every voucher balances and\n"
    "the opening balances agree. The default size takes about a minute and some\n"
    "550 MB of disk; --cases 200 --tran 20000 makes a small company in seconds.\n"
    "\n"
    "Options:\n"
    "  --cases N      hire-purchase cases to make (default 10000)\n"
    "  --tran N       voucher lines (Tran rows) the company has in all, the\n"
    "                 cases' and bills' lines counted in (default 1000000)\n"
    "  --seed S       seed of the random choices: the same seed and sizes give\n"
    "                 the same company (default 20240401)\n"
    "  --user NAME    the user to sign in with, 1 to 15 characters without\n"
    "                 blanks at the ends (default admin)\n"
    "  --no-register  only write the company database to OUT.db: no user and no\n"
    "                 entry in the company list, so the program does not show\n"
    "                 it; the benchmarks (quillary-bench-*) open such a file\n"
    "  -h, --help     show this text\n"
    "\n"
    "Output:\n"
    "  Without --no-register the company is registered as Company > New\n"
    "  registers one: its database Quillary12.db goes into a new folder\n"
    "  \"Data N\" under the default data folder (at first Companies in the\n"
    "  user's data folder, ~/.local/share/Quillary; Company > Change Database\n"
    "  Path changes it), and the company list (Companies12.db in the user's data\n"
    "  folder) gets the company, named \"Large Finance Company\" (\"Large Finance\n"
    "  Company 2\" and so on when the list has that name already). The company\n"
    "  gets the user NAME with a new random password. At the end the generator\n"
    "  prints the company's name, its folder, the user name and the password.\n"
    "  The password is printed only then and stored only as a hash: note it.\n"
    "\n"
    "Opening it in the program:\n"
    "  Start quillary as the same user (the same HOME), choose Company > Open,\n"
    "  pick the company and sign in with the printed user name and password.\n"
    "  Company > User changes the password once signed in.\n"
    "\n"
    "Exit status: 0 when the company is written (and registered), 1 when it\n"
    "could not be, 2 for a wrong command line.\n";

// Returns the exit status for a wrong command line, so that main() can end with "return
// usage(...)". With no reason given, only the syntax is printed.
int usage(const char* why = nullptr)
{
    if (why)
        std::fprintf(stderr, "quillary-gencompany: %s\n", why);
    std::fputs(kUsage, stderr);
    return 2;
}

} // namespace

// Works in three stages: it reads the whole command line, refuses combinations that do not belong
// together, and only then calls generate() or generateRegistered(). A wrong command line therefore
// ends with status 2 before any database is opened or written.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // It prints nothing: no work database beside the company it writes.
    worktables::setWorkFilesMade(false);
    // The program's own names, so that the user's data folder is the program's.
    paths::setProgramNames();
    const QStringList args = app.arguments().mid(1);
    gencompany::Options options;
    QString userName = QStringLiteral("admin");
    // Tells an explicit "--user admin" from the default of the same name, so that --no-register
    // can refuse the first and ignore the second.
    bool userGiven = false;
    bool registering = true;
    QString out;
    // Arguments are handled from left to right and the first one that settles the matter wins:
    // "--cases 5 --help" prints the help, while "--cases 0 --help" stops at the zero. A repeated
    // option keeps its last value.
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            std::fputs(kUsage, stdout);
            std::fputs("\n", stdout);
            std::fputs(kHelp, stdout);
            return 0;
        }
        // An option that stands last, without its value, fails the size test. It then reaches the
        // final else, because its leading dash keeps it from being taken as OUT.db.
        if ((a == QLatin1String("--cases") || a == QLatin1String("--tran") || a == QLatin1String("--seed"))
            && i + 1 < args.size()) {
            // toLongLong() gives 0 for text that is not a number or does not fit, so the one test
            // below refuses "abc" as well as "0" and "-5". The ++i steps over the value, which
            // would otherwise be read as an argument of its own.
            const qint64 n = args[++i].toLongLong();
            if (n <= 0)
                return usage();
            if (a == QLatin1String("--cases"))
                options.cases = int(n);
            else if (a == QLatin1String("--tran"))
                options.tranRows = n;
            else
                options.seed = quint64(n);
        } else if (a == QLatin1String("--user") && i + 1 < args.size()) {
            // The next argument is taken as it stands; isUsableUserName() judges it after the
            // loop.
            userName = args[++i];
            userGiven = true;
        } else if (a == QLatin1String("--no-register")) {
            registering = false;
        } else if (!a.startsWith(QLatin1Char('-')) && out.isEmpty()) {
            // Only the first plain word becomes the output file. A second one finds out filled and
            // ends in usage().
            out = QFileInfo(a).absoluteFilePath();
        } else {
            return usage();
        }
    }

    if (!registering) {
        if (out.isEmpty())
            return usage("--no-register writes OUT.db: give its name");
        if (userGiven)
            return usage("--no-register makes no user: leave out --user");
        // Only the status is set here, since generate() reports its own reason on stderr.
        if (!gencompany::generate(options, out))
            return 1;
        std::printf("\nThe company is written to %s (not in the company list).\n", qPrintable(out));
        return 0;
    }
    if (!out.isEmpty())
        return usage("OUT.db goes with --no-register; a registered company is written to its own folder");
    if (!gencompany::isUsableUserName(userName))
        return usage("the user name must be 1 to 15 characters without blanks at the ends");

    // The program's routines report through message boxes; here their texts
    // go to stderr when something fails.
    QStringList boxes;
    // The lambda holds boxes by reference, so the list has to outlive every routine that may show
    // a box. Questions with a No button get No and the rest get Ok, so nothing waits for a person.
    // Carriage returns become line feeds, because a bare one would make a terminal write over the
    // same line.
    msg::setResponder([&boxes](const msg::Shown& shown) {
        boxes << QString(shown.text).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        return shown.buttons == msg::Buttons::YesNo || shown.buttons == msg::Buttons::YesNoCancel ? msg::Answer::No
                                                                                                   : msg::Answer::Ok;
    });
    gencompany::Registered registered;
    // The order matters: generateRegistered() needs the company list open, and && skips it when
    // opening fails. The responder is already in place for both calls.
    const bool done = OpenCompaniesDatabase() && gencompany::generateRegistered(options, userName, &registered);
    if (!done) {
        // The collected texts are printed only on failure; after a success they are dropped.
        for (const QString& text : boxes)
            std::fprintf(stderr, "%s\n", qPrintable(text));
        return 1;
    }
    // The name comes from registered, not from options, because it may have been given a number,
    // as in "Large Finance Company 2".
    std::printf("\nThe company is in the company list:\n"
                "  Company   %s\n"
                "  Folder    %s\n"
                "  User      %s\n"
                "  Password  %s\n"
                "The password is shown only now: note it. Start quillary, choose Company > Open,\n"
                "pick the company and sign in with this user and password.\n",
        qPrintable(registered.companyName), qPrintable(registered.folder), qPrintable(registered.userName),
        qPrintable(registered.password));
    return 0;
}
