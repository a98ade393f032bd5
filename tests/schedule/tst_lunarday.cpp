// The day's lunar text the main window shows: the lunar date, the festival and the solar term.

#include "schedule/lunarday.h"

#include <QTest>

using namespace velmora;

class TestLunarDay : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void caption_data();
    void caption();
};

void TestLunarDay::caption_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("caption");

    QTest::newRow("a plain day") << QDate(2024, 5, 6) << QStringLiteral("农历三月廿八");
    QTest::newRow("冬至") << QDate(2026, 12, 22) << QStringLiteral("农历冬月十四　冬至");
    QTest::newRow("清明, a term that is a festival too") << QDate(2026, 4, 5) << QStringLiteral("农历二月十八　清明");
    QTest::newRow("春节") << QDate(2026, 2, 17) << QStringLiteral("农历正月初一　春节");
    QTest::newRow("除夕 of a 29-day 腊月") << QDate(2025, 1, 28) << QStringLiteral("农历腊月廿九　除夕");
    QTest::newRow("the 29th of a 30-day 腊月") << QDate(2024, 2, 8) << QStringLiteral("农历腊月廿九");
    QTest::newRow("除夕 of a 30-day 腊月 on 立春, both named")
        << QDate(2019, 2, 4) << QStringLiteral("农历腊月三十　除夕　立春");
    QTest::newRow("元宵节 on 雨水") << QDate(2019, 2, 19) << QStringLiteral("农历正月十五　元宵节　雨水");
    QTest::newRow("端午节") << QDate(2026, 6, 19) << QStringLiteral("农历五月初五　端午节");
    QTest::newRow("中秋节") << QDate(2026, 9, 25) << QStringLiteral("农历八月十五　中秋节");
    QTest::newRow("腊八节") << QDate(2026, 1, 26) << QStringLiteral("农历腊月初八　腊八节");
    QTest::newRow("七夕 in the ordinary month") << QDate(2006, 7, 31) << QStringLiteral("农历七月初七　七夕");
    QTest::newRow("闰七月初七 is no 七夕") << QDate(2006, 8, 30) << QStringLiteral("农历闰七月初七");
    QTest::newRow("闰九月初九 is no 重阳节") << QDate(2014, 11, 1) << QStringLiteral("农历闰九月初九");
    QTest::newRow("the table's first day, 春节 on 雨水")
        << QDate(1901, 2, 19) << QStringLiteral("农历正月初一　春节　雨水");
    QTest::newRow("the day before the table") << QDate(1901, 2, 18) << QString();
    QTest::newRow("小寒 before the table's first new year") << QDate(1901, 1, 6) << QString();
    QTest::newRow("2101, after the table") << QDate(2101, 6, 1) << QString();
    QTest::newRow("no date") << QDate() << QString();
}

void TestLunarDay::caption()
{
    QFETCH(QDate, date);
    QFETCH(QString, caption);
    QCOMPARE(lunarDayCaption(date), caption);
}

QTEST_GUILESS_MAIN(TestLunarDay)
#include "tst_lunarday.moc"
