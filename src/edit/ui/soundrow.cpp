#include "edit/ui/soundrow.h"

#include "edit/taskvalidation.h"
#include "edit/ui/editorcontrols.h"
#include "remind/soundpath.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>

#include <algorithm>
#include <array>

namespace velmora {

namespace {

struct BuiltInSound {
    QStringView file;
    QStringView name;
};
constexpr std::array<BuiltInSound, 4> BuiltInSounds { {
    { u"音铃声.WAV", u"" QT_TRANSLATE_NOOP("velmora", "音铃声") },
    { u"小鸟声.WAV", u"" QT_TRANSLATE_NOOP("velmora", "小鸟声") },
    { u"报警声.WAV", u"" QT_TRANSLATE_NOOP("velmora", "报警声") },
    { u"无声音.WAV", u"" QT_TRANSLATE_NOOP("velmora", "无声音") },
} };

} // namespace

QStringList builtInSounds(const QString &resourceDir)
{
    QStringList sounds;
    // cleanPath folds the doubled separator of a root directory.
    for (const BuiltInSound &sound : BuiltInSounds)
        sounds.append(QDir::cleanPath(resourceDir + u"/Sound/" + sound.file));
    return sounds;
}

QString soundName(const QString &path, const QString &resourceDir)
{
    // Stored paths may name the shipped folder by its marker (App.Path).
    const QString resolved = QDir::cleanPath(resolveSoundPath(path, resourceDir));
    const QStringList builtIn = builtInSounds(resourceDir);
    for (size_t i = 0; i < BuiltInSounds.size(); ++i) {
        if (builtIn[qsizetype(i)] == resolved)
            return uiText(BuiltInSounds[i].name);
    }
    return soundDisplayName(path);
}

QString soundDisplayName(const QString &path)
{
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const QString name = path.sliced(cut + 1);
    return name.isEmpty() ? path : name;
}

QString fileMissingMessage(const QString &path)
{
    return QCoreApplication::translate("velmora", "%1 文件不存在!").arg(path);
}

SoundRow::SoundRow(QComboBox *soundBox, QPushButton *playButton, Prompter &prompter, QString resourceDir,
    SoundOutputFactory sounds, FileChooser &files, QObject *parent)
    : QObject(parent)
    , m_soundBox(soundBox)
    , m_playButton(playButton)
    , m_prompter(prompter)
    , m_resourceDir(std::move(resourceDir))
    , m_sounds(std::move(sounds))
    , m_files(files)
{
    showPlay();
    passReturnToWindow(m_soundBox);
    connect(m_playButton, &QPushButton::clicked, this, &SoundRow::togglePreview);
    // A sound picked from the list replaces the one being previewed.
    connect(m_soundBox, &QComboBox::activated, this, &SoundRow::stopPreview);
}

void SoundRow::fillBuiltIn()
{
    m_soundBox->clear();
    for (const QString &path : builtInSounds(m_resourceDir))
        (void)itemFor(path);
}

int SoundRow::itemFor(const QString &path)
{
    int index = m_soundBox->findData(path);
    if (index < 0) {
        m_soundBox->addItem(soundName(path, m_resourceDir), path);
        index = m_soundBox->count() - 1;
        m_soundBox->setItemData(index, path, Qt::ToolTipRole);
    }
    return index;
}

QString SoundRow::sound() const
{
    const int index = m_soundBox->currentIndex();
    if (index >= 0 && m_soundBox->itemText(index) == m_soundBox->currentText())
        return m_soundBox->itemData(index).toString();
    return m_soundBox->currentText();
}

void SoundRow::setSound(const QString &path)
{
    if (path.trimmed().isEmpty()) {
        m_soundBox->setCurrentIndex(-1);
        m_soundBox->setEditText(path);
        return;
    }
    m_soundBox->setCurrentIndex(itemFor(path));
}

void SoundRow::togglePreview()
{
    if (m_playing) {
        stopPreview();
        return;
    }
    const QString text = sound();
    if (text.trimmed().isEmpty())
        return;
    const QString path = resolveSoundPath(text, m_resourceDir);
    if (!isRunnableFile(path)) {
        m_prompter.inform(PromptIcon::Exclamation, fileMissingMessage(path));
        return;
    }
    if (!m_player && m_sounds) {
        m_player = m_sounds();
        if (m_player)
            connect(m_player.get(), &SoundOutput::finished, this, &SoundRow::showPlay);
    }
    if (m_player) {
        m_player->stop();
        m_player->play(path, SoundOutput::Repeat::Once);
    }
    m_playing = true;
    showPreviewButton(StopSymbol, StopTip);
}

void SoundRow::stopPreview()
{
    if (m_player)
        m_player->stop();
    showPlay();
}

void SoundRow::browse()
{
    const QString path = m_files.chooseFile(uiText(SoundFileFilter));
    if (path.isEmpty())
        return;
    setSound(path);
    stopPreview();
}

void SoundRow::showPlay()
{
    m_playing = false;
    showPreviewButton(PlaySymbol, PlayTip);
}

void SoundRow::showPreviewButton(QStringView symbol, QStringView tip)
{
    m_playButton->setText(symbol.toString());
    m_playButton->setToolTip(uiText(tip));
    // The symbol alone would be read out as a shape.
    m_playButton->setAccessibleName(uiText(tip));
}

} // namespace velmora
