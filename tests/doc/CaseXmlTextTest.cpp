// Texts holding characters that XML 1.0 has no place for: the XML case file stays
// well-formed for a reader that is not ours, and QEL gives every text back as it was.
#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/doc/CaseFile.h"
#include "core/bridge/Bridge.h"
#include "core/loads/LoadModel.h"
#include "platform/base/CLocale.h"

namespace {

using namespace std::string_literals;

// Each text once as a bridge's description; all of them joined as the case notes.
CaseContents CaseWithTexts(const std::vector<std::wstring>& texts)
{
    CaseContents c;
    std::wstring all;
    int id = 0;
    for (const std::wstring& t : texts) {
        c.m_vBridge.push_back(std::make_shared<CBridge>(++id, t, BC_ONESPAN, 20.0));
        all += t + L"|";
    }
    c.m_vLoadModel.push_back(std::make_shared<CLoadModel>(1, all));
    c.m_sCaseRef = all;
    c.m_sCaseNotes = all;
    return c;
}

void ExpectSameTexts(const CaseContents& back, const CaseContents& c)
{
    ASSERT_EQ(back.m_vBridge.size(), c.m_vBridge.size());
    for (std::size_t i = 0; i < c.m_vBridge.size(); ++i)
        EXPECT_EQ(back.m_vBridge[i]->m_Description, c.m_vBridge[i]->m_Description) << i;
    ASSERT_EQ(back.m_vLoadModel.size(), 1u);
    EXPECT_EQ(back.m_vLoadModel[0]->m_Description, c.m_vLoadModel[0]->m_Description);
    EXPECT_EQ(back.m_sCaseRef, c.m_sCaseRef);
    EXPECT_EQ(back.m_sCaseNotes, c.m_sCaseNotes);
}

// The first error Qt's own XML reader finds, or "" for a well-formed document.
std::string XmlError(const std::string& data)
{
    QXmlStreamReader reader(QByteArray::fromStdString(data));
    while (!reader.atEnd())
        reader.readNext();
    if (!reader.hasError())
        return {};
    return reader.errorString().toStdString() + " at line " + std::to_string(reader.lineNumber());
}

TEST(CaseXmlText, CharactersXmlForbidsAreWrittenSoThatAnyReaderReadsTheFile)
{
    const std::vector<std::wstring> texts = {
        L"nul \0 inside"s,
        L"bell \a, backspace \b, escape \x1b, unit separator \x1f",
        L"vertical tab \v, form feed \f",
        L"noncharacters \xFFFE and \xFFFF",
        L"tab \t, line feed \n, carriage return \r kept",
        L"<markup> & \"quotes\" 'too'",
        L"bridge \U0001F309 and \x7f \x85 \xFDEF",
        // The character that marks an encoded one, alone and as if it began a mark.
        L"\xFDD0 alone, \xFDD0"
        L"41; and \xFDD0",
        L"",
    };
    const CaseContents c = CaseWithTexts(texts);
    for (const bool bBinary : {false, true}) {
        SCOPED_TRACE(bBinary ? "binary" : "XML");
        const std::string data = MakeCaseFileData(c, bBinary);
        if (!bBinary) {
            EXPECT_EQ(XmlError(data), "");
        }
        CaseContents back;
        ReadCaseFileData(data, back);
        ExpectSameTexts(back, c);
    }
}

// The text of every element "value" as another XML reader gives it: what any program that
// reads the file gets of the case's texts.
std::vector<std::wstring> ValuesReadByAnotherReader(const std::string& data)
{
    std::vector<std::wstring> values;
    QXmlStreamReader reader(QByteArray::fromStdString(data));
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("value"))
            values.push_back(reader.readElementText().toStdWString());
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return values;
}

// A line end of any kind in a text comes back as it was, to QEL and to any reader that
// follows XML (which reads a carriage return written as it stands as a line feed).
TEST(CaseXmlText, LineEndsOfEveryKindComeBackToQELAndToAnotherReader)
{
    const std::vector<std::wstring> texts = {
        L"carriage return\ronly", L"line feed\nonly", L"both\r\nas typed", L"\r\n\r\r\n\n", L"\rfirst and last\r",
    };
    const CaseContents c = CaseWithTexts(texts);
    const std::string data = MakeCaseFileData(c, false);
    EXPECT_EQ(data.find('\r'), std::string::npos) << "a carriage return written as it stands";
    CaseContents back;
    ReadCaseFileData(data, back);
    ExpectSameTexts(back, c);

    const std::vector<std::wstring> values = ValuesReadByAnotherReader(data);
    std::vector<std::wstring> expected = {c.m_sCaseRef, c.m_sCaseNotes, c.m_vLoadModel[0]->m_Description};
    for (const auto& b : c.m_vBridge)
        expected.push_back(b->m_Description);
    for (const std::wstring& t : expected)
        EXPECT_NE(std::find(values.begin(), values.end(), t), values.end()) << WideToUtf8(t);

    // A file of before holds them as they stand; QEL reads them back as they were.
    std::string before;
    std::size_t from = 0;
    for (std::size_t at = data.find("&#13;"); at != std::string::npos; from = at + 5, at = data.find("&#13;", from))
        before.append(data, from, at - from).push_back('\r');
    before.append(data, from);
    EXPECT_NE(before.find('\r'), std::string::npos);
    CaseContents old;
    ReadCaseFileData(before, old);
    ExpectSameTexts(old, c);
}

// A file written before, with such characters as they are and a lone U+FDD0 followed by
// what looks like no mark, opens with the texts it holds.
TEST(CaseXmlText, AFileWrittenBeforeWithTheCharactersAsTheyAreStillOpens)
{
    const std::wstring stored = L"bell \a, \xFFFF, \xFDD0zz; \xFDD0"
                                L"12 and \xFDD0";
    const std::string placeholder = "PLACEHOLDER";
    std::string data = MakeCaseFileData(CaseWithTexts({Utf8ToWide(placeholder)}), false);
    const std::string raw = WideToUtf8(stored);
    for (std::size_t at = data.find(placeholder); at != std::string::npos; at = data.find(placeholder, at + raw.size()))
        data.replace(at, placeholder.size(), raw);
    CaseContents back;
    ReadCaseFileData(data, back);
    ASSERT_EQ(back.m_vBridge.size(), 1u);
    EXPECT_EQ(back.m_vBridge[0]->m_Description, stored);
    EXPECT_EQ(back.m_sCaseNotes, stored + L"|");
}

} // namespace
