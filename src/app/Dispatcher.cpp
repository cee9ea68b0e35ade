/*
 * Takes the key of a voucher or account from a list and brings up the window that edits it. A
 * QVariant key goes through keyOf first, and the whole number it yields is passed to the qint64
 * overload. That overload looks the record up, checks that the registry knows the window and fills
 * an OpenRequest. openStoredRecord then decides between a new window and one already open. Each
 * path that opens nothing returns false.
 */
#include "app/Dispatcher.h"

#include "ui/WindowRegistry.h"
#include "data/VoucherWindows.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "ui/ChildWindow.h"

#include <QMdiArea>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// Accepts a key only if it stands for a whole number within qint64. The text " 42 " and the double
// 42.0 both give 42, while 42.5, Null and "abc" give nothing.
std::optional<qint64> keyOf(const QVariant& key)
{
    if (!key.isValid() || key.isNull())
        return std::nullopt;
    bool ok = false;
    // Whole-number keys are read as they are: a double would turn an id above
    // 2^53 into its neighbour.
    switch (key.typeId()) {
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
        return key.toLongLong();
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong u = key.toULongLong();
        // Above 9223372036854775807 the cast below would turn the id into a negative one.
        if (u > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return static_cast<qint64>(u);
    }
    default:
        break;
    }
    // Text is tried as an integer first so that long ids keep every digit. Text such as "42.0"
    // fails here and goes on to the double test, which gives 42.
    if (key.typeId() == QMetaType::QString) {
        const qint64 n = key.toString().trimmed().toLongLong(&ok);
        if (ok)
            return n;
    }
    const double d = key.toDouble(&ok);
    // The limit lies just below 2^63, about 9.223e18, because casting a double outside the range
    // of qint64 is undefined.
    if (!ok || !std::isfinite(d) || d != std::floor(d) || std::fabs(d) >= 9.2e18)
        return std::nullopt;
    return static_cast<qint64>(d);
}

// Opens the window on the request; an open window with an entry in progress
// asks before it takes another record.
bool openStoredRecord(const QString& window, const OpenRequest& request, bool newWindowEveryCall)
{
    // A new window leaves those already open as they are, so there is no entry to ask about.
    if (newWindowEveryCall)
        return WindowRegistry::openNew(window, request) != nullptr;
    if (ChildWindow* open = WindowRegistry::find(window)) {
        // The question has to come before WindowRegistry::open, which hands the record to the open
        // window.
        if (!open->confirmClose()) {
            WindowRegistry::bringToFront(open);
            return false;
        }
    }
    return WindowRegistry::open(window, request) != nullptr;
}

} // namespace

QString NoWindowMessage(const QString& transactionType)
{
    return QStringLiteral("There is no window to change a %1 voucher.").arg(transactionType);
}

QString BadKeyMessage()
{
    return QStringLiteral("This entry has no record to open.");
}

bool OpenVoucherForModify(qint64 voucherId)
{
    VoucherToOpen target;
    try {
        target = ResolveVoucherForModify(voucherId);
    } catch (const std::exception& e) {
        msg::standardError(e);
        return false;
    }
    switch (target.outcome) {
    // These two outcomes end without a message; only a known type without a window is reported.
    case VoucherToOpen::Outcome::Missing:
    case VoucherToOpen::Outcome::UnknownType:
        return false;
    case VoucherToOpen::Outcome::NoWindow:
        msg::info(NoWindowMessage(target.transactionType));
        return false;
    case VoucherToOpen::Outcome::Open:
        break;
    }
    // A route can name a window that the registry does not have, and the user then sees the same
    // text as for no route.
    if (!WindowRegistry::exists(target.route.window)) {
        msg::info(NoWindowMessage(target.transactionType));
        return false;
    }
    OpenRequest request;
    request.entryMode = 1;
    request.recordId = target.voucherId;
    request.header = target.route.header;
    return openStoredRecord(target.route.window, request, target.route.newWindowEveryCall);
}

bool OpenVoucherForModify(const QVariant& key)
{
    const auto id = keyOf(key);
    if (!id) {
        msg::info(BadKeyMessage());
        return false;
    }
    // The dereferenced id is a qint64, so this calls the other overload and not itself.
    return OpenVoucherForModify(*id);
}

bool OpenAccountForEdit(qint64 accountId)
{
    try {
        // The query selects a constant, so a valid result means only that the row exists.
        if (!db::scalar(db::CompanyDatabase, QStringLiteral("SELECT 1 FROM Account WHERE AccountID = ?"), {accountId})
                 .isValid())
            return false;
    } catch (const std::exception& e) {
        msg::standardError(e);
        return false;
    }
    const QString window = QStringLiteral("frmAccounts");
    if (!WindowRegistry::exists(window)) {
        msg::info(QStringLiteral("There is no window to change an account."));
        return false;
    }
    OpenRequest request;
    request.entryMode = 1;
    request.recordId = accountId;
    return openStoredRecord(window, request, false);
}

bool OpenAccountForEdit(const QVariant& key)
{
    const auto id = keyOf(key);
    if (!id) {
        msg::info(BadKeyMessage());
        return false;
    }
    return OpenAccountForEdit(*id);
}
