#pragma once

#include <QString>

namespace velmora {

// What this machine did to a task since it was last synced.
enum class LocalChange {
    None, // nothing waits to be sent
    Edited, // an edit waits to be sent
    Deleted, // a deletion waits to be sent
};

// This machine's side of one task.
struct LocalSide {
    LocalChange change = LocalChange::None;
    QString contentHash; // Edited: the hash of the version waiting to be sent
};

// What a sync does with a task the server has a version of that differs from the stored ETag.
enum class ChangedThere {
    NoteNewEtag, // the content last synced under a new ETag: only the ETag changes, an edit stays pending
    MarkSynced, // both sides have the same content already: nothing to take or send
    TakeRemote, // the server's version replaces this one (a deletion made here is undone)
    TakeRemoteKeepLocalCopy, // both sides changed it: the server's version, and the local one as a new task
};

// What a sync does with a task the server no longer has.
enum class GoneThere {
    DeleteLocal, // unchanged here: deleted here too
    ForgetDeletion, // deleted on both sides
    SendLocalAsNew, // edited here: the edit goes out as a new resource
};

// The conflict rules of a sync; nothing is lost either way. `syncedHash` is the hash of the
// content last synced (empty when not known), `remoteHash` that of the server's version.
[[nodiscard]] ChangedThere decideChanged(const QString &syncedHash, const LocalSide &local, const QString &remoteHash);

// The deletion rules of a sync.
[[nodiscard]] GoneThere decideGone(LocalChange local);

} // namespace velmora
