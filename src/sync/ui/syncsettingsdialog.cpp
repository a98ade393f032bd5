#include "sync/ui/syncsettingsdialog.h"

#include "platform/secretstore.h"
#include "ui/skin/skinstyle.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <utility>

namespace velmora {

namespace {

// Wide enough for a collection's address to be read whole in most cases.
constexpr int FieldWidth = 330;

QPointer<SyncSettingsDialog> &openDialog()
{
    static QPointer<SyncSettingsDialog> dialog;
    return dialog;
}

void setTextColour(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

SyncSettingsDialog::SyncSettingsDialog(QString dataDir, SecretStore *secrets, QWidget *owner)
    : QDialog(owner)
    , m_dataDir(std::move(dataDir))
    , m_secrets(secrets)
{
    setObjectName(QStringLiteral("FormSync"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("同步设置"));
    // 9 points on a 96 dpi screen, as in the program's other windows.
    QFont base = font();
    base.setPixelSize(12);
    setFont(base);

    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    const auto addField = [this, fields](const QString &name, const QString &caption) {
        const int row = fields->rowCount();
        auto *edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setMinimumWidth(FieldWidth);
        auto *label = new QLabel(caption, this);
        label->setBuddy(edit);
        fields->addWidget(label, row, 0);
        fields->addWidget(edit, row, 1);
        return edit;
    };
    m_url = addField(QStringLiteral("TextUrl"), tr("服务器地址(&S)："));
    m_url->setPlaceholderText(QStringLiteral("https://"));
    m_user = addField(QStringLiteral("TextUser"), tr("用户名(&U)："));
    m_user->setMaxLength(MaxCalDavUserLength);
    m_password = addField(QStringLiteral("TextPassword"), tr("密码(&P)："));
    m_password->setEchoMode(QLineEdit::Password);

    auto *hint = new QLabel(
        tr("服务器地址是日历集合的地址，不存在时会自动创建。密码保存在系统的密钥环中，不写入设置文件。"), this);
    hint->setObjectName(QStringLiteral("LabelHint"));
    hint->setWordWrap(true);
    setTextColour(hint, SkinGreen);

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("LabelMessage"));
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setTextColour(m_message, SkinRed);
    m_message->hide();

    auto *lastRow = new QHBoxLayout;
    auto *lastCaption = new QLabel(tr("上次同步："), this);
    lastCaption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lastResult = new QLabel(tr("尚未同步"), this);
    m_lastResult->setObjectName(QStringLiteral("LabelLastResult"));
    m_lastResult->setWordWrap(true);
    m_lastResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lastRow->addWidget(lastCaption, 0, Qt::AlignTop);
    lastRow->addWidget(m_lastResult, 1);

    m_progress = new QLabel(this);
    m_progress->setObjectName(QStringLiteral("LabelProgress"));
    setTextColour(m_progress, SkinGreen);
    m_progress->hide();

    m_sync = new QPushButton(tr("立即同步(&Y)"), this);
    m_sync->setObjectName(QStringLiteral("CmdSync"));
    m_sync->setAutoDefault(false);
    m_save = new QPushButton(tr("保存(&O)"), this);
    m_save->setObjectName(QStringLiteral("CmdSave"));
    m_save->setDefault(true);
    m_cancel = new QPushButton(tr("取消(&C)"), this);
    m_cancel->setObjectName(QStringLiteral("CmdCancel"));
    m_cancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_sync);
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->addLayout(fields);
    layout->addWidget(hint);
    layout->addWidget(m_message);
    layout->addSpacing(4);
    layout->addLayout(lastRow);
    layout->addWidget(m_progress);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_sync, &QPushButton::clicked, this, &SyncSettingsDialog::syncRequested);
    connect(m_save, &QPushButton::clicked, this, &SyncSettingsDialog::save);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_password, &QLineEdit::textEdited, this, [this] { m_passwordKnown = true; });
    load();
}

SyncSettingsDialog *SyncSettingsDialog::open(const QString &dataDir, SecretStore *secrets, QWidget *owner)
{
    QPointer<SyncSettingsDialog> &dialog = openDialog();
    if (!dialog) {
        dialog = new SyncSettingsDialog(dataDir, secrets, owner);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
        dialog->adjustSize();
        if (screen)
            dialog->move(screen->availableGeometry().center() - dialog->rect().center());
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

SyncSettingsDialog *SyncSettingsDialog::current()
{
    SyncSettingsDialog *dialog = openDialog();
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

void SyncSettingsDialog::setLastResult(const QString &text)
{
    m_lastResult->setText(text);
}

void SyncSettingsDialog::setProgress(const QString &text)
{
    m_progress->setText(text);
    m_progress->setVisible(!text.isEmpty());
}

void SyncSettingsDialog::load()
{
    // An entry edited by hand into something unusable is shown as it is, to be put right.
    const SyncInput input = readSyncInput(m_dataDir);
    m_saved = checkSyncInput(input.url, input.user).account;
    m_url->setText(input.url);
    m_user->setText(input.user);
    m_sync->setEnabled(m_saved.configured());
    if (environmentSyncPassword()) {
        // What the environment sets is used whatever is typed here.
        m_password->setEnabled(false);
        m_password->setPlaceholderText(tr("由环境变量 VELMORA_CALDAV_PASSWORD 提供"));
        return;
    }
    if (!m_saved.configured() || !m_secrets) {
        m_passwordKnown = true;
        return;
    }
    m_password->setEnabled(false);
    m_password->setPlaceholderText(tr("正在从密钥环读取…"));
    lookUpSyncPassword(m_saved, m_secrets, [self = QPointer(this)](const SyncPassword &found) {
        if (!self)
            return;
        self->m_password->setPlaceholderText(QString());
        self->m_password->setEnabled(true);
        if (!found.message.isEmpty()) {
            self->showProblem(found.message);
            return;
        }
        self->m_password->setText(found.password);
        self->m_passwordKnown = true;
    });
}

void SyncSettingsDialog::showProblem(const QString &text)
{
    m_message->setText(text);
    m_message->setVisible(!text.isEmpty());
}

void SyncSettingsDialog::setBusy(bool busy)
{
    m_save->setEnabled(!busy);
    m_url->setReadOnly(busy);
    m_user->setReadOnly(busy);
    m_password->setReadOnly(busy);
}

void SyncSettingsDialog::save()
{
    if (!m_save->isEnabled())
        return;
    const SyncInputCheck check = checkSyncInput(m_url->text(), m_user->text());
    if (!check.ok()) {
        showProblem(syncInputProblemText(check.problem));
        QLineEdit *field = check.aboutUrl() ? m_url : m_user;
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
        return;
    }
    showProblem(QString());
    setBusy(true);
    const std::optional<QString> password = m_passwordKnown ? std::optional<QString>(m_password->text()) : std::nullopt;
    saveSyncSettings(m_dataDir, m_secrets, m_saved, check.account, password,
        [self = QPointer(this), account = check.account](const SyncSaveResult &result) {
            if (!self)
                return;
            self->setBusy(false);
            if (!result.ok) {
                self->showProblem(result.message);
                return;
            }
            self->m_saved = account;
            self->m_sync->setEnabled(account.configured());
            Q_EMIT self->saved(account);
            self->accept();
        });
}

} // namespace velmora
