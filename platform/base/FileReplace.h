#pragma once
#include <cerrno>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

class CFileWriteError : public std::runtime_error {
public:
    explicit CFileWriteError(const std::string& what, int refusal = 0) : std::runtime_error(what), m_nRefusal(refusal)
    {
    }
    // CheckReplaceable's reason when the name was refused before anything was written, else 0.
    int Refusal() const { return m_nRefusal; }

private:
    int m_nRefusal;
};

// What a reader and every writer say of a name that is there but is no file: a folder, a
// device, a pipe or a socket. A writer leaves such a thing as it is.
inline constexpr const char* kNotAFileMessage = "Cannot open the file: not a file";

// Replaces a file's contents so that a failure leaves the old file exactly as it was: the
// data goes to a temporary file in the same folder, reaches the disk, and is then renamed
// over the file. A link is followed (the file it names is replaced, or made when it is not
// there yet) and the old file's access rights stay. A name CheckReplaceable refuses is
// refused before anything is written, in the words of ReplaceRefusal (Refusal() tells
// why). tmpPath names the temporary file; empty picks a fresh name beside the file; a
// fresh one also clears away the ones that earlier saves, killed before their rename, left
// there. Throws CFileWriteError ("<what>: <system text>") and removes the
// temporary file.
void ReplaceFileContents(const std::filesystem::path& target, std::string_view data,
                         const std::filesystem::path& tmpPath = {});
// The same with the data written as it is made: write gets the temporary file's
// descriptor and writes everything with WriteAllToFile (or throws).
void ReplaceFileContents(const std::filesystem::path& target, const std::function<void(int fd)>& write,
                         const std::filesystem::path& tmpPath = {});
// Writes all of data, or throws CFileWriteError.
void WriteAllToFile(int fd, std::string_view data);

// Why ReplaceFileContents would fail before writing anything, for callers that report an
// unusable name apart from a failed write: 0 when it can be tried, else an errno value:
// ENOENT or ENOTDIR (no such folder), EACCES (the user may not write the file or its
// folder: a rename would replace a read-only file all the same), EISDIR (a folder), EINVAL
// (a device, pipe or socket, which is never renamed over), ELOOP (links in a loop). Links
// are followed as LinkedFile follows them.
int CheckReplaceable(const std::filesystem::path& target);
// The file a write to target replaces: links are followed to the name the last one gives,
// whether a file is there or not. ELOOP in err (and target itself) for links in a loop or
// too many of them; 0 otherwise.
std::filesystem::path LinkedFile(const std::filesystem::path& target, int& err);
// Whether a writer tells err in ReplaceRefusal's words before writing: any reason but a
// missing folder, which the write's own failure tells.
inline bool IsRefusedBeforeWriting(int err)
{
    return err != 0 && err != ENOENT && err != ENOTDIR;
}
// What a writer says of a name CheckReplaceable refused with err: "Access to <target> was
// denied.", kNotAFileMessage, or the reader's words for the rest.
std::string ReplaceRefusal(const std::filesystem::path& target, int err);
// True when the name is there and, links followed, is no file.
bool IsNotAFile(const std::filesystem::path& target);

// Moves a file that could not be read out of the way of the next save, under the first
// free name of "<name>.bad", "<name>.bad.1", "<name>.bad.2", ...: one kept earlier is
// never replaced. Returns the new name, or an empty path when it could not be moved.
std::filesystem::path MoveAsideAsBad(const std::filesystem::path& file);
