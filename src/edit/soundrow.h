#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <memory>

class QAudioOutput;
class QComboBox;
class QMediaPlayer;
class QPushButton;
class QWidget;

namespace velmora {

class Prompter;

// Plays a sound once for the editors' preview (platform seam) and tells when it has ended.
class PreviewPlayer : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void play(const QString &path) = 0;
    virtual void stop() = 0;

Q_SIGNALS:
    // The sound played to its end, or turned out not to be playable.
    void finished();
};

// Empty: the preview stays silent (tests that do not look at it).
using PreviewPlayerFactory = std::function<std::unique_ptr<PreviewPlayer>()>;

// Plays through Qt Multimedia on the default audio output.
class MediaPreviewPlayer final : public PreviewPlayer {
    Q_OBJECT

public:
    MediaPreviewPlayer();
    ~MediaPreviewPlayer() override;

    void play(const QString &path) override;
    void stop() override;

private:
    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_output = nullptr;
};

// Asks the user for one existing file; empty when the user cancels. The filter is in the form
// QFileDialog takes. Tests replace it, so that no dialog ever opens there.
using ChooseFile = std::function<QString(QWidget *parent, const QString &filter)>;

[[nodiscard]] QString chooseFileWithDialog(QWidget *parent, const QString &filter);

inline constexpr QStringView SoundFileFilter = u"音频文件 (*.wav *.mp3 *.mid *.wma *.wmv)";
// "*" rather than "*.*": files to run need not have an extension here.
inline constexpr QStringView AnyFileFilter = u"所有文件 (*)";

inline constexpr QStringView PlaySymbol = u"▶";
inline constexpr QStringView StopSymbol = u"■";
inline constexpr QStringView PlayTip = u"播放提醒铃音";
inline constexpr QStringView StopTip = u"停止铃音播放";

// The four sounds that come with the program, from its Sound folder, in the order offered.
[[nodiscard]] QStringList builtInSounds(const QString &appDir);

// The sound row shared by the task editor and the temporary-reminder window: the sound box
// with the built-in sounds, the preview button (play, or stop while playing) and the browse
// button.
class SoundRow : public QObject {
    Q_OBJECT

public:
    SoundRow(QComboBox *soundBox, QPushButton *playButton, Prompter &prompter, QString appDir,
        PreviewPlayerFactory players, ChooseFile chooseFile, QObject *parent = nullptr);

    // Empties the sound box and offers the built-in sounds.
    void fillBuiltIn();
    [[nodiscard]] bool playing() const { return m_playing; }

    // The preview button: plays the sound in the box, or stops it.
    void togglePreview();
    // Back to the play symbol, the player silent.
    void stopPreview();
    // The browse button: the chosen file becomes the sound and joins the list.
    void browse();

private:
    void showPlay();

    QComboBox *m_soundBox;
    QPushButton *m_playButton;
    Prompter &m_prompter;
    QString m_appDir;
    PreviewPlayerFactory m_players;
    ChooseFile m_chooseFile;
    std::unique_ptr<PreviewPlayer> m_player;
    bool m_playing = false;
};

// Message for a sound or a file to run that is not there: the path and " 文件不存在!".
[[nodiscard]] QString fileMissingMessage(const QString &path);

} // namespace velmora
