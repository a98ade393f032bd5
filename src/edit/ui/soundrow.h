#pragma once

#include "platform/filechooser.h"
#include "platform/soundoutput.h"
#include "platform/uitext.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

class QComboBox;
class QPushButton;

namespace velmora {

class Prompter;

inline constexpr QStringView SoundFileFilter
    = u"" QT_TRANSLATE_NOOP("velmora", "音频文件 (*.wav *.mp3 *.mid *.wma *.wmv)");
// "*" rather than "*.*": files to run need not have an extension here.
inline constexpr QStringView AnyFileFilter = u"" QT_TRANSLATE_NOOP("velmora", "所有文件 (*)");

inline constexpr QStringView PlaySymbol = u"▶";
inline constexpr QStringView StopSymbol = u"■";
inline constexpr QStringView PlayTip = u"" QT_TRANSLATE_NOOP("velmora", "播放提醒铃音");
inline constexpr QStringView StopTip = u"" QT_TRANSLATE_NOOP("velmora", "停止铃音播放");

// The four sounds that come with the program, from its Sound folder, in the order offered.
[[nodiscard]] QStringList builtInSounds(const QString &resourceDir);

// What the sound box shows for `path`: the built-in sounds by their names in the user's
// language (the path, stored, keeps the file's Chinese name), any other sound by its file name.
[[nodiscard]] QString soundName(const QString &path, const QString &resourceDir);

// The sound row shared by the task editor and the temporary-reminder window: the sound box
// with the built-in sounds, the preview button (play, or stop while playing) and the browse
// button.
class SoundRow : public QObject {
    Q_OBJECT

public:
    SoundRow(QComboBox *soundBox, QPushButton *playButton, Prompter &prompter, QString resourceDir,
        SoundOutputFactory sounds, FileChooser &files, QObject *parent = nullptr);

    // Empties the sound box and offers the built-in sounds.
    void fillBuiltIn();
    [[nodiscard]] bool playing() const { return m_playing; }

    // The preview button: plays the sound in the box, or stops it.
    void togglePreview();
    // Back to the play symbol, the player silent.
    void stopPreview();
    // The browse button: the chosen file becomes the sound and joins the list.
    void browse();

    // The box shows each sound by its name; what is stored is the whole path: the path of
    // the item shown, or the text as the user typed it.
    [[nodiscard]] QString sound() const;
    void setSound(const QString &path);

private:
    void showPlay();
    void showPreviewButton(QStringView symbol, QStringView tip);
    // The item for `path`, added when the list lacks it.
    int itemFor(const QString &path);

    QComboBox *m_soundBox;
    QPushButton *m_playButton;
    Prompter &m_prompter;
    QString m_resourceDir;
    SoundOutputFactory m_sounds;
    FileChooser &m_files;
    std::unique_ptr<SoundOutput> m_player;
    bool m_playing = false;
};

// What the sound box shows for a stored sound: the file's name, after either kind of separator
// (older stores hold Windows paths).
[[nodiscard]] QString soundDisplayName(const QString &path);

// Message for a sound or a file to run that is not there: the path and " 文件不存在!".
[[nodiscard]] QString fileMissingMessage(const QString &path);

} // namespace velmora
