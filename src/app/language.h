#pragma once

#include <QString>
#include <QStringView>

#include <memory>
#include <optional>
#include <vector>

class QTranslator;

namespace velmora {

// The settings file's choice of language: [界面设置] Language=en.
inline constexpr QStringView InterfaceSection = u"界面设置";
inline constexpr QStringView LanguageKey = u"Language";
// The program's English translation, compiled in.
inline constexpr QStringView EnglishTranslationFile = u":/translations/velmora_en.qm";

enum class UiLanguage { Chinese, English };

// The language a setting names by its language code: "en", "en_GB.UTF-8" and "EN" are English,
// "zh" and "zh_CN" Chinese; anything else names none.
[[nodiscard]] std::optional<UiLanguage> languageNamed(QStringView value);
// VELMORA_LANG, when it names a language.
[[nodiscard]] std::optional<UiLanguage> environmentLanguage();
// The language the windows speak: VELMORA_LANG, else the settings file in `settingsDir`, else
// Chinese. The system's locale plays no part: the program is Chinese unless told otherwise.
[[nodiscard]] UiLanguage chosenLanguage(const QString &settingsDir);

// The translators of a language, installed on the application for as long as this object lives.
// Chinese: Qt's own Chinese texts (standard buttons, file dialog), the program's texts being
// Chinese already. English: the program's English translation; Qt's texts are English anyway.
class UiTranslators {
public:
    explicit UiTranslators(UiLanguage language);
    ~UiTranslators();
    UiTranslators(const UiTranslators &) = delete;
    UiTranslators &operator=(const UiTranslators &) = delete;

    // Whether qtbase_zh_CN was found and installed (Debian: package qt6-translations-l10n).
    [[nodiscard]] bool qtChineseInstalled() const { return m_qtChinese; }
    [[nodiscard]] bool programEnglishInstalled() const { return m_programEnglish; }

private:
    [[nodiscard]] bool install(std::unique_ptr<QTranslator> translator);

    std::vector<std::unique_ptr<QTranslator>> m_installed;
    bool m_qtChinese = false;
    bool m_programEnglish = false;
};

} // namespace velmora
