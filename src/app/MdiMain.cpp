/*
 * Builds the main window's menus, toolbar and status bar from the menutree tables and turns clicks
 * on them into windows or company actions. The constructor creates the actions first, then fills
 * m_state and lets showState copy its flags and captions onto them; later changes follow the same
 * path, a menustates function followed by showState. A menu click passes itemTriggered,
 * isReachable, runMenuItem and runCommand, while a toolbar click enters at runMenuItem or opens
 * its window directly. Whether a company is open is read from m_state too, so closeCompany,
 * exitProgram and closeEvent depend on those flags being current.
 */
#include "app/MdiMain.h"

#include "app/Images.h"
#include "app/MenuTree.h"
#include "app/StoredPictures.h"
#include "ui/WindowRegistry.h"
#include "app/menu/MenuEngine.h"
#include "data/WorkTables.h"
#include "data/Companies.h"
#include "data/DbModule.h"
#include "platform/Database.h"
#include "platform/FileHold.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "ui/WindowKeys.h"
#include "ui_MdiMain.h"

#include <algorithm>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QSettings>
#include <QToolBar>
#include <optional>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

QPointer<MdiMain>& theInstance()
{
    // The QPointer turns null by itself when the window is destroyed, so instance() and the queued
    // call for a replaced file do not get a dangling pointer.
    static QPointer<MdiMain> p;
    return p;
}

QString programName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

// The state of Caps Lock or Num Lock where the platform tells it.
std::optional<bool> lockState(const QString& key)
{
#ifdef Q_OS_WIN
    if (key == QLatin1StringView("CAPS"))
        return (GetKeyState(VK_CAPITAL) & 1) != 0;
    if (key == QLatin1StringView("NUM"))
        return (GetKeyState(VK_NUMLOCK) & 1) != 0;
#else
    Q_UNUSED(key);
#endif
    return std::nullopt;
}

// The stored caption, with its mark-up, for the menu engine.
constexpr const char* kMarkup = "markup";

} // namespace

// ---------------------------------------------------------------------------

void MainPictureArea::setPicture(const QPixmap& picture)
{
    m_picture = picture;
    viewport()->update();
}

void MainPictureArea::paintEvent(QPaintEvent* event)
{
    // The base class fills the background first; painting the picture before it would cover the
    // picture again. The sub-windows are children of the viewport and are painted on top.
    QMdiArea::paintEvent(event);
    if (m_picture.isNull())
        return;
    QPainter p(viewport());
    p.drawPixmap(0, 0, m_picture);
}

// ---------------------------------------------------------------------------

MdiMain::MdiMain(QWidget* parent) : QMainWindow(parent), ui(new Ui::MdiMain)
{
    ui->setupUi(this);
    theInstance() = this;
    WindowRegistry::setHost(ui->mdiArea);
    // A window taller or wider than the area can still be reached.
    ui->mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ui->mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // These three fill the tables of actions and panels that showState and refreshLockPanels work
    // on, so they come before both.
    buildMenus();
    buildToolbar();
    buildStatusBar();
    m_state = menustates::designState(programName());

    // The load steps.
    LoadMainPicture();
    menustates::afterLoad(m_state);
    showState();
    // No close command in the title bar: Exit is the way out.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinMaxButtonsHint);
    shared::IdleBackColor = QApplication::palette().color(QPalette::ToolTipBase);
    shared::FocusBackColor = Qt::white;

    // From here on the menus are drawn from their captions' mark-up.
    menuengine::StartOwnerDrawnMenus(this, &ImageList::smallImages());

    refreshLockPanels();
    // The Alt keys of the window in front come before the menu bar's.
    qApp->installEventFilter(new ChildWindowMnemonics(ui->mdiArea, this));
    // The database layer tells of a replaced file on the thread that found
    // it, inside a failing statement: the company closes later, here.
    db::setReplacedHandler([](const QString& path) {
        QMetaObject::invokeMethod(
            qApp,
            [path] {
                // Asked anew when the queued call runs: the window may have gone since the message
                // was posted.
                if (MdiMain* main = theInstance().data())
                    main->closeReplacedCompany(path);
            },
            Qt::QueuedConnection);
    });
#ifdef Q_OS_WIN
    // Key releases go to the widget with the focus, so the filter sits on the application to see
    // them wherever they land.
    qApp->installEventFilter(this);
#endif
}

MdiMain::~MdiMain()
{
    delete ui;
}

MdiMain* MdiMain::instance()
{
    return theInstance();
}

// --- building ---------------------------------------------------------------

void MdiMain::buildMenus()
{
    using menutree::Kind;
    // A parent is looked up among the menus made so far, so its row must come first. A command or
    // separator whose parent is not found would be used through a null pointer, while a menu
    // without one goes on the menu bar.
    for (const menutree::Item& item : menutree::items()) {
        const QString name = item.objectName();
        const QString text = menutree::displayText(item.storedCaption());
        QMenu* parentMenu = m_menus.value(item.parentName());
        QAction* action = nullptr;
        switch (item.kind) {
        case Kind::Menu: {
            QMenu* m = parentMenu ? parentMenu->addMenu(text) : ui->menuBar->addMenu(text);
            m->setObjectName(name);
            m_menus.insert(name, m);
            action = m->menuAction();
            break;
        }
        case Kind::SideBar:
            // Not an item that can be chosen: the menu engine draws it as the
            // menu's side bar.
            if (parentMenu)
                parentMenu->setProperty(menuengine::kSideBarProperty, item.storedCaption());
            // Side bars get no entry in m_actions although the state has a flag for them;
            // showState passes over names without an action.
            continue;
        case Kind::Separator:
            action = parentMenu->addSeparator();
            break;
        case Kind::TitledSeparator:
            action = parentMenu->addSection(text);
            break;
        case Kind::Command:
            action = parentMenu->addAction(text);
            if (*item.shortcut)
                action->setShortcut(QKeySequence(item.shortcutText(), QKeySequence::PortableText));
            // The name is captured by value, since the loop's variable is gone when a click
            // arrives.
            connect(action, &QAction::triggered, this, [this, name] { itemTriggered(name); });
            break;
        }
        action->setObjectName(name);
        action->setProperty(kMarkup, item.storedCaption());
        action->setVisible(item.visible());
        m_actions.insert(name, action);
    }
}

void MdiMain::buildToolbar()
{
    const ImageList& images = ImageList::smallImages();
    for (const menutree::ToolButton& b : menutree::toolbar()) {
        if (b.isSeparator()) {
            ui->Toolbar1->addSeparator();
            continue;
        }
        const QString description = b.descriptionText();
        QAction* a = ui->Toolbar1->addAction(images.icon(b.picture), description);
        a->setObjectName(QStringLiteral("Toolbar1_") + description);
        a->setToolTip(QString::fromLatin1(b.tooltip));
        a->setProperty("description", description);
        a->setVisible(b.visible);
        connect(a, &QAction::triggered, this, [this, description] { toolbarButtonClicked(description); });
        m_toolButtons.insert(description, a);
    }
}

void MdiMain::buildStatusBar()
{
    int n = 0;
    for (const menutree::StatusPanel& p : menutree::statusPanels()) {
        auto* label = new QLabel(QString::fromLatin1(p.text), ui->st1);
        label->setObjectName(QStringLiteral("st1_Panel%1").arg(++n));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Its width at most; a narrow window shrinks the panels down to
        // their texts, never cutting one.
        const int textWidth = label->fontMetrics().horizontalAdvance(label->text())
            + 2 * label->frameWidth() + 2 * label->margin() + label->fontMetrics().averageCharWidth();
        // The larger of the two is taken so that the maximum cannot fall below the minimum set
        // next, when the text needs more room than the table's width.
        label->setMaximumWidth(std::max(textWidth, menutree::twipsToPixels(p.twips)));
        label->setMinimumWidth(textWidth);
        // With the size hint ignored, the stretch factors given to addWidget share out the width:
        // 3528 gets twice the room of 1764, within each label's limits.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        label->setToolTip(QString::fromLatin1(p.tooltip));
        label->setProperty("key", QString::fromLatin1(p.key));
        ui->st1->addWidget(label, p.twips);
        m_panels << label;
    }
}

void MdiMain::refreshLockPanels()
{
    for (QLabel* panel : std::as_const(m_panels)) {
        const QString key = panel->property("key").toString();
        if (key.isEmpty())
            continue;
        const std::optional<bool> on = lockState(key);
        // Three cases: an unknown state leaves the panel blank, a lock that is off shows its name
        // greyed, and a lock that is on shows it in full.
        panel->setText(on ? key : QString());
        panel->setEnabled(on.value_or(false));
    }
}

bool MdiMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_CapsLock || key == Qt::Key_NumLock)
            refreshLockPanels();
    } else if (event->type() == QEvent::ApplicationActivate) {
        refreshLockPanels();
    }
    // The event is passed on, so watching the keys takes nothing from the window that has them.
    return QMainWindow::eventFilter(watched, event);
}

// --- state ------------------------------------------------------------------

void MdiMain::showState()
{
    // The flags also hold names with no action, the side bars and the toolbar key; those are
    // skipped. Children keep their own flag when their menu is disabled, which is why isReachable
    // has to climb the tree.
    for (auto it = m_state.enabled.cbegin(); it != m_state.enabled.cend(); ++it)
        if (QAction* a = m_actions.value(it.key()))
            a->setEnabled(it.value());
    ui->Toolbar1->setEnabled(m_state.isEnabled(menustates::kToolbar));
    if (QAction* home = m_actions.value(QStringLiteral("mnuShowHomeScreen"))) {
        home->setText(menutree::displayText(m_state.homeScreenCaption));
        home->setProperty(kMarkup, m_state.homeScreenCaption);
    }
    setWindowTitle(m_state.windowCaption);
}

void MdiMain::SetMenusCompanyClosed()
{
    menustates::setMenusCompanyClosed(m_state);
    showState();
}

void MdiMain::SetMenusCompanyOpen()
{
    menustates::setMenusCompanyOpen(m_state);
    showState();
}

bool MdiMain::companyOpen() const
{
    // There is no separate flag: the answer changes at the moment a menustates function switches
    // mnuClose.
    return m_state.isEnabled(QStringLiteral("mnuClose"));
}

void MdiMain::onSignedIn(const QString& caption)
{
    menustates::afterSignIn(m_state, caption);
    showState();
}

void MdiMain::onCaptionChanged(const QString& captionSuffix)
{
    // The suffix is joined as given, so it brings its own space or dash. A later switch to the
    // company-closed state replaces the whole caption.
    m_state.windowCaption = m_state.programName + captionSuffix;
    showState();
}

void MdiMain::onCompanyCreated()
{
    menustates::afterCompanyCreated(m_state);
    showState();
}

void MdiMain::onCompanyClosedAfterCreation()
{
    menustates::afterClosedAfterCreation(m_state);
    showState();
}

// --- accessors --------------------------------------------------------------

QAction* MdiMain::menuAction(const QString& name) const
{
    return m_actions.value(name);
}

QMenu* MdiMain::menu(const QString& name) const
{
    return m_menus.value(name);
}

QAction* MdiMain::toolButton(const QString& description) const
{
    return m_toolButtons.value(description);
}

QLabel* MdiMain::statusPanel(int n) const
{
    // Panel 1 is index 0; 0, negative numbers and numbers past the last panel give nullptr.
    return (n >= 1 && n <= m_panels.size()) ? m_panels.at(n - 1) : nullptr;
}

MainPictureArea* MdiMain::area() const
{
    return ui->mdiArea;
}

// --- background picture -----------------------------------------------------

void MdiMain::LoadMainPicture()
{
    try {
        const DevelopPicture found = readDevelopPicture(QStringLiteral("MainPicture"), QStringLiteral("1.jpg"), false);
        // With the built-in source nothing is set, so a picture already shown stays and a fresh
        // window keeps the plain background.
        if (found.source != PictureSource::BuiltIn)
            ui->mdiArea->setPicture(found.picture);
    } catch (const std::exception& e) {
        msg::show(QStringLiteral("Error ") + msg::errorDescription(e));
    }
}

// --- commands ---------------------------------------------------------------

bool MdiMain::isReachable(const QString& name) const
{
    const menutree::Item* item = menutree::find(name);
    // For mnuSimpleInterest the loop tests the item, then mnuInterst, then mnuDisplay, whose empty
    // parent ends it with true. With no company open mnuDisplay is disabled and the answer is
    // false. An unknown name skips the loop.
    while (item) {
        const QAction* a = m_actions.value(item->objectName());
        if (!a || !a->isEnabled() || !a->isVisible())
            return false;
        if (!*item->parent)
            return true;
        item = menutree::find(item->parentName());
    }
    return false;
}

void MdiMain::itemTriggered(const QString& name)
{
    if (isReachable(name))
        runMenuItem(name);
}

// Runs the item without asking isReachable; callers that need the test go through itemTriggered.
// An unknown name is ignored. Exceptions end here in a message box, because they must not travel
// through Qt's event loop.
void MdiMain::runMenuItem(const QString& name)
{
    const menutree::Item* item = menutree::find(name);
    if (!item)
        return;
    try {
        runCommand(*item);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void MdiMain::toolbarButtonClicked(const QString& description)
{
    const menutree::ToolButton* b = menutree::findToolButton(description);
    if (!b)
        return;
    // The menu item has precedence over the window. The button relies on the toolbar being
    // disabled as a whole while no company is open, as runMenuItem does not test the menus above
    // the item.
    if (*b->menuItem) {
        runMenuItem(QString::fromLatin1(b->menuItem));
    } else if (*b->window) {
        try {
            WindowRegistry::open(QString::fromLatin1(b->window));
        } catch (const std::exception& e) {
            msg::standardError(e);
        }
    }
}

void MdiMain::runCommand(const menutree::Item& item)
{
    using menutree::Command;
    switch (item.command) {
    case Command::None:
    case Command::NoWindow: break;
    case Command::OpenWindow: openItemWindow(item); break;
    case Command::OpenCompany: openCompany(); break;
    case Command::CloseCompany: closeCompany(); break;
    case Command::Exit: exitProgram(); break;
    case Command::HomeScreen: toggleHomeScreen(); break;
    case Command::Calculator: startCalculator(); break;
    }
}

void MdiMain::openItemWindow(const menutree::Item& item)
{
    OpenRequest request;
    request.entryMode = 0;
    request.header = item.headerCaption();
    if (*item.voucherKind)
        request.extra.insert(QStringLiteral("VoucherKind"), item.voucherKindText());
    request.beforeSignIn = item.has(menutree::BeforeSignIn);
    if (item.has(menutree::NewInstance))
        WindowRegistry::openNew(item.windowName(), request);
    else
        WindowRegistry::open(item.windowName(), request);
}

// --- procedures no menu item runs -------------------------------------------

namespace {
// These calls do not pass through runMenuItem, so they catch exceptions themselves.
void showWindow(const QString& name, const QString& header = {})
{
    try {
        OpenRequest request;
        request.header = header;
        WindowRegistry::open(name, request);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}
} // namespace

void MdiMain::ShowContraRegister()
{
    showWindow(QStringLiteral("frmPaymentRegister"), QStringLiteral("CONTRA REGISTER"));
}

void MdiMain::ShowClassicalReceivableRegister()
{
    showWindow(QStringLiteral("frmOutstandingRecievableRegisterClassic"));
}

void MdiMain::ShowSalesAnalysisGroupWise()
{
    showWindow(QStringLiteral("frmSaleGroupWise"), QStringLiteral("SALES ANALYSIS GROUP WISE"));
}

void MdiMain::ShowPurchaseAnalysisGroupWise()
{
    showWindow(QStringLiteral("frmSaleGroupWise"), QStringLiteral("PURCHASE ANALYSIS GROUP WISE"));
}

void MdiMain::ShowVatJournal()
{
    showWindow(QStringLiteral("frmVatJournal")); // opens empty, for a new entry
}

void MdiMain::openCompany()
{
    OpenRequest request;
    request.callerCode = 21; // the chooser for signing in
    request.beforeSignIn = true;
    if (WindowRegistry::open(QStringLiteral("frmSelectCompany"), request)) {
        // Whether or not a company is chosen, Delete Company stays off for
        // the rest of the run.
        menustates::afterOpenChosen(m_state);
        showState();
    }
}

void MdiMain::closeCompany()
{
    // The company's windows close first, asking where an entry is in
    // progress; a window kept open keeps the company open.
    if (!WindowRegistry::closeCompanyWindows())
        return;
    // The home window sits in a QMdiSubWindow frame when it is hosted in the area. The frame is
    // then the one to close, since closing the inner window would aim at the content alone;
    // without a frame the window itself is closed.
    if (ChildWindow* home = WindowRegistry::find(QStringLiteral("frmHome"))) {
        QWidget* top = qobject_cast<QMdiSubWindow*>(home->parentWidget()) ? home->parentWidget() : home;
        top->close();
    }
    // From here companyOpen() is false, so exitProgram and closeEvent no longer refuse. The data
    // is closed after the windows that use it.
    menustates::afterClose(m_state);
    showState();
    worktables::closeCompany();
    shared::SignedIn = false;
    try {
        companies::clearPrintRows();
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void MdiMain::closeReplacedCompany(const QString& databasePath)
{
    // Both tests are repeated on each entry, since while a box was up the company may have been
    // closed or another one opened; the call then ends without effect.
    if (!companyOpen() || db::filePath(db::CompanyDatabase) != databasePath)
        return;
    // The box telling of the refused save (or any other) closes first: the
    // window that shows it is still running.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        // Tries again once the box is destroyed, queued so that it runs from the event loop and
        // not inside the destructor. If another modal window is up by then, it is waited for in
        // the same way.
        connect(
            modal, &QObject::destroyed, this, [this, databasePath] { closeReplacedCompany(databasePath); },
            Qt::QueuedConnection);
        return;
    }
    closeCompany();
}

void MdiMain::exitProgram()
{
    if (companyOpen()) {
        msg::show(QStringLiteral("First Close the Company"), msg::Buttons::Ok, msg::Icon::Critical);
        return;
    }
    close();
}

void MdiMain::closeEvent(QCloseEvent* event)
{
    // exitProgram tests this too, but a close can also come from the system, which does not pass
    // through the menu.
    if (companyOpen()) {
        msg::show(QStringLiteral("First Close the Company"), msg::Buttons::Ok, msg::Icon::Critical);
        event->ignore();
        return;
    }
    // The windows still open close with the main window, each by its own
    // rules; one that stays open keeps the program running.
    const auto subs = ui->mdiArea->subWindowList();
    // The list is a copy, so windows leaving the area do not disturb the loop. The first refusal
    // stops it; windows closed before that stay closed while the program goes on.
    for (QMdiSubWindow* sub : subs) {
        if (sub && !sub->close()) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

void MdiMain::toggleHomeScreen()
{
    const QString caption = m_state.homeScreenCaption;
    // The caption itself is the switch. It changes to Hide once the window was opened; if opening
    // fails it keeps saying Show, so the next choice tries again.
    if (caption == menutree::kShowHomeScreen) {
        if (!WindowRegistry::open(QStringLiteral("frmHome")))
            return;
        m_state.homeScreenCaption = menutree::kHideHomeScreen;
    } else if (caption == menutree::kHideHomeScreen) {
        // Hidden, not closed: it keeps its content.
        if (ChildWindow* home = WindowRegistry::find(QStringLiteral("frmHome"))) {
            QWidget* top = qobject_cast<QMdiSubWindow*>(home->parentWidget()) ? home->parentWidget() : home;
            top->hide();
        }
        m_state.homeScreenCaption = menutree::kShowHomeScreen;
    } else {
        return;
    }
    showState();
}

void MdiMain::startCalculator()
{
    QSettings settings(paths::settingsOrganization(), QCoreApplication::applicationName());
    const QString program = settings.value(QStringLiteral("Calculator/Program")).toString().trimmed();
    if (program.isEmpty()) {
        msg::show(QStringLiteral("No calculator is set up. Give its program in the setting Calculator/Program "
                                 "(and its arguments, if any, in Calculator/Arguments)."),
            msg::Buttons::Ok, msg::Icon::Information);
        return;
    }
    const QStringList arguments = settings.value(QStringLiteral("Calculator/Arguments")).toStringList();
    // startDetached does not wait for the calculator, which can go on running after this program
    // ends; false means that it could not be started.
    if (!QProcess::startDetached(program, arguments))
        msg::standardError(53, QStringLiteral("File not found: ") + program);
}
