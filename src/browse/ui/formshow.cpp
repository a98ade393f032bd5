#include "browse/ui/formshow.h"

#include "browse/taskdetails.h"
#include "platform/uitext.h"
#include "store/taskstore.h"
#include "ui/skin/skinbehaviours.h"
#include "ui/skin/skinpictures.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>

namespace velmora {

namespace {

// The rows top to bottom: the field shown (Text1(i)) and the caption label beside it (the
// labels are numbered out of row order). The next ring follows the schedule it comes from.
constexpr int FirstRowTop = 525;
constexpr int RowHeight = 255;
constexpr std::array<int, TaskDetails::FieldCount> RowField { 0, 1, 2, 7, 3, 4, 5, 6 };
constexpr std::array<int, TaskDetails::FieldCount> FieldCaption { 0, 1, 2, 4, 3, 5, 6, 7 };
constexpr std::array<QStringView, TaskDetails::FieldCount> CaptionTexts {
    u"" QT_TRANSLATE_NOOP("velmora", "任务名称:"),
    u"" QT_TRANSLATE_NOOP("velmora", "任务类型:"),
    u"" QT_TRANSLATE_NOOP("velmora", "执行方式:"),
    DetailsRepeatCaption,
    u"" QT_TRANSLATE_NOOP("velmora", "任务时间:"),
    u"" QT_TRANSLATE_NOOP("velmora", "结束日期:"),
    DetailsNoteCaption,
    DetailsNextRingCaption,
};

constexpr std::array<QStringView, 5> ButtonCaptions {
    u"" QT_TRANSLATE_NOOP("velmora", "启用任务"),
    u"" QT_TRANSLATE_NOOP("velmora", "停止任务"),
    u"" QT_TRANSLATE_NOOP("velmora", "修改任务"),
    u"" QT_TRANSLATE_NOOP("velmora", "删除任务"),
    u"" QT_TRANSLATE_NOOP("velmora", "确 定"),
};
// Where the note's room ends, a little above the buttons.
constexpr int NoteBottom = 3060;
constexpr std::array<int, 5> ButtonLefts { 2640, 2640, 1440, 3840, 240 };
// The buttons as they read, left to right; enable and stop share a place.
constexpr std::array<int, 5> ButtonsLeftToRight { FormShow::CloseButton, FormShow::EditButton, FormShow::EnableButton,
    FormShow::StopButton, FormShow::DeleteButton };

QFont boldFont(QFont font)
{
    font.setBold(true);
    return font;
}

// The fields lie on the window's picture.
void seeThrough(QWidget *field)
{
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    field->setPalette(palette);
}

} // namespace

FormShow::FormShow(
    TaskStore &store, const TempReminderStore &temporary, TaskId id, const WallTime &now, QWidget *parent)
    : SkinToolWindow(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FormShow"));
    setWindowTitle(tr("任务信息"));
    setSkin(QSize(twipsToPixels(5265), twipsToPixels(3735)), QStringLiteral(":/skin/details_background.svg"));

    addTitleStrip(
        twipsRect(0, 0, 5295, 375), QStringLiteral("Label2"), windowTitle(), twipsToPixels(150), twipsPoint(4920, 90));
    buildFields();
    buildButtons();
    fill(loadTaskDetails(store, temporary, id, now));
    orderTabs();

    if (const QScreen *s = screen())
        move(s->geometry().center() - rect().center());
}

void FormShow::showEvent(QShowEvent *event)
{
    SkinToolWindow::showEvent(event);
    // Opened by a double-click, the keyboard would stay with the list and Esc would not reach
    // this window. 确 定 only closes it: Return there loses nothing.
    activateWindow();
    m_clickAreas[CloseButton]->setFocus(Qt::ActiveWindowFocusReason);
}

void FormShow::buildFields()
{
    const QFont bold = boldFont(font());
    for (int row = 0; row < TaskDetails::FieldCount; ++row) {
        const int top = FirstRowTop + row * RowHeight;
        const int index = RowField[size_t(row)];
        const int captionIndex = FieldCaption[size_t(index)];
        auto *caption = new QLabel(uiText(CaptionTexts[size_t(captionIndex)]), this);
        caption->setObjectName(controlName(u"Label1", captionIndex));
        caption->setFont(bold);
        caption->setGeometry(twipsRect(240, top, 960, RowHeight));
        m_captions[size_t(captionIndex)] = caption;

        QWidget *field = nullptr;
        if (index != TaskDetails::NoteField) {
            auto *line = new QLineEdit(this);
            line->setReadOnly(true);
            line->setFrame(false);
            line->setGeometry(twipsRect(1200, top, 3855, RowHeight));
            m_lines[size_t(index)] = line;
            field = line;
        } else {
            // Down to the buttons, so that a note of a few lines needs no scrolling; inset as
            // the one-line fields above it.
            m_note = makeNoteView(this, QString(), twipsRect(1200, top, 3855, NoteBottom - top), 2);
            field = m_note;
        }
        field->setObjectName(controlName(u"Text1", index));
        // A screen reader names the field by its caption.
        caption->setBuddy(field);
        seeThrough(field);
    }
}

void FormShow::orderTabs()
{
    QWidget *previous = nullptr;
    const auto next = [&previous](QWidget *widget) {
        if (previous)
            setTabOrder(previous, widget);
        previous = widget;
    };
    for (const int index : RowField)
        next(index == TaskDetails::NoteField ? static_cast<QWidget *>(m_note) : m_lines[size_t(index)]);
    for (const int button : ButtonsLeftToRight)
        next(m_clickAreas[size_t(button)]);
}

void FormShow::buildButtons()
{
    for (int i = 0; i < 5; ++i) {
        const SkinButton button = makeSkinButton(
            this, i, twipsRect(ButtonLefts[size_t(i)], 3120, 1170, 345), uiText(ButtonCaptions[size_t(i)]));
        m_presses[size_t(i)] = button.press;
        connect(button.press, &SkinButtonPress::clicked, this, [this, i] { runButton(i); });
        m_faces[size_t(i)] = button.face;
        m_clickAreas[size_t(i)] = button.clickArea;
        m_buttonCaptions[size_t(i)] = button.caption;
    }
    // Stop and enable share one place; stop lies in front.
    m_faces[StopButton]->raise();
}

void FormShow::fill(const TaskDetails &details)
{
    for (int index = 0; index < TaskDetails::FieldCount; ++index) {
        if (QLineEdit *line = m_lines[size_t(index)]) {
            line->setText(details.fields[size_t(index)]);
            line->setCursorPosition(0);
        }
    }
    m_note->setPlainText(details.fields[TaskDetails::NoteField]);
    m_captions[3]->setText(details.repeatCaption);
    m_captions[6]->setText(details.noteCaption);

    m_faces[EnableButton]->setVisible(details.enableShown);
    m_faces[StopButton]->setVisible(details.stopShown);
    if (!details.stateButtonsEnabled) {
        // A disabled click area still passes its events to its filters: without the press
        // behaviour the button neither moves, nor changes colour, nor clicks.
        for (const int i : { EnableButton, StopButton }) {
            m_clickAreas[size_t(i)]->setEnabled(false);
            delete m_presses[size_t(i)];
            m_presses[size_t(i)] = nullptr;
        }
    }
    if (details.stopGreyed)
        setCaptionColour(m_buttonCaptions[StopButton], SkinGrey);
}

void FormShow::runButton(int index)
{
    if (m_buttonRun || !m_clickAreas[size_t(index)]->isEnabled())
        return;
    m_buttonRun = true;
    // The command may tear down the list panel that owns this window; then there is nothing
    // left to close.
    const QPointer<FormShow> self(this);
    switch (index) {
    case EnableButton:
        Q_EMIT enableRequested();
        break;
    case StopButton:
        Q_EMIT stopRequested();
        break;
    case EditButton:
        Q_EMIT editRequested();
        break;
    case DeleteButton:
        Q_EMIT deleteRequested();
        break;
    default:
        break;
    }
    if (self)
        close();
}

} // namespace velmora
