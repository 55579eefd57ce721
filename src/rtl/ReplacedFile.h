// Files written whole and put in place in one step: the new content goes into a file of its own beside the
// target and is renamed over it once it is complete and on the disk, and the folder is synced so that the
// rename is on the disk too. Whoever reads the target sees the old file or the new one, never a part (apart
// from a file written in place, below), and a write that fails leaves the old file as it was.
#pragma once

#include "rtl/Object.h"

#include <string>
#include <sys/types.h>

// What becomes of a link at the target's name: the file it leads to is replaced (a file kept elsewhere
// behind a link stays there, and the link stays), or the link itself gives way to the new file (files that
// are the program's own, which must never write over what a link leads to).
enum class TLinkAtTarget { WriteThrough, Replace };

// The new file keeps the permission bits, the owner and the group of the file it replaces; a new one gets
// what the user's mask gives. A file whose owner or group the process may not give to a new file (another
// user's file that the user may write) is written in place instead, so that it stays its owner's, and so is a
// file that the user may write in a folder where the user may not create one. Such a file is made as long as
// its new content before any byte of it changes, so that a full disk refuses the write first, and gets its
// old content back when the write fails all the same; a reader who must never see it half written shares a
// lock with its writers (only a crash part way leaves it changed). Written in place, a file must be readable
// too, to keep its old content. A file that is read-only (its owner's write permission off) or that the user
// may not write is refused as writing it would be refused, and stays as it was. False (errno set) when it
// could not be written or put in place; nothing is left beside the target then.
bool ReplaceFileContent(const AnsiString& Target, const std::string& Content,
                        TLinkAtTarget Link = TLinkAtTarget::WriteThrough);
// The same with the content of the file Source.
bool ReplaceFileByCopy(const AnsiString& Source, const AnsiString& Target,
                       TLinkAtTarget Link = TLinkAtTarget::WriteThrough);

// The content of a file about to be changed: true with it, or with nothing when there is no such file; false
// (errno set) when the file is there but cannot be read, which must never pass for an empty file: writing it
// anew would drop all it holds.
bool ReadFileIfAny(const AnsiString& FileName, std::string& Content);

// The pieces, for writers with needs of their own. Paths here are the file system's names.
//
// ReplaceFileContent for a file system name; a new file gets NewMode as the user's mask leaves it.
bool ReplaceSystemFile(const std::string& Path, const std::string& Content, TLinkAtTarget Link,
                       mode_t NewMode);
// The tag of the name of the new file while it is written (see NameBeside): one that a writer who died
// left behind starts with NameBeside(Target, NewFileTag).
inline constexpr const char* NewFileTag = ".new-";
//
// The start of the name of a file beside Target: its folder, "." and Target's name, shortened where needed
// so that a name made of it, Tag and six more characters stays within the file system's limit.
std::string NameBeside(const std::string& Target, const std::string& Tag);
// A new file of NameBeside(Target, Tag) and six characters nobody can guess ahead, created exclusively with
// Mode as the user's mask leaves it; Name receives its name. The descriptor (closed on exec), or -1 with
// errno.
int CreateFileBeside(const std::string& Target, const std::string& Tag, mode_t Mode, std::string& Name);
// Puts a rename in the folder of Path on the disk.
void SyncFolderOf(const std::string& Path);
