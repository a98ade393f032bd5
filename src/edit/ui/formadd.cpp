#include "edit/ui/formadd.h"

#include "browse/listmemory.h"
#include "edit/taskinputs.h"
#include "edit/tasksave.h"
#include "edit/ui/editorcontrols.h"
#include "platform/clock.h"
#include "platform/fileopener.h"
#include "platform/uitext.h"
#include "schedule/lunarcalendar.h"
#include "schedule/schedule.h"
#include "store/taskrecord.h"
#include "store/taskstore.h"
#include "store/tasktype.h"
#include "ui/skin/skinbehaviours.h"
#include "ui/skin/skinpictures.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

namespace velmora {

namespace {

// The second row of ways pushes the rows under it down by this much (twips); the note box
// gives up the same height, so the buttons stay where they are.
constexpr int WayRow2 = 270;

constexpr int NoteMaxLength = 60;

// The first row of ways (twips); the second lies WayRow2 under it.
constexpr int WayRow1 = 1635;

// Where the design puts a way's button (twips). The calendar ways sit under their plain kin:
// working days under every day, lunar under yearly.
QPoint wayButtonPlace(const Schedule::WayRule &way)
{
    return std::visit(Overloaded {
                          [](const Schedule::Daily &) { return QPoint(1440, WayRow1); },
                          [](const Schedule::Weekly &) { return QPoint(2280, WayRow1); },
                          [](const Schedule::Monthly &) { return QPoint(3120, WayRow1); },
                          [](const Schedule::Yearly &) { return QPoint(3960, WayRow1); },
                          [](const Schedule::Once &) { return QPoint(4800, WayRow1); },
                          [](const Schedule::AtStartup &) { return QPoint(5760, WayRow1); },
                          [](const Schedule::LunarYearly &) { return QPoint(3960, WayRow1 + WayRow2); },
                          [](const Schedule::Workdays &) { return QPoint(1440, WayRow1 + WayRow2); },
                      },
        way);
}

QPoint wayButtonPlace(int code)
{
    return wayButtonPlace(*wayOfCode(code));
}

// The way codes as the buttons are read: by row, then from the left.
std::vector<int> waysInReadingOrder()
{
    std::vector<int> codes(WayCodes.size());
    std::iota(codes.begin(), codes.end(), 0);
    std::sort(codes.begin(), codes.end(), [](int a, int b) {
        const QPoint pa = wayButtonPlace(a);
        const QPoint pb = wayButtonPlace(b);
        return std::pair(pa.y(), pa.x()) < std::pair(pb.y(), pb.x());
    });
    return codes;
}

constexpr QStringView AddHeader = u"" QT_TRANSLATE_NOOP("velmora", "请添加需要Velmora为您安排的任务，");
constexpr QStringView ModifyHeader = u"" QT_TRANSLATE_NOOP("velmora", "请在此修改您已经安排的任务，");

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

// Places given on the panel, for a control inside one of its rows.
QRect inRow(const QWidget *row, const QRect &onPanel)
{
    return onPanel.translated(-row->pos());
}

QPoint inRow(const QWidget *row, QPoint onPanel)
{
    return onPanel - row->pos();
}

template<typename W> W *place(W *widget, const QString &name, QPoint topLeft)
{
    widget->setObjectName(name);
    widget->move(topLeft);
    widget->adjustSize();
    return widget;
}

QLabel *caption(QWidget *parent, const QString &name, const QString &text, QPoint topLeft)
{
    return place(new QLabel(text, parent), name, topLeft);
}

QCheckBox *checkBox(QWidget *parent, const QString &name, const QString &text, QPoint topLeft)
{
    return place(new QCheckBox(text, parent), name, topLeft);
}

QComboBox *dropDown(QWidget *parent, const QString &name, const QStringList &items, QRect geometry)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->addItems(items);
    combo->setGeometry(geometry);
    return combo;
}

// A drop-down of stored values (task types, units): each item shows its value translated and
// carries it as item data, which is what the editor reads and looks up.
QComboBox *valueDropDown(
    QWidget *parent, const QString &name, std::initializer_list<QStringView> values, QRect geometry)
{
    QComboBox *combo = dropDown(parent, name, {}, geometry);
    for (const QStringView value : values)
        combo->addItem(uiText(value), value.toString());
    return combo;
}

DateTimePicker *timePicker(QWidget *parent, const QString &name, QRect geometry)
{
    auto *picker = new DateTimePicker(QTime(0, 0), parent);
    picker->setObjectName(name);
    picker->setDisplayFormat(QStringLiteral("HH:mm"));
    picker->setGeometry(geometry);
    return picker;
}

DateTimePicker *datePicker(QWidget *parent, const QString &name, QRect geometry)
{
    auto *picker = new DateTimePicker(QDate(2000, 1, 1), parent);
    picker->setObjectName(name);
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    picker->setDateRange(QDate(2000, 1, 1), QDate(2100, 12, 31));
    picker->setCalendarPopup(true);
    picker->setGeometry(geometry);
    return picker;
}

NumberBox *numberBox(QWidget *parent, const QString &name, const QString &spinName, int digits, int low, int high,
    const QString &text, QRect geometry)
{
    auto *box = new NumberBox(digits, low, high, parent);
    box->setObjectName(name);
    box->spinButton()->setObjectName(spinName);
    box->setText(text);
    box->setGeometry(geometry);
    return box;
}

// White: a frame that covers rows hides them.
QFrame *frame(QWidget *parent, const QString &name, QRect geometry)
{
    auto *f = new QFrame(parent);
    f->setObjectName(name);
    f->setAutoFillBackground(true);
    f->setGeometry(geometry);
    f->hide();
    return f;
}

// A transparent band holding one or more rows, hidden whole while a frame covers it.
QWidget *rowBand(QWidget *parent, const QString &name, QRect geometry)
{
    auto *band = new QWidget(parent);
    band->setObjectName(name);
    band->setGeometry(geometry);
    return band;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &text, QRect geometry)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(geometry);
    // Outside a dialog a push button ignores Return, which would reach the panel and confirm.
    b->setAutoDefault(true);
    return b;
}

bool inPickerRange(QDate date)
{
    return date.isValid() && date >= QDate(2000, 1, 1) && date <= QDate(2100, 12, 31);
}

// The number a box holds, for the words after it; an empty box reads as none.
int countIn(const QLineEdit *box)
{
    return int(std::clamp<qint64>(readNumberBox(box->text()).value_or(0), 0, 999));
}

} // namespace

FormAdd::FormAdd(const EditorContext &context, EditorMode mode, std::optional<TaskId> selectedTaskId, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_selectedTaskId(selectedTaskId)
    , m_mode(mode)
{
    setObjectName(QStringLiteral("FormAdd"));
    setFixedSize(twipsToPixels(8550), twipsToPixels(5655));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    // The layout is in pixels, so the text must be too: 9 points on a 96 dpi screen.
    QFont base = font();
    base.setPixelSize(12);
    setFont(base);

    buildHeader();
    buildNameAndType();
    buildWayRows();
    buildRepeatRow();
    buildSoundAndNote();
    buildButtons();
    layoutRows();
    setTabOrder();
    nameControls();

    m_combMod->setCurrentIndex(0);
    typeRule();
    m_combo1->setCurrentIndex(0);
    unitRule();
    m_soundRow->fillBuiltIn();
    m_comboIcon->setCurrentIndex(0);
    categoryRule();
    // The repeat row starts in the state its unticked box asks for, whatever the mode.
    repeatRule();

    if (m_mode == EditorMode::Add) {
        loadAdd();
        return;
    }
    m_label1->setText(uiText(ModifyHeader));
    m_label1->adjustSize();
    m_labelAdd->show();
    m_label4->hide();
    layoutHeader();
    m_buttons.setCaption(ConfirmButton, tr("确定修改"));
    // A task deleted meanwhile leaves the controls as they are.
    const auto task
        = m_selectedTaskId && isStoredTask(*m_selectedTaskId) ? m_context.store.task(*m_selectedTaskId) : std::nullopt;
    if (task)
        loadModify(inputsFromTask(*task));
}

FormAdd::~FormAdd() = default;

void FormAdd::buildHeader()
{
    // TextImage: drawn by the panel, a decoration that screen readers need not meet.
    m_titleIcon = skinPixmap(
        QStringLiteral(":/skin/title_icon.svg"), twipsRect(105, 180, 255, 255).size(), devicePixelRatioF());

    m_label1 = caption(this, QStringLiteral("Label1"), tr("添加修改"), twipsPoint(420, 210));
    setTextColour(m_label1, SkinGreen);

    QFont link = font();
    link.setBold(true);
    link.setUnderline(true);
    const auto makeLink = [&](const char *name, const QString &text, int left) {
        // One pixel up: the link keeps a pixel round its text for the focus frame.
        auto *label
            = place(new LinkButton(text, this), QString::fromLatin1(name), twipsPoint(left, 210) - QPoint(1, 1));
        label->setFont(link);
        label->adjustSize();
        setTextColour(label, SkinGreen);
        return label;
    };
    m_labelAdd = makeLink("LabelAdd", tr("或者点这里添加新的任务"), 2970);
    connect(m_labelAdd, &LinkButton::clicked, this, [this] { m_context.main.ShowPanel(Panel::Editor); });
    m_label4 = makeLink("Label4", tr("如果您只需要一个临时提醒，请点这里添加"), 3445);
    connect(m_label4, &LinkButton::clicked, this, &FormAdd::temporaryReminderRequested);
}

void FormAdd::buildNameAndType()
{
    m_text1 = new QLineEdit(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setGeometry(twipsRect(1440, 660, 3615, 300));
    limitNameLength(m_text1);
    caption(this, QStringLiteral("Label2_0"), tr("任务名称："), twipsPoint(480, 720))->setBuddy(m_text1);

    m_comboIcon = dropDown(this, QStringLiteral("ComboIcon"),
        { tr("选择图标分类"), tr("工作"), tr("学习"), tr("生活"), tr("情感"), tr("娱乐"), tr("其他") },
        twipsRect(5280, 660, 1500, 300));
    connect(m_comboIcon, &QComboBox::activated, this, &FormAdd::categoryRule);
    m_image1 = new QLabel(this);
    m_image1->setObjectName(QStringLiteral("Image1"));
    m_image1->setGeometry(twipsToPixels(6850), twipsToPixels(645), 20, 20);

    m_combMod = valueDropDown(this, QStringLiteral("CombMod"), { TypeReminder, TypeRunFile, TypeRestart, TypeShutdown },
        twipsRect(1440, 1125, 3615, 300));
    caption(this, QStringLiteral("Label2_1"), tr("任务类型："), twipsPoint(480, 1200))->setBuddy(m_combMod);
    connect(m_combMod, &QComboBox::activated, this, &FormAdd::typeRule);

    m_check6 = checkBox(this, QStringLiteral("Check6"), tr("错过提醒"), twipsPoint(5280, 1145));
    m_check6->setToolTip(tr("设置该任务当电脑关机错过提醒时是否再次提醒"));
    m_check6->setChecked(true);
    m_check5 = checkBox(this, QStringLiteral("Check5"), tr("启用任务"), twipsPoint(6570, 1145));
    m_check5->setToolTip(tr("设置该任务启用或者停止"));
    m_check5->setChecked(true);
    setTextColour(m_check5, SkinRed);
}

void FormAdd::buildWayRows()
{
    caption(this, QStringLiteral("Label2_2"), tr("执行方式："), twipsPoint(480, 1680));
    buildWayButtons();
    buildTimeRow();
    buildDetailRow();
}

void FormAdd::buildWayButtons()
{
    const auto name = [this](const Schedule::WayRule &way) {
        return std::visit(Overloaded {
                              [this](const Schedule::Daily &) { return tr("每天"); },
                              [this](const Schedule::Weekly &) { return tr("每周"); },
                              [this](const Schedule::Monthly &) { return tr("每月"); },
                              [this](const Schedule::Yearly &) { return tr("每年"); },
                              [this](const Schedule::Once &) { return tr("一次性"); },
                              [this](const Schedule::AtStartup &) { return tr("软件启动时"); },
                              [this](const Schedule::LunarYearly &) { return tr("农历每年"); },
                              [this](const Schedule::Workdays &) { return tr("工作日"); },
                          },
            way);
    };
    m_ways = new QButtonGroup(this);
    for (int code = 0; code < int(m_option1.size()); ++code) {
        const QPoint at = wayButtonPlace(code);
        auto *option = place(
            new QRadioButton(name(*wayOfCode(code)), this), controlName(u"Option1", code), twipsPoint(at.x(), at.y()));
        // No taller than a row: the arrow keys take a button that reaches into the next row for
        // one of this row.
        option->setGeometry(option->x(), option->y() + 1, option->width(), twipsToPixels(WayRow2));
        m_ways->addButton(option, code);
        m_option1[size_t(code)] = option;
    }
    m_option1[WayDaily]->setChecked(true);
    connect(m_ways, &QButtonGroup::idClicked, this, &FormAdd::wayRule);
}

void FormAdd::buildTimeRow()
{
    m_dtPicker1 = timePicker(this, QStringLiteral("DTPicker1"), twipsRect(1440, 2085 + WayRow2, 1335, 300));
    m_dtPicker1->setTime(QTime(8, 0));
    caption(this, QStringLiteral("Label2_3"), tr("执行时间："), twipsPoint(480, 2160 + WayRow2))->setBuddy(m_dtPicker1);
    m_dtPicker2 = datePicker(this, QStringLiteral("DTPicker2"), twipsRect(3720, 2085 + WayRow2, 1335, 300));
    m_dtPicker2->setDate(m_context.clock.now().date());
    // Where the design's caption put it, after the time picker.
    m_startLabel = caption(this, QStringLiteral("LabelStart"), tr("开始日期"), twipsPoint(2910, 2160 + WayRow2));
    m_startLabel->setBuddy(m_dtPicker2);
    m_check1 = checkBox(this, QStringLiteral("Check1"), tr("结束日期"), twipsPoint(5280, 2115 + WayRow2));
    connect(m_check1, &QCheckBox::clicked, this, &FormAdd::endDateRule);
    m_dtPicker3 = datePicker(this, QStringLiteral("DTPicker3"), twipsRect(6360, 2085 + WayRow2, 1335, 300));
    m_dtPicker3->setDate(m_context.clock.now().date());
    m_dtPicker3->setBlank(true);
    m_dtPicker3->setEnabled(false);
}

void FormAdd::buildDetailRow()
{
    caption(this, QStringLiteral("Label2_8"), tr("具体分配："), twipsPoint(480, 2640 + WayRow2));
    // The band Frame1 covers.
    m_detailRow = rowBand(this, QStringLiteral("DetailRow"),
        QRect(twipsPoint(1410, 2520 + WayRow2), QPoint(width() - 1, twipsToPixels(3015 + WayRow2) - 1)));
    m_wayLabel = std::make_unique<SentenceRow>(
        m_detailRow, QStringLiteral("Label2_4"), inRow(m_detailRow, twipsPoint(1410, 2640 + WayRow2)));

    // One page per way, over the whole band so that its controls keep the band's places. Made
    // before the number box, which lies in front of the pages and takes its clicks.
    m_wayPages = new QStackedWidget(m_detailRow);
    m_wayPages->setObjectName(QStringLiteral("WayPages"));
    m_wayPages->setGeometry(m_detailRow->rect());
    for (int code = 0; code < int(m_option1.size()); ++code) {
        auto *page = new QWidget;
        page->setObjectName(controlName(u"WayPage", code));
        m_wayPages->addWidget(page);
        // The number box alone, or the way's own boxes beside it; Frame1 covers the rest.
        std::visit(Overloaded {
                       [](const Schedule::Daily &) {},
                       [this, page](const Schedule::Weekly &) { buildWeekPage(page); },
                       [](const Schedule::Monthly &) {},
                       [this, page](const Schedule::Yearly &) { buildYearPage(page); },
                       [this, page](const Schedule::LunarYearly &) { buildLunarPage(page); },
                       [](const Schedule::Workdays &) {},
                       [](const Schedule::Once &) {},
                       [](const Schedule::AtStartup &) {},
                   },
            *wayOfCode(code));
    }

    m_text2 = numberBox(m_detailRow, QStringLiteral("Text2"), QStringLiteral("UpDown1"), 3, 1, 365, QStringLiteral("1"),
        inRow(m_detailRow, twipsRect(1840, 2580 + WayRow2, 690, 300)));
    connect(m_text2, &QLineEdit::textChanged, this, &FormAdd::updateDetailCaption);
    updateDetailCaption();
}

void FormAdd::buildYearPage(QWidget *page)
{
    m_frameYear
        = frame(page, QStringLiteral("FrameYear"), inRow(m_detailRow, twipsRect(2880, 2580 + WayRow2, 750, 300)));
    m_frameYear->show();
    m_text4 = numberBox(m_frameYear, QStringLiteral("Text4"), QStringLiteral("UpDown3"), 3, 1, 31, QStringLiteral("1"),
        twipsRect(60, 0, 690, 300));
}

void FormAdd::buildLunarPage(QWidget *page)
{
    m_frameLunar
        = frame(page, QStringLiteral("FrameLunar"), inRow(m_detailRow, twipsRect(1840, 2580 + WayRow2, 2600, 300)));
    m_frameLunar->show();
    QStringList months;
    for (int m = 1; m <= 12; ++m)
        months.append(lunarMonthText(m));
    m_comboLunarMonth = dropDown(m_frameLunar, QStringLiteral("ComboLunarMonth"), months, twipsRect(0, 0, 1170, 300));
    QStringList lunarDays;
    for (int d = 1; d <= 30; ++d)
        lunarDays.append(lunarDayText(d));
    m_comboLunarDay = dropDown(m_frameLunar, QStringLiteral("ComboLunarDay"), lunarDays, twipsRect(1260, 0, 1170, 300));
    // Wide enough for the longest name of each (translated names are longer), the day after the month.
    for (QComboBox *combo : { m_comboLunarMonth, m_comboLunarDay })
        combo->resize(std::max(combo->width(), combo->sizeHint().width()), combo->height());
    m_comboLunarDay->move(m_comboLunarMonth->geometry().right() + 1 + twipsToPixels(90), 0);
    m_frameLunar->resize(
        std::max(m_frameLunar->width(), m_comboLunarDay->geometry().right() + 1), m_frameLunar->height());
    m_comboLunarDay->setToolTip(tr("三十在小月落在廿九"));
    // Translated month and day names may be longer than the Chinese ones.
    for (QComboBox *combo : { m_comboLunarMonth, m_comboLunarDay })
        combo->resize(std::max(combo->width(), combo->sizeHint().width()), combo->height());
    flowRow({ { m_comboLunarMonth, 0, 0 }, { m_comboLunarDay, twipsToPixels(1260), 6 } });
    m_frameLunar->resize(m_comboLunarDay->geometry().right() + 1, m_frameLunar->height());
}

void FormAdd::buildWeekPage(QWidget *page)
{
    m_frameWeek
        = frame(page, QStringLiteral("FrameWeek"), inRow(m_detailRow, twipsRect(3720, 2610 + WayRow2, 4200, 300)));
    m_frameWeek->show();
    const std::array<QString, 7> days { tr("一"), tr("二"), tr("三"), tr("四"), tr("五"), tr("六"), tr("日") };
    QList<RowItem> weekRow;
    for (int i = 0; i < 7; ++i) {
        m_check4[size_t(i)]
            = checkBox(m_frameWeek, controlName(u"Check4", i + 1), days[size_t(i)], { twipsToPixels(600 * i), 0 });
        weekRow.append({ m_check4[size_t(i)], twipsToPixels(600 * i), 2 });
    }
    m_check4[0]->setChecked(true);
    // Two-letter day names are wider than one Chinese character.
    flowRow(weekRow);
    m_frameWeek->resize(m_frameWeek->childrenRect().united(m_frameWeek->rect()).size());
}

void FormAdd::buildRepeatRow()
{
    // The band FrameReboot covers; the tall Frame1 covers it too.
    m_repeatRow = rowBand(this, QStringLiteral("RepeatRow"),
        QRect(twipsPoint(1395, 3060 + WayRow2), QPoint(width() - 1, twipsToPixels(3435 + WayRow2) - 1)));
    m_check2 = checkBox(
        m_repeatRow, QStringLiteral("Check2"), tr("重复执行"), inRow(m_repeatRow, twipsPoint(1440, 3120 + WayRow2)));
    connect(m_check2, &QCheckBox::clicked, this, [this] { repeatRule(); });
    m_repeatLabel = caption(
        m_repeatRow, QStringLiteral("Label2_7"), tr("每隔"), inRow(m_repeatRow, twipsPoint(2520, 3150 + WayRow2)));
    m_text3 = numberBox(m_repeatRow, QStringLiteral("Text3"), QStringLiteral("UpDown2"), 2, 1, 99, QStringLiteral("10"),
        inRow(m_repeatRow, twipsRect(2940, 3090 + WayRow2, 690, 300)));
    m_repeatLabel->setBuddy(m_text3);
    m_combo1 = valueDropDown(m_repeatRow, QStringLiteral("Combo1"), { UnitMinutes, UnitHours },
        inRow(m_repeatRow, twipsRect(3720, 3090 + WayRow2, 1335, 300)));
    connect(m_combo1, &QComboBox::activated, this, &FormAdd::unitRule);
    connect(m_text3, &QLineEdit::textChanged, this, &FormAdd::updateUnitTexts);
    m_check3 = checkBox(
        m_repeatRow, QStringLiteral("Check3"), tr("停止重复"), inRow(m_repeatRow, twipsPoint(5280, 3120 + WayRow2)));
    connect(m_check3, &QCheckBox::clicked, this, &FormAdd::stopRule);
    m_dtPicker4 = timePicker(
        m_repeatRow, QStringLiteral("DTPicker4"), inRow(m_repeatRow, twipsRect(6360, 3090 + WayRow2, 1335, 300)));
    m_dtPicker4->setToolTip(tr("重复直到时间"));
    m_dtPicker4->setBlank(true);
    m_dtPicker4->setEnabled(false);

    // In front of the rows they cover, so made after them.
    m_frame1 = frame(this, QStringLiteral("Frame1"), twipsRect(1410, 2520 + WayRow2, 6800, 495));
    m_label3 = caption(m_frame1, QStringLiteral("Label3"), tr("说明..."), { 0, twipsToPixels(120) });

    m_frameReboot = frame(this, QStringLiteral("FrameReboot"), twipsRect(1395, 3060 + WayRow2, 6420, 375));
    m_countdownLabel = std::make_unique<SentenceRow>(m_frameReboot, QStringLiteral("Label2_9"), twipsPoint(30, 120));
    m_text5 = numberBox(m_frameReboot, QStringLiteral("Text5"), QStringLiteral("UpDown4"), 3, 30, 60,
        QStringLiteral("30"), twipsRect(450, 60, 690, 300));
    connect(m_text5, &QLineEdit::textChanged, this, &FormAdd::updateCountdownCaption);
    updateCountdownCaption();
}

void FormAdd::buildSoundAndNote()
{
    // The band FrameRun covers.
    m_soundRows = rowBand(this, QStringLiteral("SoundRows"),
        QRect(twipsPoint(480, 3635 + WayRow2), QPoint(width() - 1, twipsToPixels(5085) - 1)));
    m_soundBox = new QComboBox(m_soundRows);
    m_soundBox->setObjectName(QStringLiteral("ComboBox1_0"));
    m_soundBox->setEditable(true);
    // A typed path is the sound; it does not join the list.
    m_soundBox->setInsertPolicy(QComboBox::NoInsert);
    m_soundBox->setGeometry(inRow(m_soundRows, twipsRect(1440, 3660 + WayRow2, 3645, 300)));
    caption(
        m_soundRows, QStringLiteral("Label2_5"), tr("提醒铃音："), inRow(m_soundRows, twipsPoint(480, 3720 + WayRow2)))
        ->setBuddy(m_soundBox);
    m_cmdPlay = button(m_soundRows, QStringLiteral("Cmdplay"), QString(),
        inRow(m_soundRows, twipsRect(5160, 3630 + WayRow2, 375, 315)));
    m_browseSound = button(m_soundRows, QStringLiteral("Command1_0"), tr("浏览(&B)..."),
        inRow(m_soundRows, twipsRect(5640, 3630 + WayRow2, 1095, 315)));
    m_soundRow = new SoundRow(
        m_soundBox, m_cmdPlay, m_context.prompter, m_context.resourceDir, m_context.sounds, m_context.files, this);
    connect(m_browseSound, &QPushButton::clicked, m_soundRow, &SoundRow::browse);

    m_textBody = new QPlainTextEdit(m_soundRows);
    m_textBody->setObjectName(QStringLiteral("Textbody"));
    m_textBody->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_textBody->setGeometry(inRow(m_soundRows, twipsRect(1440, 4200 + WayRow2, 5295, 855 - WayRow2)));
    // A note is one line of text in the end (line breaks are dropped), so Tab moves on.
    m_textBody->setTabChangesFocus(true);
    limitLength(m_textBody, NoteMaxLength);
    caption(
        m_soundRows, QStringLiteral("Label2_6"), tr("任务备注："), inRow(m_soundRows, twipsPoint(480, 4200 + WayRow2)))
        ->setBuddy(m_textBody);

    m_frameRun = frame(this, QStringLiteral("FrameRun"), twipsRect(480, 3635 + WayRow2, 7395, 1450 - WayRow2));
    m_textFile = new QLineEdit(m_frameRun);
    m_textFile->setObjectName(QStringLiteral("TextFile"));
    m_textFile->setGeometry(twipsRect(960, 30, 4095, 300));
    caption(m_frameRun, QStringLiteral("Label2_10"), tr("文件路径："), { 0, twipsToPixels(90) })->setBuddy(m_textFile);
    m_browseFile = button(m_frameRun, QStringLiteral("Command1_1"), tr("浏览(&O)..."), twipsRect(5160, 0, 1095, 315));
    connect(m_browseFile, &QPushButton::clicked, this, &FormAdd::browseRunFile);
    m_testRunButton = button(m_frameRun, QStringLiteral("Command4"), tr("运行测试"), twipsRect(6240, 0, 1095, 315));
    connect(m_testRunButton, &QPushButton::clicked, this, &FormAdd::testRun);
}

void FormAdd::buildButtons()
{
    m_buttons = makeEditorButtons(
        this, [](int i) { return twipsRect(1440 + 1440 * i, 5180, 1170, 345); }, [this](int i) { buttonClicked(i); });
    // Seen before the press behaviour takes the event.
    m_buttons.clickAreas[ConfirmButton]->installEventFilter(this);
}

void FormAdd::layoutRows()
{
    // Room after a box or a caption: boxes have frames of their own.
    constexpr int Gap = 4;
    // Between two choices, so that each text stays with its own button.
    constexpr int ChoiceGap = 3;
    // After a check box: its width ends in a few empty pixels already (room for its focus frame),
    // and the design puts what follows right there.
    constexpr int AfterCheckBox = -1;

    layoutHeader();
    flowRow({ { m_text1, m_text1->x(), 0 }, { m_comboIcon, m_comboIcon->x(), ChoiceGap },
        { m_image1, m_image1->x(), Gap } });
    flowRow({ { m_combMod, m_combMod->x(), 0 }, { m_check6, m_check6->x(), ChoiceGap },
        { m_check5, m_check5->x(), ChoiceGap } });
    layoutWayRows(ChoiceGap);
    flowRow({ { m_dtPicker1, m_dtPicker1->x(), 0 }, { m_startLabel, m_startLabel->x(), Gap },
        { m_dtPicker2, m_dtPicker2->x(), Gap }, { m_check1, m_check1->x(), 2 * Gap },
        { m_dtPicker3, m_dtPicker3->x(), AfterCheckBox } });
    flowRow({ { m_check2, m_check2->x(), 0 }, { m_repeatLabel, m_repeatLabel->x(), AfterCheckBox },
        { m_text3, m_text3->x(), Gap }, { m_combo1, m_combo1->x(), Gap }, { m_check3, m_check3->x(), 2 * Gap },
        { m_dtPicker4, m_dtPicker4->x(), AfterCheckBox } });
}

void FormAdd::layoutWayRows(int gap)
{
    QList<RowItem> first;
    for (const int code : waysInReadingOrder()) {
        if (wayButtonPlace(code).y() == WayRow1)
            first.append({ m_option1[size_t(code)], m_option1[size_t(code)]->x(), gap });
    }
    flowRow(first);
    // A button of the second row stays under the one of the first at its designed left.
    QList<RowItem> second;
    for (const int code : waysInReadingOrder()) {
        const QPoint at = wayButtonPlace(code);
        if (at.y() == WayRow1)
            continue;
        int left = m_option1[size_t(code)]->x();
        for (size_t kin = 0; kin < m_option1.size(); ++kin) {
            if (wayButtonPlace(int(kin)) == QPoint(at.x(), WayRow1))
                left = m_option1[kin]->x();
        }
        second.append({ m_option1[size_t(code)], left, gap });
    }
    flowRow(second);
}

void FormAdd::layoutHeader()
{
    flowRow({ { m_label1, m_label1->x(), 0 }, { m_labelAdd, twipsToPixels(2970) - 1, 0 },
        { m_label4, twipsToPixels(3445) - 1, 0 } });
}

void FormAdd::setTabOrder()
{
    // Reading order. Of the ways only the chosen one is a stop (the arrow keys choose another);
    // hidden and disabled controls are passed over.
    QList<QWidget *> chain { m_text1, m_comboIcon, m_combMod, m_check6, m_check5 };
    for (const int code : waysInReadingOrder())
        chain.append(m_option1[size_t(code)]);
    chain += { m_dtPicker1, m_dtPicker2, m_check1, m_dtPicker3, m_text2, m_comboLunarMonth, m_comboLunarDay, m_text4 };
    for (QCheckBox *day : m_check4)
        chain.append(day);
    chain += { m_check2, m_text3, m_combo1, m_check3, m_dtPicker4, m_text5, m_soundBox, m_cmdPlay, m_browseSound,
        m_textFile, m_browseFile, m_testRunButton, m_textBody };
    for (QAbstractButton *area : m_buttons.clickAreas)
        chain.append(area);
    // The links of the header come last: the panel starts at the name.
    chain += { m_labelAdd, m_label4 };
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void FormAdd::nameControls()
{
    // Fields without a caption of their own; the others have their captions as buddies.
    addScreenReaderLabel(m_comboIcon, tr("图标分类"));
    m_dtPicker3->setAccessibleName(tr("结束日期"));
    addScreenReaderLabel(m_comboLunarMonth, tr("农历月份"));
    addScreenReaderLabel(m_comboLunarDay, tr("农历日期"));
    addScreenReaderLabel(m_combo1, tr("重复间隔单位"));
    m_text3->setAccessibleName(tr("重复间隔"));
    m_dtPicker4->setAccessibleName(m_dtPicker4->toolTip());
    m_text5->setAccessibleName(tr("倒数秒数"));
    m_text4->setAccessibleName(tr("几号"));
    const std::array<QString, 7> weekdays { tr("星期一"), tr("星期二"), tr("星期三"), tr("星期四"), tr("星期五"),
        tr("星期六"), tr("星期日") };
    for (size_t i = 0; i < m_check4.size(); ++i)
        m_check4[i]->setAccessibleName(weekdays[i]);
}

void FormAdd::loadAdd()
{
    m_label1->setText(uiText(AddHeader));
    m_label1->adjustSize();
    m_labelAdd->hide();
    m_label4->show();
    layoutHeader();
    m_buttons.setCaption(ConfirmButton, tr("确定添加"));
    m_dtPicker1->setTime(QTime(8, 0));
    m_dtPicker2->setDate(m_context.clock.now().date());
    m_soundBox->setCurrentIndex(0);
    m_check2->setChecked(false);
    repeatRule();
}

void FormAdd::loadModify(const EditorInputs &in)
{
    // Every value comes after the rule that would otherwise overwrite it: the type and the way
    // before their boxes, the end-date switch before the end date, the unit before the step, the
    // stop switch before the stop time. A value a control cannot take is skipped.
    m_text1->setText(in.name);
    m_comboIcon->setCurrentIndex(in.category);
    categoryRule();
    m_combMod->setCurrentIndex(std::max(0, m_combMod->findData(in.type)));
    typeRule();
    m_option1[size_t(in.way)]->setChecked(true);
    wayRule(in.way);
    m_check5->setChecked(in.enabled);
    m_check6->setChecked(in.remindMissed);
    if (in.timeOfDay.isValid())
        m_dtPicker1->setTime(in.timeOfDay);
    if (inPickerRange(in.startDate))
        m_dtPicker2->setDate(in.startDate);
    m_check1->setChecked(in.hasEndDate);
    endDateRule();
    if (inPickerRange(in.endDate))
        m_dtPicker3->setDate(in.endDate);
    m_text2->setText(in.wayNumber);
    m_text4->setText(in.yearlyDay);
    m_comboLunarMonth->setCurrentIndex(in.lunarMonth - 1);
    m_comboLunarDay->setCurrentIndex(in.lunarDay - 1);
    for (size_t i = 0; i < m_check4.size(); ++i)
        m_check4[i]->setChecked(in.weekdays[i]);
    m_check2->setChecked(in.repeats);
    repeatRule();
    m_combo1->setCurrentIndex(std::max(0, m_combo1->findData(in.repeatUnit)));
    unitRule();
    m_check3->setChecked(in.stopsRepeating);
    stopRule();
    m_text3->setText(in.repeatEvery);
    if (in.stopAt.isValid())
        m_dtPicker4->setTime(in.stopAt);
    m_text5->setText(in.countdown);
    m_soundRow->setSound(in.sound);
    m_textBody->setPlainText(in.note);
    m_textFile->setText(in.fileToRun);
}

EditorInputs FormAdd::inputs() const
{
    EditorInputs in;
    in.mode = m_mode;
    in.editedId = m_selectedTaskId.value_or(0);
    in.name = m_text1->text();
    in.category = m_comboIcon->currentIndex();
    in.type = m_combMod->currentData().toString();
    in.way = m_way;
    in.timeOfDay = m_dtPicker1->time();
    in.startDate = m_dtPicker2->date();
    in.hasEndDate = m_check1->isChecked();
    in.endDate = m_dtPicker3->date();
    in.wayNumber = m_text2->text();
    in.yearlyDay = m_text4->text();
    in.lunarMonth = m_comboLunarMonth->currentIndex() + 1;
    in.lunarDay = m_comboLunarDay->currentIndex() + 1;
    for (size_t i = 0; i < m_check4.size(); ++i)
        in.weekdays[i] = m_check4[i]->isChecked();
    in.countdown = m_text5->text();
    in.repeats = m_check2->isChecked();
    in.repeatEvery = m_text3->text();
    in.repeatUnit = m_combo1->currentData().toString();
    in.stopsRepeating = m_check3->isChecked();
    in.stopAt = m_dtPicker4->time();
    in.sound = m_soundRow->sound();
    in.fileToRun = m_textFile->text();
    in.note = m_textBody->toPlainText();
    in.enabled = m_check5->isChecked();
    in.remindMissed = m_check6->isChecked();
    return in;
}

void FormAdd::SaveEdit()
{
    const SaveOutcome outcome = saveTask(m_context.store, inputs(), m_context.clock.now());
    if (outcome.clearLastSelectedRow)
        m_context.listMemory.lastSelected.reset();
    m_context.prompter.inform(outcome.icon, outcome.message);
    if (outcome.refusal) {
        focusControl(outcome.refusal->focus, outcome.refusal->selectAll);
        if (outcome.refusal->browseRunFile)
            browseRunFile();
    }
    if (outcome.next == AfterSave::ShowList)
        m_context.main.ShowPanel(Panel::List);
}

void FormAdd::focusControl(EditorControl control, bool selectAll)
{
    const QStringView name = editorControlName(control);
    if (name.isEmpty())
        return;
    auto *widget = findChild<QWidget *>(name.toString());
    if (!widget)
        return;
    widget->setFocus(Qt::OtherFocusReason);
    if (auto *line = qobject_cast<QLineEdit *>(widget); line && selectAll)
        line->selectAll();
}

void FormAdd::OnceSelectYes()
{
    m_wayLabel->setEnabled(false);
    m_text2->setEnabled(false);
    m_text4->setEnabled(false);
    for (QCheckBox *day : m_check4)
        day->setEnabled(false);
}

void FormAdd::OnceSelectNo()
{
    m_wayLabel->setEnabled(true);
    m_text2->setEnabled(true);
    m_text4->setEnabled(true);
    for (QCheckBox *day : m_check4)
        day->setEnabled(true);
}

void FormAdd::typeRule()
{
    m_option1[WayAtStartup]->show();
    m_frameReboot->hide();
    m_frameRun->hide();
    // Taken before any stored value reaches the box, so it is the ticked design state.
    if (!m_rememberedCheck6)
        m_rememberedCheck6 = m_check6->isChecked();

    switch (taskTypeOf(m_combMod->currentData().toString())) {
    case TaskType::Reminder:
        m_check6->setEnabled(true);
        m_check6->setChecked(*m_rememberedCheck6);
        break;
    case TaskType::RunFile:
        m_check2->setChecked(false);
        repeatRule();
        m_frameRun->show();
        m_check6->setChecked(false);
        m_check6->setEnabled(false);
        break;
    case TaskType::Restart:
    case TaskType::Shutdown:
        // Above 60 is left for the save to refuse.
        if (readNumberBox(m_text5->text()).value_or(0) < 30)
            m_text5->setText(QStringLiteral("30"));
        m_check2->setChecked(false);
        repeatRule();
        // The selected way stays, even "软件启动时"; the save refuses it then.
        m_option1[WayAtStartup]->hide();
        m_frameReboot->show();
        m_check6->setChecked(false);
        m_check6->setEnabled(false);
        break;
    case TaskType::Other:
        // The box offers the four types only.
        break;
    }
    applyCovers();
}

void FormAdd::wayRule(int way)
{
    const std::optional<Schedule::WayRule> rule = wayOfCode(way);
    if (!rule)
        return;
    m_frame1->hide();
    m_way = way;
    m_wayPages->setCurrentIndex(way);
    // The lunar lists stand where the number box does.
    m_text2->setVisible(!std::holds_alternative<Schedule::LunarYearly>(*rule));
    m_check1->setEnabled(true);
    m_text2->setText(QStringLiteral("1"));
    m_check2->setEnabled(true);
    repeatRule();
    OnceSelectNo();
    if (m_dtPicker1->isBlank()) {
        m_dtPicker1->setEnabled(true);
        m_dtPicker1->setBlank(false);
    }
    enterWay(*rule);
    applyCovers();
}

void FormAdd::enterWay(const Schedule::WayRule &rule)
{
    // The ways with a number box: its highest value, and their words around it.
    const auto detail = [this, &rule](int highest) {
        m_text2->setRange(1, highest);
        m_captionWay = rule;
        updateDetailCaption();
    };
    std::visit(Overloaded {
                   [&](const Schedule::Daily &) { detail(365); },
                   [&](const Schedule::Weekly &) { detail(52); },
                   [&](const Schedule::Monthly &) { detail(31); },
                   [&](const Schedule::Yearly &) { detail(12); },
                   [&](const Schedule::LunarYearly &) {
                       m_comboLunarMonth->setCurrentIndex(0);
                       m_comboLunarDay->setCurrentIndex(0);
                       m_captionWay = rule;
                       updateDetailCaption();
                   },
                   [this](const Schedule::Workdays &) { cover(tr("法定节假日不执行，调休上班日照常执行"), 495); },
                   [this](const Schedule::Once &) {
                       m_check1->setChecked(false);
                       endDateRule();
                       cover(tr("一次性执行方式还可安排在当天内重复执行"), 495);
                       m_check1->setEnabled(false);
                       m_dtPicker3->setEnabled(false);
                       OnceSelectYes();
                   },
                   [this](const Schedule::AtStartup &) {
                       cover(tr("该任务执行方式没有具体分配"), 975);
                       OnceSelectYes();
                       repeatRule();
                       // The time stays in the picker for a later way.
                       m_dtPicker1->setBlank(true);
                       m_dtPicker1->setEnabled(false);
                   },
               },
        rule);
}

void FormAdd::cover(const QString &text, int heightTwips)
{
    m_label3->setText(text);
    m_label3->adjustSize();
    m_frame1->resize(m_frame1->width(), twipsToPixels(heightTwips));
    m_frame1->show();
    m_frame1->raise();
}

void FormAdd::applyCovers()
{
    const bool detailCovered = !m_frame1->isHidden();
    const bool repeatCovered
        = !m_frameReboot->isHidden() || (detailCovered && m_frame1->geometry().bottom() >= m_repeatRow->y());
    m_detailRow->setVisible(!detailCovered);
    m_repeatRow->setVisible(!repeatCovered);
    m_soundRows->setVisible(m_frameRun->isHidden());
}

void FormAdd::updateDetailCaption()
{
    const int n = countIn(m_text2);
    const SentenceRow::Slot number { m_text2, twipsToPixels(1840) - m_detailRow->x() };
    std::visit(Overloaded {
                   [&](const Schedule::Daily &) {
                       //: %1 stands where the number box is.
                       m_wayLabel->setText(tr("每隔%1天", nullptr, n), { number });
                       m_text2->setAccessibleName(tr("间隔天数"));
                   },
                   [&](const Schedule::Weekly &) {
                       //: %1 stands where the number box is, %2 where the weekday boxes are.
                       m_wayLabel->setText(tr("每隔%1周 星期%2", nullptr, n), { number, { m_frameWeek, 0 } });
                       m_text2->setAccessibleName(tr("间隔周数"));
                   },
                   [&](const Schedule::Monthly &) {
                       //: %1 stands where the day box is.
                       m_wayLabel->setText(tr("每月%1日"), { number });
                       m_text2->setAccessibleName(tr("几号"));
                   },
                   [&](const Schedule::Yearly &) {
                       //: %1 stands where the month box is, %2 where the day box is.
                       m_wayLabel->setText(
                           tr("每年%1月%2日"), { number, { m_frameYear, twipsToPixels(2880) - m_detailRow->x() } });
                       m_text2->setAccessibleName(tr("月份"));
                   },
                   [&](const Schedule::LunarYearly &) {
                       //: %1 stands where the lunar month and day lists are.
                       m_wayLabel->setText(tr("农历%1"), { { m_frameLunar, number.left } });
                   },
                   // Frame1 covers the row: the words of the way before stay under it.
                   [](const Schedule::Workdays &) {},
                   [](const Schedule::Once &) {},
                   [](const Schedule::AtStartup &) {},
               },
        m_captionWay);
}

void FormAdd::updateUnitTexts()
{
    const int n = countIn(m_text3);
    for (int i = 0; i < m_combo1->count(); ++i) {
        const QString unit = m_combo1->itemData(i).toString();
        //: The repeat unit, after the number of minutes or hours.
        m_combo1->setItemText(i, unit == UnitHours ? tr("小时", nullptr, n) : tr("分钟", nullptr, n));
    }
}

void FormAdd::updateCountdownCaption()
{
    //: %1 stands where the seconds box is.
    m_countdownLabel->setText(tr("倒数%1秒后执行任务", nullptr, countIn(m_text5)), { { m_text5, twipsToPixels(450) } });
}

void FormAdd::repeatRule()
{
    // Nothing repeats for a task that runs once at each start of the program.
    if (wayKindOf(m_way) == WayKind::AtStartup) {
        m_check2->setEnabled(false);
    } else if (m_check2->isChecked()) {
        for (QWidget *w : std::initializer_list<QWidget *> { m_repeatLabel, m_text3, m_combo1, m_check3, m_dtPicker4 })
            w->setEnabled(true);
        stopRule();
        return;
    }
    for (QWidget *w : std::initializer_list<QWidget *> { m_repeatLabel, m_text3, m_combo1 })
        w->setEnabled(false);
    m_check3->setChecked(false);
    stopRule();
    m_check3->setEnabled(false);
    m_dtPicker4->setEnabled(false);
}

void FormAdd::stopRule()
{
    const bool on = m_check3->isChecked();
    m_dtPicker4->setEnabled(on);
    m_dtPicker4->setBlank(!on);
    if (on)
        m_dtPicker4->setTime(QTime(18, 0));
}

void FormAdd::endDateRule()
{
    const bool on = m_check1->isChecked();
    m_dtPicker3->setEnabled(on);
    m_dtPicker3->setBlank(!on);
    if (on)
        m_dtPicker3->setDate(m_dtPicker2->date().addMonths(1));
}

void FormAdd::unitRule()
{
    const QString unit = m_combo1->currentData().toString();
    if (unit == UnitMinutes)
        m_text3->setText(QStringLiteral("10"));
    else if (unit == UnitHours)
        m_text3->setText(QStringLiteral("1"));
}

void FormAdd::categoryRule()
{
    // Position 0 is "选择图标分类".
    m_categoryPicture = velmora::categoryPicture(m_comboIcon->currentIndex());
    m_image1->setPixmap(skinPixmap(skinPicturePath(m_categoryPicture), m_image1->size(), devicePixelRatioF()));
    // The picture says the category; so does its name.
    m_image1->setAccessibleName(m_comboIcon->currentIndex() > 0 ? m_comboIcon->currentText() : tr("未选择图标分类"));
}

void FormAdd::browseRunFile()
{
    const QString path = m_context.files.chooseFile(uiText(AnyFileFilter));
    if (!path.isEmpty())
        m_textFile->setText(path);
}

void FormAdd::testRun()
{
    const QString path = m_textFile->text();
    if (path.trimmed().isEmpty())
        return;
    if (!isRunnableFile(path)) {
        m_context.prompter.inform(PromptIcon::Exclamation, fileMissingMessage(path));
        return;
    }
    m_context.fileOpener.open(path);
}

void FormAdd::buttonClicked(int index)
{
    switch (index) {
    case ConfirmButton:
        SaveEdit();
        break;
    case ResetButton:
        // Made afresh in the same mode: a new task again, or the stored one reloaded.
        m_context.main.ShowPanel({ Panel::Editor, m_mode == EditorMode::Modify });
        break;
    case CancelButton:
        m_context.main.ShowPanel(Panel::List);
        break;
    default:
        break;
    }
}

bool FormAdd::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_buttons.clickAreas[ConfirmButton] && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        m_textBody->setFocus(Qt::MouseFocusReason);
    return QWidget::eventFilter(watched, event);
}

void FormAdd::keyPressEvent(QKeyEvent *event)
{
    // What the focused control leaves: Return in a one-line field or a closed list, Esc anywhere
    // but in an open list (which closes first).
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            m_buttons.clickAreas[ConfirmButton]->click();
            return;
        case Qt::Key_Escape:
            m_buttons.clickAreas[CancelButton]->click();
            return;
        default:
            break;
        }
    }
    QWidget::keyPressEvent(event);
}

void FormAdd::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.drawPixmap(twipsPoint(105, 180), m_titleIcon);
}

void FormAdd::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The panel opens at the name, ready for typing.
    if (!m_focusGiven) {
        m_focusGiven = true;
        m_text1->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace velmora
