#include "platform/profile/Profile.h"

#include <QCoreApplication>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "platform/base/CLocale.h"
#include "platform/base/FileReplace.h"

namespace {

QString Key(const std::wstring& section, const std::wstring& entry)
{
    return QString::fromStdWString(section) + QLatin1Char('/') + QString::fromStdWString(entry);
}

// The file QSettings("Orrinvale", "QEL") keeps, named without opening it: opened, a pipe
// would keep the program waiting.
QString ProfilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Orrinvale/QEL.conf");
}

const wchar_t* const kNotKept = L"The window layout, the recent files and the start count of this run are not kept.\n";

// Far beyond any profile QEL writes (a few kB): such a file is not read whole, which would
// hold the start for seconds and take gigabytes.
constexpr std::uintmax_t kMaxProfileBytes = 4u << 20;

// What is said of a file past that bound; empty when it is within it.
std::wstring TooLarge(const std::filesystem::path& file)
{
    std::error_code ec;
    const std::uintmax_t nSize = std::filesystem::file_size(file, ec);
    if (ec || nSize <= kMaxProfileBytes)
        return {};
    return L"It is larger than any profile QEL writes (" + std::to_wstring(nSize >> 20) + L" MB).\n";
}

// The run's values are held here; the file is read once and written by Flush, each time
// after a look at what the name is, by a QSettings object made for that one step. One kept
// for the run would write its pending values when destroyed, wherever the name then led.
struct CStore {
    bool bOpen = false;
    bool bApart = false; // the file is left alone for the rest of the run
    bool bRead = true;
    bool bTold = false;
    bool bFlushPosted = false;
    std::wstring sProblem;
    QString sPath;
    QVariantMap values;
    QSet<QString> changed; // written or removed since the last flush

    void Tell(const std::wstring& sText)
    {
        if (!bTold && sProblem.empty())
            sProblem = sText;
    }
    void Open()
    {
        bOpen = true;
        sPath = ProfilePath();
        const std::wstring sName = sPath.toStdWString();
        const std::filesystem::path file = WideToPath(sName);
        if (IsNotAFile(file)) {
            Tell(L"Problem loading the profile " + sName + L".\n" + Utf8ToWide(kNotAFileMessage) +
                 L"\nIt is left as it is. " + kNotKept);
            bApart = true;
            bRead = false;
            return;
        }
        std::wstring sWhy = TooLarge(file);
        bool bDamaged = !sWhy.empty();
        if (!bDamaged) {
            QSettings settings(sPath, QSettings::IniFormat);
            if (settings.status() == QSettings::NoError) {
                for (const QString& key : settings.allKeys())
                    values.insert(key, settings.value(key));
                return;
            }
            bDamaged = settings.status() == QSettings::FormatError;
            sWhy = bDamaged ? L"It is damaged or was not written by QEL.\n" : L"It cannot be opened.\n";
        }
        bRead = false;
        const std::filesystem::path bad = bDamaged ? MoveAsideAsBad(file) : std::filesystem::path();
        if (bad.empty()) {
            Tell(L"Problem loading the profile " + sName + L".\n" + sWhy + L"It is left as it is. " + kNotKept);
            bApart = true;
            return;
        }
        Tell(L"Problem loading the profile " + sName + L".\n" + sWhy + L"It is kept as " + PathToWide(bad.filename()) +
             L"; the window layout, the recent files and the start count begin afresh.\n");
    }
    void Flush()
    {
        if (!bOpen)
            Open();
        if (bApart || changed.isEmpty())
            return;
        const std::wstring sName = sPath.toStdWString();
        const std::filesystem::path file = WideToPath(sName);
        // Writing reads the file again: one grown past any profile is left as it is.
        if (const std::wstring sWhy = IsNotAFile(file) ? Utf8ToWide(kNotAFileMessage) + L"\n" : TooLarge(file);
            !sWhy.empty()) {
            Tell(L"Problem saving the profile " + sName + L".\n" + sWhy + L"It is left as it is. " + kNotKept);
            bApart = true;
            return;
        }
        // Only what this run changed: another QEL's changes to other values stay.
        QSettings settings(sPath, QSettings::IniFormat);
        for (const QString& key : changed) {
            const auto it = values.constFind(key);
            if (it != values.constEnd())
                settings.setValue(key, *it);
            else
                settings.remove(key);
        }
        settings.sync();
        changed.clear();
        if (settings.status() != QSettings::NoError)
            Tell(L"Problem saving the profile " + sName + L".\nThe file could not be written. " + kNotKept);
    }
};

CStore& Store()
{
    static CStore store;
    if (!store.bOpen)
        store.Open();
    return store;
}

QVariant Value(const std::wstring& section, const std::wstring& entry)
{
    return Store().values.value(Key(section, entry));
}

// Written soon after, from the event loop, as Qt would: values outlive a run that crashes.
void SetValue(const std::wstring& section, const std::wstring& entry, const QVariant& value)
{
    CStore& s = Store();
    const QString key = Key(section, entry);
    s.values.insert(key, value);
    s.changed.insert(key);
    if (!s.bFlushPosted && QCoreApplication::instance()) {
        s.bFlushPosted = true;
        QTimer::singleShot(0, QCoreApplication::instance(), [] {
            Store().bFlushPosted = false;
            Store().Flush();
        });
    }
}

const wchar_t* const kRecentSection = L"Recent File List";

}

int CProfile::GetInt(const std::wstring& section, const std::wstring& entry, int nDefault)
{
    bool ok = false;
    const int n = Value(section, entry).toInt(&ok);
    return ok ? n : nDefault;
}

void CProfile::WriteInt(const std::wstring& section, const std::wstring& entry, int nValue)
{
    SetValue(section, entry, nValue);
}

std::wstring CProfile::GetString(const std::wstring& section, const std::wstring& entry, const std::wstring& sDefault)
{
    const QVariant v = Value(section, entry);
    return v.isValid() ? v.toString().toStdWString() : sDefault;
}

void CProfile::WriteString(const std::wstring& section, const std::wstring& entry, const std::wstring& sValue)
{
    SetValue(section, entry, QString::fromStdWString(sValue));
}

QByteArray CProfile::GetBinary(const std::wstring& section, const std::wstring& entry)
{
    return Value(section, entry).toByteArray();
}

void CProfile::WriteBinary(const std::wstring& section, const std::wstring& entry, const QByteArray& value)
{
    SetValue(section, entry, value);
}

void CProfile::Flush()
{
    Store().Flush();
}

std::wstring CProfile::TakeProblem()
{
    CStore& s = Store();
    std::wstring sProblem;
    std::swap(sProblem, s.sProblem);
    if (!sProblem.empty())
        s.bTold = true;
    return sProblem;
}

bool CProfile::WasRead()
{
    return Store().bRead;
}

void CProfile::Reopen()
{
    CStore& s = Store();
    s.Flush();
    const bool bFlushPosted = s.bFlushPosted;
    s = CStore();
    s.bFlushPosted = bFlushPosted;
}

void CProfile::Clear()
{
    CStore& s = Store();
    for (auto it = s.values.constBegin(); it != s.values.constEnd(); ++it)
        s.changed.insert(it.key());
    s.values.clear();
    if (!s.bApart && !IsNotAFile(WideToPath(s.sPath.toStdWString()))) {
        QSettings settings(s.sPath, QSettings::IniFormat);
        settings.clear();
        settings.sync();
        s.changed.clear();
    }
}

std::wstring CProfile::FileName()
{
    return Store().sPath.toStdWString();
}

// ---------------------------------------------------------------- recent files

void CRecentFileList::Add(const std::wstring& sPath)
{
    if (sPath.empty())
        return;
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(WideToPath(sPath), ec);
    const std::wstring sFull = ec ? sPath : PathToWide(full);
    m_vFiles.erase(std::remove(m_vFiles.begin(), m_vFiles.end(), sFull), m_vFiles.end());
    m_vFiles.insert(m_vFiles.begin(), sFull);
    if (static_cast<int>(m_vFiles.size()) > m_nSize)
        m_vFiles.resize(static_cast<size_t>(m_nSize));
}

void CRecentFileList::Remove(int nIndex)
{
    if (nIndex >= 0 && nIndex < static_cast<int>(m_vFiles.size()))
        m_vFiles.erase(m_vFiles.begin() + nIndex);
}

void CRecentFileList::ReadList()
{
    m_vFiles.clear();
    for (int i = 1; i <= m_nSize; ++i) {
        const std::wstring s = CProfile::GetString(kRecentSection, L"File" + std::to_wstring(i));
        if (!s.empty())
            m_vFiles.push_back(s);
    }
}

void CRecentFileList::WriteList() const
{
    for (int i = 1; i <= m_nSize; ++i) {
        const size_t k = static_cast<size_t>(i - 1);
        CProfile::WriteString(kRecentSection, L"File" + std::to_wstring(i), k < m_vFiles.size() ? m_vFiles[k] : L"");
    }
}
