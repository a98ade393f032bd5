/*
 * A frameless, always-on-top tool window for adding or modifying a temporary reminder, with at
 * most one tracked at a time through a static QPointer that open() repoints after closing the
 * previous window. The constructor builds the pixel-placed fields, the editor buttons and the Tab
 * chain, then load() fills them: in add mode with a time ten minutes ahead and a numbered name, in
 * modify mode with the stored reminder's values and its id in m_row. The confirm button runs
 * SaveEdit, which refuses a blank name or a past minute, then appends or modifies through the
 * store, shows the list panel and closes. Reset reloads in modify mode and opens a fresh add
 * window otherwise.
 */
#include "edit/ui/formaddt.h"

#include "edit/ui/editorcontrols.h"
#include "platform/clock.h"
#include "store/tempreminderstore.h"
#include "ui/skin/skinbehaviours.h"
#include "ui/skin/skinpictures.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

namespace velmora {

namespace {

// Handed to limitLength for the note body.
constexpr int NoteMaxLength = 60;

// Places on the 465 × 281 window picture: the title band above 25, the button band below 238.
constexpr int CaptionLeft = 20;
constexpr int FieldLeft = 86;

// Shared by open() and current(); a QPointer turns null once its window is deleted, so a closed
// and freed window is never reached through it.
QPointer<FormAddt> &openWindow()
{
    static QPointer<FormAddt> window;
    return window;
}

// adjustSize fits the label to its text, so callers such as flowRow can read its real width.
QLabel *caption(QWidget *parent, const QString &name, const QString &text, QPoint topLeft)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->move(topLeft);
    label->adjustSize();
    return label;
}

} // namespace

FormAddt *FormAddt::open(const TempReminderContext &context, std::optional<TaskId> modify, QWidget *owner)
{
    // With WA_DeleteOnClose the closed window is freed, and the pointer is repointed to the new
    // one right after.
    if (FormAddt *previous = openWindow())
        previous->close();
    auto *window = new FormAddt(context, modify, owner);
    openWindow() = window;
    window->show();
    window->activateWindow();
    return window;
}

FormAddt *FormAddt::current()
{
    // A closed window lingers until it is deleted; it is no longer open.
    FormAddt *window = openWindow();
    // Null both when no window was ever opened and when the last one is closed but not yet
    // deleted.
    return window && window->isVisible() ? window : nullptr;
}

FormAddt::FormAddt(const TempReminderContext &context, std::optional<TaskId> modify, QWidget *owner)
    : SkinToolWindow(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_context(context)
    , m_mode(modify ? EditorMode::Modify : EditorMode::Add)
    , m_modify(modify)
{
    setObjectName(QStringLiteral("FormAddt"));
    // Every close (cancel, save, a newer open) frees the window, which nulls openWindow().
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("添加临时提醒任务"));
    // The layout is in pixels, so the text must be too: 9 points on a 96 dpi screen.
    QFont base = font();
    base.setPixelSize(12);
    setFont(base);
    // The size is given in twips and converted; later geometry, such as the title strip spanning
    // width(), relies on it being set first.
    setSkin(QSize(twipsToPixels(6975), twipsToPixels(4215)), QStringLiteral(":/skin/temp_background.svg"));

    // The order matters: setTabOrder reads the click areas made by buildButtons, and load fills
    // controls that must already exist.
    buildLayout();
    buildButtons();
    setTabOrder();
    load();
    // Centred on the window's screen; with no screen it stays where Qt placed it.
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void FormAddt::buildLayout()
{
    addTitleStrip(QRect(0, 0, width(), 25), QStringLiteral("Label2_0"), windowTitle(), 10,
        QPoint(width() - 9 - twipsToPixels(210), 6));

    m_label1 = caption(this, QStringLiteral("Label1"), uiText(TemporaryAddInfo), { CaptionLeft, 37 });
    setCaptionColour(m_label1, SkinGreen);

    m_text1 = new QLineEdit(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setGeometry(FieldLeft, 62, 220, 20);
    limitNameLength(m_text1);
    caption(this, QStringLiteral("Label2_1"), tr("任务名称："), { CaptionLeft, 65 })->setBuddy(m_text1);
    QLabel *categoryCaption = caption(this, QStringLiteral("Label2_2"), tr("图标分类："), { 322, 65 });
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image2"));
    picture->setGeometry(384, 62, 20, 20);
    picture->setPixmap(
        skinPixmap(skinPicturePath(SkinPicture::CategoryTemporary), picture->size(), devicePixelRatioF()));
    // The one category a temporary reminder has, said in words too.
    picture->setAccessibleName(tr("临时提醒"));
    categoryCaption->setBuddy(picture);
    flowRow({ { categoryCaption, categoryCaption->x(), 0 }, { picture, picture->x(), 4 } });

    m_dtPicker1 = new DateTimePicker(QTime(0, 0), this);
    m_dtPicker1->setObjectName(QStringLiteral("DTPicker1"));
    m_dtPicker1->setDisplayFormat(QStringLiteral("HH:mm"));
    m_dtPicker1->setGeometry(FieldLeft, 92, 89, 20);
    caption(this, QStringLiteral("Label2_3"), tr("执行时间："), { CaptionLeft, 95 })->setBuddy(m_dtPicker1);
    QLabel *dateCaption = caption(this, QStringLiteral("Label2_4"), tr("执行日期"), { 196, 95 });
    m_dtPicker2 = new DateTimePicker(QDate(2000, 1, 1), this);
    m_dtPicker2->setObjectName(QStringLiteral("DTPicker2"));
    m_dtPicker2->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_dtPicker2->setDateRange(QDate(2000, 1, 1), QDate(2100, 12, 31));
    m_dtPicker2->setCalendarPopup(true);
    m_dtPicker2->setGeometry(250, 92, 100, 20);
    dateCaption->setBuddy(m_dtPicker2);
    flowRow({ { m_dtPicker1, m_dtPicker1->x(), 0 }, { dateCaption, dateCaption->x(), 6 },
        { m_dtPicker2, m_dtPicker2->x(), 4 } });

    m_soundBox = new QComboBox(this);
    m_soundBox->setObjectName(QStringLiteral("ComboBox1_0"));
    // The user may type a sound path, but NoInsert keeps typed text out of the item list.
    m_soundBox->setEditable(true);
    m_soundBox->setInsertPolicy(QComboBox::NoInsert);
    m_soundBox->setGeometry(FieldLeft, 122, 243, 20);
    caption(this, QStringLiteral("Label2_5"), tr("提醒铃音："), { CaptionLeft, 125 })->setBuddy(m_soundBox);
    m_cmdPlay = new QPushButton(PlaySymbol.toString(), this);
    m_cmdPlay->setObjectName(QStringLiteral("Cmdplay"));
    m_cmdPlay->setGeometry(334, 121, 25, 21);
    m_browse = new QPushButton(tr("浏览(&B)..."), this);
    m_browse->setObjectName(QStringLiteral("Command1_0"));
    m_browse->setGeometry(364, 121, 73, 21);
    // Outside a dialog a push button ignores Return, which would reach the window and save.
    for (QPushButton *b : { m_cmdPlay, m_browse })
        b->setAutoDefault(true);
    // SoundRow drives the list and the play button; the browse button only forwards to it.
    m_soundRow = new SoundRow(
        m_soundBox, m_cmdPlay, m_context.prompter, m_context.resourceDir, m_context.sounds, m_context.files, this);
    connect(m_browse, &QPushButton::clicked, m_soundRow, &SoundRow::browse);

    m_textBody = new QPlainTextEdit(this);
    m_textBody->setObjectName(QStringLiteral("Textbody"));
    m_textBody->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_textBody->setGeometry(FieldLeft, 152, 351, 70);
    // Line breaks are dropped from a note anyway, so Tab moves on.
    m_textBody->setTabChangesFocus(true);
    limitLength(m_textBody, NoteMaxLength);
    caption(this, QStringLiteral("Label2_6"), tr("任务备注："), { CaptionLeft, 155 })->setBuddy(m_textBody);
}

void FormAddt::buildButtons()
{
    // Button i sits at x = 96 + 96·i, so i = 1 lands at 192, all on the band at y 247.
    m_buttons = makeEditorButtons(
        this, [](int i) { return QRect(96 + 96 * i, 247, twipsToPixels(1170), twipsToPixels(345)); },
        [this](int i) { buttonClicked(i); });
    // Seen before the press behaviour takes the event.
    m_buttons.clickAreas[ConfirmButton]->installEventFilter(this);
}

void FormAddt::setTabOrder()
{
    // Reading order; the close picture takes no focus (Esc closes).
    QList<QWidget *> chain { m_text1, m_dtPicker1, m_dtPicker2, m_soundBox, m_cmdPlay, m_browse, m_textBody };
    // Appended after the note so Tab reaches the buttons last.
    for (QAbstractButton *area : m_buttons.clickAreas)
        chain.append(area);
    // Each consecutive pair is linked, so the chain follows the list order.
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void FormAddt::load()
{
    // A reset in modify mode reloads the sound too, so a running preview is stopped first.
    m_soundRow->stopPreview();
    m_soundRow->fillBuiltIn();
    if (m_mode == EditorMode::Add) {
        m_label1->setText(uiText(TemporaryAddInfo));
        m_buttons.setCaption(ConfirmButton, tr("确定添加"));
        // Ten minutes ahead; date and time come from the same value, so 23:55 proposes 00:05 on
        // the next day.
        const WallTime proposed = m_context.clock.now().addSecs(10 * 60);
        m_dtPicker1->setTime(proposed.time());
        m_dtPicker2->setDate(proposed.date());
        m_soundBox->setCurrentIndex(0);
        // The name is the prefix followed by the store's counter plus one.
        m_text1->setText(uiText(TemporaryNamePrefix) + QString::number(m_context.store.counter() + 1));
    } else {
        m_label1->setText(uiText(TemporaryModifyInfo));
        m_buttons.setCaption(ConfirmButton, tr("确定修改"));
        // A reminder deleted meanwhile leaves the fields as they are, and nothing to rewrite.
        m_row.reset();
        // If the reminder is gone, m_row stays empty and SaveEdit later writes nothing yet still
        // closes.
        if (const TempReminder *reminder = m_modify ? m_context.store.find(*m_modify) : nullptr) {
            m_text1->setText(reminder->name);
            m_dtPicker2->setDate(reminder->date);
            m_dtPicker1->setTime(reminder->time);
            m_textBody->setPlainText(reminder->note);
            m_soundRow->setSound(reminder->sound);
            m_row = reminder->id();
        }
    }
    // The caption is sized to its text, so it is resized after each change.
    m_label1->adjustSize();
}

void FormAddt::SaveEdit()
{
    const QDate date = m_dtPicker2->date();
    // Seconds are dropped; only hour and minute are compared and stored.
    const QTime time(m_dtPicker1->time().hour(), m_dtPicker1->time().minute());
    // A blank or whitespace-only name is refused, but a valid name is saved untrimmed.
    if (m_text1->text().trimmed().isEmpty()) {
        m_context.prompter.inform(PromptIcon::Exclamation, tr("输入您的任务名称。"));
        m_text1->setFocus(Qt::OtherFocusReason);
        return;
    }
    const WallTime now = m_context.clock.now();
    // The current minute still counts: the scan rings it at its next tick.
    if (MinuteSpan(now, makeWallTime(date, time)) < 0) {
        m_context.prompter.inform(
            PromptIcon::Exclamation, tr("您设定的任务执行时间相对于系统时间已经过期，请重新设定!"));
        return;
    }
    const TempReminderInput input { m_text1->text(), date, time, m_textBody->toPlainText(), m_soundRow->sound() };
    // The store's results are discarded; the panel switch and close follow either way.
    if (m_mode == EditorMode::Add)
        (void)m_context.store.append(input, now);
    else if (m_row)
        (void)m_context.store.modify(*m_row, input);
    m_soundRow->stopPreview();
    m_context.main.ShowPanel(Panel::List);
    // The panel that owned the window is on its way out; the window goes now.
    close();
}

void FormAddt::buttonClicked(int index)
{
    switch (index) {
    case ConfirmButton:
        SaveEdit();
        break;
    case ResetButton:
        if (m_mode == EditorMode::Modify)
            load();
        else
            (void)open(m_context, std::nullopt, parentWidget());
        break;
    case CancelButton:
        close();
        break;
    default:
        break;
    }
}

bool FormAddt::eventFilter(QObject *watched, QEvent *event)
{
    // Focus moves to the note on the press, before the click that reaches SaveEdit.
    if (watched == m_buttons.clickAreas[ConfirmButton] && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        m_textBody->setFocus(Qt::MouseFocusReason);
    // The event is not consumed, so the button's own press handling still runs.
    return QWidget::eventFilter(watched, event);
}

void FormAddt::keyPressEvent(QKeyEvent *event)
{
    // Return left by a one-line field or a closed list; Esc is the skinned window's.
    if (isEnterKey(event)) {
        // Clicking the click area goes through the same path as a mouse click, hence
        // buttonClicked.
        m_buttons.clickAreas[ConfirmButton]->click();
        return;
    }
    // Every other key, Esc included, goes to the skinned window.
    SkinToolWindow::keyPressEvent(event);
}

void FormAddt::showEvent(QShowEvent *event)
{
    SkinToolWindow::showEvent(event);
    // At the proposed name, selected: typing replaces it.
    if (!m_focusGiven) {
        m_focusGiven = true;
        m_text1->setFocus(Qt::OtherFocusReason);
        m_text1->selectAll();
    }
}

} // namespace velmora
