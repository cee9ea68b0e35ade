#pragma once
// Base of every window shown inside the main window. A window captures what
// it was opened for (the OpenRequest) when it opens and reads no shared
// hand-over value later. A window that shows a stored record keeps here what
// it loaded of it (records::Loaded), and its save or delete by key passes
// that, so that it acts only on that record as the window read it.

#include "data/LoadedRecord.h"

#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>

class QLabel;

struct OpenRequest {
    int entryMode = 0;         // 0: empty for a new entry; 1: the stored record of recordId
    qint64 recordId = 0;       // voucher, account or other key the window opens on
    QString header;            // header caption / voucher kind the window works with
    QPointer<QWidget> caller;  // the window that asked (choosers and pick lists answer it)
    int callerCode = 0;        // which use of a shared chooser or pick list this is
    bool beforeSignIn = false; // opened by company creation before anybody signed in
    QVariantMap extra;         // further values a particular window documents
};

class ChildWindow : public QWidget {
    Q_OBJECT
public:
    explicit ChildWindow(QWidget* parent = nullptr);
    ~ChildWindow() override;

    // Called once, right after construction and before the window first shows.
    virtual void openWith(const OpenRequest& request) { m_request = request; }
    // Called when the window is already open and asked again. The default
    // brings it to the front and does nothing else.
    virtual void reopenWith(const OpenRequest& request) { Q_UNUSED(request); }
    // True while an entry is in progress that closing would lose.
    virtual bool hasEntryInProgress() const { return false; }
    // True for windows that work on the open company and close with it.
    virtual bool isCompanyWindow() const { return true; }
    // This program has just saved something (any window); called once the
    // event loop runs again. A window that shows the books may build again.
    virtual void booksWritten() {}

    const OpenRequest& request() const { return m_request; }

    // The stored record the window shows, as it read it (or last wrote it);
    // empty while it shows none (a new entry).
    const records::Loaded& loaded() const { return m_loaded; }

    // Asks "Do you want to Cancel Transaction?" when an entry is in progress;
    // true when the window may close. Every way of closing asks here (the
    // window's own close and the company closing its windows), so a window
    // with a rule of its own for closing overrides this.
    virtual bool confirmClose();

    // The window in front has the keyboard: when no control of it has the
    // focus, its control that had it last takes it again, or else its first
    // control that takes Tab (the first box, or the first button a new
    // window leaves enabled).
    void takeFocus();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Call before part is disabled or hidden: when this window's focused
    // control lies in part, the focus goes to `to`. The window keeps its
    // focused control even while it is not the active one (a message box is
    // open), so it comes back to the front with the focus on `to` instead of
    // handing the focus, and the front, to another window.
    void moveFocusOutOf(QWidget* part, QWidget* to);
    // Writes the header label of a window that serves several kinds (one
    // voucher window, one register) and names the window after it in its
    // title bar: "DEBIT NOTE" over the window captioned "Debit Note".
    void setHeaderText(QLabel* header, const QString& text);
    // Set while the company closes its windows, so the question is not asked twice.
    bool m_closeConfirmed = false;
    // The window now shows this stored record (empty: none).
    void setLoaded(const records::Loaded& loaded) { m_loaded = loaded; }
    friend class WindowRegistry;

private:
    // The focus left a control of this window for none (the control was
    // disabled or hidden with no control after it): the window keeps the
    // focus on its next control, so the keys that follow reach it and the
    // main window does not hand the focus to another window when it is
    // activated again.
    void focusChanged(QWidget* old, QWidget* now);
    void keepFocusInside();
    // Focuses the first control after start (in the tab order) that takes
    // Tab; the window itself when there is none.
    void focusControlAfter(QWidget* start);

    OpenRequest m_request;
    records::Loaded m_loaded;
    QPointer<QWidget> m_lostFocus;
    // Set once a close of the window was accepted.
    bool m_closeAccepted = false;
    // The window that was in front when this one opened (the one that asked
    // for a pick list or opened a master) and its control that had the
    // focus; they get both back when this window closes (WindowRegistry).
    QPointer<ChildWindow> m_opener;
    QPointer<QWidget> m_openerFocus;
    bool m_closingInFront = false;
    quint64 m_openCountAtClose = 0;
};
