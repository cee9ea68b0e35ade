#include "platform/report/ReportPageView.h"

#include "platform/report/Painter.h"

#include <QLabel>
#include <QPixmap>
#include <QScrollBar>

ReportPageView::ReportPageView(QWidget* parent) : QScrollArea(parent), m_label(new QLabel)
{
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setBackgroundRole(QPalette::Base);
    setBackgroundRole(QPalette::Dark);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setWidget(m_label);
    setWidgetResizable(false);
}

void ReportPageView::setDocument(std::shared_ptr<const report::PageSource> document)
{
    m_document = std::move(document);
    m_page = pageCount() > 0 ? 0 : -1;
    render();
    emit pageChanged(m_page, pageCount());
}

int ReportPageView::pageCount() const
{
    return m_document ? m_document->pageCount() : 0;
}

QSize ReportPageView::pageSizeAt(int percent) const
{
    if (!m_document)
        return {};
    const double dpi = logicalDpiX() * percent / 100.0;
    const QSizeF size = m_document->pageSetup().size;
    return QSize(qRound(size.width() / 25.4 * dpi), qRound(size.height() / 25.4 * dpi));
}

void ReportPageView::setCurrentPage(int page)
{
    const int n = pageCount();
    if (n == 0)
        return;
    page = std::clamp(page, 0, n - 1);
    if (page == m_page)
        return;
    m_page = page;
    render();
    emit pageChanged(m_page, n);
}

void ReportPageView::setZoom(int percent)
{
    percent = std::clamp(percent, 10, 800);
    if (percent == m_zoom)
        return;
    m_zoom = percent;
    render();
}

void ReportPageView::render()
{
    if (!m_document || m_page < 0) {
        m_label->clear();
        m_label->resize(0, 0);
        return;
    }
    const double dpr = devicePixelRatioF();
    QImage image = report::renderPageImage(
        m_document->page(m_page), m_document->pageSetup(), m_zoom * dpr, logicalDpiX());
    image.setDevicePixelRatio(dpr);
    m_label->setPixmap(QPixmap::fromImage(image));
    m_label->resize(m_label->sizeHint());
    verticalScrollBar()->setValue(0);
}
