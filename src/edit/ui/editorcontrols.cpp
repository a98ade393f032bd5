/*
 * Provides the task editor's own widgets and the helpers that attach behaviour to standard ones.
 * NumberBox reads its text with readNumberBox, the same parser the validation uses, so stepping
 * and checking agree on what counts as a number. SentenceRow cuts a translated sentence at %N
 * markers into labels and hands them, with the embedded controls, to flowRow, which only moves
 * widgets horizontally. The helpers create child objects, filters or connections parented to the
 * widget they serve, so each lives and dies with that widget.
 */
#include "edit/ui/editorcontrols.h"

#include "edit/taskvalidation.h"
#include "platform/uitext.h"
#include "ui/skin/skinbehaviours.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QToolButton>

#include <algorithm>
#include <optional>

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
    // Returns early so an unchanged state causes no redraw.
    if (blank == m_blank)
        return;
    m_blank = blank;
    // Setting the value again redraws the text from it.
    setDateTime(dateTime());
}

// Only the shown text is blanked; the value stays in the editor, so turning blank off shows it
// again.
QString DateTimePicker::textFromDateTime(const QDateTime &dateTime) const
{
    return m_blank ? QString() : QDateTimeEdit::textFromDateTime(dateTime);
}

NumberBox::NumberBox(int maxDigits, int low, int high, QWidget *parent)
    : QLineEdit(parent)
    , m_low(low)
    , m_high(high)
{
    // The validator accepts an empty text, which readNumberBox then treats as no number.
    setMaxLength(maxDigits);
    // Typing is filtered key by key; this keeps pasted letters out as well.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));

    // A child of the line edit holding both arrows; resizeEvent keeps it against the right edge.
    m_spin = new QWidget(this);
    m_up = new QToolButton(m_spin);
    m_up->setObjectName(QStringLiteral("up"));
    m_up->setArrowType(Qt::UpArrow);
    m_up->setAccessibleName(tr("增大"));
    m_down = new QToolButton(m_spin);
    m_down->setObjectName(QStringLiteral("down"));
    m_down->setArrowType(Qt::DownArrow);
    m_down->setAccessibleName(tr("减小"));
    for (QToolButton *button : { m_up, m_down }) {
        button->setAutoRepeat(true);
        // NoFocus keeps the caret in the text while an arrow is clicked; auto-repeat steps again
        // and again while it is held.
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::ArrowCursor);
        button->setIconSize(QSize(7, 5));
    }
    connect(m_up, &QToolButton::clicked, this, [this] { step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { step(-1); });
}

// The current text is not clamped here; the next step clamps it.
void NumberBox::setRange(int low, int high)
{
    m_low = low;
    m_high = high;
}

void NumberBox::step(int by)
{
    // A box that holds no number starts from the bottom of the range, as does one outside it.
    const auto value = readNumberBox(text());
    // In range 1..12, "15" stepped up is clamped to 12 and stays 12, while "0" becomes 1 and then
    // 2. An empty box shows 1 whichever way it is stepped, because by is ignored then.
    const qint64 current = value ? std::clamp<qint64>(*value, m_low, m_high) : m_low;
    const qint64 next = value ? std::clamp<qint64>(current + by, m_low, m_high) : current;
    setText(QString::number(next));
}

void NumberBox::keyPressEvent(QKeyEvent *event)
{
    // Only bare or keypad keys are special, so Shift+Up takes the ordinary path below.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            // The window's keys: confirm and cancel.
            event->ignore();
            return;
        case Qt::Key_Up:
        case Qt::Key_Down:
            step(event->key() == Qt::Key_Up ? 1 : -1);
            // Selected so the next digit typed replaces the stepped value.
            selectAll();
            event->accept();
            return;
        default:
            break;
        }
    }
    const QString typed = event->text();
    const bool digit = typed.size() == 1 && typed.at(0) >= u'0' && typed.at(0) <= u'9';
    // A key whose text is anything but one digit is swallowed, as is Backspace. Keys with no text,
    // such as Delete, Left and Right, reach QLineEdit.
    if (event->key() == Qt::Key_Backspace || (!typed.isEmpty() && !digit)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void NumberBox::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    // This runs after the base handler, so the click's own caret placement is replaced by a full
    // selection.
    if (event->button() == Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        selectAll();
    }
}

void NumberBox::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    const int width = 13;
    // Height minus 2 leaves the 1-pixel frame; the down arrow takes the odd pixel, so a height of
    // 21 gives arrows of 9 and 10. The text margin keeps digits from running under the arrows.
    const int inner = height() - 2;
    m_spin->setGeometry(this->width() - width - 1, 1, width, inner);
    m_up->setGeometry(0, 0, width, inner / 2);
    m_down->setGeometry(0, inner / 2, width, inner - inner / 2);
    setTextMargins(0, 0, width, 0);
}

// Each visible item goes to its own left, or further right to keep its gap after the previous
// visible item. A label at 10 that is 40 wide followed by an item with left 0 and gap 3 puts that
// item at 53; hidden items are skipped entirely.
void flowRow(const QList<RowItem> &items)
{
    std::optional<int> right;
    for (const RowItem &item : items) {
        if (item.widget->isHidden())
            continue;
        const int x = right ? std::max(item.left, *right + item.gap) : item.left;
        item.widget->move(x, item.widget->y());
        right = x + item.widget->width();
    }
}

SentenceRow::SentenceRow(QWidget *parent, QString name, QPoint topLeft)
    : m_parent(parent)
    , m_name(std::move(name))
    , m_topLeft(topLeft)
{
}

QLabel *SentenceRow::label(int index)
{
    // Labels are created on demand and reused by later setText calls. The first is named m_name
    // and the following ones m_name_1, m_name_2 and so on; all start at m_topLeft, since flowRow
    // changes only x.
    while (m_labels.size() <= index) {
        auto *label = new QLabel(m_parent);
        label->setObjectName(m_labels.isEmpty() ? m_name : m_name + u'_' + QString::number(m_labels.size()));
        label->move(m_topLeft);
        m_labels.append(label);
    }
    return m_labels[index];
}

// The markers are %1 to %9 and are 1-based into controls. A marker naming no control drops only
// that control, keeping the words around it. Only one digit is read, so "%10" is control 1
// followed by the word "0".
void SentenceRow::setText(const QString &text, const QList<Slot> &controls)
{
    // Words after a control sit closer than a control after words: a box has a frame of its own.
    constexpr int WordsAfterControl = 3;
    constexpr int ControlAfterWords = 4;
    static const QRegularExpression marker(QStringLiteral("%(\\d)"));

    QList<RowItem> items;
    int used = 0;
    const auto addWords = [&](const QString &words) {
        if (words.isEmpty())
            return;
        QLabel *piece = label(used);
        piece->setText(words);
        piece->adjustSize();
        piece->show();
        // Only the first item of the row is anchored at the row's x; later words take left 0 and
        // simply follow.
        items.append({ piece, items.isEmpty() ? m_topLeft.x() : 0, WordsAfterControl });
        ++used;
    };
    qsizetype from = 0;
    for (const QRegularExpressionMatch &match : marker.globalMatch(text)) {
        addWords(text.sliced(from, match.capturedStart() - from).trimmed());
        from = match.capturedEnd();
        const int index = match.captured(1).toInt() - 1;
        if (index < 0 || index >= controls.size())
            continue;
        const Slot &slot = controls[index];
        items.append(
            { slot.widget, items.isEmpty() ? std::max(slot.left, m_topLeft.x()) : slot.left, ControlAfterWords });
    }
    addWords(text.sliced(from).trimmed());
    // Labels left over from a longer sentence are emptied and hidden, so words() and the screen
    // show no stale text.
    for (qsizetype i = used; i < m_labels.size(); ++i) {
        m_labels[i]->clear();
        m_labels[i]->hide();
    }
    flowRow(items);
}

QStringList SentenceRow::words() const
{
    QStringList out;
    for (const QLabel *piece : m_labels) {
        if (!piece->isHidden())
            out.append(piece->text());
    }
    return out;
}

// Affects only the labels; the embedded controls keep their own enabled state.
void SentenceRow::setEnabled(bool enabled)
{
    for (QLabel *piece : m_labels)
        piece->setEnabled(enabled);
}

LinkButton::LinkButton(const QString &text, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(text);
    setFocusPolicy(Qt::StrongFocus);
    HandCursor(this);
}

// The extra 2 pixels in each direction leave room for the one-pixel focus frame on every side.
QSize LinkButton::sizeHint() const
{
    // One pixel on each side for the focus frame.
    return { fontMetrics().horizontalAdvance(text()) + 2, fontMetrics().height() + 2 };
}

void LinkButton::paintEvent(QPaintEvent *)
{
    {
        // Scoped so this painter ends before paintSkinFocusFrame paints on the same widget, since
        // a widget takes one active painter at a time.
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(font());
        painter.drawText(rect().adjusted(1, 1, -1, -1), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
    paintSkinFocusFrame(this);
}

void LinkButton::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter click the button; other keys, Space among them, go to QAbstractButton.
    if (isEnterKey(event)) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void limitNameLength(QLineEdit *edit)
{
    // Shown once this close to the limit, before the last characters are typed.
    constexpr int CounterFrom = NameMaxLength - 10;
    // Both over 4.5:1 on white.
    const QColor counting(0x59, 0x59, 0x59);
    const QColor full(0xB0, 0x00, 0x00);

    // The counter appears 10 characters before the limit and turns red once the limit is reached.
    // The right text margin is widened only while the counter is visible.
    edit->setMaxLength(NameMaxLength);
    edit->setAccessibleDescription(QCoreApplication::translate("velmora", "最多%1个字符").arg(NameMaxLength));
    auto *counter = new QLabel(edit);
    counter->setObjectName(QStringLiteral("NameCounter"));
    counter->setAttribute(Qt::WA_TransparentForMouseEvents);
    counter->hide();
    // The counter is the connection's context, so the update stops when the counter, a child of
    // the edit, is destroyed.
    const auto update = [edit, counter, counting, full] {
        const auto used = edit->text().size();
        counter->setText(QString::number(used) + u'/' + QString::number(NameMaxLength));
        QPalette palette = counter->palette();
        palette.setColor(QPalette::WindowText, used >= NameMaxLength ? full : counting);
        counter->setPalette(palette);
        counter->adjustSize();
        counter->move(edit->width() - counter->width() - 4, (edit->height() - counter->height()) / 2);
        const bool shown = used >= CounterFrom;
        counter->setVisible(shown);
        edit->setTextMargins(0, 0, shown ? counter->width() + 4 : 0, 0);
    };
    QObject::connect(edit, &QLineEdit::textChanged, counter, update);
    // Run once now so text already in the box is counted.
    update();
}

namespace {

// Owned by the combo box. While the popup is closed, Return and Enter are kept from the combo and,
// being ignored, travel on to the parent window; while it is open they reach the combo and choose
// the item.
class ReturnPasser final : public QObject {
public:
    explicit ReturnPasser(QComboBox *combo)
        : QObject(combo)
        , m_combo(combo)
    {
        combo->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_combo || event->type() != QEvent::KeyPress || m_combo->view()->isVisible())
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        // Handled here and ignored: the key goes on to the parents.
        key->ignore();
        return true;
    }

private:
    QComboBox *m_combo;
};

} // namespace

void passReturnToWindow(QComboBox *combo)
{
    // The filter is parented to the combo, which owns and deletes it.
    new ReturnPasser(combo);
}

void addScreenReaderLabel(QWidget *field, const QString &text)
{
    // The hidden label is a sibling of the field and names it as its buddy; the accessible name is
    // also set on the field itself.
    auto *label = new QLabel(text, field->parentWidget());
    label->setBuddy(field);
    label->hide();
    field->setAccessibleName(text);
}

namespace {

// "重 置" is spaced out for the eye; the name read out and the tooltip keep the word whole.
QString unspaced(const QString &caption)
{
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // A space is dropped only between two characters at or above U+2E80, so "重 置" becomes
        // "重置", while Latin words and spaces at either end are kept.
        const bool between = i > 0 && i + 1 < caption.size() && caption[i] == u' ' && caption[i - 1].unicode() >= 0x2E80
            && caption[i + 1].unicode() >= 0x2E80;
        if (!between)
            out.append(caption[i]);
    }
    return out;
}

} // namespace

void EditorButtons::setCaption(int index, const QString &caption) const
{
    captions[size_t(index)]->setText(caption);
    const QString name = unspaced(caption);
    clickAreas[size_t(index)]->setText(name);
    // Only the confirm and cancel areas get a tooltip naming their key; the reset button gets
    // none.
    if (index == ConfirmButton)
        clickAreas[size_t(index)]->setToolTip(QCoreApplication::translate("velmora", "%1（Enter）").arg(name));
    else if (index == CancelButton)
        clickAreas[size_t(index)]->setToolTip(QCoreApplication::translate("velmora", "%1（Esc）").arg(name));
}

EditorButtons makeEditorButtons(
    QWidget *parent, const std::function<QRect(int)> &place, const std::function<void(int)> &clicked)
{
    // The captions are only marked for extraction here; uiText translates them when the buttons
    // are built.
    static constexpr std::array<QStringView, 3> Captions {
        u"" QT_TRANSLATE_NOOP("velmora", "确 定"),
        u"" QT_TRANSLATE_NOOP("velmora", "重 置"),
        u"" QT_TRANSLATE_NOOP("velmora", "取 消"),
    };
    EditorButtons buttons;
    // Each index from ConfirmButton to CancelButton indexes Captions and both arrays, and is
    // passed to place and clicked.
    for (int i = ConfirmButton; i <= CancelButton; ++i) {
        const SkinButton button = makeSkinButton(parent, i, place(i), uiText(Captions[size_t(i)]));
        // The lambda copies clicked and i, so the callback outlives this function; parent is the
        // connection's context.
        QObject::connect(button.press, &SkinButtonPress::clicked, parent, [clicked, i] { clicked(i); });
        buttons.captions[size_t(i)] = button.caption;
        buttons.clickAreas[size_t(i)] = button.clickArea;
        buttons.setCaption(i, uiText(Captions[size_t(i)]));
    }
    return buttons;
}

void limitLength(QPlainTextEdit *edit, int maxLength)
{
    // Pasting 300 characters into a limit of 200 keeps the first 200. The setPlainText below emits
    // textChanged again, but that second call returns at the size check.
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, maxLength] {
        const QString text = edit->toPlainText();
        if (text.size() <= maxLength)
            return;
        edit->setPlainText(text.left(maxLength));
        // setPlainText resets the cursor, so it is put back at the end for further typing.
        edit->moveCursor(QTextCursor::End);
    });
}

} // namespace velmora
