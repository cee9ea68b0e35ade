#pragma once
// The backup window: packs the chosen company's database into one file in a
// chosen folder, on a worker thread, with its progress on the bar, once a
// user of that company has been given in its prompt.

#include "ui/ChildWindow.h"

#include <memory>

namespace Ui {
class frmBackup;
}

class frmBackup : public ChildWindow {
    Q_OBJECT
public:
    explicit frmBackup(QWidget* parent = nullptr);
    ~frmBackup() override;

    bool isCompanyWindow() const override { return false; }
    bool confirmClose() override { return !m_running; }

    void cmdSelectCompany_Click();
    void cmdBrowse_Click();
    void cmdCreateBackup_Click();
    void Huffman_Progress(int Procent);
    bool running() const { return m_running; }

signals:
    void finished();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setRunning(bool running);

    std::unique_ptr<Ui::frmBackup> ui;
    bool m_running = false;
    bool m_placed = false;
};
