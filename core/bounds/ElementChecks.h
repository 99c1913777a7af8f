#pragma once
// The numbers each case element holds, tested against their ranges (Bounds.h). The case
// reader tests an element once it has read it and the writer before it writes it, so a
// file holds only what the reader takes back.
//     Bridge 3 "20 m single span": span 2 is not a number; it must be from 0.1 m to 1,000 m

#include <stdexcept>
#include <string>

class CElement;
class CBeam;
class CBridge;
class CBridgeSet;
class CLoadModel;
class CMbrResults;
class CReferenceCollection;

// A value of an element out of its range; what() names the element and the field (UTF-8).
class CElementValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The writer of stored results met a number that is not finite. It looks at each number as
// it writes it and names nothing; the collection that holds the results, on catching it,
// refuses with the name of the entry (CheckRefCollectionResults).
class CNotFiniteResult : public std::runtime_error {
public:
    CNotFiniteResult() : std::runtime_error("a stored result is not a finite number") {}
};

// "Bridge 3 "20 m single span"".
std::wstring ElementLabel(const CElement& element);

// Each returns the first refusal, or empty when every value is in range.
std::wstring CheckBridgeValues(const CBridge& bridge);
std::wstring CheckBridgeSetValues(const CBridgeSet& set);
std::wstring CheckLoadModelValues(const CLoadModel& model);
std::wstring CheckRefCollectionValues(const CReferenceCollection& collection);
// The stored results of a collection: every value and position a finite number.
// "reference set 2, live-load results of bridge 3: the shear force minimum 4 value is not a finite number"
std::wstring CheckRefCollectionResults(const CReferenceCollection& collection);
// A beam kept with stored results (no element of its own), and the results along a span.
std::wstring CheckBeamValues(const CBeam& beam);
std::wstring CheckMemberResultValues(const CMbrResults& results);

// Throws CElementValueError with "<label>: <refusal>" when the refusal is not empty.
void ThrowIfRefused(const CElement& element, const std::wstring& sRefusal);
