/*
 * Instantiates the library's binary and XML output archive code for the case archives. It maps
 * class versions to the ones a legacy layout file carried. It also writes texts to XML with each
 * carriage return as a character reference. The XML archive writes its closing tag from its own
 * destructor.
 */
#include "core/archive/CaseOArchive.h"

#include <exception>

#include <boost/archive/detail/archive_serializer_map.hpp>
#include <boost/archive/impl/archive_serializer_map.ipp>
#include <boost/archive/impl/basic_binary_oarchive.ipp>
#include <boost/archive/impl/basic_binary_oprimitive.ipp>
#include <boost/archive/impl/basic_xml_oarchive.ipp>
#include <boost/archive/impl/xml_oarchive_impl.ipp>
#include <boost/serialization/singleton.hpp>
#include <boost/serialization/type_info_implementation.hpp>

#include "core/archive/ArchiveTraits.h"
#include "core/envelopes/EnvelopeResults.h"
#include "core/reference/ReferenceCollection.h"
#include "core/reference/ReferenceSet.h"

namespace boost::archive {
// The library's implementation files are included only here, so each archive's code is
// instantiated here once.
template class detail::archive_serializer_map<CBinaryOArchive>;
template class basic_binary_oprimitive<CBinaryOArchive, std::ostream::char_type, std::ostream::traits_type>;
template class basic_binary_oarchive<CBinaryOArchive>;
template class binary_oarchive_impl<CBinaryOArchive, std::ostream::char_type, std::ostream::traits_type>;
template class detail::archive_serializer_map<CXmlOArchive>;
template class basic_xml_oarchive<CXmlOArchive>;
template class xml_oarchive_impl<CXmlOArchive>;
}

namespace {

// The library's identity of T's class, so it can be compared with the class being written.
template <class T>
const boost::serialization::extended_type_info& TypeInfoOf()
{
    return boost::serialization::singleton<
        typename boost::serialization::type_info_implementation<T>::type>::get_const_instance();
}

}

// Only the three classes whose versions changed are mapped; every other class keeps version. It is
// called only when the archive writes the legacy layout.
unsigned int LegacyClassVersion(const boost::serialization::extended_type_info& eti, unsigned int version)
{
    if (eti == TypeInfoOf<CEnvelopeResults>())
        return kLegacyEnvelopeResultsVersion;
    if (eti == TypeInfoOf<CReferenceSet>())
        return kLegacyReferenceSetVersion;
    if (eti == TypeInfoOf<CReferenceCollection>())
        return kLegacyReferenceCollectionVersion;
    return version;
}

CBinaryOArchive::CBinaryOArchive(std::ostream& os, CaseLayout layout) : CCaseOArchive(layout, os, 0)
{
    // Flags 0: the header is written here, after the archive is whole.
    init(0);
}

// no_header keeps the library's constructor from writing the header; init() then writes it.
CXmlOArchive::CXmlOArchive(std::ostream& os, CaseLayout layout) : CCaseOArchive(layout, os, boost::archive::no_header)
{
    init();
}

CXmlOArchive::~CXmlOArchive()
{
    // As the library: not while an exception leaves the archive.
    if (std::uncaught_exceptions() == 0)
        windup();
}

void CXmlOArchive::save(const std::string& s)
{
    std::size_t from = 0;
    std::size_t cr = s.find('\r');
    // A text with no carriage return is written exactly as the library writes it.
    if (cr == std::string::npos) {
        Impl::save(s);
        return;
    }
    for (; cr != std::string::npos; cr = s.find('\r', from)) {
        Impl::save(s.substr(from, cr - from));
        put("&#13;");
        from = cr + 1;
    }
    // The tail after the last carriage return may be empty; for "a\r" it saves "".
    Impl::save(s.substr(from));
}
