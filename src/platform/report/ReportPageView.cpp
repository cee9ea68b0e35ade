#include "platform/report/ReportPageView.h"

#include "platform/BackgroundRelease.h"
#include "platform/MessageBox.h"
#include "platform/WorkThreads.h"
#include "platform/report/Painter.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QScrollBar>
#include <QThreadPool>

#include <utility>

ReportPageView::ReportPageView(QWidget* parent) : QScrollArea(parent), m_label(new QLabel)
{
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setBackgroundRole(QPalette::Base);
    setBackgroundRole(QPalette::Dark);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setWidget(m_label);
    setWidgetResizable(false);
}

ReportPageView::~ReportPageView()
{
    // The drawing is given up, not waited for: one not yet begun never
    // begins, one begun ends on its own thread and its image is dropped.
    m_wanted->store(0);
    releaseDocument(std::move(m_document));
}

void ReportPageView::releaseDocument(std::shared_ptr<const report::PageSource> document)
{
    // A laid-out report of a year's lines holds its rows and the places its
    // pages begin: freed on a pool thread, not while the program waits. A
    // drawing still holding it lets go of it on its own thread.
    if (document)
        releaseInBackground(std::move(document));
}

void ReportPageView::setDocument(std::shared_ptr<const report::PageSource> document)
{
    releaseDocument(std::exchange(m_document, std::move(document)));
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
    return pageSizeAt(m_document->pageSetup(), percent);
}

QSize ReportPageView::pageSizeAt(const report::PageSetup& page, int percent) const
{
    const double dpi = logicalDpiX() * percent / 100.0;
    return QSize(qRound(page.size.width() / 25.4 * dpi), qRound(page.size.height() / 25.4 * dpi));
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
    const quint64 serial = ++m_renders;
    m_wanted->store(serial);
    if (!m_document || m_page < 0) {
        m_shownPage = -1;
        m_label->clear();
        m_label->resize(0, 0);
        return;
    }
    // The image of the same page at the same zoom stays until the new one
    // is drawn (the first page of a printout shown early, then the whole);
    // another page or zoom starts blank.
    if (m_shownPage != m_page || m_shownZoom != m_zoom) {
        m_shownPage = -1;
        m_label->clear();
    }
    // The page takes its place at once (the scroll bars and the window's
    // size follow it), as large as its image will be.
    const double dpr = devicePixelRatioF();
    const double dpi = logicalDpiX() * m_zoom * dpr / 100.0;
    const QSizeF size = m_document->pageSetup().size;
    const QSize pixels =
        QSize(qRound(size.width() / 25.4 * dpi), qRound(size.height() / 25.4 * dpi)).expandedTo(QSize(1, 1));
    m_label->resize((QSizeF(pixels) / dpr).toSize());
    verticalScrollBar()->setValue(0);
    const int page = m_page;
    QPointer<ReportPageView> view(this);
    workthreads::pages()->start(
        [wanted = m_wanted, view, serial, page, dpr, percent = m_zoom, zoom = m_zoom * dpr,
            screenDpi = double(logicalDpiX()), document = m_document] {
            // Another page, zoom or document asked for since, or the view
            // gone: nothing to draw.
            if (wanted->load() != serial)
                return;
            QImage image;
            try {
                image = report::renderPageImage(document->page(page), document->pageSetup(), zoom, screenDpi);
            } catch (const std::exception& e) {
                // The page stays blank, and the viewer says why as any
                // failure of a report is said.
                QMetaObject::invokeMethod(
                    qApp,
                    [view, serial, number = msg::errorNumber(e), text = msg::errorDescription(e)] {
                        if (view && view->m_renders == serial)
                            msg::standardError(number, text);
                    },
                    Qt::QueuedConnection);
                return;
            }
            image.setDevicePixelRatio(dpr);
            QMetaObject::invokeMethod(
                qApp,
                [view, serial, page, percent, image = std::move(image)] {
                    if (!view || view->m_renders != serial)
                        return;
                    view->m_label->setPixmap(QPixmap::fromImage(image));
                    view->m_shownPage = page;
                    view->m_shownZoom = percent;
                    emit view->pageShown(page);
                },
                Qt::QueuedConnection);
        });
}
