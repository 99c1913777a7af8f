#include "tests/fuzz/Damage.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <string_view>
#include <vector>

#include "app/doc/CaseFile.h"

namespace {

using Rng = FuzzRng;

// Numbers that a length, count or id field can be made to say.
const std::int64_t kFieldValues[] = {0,
                                     1,
                                     -1,
                                     2,
                                     127,
                                     128,
                                     255,
                                     256,
                                     0x7FFF,
                                     0x8000,
                                     -5000,
                                     65535,
                                     65536,
                                     0x7FFFFFFF,
                                     -0x7FFFFFFF - 1,
                                     100000000000LL,
                                     0x7FFFFFFFFFFFFFFFLL};
const char* const kXmlNumbers[] = {"0",           "-1",    "-5000",  "5000", "32767", "32768",
                                   "99999999999", "1e308", "-1e308", "nan",  "inf",   "-0",
                                   "0x10",        "1.5",   "abc",    "",     " 7",    "18446744073709551615"};
const char* const kXmlAttributes[] = {
    "class_id=\"", "class_id_reference=\"", "object_id=\"_", "object_id_reference=\"_", "tracking_level=\"",
    "version=\"",  "class_name=\""};

void FlipBits(std::string& s, Rng& rng)
{
    if (s.empty())
        return;
    for (size_t n = 1 + Pick(rng, 4); n > 0; --n)
        s[Pick(rng, s.size())] ^= static_cast<char>(1u << Pick(rng, 8));
}

void SetBytes(std::string& s, Rng& rng)
{
    if (s.empty())
        return;
    for (size_t n = 1 + Pick(rng, 4); n > 0; --n)
        s[Pick(rng, s.size())] = static_cast<char>(Pick(rng, 256));
}

void Truncate(std::string& s, Rng& rng)
{
    s.resize(Pick(rng, s.size() + 1));
}

void InsertBytes(std::string& s, Rng& rng)
{
    std::string bytes(1 + Pick(rng, 16), '\0');
    for (char& c : bytes)
        c = static_cast<char>(Pick(rng, 256));
    s.insert(Pick(rng, s.size() + 1), bytes);
}

void DeleteBytes(std::string& s, Rng& rng)
{
    if (s.empty())
        return;
    const size_t at = Pick(rng, s.size());
    s.erase(at, 1 + Pick(rng, 16));
}

// The byte-level change number op (0 to 4), which every kind of file takes.
void ByteChange(size_t op, std::string& data, Rng& rng, std::string& ops)
{
    static constexpr struct {
        const char* name;
        void (*change)(std::string&, Rng&);
    } kChanges[] = {{"flip", FlipBits},
                    {"set", SetBytes},
                    {"truncate", Truncate},
                    {"insert", InsertBytes},
                    {"delete", DeleteBytes}};
    ops += kChanges[op].name;
    kChanges[op].change(data, rng);
}

// A binary field of 1, 2, 4 or 8 bytes anywhere made to hold a telling number.
void HugeField(std::string& s, Rng& rng)
{
    const size_t width = size_t(1) << Pick(rng, 4);
    if (s.size() < width)
        return;
    const std::int64_t value = kFieldValues[Pick(rng, std::size(kFieldValues))];
    std::memcpy(s.data() + Pick(rng, s.size() - width + 1), &value, width); // little-endian: the low bytes
}

// Positions of a text in s.
std::vector<size_t> FindAll(const std::string& s, std::string_view what)
{
    std::vector<size_t> at;
    for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1))
        at.push_back(p);
    return at;
}

// A tag name made longer, shorter or different (a closing tag longer than the name
// read it past the name's end in the library).
void EditTag(std::string& s, Rng& rng)
{
    const bool bClosing = Pick(rng, 3) != 0;
    const std::vector<size_t> at = FindAll(s, bClosing ? "</" : "<");
    if (at.empty())
        return;
    const size_t start = at[Pick(rng, at.size())] + (bClosing ? 2 : 1);
    const size_t end = s.find_first_of("> ", start);
    if (end == std::string::npos)
        return;
    switch (Pick(rng, 4)) {
    case 0: s.insert(end, std::string(1 + Pick(rng, 40), "XYZ_"[Pick(rng, 4)])); break;
    case 1: s.erase(start, std::min(end - start, 1 + Pick(rng, 4))); break;
    case 2: s.replace(start, end - start, "m_vBridgeSet_and_a_good_deal_longer_than_any_name"); break;
    default: s.replace(start, end - start, "item"); break;
    }
}

void EditAttribute(std::string& s, Rng& rng)
{
    const std::string name = kXmlAttributes[Pick(rng, std::size(kXmlAttributes))];
    std::vector<size_t> at = FindAll(s, name);
    if (at.empty()) {
        // Add one to a tag that lacks it.
        at = FindAll(s, "<item");
        if (at.empty())
            return;
        s.insert(at[Pick(rng, at.size())] + 5, " " + name + kXmlNumbers[Pick(rng, std::size(kXmlNumbers))] + "\"");
        return;
    }
    const size_t start = at[Pick(rng, at.size())] + name.size();
    const size_t end = s.find('"', start);
    if (end == std::string::npos)
        return;
    if (Pick(rng, 5) == 0)
        s.erase(start - name.size(), end + 1 - (start - name.size())); // the attribute gone
    else
        s.replace(start, end - start, kXmlNumbers[Pick(rng, std::size(kXmlNumbers))]);
}

// An element's text (a count, a number, a flag) replaced.
void EditNumber(std::string& s, Rng& rng)
{
    const std::vector<size_t> at = FindAll(s, ">");
    if (at.empty())
        return;
    const size_t start = at[Pick(rng, at.size())] + 1;
    const size_t end = s.find('<', start);
    if (end == std::string::npos || end - start > 40)
        return;
    s.replace(start, end - start, kXmlNumbers[Pick(rng, std::size(kXmlNumbers))]);
}

// One number of a list held as one text (the stored results) replaced, dropped or doubled.
void EditListNumber(std::string& s, Rng& rng)
{
    std::vector<size_t> lists;
    for (const std::vector<size_t> all = FindAll(s, ">"); size_t p : all)
        if (p + 2 < s.size() && std::isdigit(static_cast<unsigned char>(s[p + 1])) && s.find(' ', p) < s.find('<', p))
            lists.push_back(p + 1);
    if (lists.empty())
        return;
    const size_t start = lists[Pick(rng, lists.size())];
    const size_t end = s.find('<', start);
    if (end == std::string::npos)
        return;
    std::vector<size_t> tokens{start};
    for (size_t p = s.find(' ', start); p < end; p = s.find(' ', p + 1))
        tokens.push_back(p + 1);
    const size_t t = tokens[Pick(rng, tokens.size())];
    const size_t tEnd = std::min(s.find(' ', t), end);
    switch (Pick(rng, 3)) {
    case 0: s.replace(t, tEnd - t, kXmlNumbers[Pick(rng, std::size(kXmlNumbers))]); break;
    case 1: s.erase(t, tEnd - t + (tEnd < end ? 1 : 0)); break;
    default: s.insert(t, s.substr(t, tEnd - t) + " "); break;
    }
}

// A number of the file set at a limit of the README's table of accepted values, or just
// past one: the reader must take the one and refuse (or, in the settings, put back) the
// other. Mostly a field at its own limits; sometimes any number at any of them.
void LimitNumber(std::string& s, Rng& rng, std::string& ops)
{
    using Values = std::vector<const char*>;
    static const Values kSpan = {"0.1", "0.0999999", "1000", "1000.000001", "0", "-0"};
    static const Values kFactor = {"0", "1000", "1000.000001", "-0.000001"};
    static const Values kPosition = {"-1000", "-1000.000001", "1000", "1000.000001"};
    static const Values kDecimals = {"1", "0", "10", "11"};
    static const Values kGap = {"1", "0", "200", "201"};
    static const std::map<std::string_view, Values> kFields = {
        {"m_SpanLength", kSpan},
        {"m_StartL", kSpan},
        {"m_EndL", kSpan},
        {"item", kSpan},
        // 10 to 30 m by 2,000 bridges steps 0.01 m; by 2,001, less.
        {"m_nBridge", {"1", "0", "10000", "10001", "2001", "2002"}},
        {"magnitude", {"-10000", "-10000.01", "10000", "10000.01", "-1000", "1000", "1000.000001"}},
        {"location", kPosition},
        {"m_PointLoadStart", kPosition},
        {"width", {"0", "20", "20.000001", "-0.000001"}},
        {"cover", {"0", "2000", "2000.000001", "-0.000001"}},
        {"gamma", kFactor},
        {"value", kFactor},
        {"m_GammaPL", kFactor},
        {"m_GammaUDL", kFactor},
        {"m_GammaPUDL", kFactor},
        {"m_minL", {"0", "1e6", "1000000.1", "-0.1"}},
        {"m_maxL", {"0", "1e6", "1000000.1", "-0.1"}},
        {"m_StepSize", {"0.001", "0.000999", "1000", "1000.000001", "0"}},
        {"m_nStepPoints", {"0", "1", "100000", "100001", "-1"}},
        {"m_OverstressFactor", {"0.1", "0.0999999", "10", "10.000001"}},
        {"NPOINTS_ALONG_BEAM", {"21", "20", "10000", "10001"}},
        {"NO_AXLE_SPACINGS", {"3", "2", "1000", "1001"}},
        {"FACTOR", kDecimals},
        {"DISTANCE", kDecimals},
        {"SPAN", kDecimals},
        {"GVW", kDecimals},
        {"VEHLENGTH", kDecimals},
        {"STEPSIZE", {"0.001", "0.000999", "1000", "1000.000001"}},
        {"NSTEPS", {"1", "0", "10000", "10001"}},
        {"LINEWIDTH", {"1", "0", "20", "21"}},
        {"DATATIPDELAY", {"501", "500", "60000", "60001"}},
        {"TOP", kGap},
        {"BTM", kGap},
        {"LEFT", kGap},
        {"RIGHT", kGap},
        {"BETWN", kGap},
    };
    static const Values kAny = {"0.1",
                                "1000",
                                "-1000",
                                "1e-6",
                                "9.99e-7",
                                "1e12",
                                "1.000001e12",
                                "1e6",
                                "0.001",
                                "-0",
                                "-1e-300",
                                "4.9e-324",
                                "1.7976931348623157e308",
                                "10000",
                                "10001",
                                "2",
                                "0.75"};
    const bool bFields = Pick(rng, 4) != 0;
    // Elements that hold one number, by their field: (start, end, the field's limits). A
    // field is picked first, so that one a case holds once is as likely as the rest.
    struct Number {
        size_t start, end;
        const Values* values;
    };
    std::map<std::string_view, std::vector<Number>> fields;
    for (size_t p = s.find('>'); p != std::string::npos; p = s.find('>', p + 1)) {
        const size_t end = s.find('<', p + 1);
        if (end == std::string::npos || end == p + 1 || end - p > 40 ||
            !(std::isdigit(static_cast<unsigned char>(s[p + 1])) || s[p + 1] == '-'))
            continue;
        const size_t open = s.rfind('<', p);
        const auto field = kFields.find(std::string_view(s.data() + open + 1, p - open - 1));
        if (bFields && field == kFields.end())
            continue;
        const std::string text = s.substr(p + 1, end - p - 1);
        char* stop = nullptr;
        std::strtod(text.c_str(), &stop);
        if (stop == text.c_str() + text.size() && std::isdigit(static_cast<unsigned char>(text.back())))
            fields[bFields ? field->first : std::string_view()].push_back(
                {p + 1, end, bFields ? &field->second : &kAny});
    }
    if (fields.empty()) {
        ops += "limit (none)";
        return;
    }
    const std::vector<Number>& numbers = std::next(fields.begin(), static_cast<long>(Pick(rng, fields.size())))->second;
    const Number& n = numbers[Pick(rng, numbers.size())];
    const char* v = (*n.values)[Pick(rng, n.values->size())];
    const size_t open = s.rfind('<', n.start);
    ops += "limit " + s.substr(open + 1, n.start - open - 2) + "=" + v;
    s.replace(n.start, n.end - n.start, v);
}

// The start of the text of a random element holding text only (a number or a string), or
// npos; end gets its end.
size_t PickText(const std::string& s, Rng& rng, size_t& end, bool bStringsOnly)
{
    const std::vector<size_t> at = FindAll(s, bStringsOnly ? "<value>" : ">");
    if (at.empty())
        return std::string::npos;
    const size_t start = at[Pick(rng, at.size())] + (bStringsOnly ? 7 : 1);
    end = s.find('<', start);
    return end == std::string::npos ? std::string::npos : start;
}

// ---- DTDs and entities

// The document type with an internal subset, and a text that uses what it declares.
void DtdAndEntities(std::string& s, Rng& rng, std::string& ops)
{
    struct Variant {
        const char* name;
        const char* subset; // after "<!DOCTYPE boost_serialization"
        const char* use;    // put in a text
    };
    static const Variant kVariants[] = {
        {"entity", " [<!ENTITY d \"Deck\">]", "&d;"},
        {"laughs",
         " [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
         "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">"
         "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\"><!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">"
         "<!ENTITY i \"&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;\">]",
         "&i;"},
        {"external-zero", " [<!ENTITY z SYSTEM \"/dev/zero\">]", "&z;"},
        {"external-passwd", " [<!ENTITY p SYSTEM \"file:///etc/passwd\">]", "&p;"},
        {"external-net", " [<!ENTITY n SYSTEM \"http://127.0.0.1:9/none\">]", "&n;"},
        {"external-dtd", " SYSTEM \"/dev/zero\"", ""},
        {"parameter", " [<!ENTITY % p \"<!ENTITY x 'y'>\"> %p;]", "&x;"},
        {"recursive", " [<!ENTITY r \"&r;\">]", "&r;"},
        {"undeclared", "", "&nosuch;"},
        {"number-entity", " [<!ENTITY one \"1\">]", "&one;"},
        {"unclosed", " [<!ENTITY u \"never closed", ""},
    };
    const Variant& v = kVariants[Pick(rng, std::size(kVariants))];
    ops += std::string("dtd-") + v.name;
    const size_t at = s.find("<!DOCTYPE boost_serialization");
    if (at != std::string::npos)
        s.insert(at + std::strlen("<!DOCTYPE boost_serialization"), v.subset);
    else
        s.insert(0, std::string("<!DOCTYPE boost_serialization") + v.subset + ">\n");
    size_t end = 0;
    // Numbers too: an entity in a count, a flag or a length.
    const size_t start = PickText(s, rng, end, Pick(rng, 2) == 0);
    if (start != std::string::npos && *v.use)
        s.insert(start + Pick(rng, end - start + 1), v.use);
}

// Character references, comments, processing instructions and CDATA where a text stands.
void MarkupInText(std::string& s, Rng& rng, std::string& ops)
{
    static const char* const kMarkup[] = {
        "&#x31;", "&#0;", "&#x1;",           "&#xFFFE;", "&#xD800;",    "&#x110000;",    "&#99999999999;", "&#;",
        "&amp;",  "&lt;", "<!-- a note -->", "<!--",     "<?pi data?>", "<![CDATA[1]]>", "<![CDATA[",      "]]>"};
    const char* m = kMarkup[Pick(rng, std::size(kMarkup))];
    ops += std::string("markup ") + m;
    size_t end = 0;
    const size_t start = PickText(s, rng, end, Pick(rng, 2) == 0);
    if (start != std::string::npos)
        s.insert(start + Pick(rng, end - start + 1), m);
}

// ---- nesting

void DeepNesting(std::string& s, Rng& rng, std::string& ops)
{
    static const size_t kDepths[] = {64, 1000, 20000, 200000};
    const size_t depth = kDepths[Pick(rng, std::size(kDepths))];
    const bool bClosed = Pick(rng, 2) == 0;
    ops += "nesting " + std::to_string(depth) + (bClosed ? " closed" : " open");
    const std::vector<size_t> at = FindAll(s, "<");
    if (at.empty())
        return;
    const size_t where = at[Pick(rng, at.size())];
    const char* tag = Pick(rng, 2) == 0 ? "item" : "px";
    std::string open, close;
    open.reserve(depth * 6);
    for (size_t i = 0; i < depth; ++i)
        open += std::string("<") + tag + ">";
    if (bClosed)
        for (size_t i = 0; i < depth; ++i)
            close += std::string("</") + tag + ">";
    s.insert(where, open + close);
}

// ---- encodings and byte-order marks

std::string Widen(const std::string& s, bool bBigEndian, size_t width)
{
    std::string out;
    out.reserve(s.size() * width);
    for (char c : s) {
        std::string unit(width, '\0');
        unit[bBigEndian ? width - 1 : 0] = c;
        out += unit;
    }
    return out;
}

void Encoding(std::string& s, Rng& rng, std::string& ops)
{
    switch (Pick(rng, 9)) {
    case 0:
        ops += "utf8-bom";
        s.insert(0, "\xEF\xBB\xBF");
        break;
    case 1:
        ops += "utf16le-bom";
        s = "\xFF\xFE" + Widen(s, false, 2);
        break;
    case 2:
        ops += "utf16be-bom";
        s = "\xFE\xFF" + Widen(s, true, 2);
        break;
    case 3:
        ops += "utf16le";
        s = Widen(s, false, 2);
        break;
    case 4:
        ops += "utf32le-bom";
        s = std::string("\xFF\xFE\0\0", 4) + Widen(s, false, 4);
        break;
    case 5: {
        ops += "declared-utf16";
        const size_t at = s.find("UTF-8");
        if (at != std::string::npos)
            s.replace(at, 5, "UTF-16");
        break;
    }
    case 6: {
        // A Latin-1 letter where UTF-8 is declared, or declared too.
        ops += "latin1";
        const size_t at = s.find("UTF-8");
        if (at != std::string::npos && Pick(rng, 2) == 0)
            s.replace(at, 5, "ISO-8859-1");
        size_t end = 0;
        const size_t start = PickText(s, rng, end, true);
        if (start != std::string::npos)
            s.insert(start, "caf\xE9");
        break;
    }
    case 7: {
        ops += "bom-in-text";
        size_t end = 0;
        const size_t start = PickText(s, rng, end, Pick(rng, 2) == 0);
        if (start != std::string::npos)
            s.insert(start + Pick(rng, end - start + 1), Pick(rng, 2) ? "\xEF\xBB\xBF" : "\xFE\xFF");
        break;
    }
    default:
        ops += "utf16-bom-on-utf8";
        s.insert(0, Pick(rng, 2) ? "\xFF\xFE" : "\xFE\xFF");
        break;
    }
}

// ---- characters XML 1.0 forbids (and some it allows), in a text

const std::string kForbiddenUtf8[] = {
    std::string("\0", 1),
    "\x01",
    "\x07",
    "\x0B",
    "\x0C",
    "\x1B",
    "\x1F",
    "\xEF\xBF\xBE",     // U+FFFE
    "\xEF\xBF\xBF",     // U+FFFF
    "\xED\xA0\x80",     // a surrogate
    "\xC0\x80",         // an overlong NUL
    "\x80",             // a lone continuation byte
    "\xFF",             // no UTF-8 byte at all
    "\xF4\x90\x80\x80", // past U+10FFFF
    "\xC2\x85",         // U+0085, allowed
    "\xE2\x80\xA8",     // U+2028, allowed
    "\x7F",             // allowed
};

void ForbiddenInXmlText(std::string& s, Rng& rng, std::string& ops)
{
    const std::string& c = kForbiddenUtf8[Pick(rng, std::size(kForbiddenUtf8))];
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(c[0]));
    ops += std::string("char ") + hex + (c.size() > 1 ? "..." : "");
    size_t end = 0;
    const size_t start = PickText(s, rng, end, Pick(rng, 4) != 0);
    if (start != std::string::npos)
        s.insert(start + Pick(rng, end - start + 1), c);
}

// A binary case holds its texts as 32-bit characters: one of a run of letters replaced.
void ForbiddenInBinaryText(std::string& s, Rng& rng, std::string& ops)
{
    static const std::uint32_t kChars[] = {0,      1,      7,      0x1B,     0x7F,       0xFFFE,
                                           0xFFFF, 0xD800, 0xDFFF, 0x110000, 0x7FFFFFFF, 0x80000000u};
    // Two letters in a row, each as a 32-bit character, at any offset.
    std::vector<size_t> letters;
    for (size_t p = 0; p + 8 <= s.size() && letters.size() < 4096; ++p)
        if (std::isalpha(static_cast<unsigned char>(s[p])) && s[p + 1] == 0 && s[p + 2] == 0 && s[p + 3] == 0 &&
            std::isalpha(static_cast<unsigned char>(s[p + 4])) && s[p + 5] == 0 && s[p + 6] == 0 && s[p + 7] == 0)
            letters.push_back(p);
    const std::uint32_t c = kChars[Pick(rng, std::size(kChars))];
    ops += "wide char " + std::to_string(c);
    if (letters.empty())
        return;
    std::memcpy(s.data() + letters[Pick(rng, letters.size())], &c, 4);
}

// ---- many elements

// The end of the element that starts at start with tag name, or npos. Each search starts
// where the last one found its tag, so a long list costs one pass.
size_t ElementEnd(const std::string& s, size_t start, const std::string& name)
{
    const std::string open = "<" + name, close = "</" + name + ">";
    const auto nextOpen = [&](size_t from) {
        size_t o = s.find(open, from);
        // "<item_version>" is no "<item".
        while (o != std::string::npos && o + open.size() < s.size() && s[o + open.size()] != ' ' &&
               s[o + open.size()] != '>')
            o = s.find(open, o + open.size());
        return o;
    };
    int depth = 0;
    size_t o = nextOpen(start), c = s.find(close, start);
    while (c != std::string::npos) {
        if (o < c) {
            ++depth;
            o = nextOpen(o + open.size());
        } else {
            if (--depth == 0)
                return c + close.size();
            c = s.find(close, c + close.size());
        }
    }
    return std::string::npos;
}

// The number after "_" in an object id attribute at p, and its end.
long long IdAt(const std::string& s, size_t p, size_t& end)
{
    end = p;
    long long v = 0;
    while (end < s.size() && std::isdigit(static_cast<unsigned char>(s[end])))
        v = v * 10 + (s[end++] - '0');
    return v;
}

// The text with every object id and id reference n replaced by f(n).
template <class F>
std::string RenumberIds(const std::string& s, F f)
{
    std::string out;
    out.reserve(s.size() + s.size() / 8);
    size_t p = 0;
    while (true) {
        const size_t a = s.find("object_id", p);
        if (a == std::string::npos)
            break;
        const size_t q = s.find("\"_", a);
        if (q == std::string::npos || q > a + 24) {
            out.append(s, p, a + 9 - p);
            p = a + 9;
            continue;
        }
        size_t end = 0;
        const long long id = IdAt(s, q + 2, end);
        out.append(s, p, q + 2 - p);
        out += std::to_string(f(id));
        p = end;
    }
    out.append(s, p, std::string::npos);
    return out;
}

// A copy of an item as a later item of the same list is written: class details only on
// the first, a pointer's class by reference.
std::string AsLaterItem(std::string item)
{
    std::string out;
    size_t p = 0;
    while (true) {
        const size_t a = item.find(" class_id=\"", p);
        if (a == std::string::npos)
            break;
        const size_t tagEnd = item.find('>', a);
        const size_t idEnd = item.find('"', a + 11);
        const std::string id = item.substr(a + 11, idEnd - (a + 11));
        const size_t oid = item.find("object_id=", a);
        const bool bPointer = oid != std::string::npos && oid < tagEnd;
        out.append(item, p, a - p);
        if (bPointer)
            out += " class_id_reference=\"" + id + "\" " + item.substr(oid, tagEnd - oid);
        out += ">";
        p = tagEnd + 1;
    }
    out.append(item, p, std::string::npos);
    return out;
}

// One item of a list copied many times, the list's count and the object ids made to fit,
// so that the file stays well-formed and only its size is new. A bridge set's copies may
// each be made to build 10,000 three-span bridges.
void ManyElements(std::string& s, Rng& rng, std::string& ops)
{
    static const size_t kCopies[] = {1, 9, 99, 349, 999, 4999};
    size_t copies = kCopies[Pick(rng, std::size(kCopies))];
    // Lists whose items are elements: "<count>N</count>", an optional item version, "<item".
    std::vector<size_t> lists;
    for (size_t p : FindAll(s, "<count>")) {
        size_t q = s.find("</count>", p);
        if (q == std::string::npos)
            continue;
        q += 8;
        while (q < s.size() && std::isspace(static_cast<unsigned char>(s[q])))
            ++q;
        if (s.compare(q, 14, "<item_version>") == 0) {
            q = s.find("</item_version>", q);
            if (q == std::string::npos)
                continue;
            q += 15;
            while (q < s.size() && std::isspace(static_cast<unsigned char>(s[q])))
                ++q;
        }
        if (s.compare(q, 5, "<item") == 0 && (s[q + 5] == ' ' || s[q + 5] == '>'))
            lists.push_back(p);
    }
    if (lists.empty()) {
        // A settings file: one line of it repeated.
        const std::vector<size_t> lines = FindAll(s, "\n\t");
        ops += "many lines x" + std::to_string(copies);
        if (lines.empty())
            return;
        const size_t a = lines[Pick(rng, lines.size())] + 1, b = s.find('\n', a);
        if (b == std::string::npos)
            return;
        std::string line = s.substr(a, b + 1 - a), block;
        for (size_t i = 0; i < copies; ++i)
            block += line;
        s.insert(b + 1, block);
        return;
    }
    // Bridge sets more often than the rest: the most each copy builds. The case's list of
    // sets is the first list after its tag.
    const size_t setsAt = s.find("<m_vBridgeSet");
    const auto firstSets = std::lower_bound(lists.begin(), lists.end(), setsAt);
    const bool bSets = setsAt != std::string::npos && firstSets != lists.end() && *firstSets < s.find("</m_vBridgeSet");
    const size_t countAt = (bSets && Pick(rng, 2) == 0) ? *firstSets : lists[Pick(rng, lists.size())];
    const size_t countEnd = s.find("</count>", countAt);
    const long long count = std::atoll(s.c_str() + countAt + 7);
    // Its first item (the one whose class details the rest refer to).
    size_t itemAt = s.find("<item", countEnd);
    while (itemAt != std::string::npos && s[itemAt + 5] != ' ' && s[itemAt + 5] != '>')
        itemAt = s.find("<item", itemAt + 5);
    const size_t itemEnd = ElementEnd(s, itemAt, "item");
    if (itemEnd == std::string::npos)
        return;
    std::string item = AsLaterItem(s.substr(itemAt, itemEnd - itemAt));
    // At most 4 MB more: many elements, not a big case, which the sanitizers would take
    // minutes over.
    copies = std::max<size_t>(1, std::min(copies, (size_t(4) << 20) / std::max<size_t>(1, item.size())));
    const bool bBig = item.find("<m_nBridge>") != std::string::npos && Pick(rng, 3) == 0;
    if (bBig) {
        const auto set = [&](const char* tag, const char* value) {
            const size_t a = item.find(std::string("<") + tag + ">");
            const size_t b = item.find("</", a);
            if (a != std::string::npos && b != std::string::npos)
                item.replace(a + std::strlen(tag) + 2, b - (a + std::strlen(tag) + 2), value);
        };
        set("m_StartL", "1.0e+00");
        set("m_EndL", "1.0e+03");
        set("m_nBridge", "10000");
        set("m_Config", "3");
    }
    ops += std::string("many ") + (bBig ? "big sets" : "items") + " x" + std::to_string(copies);
    // The ids the item defines: [first, first + defined).
    long long first = -1, defined = 0;
    for (size_t p = item.find("object_id=\"_"); p != std::string::npos; p = item.find("object_id=\"_", p + 1)) {
        size_t end = 0;
        const long long id = IdAt(item, p + 12, end);
        if (first < 0)
            first = id;
        ++defined;
    }
    std::string block;
    for (size_t j = 1; j <= copies; ++j)
        block += defined == 0 ? item : RenumberIds(item, [&](long long id) {
            return id >= first && id < first + defined ? id + defined * static_cast<long long>(j) : id;
        });
    std::string tail = s.substr(itemEnd);
    if (defined > 0)
        tail = RenumberIds(tail, [&](long long id) {
            return id >= first + defined ? id + defined * static_cast<long long>(copies) : id;
        });
    s = s.substr(0, countAt + 7) + std::to_string(count + static_cast<long long>(copies)) +
        s.substr(countEnd, itemEnd - countEnd) + block + tail;
}

// The class id a pointer's tag at p gives (its class_id or class_id_reference), or -1.
long long PointerClass(const std::string& s, size_t p)
{
    const size_t tagEnd = s.find('>', p);
    for (const char* attr : {" class_id=\"", " class_id_reference=\""}) {
        const size_t a = s.find(attr, p);
        if (a != std::string::npos && a < tagEnd) {
            size_t end = 0;
            return IdAt(s, a + std::strlen(attr), end);
        }
    }
    return -1;
}

// A list of pointers given more items that refer back to an object already read, of the
// list's own class (the library's object tracking): one result listed for many bridges or
// by another set, a load model or a set listed twice. Only the count changes besides.
void RepeatedReferences(std::string& s, Rng& rng, std::string& ops)
{
    static const size_t kCopies[] = {1, 2, 9, 99, 999, 9999};
    const size_t copies = kCopies[Pick(rng, std::size(kCopies))];
    ops += "repeated reference x" + std::to_string(copies);
    // Lists whose first item is a pointer: "<count>N</count>", an item version, "<item>", "<px".
    struct List {
        size_t countAt, itemEnd;
        long long cls;
    };
    std::vector<List> lists;
    for (size_t p : FindAll(s, "<count>")) {
        const size_t item = s.find("<item>", p);
        const size_t px = s.find("<px", p);
        if (item == std::string::npos || px == std::string::npos || px < item || px > item + 32 ||
            s.find("</count>", p) > item)
            continue;
        const size_t end = ElementEnd(s, item, "item");
        const long long cls = PointerClass(s, px);
        if (end != std::string::npos && cls >= 0)
            lists.push_back({p, end, cls});
    }
    if (lists.empty())
        return;
    const List& list = lists[Pick(rng, lists.size())];
    // Objects of that class read before the copies go in.
    std::vector<long long> objects;
    for (size_t p = s.find("<px"); p != std::string::npos && p < list.itemEnd; p = s.find("<px", p + 3)) {
        const size_t tagEnd = s.find('>', p);
        const size_t oid = s.find(" object_id=\"_", p);
        if (oid == std::string::npos || oid > tagEnd || PointerClass(s, p) != list.cls)
            continue;
        size_t end = 0;
        objects.push_back(IdAt(s, oid + 13, end));
    }
    if (objects.empty())
        return;
    const long long object = objects[Pick(rng, objects.size())];
    const std::string item = "<item><px class_id_reference=\"" + std::to_string(list.cls) +
                             "\" object_id_reference=\"_" + std::to_string(object) + "\"></px></item>";
    std::string block;
    block.reserve(item.size() * copies);
    for (size_t i = 0; i < copies; ++i)
        block += item;
    s.insert(list.itemEnd, block);
    const size_t countEnd = s.find("</count>", list.countAt);
    const long long count = std::atoll(s.c_str() + list.countAt + 7);
    s.replace(list.countAt + 7, countEnd - (list.countAt + 7), std::to_string(count + static_cast<long long>(copies)));
}

// The damage of a small text of lines (the profile, a recovery note): the byte-level
// changes, bytes of the text's own syntax where they may be taken apart, long lines and
// random bytes in place of it all.
std::string DamageText(const std::string& seed, Rng& rng, std::string& ops)
{
    static const char* const kSyntax[] = {"\n", "\r", "\r\n", "%",  "%0",          "%zz",       "%0A", "=",
                                          "[",  "]",  "\\",   "\"", "@ByteArray(", "@Variant(", ";",   "\0"};
    std::string data = seed;
    for (size_t n = 1 + Pick(rng, 3); n > 0; --n) {
        if (!ops.empty())
            ops += ", ";
        const size_t op = Pick(rng, 9);
        switch (op) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4: ByteChange(op, data, rng, ops); break;
        case 5:
        case 6: {
            ops += "syntax";
            for (size_t k = 1 + Pick(rng, 8); k > 0; --k)
                data.insert(Pick(rng, data.size() + 1), kSyntax[Pick(rng, std::size(kSyntax))]);
            break;
        }
        case 7: {
            const size_t length = size_t(1000) << Pick(rng, 11); // 1 kB to 1 MB
            ops += "long line of " + std::to_string(length);
            data.insert(Pick(rng, data.size() + 1), std::string(length, "a%=\xff"[Pick(rng, 4)]));
            break;
        }
        default: {
            ops += "random 2000";
            data.assign(2000, '\0');
            for (char& c : data)
                c = static_cast<char>(Pick(rng, 256));
            break;
        }
        }
    }
    return data;
}

}

size_t Pick(FuzzRng& rng, size_t n)
{
    return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(rng);
}

std::string Damage(const std::string& seed, FileKind kind, FuzzRng& rng, std::string& ops)
{
    if (kind == FileKind::Profile || kind == FileKind::RecoveryNote)
        return DamageText(seed, rng, ops);
    const bool bXml = kind != FileKind::BinaryCase;
    std::string data = seed;
    int binaryMode = 0;
    if (!bXml) {
        binaryMode = static_cast<int>(Pick(rng, 5)); // 0: whole file, 1-3: sealed again, 4: no trailer
        if (binaryMode != 0)
            data.resize(data.size() - CaseTrailerSize);
        ops += binaryMode == 0 ? "whole: " : binaryMode == 4 ? "no trailer: " : "sealed: ";
    }
    for (size_t n = 1 + Pick(rng, 3); n > 0; --n) {
        if (ops.size() && ops.back() != ' ')
            ops += ", ";
        // The byte-level changes, then the kind's own.
        const size_t op = Pick(rng, bXml ? 19 : 9);
        switch (op) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4: ByteChange(op, data, rng, ops); break;
        case 5:
        case 6:
            if (bXml) {
                ops += "number";
                EditNumber(data, rng);
            } else {
                ops += "field";
                HugeField(data, rng);
            }
            break;
        case 7:
            if (bXml) {
                ops += "tag";
                EditTag(data, rng);
            } else {
                ForbiddenInBinaryText(data, rng, ops);
            }
            break;
        case 8:
            if (bXml) {
                ops += "attribute";
                EditAttribute(data, rng);
            } else {
                ops += "bom";
                data.insert(0, Pick(rng, 2) ? "\xEF\xBB\xBF" : "\xFF\xFE");
            }
            break;
        case 9:
            ops += "list number";
            EditListNumber(data, rng);
            break;
        case 10: DtdAndEntities(data, rng, ops); break;
        case 11: MarkupInText(data, rng, ops); break;
        case 12: DeepNesting(data, rng, ops); break;
        case 13: Encoding(data, rng, ops); break;
        case 14: ForbiddenInXmlText(data, rng, ops); break;
        case 15: ManyElements(data, rng, ops); break;
        case 16: RepeatedReferences(data, rng, ops); break;
        default: LimitNumber(data, rng, ops); break;
        }
    }
    if (!bXml && binaryMode >= 1 && binaryMode <= 3)
        data = SealCaseArchive(std::move(data)); // the trailer then fits the damaged archive
    return data;
}
