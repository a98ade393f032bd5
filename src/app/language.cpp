#include "app/language.h"

#include "store/inifile.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>

namespace velmora {

std::optional<UiLanguage> languageNamed(QStringView value)
{
    qsizetype end = 0;
    while (end < value.size() && value[end].isLetter())
        ++end;
    const QStringView code = value.first(end);
    if (code.compare(u"en", Qt::CaseInsensitive) == 0)
        return UiLanguage::English;
    if (code.compare(u"zh", Qt::CaseInsensitive) == 0)
        return UiLanguage::Chinese;
    return std::nullopt;
}

std::optional<UiLanguage> environmentLanguage()
{
    return languageNamed(qEnvironmentVariable("VELMORA_LANG"));
}

UiLanguage chosenLanguage(const QString &settingsDir)
{
    if (const auto language = environmentLanguage())
        return *language;
    return languageNamed(ReadSetting(u"GET", InterfaceSection, LanguageKey, settingsDir).trimmed())
        .value_or(UiLanguage::Chinese);
}

UiTranslators::UiTranslators(UiLanguage language)
{
    auto translator = std::make_unique<QTranslator>();
    if (language == UiLanguage::English) {
        m_programEnglish = translator->load(EnglishTranslationFile.toString()) && install(std::move(translator));
        if (!m_programEnglish)
            std::fprintf(stderr, "velmora: the English translation could not be loaded\n");
        return;
    }
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    m_qtChinese = translator->load(QStringLiteral("qtbase_zh_CN"), qtFolder) && install(std::move(translator));
    if (!m_qtChinese)
        std::fprintf(stderr, "velmora: Qt's Chinese texts (qtbase_zh_CN.qm) are not in %s\n", qPrintable(qtFolder));
}

UiTranslators::~UiTranslators()
{
    for (const auto &translator : m_installed)
        (void)QCoreApplication::removeTranslator(translator.get());
}

bool UiTranslators::install(std::unique_ptr<QTranslator> translator)
{
    if (!QCoreApplication::installTranslator(translator.get()))
        return false;
    m_installed.push_back(std::move(translator));
    return true;
}

} // namespace velmora
