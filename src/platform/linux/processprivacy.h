#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace velmora {

// Keeps what the process holds to its user: files it makes are the owner's only (umask 077), and
// the process cannot be traced, dumped or have its memory read by other processes of the same
// user (no core file, no gcore, no /proc/<pid>/environ). Called first thing in main, before any
// file is made; a debugger started with the program still works.
void keepProcessPrivate();

// For as long as it lives, files are made with the umask the program was started with: a program
// started for the user (a task's file, a web page) works as if the user had started it. Changes
// nothing unless keepProcessPrivate() ran.
class UserUmask {
public:
    UserUmask();
    ~UserUmask();
    UserUmask(const UserUmask &) = delete;
    UserUmask &operator=(const UserUmask &) = delete;

private:
    bool m_active = false;
    mode_t m_private = 0;
};

// Takes group and world access away from the data folder and what the program keeps in it:
// folders become 0700 and files 0600 at most (an owner's missing bit is never added back). What
// the user does not own, and symbolic links, are left alone. `entries` names what to walk inside
// the folder (relative paths); empty walks all of it.
void tightenDataFolder(const QString &folder, const QStringList &entries = {});

} // namespace velmora
