#pragma once
// The superuser passes every permission check: a test of what an ordinary user may not
// write runs its steps as one. While an object lives the whole process (every thread) acts
// as the user "nobody"; the superuser's rights come back when it ends, as the saved user
// id stays the superuser's.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/TestEnv.h"

namespace qeltest {

inline constexpr uid_t kNobody = 65534;
inline constexpr gid_t kNoGroup = 65534;

class CAsOrdinaryUser {
public:
    CAsOrdinaryUser()
    {
        if (::geteuid() != 0)
            return; // an ordinary user already
        m_Groups.resize(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
        if (::getgroups(static_cast<int>(m_Groups.size()), m_Groups.data()) < 0)
            m_Groups.clear();
        m_bSwitched = ::setgroups(0, nullptr) == 0 && ::setresgid(kNoGroup, kNoGroup, 0) == 0 &&
                      ::setresuid(kNobody, kNobody, 0) == 0;
        if (!m_bSwitched)
            Restore();
    }
    ~CAsOrdinaryUser()
    {
        if (m_bSwitched)
            Restore();
    }
    CAsOrdinaryUser(const CAsOrdinaryUser&) = delete;
    CAsOrdinaryUser& operator=(const CAsOrdinaryUser&) = delete;

    // False when the superuser could not become the ordinary user (a sandbox may forbid it).
    bool Ok() const { return m_bSwitched || ::geteuid() != 0; }

private:
    void Restore()
    {
        (void)::setresuid(0, 0, 0);
        (void)::setresgid(0, 0, 0);
        (void)::setgroups(m_Groups.size(), m_Groups.data());
    }

    std::vector<gid_t> m_Groups;
    bool m_bSwitched = false;
};

// A fresh folder of the ordinary user's, in the test's own.
inline std::filesystem::path OrdinaryUsersFolder(const char* name)
{
    // The test's folder is the superuser's: the user may pass through it, no more.
    ::chmod(TempRoot().c_str(), 0711);
    const std::filesystem::path dir = TempRoot() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    if (::geteuid() == 0)
        (void)::chown(dir.c_str(), kNobody, kNoGroup);
    return dir;
}

// A file of the ordinary user's that even the user may not write.
inline void MakeReadOnlyFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
    if (::geteuid() == 0)
        (void)::chown(path.c_str(), kNobody, kNoGroup);
    ::chmod(path.c_str(), 0444);
}

}
