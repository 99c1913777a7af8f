/*
 * Archives the beam, the results along a span, and the beam results. The beam and each span's
 * results are checked before saving and again after loading, and a non-empty refusal becomes a
 * CElementValueError that names the stored item. The beam results archive the beam through its
 * pointer, then the span results and the reactions, so the checks run for every nested object.
 */
#include <string>

#include "core/archive/ArchiveImpl.h"
#include "core/beam/Beam.h"
#include "core/beam/BeamResults.h"
#include "core/beam/MbrResults.h"
#include "core/bounds/ElementChecks.h"
#include "platform/base/CLocale.h"

namespace {

// Stored results hold a beam and the results along its spans, no element of their own:
// the refusal names them. The writer refuses what the reader would.
void ThrowIfStoredRefused(const char* what, const std::wstring& sRefusal)
{
    // An empty refusal means every check passed; the wide refusal text is turned into UTF-8 for
    // the message.
    if (!sRefusal.empty())
        throw CElementValueError(std::string("The stored results hold ") + what + ": " + WideToUtf8(sRefusal));
}

}

template <class Archive>
void CBeam::serialize(Archive& ar, const unsigned int)
{
    using boost::serialization::make_nvp;
    // Checking before writing keeps any file from holding values that loading would refuse.
    if constexpr (!Archive::is_loading::value)
        ThrowIfStoredRefused("a beam", CheckBeamValues(*this));
    // The order of these items is the layout of the file: reordering them breaks reading files
    // already written.
    ar& make_nvp("m_nSpans", m_nSpans);
    ar& make_nvp("m_nRestraints", m_nRestraints);
    ar& make_nvp("m_Length", m_Length);
    ar& make_nvp("m_vL", m_vL);
    ar& make_nvp("m_vEI", m_vEI);
    ar& make_nvp("m_vR", m_vR);
    // The check runs only after every field has been read, so it sees the whole beam, and a
    // refusal ends the load.
    if constexpr (Archive::is_loading::value)
        ThrowIfStoredRefused("a beam", CheckBeamValues(*this));
}

template <class Archive>
void CMbrResults::serialize(Archive& ar, const unsigned int)
{
    using boost::serialization::make_nvp;
    if constexpr (!Archive::is_loading::value)
        ThrowIfStoredRefused("the results along a span", CheckMemberResultValues(*this));
    ar& make_nvp("x", x);
    ar& make_nvp("M", M);
    ar& make_nvp("V", V);
    ar& make_nvp("R", R);
    ar& make_nvp("D", D);
    if constexpr (Archive::is_loading::value)
        ThrowIfStoredRefused("the results along a span", CheckMemberResultValues(*this));
}

template <class Archive>
void CBeamResults::serialize(Archive& ar, const unsigned int)
{
    using boost::serialization::make_nvp;
    // CBeam has a virtual destructor; its pointer is archived through the export implemented at
    // the end of this file.
    ar& make_nvp("m_pBeam", m_pBeam);
    ar& make_nvp("m_vMbrRes", m_vMbrRes);
    ar& make_nvp("m_vReactions", m_vReactions);
}

QEL_INSTANTIATE_SERIALIZE(CBeam);
QEL_INSTANTIATE_SERIALIZE(CMbrResults);
QEL_INSTANTIATE_SERIALIZE(CBeamResults);

BOOST_CLASS_EXPORT_IMPLEMENT(CBeam)
BOOST_CLASS_EXPORT_IMPLEMENT(CBeamResults)
