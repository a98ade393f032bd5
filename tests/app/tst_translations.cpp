// The shipped English translation: complete for every text lupdate finds in src/, and every
// translation keeps what the program relies on (its placeholders, its accelerator, and in the
// captions that leave room for boxes, the places where words resume after the boxes).

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

struct Message {
    QString context;
    QString source;
    QString translation;
    QString type; // unfinished, vanished, obsolete; empty when finished
    // A text with a number (%n) has a translation for each plural form instead.
    QStringList forms;

    // Every translated text: the plural forms, or the one translation.
    [[nodiscard]] QStringList translations() const { return forms.isEmpty() ? QStringList { translation } : forms; }
};

// The text of a <translation>, or its <numerusform>s.
void readTranslation(QXmlStreamReader &xml, Message &message)
{
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::Characters)
            message.translation += xml.text();
        else if (token == QXmlStreamReader::StartElement && xml.name() == u"numerusform")
            message.forms.append(xml.readElementText());
        else if (token == QXmlStreamReader::EndElement)
            break;
    }
    if (!message.forms.isEmpty())
        message.translation = message.forms.join(u" | ");
}

// The messages of a .ts file; empty with `error` set when it cannot be read.
QList<Message> readTs(const QString &path, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return {};
    }
    QList<Message> messages;
    QString context;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"name") {
            context = xml.readElementText();
        } else if (xml.name() == u"message") {
            Message message { context, {}, {}, {} };
            while (xml.readNextStartElement()) {
                if (xml.name() == u"source") {
                    message.source = xml.readElementText();
                } else if (xml.name() == u"translation") {
                    message.type = xml.attributes().value(QStringLiteral("type")).toString();
                    readTranslation(xml, message);
                } else {
                    xml.skipCurrentElement();
                }
            }
            messages.append(message);
        }
    }
    if (xml.hasError())
        error = xml.errorString();
    return messages;
}

QString describe(const Message &m)
{
    return m.context + u" \"" + m.source + u"\" -> \"" + m.translation + u'"';
}

QStringList placeholders(const QString &text)
{
    QStringList found;
    for (const auto &match : QRegularExpression(QStringLiteral("%\\d")).globalMatch(text))
        found.append(match.captured());
    found.sort();
    return found;
}

qsizetype accelerators(const QString &text)
{
    return text.count(QRegularExpression(QStringLiteral("&[^&\\s]")));
}

// Where words resume after each run of two or more spaces, in GridLabel's half cells: a wide
// (CJK) character takes two, anything else one.
QList<int> gridResumes(const QString &text)
{
    QList<int> resumes;
    int x = 0;
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] != u' ') {
            x += text[i].unicode() >= 0x2E80 ? 2 : 1;
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && text[end] == u' ')
            ++end;
        x += int(end - i);
        if (end - i >= 2)
            resumes.append(x);
        i = end;
    }
    return resumes;
}

} // namespace

class TestTranslations : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyTextTranslated();
    void translationsKeepWhatTheCodeNeeds();
};

void TestTranslations::everyTextTranslated()
{
    // lupdate as `update_translations` runs it, on a copy: texts added in src/ come out
    // unfinished, texts gone from it vanished.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString copy = dir.filePath(QStringLiteral("velmora_en.ts"));
    QVERIFY(QFile::copy(QStringLiteral(VELMORA_TS_FILE), copy));
    QStringList arguments { QStringLiteral(VELMORA_SOURCE_DIR), QStringLiteral("-I"),
        QStringLiteral(VELMORA_SOURCE_DIR), QStringLiteral("-extensions"), QStringLiteral("cpp,h") };
    arguments += QStringLiteral(VELMORA_LUPDATE_OPTIONS).split(u' ', Qt::SkipEmptyParts);
    arguments += { QStringLiteral("-ts"), copy };
    QProcess lupdate;
    lupdate.start(QStringLiteral(VELMORA_LUPDATE), arguments);
    QVERIFY2(lupdate.waitForFinished(60'000), qPrintable(lupdate.errorString()));
    const QString output = QString::fromUtf8(lupdate.readAllStandardOutput() + lupdate.readAllStandardError());
    QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0, qPrintable(output));
    // A text lupdate cannot place (tr() in a class it does not know, a context it cannot read)
    // would never be translated: lupdate names it with its file and line.
    const QRegularExpression diagnostic(QStringLiteral("^\\S+:\\d+: |warning|error"),
        QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    QVERIFY2(!output.contains(diagnostic), qPrintable(output));

    QString error;
    const QList<Message> messages = readTs(copy, error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(messages.size() > 100);
    QStringList problems;
    for (const Message &m : messages) {
        // English has two plural forms; lupdate leaves a missing one empty.
        if (!m.type.isEmpty() || m.translations().contains(QString()) || m.forms.size() == 1)
            problems.append((m.type.isEmpty() ? QStringLiteral("empty") : m.type) + u": " + describe(m));
    }
    QVERIFY2(problems.isEmpty(),
        qPrintable(u"run `cmake --build build --target update_translations` and translate:\n" + problems.join(u'\n')));
}

void TestTranslations::translationsKeepWhatTheCodeNeeds()
{
    QString error;
    const QList<Message> messages = readTs(QStringLiteral(VELMORA_TS_FILE), error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QStringList problems;
    for (const Message &m : messages) {
        for (const QString &translation : m.translations()) {
            if (placeholders(m.source) != placeholders(translation))
                problems.append(u"placeholders: " + describe(m));
            if (accelerators(m.source) != accelerators(translation) || accelerators(translation) > 1)
                problems.append(u"accelerator: " + describe(m));
            if (gridResumes(m.source) != gridResumes(translation))
                problems.append(u"words beside the boxes: " + describe(m));
            if (!m.forms.isEmpty() && m.source.contains(u"%n") && !translation.contains(u"%n"))
                problems.append(u"count: " + describe(m));
        }
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
}

QTEST_GUILESS_MAIN(TestTranslations)
#include "tst_translations.moc"
