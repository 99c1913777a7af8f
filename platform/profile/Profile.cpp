#include "platform/profile/Profile.h"

#include <QEvent>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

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

// Qt would write pending values from the event loop, where the file is not looked at
// first; here they are written by Flush only.
class CNoAutoSync : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override { return e->type() == QEvent::UpdateRequest; }
};

struct CStore {
    CNoAutoSync noAutoSync;
    // One object for the run: Qt writes it back when it is flushed or destroyed.
    std::unique_ptr<QSettings> pSettings;
    // Where the values of a run whose profile is left alone are kept meanwhile.
    std::unique_ptr<QTemporaryDir> pApart;
    bool bRead = true;
    bool bTold = false;
    std::wstring sProblem;

    void Tell(const std::wstring& sText)
    {
        if (!bTold && sProblem.empty())
            sProblem = sText;
    }
    void Make(const QString& path)
    {
        pSettings = std::make_unique<QSettings>(path, QSettings::IniFormat);
        pSettings->installEventFilter(&noAutoSync);
    }
    void KeepApart()
    {
        pApart = std::make_unique<QTemporaryDir>();
        Make(pApart->filePath(QStringLiteral("QEL.conf")));
        bRead = false;
    }
    // The file became something else while the program ran: the values go on apart, and
    // the object that would write them there is never destroyed (it would write them).
    void LeaveFile()
    {
        static auto* left = new std::vector<QSettings*>;
        QSettings* old = pSettings.release();
        left->push_back(old);
        KeepApart();
        for (const QString& key : old->allKeys())
            pSettings->setValue(key, old->value(key));
        bRead = true;
    }
    void Open()
    {
        const QString path = ProfilePath();
        const std::wstring sPath = path.toStdWString();
        const std::filesystem::path file = WideToPath(sPath);
        if (IsNotAFile(file)) {
            Tell(L"Problem loading the profile " + sPath + L".\n" + Utf8ToWide(kNotAFileMessage) +
                 L"\nIt is left as it is. " + kNotKept);
            KeepApart();
            return;
        }
        Make(path);
        if (pSettings->status() == QSettings::NoError)
            return;
        const bool bDamaged = pSettings->status() == QSettings::FormatError;
        pSettings.reset();
        const std::wstring sWhy = bDamaged ? L"It is damaged or was not written by QEL.\n" : L"It cannot be opened.\n";
        const std::filesystem::path bad = bDamaged ? MoveAsideAsBad(file) : std::filesystem::path();
        if (bad.empty()) {
            Tell(L"Problem loading the profile " + sPath + L".\n" + sWhy + L"It is left as it is. " + kNotKept);
            KeepApart();
            return;
        }
        Tell(L"Problem loading the profile " + sPath + L".\n" + sWhy + L"It is kept as " + PathToWide(bad.filename()) +
             L"; the window layout, the recent files and the start count begin afresh.\n");
        Make(path);
        bRead = false;
    }
};

CStore& TheStore()
{
    static CStore store;
    return store;
}

QSettings& Store()
{
    CStore& s = TheStore();
    if (!s.pSettings)
        s.Open();
    return *s.pSettings;
}

const wchar_t* const kRecentSection = L"Recent File List";

}

int CProfile::GetInt(const std::wstring& section, const std::wstring& entry, int nDefault)
{
    bool ok = false;
    const int n = Store().value(Key(section, entry)).toInt(&ok);
    return ok ? n : nDefault;
}

void CProfile::WriteInt(const std::wstring& section, const std::wstring& entry, int nValue)
{
    Store().setValue(Key(section, entry), nValue);
}

std::wstring CProfile::GetString(const std::wstring& section, const std::wstring& entry, const std::wstring& sDefault)
{
    const QVariant v = Store().value(Key(section, entry));
    return v.isValid() ? v.toString().toStdWString() : sDefault;
}

void CProfile::WriteString(const std::wstring& section, const std::wstring& entry, const std::wstring& sValue)
{
    Store().setValue(Key(section, entry), QString::fromStdWString(sValue));
}

QByteArray CProfile::GetBinary(const std::wstring& section, const std::wstring& entry)
{
    return Store().value(Key(section, entry)).toByteArray();
}

void CProfile::WriteBinary(const std::wstring& section, const std::wstring& entry, const QByteArray& value)
{
    Store().setValue(Key(section, entry), value);
}

void CProfile::Flush()
{
    CStore& s = TheStore();
    Store();
    if (!s.pApart && IsNotAFile(WideToPath(s.pSettings->fileName().toStdWString()))) {
        s.Tell(L"Problem saving the profile " + s.pSettings->fileName().toStdWString() + L".\n" +
               Utf8ToWide(kNotAFileMessage) + L"\nIt is left as it is. " + kNotKept);
        s.LeaveFile();
        return;
    }
    s.pSettings->sync();
    if (s.pSettings->status() != QSettings::NoError && !s.pApart)
        s.Tell(L"Problem saving the profile " + s.pSettings->fileName().toStdWString() +
               L".\nThe file could not be written. " + kNotKept);
}

std::wstring CProfile::TakeProblem()
{
    CStore& s = TheStore();
    Store();
    std::wstring sProblem;
    std::swap(sProblem, s.sProblem);
    if (!sProblem.empty())
        s.bTold = true;
    return sProblem;
}

bool CProfile::WasRead()
{
    Store();
    return TheStore().bRead;
}

void CProfile::Reopen()
{
    CStore& s = TheStore();
    s.pSettings.reset();
    s.pApart.reset();
    s.bRead = true;
    s.bTold = false;
    s.sProblem.clear();
}

void CProfile::Clear()
{
    Store().clear();
    Store().sync();
}

std::wstring CProfile::FileName()
{
    return Store().fileName().toStdWString();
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
