/*
 * Turns a report request into an open window. Number, file and parameters travel as entries in the
 * extra map of an OpenRequest, written by viewerRequest and read back by reportRequest under the
 * same keys. showReport and showReportFile first ask anotherPrintoutPrepared and return null when
 * it says yes; showReportFileApart and the catalogue's show open their windows without asking.
 */
#include "ui/ShowReport.h"

#include "platform/MessageBox.h"
#include "ui/BackgroundBuild.h"
#include "ui/WindowRegistry.h"
#include "ui/windows/frmCRViewer.h"

namespace printing {

OpenRequest viewerRequest(const ReportRequest& request)
{
    OpenRequest r;
    r.recordId = request.number;
    r.extra.insert(QStringLiteral("reportNumber"), request.number);
    if (!request.file.isEmpty())
        r.extra.insert(QStringLiteral("reportFile"), request.file);
    if (!request.params.isEmpty())
        r.extra.insert(QStringLiteral("reportParams"), request.params);
    return r;
}

// A request with no reportNumber entry falls back on its record id. Absent file and params entries
// come out empty, which is why viewerRequest can leave empty ones out.
ReportRequest reportRequest(const OpenRequest& request)
{
    ReportRequest r;
    r.number = request.extra.value(QStringLiteral("reportNumber"), request.recordId).toInt();
    r.file = request.extra.value(QStringLiteral("reportFile")).toString();
    r.params = request.extra.value(QStringLiteral("reportParams")).toMap();
    return r;
}

bool anotherPrintoutPrepared()
{
    const auto* viewer = qobject_cast<const frmCRViewer*>(WindowRegistry::find(QStringLiteral("frmCRViewer")));
    // The cast gives null when no viewer was found, so preparing() is asked only of a window that
    // exists.
    if (!BackgroundBuild::printsRunning() && !(viewer && viewer->preparing()))
        return false;
    msg::show(BackgroundBuild::kAnotherPrintout, msg::Buttons::Ok, msg::Icon::Exclamation);
    return true;
}

ChildWindow* showReport(int number)
{
    if (anotherPrintoutPrepared())
        return nullptr;
    ReportRequest r;
    r.number = number;
    return WindowRegistry::open(QStringLiteral("frmCRViewer"), viewerRequest(r));
}

ChildWindow* showReportFile(const QString& file, const QVariantMap& params)
{
    if (anotherPrintoutPrepared())
        return nullptr;
    ReportRequest r;
    r.file = file;
    r.params = params;
    return WindowRegistry::open(QStringLiteral("frmCRViewer"), viewerRequest(r));
}

ChildWindow* showReportFileApart(const QString& file, const QVariantMap& params)
{
    ReportRequest r;
    r.file = file;
    r.params = params;
    return WindowRegistry::openNew(QStringLiteral("frmCRViewer"), viewerRequest(r));
}

} // namespace printing

namespace catalogue {

ChildWindow* show(Kind kind, const QString& casePhotoPath)
{
    OpenRequest r;
    r.extra.insert(kCasePhotoPathKey, casePhotoPath);
    return WindowRegistry::open(kind == Kind::Catalogue ? QStringLiteral("frmReport") : QStringLiteral("frmReport1"), r);
}

} // namespace catalogue
