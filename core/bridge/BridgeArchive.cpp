/*
 * Reads and writes bridges and bridge sets, with one serialize function for each that the loading
 * and the saving archive both run, so the order of fields is the file's layout. Saving checks the
 * values before writing any field. Loading checks them after the last field is read and before
 * anything is built from them, so a file holds only what is read back, and an out-of-range file is
 * refused with the element's name. Bridge sets are also tallied, in both directions, against the
 * case-wide bound on generated bridges.
 */
#include "core/archive/ArchiveImpl.h"
#include "core/bounds/Bounds.h"
#include "core/bounds/ElementChecks.h"
#include "core/bridge/Bridge.h"
#include "core/bridge/BridgeSet.h"

template <class Archive>
void CBridge::serialize(Archive& ar, const unsigned int)
{
    using boost::serialization::make_nvp;
    // The writer refuses what the reader would.
    if constexpr (!Archive::is_loading::value)
        ThrowIfRefused(*this, CheckBridgeValues(*this));
    ar& make_nvp("CElement", boost::serialization::base_object<CElement>(*this));
    // The enum goes through a plain int, so the file holds a number, and an unknown number read
    // back is caught by the check rather than passed on by the cast.
    int config = static_cast<int>(m_Config);
    ar& make_nvp("m_Config", config);
    ar& make_nvp("m_SpanLength", m_SpanLength);
    ar& make_nvp("m_vSpans", m_vSpans);
    if constexpr (Archive::is_loading::value) {
        m_Config = static_cast<BridgeConfig>(config);
        // The values are checked before SetupBeam, so the beam is built only from an arrangement
        // and spans in range.
        ThrowIfRefused(*this, CheckBridgeValues(*this));
        SetupBeam();
    }
}

namespace {

// A set's bridges are counted with those of the sets before it before any is generated:
// the reader refuses a case whose sets together pass the bound, and the writer a case the
// reader would refuse.
template <class Archive>
void TallyBridges(Archive& ar, const CBridgeSet& set)
{
    const std::int64_t total = TallySetBridges(ar, set.m_nBridge);
    // For example, sets of 60,000 and then 50,000 bridges give the second a total of 110,000,
    // which is above 100,000, so the second set is refused.
    if (total > Bounds::MaxCaseSetBridges)
        ThrowIfRefused(set, L"its " + BoundNumber(set.m_nBridge) + L" bridges make " +
                                BoundNumber(static_cast<double>(total)) +
                                L" with the bridge sets before it; the bridge sets of a case make at most " +
                                BoundNumber(static_cast<double>(Bounds::MaxCaseSetBridges)) + L" bridges together");
}

}

template <class Archive>
void CBridgeSet::serialize(Archive& ar, const unsigned int)
{
    using boost::serialization::make_nvp;
    if constexpr (!Archive::is_loading::value) {
        ThrowIfRefused(*this, CheckBridgeSetValues(*this));
        TallyBridges(ar, *this);
    }
    ar& make_nvp("CElement", boost::serialization::base_object<CElement>(*this));
    ar& make_nvp("m_StartL", m_StartL);
    ar& make_nvp("m_EndL", m_EndL);
    ar& make_nvp("m_nBridge", m_nBridge);
    int config = static_cast<int>(m_Config);
    ar& make_nvp("m_Config", config);
    if constexpr (Archive::is_loading::value) {
        m_Config = static_cast<BridgeConfig>(config);
        ThrowIfRefused(*this, CheckBridgeSetValues(*this));
        // The values are checked first, so the count added to the tally is within its own range;
        // the tally then runs before GenerateBridges, so the case-wide bound holds before any
        // bridge is built.
        TallyBridges(ar, *this);
        // A stored set holds its range and count, so it generates its bridges from the count.
        m_bByStep = false;
        GenerateBridges();
    }
}

QEL_INSTANTIATE_SERIALIZE(CBridge);
QEL_INSTANTIATE_SERIALIZE(CBridgeSet);

BOOST_CLASS_EXPORT_IMPLEMENT(CBridge)
BOOST_CLASS_EXPORT_IMPLEMENT(CBridgeSet)
