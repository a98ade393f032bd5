#pragma once

#include "sync/syncsettings.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace velmora {

class SecretStore;

// The sync settings window: the calendar server's address, the user and the password, a button
// that asks for a sync at once, and how the last sync ended. The address and the user go to the
// settings file, the password to the secret store (`secrets`, may be null: no store).
class SyncSettingsDialog : public QDialog {
    Q_OBJECT

public:
    SyncSettingsDialog(QString dataDir, SecretStore *secrets, QWidget *owner = nullptr);

    // The tray item "同步设置...": shows the window modeless, raising the one already open
    // instead of opening a second. Deleted when closed.
    static SyncSettingsDialog *open(const QString &dataDir, SecretStore *secrets, QWidget *owner);
    [[nodiscard]] static SyncSettingsDialog *current();

    // How the last sync ended, as the sync tells it.
    void setLastResult(const QString &text);
    // Where the running sync is; empty when none runs.
    void setProgress(const QString &text);

    // The 保存 button: checks what was typed, saves, and closes; a problem is shown in the
    // window, which stays open.
    void save();

Q_SIGNALS:
    // 立即同步: the saved account is to be synced now.
    void syncRequested();
    // The settings were written.
    void saved(const SyncAccount &account);

private:
    void load();
    void showProblem(const QString &text);
    void setBusy(bool busy);

    QString m_dataDir;
    SecretStore *m_secrets;
    // The account as the settings file has it.
    SyncAccount m_saved;
    // Whether the password field holds the stored password (or what the user typed): only then
    // may saving replace or remove the stored one.
    bool m_passwordKnown = false;
    QLineEdit *m_url = nullptr;
    QLineEdit *m_user = nullptr;
    QLineEdit *m_password = nullptr;
    QLabel *m_message = nullptr;
    QLabel *m_lastResult = nullptr;
    QLabel *m_progress = nullptr;
    QPushButton *m_sync = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace velmora
