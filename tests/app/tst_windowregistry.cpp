#include "ui/WindowRegistry.h"
#include "common/TestSupport.h"
#include "data/DbModule.h"

#include <QtTest>

namespace {
class RegistryProbe : public ChildWindow {
public:
    int reopened = 0;
    void reopenWith(const OpenRequest&) override { ++reopened; }
};
REGISTER_WINDOW(RegistryProbe);
} // namespace

// Opening by name: one window per class, the sign-in rule, unknown names.
class tst_WindowRegistry : public QObject {
    Q_OBJECT
private slots:
    void signInRuleAndSingleInstance()
    {
        testing::MessageRecorder rec;
        shared::SignedIn = false;
        QVERIFY(!WindowRegistry::open(QStringLiteral("RegistryProbe")));
        QCOMPARE(rec.lastText(), QStringLiteral("Open a company and sign in first."));

        OpenRequest early;
        early.beforeSignIn = true;
        auto* w = WindowRegistry::open(QStringLiteral("RegistryProbe"), early);
        QVERIFY(w);
        rec.clear();
        // Already open (as the users window is after a company creation): it
        // comes to the front even though nobody has signed in.
        QCOMPARE(WindowRegistry::open(QStringLiteral("RegistryProbe")), w);
        QVERIFY(rec.shown().isEmpty());
        QCOMPARE(static_cast<RegistryProbe*>(w)->reopened, 1);
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!WindowRegistry::find(QStringLiteral("RegistryProbe")));
    }

    void unknownWindow()
    {
        testing::MessageRecorder rec;
        QVERIFY(!WindowRegistry::open(QStringLiteral("frmNoSuchWindow")));
        QCOMPARE(rec.lastText(), QStringLiteral("This window is not available in this version."));
    }
};

QTEST_MAIN(tst_WindowRegistry)
#include "tst_windowregistry.moc"
