#include "edit/soundrow.h"

#include "edit/taskvalidation.h"
#include "remind/soundpath.h"
#include "schedule/reminderlayer.h"

#include <QAudioOutput>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QMediaPlayer>
#include <QPushButton>
#include <QUrl>

namespace velmora {

MediaPreviewPlayer::MediaPreviewPlayer()
    : m_player(new QMediaPlayer)
    , m_output(new QAudioOutput)
{
    m_player->setAudioOutput(m_output);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia)
            Q_EMIT finished();
    });
    // A file the backend cannot play ends at once; the button must not stay on "stop".
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this] { Q_EMIT finished(); });
}

MediaPreviewPlayer::~MediaPreviewPlayer()
{
    m_player->stop();
    delete m_player;
    delete m_output;
}

void MediaPreviewPlayer::play(const QString &path)
{
    m_player->setSource(QUrl::fromLocalFile(path));
    m_player->play();
}

void MediaPreviewPlayer::stop()
{
    m_player->stop();
}

QString chooseFileWithDialog(QWidget *parent, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
}

QStringList builtInSounds(const QString &appDir)
{
    QStringList sounds;
    // cleanPath folds the doubled separator of a root directory.
    for (const QStringView name : { u"音铃声.WAV", u"小鸟声.WAV", u"报警声.WAV", u"无声音.WAV" })
        sounds.append(QDir::cleanPath(appDir + u"/Sound/" + name));
    return sounds;
}

QString fileMissingMessage(const QString &path)
{
    return path + u" 文件不存在!";
}

SoundRow::SoundRow(QComboBox *soundBox, QPushButton *playButton, Prompter &prompter, QString appDir,
    PreviewPlayerFactory players, ChooseFile chooseFile, QObject *parent)
    : QObject(parent)
    , m_soundBox(soundBox)
    , m_playButton(playButton)
    , m_prompter(prompter)
    , m_appDir(std::move(appDir))
    , m_players(std::move(players))
    , m_chooseFile(std::move(chooseFile))
{
    showPlay();
    connect(m_playButton, &QPushButton::clicked, this, &SoundRow::togglePreview);
    // A sound picked from the list replaces the one being previewed.
    connect(m_soundBox, &QComboBox::activated, this, &SoundRow::stopPreview);
}

void SoundRow::fillBuiltIn()
{
    m_soundBox->clear();
    m_soundBox->addItems(builtInSounds(m_appDir));
}

void SoundRow::togglePreview()
{
    if (m_playing) {
        stopPreview();
        return;
    }
    const QString text = m_soundBox->currentText();
    if (text.trimmed().isEmpty())
        return;
    const QString path = resolveSoundPath(text, m_appDir);
    if (!isRunnableFile(path)) {
        ShowMessageBelowReminders(m_prompter, PromptIcon::Exclamation, fileMissingMessage(path));
        return;
    }
    if (!m_player && m_players) {
        m_player = m_players();
        if (m_player)
            connect(m_player.get(), &PreviewPlayer::finished, this, &SoundRow::showPlay);
    }
    if (m_player) {
        m_player->stop();
        m_player->play(path);
    }
    m_playing = true;
    m_playButton->setText(StopSymbol.toString());
    m_playButton->setToolTip(StopTip.toString());
}

void SoundRow::stopPreview()
{
    if (m_player)
        m_player->stop();
    showPlay();
}

void SoundRow::browse()
{
    const QString path = m_chooseFile ? m_chooseFile(m_soundBox->window(), SoundFileFilter.toString()) : QString();
    if (path.isEmpty())
        return;
    if (m_soundBox->findText(path, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
        m_soundBox->addItem(path);
    m_soundBox->setCurrentText(path);
    stopPreview();
}

void SoundRow::showPlay()
{
    m_playing = false;
    m_playButton->setText(PlaySymbol.toString());
    m_playButton->setToolTip(PlayTip.toString());
}

} // namespace velmora
