#pragma once

#include <QAbstractButton>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QList>

#include <array>
#include <functional>

class QComboBox;
class QPlainTextEdit;
class QToolButton;

namespace velmora {

// A date or a time picker that can show nothing. A blank picker keeps the value it holds, so
// that showing it again brings that value back.
class DateTimePicker : public QDateTimeEdit {
    Q_OBJECT

public:
    DateTimePicker(QTime time, QWidget *parent = nullptr);
    DateTimePicker(QDate date, QWidget *parent = nullptr);

    void setBlank(bool blank);
    [[nodiscard]] bool isBlank() const { return m_blank; }

protected:
    [[nodiscard]] QString textFromDateTime(const QDateTime &dateTime) const override;

private:
    bool m_blank = false;
};

// A number box with a spin button inside its right end. It stays a text box: it may be empty,
// the save reads its text, and typing passes digit characters only (Backspace and control
// characters included are dropped, so a click that selects the whole text is how the user
// replaces it). The spin button and the Up and Down keys step the number within its range; Return,
// Enter and Esc are left to the window (confirm, cancel).
class NumberBox : public QLineEdit {
    Q_OBJECT

public:
    NumberBox(int maxDigits, int low, int high, QWidget *parent = nullptr);

    void setRange(int low, int high);
    [[nodiscard]] int minimum() const { return m_low; }
    [[nodiscard]] int maximum() const { return m_high; }
    // One step of the spin button: +1 up, -1 down.
    void step(int by);
    // The spin button (UpDown1 … UpDown4), holding the buttons "up" and "down".
    [[nodiscard]] QWidget *spinButton() const { return m_spin; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_spin = nullptr;
    QToolButton *m_up = nullptr;
    QToolButton *m_down = nullptr;
    int m_low = 0;
    int m_high = 0;
};

// One row of controls read from left to right. Each keeps its designed left unless the one
// before it needs the room; then it follows that one, `gap` pixels on. A translation longer than
// the Chinese pushes what follows instead of running into it. Hidden items take no room.
struct RowItem {
    QWidget *widget = nullptr;
    int left = 0; // designed left, in the parent's pixels
    int gap = 0; // least room after the item before
};
void flowRow(const QList<RowItem> &items);

// A caption with controls standing in it, such as 每隔 [3] 天: "%1", "%2" … in the text mark
// where the controls go, in order. The words become labels; words and controls are laid out as
// one row (flowRow): the controls at their designed lefts unless the words before them need the
// room, the words right after what stands before them. So a translation may put its words
// before, between or after the controls, and nothing overlaps.
class SentenceRow {
public:
    struct Slot {
        QWidget *widget = nullptr;
        int left = 0; // designed left; 0 follows the words before it
    };

    // The labels are made in `parent`, named `name`, `name`_1, …, the first at `topLeft`.
    SentenceRow(QWidget *parent, QString name, QPoint topLeft);

    void setText(const QString &text, const QList<Slot> &controls);
    // The words as shown, one entry for each run between the controls.
    [[nodiscard]] QStringList words() const;
    void setEnabled(bool enabled);

private:
    QLabel *label(int index);

    QWidget *m_parent;
    QString m_name;
    QPoint m_topLeft;
    QList<QLabel *> m_labels;
};

// A link in the panel's text. It looks like underlined text; for the keyboard and for screen
// readers it is a button: Tab reaches it, Space, Return and Enter click it, and it is a push
// button named by its text.
class LinkButton : public QAbstractButton {
    Q_OBJECT

public:
    LinkButton(const QString &text, QWidget *parent);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

// The longest task name. Ordinary English names fit; the list and the reminder window elide
// what does not fit their columns.
inline constexpr int NameMaxLength = 40;

// A name box of at most NameMaxLength characters. Near the limit a counter inside its right end
// shows how many are used, so that a name that stops growing does not stop without a word.
void limitNameLength(QLineEdit *edit);

// Return and Enter in an editable list that is closed go to the window (its confirm button), as
// they do from a one-line field; an editable QComboBox keeps them otherwise.
void passReturnToWindow(QComboBox *combo);

// A caption only screen readers see: the field is labelled by it (a combo box on Linux reports its
// value as its name, so a label is the one way to name it there).
void addScreenReaderLabel(QWidget *field, const QString &text);

// The confirm, reset and cancel buttons both editors end with, as they are numbered.
enum EditorButton : int { ConfirmButton = 0, ResetButton = 1, CancelButton = 2 };

struct EditorButtons {
    std::array<QLabel *, 3> captions {}; // CTxtLab(i)
    std::array<QAbstractButton *, 3> clickAreas {}; // CmdLab(i)

    // A new caption for button `index`, also the name screen readers hear, and its tooltip
    // with the key that clicks it (Enter for confirm, Esc for cancel).
    void setCaption(int index, const QString &caption) const;
};

// Builds the three skinned buttons at `place(i)`; a click on one calls `clicked(i)`.
[[nodiscard]] EditorButtons makeEditorButtons(
    QWidget *parent, const std::function<QRect(int)> &place, const std::function<void(int)> &clicked);

// A multi-line box takes at most `maxLength` characters, however they arrive.
void limitLength(QPlainTextEdit *edit, int maxLength);

} // namespace velmora
