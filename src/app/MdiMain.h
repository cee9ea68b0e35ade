#pragma once
// The main window: the area in which every other window opens, the menu tree,
// the toolbar Toolbar1, the status bar st1 and the background picture. Its
// menus switch between the company-closed and company-open states; the Company
// menu's commands live here, every other item opens its window through the
// window registry.

#include "app/MenuStates.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QMdiArea>
#include <QPixmap>
#include <QPointer>

class QAction;
class QLabel;
class QMenu;

namespace menutree {
struct Item;
}
namespace Ui {
class MdiMain;
}

// The window area, with the background picture drawn at its top left over the
// workspace colour.
class MainPictureArea : public QMdiArea {
    Q_OBJECT
public:
    using QMdiArea::QMdiArea;
    void setPicture(const QPixmap& picture);
    const QPixmap& picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
};

class MdiMain : public QMainWindow {
    Q_OBJECT
public:
    // Loads the window: background picture, company-closed state, no close
    // button, the two text-box colours. It is not shown.
    explicit MdiMain(QWidget* parent = nullptr);
    ~MdiMain() override;

    // The main window of the run (nullptr while there is none).
    static MdiMain* instance();

    // The two menu states.
    void SetMenusCompanyClosed();
    void SetMenusCompanyOpen();

    // Puts Package.db's main picture, else 1.jpg of the program folder, on the
    // window; keeps the plain workspace when there is neither.
    void LoadMainPicture();

    // A menu item by its object name (for a menu, its menu action).
    QAction* menuAction(const QString& name) const;
    QMenu* menu(const QString& name) const;
    // A toolbar button by its description.
    QAction* toolButton(const QString& description) const;
    // Panel n of st1, counted from 1.
    QLabel* statusPanel(int n) const;
    MainPictureArea* area() const;
    const menustates::MenuState& menuState() const { return m_state; }
    // True while a company is open (its Close item is enabled).
    bool companyOpen() const;

    // Runs a menu item's handler, as a click on the item does.
    void runMenuItem(const QString& name);
    // The toolbar's dispatch: the command of the button with that description.
    void toolbarButtonClicked(const QString& description);

    // Procedures that no menu item runs; each shows its window with the header
    // the window works with.
    void ShowContraRegister();              // the registers window on contra vouchers
    void ShowClassicalReceivableRegister(); // frmOutstandingRecievableRegisterClassic
    void ShowSalesAnalysisGroupWise();      // frmSaleGroupWise on sales
    void ShowPurchaseAnalysisGroupWise();   // frmSaleGroupWise on purchases
    void ShowVatJournal();                  // frmVatJournal, empty for a new entry

public slots:
    // A user signed in; caption is the company caption computed by sign-in.
    void onSignedIn(const QString& caption);
    // The signed-in company was renamed: the caption after the program's
    // name is the new one.
    void onCaptionChanged(const QString& captionSuffix);
    // A company was created and its database is open; nobody signed in yet.
    void onCompanyCreated();
    // The users window closed after a company was created and closed it.
    void onCompanyClosedAfterCreation();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildStatusBar();
    // Shows m_state on the menus, the toolbar and the caption.
    void showState();
    // A click reaches an item only when it and every menu above it are
    // visible and enabled (a shortcut of an item under a disabled menu does
    // nothing).
    bool isReachable(const QString& name) const;
    void itemTriggered(const QString& name);
    void runCommand(const menutree::Item& item);
    void openItemWindow(const menutree::Item& item);
    void openCompany();
    void closeCompany();
    // The open company's database was replaced under it (a restore by a copy
    // of the program that did not see this one): the company closes as Close
    // Company closes it, once no message box is up.
    void closeReplacedCompany(const QString& databasePath);
    void exitProgram();
    void toggleHomeScreen();
    void startCalculator();
    void refreshLockPanels();

    Ui::MdiMain* ui;
    QHash<QString, QAction*> m_actions;
    QHash<QString, QMenu*> m_menus;
    QHash<QString, QAction*> m_toolButtons;
    QList<QLabel*> m_panels;
    menustates::MenuState m_state;
};
