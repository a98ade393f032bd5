#pragma once

#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QList>

#include <array>
#include <functional>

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
// replaces it). The spin button steps the number within its range.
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

// A caption laid out on a fixed character grid: half a cell for every narrow character and a
// whole cell for every wide one. Captions such as "每隔         天" leave their runs of spaces
// as room for the boxes placed over them, so the gaps must not depend on the font. A run of
// Latin words (single spaces between them, as in a translation) is drawn as one piece from the
// cell of its first character, with the font's own spacing.
class GridLabel : public QLabel {
    Q_OBJECT

public:
    GridLabel(const QString &text, int cellWidth, QWidget *parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Piece {
        int x;
        QString text;
        bool wide;
    };

    [[nodiscard]] int advance(QChar c) const;
    [[nodiscard]] bool isWide(QChar c) const { return advance(c) == m_cell; }
    [[nodiscard]] QList<Piece> pieces() const;

    int m_cell;
};

// The confirm, reset and cancel buttons both editors end with, as they are numbered.
enum EditorButton : int { ConfirmButton = 0, ResetButton = 1, CancelButton = 2 };

struct EditorButtons {
    std::array<QLabel *, 3> captions {}; // CTxtLab(i)
    std::array<QWidget *, 3> clickAreas {}; // CmdLab(i)
};

// Builds the three skinned buttons at `place(i)`; a click on one calls `clicked(i)`.
[[nodiscard]] EditorButtons makeEditorButtons(
    QWidget *parent, const std::function<QRect(int)> &place, const std::function<void(int)> &clicked);

// A multi-line box takes at most `maxLength` characters, however they arrive.
void limitLength(QPlainTextEdit *edit, int maxLength);

} // namespace velmora
