#include "edit/ui/editorcontrols.h"

#include "edit/taskvalidation.h"
#include "platform/uitext.h"
#include "shell/ui/skin/skinbehaviours.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>

#include <algorithm>

namespace velmora {

namespace {

// The pickers are sized for a Chinese UI font, whose digits are half a character wide; the
// wider digits of a Latin font would cut the date short.
void useNarrowDigits(QWidget *picker)
{
    QFont font = picker->font();
    font.setFamilies({ QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
        QStringLiteral("Source Han Sans SC"), QStringLiteral("SimSun") });
    picker->setFont(font);
}

} // namespace

DateTimePicker::DateTimePicker(QTime time, QWidget *parent)
    : QDateTimeEdit(time, parent)
{
    useNarrowDigits(this);
}

DateTimePicker::DateTimePicker(QDate date, QWidget *parent)
    : QDateTimeEdit(date, parent)
{
    useNarrowDigits(this);
}

void DateTimePicker::setBlank(bool blank)
{
    if (blank == m_blank)
        return;
    m_blank = blank;
    // Setting the value again redraws the text from it.
    setDateTime(dateTime());
}

QString DateTimePicker::textFromDateTime(const QDateTime &dateTime) const
{
    return m_blank ? QString() : QDateTimeEdit::textFromDateTime(dateTime);
}

NumberBox::NumberBox(int maxDigits, int low, int high, QWidget *parent)
    : QLineEdit(parent)
    , m_low(low)
    , m_high(high)
{
    setMaxLength(maxDigits);
    // Typing is filtered key by key; this keeps pasted letters out as well.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));

    m_spin = new QWidget(this);
    m_up = new QToolButton(m_spin);
    m_up->setObjectName(QStringLiteral("up"));
    m_up->setArrowType(Qt::UpArrow);
    m_down = new QToolButton(m_spin);
    m_down->setObjectName(QStringLiteral("down"));
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton *button : { m_up, m_down }) {
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::ArrowCursor);
        button->setIconSize(QSize(7, 5));
    }
    connect(m_up, &QToolButton::clicked, this, [this] { step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { step(-1); });
}

void NumberBox::setRange(int low, int high)
{
    m_low = low;
    m_high = high;
}

void NumberBox::step(int by)
{
    // A box that holds no number starts from the bottom of the range, as does one outside it.
    const auto value = readNumberBox(text());
    const qint64 current = value ? std::clamp<qint64>(*value, m_low, m_high) : m_low;
    const qint64 next = value ? std::clamp<qint64>(current + by, m_low, m_high) : current;
    setText(QString::number(next));
}

void NumberBox::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    const bool digit = typed.size() == 1 && typed.at(0) >= u'0' && typed.at(0) <= u'9';
    if (event->key() == Qt::Key_Backspace || (!typed.isEmpty() && !digit)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void NumberBox::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        selectAll();
    }
}

void NumberBox::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    const int width = 13;
    const int inner = height() - 2;
    m_spin->setGeometry(this->width() - width - 1, 1, width, inner);
    m_up->setGeometry(0, 0, width, inner / 2);
    m_down->setGeometry(0, inner / 2, width, inner - inner / 2);
    setTextMargins(0, 0, width, 0);
}

GridLabel::GridLabel(const QString &text, int cellWidth, QWidget *parent)
    : QLabel(text, parent)
    , m_cell(cellWidth)
{
}

int GridLabel::advance(QChar c) const
{
    // Latin letters, digits and the space take half a cell; CJK characters and full-width
    // punctuation a whole one.
    return c.unicode() < 0x2E80 ? m_cell / 2 : m_cell;
}

QList<GridLabel::Piece> GridLabel::pieces() const
{
    const QString t = text();
    const auto narrowWord = [&t, this](qsizetype i) { return i < t.size() && !t[i].isSpace() && !isWide(t[i]); };
    QList<Piece> pieces;
    int x = 0;
    qsizetype i = 0;
    while (i < t.size()) {
        if (t[i].isSpace()) {
            x += advance(t[i++]);
        } else if (isWide(t[i])) {
            pieces.append({ x, QString(t[i]), true });
            x += advance(t[i++]);
        } else {
            qsizetype end = i + 1;
            while (narrowWord(end) || (end < t.size() && t[end] == u' ' && narrowWord(end + 1)))
                ++end;
            pieces.append({ x, t.mid(i, end - i), false });
            for (; i < end; ++i)
                x += advance(t[i]);
        }
    }
    return pieces;
}

QSize GridLabel::sizeHint() const
{
    int width = 0;
    for (const QChar c : text())
        width += advance(c);
    // Latin words may reach past their cells.
    for (const Piece &piece : pieces()) {
        if (!piece.wide)
            width = std::max(width, piece.x + fontMetrics().horizontalAdvance(piece.text));
    }
    return { width, fontMetrics().height() };
}

void GridLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    const int baseline = fontMetrics().ascent();
    for (const Piece &piece : pieces())
        painter.drawText(piece.x, baseline, piece.text);
}

EditorButtons makeEditorButtons(
    QWidget *parent, const std::function<QRect(int)> &place, const std::function<void(int)> &clicked)
{
    static constexpr std::array<QStringView, 3> Captions {
        u"" QT_TRANSLATE_NOOP("velmora", "确 定"),
        u"" QT_TRANSLATE_NOOP("velmora", "重 置"),
        u"" QT_TRANSLATE_NOOP("velmora", "取 消"),
    };
    EditorButtons buttons;
    for (int i = ConfirmButton; i <= CancelButton; ++i) {
        const SkinButton button = makeSkinButton(parent, i, place(i), uiText(Captions[size_t(i)]));
        QObject::connect(button.press, &SkinButtonPress::clicked, parent, [clicked, i] { clicked(i); });
        buttons.captions[size_t(i)] = button.caption;
        buttons.clickAreas[size_t(i)] = button.clickArea;
    }
    return buttons;
}

void limitLength(QPlainTextEdit *edit, int maxLength)
{
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, maxLength] {
        const QString text = edit->toPlainText();
        if (text.size() <= maxLength)
            return;
        edit->setPlainText(text.left(maxLength));
        edit->moveCursor(QTextCursor::End);
    });
}

} // namespace velmora
