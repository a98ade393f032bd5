#include "sync/syncpolicy.h"

namespace velmora {

ChangedThere decideChanged(const QString &syncedHash, const LocalSide &local, const QString &remoteHash)
{
    // A server may give the same content a new ETag: that is no change there.
    if (!syncedHash.isEmpty() && syncedHash == remoteHash)
        return ChangedThere::NoteNewEtag;
    switch (local.change) {
    case LocalChange::None:
    case LocalChange::Deleted: // the server changed what was deleted here: its version comes back
        return ChangedThere::TakeRemote;
    case LocalChange::Edited:
        // The same content on both sides: the first sync with a server that has it already.
        return local.contentHash == remoteHash ? ChangedThere::MarkSynced : ChangedThere::TakeRemoteKeepLocalCopy;
    }
    return ChangedThere::TakeRemote;
}

GoneThere decideGone(LocalChange local)
{
    switch (local) {
    case LocalChange::None:
        return GoneThere::DeleteLocal;
    case LocalChange::Deleted:
        return GoneThere::ForgetDeletion;
    case LocalChange::Edited:
        return GoneThere::SendLocalAsNew;
    }
    return GoneThere::DeleteLocal;
}

} // namespace velmora
