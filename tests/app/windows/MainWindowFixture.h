#pragma once
// The main window of a window test: a small company with a user signed in,
// the main window shown at the given size with its work area, and on the way
// out every window still open closed (its questions answered) before the
// main window and the company go.

#include "../../vouchers/windows/VoucherWindowFixtures.h"
#include "app/MdiMain.h"
#include "ui/WindowKeys.h"

#include <QtTest>
#include <memory>

namespace mainfix {

class SignedInMain {
public:
    explicit SignedInMain(QSize size)
        : m_company(std::make_unique<wfix::WindowTestCompany>()), m_main(std::make_unique<MdiMain>())
    {
        m_main->resize(size);
        m_main->show();
        m_exposed = QTest::qWaitForWindowExposed(m_main.get());
        m_main->onSignedIn(QStringLiteral("Sunrise Finance"));
    }
    ~SignedInMain()
    {
        {
            testing::MessageRecorder boxes;
            WindowRegistry::closeCompanyWindows();
            for (ChildWindow* w : WindowRegistry::openWindows())
                if (w)
                    closeChildWindow(w);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        m_main.reset();
        m_company.reset();
    }
    bool exposed() const { return m_exposed; }
    MdiMain* main() const { return m_main.get(); }

private:
    std::unique_ptr<wfix::WindowTestCompany> m_company;
    std::unique_ptr<MdiMain> m_main;
    bool m_exposed = false;
};

} // namespace mainfix
