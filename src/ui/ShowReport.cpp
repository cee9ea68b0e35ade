#include "ui/ShowReport.h"

#include "ui/WindowRegistry.h"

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

ReportRequest reportRequest(const OpenRequest& request)
{
    ReportRequest r;
    r.number = request.extra.value(QStringLiteral("reportNumber"), request.recordId).toInt();
    r.file = request.extra.value(QStringLiteral("reportFile")).toString();
    r.params = request.extra.value(QStringLiteral("reportParams")).toMap();
    return r;
}

ChildWindow* showReport(int number)
{
    ReportRequest r;
    r.number = number;
    return WindowRegistry::open(QStringLiteral("frmCRViewer"), viewerRequest(r));
}

ChildWindow* showReportFile(const QString& file, const QVariantMap& params)
{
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
