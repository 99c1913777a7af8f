/*
 * Tests the program settings object and its XML file: the defaults SetDefaults gives, how Save and
 * Load carry every field through the file, how a missing, damaged or out-of-range file or value
 * falls back to defaults with a message, and how an unreadable file is set aside instead of being
 * saved over. The SettingsFile fixture gives each test its own folder and, after the test,
 * restores the process-wide settings from a copy taken when the fixture was built. Most file tests
 * save the global object to a probe file and compare its simple items, as Leaves extracts them,
 * with a defaults or a filled snapshot. Child processes started by EXPECT_EXIT cover a write that
 * hits a file size limit and a load from a named pipe that could block.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "common/NotAFiles.h"
#include "common/TestEnv.h"
#include "core/analysis/AnalysisOptions.h"
#include "core/analysis/ParallelRuns.h"
#include "core/beam/BeamAnalysis.h"
#include "core/settings/SettingEntries.h"
#include "core/settings/Settings.h"
#include "platform/base/CLocale.h"

namespace fs = std::filesystem;

namespace {

// Returns the whole file as raw bytes, so the text compares byte for byte with what Save wrote; a
// file that cannot be opened gives an empty string.
std::string ReadFile(const fs::path& p)
{
    std::ifstream is(p, std::ios::binary);
    std::ostringstream ss;
    ss << is.rdbuf();
    return ss.str();
}

void WriteFile(const fs::path& p, const std::string& text)
{
    // Truncating replaces what an earlier case wrote to the same path, so no tail of a longer text
    // is left behind.
    std::ofstream os(p, std::ios::binary | std::ios::trunc);
    os << text;
}

std::wstring W(const fs::path& p)
{
    // CSettings takes wide paths; the narrow path is taken as UTF-8, which the non-ASCII
    // round-trip test relies on.
    return Utf8ToWide(p.string());
}

// Every simple item of a settings file ("value" is HELPFILEPATH's text), in file order.
std::vector<std::pair<std::string, std::string>> Leaves(const std::string& xml)
{
    // Matches an element with no child elements: an open tag without attributes, text without '<',
    // and the same closing tag through the backreference. Class items carry attributes and
    // children, so they never match; HELPFILEPATH is such a class, and only its inner "value" item
    // appears. For example "<LINEWIDTH>2</LINEWIDTH>" gives ("LINEWIDTH", "2").
    static const std::regex leaf(R"(<(\w+)>([^<]*)</\1>)");
    std::vector<std::pair<std::string, std::string>> out;
    // The iterator walks non-overlapping matches from left to right, so the pairs come out in file
    // order, which index-by-index comparisons with a snapshot depend on.
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), leaf); it != std::sregex_iterator(); ++it)
        out.emplace_back((*it)[1], (*it)[2]);
    return out;
}

// Works on a copy and returns it; only the first item of that tag is changed. A tag that is not
// found records a non-fatal failure and returns the text unchanged.
std::string ReplaceLeaf(std::string xml, const std::string& tag, const std::string& value)
{
    const std::string open = "<" + tag + ">";
    const size_t b = xml.find(open);
    // The closing tag is searched from the opening one so the two pair up; when the opening tag is
    // missing, b is npos and this search also gives npos, so the one check covers both.
    const size_t e = xml.find("</" + tag + ">", b);
    if (b == std::string::npos || e == std::string::npos)
        ADD_FAILURE() << "no item " << tag;
    else
        xml.replace(b + open.size(), e - b - open.size(), value);
    return xml;
}

// A valid value different from the default in every field.
void FillNonDefault(CSettings& s)
{
    // Every value must differ from its default, or the round-trip test could not tell a field that
    // was lost; every value must also lie in its range, since the range tests use this text as
    // their base and expect a kept value to give no message.
    auto& g = s.General;
    g.HELPFILEPATH = L"/srv/manuals/qel.pdf";
    g.USEBINARYFILEFORMAT = false;
    g.SHOWINSTRUCTIONS = false;
    g.LoadModel = {0x010203, 0x040506, 0x070809, 0x0A0B0C, 0x0D0E0F, 0x101112, 0x131415, 0x161718};
    g.DecimalPlaces = {4, 5, 6, 7, 8};
    g.Output = {false, false, false, false};
    auto& a = s.Analysis;
    a.NPOINTS_ALONG_BEAM = 150;
    a.NO_AXLE_SPACINGS = 12;
    // In file order: BYSTEP, STEPSIZE, NSTEPS.
    a.Stepping = {true, 0.25, 40};
    auto& p = s.Plot;
    p.RATIOLIMIT_FULLSPEED = false;
    p.RATIOLIMIT_SLOWDOWN = false;
    p.LINEWIDTH = 3;
    p.DATATIPDELAY = 1500;
    // In file order: TOP, BTM, LEFT, RIGHT, BETWN.
    p.Gap = {11, 12, 13, 14, 6};
    p.Colours = {0x202122, 0x232425, 0x262728, 0x292A2B, 0x2C2D2E, 0x2F3031,
                 0x323334, 0x353637, 0x38393A, 0x3B3C3D, 0x3E3F40, 0x414243};
}

// The global object is shared by every test of this program: each test puts it back.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A folder named after the test keeps tests from sharing files; removing it first clears
        // what an earlier run left behind.
        m_Dir = qeltest::TempRoot() /
                ("settings-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
        // Only m_Dir is created; tests that write m_File directly create its QEL folder
        // themselves, while Save is expected to create it on its own.
        m_File = m_Dir / "QEL" / "QEL.xml";
    }
    // Puts the shared global object back as it was before the test, whatever the test edited,
    // defaulted or loaded.
    void TearDown() override { g_pSettings->Assign(m_Before); }

    // Both wrappers leave the message of the call in m_Message for the test to check.
    bool Save(const fs::path& p) { return CSettings::Save(W(p), m_Message); }
    bool Load(const fs::path& p) { return CSettings::Load(W(p), m_Message); }

    // The global object as the file shows it.
    std::string SavedText()
    {
        // A separate probe file, so showing the global object does not touch the file under test;
        // its own message string keeps m_Message as the tested call left it.
        const fs::path probe = m_Dir / "probe.xml";
        std::wstring msg;
        EXPECT_TRUE(CSettings::Save(W(probe), msg)) << WideToUtf8(msg);
        return ReadFile(probe);
    }

    std::string DefaultsText()
    {
        // Leaves the global object at its defaults as a side effect: a test that calls
        // DefaultsText and then FilledText ends with the filled values in place.
        g_pSettings->SetDefaults();
        return SavedText();
    }

    std::string FilledText()
    {
        // Edit runs FillNonDefault on the global object; the global stays filled afterwards.
        g_pSettings->Edit(FillNonDefault);
        return SavedText();
    }

    // Taken when the fixture is built, before SetUp and the test body change anything.
    const CSettings m_Before = g_pSettings->GetCopy();
    fs::path m_Dir;
    fs::path m_File;
    std::wstring m_Message;
};

// A fresh object has an empty manual path until SetDefaults, and SetDefaults overwrites a field
// already changed (7 back to 100), not only fields never set.
TEST(Settings, DefaultsAreTheDocumentedValues)
{
    EXPECT_EQ(g_pSettings, &CSettings::Instance());
    CSettings s;
    EXPECT_EQ(s.m_Version, 1);
    EXPECT_EQ(s.General.HELPFILEPATH, L"");
    s.Analysis.NPOINTS_ALONG_BEAM = 7;
    s.SetDefaults();

    const auto& g = s.General;
    // Assumes the test environment sets XDG_CONFIG_HOME; the manual lies in the QEL folder under
    // it.
    EXPECT_EQ(g.HELPFILEPATH, Utf8ToWide(std::getenv("XDG_CONFIG_HOME")) + L"/QEL/QEL User Manual.pdf");
    EXPECT_TRUE(g.USEBINARYFILEFORMAT);
    EXPECT_TRUE(g.SHOWINSTRUCTIONS);
    const auto& lm = g.LoadModel;
    EXPECT_EQ(std::vector<std::uint32_t>({lm.CLR_LM_BGRND, lm.CLR_LM_BASELINE, lm.CLR_LM_GRIDLINE, lm.CLR_LM_TEXT,
                                          lm.CLR_LM_PL, lm.CLR_LM_UDL, lm.CLR_LM_PUDL, lm.CLR_LM_WHEEL}),
              std::vector<std::uint32_t>({0xFFFFFF, 0, 0xE0E0E0, 0, 0x0000FF, 0x00FF00, 0xFF0000, 0}));
    const auto& dp = g.DecimalPlaces;
    EXPECT_EQ(std::vector<int>({dp.FACTOR, dp.DISTANCE, dp.SPAN, dp.GVW, dp.VEHLENGTH}),
              std::vector<int>({3, 3, 2, 2, 2}));
    EXPECT_TRUE(g.Output.BMSF && g.Output.R && g.Output.GRAPHS && g.Output.TABLES);

    EXPECT_EQ(s.Analysis.NPOINTS_ALONG_BEAM, 100);
    EXPECT_EQ(s.Analysis.NO_AXLE_SPACINGS, 10);
    EXPECT_FALSE(s.Analysis.Stepping.BYSTEP);
    EXPECT_EQ(s.Analysis.Stepping.STEPSIZE, 0.5);
    EXPECT_EQ(s.Analysis.Stepping.NSTEPS, 20);

    const auto& p = s.Plot;
    EXPECT_TRUE(p.RATIOLIMIT_FULLSPEED && p.RATIOLIMIT_SLOWDOWN);
    EXPECT_EQ(p.LINEWIDTH, 2);
    EXPECT_EQ(p.DATATIPDELAY, 3000);
    EXPECT_EQ(std::vector<int>({p.Gap.TOP, p.Gap.BTM, p.Gap.LEFT, p.Gap.RIGHT, p.Gap.BETWN}),
              std::vector<int>({10, 10, 10, 10, 5}));
    const auto& c = p.Colours;
    // RGB(r,g,b) = r | g << 8 | b << 16: orange RGB(255,140,0), RGB(51,255,153).
    EXPECT_EQ(std::vector<std::uint32_t>({c.CLR_BACKGRND, c.CLR_BORDER, c.CLR_GRID, c.CLR_TEXT, c.CLR_LINEMIN,
                                          c.CLR_LINEMAX, c.CLR_BEAM, c.CLR_LIGHTLINE, c.CLR_PROPMIN, c.CLR_PROPMAX,
                                          c.CLR_FULLSPEED, c.CLR_SLOWDOWN}),
              std::vector<std::uint32_t>({0xFFFFFF, 0xFFFFFF, 0xA0A0A0, 0, 0xFF0000, 0x0000FF, 0, 0xA0A0A0,
                                          51 | 255 << 8 | 153 << 16, 51 | 255 << 8 | 153 << 16, 255 | 140 << 8,
                                          255 | 140 << 8}));
    EXPECT_EQ(s.m_Version, 1);
}

// A trailing slash in XDG_CONFIG_HOME does not double the separator, and an unset variable falls
// back to HOME/.config.
TEST(Settings, ManualPathFollowsTheApplicationDataFolder)
{
    // Copied before the loop changes the variable, so it can be set back after the last case.
    const std::string xdg = std::getenv("XDG_CONFIG_HOME");
    const std::string home = std::getenv("HOME");
    const struct {
        const char* xdg; // null: unset
        std::string expected;
    } cases[] = {
        {"/cfg/u", "/cfg/u/QEL/QEL User Manual.pdf"},
        {"/cfg/u/", "/cfg/u/QEL/QEL User Manual.pdf"},
        {nullptr, home + "/.config/QEL/QEL User Manual.pdf"},
    };
    for (const auto& c : cases) {
        if (c.xdg)
            ::setenv("XDG_CONFIG_HOME", c.xdg, 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        CSettings s;
        s.SetDefaults();
        EXPECT_EQ(WideToUtf8(s.General.HELPFILEPATH), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
    ::setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
}

// ArchiveErrorReason turns the serialization library's text into a phrase a user can act on; the
// longer texts show that detail after the kind of failure selects its own phrase, and an unknown
// or empty text gets the general phrase.
TEST(Settings, ArchiveErrorsAreToldInTheUsersWords)
{
    const std::pair<const char*, const char*> cases[] = {
        {"input stream error", "it ends early or holds a value that cannot be read"},
        // What failed, when the library says it, before the kind of failure.
        {"input stream error-unexpected end of XML archive", "it ends early or has more after its end"},
        {"XML start/end tag mismatch - LINEWIDTH", "its XML is not in the form QEL writes"},
        {"unregistered class", "it holds an element of a kind QEL does not know"},
        {"invalid signature", "it does not begin as a case file does"},
        {"", "its contents are not in the form QEL writes"},
    };
    for (const auto& [text, reason] : cases)
        EXPECT_EQ(ArchiveErrorReason(text), reason) << '"' << text << '"';
}

// Only the whole text names a hint: the library's texts are compared as they stand.
TEST(Settings, ArchiveErrorHintsMatchTheWholeText)
{
    // "stream error " with a trailing space and "input stream error" get no hint, so the lookup
    // matches neither prefixes nor substrings.
    const std::pair<const char*, const char*> cases[] = {
        {"coding error", "(Boost.Serialization library problem)"},
        {"unrecognized XML syntax", "(name-value-pair name contains illegal chars including whitespace?)"},
        {"unregistered class", "(missing BOOST_CLASS_EXPORT(SubClass) macro?)"},
        {"unregistered void cast", "(missing ar & BOOST_SERIALIZATION_BASE_OBJECT_NVP(BaseClass) statement?)"},
        {"stream error", "(asymmetric serialization, including attempt to load empty archive?)"},
        {"stream error ", "(no local interpretation)"},
        {"input stream error", "(no local interpretation)"},
        {"", "(no local interpretation)"},
    };
    for (const auto& [text, hint] : cases)
        EXPECT_EQ(GetArchiveErrorHint(text), hint) << '"' << text << '"';
    // The detail joins the library's text after "Boost reports: " and the hint after "Possibly: "
    // on a second line.
    EXPECT_EQ(ArchiveErrorDetail("stream error"),
              L"Boost reports: stream error\nPossibly: (asymmetric serialization, including attempt to load empty "
              L"archive?)");
}

TEST_F(SettingsFile, FileHoldsEveryItemInOrder)
{
    // The defaults are enough here: the order of items does not depend on their values.
    const std::string xml = DefaultsText();
    const std::vector<std::string> expected = {"m_Version",
                                               "value",
                                               "USEBINARYFILEFORMAT",
                                               "SHOWINSTRUCTIONS",
                                               "CLR_LM_BGRND",
                                               "CLR_LM_BASELINE",
                                               "CLR_LM_GRIDLINE",
                                               "CLR_LM_TEXT",
                                               "CLR_LM_PL",
                                               "CLR_LM_UDL",
                                               "CLR_LM_PUDL",
                                               "CLR_LM_WHEEL",
                                               "FACTOR",
                                               "DISTANCE",
                                               "SPAN",
                                               "GVW",
                                               "VEHLENGTH",
                                               "BMSF",
                                               "R",
                                               "GRAPHS",
                                               "TABLES",
                                               "NPOINTS_ALONG_BEAM",
                                               "NO_AXLE_SPACINGS",
                                               "BYSTEP",
                                               "STEPSIZE",
                                               "NSTEPS",
                                               "RATIOLIMIT_FULLSPEED",
                                               "RATIOLIMIT_SLOWDOWN",
                                               "LINEWIDTH",
                                               "DATATIPDELAY",
                                               "TOP",
                                               "BTM",
                                               "LEFT",
                                               "RIGHT",
                                               "BETWN",
                                               "CLR_BACKGRND",
                                               "CLR_BORDER",
                                               "CLR_GRID",
                                               "CLR_TEXT",
                                               "CLR_LINEMIN",
                                               "CLR_LINEMAX",
                                               "CLR_BEAM",
                                               "CLR_LIGHTLINE",
                                               "CLR_PROPMIN",
                                               "CLR_PROPMAX",
                                               "CLR_FULLSPEED",
                                               "CLR_SLOWDOWN"};
    // Only the names are compared; values are checked by the round-trip and range tests.
    std::vector<std::string> names;
    for (const auto& [name, value] : Leaves(xml))
        names.push_back(name);
    EXPECT_EQ(names, expected);

    // The groups are class items in this order, between the leaves that belong to them.
    size_t pos = 0;
    // pos moves to each group found, so every group must come after the one before it; a group out
    // of order is not found from there.
    for (const char* group : {"<General ", "<HELPFILEPATH ", "<LoadModel ", "<DecimalPlaces ", "<Output ", "<Analysis ",
                              "<Stepping ", "<Plot ", "<Gap ", "<Colours "}) {
        const size_t at = xml.find(group, pos);
        ASSERT_NE(at, std::string::npos) << group << "\n" << xml;
        // Checks that a version="0" attribute occurs at or after each group's tag.
        EXPECT_NE(xml.find("version=\"0\"", at), std::string::npos);
        pos = at;
    }
    // A group's own leaves are written before the class items nested in it.
    EXPECT_LT(xml.find("<USEBINARYFILEFORMAT>"), xml.find("<LoadModel "));
    EXPECT_LT(xml.find("<NO_AXLE_SPACINGS>"), xml.find("<Stepping "));
    EXPECT_LT(xml.find("<DATATIPDELAY>"), xml.find("<Gap "));

    EXPECT_NE(xml.find("<m_Version>1</m_Version>"), std::string::npos);
    // 10 is the length of "<STEPSIZE>"; the text up to the next '<' is parsed, so the check holds
    // for any printed form of 0.5.
    const size_t step = xml.find("<STEPSIZE>") + 10;
    EXPECT_EQ(std::stod(xml.substr(step, xml.find('<', step) - step)), 0.5);
    EXPECT_NE(xml.find("<CLR_PROPMIN>10092339</CLR_PROPMIN>"), std::string::npos);  // 0x99FF33
    EXPECT_NE(xml.find("<CLR_FULLSPEED>36095</CLR_FULLSPEED>"), std::string::npos); // 0x008CFF
}

TEST_F(SettingsFile, EveryFieldSurvivesSaveAndLoad)
{
    // Only the filled text's values are used below; the global object is left filled.
    const std::string defaults = DefaultsText();
    const std::string filled = FilledText();
    const auto d = Leaves(defaults), f = Leaves(filled);
    ASSERT_EQ(d.size(), f.size());
    // Starts at 1 because m_Version is 1 in both texts; every other item must differ for the
    // fixture to exercise it.
    for (size_t i = 1; i < d.size(); ++i) // all but m_Version
        EXPECT_NE(d[i].second, f[i].second) << "the fixture leaves " << d[i].first << " at its default";

    ASSERT_TRUE(Save(m_File)) << WideToUtf8(m_Message);
    // Resetting before loading makes every filled value seen afterwards come from the file.
    g_pSettings->SetDefaults();
    ASSERT_TRUE(Load(m_File)) << WideToUtf8(m_Message);
    EXPECT_EQ(m_Message, L"");
    // The whole global object, not only a few fields, must match the filled text after the round
    // trip.
    EXPECT_EQ(Leaves(SavedText()), f);
    EXPECT_EQ(g_pSettings->Analysis.Stepping.STEPSIZE, 0.25);
    EXPECT_EQ(g_pSettings->Plot.Colours.CLR_SLOWDOWN, 0x414243u);
    EXPECT_EQ(g_pSettings->General.HELPFILEPATH, L"/srv/manuals/qel.pdf");
    // No temporary file of the fixed name is left beside the file.
    EXPECT_FALSE(fs::exists(m_File.string() + ".tmp"));
}

TEST_F(SettingsFile, VersionInTheFileIsIgnored)
{
    fs::create_directories(m_File.parent_path());
    // m_Version is set to 7 while every other item keeps its filled value.
    WriteFile(m_File, ReplaceLeaf(FilledText(), "m_Version", "7"));
    g_pSettings->SetDefaults();
    ASSERT_TRUE(Load(m_File)) << WideToUtf8(m_Message);
    // The object keeps its own version, the values of the file are still loaded, and the next save
    // writes 1 again.
    EXPECT_EQ(g_pSettings->m_Version, 1);
    EXPECT_EQ(g_pSettings->Analysis.NPOINTS_ALONG_BEAM, 150);
    EXPECT_NE(SavedText().find("<m_Version>1</m_Version>"), std::string::npos);
}

// Each case refills the global object first, so a failed load that kept any earlier value would
// show in the final comparison with the defaults.
TEST_F(SettingsFile, UnreadableFileGivesTheMessageAndAllDefaults)
{
    const std::string defaults = DefaultsText();
    const std::string good = FilledText();
    const size_t plot = good.find("<Plot ");
    // The position of the archive's closing tag; the cases cut or splice the text there.
    const size_t end = good.find("</boost_serialization>");
    ASSERT_NE(plot, std::string::npos);
    const struct {
        const char* name;
        std::string content; // written as the file unless the case makes its own path
    } cases[] = {
        {"missing file", ""},
        {"folder instead of a file", ""},
        {"empty file", ""},
        {"not XML", "settings\n"},
        {"cut in half", good.substr(0, good.size() / 2)},
        {"cut before the closing tag", good.substr(0, end)},
        {"without Plot", good.substr(0, plot) + good.substr(end)},
        {"an item after Plot", good.substr(0, end) + "<m_Extra>1</m_Extra>\n" + good.substr(end)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a file of its own name in the test's folder.
        const fs::path file = m_Dir / (std::string(c.name) + ".xml");
        // The folder and missing cases make their own path, so the empty content is never written
        // for them.
        if (c.name == std::string("folder instead of a file"))
            fs::create_directories(file);
        else if (c.name != std::string("missing file"))
            WriteFile(file, c.content);
        g_pSettings->Edit(FillNonDefault);

        EXPECT_FALSE(Load(file));
        const std::string msg = WideToUtf8(m_Message);
        const std::string head = "Problem loading Program Settings file.\n";
        const std::string tail = "\nUsing default values instead.\n";
        // rfind at position 0 tests that the message starts with the head.
        ASSERT_EQ(msg.rfind(head, 0), 0u) << msg;
        ASSERT_GE(msg.size(), head.size() + tail.size());
        EXPECT_EQ(msg.substr(msg.size() - tail.size()), tail) << msg;
        const std::string said = msg.substr(head.size(), msg.size() - head.size() - tail.size());
        // A missing file and a folder both fail at opening, before any text is read, so they share
        // one exact message.
        if (c.name == std::string("missing file") || c.name == std::string("folder instead of a file")) {
            EXPECT_EQ(said, "The file cannot be opened.\nBoost reports: stream error\nPossibly: (asymmetric "
                            "serialization, including attempt to load empty archive?)");
        } else {
            // What the user can act on first; the library's words only as the detail.
            EXPECT_EQ(said.rfind("The file is damaged or was not written by QEL: ", 0), 0u) << said;
            EXPECT_NE(said.find(".\nBoost reports: "), std::string::npos) << said;
            EXPECT_NE(said.find("\nPossibly: ("), std::string::npos) << said;
        }

        // A failed load leaves every field at its default, not only the ones the damage reached.
        EXPECT_EQ(SavedText(), defaults);
    }
}

// Each case loads the filled text with one item changed; the load must still succeed. A kept value
// must be saved again exactly as written, so kept STEPSIZE values are given in the printed form
// Save writes. The pairs mark each limit from both sides, for example 21 kept and 20 refused for
// NPOINTS_ALONG_BEAM, 10000 kept and 10001 refused.
TEST_F(SettingsFile, ValueOutsideTheLimitsFallsBackToItsDefault)
{
    const std::string defaults = DefaultsText();
    const std::string filled = FilledText();
    const auto d = Leaves(defaults), f = Leaves(filled);
    const struct {
        const char* tag;
        const char* value;
        bool kept;
    } cases[] = {
        {"NPOINTS_ALONG_BEAM", "20", false},
        {"NPOINTS_ALONG_BEAM", "21", true},
        // Stations are allocated per span and analysis: a huge count would exhaust memory.
        {"NPOINTS_ALONG_BEAM", "10000", true},
        {"NPOINTS_ALONG_BEAM", "10001", false},
        {"NPOINTS_ALONG_BEAM", "2147483647", false},
        {"NO_AXLE_SPACINGS", "2", false},
        {"NO_AXLE_SPACINGS", "3", true},
        {"NSTEPS", "0", false},
        {"NSTEPS", "-4", false},
        {"NSTEPS", "1", true},
        {"STEPSIZE", "1.00000000000000002e-03", true},
        {"STEPSIZE", "-0.5", false},
        {"STEPSIZE", "2.00000000000000004e-03", true},
        {"STEPSIZE", "9.99999999999999912e-04", false},
        {"STEPSIZE", "1.00000000000000000e+03", true},
        {"STEPSIZE", "1000.0000000000001", false},
        // Texts no number reads: each falls back alone instead of failing the whole file.
        {"STEPSIZE", "nan", false},
        {"STEPSIZE", "inf", false},
        {"STEPSIZE", "-inf", false},
        {"STEPSIZE", "1e300", false},
        {"STEPSIZE", "1e-300", false},
        {"STEPSIZE", "1e999", false},
        {"STEPSIZE", "", false},
        {"NPOINTS_ALONG_BEAM", "many", false},
        {"NPOINTS_ALONG_BEAM", "99999999999", false},
        {"NSTEPS", "1.5", false},
        {"CLR_GRID", "-1", false},
        {"CLR_GRID", "16777216", false},
        {"CLR_GRID", "16777215", true},
        {"CLR_GRID", "4294967296", false},
        {"LINEWIDTH", "0", false},
        {"LINEWIDTH", "-1", false},
        {"LINEWIDTH", "20", true},
        {"LINEWIDTH", "21", false},
        {"FACTOR", "10", true},
        {"FACTOR", "11", false},
        {"TOP", "200", true},
        {"TOP", "201", false},
        {"DATATIPDELAY", "500", false},
        {"DATATIPDELAY", "501", true},
        {"FACTOR", "0", false},
        {"DISTANCE", "0", false},
        {"SPAN", "0", false},
        {"GVW", "0", false},
        {"VEHLENGTH", "0", false},
        {"VEHLENGTH", "1", true},
        {"TOP", "0", false},
        {"BTM", "-3", false},
        {"LEFT", "0", false},
        {"RIGHT", "0", false},
        {"BETWN", "0", false},
        {"BETWN", "1", true},
    };
    // The folder is created once; every case rewrites the same file.
    fs::create_directories(m_File.parent_path());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " = " + c.value);
        WriteFile(m_File, ReplaceLeaf(filled, c.tag, c.value));
        // Loading over the defaults means a refused item shows its default in the next save.
        g_pSettings->SetDefaults();
        ASSERT_TRUE(Load(m_File)) << WideToUtf8(m_Message);
        // The status log names the one setting put back.
        if (c.kept)
            EXPECT_EQ(m_Message, L"");
        else
            EXPECT_NE(
                WideToUtf8(m_Message).find(std::string(c.tag) + " was not a number in its range; its default is used."),
                std::string::npos)
                << WideToUtf8(m_Message);
        // Only the changed item may differ from the filled text; a refused one must hold its
        // default and nothing else may change.
        const auto got = Leaves(SavedText());
        ASSERT_EQ(got.size(), f.size());
        for (size_t i = 0; i < got.size(); ++i) {
            if (got[i].first != c.tag)
                EXPECT_EQ(got[i].second, f[i].second) << got[i].first;
            else
                EXPECT_EQ(got[i].second, c.kept ? std::string(c.value) : d[i].second);
        }
    }
}

// Save creates both missing folders, "new" and "QEL", and the folder then holds the file alone, so
// no temporary file is left.
TEST_F(SettingsFile, SaveCreatesTheMissingFolder)
{
    const fs::path file = m_Dir / "new" / "QEL" / "QEL.xml";
    FilledText();
    ASSERT_TRUE(Save(file)) << WideToUtf8(m_Message);
    g_pSettings->SetDefaults();
    EXPECT_TRUE(Load(file)) << WideToUtf8(m_Message);
    EXPECT_EQ(g_pSettings->Analysis.NPOINTS_ALONG_BEAM, 150);
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(file.parent_path()), {}), std::vector<fs::path>{file});
}

// Only the start is fixed; the library's words after "Boost reports: " vary, but the message ends
// with a newline.
void ExpectSaveMessage(const std::wstring& message)
{
    const std::string msg = WideToUtf8(message);
    EXPECT_EQ(msg.rfind("Problem saving file.\nThe settings file could not be written.\nBoost reports: ", 0), 0u)
        << msg;
    EXPECT_EQ(msg.back(), '\n');
}

// Run in a child process: exit 0 when the save failed with the save message.
void SaveWithSmallFileLimit(const std::wstring& path)
{
    // Writes past 512 bytes then fail with EFBIG; ignoring SIGXFSZ makes the write return the
    // error instead of the signal ending the child. _Exit skips exit handlers and static
    // destructors in the child: 1 means the save succeeded, 2 a different message.
    const rlimit limit{512, 512};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::signal(SIGXFSZ, SIG_IGN);
    std::wstring msg;
    const bool ok = CSettings::Save(path, msg);
    std::_Exit(ok ? 1
               : WideToUtf8(msg) == "Problem saving file.\nThe settings file could not be written.\nCannot write "
                                    "the file: File too large\n"
                   ? 0
                   : 2);
}

TEST_F(SettingsFile, FailedSaveKeepsTheOldFile)
{
    // The file saved here, holding the filled values, is the one that must survive the failed
    // save.
    const std::string old = FilledText();
    ASSERT_TRUE(Save(m_File));
    // The failed save writes the defaults, so any part of it reaching the file would differ from
    // old.
    g_pSettings->SetDefaults();

    // The disk fills up while the file is written: the write fails only when the
    // archive's buffered text reaches the file, after its last item.
    GTEST_FLAG_SET(death_test_style, "fast"); // the child works on this test's folder
    const std::wstring path = W(m_File);
    EXPECT_EXIT(SaveWithSmallFileLimit(path), ::testing::ExitedWithCode(0), "");
    // The old file is unchanged byte for byte: the text goes to a temporary file and only a
    // complete write would replace it.
    EXPECT_EQ(ReadFile(m_File), old);
    // Nothing but the file is left in its folder.
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(m_File.parent_path()), {}), std::vector<fs::path>{m_File});

    // The folder cannot be made: a file stands in its place.
    WriteFile(m_Dir / "blocked", "x");
    // A regular file named "blocked" stands where the folder would be created, so creating
    // blocked/QEL fails.
    EXPECT_FALSE(Save(m_Dir / "blocked" / "QEL" / "QEL.xml"));
    ExpectSaveMessage(m_Message);
}

// The file is written through a temporary file of a fresh name of its own: two programs
// saving at once never share one, and a file or folder of the fixed name that saves
// once used neither stops a save nor is touched by it.
TEST_F(SettingsFile, SaveWritesThroughATemporaryFileOfItsOwn)
{
    // The filled values make the later load show that the save itself reached the file.
    FilledText();
    // A folder with content at the fixed temporary name, which a save could neither overwrite nor
    // remove.
    fs::create_directories(m_File.string() + ".tmp/x");
    WriteFile(m_File.parent_path() / ".QEL.xml.tmp", "another program's");
    ASSERT_TRUE(Save(m_File)) << WideToUtf8(m_Message);
    EXPECT_TRUE(fs::is_directory(m_File.string() + ".tmp/x"));
    EXPECT_EQ(ReadFile(m_File.parent_path() / ".QEL.xml.tmp"), "another program's");
    g_pSettings->SetDefaults();
    ASSERT_TRUE(Load(m_File)) << WideToUtf8(m_Message);
    EXPECT_EQ(g_pSettings->Analysis.NPOINTS_ALONG_BEAM, 150);
    // After the save the folder holds the file and the two planted names, so the save's own
    // temporary file is gone.
    EXPECT_EQ(std::set<fs::path>(fs::directory_iterator(m_File.parent_path()), {}),
              (std::set<fs::path>{m_File, m_File.string() + ".tmp", m_File.parent_path() / ".QEL.xml.tmp"}));
}

// A yes/no setting that is neither 0 nor 1 failed the whole file: every setting went
// back to its default. It goes back alone, as a number out of range does.
TEST_F(SettingsFile, AYesNoThatIsNeither0Nor1FallsBackAlone)
{
    const std::string defaults = DefaultsText();
    const std::string filled = FilledText();
    const auto d = Leaves(defaults), f = Leaves(filled);
    fs::create_directories(m_File.parent_path());
    const struct {
        const char* tag;
        const char* value;
        bool kept;
    } cases[] = {
        {"USEBINARYFILEFORMAT", "2", false},    {"USEBINARYFILEFORMAT", "", false},
        {"USEBINARYFILEFORMAT", "true", false}, {"USEBINARYFILEFORMAT", "-1", false},
        {"SHOWINSTRUCTIONS", "01", false},      {"SHOWINSTRUCTIONS", " 1 ", true},
        {"SHOWINSTRUCTIONS", "0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " = '" + c.value + "'");
        WriteFile(m_File, ReplaceLeaf(filled, c.tag, c.value));
        g_pSettings->SetDefaults();
        ASSERT_TRUE(Load(m_File)) << WideToUtf8(m_Message);
        const auto got = Leaves(SavedText());
        ASSERT_EQ(got.size(), f.size());
        for (size_t i = 0; i < got.size(); ++i) {
            if (got[i].first != c.tag)
                EXPECT_EQ(got[i].second, f[i].second) << got[i].first;
            else if (c.kept)
                EXPECT_EQ(got[i].second, std::string(c.value) == " 1 " ? "1" : c.value);
            else
                EXPECT_EQ(got[i].second, d[i].second);
        }
        if (c.kept)
            EXPECT_EQ(m_Message, L"");
        else
            EXPECT_EQ(m_Message,
                      L"Settings file: General." + Utf8ToWide(c.tag) + L" was neither 0 nor 1; its default is used.\n");
    }
}

// A path that is not UTF-8 text failed the whole file; it goes back to its default alone.
TEST_F(SettingsFile, APathThatIsNoTextFallsBackAlone)
{
    const std::string filled = FilledText();
    fs::create_directories(m_File.parent_path());
    const std::string manual = "/srv/manuals/qel.pdf";
    const size_t at = filled.find(manual);
    ASSERT_NE(at, std::string::npos);
    // The manual path is replaced by bytes that are not valid UTF-8; the rest of the file is
    // untouched.
    WriteFile(m_File, std::string(filled).replace(at, manual.size(), "/a/\xC3(b.pdf"));
    g_pSettings->SetDefaults();
    // The default is taken after SetDefaults, since it depends on the environment.
    const std::wstring defaultPath = g_pSettings->General.HELPFILEPATH;
    ASSERT_TRUE(Load(m_File)) << WideToUtf8(m_Message);
    EXPECT_EQ(m_Message, L"Settings file: General.HELPFILEPATH could not be read; its default is used.\n");
    EXPECT_EQ(g_pSettings->General.HELPFILEPATH, defaultPath);
    EXPECT_EQ(g_pSettings->Analysis.NPOINTS_ALONG_BEAM, 150);
}

// The user's file that could not be read is not overwritten by the defaults at exit: it is
// moved aside, or, when it cannot be, left as it is and not saved over.
TEST_F(SettingsFile, AFileThatCouldNotBeReadIsSetAsideNotSavedOver)
{
    fs::create_directories(m_File.parent_path());
    // The first 300 bytes of a valid file, which does not load.
    const std::string damaged = FilledText().substr(0, 300);
    WriteFile(m_File, damaged);
    EXPECT_FALSE(Load(m_File));
    bool bMaySave = false;
    // A readable move: the file is renamed beside itself, may-save becomes true, and the damaged
    // text is kept whole under the new name.
    EXPECT_EQ(CSettings::SetAsideUnreadable(W(m_File), bMaySave),
              L"The settings file that could not be read is kept as QEL.xml.bad.");
    EXPECT_TRUE(bMaySave);
    EXPECT_FALSE(fs::exists(m_File));
    EXPECT_EQ(ReadFile(m_File.string() + ".bad"), damaged);

    // No file: nothing to keep.
    bMaySave = false;
    EXPECT_EQ(CSettings::SetAsideUnreadable(W(m_File), bMaySave), L"");
    EXPECT_TRUE(bMaySave);

    // A folder where the file should be is left alone, and nothing is saved over it.
    fs::create_directories(m_File / "x");
    // A folder cannot be renamed aside here; may-save becomes false, so the defaults are not
    // written over it at exit.
    EXPECT_FALSE(Load(m_File));
    EXPECT_EQ(CSettings::SetAsideUnreadable(W(m_File), bMaySave),
              L"The settings file that could not be read is left as it is; the settings will not be saved at "
              L"exit.");
    EXPECT_FALSE(bMaySave);
    EXPECT_TRUE(fs::is_directory(m_File / "x"));
}

// Each file that could not be read keeps a name of its own: an earlier one is never replaced.
TEST_F(SettingsFile, ALaterUnreadableFileIsKeptUnderANewName)
{
    fs::create_directories(m_File.parent_path());
    const std::string texts[] = {"first damaged", "second damaged", "third damaged"};
    // Later names add a counter, so each damaged text stays under its own name.
    const wchar_t* const kept[] = {L"QEL.xml.bad", L"QEL.xml.bad.1", L"QEL.xml.bad.2"};
    for (int i = 0; i < 3; ++i) {
        WriteFile(m_File, texts[i]);
        EXPECT_FALSE(Load(m_File));
        bool bMaySave = false;
        EXPECT_EQ(CSettings::SetAsideUnreadable(W(m_File), bMaySave),
                  L"The settings file that could not be read is kept as " + std::wstring(kept[i]) + L".");
        EXPECT_TRUE(bMaySave);
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ReadFile(m_File.parent_path() / kept[i]), texts[i]);
}

// The reason the message gives is the reader's own, whatever a call before it left in errno.
TEST_F(SettingsFile, TheMessageOfADamagedFileGivesTheReadersReason)
{
    fs::create_directories(m_File.parent_path());
    const std::string good = FilledText();
    const struct {
        const char* name;
        std::string text;
        const char* reason;
    } cases[] = {
        {"cut in half", good.substr(0, good.size() / 2), "it ends early or holds a value that cannot be read"},
        {"cut before the closing tag", good.substr(0, good.find("</boost_serialization>")),
         "it ends early or has more after its end"},
        {"not XML", "settings\n", "it ends early or holds a value that cannot be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All three cases use the same file, rewritten each time.
        WriteFile(m_File, c.text);
        (void)fs::exists(m_Dir / "no such file"); // errno: "No such file or directory"
        EXPECT_FALSE(Load(m_File));
        const std::string msg = WideToUtf8(m_Message);
        // The reason given is the one each kind of damage produces, followed by a full stop and
        // newline before the library's detail.
        EXPECT_NE(msg.find(std::string("The file is damaged or was not written by QEL: ") + c.reason + ".\n"),
                  std::string::npos)
            << msg;
        EXPECT_EQ(msg.find("No such file or directory"), std::string::npos) << msg;
    }
}

// The settings file written at exit is never put in place of a folder, a device or a pipe.
TEST_F(SettingsFile, SaveRefusesWhatIsNoFileAndLeavesItAsItWas)
{
    fs::create_directories(m_File.parent_path());
    // The listing of the folder before and after shows the refused save left every entry as it
    // was.
    for (const qeltest::NotAFile& target : qeltest::MakeNotAFiles(m_File.parent_path(), ".xml")) {
        SCOPED_TRACE(target.kind);
        const std::string before = qeltest::Describe(m_File.parent_path());
        EXPECT_FALSE(Save(target.path));
        EXPECT_EQ(m_Message,
                  L"Problem saving file.\nThe settings file could not be written.\nCannot open the file: not "
                  L"a file\n");
        EXPECT_EQ(qeltest::Describe(m_File.parent_path()), before);
    }
}

// Run in a child process, which a wait that never ends gets killed: exit 0 when the load
// came back at once with the message of a file that cannot be opened.
void LoadAPipe(const std::wstring& path)
{
    ::alarm(120); // only a load that waits for a writer takes this long
    // A blocking open of a FIFO for reading would wait for a writer; the alarm's signal ends the
    // child with a code other than 0 if that happens.
    std::wstring msg;
    const bool ok = CSettings::Load(path, msg);
    std::_Exit(!ok && msg.starts_with(L"Problem loading Program Settings file.\nThe file cannot be opened.") ? 0 : 1);
}

TEST_F(SettingsFile, APipeInPlaceOfTheFileIsNotWaitedFor)
{
    fs::create_directories(m_File.parent_path());
    // A FIFO stands where the settings file would be.
    ASSERT_EQ(::mkfifo(m_File.c_str(), 0600), 0);
    GTEST_FLAG_SET(death_test_style, "fast");
    const std::wstring path = W(m_File);
    EXPECT_EXIT(LoadAPipe(path), ::testing::ExitedWithCode(0), "");
    // Starts true so the call must clear it: a pipe is neither set aside nor saved over.
    bool bMaySave = true;
    EXPECT_EQ(CSettings::SetAsideUnreadable(path, bMaySave),
              L"The settings file that could not be read is left as it is; the settings will not be saved at exit.");
    EXPECT_FALSE(bMaySave);
}

// A file of a later QEL, whose groups are stored in a newer form, is refused as such.
TEST_F(SettingsFile, AFileOfALaterVersionIsRefusedSayingSo)
{
    fs::create_directories(m_File.parent_path());
    std::string text = FilledText();
    // The General group's tag exactly as Save writes it; the first version="0" after it, 11
    // characters long, becomes version="1".
    const size_t at = text.find("<General class_id=\"0\" tracking_level=\"0\" version=\"0\">");
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(text.find("version=\"0\"", at), 11, "version=\"1\"");
    WriteFile(m_File, text);
    EXPECT_FALSE(Load(m_File));
    EXPECT_EQ(m_Message, L"Problem loading Program Settings file.\nThe file comes from a later version of QEL, which "
                         L"stores more than this version can read.\nUsing default values instead.\n");
}

TEST_F(SettingsFile, NonAsciiTextRoundTripsWhateverTheLocale)
{
    // A path with characters from several scripts, outside ASCII, in both the manual path and the
    // folder.
    const std::wstring manual = L"/daten/Br\u00fccke \u03a9 \u65e5\u672c/QEL User Manual.pdf";
    const fs::path file = m_Dir / "Br\u00fccke \u03a9" / "QEL" / "QEL.xml";
    // The locale is saved so it can be restored after each case.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // Saving under one locale and loading under the other, both ways round, shows the file holds
    // UTF-8 bytes whatever locale is current.
    for (const auto& [saveLocale, loadLocale] : {std::pair{"C", "C.UTF-8"}, std::pair{"C.UTF-8", "C"}}) {
        SCOPED_TRACE(std::string(saveLocale) + " -> " + loadLocale);
        std::setlocale(LC_ALL, saveLocale);
        g_pSettings->Edit([&](CSettings& s) { s.General.HELPFILEPATH = manual; });
        const bool savedOk = Save(file);
        std::setlocale(LC_ALL, loadLocale);
        g_pSettings->SetDefaults();
        const bool loadedOk = Load(file);
        // Restored before the assertion, so a failure does not leave the locale changed for later
        // tests.
        std::setlocale(LC_ALL, saved.c_str());
        ASSERT_TRUE(savedOk && loadedOk) << WideToUtf8(m_Message);
        EXPECT_EQ(g_pSettings->General.HELPFILEPATH, manual);
        // The file holds the path as UTF-8 bytes.
        EXPECT_NE(ReadFile(file).find("<value>/daten/Br\xc3\xbc"
                                      "cke \xce\xa9 \xe6\x97\xa5\xe6\x9c\xac/QEL User Manual.pdf</value>"),
                  std::string::npos);
    }
}

// A reader on another thread sees each edit whole or not at all.
TEST(Settings, CopiesAreConsistentWhileTheSettingsAreEdited)
{
    CSettings s;
    // The four fields of three groups start equal; each edit below sets all of them to one new
    // value, so a copy holding unequal values was read during an edit.
    s.Edit([](CSettings& t) {
        t.Analysis.NPOINTS_ALONG_BEAM = t.Analysis.Stepping.NSTEPS = t.Plot.LINEWIDTH = t.General.DecimalPlaces.GVW =
            20;
    });
    std::atomic<bool> done = false;
    std::atomic<int> last = 20;
    std::thread writer([&] {
        for (int k = 21; !done; ++k) {
            s.Edit([k](CSettings& t) {
                t.Analysis.NPOINTS_ALONG_BEAM = k;
                t.Analysis.Stepping.NSTEPS = k;
                t.Plot.LINEWIDTH = k;
                t.General.DecimalPlaces.GVW = k;
            });
            last = k;
        }
    });
    // Waits until the writer has made at least one edit, so the reads overlap edits.
    while (last == 20)
        std::this_thread::yield();
    int torn = 0;
    for (int i = 0; i < 500000; ++i) {
        const CSettings::Analysis_Config a = s.GetAnalysisCopy();
        // Checks a copy of the one group and then a copy of the whole object, whose fields span
        // three groups.
        torn += a.NPOINTS_ALONG_BEAM != a.Stepping.NSTEPS;
        const CSettings c = s.GetCopy();
        torn += c.Analysis.NPOINTS_ALONG_BEAM != c.Plot.LINEWIDTH || c.Plot.LINEWIDTH != c.General.DecimalPlaces.GVW;
    }
    done = true;
    writer.join();
    EXPECT_EQ(torn, 0);

    CSettings other;
    // After the writer has stopped, a copy by Assign holds the last value written.
    other.Assign(s);
    EXPECT_EQ(other.Plot.LINEWIDTH, last);
}

// The options of a run the program starts: the points per span bounded as every solver
// bounds them, whatever an edit left in the field, and the process's thread count.
TEST(Settings, AnalysisOptionsTakeTheBoundedPointsAndTheProgramsThreads)
{
    // The points per span are bounded to the range 1 to MaxPointsAlongBeam, even for values an
    // edit sets but a load would refuse, such as 0 or -5.
    const struct {
        int field;
        int points;
    } cases[] = {{100, 100},
                 {21, 21},
                 {0, 1},
                 {-5, 1},
                 {CBeamAnalysis::MaxPointsAlongBeam + 1, CBeamAnalysis::MaxPointsAlongBeam}};
    // With the thread scope set to 3, every options object built inside it carries 3 threads.
    const CAnalysisThreadsScope threads(3);
    for (const auto& c : cases) {
        CSettings s;
        s.Edit([&](CSettings& t) { t.Analysis.NPOINTS_ALONG_BEAM = c.field; });
        const AnalysisOptions o = AnalysisOptionsFromSettings(s);
        EXPECT_EQ(o.nPointsPerSpan, c.points) << c.field;
        EXPECT_EQ(o.path, AnalysisPath::Fast);
        EXPECT_EQ(o.nThreads, 3);
    }
}

// Each bounded field has one row, named by its path, and its default lies in its range:
// a range that left out the default would put a reset file's value back to one it refuses.
TEST(Settings, EveryBoundedFieldHoldsItsDefault)
{
    CSettings defaults;
    std::set<std::wstring> names;
    // Entries without a range are skipped; each bounded one must have a unique name and hold its
    // default.
    for (const SettingEntry& b : GetSettingEntries()) {
        if (!HasSettingRange(b))
            continue;
        EXPECT_TRUE(names.insert(b.sName).second) << WideToUtf8(b.sName);
        EXPECT_TRUE(InSettingRange(b, defaults)) << WideToUtf8(b.sName);
        // pField gives the address of the entry's field in an object; looking that address up must
        // return the same entry, so no two rows name one field.
        EXPECT_EQ(FindSettingEntry(defaults, b.pField(defaults)), &b) << WideToUtf8(b.sName);
    }
    // Checks that the rows reach the first and the last groups.
    EXPECT_EQ(names.count(L"Analysis.NPOINTS_ALONG_BEAM"), 1u);
    EXPECT_EQ(names.count(L"Plot.Colours.CLR_SLOWDOWN"), 1u);
}

}
