#pragma once
// Every wide string is archived as a class of its own holding one item "value".
// XML archives get the text as UTF-8 converted here, not through the C library's
// multibyte functions, so the file does not depend on the process locale.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <string>
#include <type_traits>

#include <boost/archive/xml_oarchive.hpp>
#include "core/archive/CaseOArchive.h"
#include <boost/serialization/level.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/tracking.hpp>

#include "platform/base/CLocale.h"

#include "core/archive/ArchiveError.h"

class CXmlIArchive;

// Well-formed UTF-8: no stray or missing continuation bytes, no overlong forms, no
// surrogates, nothing past U+10FFFF.
inline bool IsValidUtf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t n = 0;
        char32_t cp = 0, min = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0) {
            n = 1, cp = c & 0x1F, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2, cp = c & 0x0F, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3, cp = c & 0x07, min = 0x10000;
        } else {
            return false;
        }
        if (i + n >= s.size())
            return false;
        for (std::size_t k = 1; k <= n; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

// A text of Unicode scalar values only: what an XML file can hold and give back.
inline bool IsValidWide(std::wstring_view s)
{
    for (wchar_t c : s) {
        const auto cp = static_cast<std::uint32_t>(c);
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
    }
    return true;
}

// XML 1.0 holds no control character but tab, line feed and carriage return, neither
// U+FFFE nor U+FFFF, and nothing that is no Unicode character. In an XML archive such a
// character is written as U+FDD0, its number in hexadecimal and ';' (U+FDD0 is a
// noncharacter: no typed text holds it); U+FDD0 itself is written so as well. A U+FDD0 not
// followed by that form, as a file of before may hold, reads as it stands.
inline constexpr wchar_t kXmlEscapeChar = 0xFDD0;

inline bool NeedsXmlEscape(wchar_t wc)
{
    const auto c = static_cast<std::uint32_t>(wc);
    if (c < 0x20)
        return c != 0x9 && c != 0xA && c != 0xD;
    return c == static_cast<std::uint32_t>(kXmlEscapeChar) || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE ||
           c == 0xFFFF || c > 0x10FFFF;
}

inline std::wstring EscapeForXml(std::wstring_view s)
{
    std::wstring out;
    out.reserve(s.size());
    for (const wchar_t wc : s) {
        if (!NeedsXmlEscape(wc)) {
            out += wc;
            continue;
        }
        out += kXmlEscapeChar;
        const auto c = static_cast<std::uint32_t>(wc);
        bool bDigits = false;
        for (int shift = 28; shift >= 0; shift -= 4) {
            const std::uint32_t d = (c >> shift) & 0xF;
            if (d == 0 && !bDigits && shift > 0)
                continue;
            bDigits = true;
            out += static_cast<wchar_t>(d < 10 ? L'0' + d : L'A' + (d - 10));
        }
        out += L';';
    }
    return out;
}

inline std::wstring UnescapeFromXml(std::wstring_view s)
{
    if (s.find(kXmlEscapeChar) == std::wstring_view::npos)
        return std::wstring(s);
    std::wstring out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != kXmlEscapeChar) {
            out += s[i];
            continue;
        }
        std::uint32_t c = 0;
        std::size_t n = 0;
        for (; n < 8 && i + 1 + n < s.size(); ++n) {
            const wchar_t h = s[i + 1 + n];
            const int d = h >= L'0' && h <= L'9' ? h - L'0' : h >= L'A' && h <= L'F' ? h - L'A' + 10 : -1;
            if (d < 0)
                break;
            c = (c << 4) | static_cast<std::uint32_t>(d);
        }
        if (n == 0 || i + 1 + n >= s.size() || s[i + 1 + n] != L';') {
            out += s[i];
            continue;
        }
        out += static_cast<wchar_t>(c);
        i += n + 1;
    }
    return out;
}

class CArchiveWString {
public:
    // pbUnreadable: a text that cannot be read sets it and leaves text as it was, where
    // otherwise it fails the archive.
    explicit CArchiveWString(std::wstring& text, bool* pbUnreadable = nullptr)
        : m_pText(&text), m_pbUnreadable(pbUnreadable)
    {
    }

private:
    friend class boost::serialization::access;

    template <class Archive>
    void save(Archive& ar, const unsigned int) const
    {
        if constexpr (kIsXmlOArchive<Archive>) {
            // A carriage return stays: the case's archive writes it as a character reference.
            const bool bEscape = std::any_of(m_pText->begin(), m_pText->end(), NeedsXmlEscape);
            std::string utf8 = WideToUtf8(bEscape ? EscapeForXml(*m_pText) : *m_pText);
            ar << boost::serialization::make_nvp("value", utf8);
        } else {
            std::wstring text = *m_pText;
            ar << boost::serialization::make_nvp("value", text);
        }
    }

    template <class Archive>
    void load(Archive& ar, const unsigned int)
    {
        if constexpr (std::is_same_v<Archive, CXmlIArchive>) {
            std::string utf8;
            ar >> boost::serialization::make_nvp("value", utf8);
            if (!IsValidUtf8(utf8)) {
                if (!m_pbUnreadable)
                    ThrowArchiveError("a text is not valid UTF-8");
                *m_pbUnreadable = true;
                return;
            }
            std::wstring text = UnescapeFromXml(Utf8ToWide(utf8));
            // What a binary archive refuses, an XML one refuses alike.
            if (!IsValidWide(text)) {
                if (!m_pbUnreadable)
                    ThrowArchiveError("a text holds a character that is no Unicode character");
                *m_pbUnreadable = true;
                return;
            }
            *m_pText = std::move(text);
        } else {
            std::wstring text;
            ar >> boost::serialization::make_nvp("value", text);
            // Saved as XML, such a text would not come back the same.
            if (!IsValidWide(text)) {
                if (!m_pbUnreadable)
                    ThrowArchiveError("a text holds a character that is no Unicode character");
                *m_pbUnreadable = true;
                return;
            }
            *m_pText = std::move(text);
        }
    }

    BOOST_SERIALIZATION_SPLIT_MEMBER()

    std::wstring* m_pText;
    bool* m_pbUnreadable;
};

// A wrapper on the stack is never the target of a pointer: do not track it.
BOOST_CLASS_TRACKING(CArchiveWString, boost::serialization::track_never)

// ar & ArchiveWString("m_Description", m_Description);
template <class Archive>
void ArchiveWString(Archive& ar, const char* name, std::wstring& text)
{
    CArchiveWString item(text);
    ar& boost::serialization::make_nvp(name, item);
}
