// Replacing a file so that it is always either the old file or the complete new one, also after a crash: every
// writer of files the programs keep (documents, password stores, profile files, hives) goes through this.
#pragma once

#include "ByteStream.h"

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace plat {

// A replacement that failed. The message names the file; `reason()` is the system's word for the cause.
class ReplaceError : public FileOpenError {
public:
    ReplaceError(const std::string &file, std::string reason, int code = 0);
    const std::string &reason() const { return reason_; }
    // The system's error number where one is the cause (EEXIST: a new file's name is taken), else 0.
    int code() const { return code_; }

private:
    std::string reason_;
    int code_ = 0;
};

// The folders a batch of replacements (an exported site's files) has already cleared of temporaries whose writer
// died: each folder is listed once for the whole batch instead of once per file.
class StaleTemporarySweep {
public:
    // The first time for `folder`: removes every temporary of a dead writer in it, whatever its target.
    void sweep(const std::string &folder);
    // A new batch: every folder is listed again.
    void clear() { swept_.clear(); }

private:
    std::set<std::string> swept_;
};

struct ReplaceOptions {
    // Permission bits of a file that is not there yet, less the umask. An existing file keeps its own bits and,
    // where the system lets us, its owner and group.
    mode_t createMode = 0600;
    // createMode exactly, whatever the old file had: for files that hold secrets.
    bool fixedMode = false;
    // A link at the target: replace the file it names rather than the link. Otherwise the link itself is
    // replaced, so nothing is ever written through a link planted at the target.
    bool followLink = false;
    // Refuse a target marked read-only even where its folder would let it be replaced.
    bool refuseReadOnly = false;
    // False for files that can always be made again (an exported site): the replacement stays atomic, but neither
    // the data nor the rename is pushed to the disk before commit returns.
    bool durable = true;
    // Where set, dead writers' temporaries are cleared a folder at a time through it; otherwise those of the target
    // are cleared at every replacement.
    StaleTemporarySweep *sweep = nullptr;
    // A new file that replaces nothing: commit gives it the target's name only where nothing has that name at that
    // moment (moveFileNoReplace), so a file made at the name after any earlier look is never replaced; where one
    // is, commit throws a ReplaceError of code EEXIST and the temporary stays for commit or release. No backup is
    // kept and nothing of a file already there is read; links are never followed.
    bool createOnly = false;
};

// The new content goes to a file made with mkstemp in the target's own folder (so the rename never crosses file
// systems and never uses a guessable name); commit pushes it to the disk, renames it over the target and syncs
// the folder so the rename survives a crash. Until then the target is untouched, and a replacement that is not
// committed removes its temporary file. A temporary holds a lock while its writer lives (a released one until the
// services end): a replacement first removes the temporaries of the same target whose writer died midway.
class ReplacingFile {
public:
    // Throws ReplaceError when the temporary file cannot be made, when the target is there but is no regular file
    // (a link being replaced aside), or when it is read-only and the options refuse that.
    explicit ReplacingFile(std::string target, ReplaceOptions options = {});
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;

    FileStream &stream() { return *stream_; }
    // The file being replaced: the link's file when links are followed.
    const std::string &target() const { return target_; }
    const std::string &temporaryName() const { return temp_; }

    // Keeps the old file, when there is one, under `backup` as well: a second name made just before the rename
    // and switched in only once the new file holds the target's name, so a failure leaves the old backup.
    void keepBackupAs(std::string backup);

    // Throws ReplaceError. While committed() is false the target and the backup are as they were and commit may be
    // tried again; when it is true the new file holds the target's name but the backup or the folder could not
    // follow.
    void commit();
    bool committed() const { return committed_; }

    // Gives up the finished temporary file (on the disk, not renamed) to the caller and returns its name.
    std::string release();

private:
    void finishData();
    std::string pendingBackup();
    void abandon();
    void dropLock();

    std::string target_;
    std::string temp_;
    std::string backup_;
    std::string dataError_;
    ReplaceOptions options_;
    std::unique_ptr<FileStream> stream_;
    int lock_ = -1; // a second handle of the temporary, locked, until the temporary has its final name or is gone
    bool committed_ = false;
    bool released_ = false;
};

// Replaces `target` with `bytes` through a ReplacingFile in one commit: the whole-content form most writers want.
// Throws ReplaceError, or StreamError when the data cannot be written.
void replaceFileWith(const std::string &target, std::string_view bytes, ReplaceOptions options = {});
// Replaces `target` with a copy of the file `source` in the same way. Throws ReplaceError or StreamError.
void replaceFileWithCopyOf(const std::string &target, const std::string &source, ReplaceOptions options = {});
// Moves the finished file `source` over `target` in one rename, so `target` is always the old or the new file;
// `durable` syncs the folder after it. Throws ReplaceError, the target untouched, when the rename fails.
void moveFileOver(const std::string &source, const std::string &target, bool durable = true);

// Gives the finished file `source` the name `target` only while nothing (no file, link or folder) has it: the look
// and the naming are one step of the system, so a file made at `target` an instant before is never replaced. A
// rename that cannot refuse on this file system (EINVAL, or no such call) gives way to linkFileNoReplace. 0, or the
// error number (EEXIST: the name is taken, and `source` is as it was).
int moveFileNoReplace(const std::string &source, const std::string &target);
// The same in two steps: a second name made with link(), which refuses a taken name, then `source` removed. A file
// system without hard links refuses it (EPERM and the like) rather than replace anything.
int linkFileNoReplace(const std::string &source, const std::string &target);

// A write past the process's file-size limit (ulimit -f) then fails with EFBIG, which the writer reports as any
// write error, instead of ending the program with SIGXFSZ. Each program's start calls it.
void IgnoreFileSizeSignal();

// The file a link at `path` names, every link followed; `path` itself when it is no link or names nothing.
std::string resolveLink(const std::string &path);

} // namespace plat
