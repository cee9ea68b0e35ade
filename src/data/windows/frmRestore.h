#pragma once
// The restore window: puts a backup file, chosen in a file dialog, in place of
// the chosen company's database, on a worker thread, after a question that
// names both and a user of the chosen company given in its prompt (of the
// backup's company when the chosen one's database is missing or cannot be
// read). A backup without a digest is restored only after a question that
// says its content cannot be verified. The database is replaced only by a
// checked, complete file.

#include "ui/ChildWindow.h"

#include <memory>

namespace Ui {
class frmRestore;
}

class frmRestore : public ChildWindow {
    Q_OBJECT
public:
    explicit frmRestore(QWidget* parent = nullptr);
    ~frmRestore() override;

    bool isCompanyWindow() const override { return false; }
    bool confirmClose() override { return !m_running; }

    void cmdSelectCompany_Click();
    void cmdBrowse_Click();
    void cmdRestore_Click();
    void Huffman_Progress(int Procent);
    bool running() const { return m_running; }

signals:
    void finished();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setRunning(bool running);

    std::unique_ptr<Ui::frmRestore> ui;
    bool m_running = false;
    bool m_placed = false;
};
