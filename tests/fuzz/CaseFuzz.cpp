// Damaged case and settings files, as a user's disk or mail might hand them over. A few
// seed cases are made through the document's own commands and saved in both kinds; each
// mutant of them (tests/fuzz/Damage.h) is opened through the open command in a process of
// its own, which must accept or refuse it: never crash, hang or grow past the memory
// limit, and never refuse without a message. What it accepts must hold only values in
// the ranges the README gives (tests/fuzz/DocumentedValues.h); a case it accepts must save
// in both kinds, each saved file must open again and save to the same bytes, both must
// hold the values that were opened, and the XML save must be XML that any reader can
// read. A settings file that is refused is set aside as the program does at start, and no
// earlier unreadable file set aside may be lost. A damaged profile must cost neither the
// settings beside it nor itself (read, or kept as it was or set aside); a damaged recovery
// note must not cost the copy beside it, which is offered and opens, nor show a name past
// the bound. Some of the settings files, profiles and notes are made huge (sparse), from
// just past a bound to a gigabyte: none may be read whole. Some mutants lie where no file is (a
// folder, a FIFO, a device, a broken link, an odd name), and some cases are saved over
// such a target, which must be refused and left as it was, or through a link, which must
// stay a link: one that names no file yet takes the case, links in a loop refuse it.
//
//   qel_casefuzz [--count N] [--seed S|daily] [--jobs J] [--timeout CPU-SECONDS]
//                [--max-mb MB] [--out DIR] [--only I] [--open FILE] [--pending FAULT,...] [--verbose]
//
// Mutant i is the same for the same seed on every machine; "daily" takes the number of
// the day (UTC), printed so that a failure repeats. --only I opens that one in this
// process (for a debugger); --open FILE opens a file kept from a run (a settings file
// when its name ends in .xml). Files that fail are written to DIR (default
// casefuzz-failures) under their number, with what the child printed. Faults named in
// --pending (the names the summary uses) are counted and shown but do not fail the run:
// for a fault known and being mended.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QSettings>
#include <QXmlStreamReader>

#include "app/CaseRecovery.h"
#include "app/doc/CaseFile.h"
#include "common/NotAFiles.h"
#include "common/PeakMemory.h"
#include "app/doc/DocDialogs.h"
#include "app/doc/DocHost.h"
#include "app/doc/QELDoc.h"
#include "core/analysis/AnalysisOptions.h"
#include "core/bridge/Bridge.h"
#include "core/bridge/BridgeSet.h"
#include "core/loads/LoadModel.h"
#include "core/loads/LoadModelEnsemble.h"
#include "core/reference/ReferenceCollection.h"
#include "core/settings/Settings.h"
#include "platform/base/CLocale.h"
#include "platform/profile/Profile.h"
#include "tests/fuzz/Damage.h"
#include "tests/fuzz/DocumentedValues.h"

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- seeds

// Dialogs that answer OK with what the seed wants in them; bRich asks for a custom
// five-span bridge, a set made by its step, a load model with a full-length lane load,
// reversed travel and factors of its own, and a collection that steps by length.
struct SeedDialogs : CDocDialogs {
    bool bRich = false;

    struct Config : CConfigDlgInterface {
        int DoModal() override
        {
            m_sCaseRef = L"Seed case \u00e9";
            m_sCaseNotes = L"Made by the document's commands.\r\nSecond line.";
            return DLG_IDOK;
        }
    };
    struct Bridge : CBridgeDlgInterface {
        explicit Bridge(bool rich) : bRich(rich) {}
        void SetBridge(std::shared_ptr<CBridge> p) override { m_p = std::move(p); }
        int DoModal() override
        {
            if (bRich) {
                m_p->m_Config = BC_CUSTOM;
                m_p->m_SpanLength = 0.0;
                m_p->m_vSpans = {12.0, 18.5, 25.0, 18.5, 12.0};
                m_p->m_Description = L"Five spans, 86 m";
                m_p->SetupBeam();
            }
            return DLG_IDOK;
        }
        std::shared_ptr<CBridge> GetBridge() const override { return m_p; }
        bool bRich;
        std::shared_ptr<CBridge> m_p;
    };
    struct BridgeSet : CBridgeSetDlgInterface {
        explicit BridgeSet(bool rich) : bRich(rich) {}
        void SetBridgeSet(std::shared_ptr<CBridgeSet> p) override { m_p = std::move(p); }
        int DoModal() override { return DLG_IDOK; }
        std::shared_ptr<CBridgeSet> GetBridgeSet() const override
        {
            // 8, 12, 16 and 20 m by its step of 4 m.
            return bRich
                       ? std::make_shared<CBridgeSet>(m_p->m_ID, L"8-20 m 3-span by 4 m", BC_THREESPAN, 8.0, 20.0, 4.0)
                       : std::make_shared<CBridgeSet>(m_p->m_ID, m_p->m_Description, BC_TWOSPAN, 10.0, 30.0, 10.0);
        }
        bool bRich;
        std::shared_ptr<CBridgeSet> m_p;
    };
    struct LoadModel : CPropSheetLMInterface {
        explicit LoadModel(bool rich) : bRich(rich) {}
        void SetLoadModel(std::shared_ptr<CLoadModel> p) override { m_p = std::move(p); }
        int DoModal() override
        {
            // A three-axle truck with a lane load behind it.
            m_p->AddPointLoad(60.0, 0.0, 0.0);
            m_p->AddPointLoad(120.0, 3.6, 0.0);
            m_p->AddPointLoad(120.0, 1.2, 0.0);
            m_p->AddPartialUDL(9.0, 2.0, 10.0);
            if (bRich) {
                m_p->m_Description = L"Reversed, lane-loaded, factored";
                m_p->AddUDL(12.5);
                m_p->SetPointLoad(1, 1.25, 120.0, 3.6, 2.4);
                m_p->m_Direction = TD_REVERSE;
                m_p->m_gDLA.value = 1.3;
                m_p->m_gLiveLoad.value = 1.8;
                m_p->m_gUnits.value = kKNPerTonne;
                m_p->m_gArbitrary.value = 0.9;
                m_p->SetGammaUDL(0.8);
                m_p->SetGammaPUDL(1.1);
                m_p->m_GammaPL = 1.2;
                m_p->m_WidthFactor = 1;
                m_p->m_bUseMinL = true;
                m_p->m_minL = 5.0;
                m_p->m_bUseMaxL = true;
                m_p->m_maxL = 400.0;
                m_p->m_bAppliesR = false;
                m_p->Update();
            }
            return DLG_IDOK;
        }
        bool bRich;
        std::shared_ptr<CLoadModel> m_p;
    };
    struct Ensemble : CLoadModelEnsembleDlgInterface {
        int DoModal() override
        {
            for (const auto& p : m_vLoadModels)
                m_pLME->AddLoadModel(p);
            return DLG_IDOK;
        }
    };
    struct RefCollection : CRefCollectionDlgInterface {
        explicit RefCollection(bool rich) : bRich(rich) {}
        void SetData(std::shared_ptr<CReferenceCollection> p) override { m_p = std::move(p); }
        int DoModal() override
        {
            if (!m_vBridgeSets.empty())
                m_p->m_vBS.push_back(bRich ? m_vBridgeSets.back() : m_vBridgeSets.front());
            if (!m_vLMEs.empty())
                m_p->m_vLME.push_back(bRich ? m_vLMEs.back() : m_vLMEs.front());
            if (bRich)
                m_p->SetStepping({true, 0.25, 0});
            return DLG_IDOK;
        }
        bool bRich;
        std::shared_ptr<CReferenceCollection> m_p;
    };

    std::unique_ptr<CConfigDlgInterface> MakeConfigDlg() override { return std::make_unique<Config>(); }
    std::unique_ptr<CBridgeDlgInterface> MakeBridgeDlg() override { return std::make_unique<Bridge>(bRich); }
    std::unique_ptr<CBridgeSetDlgInterface> MakeBridgeSetDlg() override { return std::make_unique<BridgeSet>(bRich); }
    std::unique_ptr<CPropSheetLMInterface> MakePropSheetLM() override { return std::make_unique<LoadModel>(bRich); }
    std::unique_ptr<CLoadModelEnsembleDlgInterface> MakeLoadModelEnsembleDlg() override
    {
        return std::make_unique<Ensemble>();
    }
    std::unique_ptr<CRefCollectionDlgInterface> MakeRefCollectionDlg() override
    {
        return std::make_unique<RefCollection>(bRich);
    }
};

std::string ReadAll(const fs::path& path)
{
    std::ifstream is(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(is)), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& data)
{
    std::ofstream os(path, std::ios::binary | std::ios::trunc);
    os.write(data.data(), static_cast<std::streamsize>(data.size()));
}

std::string SaveSeed(CQELDoc& doc, const fs::path& dir, const std::string& name, bool bBinary)
{
    g_pSettings->Edit([bBinary](CSettings& s) { s.General.USEBINARYFILEFORMAT = bBinary; });
    const fs::path path = dir / (name + (bBinary ? ".bin.qel" : ".xml.qel"));
    if (!doc.OnSaveDocument(Utf8ToWide(path.string()))) {
        std::fprintf(stderr, "cannot save seed %s: %s\n", name.c_str(), WideToUtf8(doc.GetFileError()).c_str());
        std::exit(2);
    }
    return ReadAll(path);
}

struct Seed {
    std::string name;
    std::string data;
    FileKind kind = FileKind::XmlCase;
    QString sNotePath; // a recovery note: the case's file it names
};

const std::vector<Seed>* g_pSeeds = nullptr;

const Seed& SeedNamed(const std::string& name, FileKind kind)
{
    for (const Seed& s : *g_pSeeds)
        if (s.name == name && s.kind == kind)
            return s;
    std::fprintf(stderr, "no seed of a kind asked for\n");
    std::exit(2);
}

std::vector<Seed> MakeSeeds(const fs::path& dir)
{
    SeedDialogs dialogs;
    SetDocHost({nullptr, &dialogs});
    std::vector<Seed> seeds;
    auto keep = [&](CQELDoc& doc, const std::string& name) {
        for (bool bBinary : {true, false})
            seeds.push_back(
                {name, SaveSeed(doc, dir, name, bBinary), bBinary ? FileKind::BinaryCase : FileKind::XmlCase, {}});
    };

    CQELDoc empty;
    empty.OnNewDocument();
    keep(empty, "empty");

    CQELDoc small;
    small.OnNewDocument();
    small.OnAddBridge();
    small.OnAddLoadModel();
    small.OnCaseData();
    keep(small, "small");

    // Shared elements: the load models sit in the list and in the ensemble, the set and
    // the ensemble in the collection.
    CQELDoc shared;
    shared.OnNewDocument();
    shared.OnAddBridge();
    shared.OnAddBridge();
    shared.OnAddBridgeSet();
    shared.OnAddLoadModel();
    shared.OnAddLoadModel();
    shared.OnAddLoadModelEnsemble();
    shared.OnAddRefCollection();
    shared.OnCaseData();
    keep(shared, "shared");

    // On this thread: a mutant's process is forked from this one, and helper threads'
    // buffers would look leaked there.
    AnalysisOptions oneThread = AnalysisOptionsFromSettings(*g_pSettings);
    oneThread.nThreads = 1;
    // A collection calculated and compared with the proposed load model.
    auto calculate = [&](CReferenceCollection& coll, const std::shared_ptr<CLoadModel>& proposed,
                         const std::string& name) {
        std::atomic<bool> keepRunning{true};
        if (!coll.Calculate(CStopFlagFeedback(keepRunning), oneThread)) {
            std::fprintf(stderr, "cannot calculate the %s seed collection\n", name.c_str());
            std::exit(2);
        }
        coll.SetProposedLoadModel(proposed);
        coll.CompareProposed(CStopFlagFeedback(keepRunning), 1.0, oneThread);
    };

    // The same with a standard vehicle family and a calculated collection: envelopes,
    // critical values and the load models they came from.
    shared.AddLoadModelEnsemble(shared.m_LMEFactory.GetA36());
    shared.OnAddRefCollection();
    shared.m_vRefCollection.back()->m_vLME = {shared.m_vLoadModelEnsemble.back()};
    calculate(*shared.m_vRefCollection.back(), shared.m_vLoadModel.front(), "calculated");
    keep(shared, "calculated");

    // The results of an overstressed collection over two families, whose reference
    // results a file does not hold (made again on reading) and whose proposed results it
    // holds once for both.
    shared.AddLoadModelEnsemble(shared.m_LMEFactory.GetA26());
    shared.OnAddRefCollection();
    const auto& over = shared.m_vRefCollection.back();
    over->m_vLME = {shared.m_vLoadModelEnsemble[shared.m_vLoadModelEnsemble.size() - 2],
                    shared.m_vLoadModelEnsemble.back()};
    over->m_bUseOverstress = true;
    calculate(*over, shared.m_vLoadModel.back(), "overstressed");
    keep(shared, "overstressed");

    // The same case as earlier programs stored it, results entry by entry.
    const CaseContents contents{
        shared.m_vBridge,        shared.m_vBridgeSet, shared.m_vLoadModel, shared.m_vLoadModelEnsemble,
        shared.m_vRefCollection, shared.m_sCaseRef,   shared.m_sCaseNotes};
    for (bool bBinary : {true, false})
        seeds.push_back({"earlier",
                         MakeCaseFileData(contents, bBinary, true),
                         bBinary ? FileKind::BinaryCase : FileKind::XmlCase,
                         {}});

    // What the other seeds leave at its default: a custom multi-span bridge, a set made
    // by its step, a full-length lane load, reversed travel, factors of its own, and a
    // calculated collection that steps by length.
    dialogs.bRich = true;
    CQELDoc rich;
    rich.OnNewDocument();
    rich.OnAddBridge();
    rich.OnAddBridgeSet();
    rich.OnAddLoadModel();
    rich.OnAddLoadModelEnsemble();
    rich.OnAddRefCollection();
    rich.OnCaseData();
    calculate(*rich.m_vRefCollection.back(), rich.m_vLoadModel.front(), "rich");
    keep(rich, "rich");
    SetDocHost({});

    // Settings files: the defaults and a changed set.
    g_pSettings->SetDefaults();
    for (int i = 0; i < 2; ++i) {
        if (i == 1)
            g_pSettings->Edit([](CSettings& s) {
                s.General.HELPFILEPATH = L"/home/user/QEL \u00e9/manual.pdf";
                s.Analysis.Stepping.STEPSIZE = 0.25;
                s.Plot.LINEWIDTH = 3;
            });
        const fs::path path = dir / ("settings" + std::to_string(i) + ".xml");
        std::wstring sMessage;
        if (!CSettings::Save(Utf8ToWide(path.string()), sMessage)) {
            std::fprintf(stderr, "cannot save seed settings\n");
            std::exit(2);
        }
        seeds.push_back({"settings" + std::to_string(i), ReadAll(path), FileKind::Settings, {}});
    }
    g_pSettings->SetDefaults();

    // A profile as QEL leaves it: the start count, the look, the recent files and a
    // window layout.
    {
        const fs::path path = dir / "profile.conf";
        QSettings profile(QString::fromStdString(path.string()), QSettings::IniFormat);
        profile.setValue(QStringLiteral("Uses/Number"), 12);
        profile.setValue(QStringLiteral("Workspace/ApplicationLook"), 210);
        for (int i = 1; i <= 4; ++i)
            profile.setValue(QStringLiteral("Recent File List/File%1").arg(i),
                             QStringLiteral("/home/user/cases %1/br\u00fccke\n%1.qel").arg(i));
        QByteArray layout(3000, '\0');
        for (int i = 0; i < layout.size(); ++i)
            layout[i] = static_cast<char>(i * 131 % 251);
        profile.setValue(QStringLiteral("MainFrame/State"), layout);
        profile.sync();
        seeds.push_back({"profile", ReadAll(path), FileKind::Profile, {}});
    }
    // Recovery notes as QEL writes them, of a case whose name holds a line break and one
    // never saved; and one of the earlier form, a name a line.
    for (const QString& sPath : {QStringLiteral("/home/user/n\u00f6tes\n%41 x.qel"), QString()}) {
        CQELDoc doc;
        doc.OnNewDocument();
        doc.SetPathName(sPath.toStdWString());
        doc.SetModifiedFlag(true);
        CCaseRecovery recovery(QString::fromStdString((dir / "recovery").string()), [&doc] { return &doc; });
        if (!recovery.SaveNow(QStringLiteral("QEL_config7"))) {
            std::fprintf(stderr, "cannot write the seed recovery note\n");
            std::exit(2);
        }
        seeds.push_back({sPath.isEmpty() ? "note of a new case" : "note",
                         ReadAll(fs::path(recovery.GetCaseFile().chopped(4).toStdString() + ".txt")),
                         FileKind::RecoveryNote, sPath});
        recovery.Discard();
    }
    seeds.push_back({"earlier note", "/home/user/earlier.qel\nearlier.qel\n", FileKind::RecoveryNote,
                     QStringLiteral("/home/user/earlier.qel")});
    return seeds;
}

// ---------------------------------------------------------------- faults

// A child's exit codes: 0 and kRefused are sound; the rest are faults.
enum ExitCode {
    kAccepted = 0,
    kRefused = 3,
    kNotReopened = 4,
    kOutOfRange = 5,
    kOverMemory = 6,
    kSilentRefusal = 7,
    kKindsDiffer = 8,
    kUnreadableXml = 9,
    kLostBad = 10,
    kSettingsMessage = 11,
    kWriterTarget = 12,
    kSetStep = 13,
    kNoFileOpened = 14,
    kLostSettings = 15,
    kLostCopy = 16,
    kLongName = 17,
    // Only the runner tells these.
    kCrash = 100,
    kHang,
    kManyElements,
    kBlocked,
};

struct FaultName {
    int code;
    const char* name;
    const char* text;
};
const FaultName kFaults[] = {
    {kCrash, "crash", "crashed"},
    {kHang, "hang", "ran past its CPU limit"},
    {kBlocked, "blocked", "waited for ever to open a FIFO"},
    {kOverMemory, "blow-up", "grew past the memory limit"},
    {kManyElements, "many-elements", "copied elements took it past its CPU or memory limit"},
    {kNotReopened, "not-reopened", "accepted, and what it saved does not open again as it was"},
    {kOutOfRange, "out-of-range", "accepted with a value outside the README's range"},
    {kSetStep, "set-step", "accepted a bridge set whose step is outside the README's range"},
    {kSilentRefusal, "silent-refusal", "refused without a message"},
    {kKindsDiffer, "kinds-differ", "its binary and XML saves do not hold the values opened"},
    {kUnreadableXml, "unreadable-xml", "its XML save is not XML another reader can read"},
    {kLostBad, "lost-bad", "an unreadable settings file set aside lost an earlier one, or the message names another"},
    {kSettingsMessage, "settings-message", "the message for an unreadable settings file gives a reason it is not"},
    {kWriterTarget, "writer-target",
     "a save over something that is no file did not refuse and leave it, or a save through a link did not keep it"},
    {kNoFileOpened, "no-file-opened", "a path that is no file was opened as a case"},
    {kLostSettings, "lost-settings", "a damaged profile cost the settings, or the profile was kept nowhere"},
    {kLostCopy, "lost-copy", "a recovery copy beside a damaged note was not offered or does not open"},
    {kLongName, "long-name", "a name from a note is shown past its bound"},
};

const FaultName* FindFault(int code)
{
    for (const FaultName& f : kFaults)
        if (f.code == code)
            return &f;
    return nullptr;
}

// ---------------------------------------------------------------- CPU time of a step

// The CPU time a step may take by default: 5 s in the release build, where the slowest
// step of an accepted mutant takes about 0.35 s (20,000 mutants). The sanitizers and an
// unoptimised build take many times as long for the same file (the slowest step of an
// accepted mutant 3.2 s in 5,000 under ASan+UBSan at a load of 20 on 8 cores, and 13 s has
// been seen on a machine busier still, where CPU time also grows), so those builds get a
// limit several times that.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kDefaultStepCpuSeconds = 60;
#elif !defined(NDEBUG)
constexpr int kDefaultStepCpuSeconds = 20;
#else
constexpr int kDefaultStepCpuSeconds = 5;
#endif

// Each step of a child (the open, each kind's save and reopen) has the CPU time of the
// run's --timeout, and a tenth of it more for each megabyte of the file, which a sound
// reader and writer need in proportion (a case of 25 MB takes 2 s to open in the release
// build, 30 s under the sanitizers); past it the child gets SIGXCPU, which the runner
// counts as a hang.
int g_nStepCpuSeconds = kDefaultStepCpuSeconds;

int StepCpuSeconds(int timeout, size_t fileBytes)
{
    return timeout + static_cast<int>(std::ceil(timeout / 10.0 * static_cast<double>(fileBytes) / (1 << 20)));
}

// What a child leaves for the runner's summary, in memory shared with it.
struct ChildFigures {
    double maxStepCpuMs = 0; // the most CPU time of one step
    double openCpuMs = 0;    // of the open alone
    long openRssKb = 0;      // the peak resident memory when the open ended
    long openGrowthKb = 0;   // how much of that the open added
};

// The most resident memory an open may add, whatever the file: what the README's bound of
// what a file builds allows, and twice that under the sanitizers, whose blocks are larger
// and whose freed blocks wait before they are used again.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr long kOpenMemoryMb = 1024;
#else
constexpr long kOpenMemoryMb = 512;
#endif

ChildFigures g_figures;
double g_stepStartMs = 0;
// What the current step does, for the message of one that runs past its limit; and
// whether each step's CPU time is printed (--only, --open).
const char* g_pStepName = "start";
bool g_bInStep = false, g_bPrintSteps = false;

double CpuMs(const struct rusage& ru)
{
    return (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
}

double OwnCpuMs()
{
    struct rusage ru {};
    ::getrusage(RUSAGE_SELF, &ru);
    return CpuMs(ru);
}

void EndStep()
{
    if (!g_bInStep)
        return;
    g_bInStep = false;
    const double ms = OwnCpuMs() - g_stepStartMs;
    g_figures.maxStepCpuMs = std::max(g_figures.maxStepCpuMs, ms);
    if (g_bPrintSteps)
        std::printf("  %s: %.0f ms CPU\n", g_pStepName, ms);
}

void StartStep(const char* what)
{
    EndStep();
    g_pStepName = what;
    struct rusage ru {};
    ::getrusage(RUSAGE_SELF, &ru);
    g_stepStartMs = CpuMs(ru);
    g_bInStep = true;
    const rlim_t cpu = static_cast<rlim_t>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + 1 + g_nStepCpuSeconds);
    const struct rlimit limit {
        cpu, cpu + 1
    };
    ::setrlimit(RLIMIT_CPU, &limit);
}

// ---------------------------------------------------------------- where a mutant lies

// Most mutants are a plain file; some lie where no file is, or under a name that a writer
// or a reader could take apart.
enum class Place {
    File,
    OddName,
    LongName,
    Folder,
    Fifo,
    Device,
    LinkToFile,
    BrokenLink,
    LinkLoop,
    LinkToSystemDevice,
    ThroughFile,
    Missing,
    Empty,
    ProcFile,
};
const char* const kPlaceNames[] = {"file",           "odd name", "long name",   "folder",    "FIFO",
                                   "device",         "link",     "broken link", "link loop", "link to /dev/zero",
                                   "through a file", "missing",  "empty path",  "/proc file"};
const char* const kOddNames[] = {"a 'q' \"d\".qel",
                                 "two  blanks .qel",
                                 "new\nline.qel",
                                 "tab\there.qel",
                                 "back\\slash.qel",
                                 "star*?[x].qel",
                                 "-dash.qel",
                                 "caf\u00e9 \u6a4b\U0001F309.qel",
                                 "bad \xff\xfe byte.qel",
                                 ".qel",
                                 "no extension",
                                 " lead and trail ",
                                 "semi;colon&amp|pipe$(x).qel"};

// What a case accepted is also saved over, besides its own files.
enum class Target { None, Fifo, Folder, Device, LinkToFifo, BrokenLink, LinkLoop };
const char* const kTargetNames[] = {"none", "FIFO", "folder", "device", "link to a FIFO", "broken link", "link loop"};
// Each that is no file as the tests that make one name it (common/NotAFiles.h).
const char* const kTargetKinds[] = {"", "pipe", "folder", "device", "link to a pipe", "", ""};

struct Mutant {
    const Seed* seed = nullptr;
    std::string data;
    std::string ops;
    Place place = Place::File;
    size_t oddName = 0;
    Target target = Target::None;
    int earlierBad = 1;             // a settings file: how many files were set aside before
    std::uint64_t growTo = 0;       // a settings file, profile or note: made this large, sparse
    const char* notAFile = nullptr; // a profile or note: what lies at its name instead
};

// Sizes just past each bound (a note's 64 kB, the settings file's and profile's 4 MB), and
// far past them.
const std::uint64_t kHugeSizes[] = {(64 << 10) + 1, 4 << 20, (4 << 20) + 1, 64 << 20, std::uint64_t(1) << 30};
// The names where a profile or a note lies; none of them a plain file.
const char* const kNotAFileKinds[] = {"pipe", "folder", "device", "link to a pipe"};

bool SmallTextKind(FileKind kind)
{
    return kind == FileKind::Profile || kind == FileKind::RecoveryNote;
}

// The extension of a kept mutant of each kind, which --open goes by.
std::string KeptExtension(FileKind kind)
{
    switch (kind) {
    case FileKind::Settings: return ".xml";
    case FileKind::Profile: return ".conf";
    case FileKind::RecoveryNote: return ".txt";
    default: return ".qel";
    }
}

// Where the program looks for a mutant of each kind, under the child's folder.
std::string MutantName(FileKind kind)
{
    switch (kind) {
    case FileKind::Settings: return "QEL.xml";
    case FileKind::Profile: return "Orrinvale/QEL.conf";
    case FileKind::RecoveryNote: return "QEL/Recovery/host-1-0123456789abcdef.txt";
    default: return "mutant.qel";
    }
}

constexpr size_t kMaxMutantBytes = size_t(256) << 20;

// Mutant i of the run: its seed file, its bytes, where it lies and what it is saved over.
Mutant MakeMutant(const std::vector<Seed>& seeds, std::uint64_t runSeed, long long i)
{
    FuzzRng rng(runSeed * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(i));
    Mutant m;
    m.seed = &seeds[Pick(rng, seeds.size())];
    // One in sixteen is the seed itself, in a place of its own or saved over a target.
    const bool bIntact = Pick(rng, 16) == 0;
    m.data = bIntact ? m.seed->data : Damage(m.seed->data, m.seed->kind, rng, m.ops);
    if (bIntact)
        m.ops = "intact";
    // Copied elements on deep nesting can make gigabytes, which every child forked while
    // the runner holds them would count as its own memory: past any bound the readers
    // have, they are cut.
    if (m.data.size() > kMaxMutantBytes) {
        m.data.resize(kMaxMutantBytes);
        m.data.shrink_to_fit();
        m.ops += ", cut to " + std::to_string(kMaxMutantBytes >> 20) + " MB";
    }
    if (Pick(rng, 12) == 0) {
        m.place = static_cast<Place>(1 + Pick(rng, std::size(kPlaceNames) - 1));
        m.oddName = Pick(rng, std::size(kOddNames));
    }
    if (Pick(rng, bIntact ? 2 : 10) == 0)
        m.target = static_cast<Target>(1 + Pick(rng, std::size(kTargetNames) - 1));
    m.earlierBad = 1 + static_cast<int>(Pick(rng, 2));
    const FileKind kind = m.seed->kind;
    if ((kind == FileKind::Settings || SmallTextKind(kind)) && Pick(rng, 8) == 0) {
        m.growTo = kHugeSizes[Pick(rng, std::size(kHugeSizes))];
        m.ops += ", made " + std::to_string(m.growTo) + " bytes";
    }
    if (SmallTextKind(kind)) {
        // Each lies at the one name the program reads; saved over nothing.
        m.place = Place::File;
        m.target = Target::None;
        if (Pick(rng, 12) == 0) {
            m.notAFile = kNotAFileKinds[Pick(rng, std::size(kNotAFileKinds))];
            m.ops += std::string(", a ") + m.notAFile + " in its place";
        }
    }
    return m;
}

bool MakeDevice(const fs::path& path, unsigned minor)
{
    // 1,3 is the null device and 1,7 the full one: nothing is lost if a writer uses them.
    return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0;
}

// Puts the mutant's bytes where its place says, in dir, and gives the path to open.
fs::path PlaceMutant(const Mutant& m, const fs::path& dir, const std::string& name)
{
    const fs::path file = dir / name;
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    WriteFile(file, m.data);
    if (m.growTo)
        fs::resize_file(file, m.growTo, ec);
    if (m.notAFile) {
        fs::remove(file, ec);
        qeltest::MakeNotAFile(m.notAFile, file);
    }
    switch (m.place) {
    case Place::File: return file;
    case Place::OddName: {
        const fs::path odd = dir / kOddNames[m.oddName];
        fs::rename(file, odd, ec);
        return ec ? file : odd;
    }
    case Place::LongName: {
        const fs::path longName = dir / (std::string(250, 'n') + ".qel");
        fs::rename(file, longName, ec);
        return ec ? file : longName;
    }
    case Place::Folder: fs::create_directory(dir / "folder.qel", ec); return dir / "folder.qel";
    case Place::Fifo: ::mkfifo((dir / "fifo.qel").c_str(), 0644); return dir / "fifo.qel";
    case Place::Device:
        if (MakeDevice(dir / "device.qel", 7))
            return dir / "device.qel";
        ::mkfifo((dir / "device.qel").c_str(), 0644); // no right to make one
        return dir / "device.qel";
    case Place::LinkToFile: fs::create_symlink(file, dir / "link.qel", ec); return dir / "link.qel";
    case Place::BrokenLink: fs::create_symlink(dir / "nothing", dir / "broken.qel", ec); return dir / "broken.qel";
    case Place::LinkLoop:
        fs::create_symlink(dir / "loop-b.qel", dir / "loop-a.qel", ec);
        fs::create_symlink(dir / "loop-a.qel", dir / "loop-b.qel", ec);
        return dir / "loop-a.qel";
    case Place::LinkToSystemDevice: fs::create_symlink("/dev/zero", dir / "zero.qel", ec); return dir / "zero.qel";
    case Place::ThroughFile: return file / "inner.qel";
    case Place::Missing: return dir / "missing.qel";
    case Place::Empty: return fs::path();
    case Place::ProcFile: return "/proc/self/status";
    }
    return file;
}

// Whether the place holds the mutant's bytes as a file.
bool HoldsTheFile(Place p)
{
    return p == Place::File || p == Place::OddName || p == Place::LongName || p == Place::LinkToFile;
}

// ---------------------------------------------------------------- the checks of a child

bool Blank(const std::wstring& s)
{
    return std::all_of(s.begin(), s.end(),
                       [](wchar_t c) { return c == L' ' || c == L'\n' || c == L'\t' || c == L'\r'; });
}

// Whether another XML reader reads the text through without an error.
std::string XmlReaderError(const std::string& text)
{
    QXmlStreamReader reader(QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size())));
    while (!reader.atEnd())
        reader.readNext();
    if (!reader.hasError())
        return {};
    return "line " + std::to_string(reader.lineNumber()) + ", column " + std::to_string(reader.columnNumber()) + ": " +
           reader.errorString().toStdString();
}

// The first line where two texts differ.
std::string FirstDifference(const std::string& a, const std::string& b)
{
    size_t line = 1, start = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i] != b[i]) {
            const auto lineOf = [&](const std::string& s) { return s.substr(start, s.find('\n', start) - start); };
            return "line " + std::to_string(line) + ":\n      " + lineOf(a).substr(0, 400) + "\n    against\n      " +
                   lineOf(b).substr(0, 400);
        }
        if (a[i] == '\n') {
            ++line;
            start = i + 1;
        }
    }
    return "one ends at line " + std::to_string(line);
}

// A case saved over something that is no file: the save must refuse, naming why, and the
// thing must be as it was.
int SaveThroughLink(CQELDoc& doc, Target target, const fs::path& dir);

int SaveOverTarget(CQELDoc& doc, Target target, const fs::path& dir)
{
    if (target == Target::BrokenLink || target == Target::LinkLoop)
        return SaveThroughLink(doc, target, dir);
    const fs::path path = dir / "target.qel";
    const char* const kind = kTargetKinds[static_cast<int>(target)];
    if (target == Target::None || !qeltest::MakeNotAFile(kind, path))
        return kAccepted; // a device needs the right to make one
    const std::string before = qeltest::Describe(path);
    StartStep("the save over a target");
    std::wstring sError;
    const bool bSaved = doc.OnSaveDocument(Utf8ToWide(path.string()), sError);
    const std::string after = qeltest::Describe(path);
    int r = kAccepted;
    if (bSaved || after != before) {
        std::fprintf(stderr, "a save over a %s %s, and the %s is %s\n", kTargetNames[static_cast<int>(target)],
                     bSaved ? "reported success" : "was refused", kTargetNames[static_cast<int>(target)],
                     after == before ? "as it was" : "replaced");
        r = kWriterTarget;
    } else if (Blank(sError)) {
        std::fprintf(stderr, "a save over a %s was refused without a message\n",
                     kTargetNames[static_cast<int>(target)]);
        r = kSilentRefusal;
    }
    std::error_code ec;
    fs::remove_all(path, ec);
    fs::remove(path.string() + " (its pipe)", ec);
    return r;
}

// A case saved through a link, which stays a link: one that names no file yet makes that
// file, which opens as the case; links in a loop refuse the save, saying why.
int SaveThroughLink(CQELDoc& doc, Target target, const fs::path& dir)
{
    const fs::path path = dir / "target.qel", named = dir / "named by the link.qel", back = dir / "target-b.qel";
    const char* const name = kTargetNames[static_cast<int>(target)];
    std::error_code ec;
    fs::create_symlink(target == Target::BrokenLink ? named.filename() : back.filename(), path, ec);
    if (target == Target::LinkLoop)
        fs::create_symlink(path.filename(), back, ec);
    StartStep("the save through a link");
    std::wstring sError;
    const bool bSaved = doc.OnSaveDocument(Utf8ToWide(path.string()), sError);
    int r = kAccepted;
    if (!fs::is_symlink(fs::symlink_status(path, ec))) {
        std::fprintf(stderr, "a save through a %s replaced the link\n", name);
        r = kWriterTarget;
    } else if (target == Target::LinkLoop && bSaved) {
        std::fprintf(stderr, "a save through a link loop reported success\n");
        r = kWriterTarget;
    } else if (target == Target::LinkLoop && Blank(sError)) {
        std::fprintf(stderr, "a save through a link loop was refused without a message\n");
        r = kSilentRefusal;
    } else if (target == Target::BrokenLink && !bSaved) {
        std::fprintf(stderr, "a save through a broken link was refused: %s\n", WideToUtf8(sError).c_str());
        r = kWriterTarget;
    } else if (target == Target::BrokenLink) {
        CQELDoc again;
        if (!again.OnOpenDocument(Utf8ToWide(named.string()), sError)) {
            std::fprintf(stderr, "the file a save through a broken link made is refused: %s\n",
                         WideToUtf8(sError).c_str());
            r = kNotReopened;
        }
    }
    for (const fs::path& p : {path, named, back})
        fs::remove(p, ec);
    return r;
}

// A case taken in: saved in both kinds; each saved file opened again and saved again to
// the same bytes, and holding the values that were opened; the XML read by another
// reader. A save may refuse what the case holds, if it says why, in both kinds alike.
int SaveAndReopen(CQELDoc& doc, const fs::path& base)
{
    StartStep("the values opened");
    const std::string opened = CaseValueText(doc, true);
    bool bRefused[2] = {false, false};
    for (bool bBinary : {true, false}) {
        const char* kind = bBinary ? "binary" : "XML";
        g_pSettings->General.USEBINARYFILEFORMAT = bBinary;
        StartStep(bBinary ? "the binary save" : "the XML save");
        const fs::path first = base.string() + ".first", second = base.string() + ".second";
        std::wstring sError;
        if (!doc.OnSaveDocument(Utf8ToWide(first.string()), sError)) {
            if (Blank(sError)) {
                std::fprintf(stderr, "the %s save failed without a message\n", kind);
                return kSilentRefusal;
            }
            std::fprintf(stderr, "the %s save was refused: %s\n", kind, WideToUtf8(sError).c_str());
            bRefused[bBinary] = true;
            continue;
        }
        CQELDoc again;
        StartStep(bBinary ? "the binary save's open" : "the XML save's open");
        if (!again.OnOpenDocument(Utf8ToWide(first.string()), sError)) {
            std::fprintf(stderr, "the %s save reported success, and the saved file is refused: %s\n", kind,
                         WideToUtf8(sError).c_str());
            return kNotReopened;
        }
        StartStep(bBinary ? "the binary save's save" : "the XML save's save");
        if (!again.OnSaveDocument(Utf8ToWide(second.string()), sError)) {
            std::fprintf(stderr, "the reopened %s save cannot be saved again: %s\n", kind, WideToUtf8(sError).c_str());
            return kNotReopened;
        }
        StartStep(bBinary ? "the checks of the binary save" : "the checks of the XML save");
        const std::string saved = ReadAll(first);
        if (saved != ReadAll(second)) {
            std::fprintf(stderr, "the reopened %s save saves to other bytes\n", kind);
            return kNotReopened;
        }
        if (CaseValueText(again, true) != opened) {
            std::fprintf(stderr, "the %s save, reopened, holds other values than were opened, at %s\n", kind,
                         FirstDifference(CaseValueText(doc), CaseValueText(again)).c_str());
            return kKindsDiffer;
        }
        if (!bBinary)
            if (const std::string error = XmlReaderError(saved); !error.empty()) {
                std::fprintf(stderr, "the XML save is not XML to another reader: %s\n", error.c_str());
                return kUnreadableXml;
            }
        std::error_code ec;
        fs::remove(first, ec);
        fs::remove(second, ec);
    }
    if (bRefused[0] != bRefused[1]) {
        std::fprintf(stderr, "one kind of save refused the case and the other took it\n");
        return kKindsDiffer;
    }
    return kAccepted;
}

// What tells one file from another without reading a huge one whole: its size and its
// first megabyte.
std::string FingerprintOf(const std::string& data)
{
    return std::to_string(data.size()) + ':' + data.substr(0, 1 << 20);
}

std::string Fingerprint(const fs::path& path)
{
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    std::ifstream is(path, std::ios::binary);
    std::string head(1 << 20, '\0');
    is.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(std::max<std::streamsize>(is.gcount(), 0)));
    return std::to_string(ec ? 0 : size) + ':' + head;
}

std::string MessageUtf8(const std::wstring& s)
{
    std::string t = WideToUtf8(s);
    std::replace(t.begin(), t.end(), '\n', '|');
    return t;
}

// A settings file opened as the program opens its own at start: one that is refused is
// set aside, and no earlier file set aside may be lost. One that is taken in saves and
// loads again to the same settings.
int OpenSettings(const fs::path& path, bool bPlainFile, int earlierBad)
{
    const fs::path dir = path.parent_path();
    // Earlier unreadable files set aside, which must survive.
    std::vector<std::pair<fs::path, std::string>> earlier;
    if (bPlainFile) {
        earlier.push_back({path.string() + ".bad", "an earlier unreadable settings file\n"});
        if (earlierBad > 1)
            earlier.push_back({path.string() + ".bad.1", "a second earlier one\n"});
        for (const auto& [p, text] : earlier)
            WriteFile(p, text);
    }
    const std::string bytes = bPlainFile ? Fingerprint(path) : std::string();
    std::wstring sMessage;
    StartStep("the open");
    const bool bLoaded = CSettings::Load(Utf8ToWide(path.string()), sMessage);
    EndStep();
    g_figures.openCpuMs = g_figures.maxStepCpuMs;
    if (bLoaded) {
        if (const std::string s = SettingsOutsideDocumentedRanges(*g_pSettings); !s.empty()) {
            std::fprintf(stderr, "accepted settings out of range: %s\n", s.c_str());
            return kOutOfRange;
        }
        const std::string loaded = SettingsValueText(*g_pSettings);
        const fs::path saved = dir / "saved-settings.xml";
        StartStep("the save and the open again");
        std::wstring sSaveMessage;
        if (!CSettings::Save(Utf8ToWide(saved.string()), sSaveMessage) ||
            !CSettings::Load(Utf8ToWide(saved.string()), sSaveMessage)) {
            std::fprintf(stderr, "settings taken in do not save and load again: %s\n",
                         MessageUtf8(sSaveMessage).c_str());
            return kNotReopened;
        }
        if (const std::string again = SettingsValueText(*g_pSettings); again != loaded) {
            std::fprintf(stderr, "settings saved and loaded again differ at %s\n",
                         FirstDifference(loaded, again).c_str());
            return kNotReopened;
        }
        return kAccepted;
    }
    std::fprintf(stderr, "refused: %s\n", MessageUtf8(sMessage).c_str());
    if (Blank(sMessage))
        return kSilentRefusal;
    // A file that is there and can be read was not "missing" nor "unopenable". Names go to
    // the program as UTF-8: one that is not (a byte 0xff) names another file there.
    const bool bNamed = WideToPath(Utf8ToWide(path.string())) == path;
    if (bPlainFile && bNamed &&
        (sMessage.find(L"No such file") != std::wstring::npos ||
         sMessage.find(L"cannot be opened") != std::wstring::npos)) {
        std::fprintf(stderr, "the message gives a reason that is not the file's\n");
        return kSettingsMessage;
    }
    bool bMaySave = false;
    const std::wstring sKept = CSettings::SetAsideUnreadable(Utf8ToWide(path.string()), bMaySave);
    std::fprintf(stderr, "set aside: %s (%s)\n", MessageUtf8(sKept).c_str(), bMaySave ? "may save" : "may not save");
    if (!bPlainFile || !bNamed)
        return kRefused;
    std::error_code ec;
    if (!bMaySave) {
        if (Fingerprint(path) != bytes) {
            std::fprintf(stderr, "the file was left, yet not as it was\n");
            return kLostBad;
        }
        return kRefused;
    }
    if (fs::exists(fs::symlink_status(path, ec))) {
        std::fprintf(stderr, "the settings may be saved over the unreadable file, which is still there\n");
        return kLostBad;
    }
    // Every file that was set aside, earlier and now, is in the folder; the message names
    // the one the unreadable file went to.
    std::vector<std::string> contents;
    std::string keptName;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(path.filename().string() + ".bad", 0) != 0)
            continue;
        const std::string text = Fingerprint(entry.path());
        contents.push_back(text);
        if (text == bytes)
            keptName = name;
    }
    for (const auto& [p, text] : earlier)
        if (std::find(contents.begin(), contents.end(), FingerprintOf(text)) == contents.end()) {
            std::fprintf(stderr, "the earlier %s was lost\n", p.filename().c_str());
            return kLostBad;
        }
    if (keptName.empty()) {
        std::fprintf(stderr, "the unreadable file is kept nowhere\n");
        return kLostBad;
    }
    if (sKept.find(Utf8ToWide(keptName)) == std::wstring::npos) {
        std::fprintf(stderr, "the unreadable file went to %s, which the message does not name\n", keptName.c_str());
        return kLostBad;
    }
    return kRefused;
}

// The most a start may add to the memory for a profile or a note, whatever it holds.
constexpr long kSmallFileMemoryMb = 100;

// The step just ended took no more memory than a small file may.
bool WithinSmallFileMemory(long rssBeforeKb)
{
    g_figures.openRssKb = qeltest::PeakResidentKb();
    g_figures.openGrowthKb = g_figures.openRssKb - rssBeforeKb;
    if (g_figures.openGrowthKb <= kSmallFileMemoryMb * 1024)
        return true;
    std::fprintf(stderr, "the read took %ld MB more memory, past %ld MB\n", g_figures.openGrowthKb / 1024,
                 kSmallFileMemoryMb);
    return false;
}

// A profile read and written as a start and an exit do, beside the user's settings file
// and a profile set aside earlier: the settings are read whatever the profile holds, and the
// damaged profile is read, left as it was or set aside, never lost.
int OpenProfile(const Mutant& m, const fs::path& path)
{
    const fs::path config = path.parent_path().parent_path();
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    const fs::path settings = config / "QEL" / "QEL.xml";
    fs::create_directories(settings.parent_path());
    WriteFile(settings, SeedNamed("settings1", FileKind::Settings).data); // not the defaults
    const fs::path earlier = path.string() + ".bad";
    const std::string earlierText = "[Uses]\nNumber=3\n";
    WriteFile(earlier, earlierText);
    const bool bPlainFile = !m.notAFile;
    const std::string bytes = bPlainFile ? Fingerprint(path) : std::string();
    const long rssBeforeKb = qeltest::PeakResidentKb();
    StartStep("the profile's read");
    const int nCount = CProfile::GetInt(L"Uses", L"Number", 0);
    const bool bRead = CProfile::WasRead();
    const std::wstring sProblem = CProfile::TakeProblem();
    EndStep();
    g_figures.openCpuMs = g_figures.maxStepCpuMs;
    if (!WithinSmallFileMemory(rssBeforeKb))
        return kOverMemory;
    if (!bRead && Blank(sProblem)) {
        std::fprintf(stderr, "a profile not read without a word\n");
        return kSilentRefusal;
    }
    StartStep("the settings at the start");
    g_pSettings->SetDefaults();
    const CSettings::StartLoad load = CSettings::LoadAtStart(Utf8ToWide(settings.string()), bRead && nCount <= 0);
    CSettings expected;
    expected.SetDefaults();
    {
        const CSettings keep = g_pSettings->GetCopy();
        std::wstring sMessage;
        CSettings::Load(Utf8ToWide(settings.string()), sMessage);
        expected.Assign(*g_pSettings);
        g_pSettings->Assign(keep);
    }
    if (load.bProblem || SettingsValueText(*g_pSettings) != SettingsValueText(expected)) {
        std::fprintf(stderr, "the settings were not read beside this profile: %s\n",
                     MessageUtf8(load.sMessage).c_str());
        return kLostSettings;
    }
    StartStep("the exit");
    CProfile::WriteInt(L"Uses", L"Number", nCount + 1);
    CProfile::WriteString(L"Recent File List", L"File1", L"/home/user/a.qel");
    CProfile::Flush();
    const std::wstring sExitProblem = CProfile::TakeProblem();
    EndStep();
    std::fprintf(stderr, "%s; start count %d; %s%s\n", bRead ? "read" : "not read", nCount,
                 MessageUtf8(sProblem).c_str(), MessageUtf8(sExitProblem).c_str());
    if (Fingerprint(earlier) != FingerprintOf(earlierText)) {
        std::fprintf(stderr, "the profile set aside earlier was lost\n");
        return kLostSettings;
    }
    if (bRead || !bPlainFile)
        return bRead ? kAccepted : kRefused;
    // Not read: as it was at its name, or set aside under a name of its own.
    bool bKept = Fingerprint(path) == bytes;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(path.parent_path(), ec))
        bKept = bKept || (entry.path() != earlier && entry.is_regular_file(ec) && Fingerprint(entry.path()) == bytes);
    if (!bKept) {
        std::fprintf(stderr, "the profile that was not read is kept nowhere\n");
        return kLostSettings;
    }
    return kRefused;
}

// A note damaged beside a sound copy: the start's look at the recovery folder offers the
// copy, which opens; the names it shows stay within their bound; an intact note gives its
// case's file name whole.
int OpenNote(const Mutant& m, const fs::path& path)
{
    const fs::path copy = fs::path(path).replace_extension(".qel");
    WriteFile(copy, SeedNamed("small", FileKind::BinaryCase).data);
    const long rssBeforeKb = qeltest::PeakResidentKb();
    StartStep("the notes' read");
    CCaseRecovery recovery(QString::fromStdString(path.parent_path().string()), [] { return nullptr; });
    const QStringList dropped = recovery.DropNotesWithoutCopy();
    const std::vector<CCaseRecovery::Orphan> orphans = recovery.FindOrphans();
    EndStep();
    g_figures.openCpuMs = g_figures.maxStepCpuMs;
    if (!WithinSmallFileMemory(rssBeforeKb))
        return kOverMemory;
    if (!dropped.isEmpty() || orphans.size() != 1 || orphans[0].sCaseFile != QString::fromStdString(copy.string())) {
        std::fprintf(stderr, "the copy was not offered (%zu offered, %lld notes dropped)\n", orphans.size(),
                     static_cast<long long>(dropped.size()));
        return kLostCopy;
    }
    const CCaseRecovery::Orphan& o = orphans[0];
    std::fprintf(stderr, "offered as '%s'%s\n", o.DisplayName().toStdString().c_str(),
                 o.sNoteProblem.isEmpty() ? "" : (" (" + o.sNoteProblem.toStdString() + ")").c_str());
    if (o.DisplayName().size() > 160 || o.sTitle.size() > 255) {
        std::fprintf(stderr, "a name of %lld characters is shown\n", static_cast<long long>(o.DisplayName().size()));
        return kLongName;
    }
    if (m.ops == "intact" && o.sPathName != m.seed->sNotePath) {
        std::fprintf(stderr, "the intact note names '%s'\n", o.sPathName.toStdString().c_str());
        return kNotReopened;
    }
    StartStep("the restore");
    CQELDoc doc;
    std::wstring sError;
    if (!doc.OnOpenDocument(o.sCaseFile.toStdWString(), sError)) {
        std::fprintf(stderr, "the copy does not open: %s\n", MessageUtf8(sError).c_str());
        return kLostCopy;
    }
    return m.ops == "intact" ? kAccepted : kRefused;
}

// Opens one mutant, lying at path, as the program would and says whether it was taken and
// whether what was taken is sound.
int OpenOne(const Mutant& m, const fs::path& path)
{
    if (m.seed->kind == FileKind::Settings)
        return OpenSettings(path, HoldsTheFile(m.place) && m.place != Place::LinkToFile, m.earlierBad);
    if (m.seed->kind == FileKind::Profile)
        return OpenProfile(m, path);
    if (m.seed->kind == FileKind::RecoveryNote)
        return OpenNote(m, path);
    CQELDoc doc;
    std::wstring sError;
    const long rssBeforeKb = qeltest::PeakResidentKb();
    StartStep("the open");
    const bool bOpened = doc.OnOpenDocument(Utf8ToWide(path.string()), sError);
    EndStep();
    g_figures.openCpuMs = g_figures.maxStepCpuMs;
    g_figures.openRssKb = qeltest::PeakResidentKb();
    g_figures.openGrowthKb = g_figures.openRssKb - rssBeforeKb;
    if (g_figures.openGrowthKb > kOpenMemoryMb * 1024) {
        std::fprintf(stderr, "the open took %ld MB more memory, past %ld MB\n", g_figures.openGrowthKb / 1024,
                     kOpenMemoryMb);
        return kOverMemory;
    }
    if (!bOpened) {
        std::fprintf(stderr, "refused: %s\n", MessageUtf8(sError).c_str());
        return Blank(sError) ? kSilentRefusal : kRefused;
    }
    if (!HoldsTheFile(m.place)) {
        std::fprintf(stderr, "opened a %s as a case\n", kPlaceNames[static_cast<int>(m.place)]);
        return kNoFileOpened;
    }
    StartStep("the range check");
    if (const std::string s = CaseOutsideDocumentedRanges(doc); !s.empty()) {
        std::fprintf(stderr, "accepted a case with a value out of its range: %s\n", s.c_str());
        return s.find("(bridge-set step)") != std::string::npos ? kSetStep : kOutOfRange;
    }
    if (const int r = SaveAndReopen(doc, path); r != kAccepted)
        return r;
    return SaveOverTarget(doc, m.target, path.parent_path());
}

// In a child: its address space is limited to what it holds now and the allowed growth,
// so that a blow-up ends as one (a failed allocation), not as the machine's out-of-memory
// kill that looks like a hang. A sanitizer's reserved shadow is part of what it holds.
void LimitMemory(long long maxMb)
{
    long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(f);
    }
    const rlim_t limit =
        static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (static_cast<rlim_t>(maxMb) << 20);
    const struct rlimit as {
        limit, limit
    };
    ::setrlimit(RLIMIT_AS, &as);
    // The reader may catch std::bad_alloc and refuse the file: the blow-up is reported
    // all the same.
    std::set_new_handler([] {
        static const char kText[] = "an allocation failed at the memory limit\n";
        (void)!::write(2, kText, sizeof kText - 1);
        ::_exit(kOverMemory);
    });
}

// A step past its CPU limit names itself before the signal ends the process.
void SayWhichStep()
{
    ::signal(SIGXCPU, [](int) {
        static const char kText[] = "past the CPU limit in ";
        (void)!::write(2, kText, sizeof kText - 1);
        (void)!::write(2, g_pStepName, std::strlen(g_pStepName));
        (void)!::write(2, "\n", 1);
        ::signal(SIGXCPU, SIG_DFL);
        ::raise(SIGXCPU);
    });
}

struct Options {
    long long count = 2000;
    std::uint64_t seed = 1;
    int jobs = 1;
    int timeout = kDefaultStepCpuSeconds;
    long long maxMb = 1024;
    fs::path out = "casefuzz-failures";
    long long only = -1;
    fs::path open;
    std::set<std::string> pending;
    bool bVerbose = false;
};

Options Parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        auto need = [&]() -> const char* {
            if (!v) {
                std::fprintf(stderr, "%s needs a value\n", a.c_str());
                std::exit(2);
            }
            ++i;
            return v;
        };
        if (a == "--count")
            o.count = std::atoll(need());
        else if (a == "--seed") {
            const std::string v = need();
            o.seed = v == "daily" ? static_cast<std::uint64_t>(std::time(nullptr) / 86400)
                                  : std::strtoull(v.c_str(), nullptr, 10);
        } else if (a == "--jobs")
            o.jobs = std::max(1, std::atoi(need()));
        else if (a == "--timeout")
            o.timeout = std::max(1, std::atoi(need()));
        else if (a == "--max-mb")
            o.maxMb = std::atoll(need());
        else if (a == "--out")
            o.out = need();
        else if (a == "--only")
            o.only = std::atoll(need());
        else if (a == "--verbose")
            o.bVerbose = true;
        else if (a == "--open")
            o.open = need();
        else if (a == "--pending") {
            const std::string list = need();
            for (size_t p = 0; p <= list.size();) {
                const size_t e = std::min(list.find(',', p), list.size());
                const std::string name = list.substr(p, e - p);
                if (!name.empty()) {
                    if (std::none_of(std::begin(kFaults), std::end(kFaults),
                                     [&](const FaultName& f) { return name == f.name; })) {
                        std::fprintf(stderr, "--pending: no fault is called %s\n", name.c_str());
                        std::exit(2);
                    }
                    o.pending.insert(name);
                }
                p = e + 1;
            }
        } else {
            std::fprintf(stderr,
                         "usage: %s [--count N] [--seed S|daily] [--jobs J] [--timeout SEC] [--max-mb MB] "
                         "[--out DIR] [--only I] [--open FILE] [--pending FAULT,...] [--verbose]\n",
                         argv[0]);
            std::exit(2);
        }
    }
    return o;
}

const char* ResultText(int r)
{
    if (r == kAccepted)
        return "accepted";
    if (r == kRefused)
        return "refused";
    const FaultName* f = FindFault(r);
    return f ? f->name : "unknown";
}

// --only and --open: one file in this process, under the limits of a child.
int OpenHere(const Options& o, const Mutant& m, const fs::path& work, const std::string& name)
{
    const fs::path dir = work / "here";
    fs::create_directories(dir);
    const fs::path path = PlaceMutant(m, dir, name);
    LimitMemory(o.maxMb);
    g_nStepCpuSeconds = StepCpuSeconds(o.timeout, m.data.size());
    g_stepStartMs = OwnCpuMs(); // the seeds' making is no step
    g_bPrintSteps = true;
    SayWhichStep();
    const int r = OpenOne(m, path);
    EndStep();
    std::printf("%s (%s; %s; in a %s; saved over: %s): %s; CPU of the open %.0f ms, most of a step %.0f ms; "
                "peak memory at the end of the open %ld MB\n",
                name.c_str(), m.seed->name.c_str(), m.ops.c_str(), kPlaceNames[static_cast<int>(m.place)],
                kTargetNames[static_cast<int>(m.target)], ResultText(r), g_figures.openCpuMs, g_figures.maxStepCpuMs,
                g_figures.openRssKb / 1024);
    fs::remove_all(work);
    return r == kAccepted || r == kRefused ? 0 : 1;
}

}

int main(int argc, char** argv)
{
    const Options o = Parse(argc, argv);
    const fs::path work = fs::temp_directory_path() / ("qel-casefuzz-" + std::to_string(::getpid()));
    fs::create_directories(work);
    const std::vector<Seed> seeds = MakeSeeds(work);
    g_pSeeds = &seeds;
    std::fprintf(stdout, "seeds:");
    for (const Seed& s : seeds)
        std::fprintf(stdout, " %s%s %zu B;", s.name.c_str(),
                     s.kind == FileKind::BinaryCase ? " binary"
                     : s.kind == FileKind::XmlCase  ? " xml"
                                                    : "",
                     s.data.size());
    std::fprintf(stdout, "\nseed %llu (--seed %llu repeats this run)\n", static_cast<unsigned long long>(o.seed),
                 static_cast<unsigned long long>(o.seed));

    if (o.only >= 0) {
        // Kept in the failures' folder too, to be read.
        const Mutant m = MakeMutant(seeds, o.seed, o.only);
        fs::create_directories(o.out);
        WriteFile(o.out / ("mutant-" + std::to_string(o.only) + KeptExtension(m.seed->kind)), m.data);
        return OpenHere(o, m, work, MutantName(m.seed->kind));
    }
    if (!o.open.empty()) {
        // A kept file, as it is: a settings file, a profile or a note by its name.
        FileKind kind = FileKind::XmlCase;
        for (const FileKind k : {FileKind::Settings, FileKind::Profile, FileKind::RecoveryNote})
            if (o.open.extension() == KeptExtension(k))
                kind = k;
        Seed seed{"--open", ReadAll(o.open), kind, {}};
        Mutant m;
        m.seed = &seed;
        m.data = seed.data;
        m.ops = o.open.string();
        return OpenHere(o, m, work, MutantName(kind));
    }

    struct Running {
        long long index;
        std::chrono::steady_clock::time_point start;
        fs::path dir;
        Mutant mutant;
        int blockedLooks = 0; // how many looks in a row found it waiting to open a FIFO
        bool bBlocked = false;
    };
    std::map<pid_t, Running> running;
    auto lastLook = std::chrono::steady_clock::now();
    std::map<int, long long> counts; // by exit code
    long long next = 0, done = 0;
    double slowestMs = 0, mostCpuMs = 0, mostStepMs = 0, mostOpenMs = 0;
    long long slowestIndex = -1, mostStepIndex = -1, mostOpenIndex = -1, mostRssIndex = -1, mostAcceptedStepIndex = -1;
    double mostAcceptedStepMs = 0;
    long maxRssKb = 0, mostOpenRssKb = 0, mostOpenGrowthKb = 0;
    // Each child's figures, written by the child into memory shared with the runner.
    void* shared = ::mmap(nullptr, sizeof(ChildFigures) * static_cast<size_t>(std::max(1LL, o.count)),
                          PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        std::perror("mmap");
        return 2;
    }
    auto* figures = static_cast<ChildFigures*>(shared);

    // Keeps the mutant and what its child printed, and shows the start of that.
    // A pending fault is shown and kept for its first few mutants only: a known fault
    // can be met hundreds of times in a long run.
    constexpr long long kPendingShown = 3;
    auto keepFailure = [&](const Running& r, int code, const std::string& what) {
        const FaultName* f = FindFault(code);
        const bool bPending = f && o.pending.count(f->name);
        if (bPending && counts[code] > kPendingShown)
            return;
        fs::create_directories(o.out);
        const fs::path kept = o.out / ("mutant-" + std::to_string(r.index) + KeptExtension(r.mutant.seed->kind));
        WriteFile(kept, r.mutant.data);
        std::error_code ec;
        fs::copy_file(r.dir / "log", kept.string() + ".log", fs::copy_options::overwrite_existing, ec);
        std::fprintf(stdout,
                     "mutant %lld: %s%s [%s] (%s of %s; in a %s; saved over: %s; kept as %s; --only %lld --seed %llu "
                     "opens it)\n",
                     r.index, bPending ? "pending: " : "", what.c_str(), f ? f->name : "?", r.mutant.ops.c_str(),
                     r.mutant.seed->name.c_str(), kPlaceNames[static_cast<int>(r.mutant.place)],
                     kTargetNames[static_cast<int>(r.mutant.target)], kept.c_str(), r.index,
                     static_cast<unsigned long long>(o.seed));
        std::ifstream log(r.dir / "log");
        std::string line;
        for (int n = 0; n < (bPending ? 6 : 40) && std::getline(log, line); ++n)
            std::fprintf(stdout, "    %s\n", line.substr(0, 600).c_str());
        if (bPending && counts[code] == kPendingShown)
            std::fprintf(stdout, "    (the next mutants with this pending fault are counted only)\n");
    };
    // What a sanitizer prints when the memory limit stops an allocation.
    auto sanitizerOutOfMemory = [](const fs::path& log) {
        const std::string text = ReadAll(log);
        for (const char* what : {"out of memory", "allocation-size-too-big", "exceeds maximum supported size",
                                 "rss-limit-exceeded", "Failed to mmap", "failed to allocate"})
            if (text.find(what) != std::string::npos)
                return true;
        return false;
    };

    while (next < o.count || !running.empty()) {
        while (next < o.count && static_cast<int>(running.size()) < o.jobs) {
            const long long i = next++;
            Running r{i, std::chrono::steady_clock::now(), work / ("m" + std::to_string(i)),
                      MakeMutant(seeds, o.seed, i)};
            fs::create_directories(r.dir);
            const fs::path path = PlaceMutant(r.mutant, r.dir, MutantName(r.mutant.seed->kind));
            std::fflush(stdout);
            std::fflush(stderr);
            const pid_t pid = ::fork();
            if (pid < 0) {
                std::perror("fork");
                return 2;
            }
            if (pid == 0) {
                // What the child prints (a sanitizer's report among it) goes to a file kept
                // with the mutant when it fails.
                const int fd = ::open((r.dir / "log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (fd >= 0) {
                    ::dup2(fd, 1);
                    ::dup2(fd, 2);
                    ::close(fd);
                }
                std::fprintf(stderr, "%s of %s, in a %s, saved over: %s\n", r.mutant.ops.c_str(),
                             r.mutant.seed->name.c_str(), kPlaceNames[static_cast<int>(r.mutant.place)],
                             kTargetNames[static_cast<int>(r.mutant.target)]);
                // A hang is judged by the child's own CPU time, so a busy machine does not
                // turn a slow step into one; the wall-clock alarm only catches a child that
                // waits for ever without using the CPU, with a wide margin: a machine short
                // of memory stalls a child for a minute and more without it using any.
                g_nStepCpuSeconds = StepCpuSeconds(o.timeout, r.mutant.data.size());
                ::alarm(static_cast<unsigned>(std::max(600, o.timeout * 120)));
                LimitMemory(o.maxMb);
                SayWhichStep();
                const int code = OpenOne(r.mutant, path);
                EndStep();
                figures[i] = g_figures;
                std::fflush(stderr);
                std::exit(code);
            }
            running.emplace(pid, std::move(r));
        }
        int status = 0;
        struct rusage ru {};
        const pid_t pid = ::wait4(-1, &status, WNOHANG, &ru);
        if (pid < 0)
            break;
        if (pid == 0) {
            // A child that waits to open a FIFO (for reading or writing) waits for ever,
            // using no CPU: the kernel says so, whatever the load of the machine.
            ::usleep(20000);
            if (std::chrono::steady_clock::now() - lastLook < std::chrono::milliseconds(500))
                continue;
            lastLook = std::chrono::steady_clock::now();
            for (auto& [child, r] : running) {
                const std::string wchan = ReadAll("/proc/" + std::to_string(child) + "/wchan");
                r.blockedLooks = wchan == "wait_for_partner" || wchan == "fifo_open" ? r.blockedLooks + 1 : 0;
                if (r.blockedLooks >= 4 && !r.bBlocked) {
                    r.bBlocked = true;
                    ::kill(child, SIGKILL);
                }
            }
            continue;
        }
        const auto it = running.find(pid);
        if (it == running.end())
            continue;
        const Running r = std::move(it->second);
        running.erase(it);
        ++done;
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - r.start).count();
        if (ms > slowestMs) {
            slowestMs = ms;
            slowestIndex = r.index;
        }
        if (ru.ru_maxrss > maxRssKb) {
            maxRssKb = ru.ru_maxrss;
            mostRssIndex = r.index;
        }
        const double cpuMs = CpuMs(ru);
        mostCpuMs = std::max(mostCpuMs, cpuMs);
        const ChildFigures& fig = figures[r.index];
        if (fig.maxStepCpuMs > mostStepMs) {
            mostStepMs = fig.maxStepCpuMs;
            mostStepIndex = r.index;
        }
        if (fig.openCpuMs > mostOpenMs) {
            mostOpenMs = fig.openCpuMs;
            mostOpenIndex = r.index;
        }
        mostOpenRssKb = std::max(mostOpenRssKb, fig.openRssKb);
        mostOpenGrowthKb = std::max(mostOpenGrowthKb, fig.openGrowthKb);
        const int signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        int code = WIFEXITED(status) ? WEXITSTATUS(status) : kCrash;
        // SIGKILL comes from the hard CPU limit, or from the system when memory runs out.
        const bool bOutOfTime =
            signal == SIGXCPU || signal == SIGALRM || (signal == SIGKILL && cpuMs >= o.timeout * 1000.0);
        const bool bOverMemory = code == kOverMemory || ru.ru_maxrss / 1024 > o.maxMb || signal == SIGKILL ||
                                 ((code == kCrash || !FindFault(code)) && code != kAccepted && code != kRefused &&
                                  sanitizerOutOfMemory(r.dir / "log"));
        if (r.bBlocked)
            code = kBlocked;
        else if (bOutOfTime || bOverMemory)
            code = r.mutant.ops.find("many ") != std::string::npos ? kManyElements : bOutOfTime ? kHang : kOverMemory;
        else if (code != kAccepted && code != kRefused && !FindFault(code))
            code = kCrash;
        ++counts[code];
        if (code == kAccepted && fig.maxStepCpuMs > mostAcceptedStepMs) {
            mostAcceptedStepMs = fig.maxStepCpuMs;
            mostAcceptedStepIndex = r.index;
        }
        if (o.bVerbose)
            std::printf("%lld: %s, %.0f ms CPU, %ld MB (%s of %s; in a %s; saved over: %s)\n", r.index,
                        ResultText(code), cpuMs, ru.ru_maxrss / 1024, r.mutant.ops.c_str(), r.mutant.seed->name.c_str(),
                        kPlaceNames[static_cast<int>(r.mutant.place)], kTargetNames[static_cast<int>(r.mutant.target)]);
        if (code != kAccepted && code != kRefused)
            keepFailure(r, code,
                        code == kCrash && signal ? std::string(strsignal(signal)) : std::string(FindFault(code)->text));
        std::error_code ec;
        fs::remove_all(r.dir, ec);
        if (done % 10000 == 0)
            std::fprintf(stderr, "%lld of %lld done\n", done, o.count);
    }
    fs::remove_all(work);

    long long failed = 0, pending = 0;
    std::string faults;
    for (const FaultName& f : kFaults) {
        const long long n = counts[f.code];
        const bool bPending = o.pending.count(f.name) != 0;
        faults += std::string(", ") + f.name + (bPending ? " (pending)" : "") + " " + std::to_string(n);
        (bPending ? pending : failed) += n;
    }
    std::printf("mutants %lld (seed %llu): accepted %lld, refused %lld%s\n", o.count,
                static_cast<unsigned long long>(o.seed), counts[kAccepted], counts[kRefused], faults.c_str());
    std::printf("slowest %.0f ms (mutant %lld); CPU: most of a child %.0f ms, of a step %.0f ms (mutant %lld; limit "
                "%d s and a tenth more per MB), of a step of an accepted mutant %.0f ms (mutant %lld), of an open %.0f "
                "ms (mutant %lld)\n",
                slowestMs, slowestIndex, mostCpuMs, mostStepMs, mostStepIndex, o.timeout, mostAcceptedStepMs,
                mostAcceptedStepIndex, mostOpenMs, mostOpenIndex);
    std::printf("memory: peak of a child %ld MB (mutant %lld); an open added at most %ld MB (limit %ld MB) and "
                "ended at most at %ld MB; a child may grow by %lld MB of address space\n",
                maxRssKb / 1024, mostRssIndex, mostOpenGrowthKb / 1024, kOpenMemoryMb, mostOpenRssKb / 1024, o.maxMb);
    std::printf("the runner's own CPU time (seeds, damage, checks of the ends): %.1f s\n", OwnCpuMs() / 1000);
    std::printf("%lld passed, %lld failed, %lld pending\n", o.count - failed - pending, failed, pending);
    return failed == 0 ? 0 : 1;
}
